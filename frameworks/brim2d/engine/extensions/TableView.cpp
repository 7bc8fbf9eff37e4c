/*
 * Shows a long list as cells along one axis and keeps cells only for the rows in view. The data
 * source's sizes are summed into _cellsPositions, which gives the content size, a row's place and
 * the row at a point. On each scroll, scrollViewDidScroll works out the visible range, moves cells
 * outside it to the free queue and asks the data source for missing rows; the source may reuse a
 * queued cell through dequeueCell. _cellsUsed holds the shown cells and _indices their indices,
 * and the two must change together. After the data changes, the positions have to be rebuilt
 * before anything is placed.
 */
#include "extensions/TableView.h"

#include <algorithm>

#include "foundation/KeepAlive.h"
#include "foundation/Log.h"

namespace brim {
namespace extension {

// --- creation ------------------------------------------------------------------------------

TableView* TableView::create()
{
    return create(nullptr, Size::ZERO);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container)
{
    auto* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    // From here the order counts: the positions are computed from the data source, and the content
    // size from the positions.
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->_updateContentSize();
    return table;
}

TableView::~TableView()
{
    // The base class's delegate is this very object, set in initWithViewSize. It is cleared first
    // so that the base destructor cannot call back into a table already destroyed.
    ScrollView::setDelegate(nullptr);
}

bool TableView::initWithViewSize(const Size& size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container)) {
        return false;
    }
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The table listens to its own scrolling, which is how scrollViewDidScroll gets called. The
    // user's delegate is kept apart in _tableViewDelegate and told from there.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order == _vordering) {
        return;
    }
    _vordering = order;
    // With no cells shown there is nothing to move; the next layout reads the new order by itself.
    if (!_cellsUsed.empty()) {
        reloadData();
    }
}

// --- geometry --------------------------------------------------------------------------------

ssize_t TableView::cellCount()
{
    // A negative count is taken as 0, which keeps the size of _cellsPositions, count + 1, at one
    // or more.
    return _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
}

// The number of cells at the last updateCellPositions. It differs from cellCount() between a
// change in the data source and the next layout, so code that indexes _cellsPositions has to be
// bounded by this one.
ssize_t TableView::laidOutCount() const
{
    return _cellsPositions.empty() ? 0 : static_cast<ssize_t>(_cellsPositions.size()) - 1;
}

void TableView::updateCellPositions()
{
    const ssize_t count = cellCount();
    // One entry more than there are cells: entry i is where cell i starts and the last is where
    // the final cell ends. Sizes 40, 60 and 50 give 0, 40, 100, 150; an empty table has a single
    // entry.
    _cellsPositions.resize(static_cast<std::size_t>(count) + 1, 0.0f);
    if (count == 0) {
        return;
    }
    float start = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        _cellsPositions[i] = start;
        const Size size = _dataSource->tableCellSizeForIndex(this, i);
        start += isHorizontal() ? size.width : size.height;
    }
    _cellsPositions[count] = start;
}

void TableView::_updateContentSize()
{
    KeepAlive keep(this);
    Size size = Size::ZERO;
    // The smaller count stays inside _cellsPositions when the source has grown since the last
    // layout: with 3 cells laid out and 5 reported, entry 3 is used.
    const ssize_t count = std::min(cellCount(), laidOutCount());
    if (count > 0) {
        const float end = _cellsPositions[count];
        size = isHorizontal() ? Size(end, _viewSize.height) : Size(_viewSize.width, end);
    }
    setContentSize(size);
    // True on the first layout, after a change of direction and after reloadData, which resets
    // _oldDirection. An insert or a removal leaves it equal, so the user's scroll position is
    // kept.
    if (_oldDirection != _direction) {
        // The start of a row, the upper end of a column.
        setContentOffset(isHorizontal() ? Vec2::ZERO : Vec2(0.0f, minContainerOffset().y), false);
        _oldDirection = _direction;
    }
}

Vec2 TableView::offsetFromIndex(ssize_t idx)
{
    const ssize_t known = laidOutCount();
    // An index out of range is clamped to the first start or to the end of the last cell.
    const float start = _cellsPositions.empty() ? 0.0f : _cellsPositions[std::min(std::max<ssize_t>(idx, 0), known)];
    Vec2 offset = isHorizontal() ? Vec2(start, 0.0f) : Vec2(0.0f, start);
    if (_vordering == VerticalFillOrder::TOP_DOWN && _dataSource) {
        // Positions count from the first cell, while y grows upwards, so the top-down order
        // mirrors them and takes off the cell's height to reach its lower edge. With heights 40,
        // 60 and 50, cell 1 lies at 150 - 40 - 60 = 50. The content size must already be current.
        offset.y = getContentSize().height - offset.y -
                   _dataSource->tableCellSizeForIndex(this, idx).height;
    }
    return offset;
}

ssize_t TableView::indexFromOffset(Vec2 offset) const
{
    const ssize_t count = laidOutCount();
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        // The inverse of the mirroring in offsetFromIndex. No cell height is taken off, because a
        // point is being looked up and not a cell's lower edge.
        offset.y = getContentSize().height - offset.y;
    }
    const float search = isHorizontal() ? offset.x : offset.y;
    ssize_t low = 0;
    ssize_t high = count - 1;
    ssize_t index = -1;
    // A binary search. With positions 0, 40, 100, 150, an offset of 70 hits cell 1 at the first
    // probe, and so do the shared edges 40 and 100. An offset of 200 moves low to 3 and ends
    // without a hit.
    while (high >= low) {
        const ssize_t mid = low + (high - low) / 2;
        // Both ends belong to the cell, so on a shared edge the first probe wins.
        if (_cellsPositions[mid] <= search && search <= _cellsPositions[mid + 1]) {
            index = mid;
            break;
        }
        if (search < _cellsPositions[mid]) {
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    if (index == -1) {
        // Before the first cell (or no cells) counts as the first; past the last as none.
        return low <= 0 ? 0 : -1;
    }
    return index > count - 1 ? -1 : index;
}

// --- cells -----------------------------------------------------------------------------------

void TableView::placeCell(ssize_t idx, TableViewCell* cell)
{
    // offsetFromIndex gives the cell's lower-left corner, so the anchor has to be there too.
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != _container) {
        _container->addChild(cell);
    }
    // A cell handed back while shown is listed once.
    if (!_cellsUsed.contains(cell)) {
        _cellsUsed.pushBack(cell);
    }
    // Reads the index from the cell, so placeCell must have set it first. The new cell was put at
    // the end of _cellsUsed whatever its index, hence the dirty flag.
    _indices.insert(cell->getIdx());
    _isUsedCellsDirty = true;
}

void TableView::queueFreeCell(TableViewCell* cell)
{
    // A data source that hands out one cell for several indices must not get
    // it back from the queue several times over.
    if (!_cellsFreed.contains(cell)) _cellsFreed.pushBack(cell);
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    // Released first, so that the delegate hears of the unhighlight before the recycling and
    // _touchedCell never points to a queued cell.
    if (cell == _touchedCell) {
        releaseTouchedCell();
    }
    if (_tableViewDelegate) {
        _tableViewDelegate->onCellRecycle(this, cell);
    }
    // Queued before it leaves _cellsUsed, so that one of the two lists holds the cell throughout.
    queueFreeCell(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    // Done before reset(), while the cell still has the index under which it was shown.
    _indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container) {
        _container->removeChild(cell, true);
    }
}

bool TableView::showCellAtIndex(ssize_t idx)
{
    // A data source may hand back a cell the view shows at another index (one
    // that keeps a cell per index does so after an insert renumbered its
    // cells): the cell moves here, and the row it leaves is asked for again.
    // Each row is asked once, so a source handing one cell out for every
    // index ends the chain.
    std::set<ssize_t> asked;
    // Example: cells A, B and C show rows 0, 1 and 2, and a row is inserted at 1, which renumbers
    // B and C to 2 and 3. A source with a cell per index now gives B for row 1, so row 2 is asked
    // for and gives C, then row 3 gives a new cell and the chain ends.
    for (ssize_t next = idx; next >= 0 && _dataSource && asked.insert(next).second;) {
        TableViewCell* cell = _dataSource->tableCellAtIndex(this, next);
        if (!cell) {
            log("TableView: the data source gave no cell for index %zd; nothing is shown there", next);
            // False only when the requested row itself got no cell; a failure further down the
            // chain leaves the requested row shown.
            return next != idx;
        }
        // Taken before placeCell, which overwrites the cell's index. -1 means that the cell leaves
        // no other row empty.
        const ssize_t left = _cellsUsed.contains(cell) && cell->getIdx() != next ? cell->getIdx() : -1;
        if (left >= 0) {
            _indices.erase(left);
        }
        placeCell(next, cell);
        addCellIfNecessary(cell);
        next = left;
    }
    return true;
}

void TableView::sortUsedCells()
{
    if (!_isUsedCellsDirty) {
        return;
    }
    _isUsedCellsDirty = false;
    // scrollViewDidScroll takes the front as the lowest shown index and the back as the highest,
    // which holds only after this sort.
    std::sort(_cellsUsed.begin(), _cellsUsed.end(),
              [](const TableViewCell* a, const TableViewCell* b) { return a->getIdx() < b->getIdx(); });
}

void TableView::renumberShownCells(ssize_t from, ssize_t delta)
{
    // Rebuilt from scratch, since shifting indices one by one in the set could collide with
    // neighbours not yet moved. Shown rows 3, 4, 5 with from 4 and delta 1 become 3, 5, 6, which
    // leaves 4 free for the inserted row.
    _indices.clear();
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() >= from) {
            cell->setIdx(cell->getIdx() + delta);
        }
        _indices.insert(cell->getIdx());
    }
}

void TableView::placeShownCells()
{
    // Every cell moves: with the top-down order the container's new height shifts them all.
    for (TableViewCell* cell : _cellsUsed) {
        placeCell(cell->getIdx(), cell);
    }
}

void TableView::relayOut()
{
    // The order is fixed: the content size comes from the positions, and the place of a cell in
    // the top-down order comes from the content size.
    updateCellPositions();
    _updateContentSize();
    placeShownCells();
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    KeepAlive keep(this);
    const ssize_t count = cellCount();
    if (idx < 0 || count == 0 || idx > count - 1) {
        return;
    }
    if (TableViewCell* shown = cellAtIndex(idx)) {
        // The old cell is queued before the data source is asked, so the source can get that same
        // cell back from dequeueCell and refill it.
        moveCellOutOfSight(shown);
    }
    showCellAtIndex(idx);
}

void TableView::insertCellAtIndex(ssize_t idx)
{
    KeepAlive keep(this);
    // The data source must already count the new item. Appending to five items means index 5,
    // which passes only once the count is 6.
    const ssize_t count = cellCount();
    if (idx < 0 || count == 0 || idx > count - 1) {
        return;
    }
    // Opens the gap at idx before the new cell is placed; otherwise two shown cells would carry
    // the same index.
    renumberShownCells(idx, 1);
    relayOut();
    showCellAtIndex(idx);
}

void TableView::removeCellAtIndex(ssize_t idx)
{
    KeepAlive keep(this);
    // The data source no longer counts the item: the index is one of the cells laid out before.
    if (idx < 0 || idx > laidOutCount() - 1) {
        return;
    }
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell) {
        return;
    }
    moveCellOutOfSight(cell);
    // The removed cell has to be out of _cellsUsed by now, so that the rows after it can close the
    // gap without meeting its index.
    renumberShownCells(idx + 1, -1);
    relayOut();
}

void TableView::reloadData()
{
    // The data source and the delegate are scripts that may free this view.
    KeepAlive keep(this);
    releaseTouchedCell();
    // Makes _updateContentSize see a change of direction, which scrolls the table back to its
    // start.
    _oldDirection = Direction::NONE;
    // Recycles in place and not through moveCellOutOfSight, which erases from _cellsUsed and would
    // break this loop. The lists are cleared together afterwards.
    for (TableViewCell* cell : _cellsUsed) {
        if (_tableViewDelegate) {
            _tableViewDelegate->onCellRecycle(this, cell);
        }
        queueFreeCell(cell);
        cell->reset();
        if (cell->getParent() == _container) {
            _container->removeChild(cell, true);
        }
    }
    _indices.clear();
    _cellsUsed.clear();
    _isUsedCellsDirty = false;
    updateCellPositions();
    _updateContentSize();
    if (cellCount() > 0) {
        // Fills the emptied view by running the layout pass directly, without waiting for a
        // scroll.
        scrollViewDidScroll(this);
    }
}

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    // The set answers quickly for rows that are not shown; only shown rows need the walk through
    // the list.
    if (_indices.find(idx) == _indices.end()) {
        return nullptr;
    }
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx) {
            return cell;
        }
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty()) {
        return nullptr;
    }
    TableViewCell* cell = _cellsFreed.front();
    // Alive until the end of the frame unless the data source keeps it.
    cell->retain();
    cell->autorelease();
    _cellsFreed.erase(std::size_t(0));
    return cell;
}

// --- layout pass -----------------------------------------------------------------------------

void TableView::scrollViewDidScroll(ScrollView* /*view*/)
{
    KeepAlive keep(this);
    const ssize_t count = std::min(cellCount(), laidOutCount());
    if (count == 0) {
        return;
    }
    sortUsedCells();
    if (_tableViewDelegate) {
        _tableViewDelegate->scrollViewDidScroll(this);
    }
    // Brings the view's size into the container's units: at scale 2, a view 100 high covers 50 of
    // them.
    const float viewHeight = _viewSize.height / _container->getScaleY();
    const float viewWidth = _viewSize.width / _container->getScaleX();
    const bool topDown = _vordering == VerticalFillOrder::TOP_DOWN;
    // The visible lower-left corner in the container's space.
    Vec2 offset = getContentOffset() * -1.0f;
    const ssize_t maxIdx = std::max<ssize_t>(count - 1, 0);

    if (topDown) {
        // Top-down rows start at the upper edge, so the first lookup uses the top of the view and
        // the second the bottom. With heights 40, 60, 50, a view 100 high and the container at
        // -50, the lookups at y 150 and 50 give rows 0 and 1.
        offset.y += viewHeight;
    }
    ssize_t startIdx = indexFromOffset(offset);
    // -1 means past the last cell, which happens when the cells do not fill the view; the last row
    // then bounds the range.
    if (startIdx == -1) {
        startIdx = count - 1;
    }
    offset.y += topDown ? -viewHeight : viewHeight;
    offset.x += viewWidth;
    ssize_t endIdx = indexFromOffset(offset);
    if (endIdx == -1) {
        endIdx = count - 1;
    }

    // Each call takes the front cell out of _cellsUsed, so the loop moves on to the next one and
    // ends.
    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < startIdx) {
        moveCellOutOfSight(_cellsUsed.front());
    }
    while (!_cellsUsed.empty()) {
        const ssize_t last = _cellsUsed.back()->getIdx();
        if (last > maxIdx || last <= endIdx) {
            break;
        }
        moveCellOutOfSight(_cellsUsed.back());
    }
    for (ssize_t i = startIdx; i <= endIdx; ++i) {
        // Rows still shown are left alone, so a small scroll asks the data source only for the
        // rows that came into view.
        if (_indices.find(i) == _indices.end()) {
            updateCellAtIndex(i);
        }
    }
}

// --- touches ---------------------------------------------------------------------------------

void TableView::releaseTouchedCell()
{
    TableViewCell* cell = _touchedCell;
    // Cleared before the delegate is called: a handler that reloads the table comes back here and
    // must not unhighlight the cell a second time.
    _touchedCell = nullptr;
    if (cell && _tableViewDelegate) {
        _tableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    KeepAlive keep(this);
    if (!isVisible()) {
        return false;
    }
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    // A touch the view refused (outside it, or a finger after a drag began) touches no cell.
    if (!claimed) {
        return false;
    }
    // Only a lone finger can press a cell. When another finger joins, the press is given up and
    // the cell unhighlighted.
    if (_touches.size() == 1) {
        const ssize_t idx = indexFromOffset(_container->convertTouchToNodeSpace(touch));
        _touchedCell = idx == -1 ? nullptr : cellAtIndex(idx);
        if (_touchedCell && _tableViewDelegate) {
            _tableViewDelegate->tableCellHighlight(this, _touchedCell);
        }
    } else {
        releaseTouchedCell();
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    KeepAlive keep(this);
    ScrollView::onTouchMoved(touch, event);
    // Once the finger counts as dragging, the press is over, and onTouchEnded finds no cell to
    // report as touched.
    if (_touchedCell && isTouchMoved()) {
        releaseTouchedCell();
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible()) {
        return;
    }
    // The delegate's handlers may recycle the cell or free this view.
    KeepAlive keep(this);
    if (TableViewCell* cell = _touchedCell) {
        // The unhighlight handler may recycle the cell, which is still passed to tableCellTouched
        // afterwards.
        KeepAlive keepCell(cell);
        Rect box = getBoundingBox();
        if (_parent) {
            // The bounding box is in the parent's space and the touch location in world space, so
            // the origin is converted before they are compared.
            box.origin = _parent->convertToWorldSpace(box.origin);
        }
        // Before the tap is reported, so the delegate hears the unhighlight first and a reload in
        // its tap handler finds no pressed cell.
        releaseTouchedCell();
        if (box.containsPoint(touch->getLocation()) && _tableViewDelegate) {
            _tableViewDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    KeepAlive keep(this);
    ScrollView::onTouchCancelled(touch, event);
    // A cancelled touch only ends the highlight; no tap is reported.
    releaseTouchedCell();
}

void TableView::forgetDelegatesHeldOnlyBy(Ref* oldHolder, Ref* newHolder) {
    ScrollView::forgetDelegatesHeldOnlyBy(oldHolder, newHolder);
    // The table keeps plain pointers to its data source and delegate and releases neither. Each is
    // therefore dropped when the old holder kept it and the new one does not; one held by both
    // stays. Without a data source the table counts as empty.
    const Ref* source = dynamic_cast<const Ref*>(_dataSource);
    if (isHeldBy(source, oldHolder) && !isHeldBy(source, newHolder)) _dataSource = nullptr;
    const Ref* delegate = dynamic_cast<const Ref*>(_tableViewDelegate);
    if (isHeldBy(delegate, oldHolder) && !isHeldBy(delegate, newHolder)) _tableViewDelegate = nullptr;
}

}  // namespace extension
}  // namespace brim
