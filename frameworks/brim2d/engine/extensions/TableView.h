#pragma once

#include <set>
#include <vector>

#include "extensions/ExtensionScrollView.h"
#include "extensions/TableViewCell.h"

namespace brim {
namespace extension {

class TableView;

/** Tells a table how many cells it has, how large each is, and hands it the cell for an index. */
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t /*idx*/) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    /** A cell filled for the index: normally `dequeueCell()`, or a new autoreleased one. */
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

/** Hears about a table's touches, highlights, recycled cells and scrolling. */
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    /** The cell is about to go to the reuse queue. */
    virtual void onCellRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

/**
 * A scroll view whose container holds one row (horizontal) or column (any
 * other direction) of cells. Only the cells that meet the view exist: a
 * cell that scrolls out goes to a reuse queue, and an index that scrolls in
 * is asked of the data source, which takes queued cells with dequeueCell().
 *
 * Cell positions run along the scroll axis from the container's left or
 * bottom edge; with the top-down fill order index 0 is at the top instead.
 */
class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder : int { TOP_DOWN = 0, BOTTOM_UP = 1 };

    /** No data source and a zero size. */
    static TableView* create();
    /** Asks the data source for its cells at once. */
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);

    ~TableView() override;
    bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    /** Not retained; without one the table has no cells. */
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    /** The table's own delegate, not retained (the scroll view's delegate is the table itself). */
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }

    /** Reloads when cells are shown. */
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    /** Recycles every shown cell and asks the data source for all of it again. */
    void reloadData();
    /** The shown cell at the index, or null. */
    TableViewCell* cellAtIndex(ssize_t idx);
    /** The oldest recycled cell, autoreleased, or null. */
    TableViewCell* dequeueCell();
    /** Asks the data source again for a shown index. */
    void updateCellAtIndex(ssize_t idx);
    /**
     * After the data source gained an item at `idx`: the shown cells from
     * there on move one index up, and the new cell is asked for.
     */
    void insertCellAtIndex(ssize_t idx);
    /**
     * After the data source dropped the item at `idx`: its cell is recycled
     * and the shown cells after it move one index down.
     */
    void removeCellAtIndex(ssize_t idx);
    /** Cell positions along the scroll axis, then the end of the last cell. */
    const std::vector<float>& getCellPositions() const { return _cellsPositions; }
    /** The shown cells (in no particular order between layout passes). */
    const Vector<TableViewCell*>& getUsedCells() const { return _cellsUsed; }
    /** The reuse queue, oldest first. */
    const Vector<TableViewCell*>& getFreedCells() const { return _cellsFreed; }

    /** The index whose cell holds the point (container space), or -1. */
    ssize_t indexFromOffset(Vec2 offset) const;
    /** Where the cell of the index goes in the container. */
    Vec2 offsetFromIndex(ssize_t idx);
    /** The container's size from the cell positions; the offset shows the upper end after a direction change. */
    void _updateContentSize();

    /** The layout pass: recycles the cells that left the view and asks for those that came in. */
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* /*view*/) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /** Not initialised: without initWithViewSize it has no container. */
    TableView() = default;

protected:

    void forgetDelegatesHeldOnlyBy(Ref* oldHolder, Ref* newHolder) override;

    /** The data source's count; 0 without one (or for a negative count). */
    ssize_t cellCount();
    /** How many cells the positions describe. */
    ssize_t laidOutCount() const;
    void updateCellPositions();
    bool isHorizontal() const { return _direction == Direction::HORIZONTAL; }
    void placeCell(ssize_t idx, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void moveCellOutOfSight(TableViewCell* cell);
    void queueFreeCell(TableViewCell* cell);
    /** Asks the data source for the index's cell and shows it; false when it gave none. */
    bool showCellAtIndex(ssize_t idx);
    void sortUsedCells();
    /** Moves the index of every shown cell from `from` on by `delta`, in the cells and the index set alike. */
    void renumberShownCells(ssize_t from, ssize_t delta);
    void placeShownCells();
    /** New cell positions and content size, and every shown cell put where it now belongs. */
    void relayOut();
    /** Ends the current cell touch: unhighlights the cell and forgets it. */
    void releaseTouchedCell();

    TableViewCell* _touchedCell = nullptr;  // not retained: a shown or queued cell
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::set<ssize_t> _indices;
    std::vector<float> _cellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

}  // namespace extension
}  // namespace brim
