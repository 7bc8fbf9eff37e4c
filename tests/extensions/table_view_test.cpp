/*
 * Checks which cells a table view lays out, where it puts them and how it reuses them. A counting
 * data source supplies cells of 200 x 50 and a journal notes the delegate calls; the fixture joins
 * both to a 200 x 200 table in a scene that can receive fingers. A test usually makes a table,
 * which runs the first layout, clears the records of that layout, then scrolls, touches, reloads
 * or edits. It then compares the shown indices, positions and notes. The source's count has to be
 * changed before the table is told of an insertion, a removal or a reload.
 */
#include "extensions/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "ScrollingScene.h"

namespace brim {
namespace extension {
namespace {

using Strings = std::vector<std::string>;
using Order = TableView::VerticalFillOrder;

// `count` cells of 200 x 50, made new only when none can be dequeued.
class Cells : public TableViewDataSource {
public:
    explicit Cells(ssize_t count) : count(count) {}

    Size cellSizeForTable(TableView*) override { return Size(200, 50); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // Noted before the early returns, so an index answered with null or with the shared cell
        // counts as asked too.
        asked.push_back(idx);
        if (idx == nullAt) {
            return nullptr;
        }
        // Skips the queue on purpose: cells the table has recycled stay there and can be counted.
        if (always) {
            return always;
        }
        // Tries the queue first, so `created` grows just when the table has no cell to spare. The
        // reuse tests rest on this.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }

    ssize_t count;
    // -1 matches no index the table asks for, so no cell is refused by default.
    ssize_t nullAt = -1;
    TableViewCell* always = nullptr;  // the one cell handed out for every index, when set
    int created = 0;
    std::vector<ssize_t> asked;
};

// Notes the table's calls as "kind:index".
class Journal : public TableViewDelegate {
public:
    void tableCellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }
    void onCellRecycle(TableView*, TableViewCell* cell) override { note("recycle", cell); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    // The index is read during the call. A recycled cell still has its old index then and is set
    // to -1 later, which is why the notes can say "recycle:9". The brackets build a std::string
    // first; without them two character pointers would be added, which doesn't compile.
    void note(const char* kind, TableViewCell* cell) { lines.push_back(kind + (":" + std::to_string(cell->getIdx()))); }

    Strings lines;
    int scrolls = 0;
};

// A 200 x 200 table with its origin at (100, 100) in a running scene.
class TableViewTest : public testing::ScrollingScene {
protected:
    TableView* makeTable(ssize_t count, Order order = Order::BOTTOM_UP)
    {
        // Set before the table is created, since creation already runs a layout with this count.
        source.count = count;
        TableView* made = TableView::create(&source, Size(200, 200));
        made->setPosition(Vec2(100, 100));
        made->setDelegate(&journal);
        // The delegate is in place by now, so a reload caused by a new order ends up in the
        // journal. Tests that compare its lines clear them after calling this.
        made->setVerticalFillOrder(order);
        scene->addChild(made);
        return made;
    }

    // Collects the indices of the used cells and checks the table's bookkeeping on the way: lookup
    // by index finds the same cell, and the cell hangs in the container. Two cells with one index
    // would make the set smaller than the list. The checks are EXPECTs because a function that
    // returns a value can't use ASSERT.
    static std::set<ssize_t> shownIndices(TableView* table)
    {
        std::set<ssize_t> shown;
        for (TableViewCell* cell : table->getUsedCells()) {
            shown.insert(cell->getIdx());
            EXPECT_EQ(table->cellAtIndex(cell->getIdx()), cell) << "the index set knows cell " << cell->getIdx();
            EXPECT_EQ(cell->getParent(), table->getContainer());
        }
        EXPECT_EQ(shown.size(), table->getUsedCells().size()) << "one cell per index";
        return shown;
    }

    // Where the cell of the index must stand with cells of 50.
    static float expectedY(TableView* table, ssize_t idx)
    {
        // For ten cells the content is 500 high. Bottom up, cell 9 stands at 450; top down, cell 0
        // does, at 500 - 0 - 50, and cell 9 stands at 0.
        const float bottomUp = float(idx) * 50.0f;
        return table->getVerticalFillOrder() == Order::BOTTOM_UP
                   ? bottomUp
                   : table->getContentSize().height - bottomUp - 50.0f;
    }

    static void expectPlaced(TableView* table)
    {
        for (TableViewCell* cell : table->getUsedCells()) {
            EXPECT_EQ(cell->getPosition(), Vec2(0, expectedY(table, cell->getIdx()))) << "cell " << cell->getIdx();
        }
    }

    Cells source{10};
    Journal journal;
};

// --- the first layout ------------------------------------------------------------------------

// Ten cells of 50 in a 200 high view: the offset starts at -300, showing the
// container's upper end (cell 5 only touches the view's lower edge).
TEST_F(TableViewTest, TheFirstUpdateShowsTheUpperEndInEitherFillOrder)
{
    // The view covers container heights 300 to 500. Top down, cell 4 stands at 250 to 300, so it
    // is the one that just touches the lower edge there.
    struct Case {
        Order order;
        std::set<ssize_t> shown;
        ssize_t atTheTop;
    };
    for (const Case& c : {Case{Order::BOTTOM_UP, {5, 6, 7, 8, 9}, 9}, Case{Order::TOP_DOWN, {0, 1, 2, 3, 4}, 0}}) {
        SCOPED_TRACE(int(c.order));
        TableView* table = makeTable(10, c.order);
        EXPECT_EQ(table->getContentSize(), Size(200, 500));
        EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
        EXPECT_EQ(shownIndices(table), c.shown);
        ASSERT_NE(table->cellAtIndex(c.atTheTop), nullptr);
        EXPECT_EQ(table->cellAtIndex(c.atTheTop)->getPosition(), Vec2(0, 450));
        EXPECT_EQ(table->cellAtIndex(c.atTheTop)->getAnchorPoint(), Vec2::ZERO);
        expectPlaced(table);
        // Takes the table out before the next round, so two tables never share the scene.
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, AHorizontalTableStartsAtItsLeftEnd)
{
    struct Wide : Cells {
        Wide() : Cells(10) {}
        Size cellSizeForTable(TableView*) override { return Size(50, 200); }
    } wide;
    TableView* table = TableView::create(&wide, Size(200, 200));
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    // Creation laid the table out before the direction was set; this reload lays it out again
    // along x. The ten widths of 50 make 500, and cell 4 counts as shown because it starts at 200,
    // right on the view's edge.
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(500, 200));
    EXPECT_EQ(table->getContentOffset(), Vec2::ZERO);
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Vec2(150, 0));
}

TEST_F(TableViewTest, WithoutADataSourceOrWithANegativeCountThereAreNoCells)
{
    TableView* empty = TableView::create();
    EXPECT_TRUE(empty->getUsedCells().empty());
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    // Reloading and dequeuing have to cope with having neither a source nor cells.
    empty->reloadData();
    EXPECT_EQ(empty->dequeueCell(), nullptr);

    TableView* negative = makeTable(-3);
    EXPECT_TRUE(negative->getUsedCells().empty());
    // A negative count is treated as no cells, so the source is never asked for one.
    EXPECT_TRUE(source.asked.empty());
}

// --- finding cells ---------------------------------------------------------------------------

// On the edge two cells share, the search answers with the one it probes first.
TEST_F(TableViewTest, AnOffsetOnACellBoundaryGivesTheCellTheSearchProbesFirst)
{
    TableView* table = makeTable(10);
    struct Case {
        float y;
        ssize_t bottomUp;
        ssize_t topDown;
    };
    // The search halves the range 0 to 9, so it probes 4 first and then 1 or 7. Bottom up, 100 is
    // both the end of cell 1 and the start of cell 2, and 1 answers. At 350 cells 6 and 7 meet,
    // and 7 answers. Top down, the height is first turned over: 350 becomes 500 - 350 = 150.
    const Case cases[] = {
        {250, 4, 4},   // the first probe, 4, ends there
        {100, 1, 7},   // bottom up 1 is probed before 2; top down y 400 is 7's start
        {350, 7, 2},   // 7 is probed before 6; top down 150 is 2's end
        {275, 5, 4},
        {0, 0, 9},
        {500, 9, 0},
        {-10, 0, -1},  // before the first cell counts as the first, past the last as none
        {510, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The order is switched on the same table for each row, so the answer has to follow the
        // current order.
        table->setVerticalFillOrder(Order::BOTTOM_UP);
        EXPECT_EQ(table->indexFromOffset(Vec2(0, c.y)), c.bottomUp);
        table->setVerticalFillOrder(Order::TOP_DOWN);
        EXPECT_EQ(table->indexFromOffset(Vec2(0, c.y)), c.topDown);
    }
}

// --- scrolling and reuse ---------------------------------------------------------------------

TEST_F(TableViewTest, ScrollingByOneCellRecyclesOneAndAsksForOne)
{
    TableView* table = makeTable(10);
    TableViewCell* leaving = table->cellAtIndex(9);
    ASSERT_NE(leaving, nullptr);
    // Drops what the first layout recorded, so the checks below see the scroll alone.
    source.asked.clear();
    journal.lines.clear();
    const int created = source.created;

    // The view now covers 250 to 450. Its lower edge finds cell 4 and its upper edge cell 8, so 9
    // leaves and 4 comes in. The table has to recycle before it asks: otherwise the source would
    // find the queue empty and create a cell.
    table->setContentOffset(Vec2(0, -250));
    EXPECT_EQ(journal.lines, Strings{"recycle:9"});
    EXPECT_EQ(source.asked, std::vector<ssize_t>{4});
    EXPECT_EQ(source.created, created) << "the data source dequeued the recycled cell";
    EXPECT_EQ(table->cellAtIndex(4), leaving);
    EXPECT_EQ(table->cellAtIndex(9), nullptr);
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{4, 5, 6, 7, 8}));
    expectPlaced(table);

    // Nothing queued now, and a queued cell comes out once.
    EXPECT_EQ(table->dequeueCell(), nullptr);
    source.asked.clear();
    // The view covers 200 to 400, and at 400 the search answers 7, not 8. Cell 8 leaves and
    // nothing new is needed, so one cell waits in the queue.
    table->setContentOffset(Vec2(0, -200));
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{4, 5, 6, 7}));
    EXPECT_EQ(table->getFreedCells().size(), 1u);
    EXPECT_TRUE(source.asked.empty());
    table->setDataSource(nullptr);
    // With a source this offset would show cells 5 to 9; without one the four old cells stay as
    // they are.
    table->setContentOffset(Vec2(0, -300));
    EXPECT_EQ(table->getUsedCells().size(), 4u) << "without a data source the table does nothing";
}

TEST_F(TableViewTest, OnlyTheVisibleCellsExistWhileALongTableScrolls)
{
    for (Order order : {Order::BOTTOM_UP, Order::TOP_DOWN}) {
        SCOPED_TRACE(int(order));
        // Reset before the table is made, so the cells of the first layout count towards the limit
        // below.
        source.created = 0;
        TableView* table = makeTable(1000, order);
        // 200 / 50 = 4 cells fit; one more shows in part while between cells.
        const std::size_t visible = 5;
        // Starts at the lowest offset, 200 - 50000 = -49800. Steps of 37 don't divide the cell
        // height of 50, so the view stops at many different places within a cell.
        for (float y = -49800; y <= 0; y += 37) {
            table->setContentOffset(Vec2(0, y));
            EXPECT_LE(table->getUsedCells().size(), visible + 2) << "at " << y;
            // Every index the view meets is shown.
            const std::set<ssize_t> shown = shownIndices(table);
            // -y is the container height at the view's lower edge, so these are points near its
            // bottom, middle and top. At the first offset the lowest one is 49801: index 996
            // bottom up, and 199 / 50 = 3 top down.
            for (float seen : {-y + 1, -y + 100, -y + 199}) {
                const ssize_t idx = order == Order::BOTTOM_UP ? ssize_t(seen / 50) : ssize_t((50000 - seen) / 50);
                EXPECT_EQ(shown.count(idx), 1u) << "index " << idx << " at " << y;
            }
        }
        // The same few cells, seven at most, have to serve all thousand indices during the whole
        // scroll.
        EXPECT_LE(source.created, int(visible + 2));
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, DraggingTheTableScrollsItsCells)
{
    TableView* table = makeTable(10);
    began(1, Vec2(200, 200));
    moved(1, Vec2(200, 190));
    // The finger moves 60 down in total but the offset changes by 50: the first move of 10 just
    // begins the drag. At -350 the view reaches 50 past the content's upper end, and its lower
    // edge at 350 finds cell 7.
    moved(1, Vec2(200, 140));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -350));
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{7, 8, 9}));
    ended(1, Vec2(200, 140));
    // Gives the bounce enough frames to finish before the offset is read.
    frames(60);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300)) << "bounced back into range";
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{5, 6, 7, 8, 9}));
}

TEST_F(TableViewTest, ReloadingWithNoCellsRecyclesAllAndLaysNothingOut)
{
    TableView* table = makeTable(10);
    journal.lines.clear();
    journal.scrolls = 0;
    source.asked.clear();
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(journal.lines, (Strings{"recycle:5", "recycle:6", "recycle:7", "recycle:8", "recycle:9"}));
    EXPECT_TRUE(table->getUsedCells().empty());
    EXPECT_EQ(table->getFreedCells().size(), 5u);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_TRUE(source.asked.empty());
    EXPECT_EQ(journal.scrolls, 0) << "no layout pass";
    EXPECT_EQ(table->getContentSize(), Size::ZERO);
    // A queued cell belongs to no index, so a lookup can't mistake it for a shown one.
    for (TableViewCell* cell : table->getFreedCells()) {
        EXPECT_EQ(cell->getIdx(), -1);
    }

    // Three cells make 150, less than the view's 200, so the offset is 200 - 150 = 50. Three of
    // the five queued cells are taken, which leaves two.
    source.count = 3;
    table->reloadData();
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{0, 1, 2}));
    EXPECT_EQ(table->getFreedCells().size(), 2u) << "reloading reused three of the queued cells";
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 50)) << "three cells sit at the top of the view";
}

// --- touches ---------------------------------------------------------------------------------

// Cell 6 (bottom up) is under (200, 125) and cell 8 under (200, 225).
TEST_F(TableViewTest, TouchesHighlightTheirCellAndATapTouchesIt)
{
    struct Step {
        char kind;  // b(egan), m(oved), e(nded), c(ancelled)
        int id;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Strings lines;
    };
    // The table stands at y 100 with an offset of -300, so a finger at 125 meets container height
    // 125 - 100 + 300 = 325, inside cell 6 (300 to 350). At 225 it meets 425, inside cell 8.
    const Vec2 cell6(200, 125);
    const Vec2 cell8(200, 225);
    // In a tap the highlight goes before the touch is reported. A drag loses the highlight for
    // good, even when the finger is lifted over the cell it began on. A second finger gets no
    // highlight of its own and also keeps the first from ending as a tap.
    const Case cases[] = {
        {"tap", {{'b', 1, cell6}, {'e', 1, cell6}}, {"highlight:6", "unhighlight:6", "touched:6"}},
        {"wobble", {{'b', 1, cell6}, {'m', 1, cell6 + Vec2(4, 4)}, {'e', 1, cell6 + Vec2(4, 4)}},
         {"highlight:6", "unhighlight:6", "touched:6"}},
        {"drag", {{'b', 1, cell6}, {'m', 1, cell6 + Vec2(0, 8)}, {'m', 1, cell6 + Vec2(0, 20)}, {'e', 1, cell6}},
         {"highlight:6", "unhighlight:6"}},
        {"secondFinger", {{'b', 1, cell6}, {'b', 2, cell8}, {'e', 2, cell8}, {'e', 1, cell6}},
         {"highlight:6", "unhighlight:6"}},
        {"cancelled", {{'b', 1, cell6}, {'c', 1, cell6}}, {"highlight:6", "unhighlight:6"}},
        {"outside", {{'b', 1, Vec2(50, 125)}, {'e', 1, Vec2(50, 125)}}, {}},
        // The view refuses a finger once a drag began: it touches no cell.
        {"fingerDuringADrag",
         {{'b', 1, cell6}, {'m', 1, cell6 + Vec2(0, 10)}, {'b', 2, cell8}, {'e', 1, cell6 + Vec2(0, 10)},
          {'e', 2, cell8}},
         {"highlight:6", "unhighlight:6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableView* table = makeTable(10);
        journal.lines.clear();
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case 'b': began(step.id, step.at); break;
            case 'm': moved(step.id, step.at); break;
            case 'e': ended(step.id, step.at); break;
            default: cancelled(step.id, step.at); break;
            }
        }
        EXPECT_EQ(journal.lines, c.lines);
        // A table left in the scene would get the next case's fingers as well and write to the
        // same journal.
        table->removeFromParent();
    }
}

// A finger lifted outside the table after a short move: the highlight goes, no touch.
TEST_F(TableViewTest, LiftingOutsideTheTableOnlyUnhighlights)
{
    TableView* table = makeTable(10);
    journal.lines.clear();
    // The table's right edge is at x 300. The finger crosses it with a move of 6, short enough not
    // to scroll, so it is the place of lifting that prevents the touch.
    began(1, Vec2(297, 125));
    moved(1, Vec2(303, 125));
    ended(1, Vec2(303, 125));
    EXPECT_EQ(journal.lines, (Strings{"highlight:6", "unhighlight:6"}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
}

// --- changing the data -----------------------------------------------------------------------

TEST_F(TableViewTest, InsertingMovesTheLaterCellsUpAndGrowsTheContent)
{
    for (Order order : {Order::BOTTOM_UP, Order::TOP_DOWN}) {
        SCOPED_TRACE(int(order));
        TableView* table = makeTable(10, order);
        table->setContentOffset(Vec2(0, -250));
        const std::set<ssize_t> before = shownIndices(table);
        // The set is sorted, so this is two above the lowest shown index. Bottom up 4 to 8 are
        // shown and the new cell becomes 6; cell 7, kept in `former`, has to turn up as 8.
        const ssize_t at = *before.begin() + 2;
        TableViewCell* former = table->cellAtIndex(at + 1);
        // The count grows first because the table takes its new content height from the source: 11
        // x 50 = 550.
        source.count = 11;
        source.asked.clear();
        table->insertCellAtIndex(at);
        EXPECT_EQ(source.asked, std::vector<ssize_t>{at});
        EXPECT_EQ(table->cellAtIndex(at + 2), former) << "the cell after the new one moved up an index";
        EXPECT_EQ(table->getContentSize(), Size(200, 550));
        // The expected set is the old one with indices from `at` on raised by one, plus the new
        // cell. Bottom up, 4 to 8 becomes 4 to 9.
        std::set<ssize_t> expected{at};
        for (ssize_t idx : before) {
            expected.insert(idx >= at ? idx + 1 : idx);
        }
        EXPECT_EQ(shownIndices(table), expected);
        expectPlaced(table);
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, RemovingMovesTheLaterCellsDownAndShrinksTheContent)
{
    TableView* table = makeTable(10);  // shows 5 .. 9
    TableViewCell* removed = table->cellAtIndex(7);
    TableViewCell* ninth = table->cellAtIndex(9);
    source.count = 9;
    journal.lines.clear();
    // Cell 7 goes back to the queue, and 8 and 9 become 7 and 8 without being made again. The
    // lowest offset follows the content: 200 - 450 = -250.
    table->removeCellAtIndex(7);
    EXPECT_EQ(journal.lines, Strings{"recycle:7"});
    EXPECT_EQ(removed->getIdx(), -1);
    EXPECT_EQ(table->cellAtIndex(8), ninth);
    EXPECT_EQ(table->cellAtIndex(9), nullptr);
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{5, 6, 7, 8}));
    EXPECT_EQ(table->getContentSize(), Size(200, 450));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -250)) << "the scroll range follows";
    expectPlaced(table);

    // The last item goes too: its index is past the new count but was shown.
    source.count = 8;
    table->removeCellAtIndex(8);
    EXPECT_EQ(table->cellAtIndex(8), nullptr);
    EXPECT_EQ(table->getContentSize(), Size(200, 400));

    // Indices never laid out, or not shown, change nothing.
    journal.lines.clear();
    // With eight items left, 9 and 100 are past the end, and 0 is valid but not shown. Removing 0
    // therefore does nothing, while inserting or updating it would lay out a cell, so those two
    // calls use 100 instead.
    for (ssize_t idx : {-1, -7, 9, 100, 0}) {
        table->removeCellAtIndex(idx);
        table->insertCellAtIndex(idx == 0 ? 100 : idx);
        table->updateCellAtIndex(idx == 0 ? 100 : idx);
    }
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(TableViewTest, ANullCellIsSkippedWithALogLine)
{
    // Set before the table is made, because the first layout already asks for index 7. The log
    // capture has to be there by then too.
    source.nullAt = 7;
    testing::LogCapture log;
    TableView* table = makeTable(10);
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{5, 6, 8, 9}));
    const Strings lines = log.take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("index 7") != std::string::npos; }),
              1);
    source.nullAt = -1;
    // An update asks the source again even though nothing is shown at this index, and so fills the
    // gap.
    table->updateCellAtIndex(7);
    EXPECT_NE(table->cellAtIndex(7), nullptr);
}

TEST_F(TableViewTest, ACellHandedOutForSeveralIndicesIsQueuedOnce)
{
    TableViewCell* same = TableViewCell::create();
    // The test's own reference keeps the cell alive whatever the table does with it; it is given
    // back at the end.
    same->retain();
    source.always = same;
    TableView* table = makeTable(3);
    // Recycles the cell, which was handed out for all three indices. Queued three times, it would
    // later be dequeued three times, and a correct source would again place one cell at several
    // indices.
    table->reloadData();
    EXPECT_EQ(table->getFreedCells().size(), 1u);

    source.always = nullptr;
    table->reloadData();
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{0, 1, 2})) << "a correct source afterwards shows every cell";
    same->release();
}

TEST_F(TableViewTest, ChangingTheFillOrderReloads)
{
    TableView* table = makeTable(10);
    journal.lines.clear();
    table->setVerticalFillOrder(Order::TOP_DOWN);
    // Cells 5 to 9 were shown, so the reload recycles five.
    EXPECT_EQ(journal.lines.size(), 5u) << "every shown cell was recycled";
    EXPECT_EQ(shownIndices(table), (std::set<ssize_t>{0, 1, 2, 3, 4}));
    journal.lines.clear();
    // Setting the order it already has must not reload, so no cell is recycled.
    table->setVerticalFillOrder(Order::TOP_DOWN);
    EXPECT_TRUE(journal.lines.empty());
}

}  // namespace
}  // namespace extension
}  // namespace brim
