/*
 * Runs the property readers of the widget kinds on small option texts and checks what ends up on
 * the widget. The TEST_P cases go through apply, which feeds the same members to the JSON or the
 * binary entry point, so each runs once per form; the TEST_F cases are tied to one form. The two
 * forms are not expected to agree everywhere: for a missing key JSON often fills in a default of
 * the kind, where binary uses zero or keeps the widget's value. Several tests therefore preset a
 * property, to tell "left alone" from "written".
 */
#include <gtest/gtest.h>

#include <string>

#include "GuiLayoutFixture.h"
#include "editors/brimstudio/WidgetKindReaders.h"

namespace brim {
namespace testing {
namespace {

using brimstudio::ButtonReader;
using brimstudio::ImageViewReader;
using brimstudio::LayoutReader;
using brimstudio::ListViewReader;
using brimstudio::LoadingBarReader;
using brimstudio::PageViewReader;
using brimstudio::ScrollViewReader;
using brimstudio::SliderReader;
using brimstudio::TextAtlasReader;
using brimstudio::TextFieldReader;
using brimstudio::TextReader;
using brimstudio::WidgetReaderProtocol;

// Takes the layout form as its parameter. Expectations that differ by form branch on isJson(), so
// a change to one reader entry point can be checked without loosening the other.
class KindReaderTest : public GuiLayoutTest, public ::testing::WithParamInterface<LayoutForm> {
protected:
    // Returns the widget with its own type, so that a create, a read and the kind's getters chain
    // without casts. The options live only for this call, so nothing on the widget may point into
    // them afterwards.
    template <class W>
    W* apply(WidgetReaderProtocol* widgetReader, W* widget, const std::string& members) const
    {
        const OptionsText options(members);
        if (isJson()) {
            widgetReader->setPropertiesFromJson(widget, options.json());
        } else {
            widgetReader->setPropertiesFromBinary(widget, options.binary(), options.node());
        }
        return widget;
    }

    // Anything but Json counts as binary, which holds because the suite is instantiated with just
    // these two forms.
    bool isJson() const { return GetParam() == LayoutForm::Json; }
};

INSTANTIATE_TEST_SUITE_P(Forms, KindReaderTest, ::testing::Values(LayoutForm::Json, LayoutForm::Binary), formName);

// Compares side by side with float tolerance, so a failure names the side that is off.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

// --- buttons and images ---------------------------------------------------------------

TEST_P(KindReaderTest, ButtonTitleDefaultsAndOwnKeys)
{
    // With no members at all, whatever the button shows afterwards is a default. White holds for
    // both forms; the font defaults are checked for JSON only.
    ui::Button* plain = apply(ButtonReader::getInstance(), ui::Button::create(), "");
    EXPECT_EQ(plain->getTitleColor(), Color3B::WHITE);
    if (isJson()) {
        EXPECT_EQ(plain->getTitleFontName(), "微软雅黑");
        EXPECT_FLOAT_EQ(plain->getTitleFontSize(), 14.0f);
    }
    ui::Button* styled = apply(ButtonReader::getInstance(), ui::Button::create(),
                               R"("text": "Go", "textColorR": 10, "textColorG": 20, "textColorB": 30,
                                  "fontSize": 22, "fontName": "Sans")");
    EXPECT_EQ(styled->getTitleText(), "Go");
    EXPECT_EQ(styled->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(styled->getTitleFontSize(), 22.0f);
    EXPECT_EQ(styled->getTitleFontName(), "Sans");
}

TEST_P(KindReaderTest, ScaleNineButtonSize)
{
    // Without the scale9 size keys the JSON form keeps the common size, the
    // binary one ends at (0, 0), set after the basic properties.
    ui::Button* button = apply(ButtonReader::getInstance(), ui::Button::create(),
                               R"("width": 50, "height": 40, "scale9Enable": true, "capInsetsX": 2)");
    EXPECT_TRUE(button->isScale9Enabled());
    // Just the x inset is given. For a button the other three read as 0 in both forms, unlike the
    // image view and the panel below, whose JSON insets default to a width and height of 1.
    expectRect(button->getCapInsetsNormalRenderer(), Rect(2, 0, 0, 0));
    EXPECT_EQ(button->getContentSize(), isJson() ? Size(50, 40) : Size(0, 0));

    ui::Button* sized = apply(ButtonReader::getInstance(), ui::Button::create(),
                              R"("width": 50, "height": 40, "scale9Enable": true, "scale9Width": 70, "scale9Height": 30)");
    // With both keys present the forms agree, because the scale9 size is applied over the common
    // 50 by 40 in each.
    EXPECT_EQ(sized->getContentSize(), Size(70, 30));
}

TEST_P(KindReaderTest, ButtonWithoutScaleNineIgnoresInsetAndSizeKeys)
{
    // The scale9 keys carry values that differ from the common ones, so an inset of 2 or a size of
    // 70 by 30 would show that they were applied although the flag is off.
    ui::Button* button = apply(ButtonReader::getInstance(), ui::Button::create(),
                               R"("ignoreSize": false, "width": 50, "height": 40, "scale9Enable": false, "capInsetsX": 2,
                                  "scale9Width": 70, "scale9Height": 30)");
    EXPECT_FALSE(button->isScale9Enabled());
    expectRect(button->getCapInsetsNormalRenderer(), Rect());
    EXPECT_EQ(button->getContentSize(), Size(50, 40));
}

TEST_P(KindReaderTest, SliderScaleNineLength)
{
    ui::Slider* slider = apply(SliderReader::getInstance(), ui::Slider::create(),
                               R"("height": 12, "scale9Enable": true, "percent": 30)");
    // Without a length, JSON falls back to 290. In binary the common size comes last, and its
    // missing width reads as 0.
    EXPECT_FLOAT_EQ(slider->getContentSize().width, isJson() ? 290.0f : 0.0f);
    EXPECT_EQ(slider->getPercent(), 30);

    // JSON sets the length after the common size; binary applies the common
    // size after its own keys.
    ui::Slider* measured = apply(SliderReader::getInstance(), ui::Slider::create(),
                                 R"("width": 90, "height": 12, "scale9Enable": true, "length": 120)");
    EXPECT_FLOAT_EQ(measured->getContentSize().width, isJson() ? 120.0f : 90.0f);
}

TEST_P(KindReaderTest, ImageViewScaleNineDefaults)
{
    // Only the flag is given, so size and insets are defaults: JSON uses 80 by 80 and a 1 by 1
    // inset area, binary an inset area of 0 by 0.
    ui::ImageView* image = apply(ImageViewReader::getInstance(), ui::ImageView::create(),
                                 R"("scale9Enable": true)");
    EXPECT_TRUE(image->isScale9Enabled());
    if (isJson()) {
        EXPECT_EQ(image->getContentSize(), Size(80, 80));
        expectRect(image->getCapInsets(), Rect(0, 0, 1, 1));
    } else {
        expectRect(image->getCapInsets(), Rect(0, 0, 0, 0));
    }
    ui::ImageView* sized = apply(ImageViewReader::getInstance(), ui::ImageView::create(),
                                 R"("scale9Enable": true, "scale9Width": 30, "scale9Height": 20, "capInsetsX": 3,
                                    "capInsetsY": 4, "capInsetsWidth": 5, "capInsetsHeight": 6)");
    // The content size is checked for JSON only, while the insets, once all four are given, have
    // to match in both forms.
    if (isJson()) EXPECT_EQ(sized->getContentSize(), Size(30, 20));
    expectRect(sized->getCapInsets(), Rect(3, 4, 5, 6));
}

TEST_P(KindReaderTest, LoadingBarPercent)
{
    ui::LoadingBar* preset = ui::LoadingBar::create();
    // 40 is neither 0 nor 100, so it separates the two behaviours: JSON writes its default of 100
    // when the key is missing, binary leaves the percent untouched.
    preset->setPercent(40);
    apply(LoadingBarReader::getInstance(), preset, R"("direction": 1)");
    EXPECT_FLOAT_EQ(preset->getPercent(), isJson() ? 100.0f : 40.0f);
    EXPECT_EQ(preset->getDirection(), ui::LoadingBar::Direction::RIGHT);

    ui::LoadingBar* bar = apply(LoadingBarReader::getInstance(), ui::LoadingBar::create(), R"("percent": 25)");
    EXPECT_FLOAT_EQ(bar->getPercent(), 25.0f);
}

TEST_P(KindReaderTest, TextureDescriptorsReachTheLoadOperation)
{
    // This folder goes in front of local image names, so "b.png" becomes "ui/b.png". A sprite
    // frame is looked up by its plain name and must come through without it.
    reader()->setFilePath("ui/");
    writeSheet("sheet", "frame.png");
    // The test writes no b.png, so the second case depends on the name being recorded even for a
    // file that is not there. The last case has no descriptor and must give an empty name, not the
    // bare folder.
    const struct {
        const char* members;
        const char* name;
        ui::Widget::TextureResType type;
    } cases[] = {
        {R"("normalData": {"path": "frame.png", "plistFile": "", "resourceType": 1})", "frame.png",
         ui::Widget::TextureResType::PLIST},
        {R"("normalData": {"path": "b.png", "plistFile": "", "resourceType": 0})", "ui/b.png",
         ui::Widget::TextureResType::LOCAL},
        {"", "", ui::Widget::TextureResType::LOCAL},
    };
    for (const auto& entry : cases) {
        ui::Button* button = apply(ButtonReader::getInstance(), ui::Button::create(), entry.members);
        // The members text is printed on failure, since the loop would otherwise not tell which
        // case failed.
        EXPECT_EQ(button->getNormalFileName(), entry.name) << entry.members;
        EXPECT_EQ(button->getNormalTextureType(), entry.type) << entry.members;
    }
}

// --- texts ----------------------------------------------------------------------------

TEST_P(KindReaderTest, TextDefaultsAndArea)
{
    if (isJson()) {
        ui::Text* plain = apply(TextReader::getInstance(), ui::Text::create(), "");
        EXPECT_EQ(plain->getString(), "Text Label");
        EXPECT_EQ(plain->getFontSize(), 20);
        EXPECT_EQ(plain->getFontName(), "微软雅黑");
    }
    ui::Text* label = ui::Text::create();
    // The preset height of 33 shows whether a side without a key was left alone or overwritten
    // with 0.
    label->setTextAreaSize(Size(0, 33));
    apply(TextReader::getInstance(), label, R"("text": "hi", "areaWidth": 50, "hAlignment": 2)");
    EXPECT_EQ(label->getString(), "hi");
    // JSON sets the area only from both keys; binary keeps the other side.
    EXPECT_EQ(label->getTextAreaSize(), isJson() ? Size(0, 33) : Size(50, 33));
    EXPECT_EQ(label->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
}

TEST_P(KindReaderTest, FontNameIsAFileOfTheLayoutFolderOrASystemFont)
{
    reader()->setFilePath("ui/");
    // The content is no real font, so only the existence of the file can decide. A name that
    // matches a file in the layout folder gets the folder in front, any other name stays as it is
    // and is used as a system font.
    folder.write("ui/face.ttf", "not parsed here");
    const struct {
        const char* fontName;
        const char* expected;
    } cases[] = {{"face.ttf", "ui/face.ttf"}, {"Arial", "Arial"}, {"微软雅黑", "微软雅黑"}};
    for (const auto& entry : cases) {
        // The raw string ends in an open quote, so the pieces join to "fontName": "Arial", with
        // the last piece closing the value.
        ui::Text* label = apply(TextReader::getInstance(), ui::Text::create(),
                                std::string(R"("fontName": ")") + entry.fontName + "\"");
        EXPECT_EQ(label->getFontName(), entry.expected) << entry.fontName;
    }
}

TEST_P(KindReaderTest, TextAtlasNeedsALocalCharacterMap)
{
    // 240 pixels in cells of 24 make ten glyphs, which from a start character of "0" are the
    // digits 0 to 9.
    savePng(folder.path() + "digits.png", 240, 32, solid(240, 32, {255, 255, 255, 255}));
    ui::TextAtlas* atlas = apply(TextAtlasReader::getInstance(), ui::TextAtlas::create(),
                                 R"("charMapFileData": {"path": "digits.png", "plistFile": "", "resourceType": 0},
                                    "stringValue": "12345678", "itemWidth": 24, "itemHeight": 32,
                                    "startCharMap": "0")");
    EXPECT_EQ(atlas->getString(), "12345678");
    // Eight characters of 24 by 32 give 192 by 32, so both the item size and the string were used.
    EXPECT_EQ(atlas->getVirtualRendererSize(), Size(8 * 24, 32));

    // A sprite frame resource, a descriptor without a path and no descriptor at all each leave the
    // atlas without a map. The string is then not applied either, although "7" is given.
    const char* const noAtlas[] = {
        R"("charMapFileData": {"path": "digits.png", "plistFile": "", "resourceType": 1}, "stringValue": "7")",
        R"("charMapFileData": {"resourceType": 0}, "stringValue": "7")",
        R"("stringValue": "7")",
    };
    for (const char* members : noAtlas) {
        ui::TextAtlas* empty = apply(TextAtlasReader::getInstance(), ui::TextAtlas::create(), members);
        EXPECT_EQ(empty->getString(), "") << members;
    }
    if (!isJson()) {
        // A binary name too short to resolve names no file.
        ui::TextAtlas* unnamed = apply(TextAtlasReader::getInstance(), ui::TextAtlas::create(),
                                       R"("charMapFileData": {"path": "ab", "plistFile": "", "resourceType": 0},
                                          "stringValue": "7")");
        EXPECT_EQ(unnamed->getString(), "");
    }
}

TEST_F(GuiLayoutTest, JsonTextAtlasDefaults)
{
    savePng(folder.path() + "digits.png", 240, 32, solid(240, 32, {255, 255, 255, 255}));
    // Neither the string nor the item size is given. The expected result is the same as in the
    // test above, so the JSON defaults have to be "12345678" and cells of 24 by 32.
    const OptionsText options(R"("charMapFileData": {"path": "digits.png", "resourceType": 0}, "startCharMap": "0")");
    ui::TextAtlas* atlas = ui::TextAtlas::create();
    TextAtlasReader::getInstance()->setPropertiesFromJson(atlas, options.json());
    EXPECT_EQ(atlas->getString(), "12345678");
    EXPECT_EQ(atlas->getVirtualRendererSize(), Size(8 * 24, 32));
}

TEST_P(KindReaderTest, TextFieldDefaultsPasswordAndLength)
{
    ui::TextField* field = apply(TextFieldReader::getInstance(), ui::TextField::create(),
                                 R"("passwordEnable": true, "maxLengthEnable": false, "maxLength": 5,
                                    "touchSizeWidth": 40)");
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_FALSE(field->isMaxLengthEnabled());
    // With maxLengthEnable off, JSON skips the length and binary still stores it, though the limit
    // stays disabled. Binary also takes the touch width on its own, without a height key.
    if (isJson()) {
        EXPECT_EQ(field->getStringValue(), "Text Tield");
        EXPECT_EQ(field->getPasswordStyleText(), "*");
        EXPECT_NE(field->getMaxLength(), 5);
    } else {
        EXPECT_EQ(field->getMaxLength(), 5);
        EXPECT_FLOAT_EQ(field->getTouchSize().width, 40.0f);
    }
    ui::TextField* limited = apply(TextFieldReader::getInstance(), ui::TextField::create(),
                                   R"("maxLengthEnable": true, "maxLength": 5, "passwordEnable": true,
                                      "passwordStyleText": "#", "placeHolder": "name", "fontName": "Sans")");
    // Once the limit is enabled and the texts are given, there is no difference left between the
    // forms.
    EXPECT_TRUE(limited->isMaxLengthEnabled());
    EXPECT_EQ(limited->getMaxLength(), 5);
    EXPECT_EQ(limited->getPasswordStyleText(), "#");
    EXPECT_EQ(limited->getPlaceHolder(), "name");
    EXPECT_EQ(limited->getFontName(), "Sans");
}

// --- containers -----------------------------------------------------------------------

TEST_F(GuiLayoutTest, JsonContainerColourDefaultsByKind)
{
    const OptionsText options("");
    const struct {
        const char* kind;
        // Scroll, list and page views are held as ui::Layout, their common base, so that one loop
        // can check the background properties of all four.
        ui::Layout* widget;
        brimstudio::WidgetReaderProtocol* reader;
        Color3B color;
        Color3B end;
    } cases[] = {
        {"panel", ui::Layout::create(), LayoutReader::getInstance(), {150, 200, 255}, {150, 200, 255}},
        {"scroll view", ui::ScrollView::create(), ScrollViewReader::getInstance(), {255, 150, 100}, {255, 150, 100}},
        {"list view", ui::ListView::create(), ListViewReader::getInstance(), {150, 150, 255}, {150, 150, 255}},
        {"page view", ui::PageView::create(), PageViewReader::getInstance(), {150, 150, 100}, {255, 150, 100}},
    };
    for (const auto& entry : cases) {
        entry.reader->setPropertiesFromJson(entry.widget, options.json());
        EXPECT_EQ(entry.widget->getBackGroundColor(), entry.color) << entry.kind;
        EXPECT_EQ(entry.widget->getBackGroundStartColor(), Color3B::WHITE) << entry.kind;
        EXPECT_EQ(entry.widget->getBackGroundEndColor(), entry.end) << entry.kind;
        EXPECT_EQ(entry.widget->getBackGroundColorVector(), Vec2(0, -0.5f)) << entry.kind;
        EXPECT_EQ(entry.widget->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID) << entry.kind;
        EXPECT_EQ(entry.widget->getBackGroundColorOpacity(), 100) << entry.kind;
    }
    // The casts go by position in the table, so the scroll view has to stay at index 1 and the
    // list view at index 2. With no direction key the list view ends up horizontal and the scroll
    // view vertical.
    auto* listView = static_cast<ui::ListView*>(cases[2].widget);
    EXPECT_EQ(listView->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(static_cast<ui::ScrollView*>(cases[1].widget)->getDirection(), ui::ScrollView::Direction::VERTICAL);
}

TEST_F(GuiLayoutTest, BinaryPanelColoursStartBlackAndKeepTheOpacity)
{
    // One channel is enough to show the rule: the two missing ones read as 0, where JSON would
    // fill in the panel's default colour. The opacity has no key, so the preset 77 has to survive.
    const OptionsText options(R"("bgColorG": 9)");
    ui::Layout* panel = ui::Layout::create();
    panel->setBackGroundColorOpacity(77);
    LayoutReader::getInstance()->setPropertiesFromBinary(panel, options.binary(), options.node());
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(0, 9, 0));
    EXPECT_EQ(panel->getBackGroundStartColor(), Color3B(0, 0, 0));
    EXPECT_EQ(panel->getBackGroundEndColor(), Color3B(0, 0, 0));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 77);
}

TEST_F(GuiLayoutTest, BinaryScrollViewWithoutInnerSizePassesZero)
{
    const OptionsText options(R"("width": 60, "height": 50, "direction": 2, "bounceEnable": 1)");
    ui::ScrollView* scrollView = ui::ScrollView::create();
    // The view gets its 60 by 50 by hand as well as through the options, so it has that size
    // whenever the reader applies the inner size.
    scrollView->setContentSize(Size(60, 50));
    // Much larger than the view, so the final 60 by 50 proves that the reader really wrote an
    // inner size and did not just keep the old one.
    scrollView->setInnerContainerSize(Size(500, 500));
    ScrollViewReader::getInstance()->setPropertiesFromBinary(scrollView, options.binary(), options.node());
    // (0, 0) grows to the view's own size.
    EXPECT_EQ(scrollView->getInnerContainerSize(), Size(60, 50));
    EXPECT_EQ(scrollView->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(scrollView->isBounceEnabled());
}

TEST_P(KindReaderTest, PanelCapInsetsOnlyWithScaleNine)
{
    // Each form has its own expected rectangle. With the flag on, JSON completes the inset area to
    // 1 by 1 and binary to 0 by 0; with it off, the inset of 3 is ignored in both.
    const struct {
        const char* members;
        Rect json;
        Rect binary;
    } cases[] = {
        {R"("backGroundScale9Enable": false, "capInsetsX": 3)", Rect(), Rect()},
        {R"("backGroundScale9Enable": true, "capInsetsX": 3)", Rect(3, 0, 1, 1), Rect(3, 0, 0, 0)},
    };
    for (const auto& entry : cases) {
        ui::Layout* panel = apply(LayoutReader::getInstance(), ui::Layout::create(), entry.members);
        expectRect(panel->getBackGroundImageCapInsets(), isJson() ? entry.json : entry.binary);
    }
}

TEST_P(KindReaderTest, WidgetColourTintsBackgroundImageAndPanel)
{
    ui::Layout* panel = apply(LayoutReader::getInstance(), ui::Layout::create(),
                              R"("colorR": 200, "opacity": 120, "layoutType": 1, "clipAble": true)");
    // Only red is given, and the missing green and blue read as 255 here, not as 0 like the binary
    // background colours. Colour and opacity both have to reach the panel and its background
    // image.
    EXPECT_EQ(panel->getBackGroundImageColor(), Color3B(200, 255, 255));
    EXPECT_EQ(panel->getColor(), Color3B(200, 255, 255));
    EXPECT_EQ(panel->getBackGroundImageOpacity(), 120);
    EXPECT_EQ(panel->getOpacity(), 120);
    EXPECT_EQ(panel->getLayoutType(), ui::Layout::Type::VERTICAL);
    EXPECT_TRUE(panel->isClippingEnabled());
}

TEST_P(KindReaderTest, ListViewOwnKeys)
{
    ui::ListView* listView = apply(ListViewReader::getInstance(), ui::ListView::create(),
                                   R"("direction": 1, "gravity": 2, "itemMargin": 6)");
    // Vertical is not the list view's JSON default, so in that form the value can only come from
    // the key.
    EXPECT_EQ(listView->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(listView->getGravity(), ui::ListView::Gravity(2));
    EXPECT_FLOAT_EQ(listView->getItemsMargin(), 6.0f);
}

}  // namespace
}  // namespace testing
}  // namespace brim
