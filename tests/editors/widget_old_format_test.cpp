/*
 * Loads small JSON layouts that hold nothing but a widgetTree and checks the widgets the reader
 * builds from them. The fixture wraps a tree in that minimal document and passes it to the
 * inherited load; the texture test writes the document to a file itself and goes through the
 * reader directly. The results are then cast to the expected class and their properties compared.
 * One test changes the content scale factor of the shared Director, so the fixture sets it back to
 * 1 after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "GuiLayoutFixture.h"
#include "director/Director.h"

namespace brim {
namespace testing {
namespace {

/** Layouts without a version: the format before 0.2.5.0. */
class OldLayoutTest : public GuiLayoutTest {
protected:
    void TearDown() override
    {
        // The factor outlives the fixture because it sits on the Director; left at 2 it would
        // change the sizes measured by whatever test runs next.
        Director::getInstance()->setContentScaleFactor(1.0f);
        GuiLayoutTest::TearDown();
    }

    ui::Widget* loadOld(const std::string& widgetTree) { return load(LayoutForm::Json, "old", oldLayout(widgetTree)); }

    // Splices the argument in without quoting or escaping, so it must already be a complete JSON
    // value, such as the object text that widget() builds.
    static std::string oldLayout(const std::string& widgetTree) { return R"({"widgetTree": )" + widgetTree + "}"; }
};

TEST_F(OldLayoutTest, ClassNamesSelectTheWidget)
{
    ui::Widget* root = loadOld(widget("Panel", "",
                                      widget("TextButton", R"("text": "Go")") + ", " +
                                          widget("Button", R"("text": "Go")") + ", " + widget("DragPanel") + ", " +
                                          widget("TextArea", R"("text": "area")") + ", " +
                                          widget("Gizmo", "", widget("Label", R"("text": "lost")")) + ", " +
                                          widget("Label", R"("text": "kept")")));
    ASSERT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    // The unknown class is dropped with its child.
    ASSERT_EQ(root->getChildrenCount(), 5);
    // TextButton and Button are two names for the same class, and without colour keys the title
    // comes out white.
    for (std::size_t i : {0, 1}) {
        auto* button = dynamic_cast<ui::Button*>(childOf(root, i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->getTitleText(), "Go");
        EXPECT_EQ(button->getTitleColor(), Color3B::WHITE);
    }
    EXPECT_NE(dynamic_cast<ui::ScrollView*>(childOf(root, 2)), nullptr);
    auto* area = dynamic_cast<ui::Text*>(childOf(root, 3));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getString(), "area");
    // Sixth in the file but fifth here, since the dropped Gizmo leaves no gap. Finding "lost"
    // instead would mean that the child of the dropped widget had moved up to the panel.
    auto* kept = dynamic_cast<ui::Text*>(childOf(root, 4));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getString(), "kept");

    // As the root, an unknown class leaves nothing to return, so the whole load gives null.
    EXPECT_EQ(loadOld(widget("Gizmo")), nullptr);
}

TEST_F(OldLayoutTest, MergedTexturesAreSpriteFramesOtherwiseFilesOfTheFolder)
{
    writeSheet("sheet", "frame.png");
    const struct {
        const char* merged;
        std::string name;
        ui::Widget::TextureResType type;
    } cases[] = {
        {"true", "frame.png", ui::Widget::TextureResType::PLIST},
        {"false", "frame.png", ui::Widget::TextureResType::LOCAL},
    };
    // Both cases name frame.png, so only useMergedTexture can decide between the sheet's frame and
    // a loose file. Each pass overwrites the same layout file.
    for (const auto& entry : cases) {
        const std::string options = std::string(R"("useMergedTexture": )") + entry.merged + R"(, "normal": "frame.png")";
        folder.write("ui/old.json", oldLayout(widget("Button", options)));
        auto* button = dynamic_cast<ui::Button*>(reader()->widgetFromJsonFile("ui/old.json"));
        ASSERT_NE(button, nullptr);
        // A sprite frame is known by its bare name, while a file name gets the reader's path put
        // in front.
        const std::string expected = entry.type == ui::Widget::TextureResType::PLIST ? entry.name
                                                                                     : reader()->getFilePath() + entry.name;
        EXPECT_EQ(button->getNormalFileName(), expected) << entry.merged;
        EXPECT_EQ(button->getNormalTextureType(), entry.type) << entry.merged;
    }
}

TEST_F(OldLayoutTest, LabelAtlasNeedsAllFiveKeysAndScalesItsItems)
{
    // With items 30 wide, 300 pixels hold ten of them in a row, one for each digit from "0".
    savePng(folder.path() + "digits.png", 300, 40, solid(300, 40, {255, 255, 255, 255}));
    Director::getInstance()->setContentScaleFactor(2.0f);
    const std::string complete =
        R"("stringValue": "12", "charMapFile": "digits.png", "itemWidth": 30, "itemHeight": 40, "startCharMap": "0")";
    auto* atlas = dynamic_cast<ui::TextAtlas*>(loadOld(widget("LabelAtlas", complete)));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "12");
    // The same as an atlas given the item size divided by the scale.
    ui::TextAtlas* expected = ui::TextAtlas::create();
    // At scale 2 the file's 30 x 40 item becomes 15 x 20.
    expected->setProperty("12", reader()->getFilePath() + "digits.png", 15, 20, "0");
    EXPECT_EQ(atlas->getVirtualRendererSize(), expected->getVirtualRendererSize());
    // Without this the comparison above would also pass if both atlases had stayed empty.
    EXPECT_NE(atlas->getVirtualRendererSize().width, 0.0f);

    // Only startCharMap is missing. The widget is still created, but none of the atlas keys take
    // effect, so even the given "12" does not arrive.
    auto* partial = dynamic_cast<ui::TextAtlas*>(
        loadOld(widget("LabelAtlas", R"("stringValue": "12", "charMapFile": "digits.png", "itemWidth": 30,
                                        "itemHeight": 40)")));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getString(), "");
}

TEST_F(OldLayoutTest, PanelAndScrollViewKeys)
{
    auto* panel = dynamic_cast<ui::Layout*>(loadOld(widget("Panel", R"("bgColorG": 9, "colorType": 1)")));
    ASSERT_NE(panel, nullptr);
    // Background channels that are not written count as 0, so green 9 alone gives (0, 9, 0), and
    // the background opacity is 0 too. The widget's own colour is separate and stays white.
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(0, 9, 0));
    EXPECT_EQ(panel->getBackGroundStartColor(), Color3B(0, 0, 0));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 0);
    EXPECT_EQ(panel->getColor(), Color3B::WHITE);
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);

    // The direction 1.7 must still select VERTICAL, so a fractional number is accepted and made
    // whole first. The inner size exceeds the 50 x 40 view on both axes, so the view's own size
    // cannot satisfy the check.
    auto* scrollView = dynamic_cast<ui::ScrollView*>(
        loadOld(widget("ScrollView", R"("width": 50, "height": 40, "direction": 1.7, "innerWidth": 90,
                                         "innerHeight": 80, "bounceEnable": true)")));
    ASSERT_NE(scrollView, nullptr);
    EXPECT_EQ(scrollView->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(scrollView->getInnerContainerSize(), Size(90, 80));
    EXPECT_TRUE(scrollView->isBounceEnabled());
}

TEST_F(OldLayoutTest, MissingTextsAreEmpty)
{
    ui::Widget* root = loadOld(widget("Panel", "",
                                      widget("Label") + ", " + widget("LabelBMFont") + ", " +
                                          widget("TextField", R"("passwordEnable": true, "maxLengthEnable": true,
                                                                 "maxLength": 4)")));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3);
    EXPECT_EQ(static_cast<ui::Text*>(childOf(root, 0))->getString(), "");
    EXPECT_EQ(static_cast<ui::TextBMFont*>(childOf(root, 1))->getString(), "");
    // Only the text is absent here; the password flag and the limit of 4 must still be read.
    auto* field = static_cast<ui::TextField*>(childOf(root, 2));
    EXPECT_EQ(field->getStringValue(), "");
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_EQ(field->getMaxLength(), 4);
}

}  // namespace
}  // namespace testing
}  // namespace brim
