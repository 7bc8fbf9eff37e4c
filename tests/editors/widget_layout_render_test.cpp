/*
 * Loads one green panel holding twelve kinds of widget, in JSON and in binary form, draws it and
 * reads single pixels back. Loading shows that every kind is accepted, and the pixels show that
 * images, positions and the bar's percentage survive the trip from the layout to the screen.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "GuiLayoutFixture.h"
#include "renderer/Renderer.h"
#include "RenderColours.h"

namespace brim {
namespace testing {
namespace {

/** One layout holding every widget kind, drawn from images the test writes. */
class WidgetLayoutRenderTest : public GuiLayoutTest, public ::testing::WithParamInterface<LayoutForm> {
protected:
    // The base set-up comes first because the images are written into its folder. Each one is a
    // single flat colour, so one pixel is enough to tell which image was drawn there.
    void SetUp() override
    {
        GuiLayoutTest::SetUp();
        savePng(folder.path() + "red.png", 16, 16, solid(16, 16, {255, 0, 0, 255}));
        savePng(folder.path() + "blue.png", 16, 16, solid(16, 16, {0, 0, 255, 255}));
        savePng(folder.path() + "white.png", 32, 8, solid(32, 8, {255, 255, 255, 255}));
        savePng(folder.path() + "digits.png", 80, 8, solid(80, 8, {255, 255, 255, 255}));
    }

    static std::string file(const char* name) { return R"({"path": ")" + std::string(name) + R"(", "plistFile": "", "resourceType": 0})"; }

    void draw(ui::Widget* root)
    {
        // The clear keeps earlier drawing out of the samples, and render comes last because it
        // draws what visit has gathered.
        clearScreen();
        root->visit(renderer(), Mat4(), Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, WidgetLayoutRenderTest, ::testing::Values(LayoutForm::Json, LayoutForm::Binary),
                         formName);

TEST_P(WidgetLayoutRenderTest, EveryKindLoadsAndTheImagesDrawWhereTheLayoutPutsThem)
{
    // The nine kinds without a pixel check sit at (100, 100), away from the sampled points, so
    // they cannot cover them.
    const std::string children =
        widget("ImageView", R"("x": 16, "y": 48, "fileNameData": )" + file("red.png")) + ", " +
        widget("Button", R"("x": 48, "y": 48, "normalData": )" + file("blue.png")) + ", " +
        widget("LoadingBar", R"("x": 32, "y": 16, "percent": 50, "textureData": )" + file("white.png")) + ", " +
        widget("CheckBox", R"("x": 100, "y": 100)") + ", " + widget("Slider", R"("x": 100, "y": 100)") + ", " +
        widget("TextAtlas", R"("x": 100, "y": 100, "stringValue": "12", "itemWidth": 8, "itemHeight": 8,
                               "startCharMap": "0", "charMapFileData": )" + file("digits.png")) + ", " +
        widget("Text", R"("x": 100, "y": 100, "text": "a")") + ", " +
        widget("TextBMFont", R"("x": 100, "y": 100)") + ", " + widget("TextField", R"("x": 100, "y": 100)") + ", " +
        widget("ScrollView", R"("x": 100, "y": 100)") + ", " + widget("ListView", R"("x": 100, "y": 100)") + ", " +
        widget("PageView", R"("x": 100, "y": 100)");
    // The panel is fully opaque, because the default JSON opacity of 100 would blend the green
    // with what is behind it and break the exact comparison.
    ui::Widget* root = load(GetParam(), "all", layout(widget("Panel", R"("width": 64, "height": 64, "colorType": 1,
        "bgColorR": 0, "bgColorG": 255, "bgColorB": 0, "bgColorOpacity": 255)", children)));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 12);
    draw(root);
    EXPECT_EQ(pixelAt(16, 48), kRed);
    EXPECT_EQ(pixelAt(48, 48), kBlue);
    // The bar is 32 wide around x 32, so it runs from 16 to 48 and at 50 percent is filled up to
    // 32. That puts x 20 in the filled half and x 44 in the empty one.
    EXPECT_EQ(pixelAt(20, 16), kWhite);   // the filled half of the bar
    EXPECT_EQ(pixelAt(44, 16), kGreen);   // its empty half shows the panel
    EXPECT_EQ(pixelAt(32, 32), kGreen);
}

}  // namespace
}  // namespace testing
}  // namespace brim
