#include <gtest/gtest.h>

#include "../../effects/effects_test_context.h"
#include "2d/LayerColor.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/UIScrollView.h"

namespace brim {
namespace ui {
namespace {

using testing::Colour;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

// A layout of one solid colour.
Layout* panel(const Size& size, const Color3B& colour) {
    Layout* layout = Layout::create();
    layout->setContentSize(size);
    layout->setBackGroundColor(colour);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    return layout;
}

const Color3B kRed3(255, 0, 0);
const Color3B kGreen3(0, 255, 0);
const Color3B kBlue3(0, 0, 255);

class ContainersDrawingTest : public testing::EffectsTestContext {};

// A 32 x 32 view at (16, 16) over content 96 high: red, green and blue
// bands of 32 from the bottom up.
TEST_F(ContainersDrawingTest, AScrollViewShowsOnlyTheScrolledPartOfItsContent) {
    Node* root = Node::create();
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(32, 32));
    view->setPosition(Vec2(16, 16));
    view->setInnerContainerSize(Size(32, 96));
    const Color4B bands[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        LayerColor* band = LayerColor::create(bands[i], 32, 32);
        band->setPosition(Vec2(0, 32.0f * i));
        view->addChild(band);
    }
    root->addChild(view);

    struct Case {
        const char* name;
        float percent;
        Colour shown;
    };
    const Case cases[] = {{"top", 0, kBlue}, {"middle", 50, kGreen}, {"bottom", 100, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->jumpToPercentVertical(c.percent);
        frame(root);
        EXPECT_TRUE(shows(32, 32, c.shown));
        EXPECT_TRUE(shows(17, 46, c.shown));
        // The rest of the content lies outside the view: clipped away.
        EXPECT_TRUE(shows(32, 56, kBlack));
        EXPECT_TRUE(shows(32, 8, kBlack));
        EXPECT_TRUE(shows(56, 32, kBlack));
    }
}

// Items 40 x 16 with a margin of 4 in a list 40 x 64 at the origin: their
// tops at 64, 44 and 24.
TEST_F(ContainersDrawingTest, ListItemsShowInAColumnWithTheirMargins) {
    ListView* list = ListView::create();
    list->setContentSize(Size(40, 64));
    list->setItemsMargin(4);
    for (const Color3B& colour : {kRed3, kGreen3, kBlue3}) list->pushBackCustomItem(panel(Size(40, 16), colour));
    frame(list);
    EXPECT_TRUE(shows(20, 56, kRed));
    EXPECT_TRUE(shows(20, 46, kBlack)) << "the margin";
    EXPECT_TRUE(shows(20, 36, kGreen));
    EXPECT_TRUE(shows(20, 16, kBlue));
    EXPECT_TRUE(shows(20, 4, kBlack));
    EXPECT_TRUE(shows(50, 56, kBlack));
}

// Pages 32 wide in a view 32 x 64 at the origin: the next page lies to the
// right, clipped away, until the view turns to it.
TEST_F(ContainersDrawingTest, APageViewShowsItsCurrentPageOnly) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(32, 64));
    for (const Color3B& colour : {kRed3, kGreen3, kBlue3}) pages->addPage(panel(Size(8, 8), colour));
    frame(pages);
    EXPECT_TRUE(shows(16, 32, kRed));
    EXPECT_TRUE(shows(48, 32, kBlack));

    pages->scrollToPage(1);
    pages->update(0.3f);
    frame(pages);
    EXPECT_TRUE(shows(16, 32, kGreen));
    EXPECT_TRUE(shows(48, 32, kBlack));
}

}  // namespace
}  // namespace ui
}  // namespace brim
