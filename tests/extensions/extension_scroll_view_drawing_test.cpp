#include <GL/glew.h>
#include <gtest/gtest.h>

#include "../effects/effects_test_context.h"
#include "2d/LayerColor.h"
#include "extensions/ExtensionScrollView.h"
#include "extensions/TableView.h"

namespace brim {
namespace extension {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

const Color4B kGreen4(0, 255, 0, 255);
const Color4B kRed4(255, 0, 0, 255);
const Color4B kBlue4(0, 0, 255, 255);

// Scroll and table views drawn into the 64 x 64 frame and read back.
class ExtensionScrollViewDrawingTest : public testing::EffectsTestContext {
protected:
    void SetUp() override
    {
        EffectsTestContext::SetUp();
        root = Node::create();
    }

    // A size x size view at `at` under `parent`.
    static ScrollView* viewAt(float size, const Vec2& at, Node* parent)
    {
        ScrollView* view = ScrollView::create(Size(size, size));
        view->setPosition(at);
        parent->addChild(view);
        return view;
    }

    // A layer of one colour over the given world rectangle, added to the view's container.
    static LayerColor* paintWorld(ScrollView* view, const Color4B& colour, const Rect& world)
    {
        LayerColor* layer = LayerColor::create(colour, world.size.width, world.size.height);
        layer->setPosition(view->getContainer()->convertToNodeSpace(world.origin));
        view->addChild(layer);
        return layer;
    }

    ::testing::AssertionResult scissorOff()
    {
        if (glIsEnabled(GL_SCISSOR_TEST)) {
            return ::testing::AssertionFailure() << "the scissor test was left on";
        }
        return ::testing::AssertionSuccess();
    }

    Node* root = nullptr;
    const Rect kWholeFrame{0, 0, 64, 64};
};

TEST_F(ExtensionScrollViewDrawingTest, ContentIsClippedToTheViewAndMovesWithTheOffset)
{
    ScrollView* view = viewAt(32, Vec2(16, 16), root);
    paintWorld(view, kGreen4, kWholeFrame);
    frame(root);
    EXPECT_TRUE(shows(17, 17, kGreen));
    EXPECT_TRUE(shows(46, 46, kGreen));
    EXPECT_TRUE(shows(8, 8, kBlack));
    EXPECT_TRUE(shows(56, 32, kBlack));
    EXPECT_TRUE(shows(32, 52, kBlack));
    EXPECT_TRUE(scissorOff());

    // A red square at the container's origin follows the offset, still clipped.
    LayerColor* square = LayerColor::create(kRed4, 8, 8);
    view->addChild(square);
    view->setContentOffset(Vec2(-4, 8));
    frame(root);
    EXPECT_TRUE(shows(16, 28, kRed)) << "container x 4 .. 8 at the view's left edge";
    EXPECT_TRUE(shows(22, 28, kGreen));
    EXPECT_TRUE(shows(14, 28, kBlack));

    view->setClippingToBounds(false);
    frame(root);
    EXPECT_TRUE(shows(8, 12, kGreen));
    EXPECT_TRUE(shows(12, 28, kRed));
}

// Outer 0..32, inner 16..48: the inner content shows in 16..32 only, and
// what the outer view draws after the inner one is cut to the outer again.
TEST_F(ExtensionScrollViewDrawingTest, InsideAClippingParentTheScissorIsTheOverlap)
{
    ScrollView* outer = viewAt(32, Vec2::ZERO, root);
    ScrollView* inner = viewAt(32, Vec2(16, 16), outer);
    paintWorld(inner, kGreen4, kWholeFrame);
    paintWorld(outer, kRed4, Rect(0, 0, 8, 64));
    frame(root);
    EXPECT_TRUE(shows(24, 24, kGreen));
    EXPECT_TRUE(shows(17, 31, kGreen));
    EXPECT_TRUE(shows(40, 40, kBlack)) << "inside the inner view, outside the outer one";
    EXPECT_TRUE(shows(24, 8, kBlack));
    EXPECT_TRUE(shows(4, 28, kRed));
    EXPECT_TRUE(shows(4, 48, kBlack)) << "the outer scissor is back in force after the inner view";
    EXPECT_TRUE(scissorOff());
}

// The inner view lies wholly outside the outer one: nothing of it shows,
// and the outer scissor stays in force for what follows.
TEST_F(ExtensionScrollViewDrawingTest, AViewOutsideItsParentsScissorShowsNothing)
{
    ScrollView* outer = viewAt(32, Vec2::ZERO, root);
    ScrollView* inner = viewAt(16, Vec2(40, 40), outer);
    paintWorld(inner, kGreen4, kWholeFrame);
    paintWorld(outer, kRed4, Rect(0, 0, 8, 64));
    frame(root);
    EXPECT_TRUE(shows(16, 16, kBlack)) << "the inner content must not spill into the outer view";
    EXPECT_TRUE(shows(48, 48, kBlack));
    EXPECT_TRUE(shows(4, 16, kRed));
    EXPECT_TRUE(shows(4, 48, kBlack));
    EXPECT_TRUE(scissorOff());
}

// Ten cells 64 wide and 8 high, green at even and blue at odd indices.
class Stripes : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(64, 8); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(kGreen4, 64, 8), 0, kPaint);
        }
        static_cast<LayerColor*>(cell->getChildByTag(kPaint))->setColor(idx % 2 ? Color3B(0, 0, 255) : Color3B(0, 255, 0));
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return 10; }

    static constexpr int kPaint = 1;
};

// A 32 x 32 table at (16, 16) shows cells 6 .. 9 from y 16 up; cell 5 lies
// just below the view and the cells reach past its right edge.
TEST_F(ExtensionScrollViewDrawingTest, TableCellsDrawAtTheirPositionsClippedToTheView)
{
    Stripes stripes;
    TableView* table = TableView::create(&stripes, Size(32, 32));
    table->setPosition(Vec2(16, 16));
    root->addChild(table);
    ASSERT_NE(table->cellAtIndex(5), nullptr);
    frame(root);
    EXPECT_TRUE(shows(32, 20, kGreen));
    EXPECT_TRUE(shows(32, 28, kBlue));
    EXPECT_TRUE(shows(32, 36, kGreen));
    EXPECT_TRUE(shows(32, 44, kBlue));
    EXPECT_TRUE(shows(32, 12, kBlack)) << "cell 5 is cut off";
    EXPECT_TRUE(shows(56, 20, kBlack)) << "cells are cut at the right edge";
    EXPECT_TRUE(shows(32, 52, kBlack));

    table->setContentOffset(Vec2(0, -40));  // one cell further down
    frame(root);
    EXPECT_TRUE(shows(32, 20, kBlue)) << "cell 5";
    EXPECT_TRUE(shows(32, 44, kGreen)) << "cell 8";
    EXPECT_TRUE(scissorOff());
}

}  // namespace
}  // namespace extension
}  // namespace brim
