/*
 * Feeds short option texts to the widget readers, as JSON and as a binary layout, and checks the
 * properties that reach the widget. Most tests run once for each form: apply builds the options
 * from one text and calls the reader method that fits the current form. Where the forms disagree
 * the test branches on isJson; a missing key mostly resets the property to a default in JSON, but
 * leaves the widget's own value in binary. The tests on plain GuiLayoutTest are tied to one form
 * and cover flags and resource paths. Readers are shared instances, so nothing read for one widget
 * may carry over to the next.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "GuiLayoutFixture.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/WidgetReader.h"
#include "ui/LayoutParameter.h"

namespace brim {
namespace testing {
namespace {

using brimstudio::LayoutReader;
using brimstudio::WidgetReader;
using brimstudio::WidgetReaderProtocol;

// The parameter is the form of the layout, so a TEST_P body must hold for both forms or ask
// isJson() where they differ.
class WidgetReaderTest : public GuiLayoutTest, public ::testing::WithParamInterface<LayoutForm> {
protected:
    // The members are the inside of a JSON object without its braces; an empty text therefore
    // means options with no keys at all. Binary options need the node as well, because the reader
    // takes the binary layout and the place in it separately.
    void apply(WidgetReaderProtocol* widgetReader, ui::Widget* widget, const std::string& members) const
    {
        const OptionsText options(members);
        if (GetParam() == LayoutForm::Json) {
            widgetReader->setPropertiesFromJson(widget, options.json());
        } else {
            widgetReader->setPropertiesFromBinary(widget, options.binary(), options.node());
        }
    }

    bool isJson() const { return GetParam() == LayoutForm::Json; }

    /** A layout whose every common property differs from what a file sets or defaults to. */
    static ui::Layout* ownLayout()
    {
        // Paired values differ from each other too, such as scale 3 and 4 or size 11 and 12, so a
        // mix-up of the axes shows as well as a lost value.
        ui::Layout* layout = ui::Layout::create();
        layout->setScaleX(3);
        layout->setScaleY(4);
        layout->setTag(5);
        layout->setName("own");
        layout->setRotation(9);
        layout->setTouchEnabled(true);
        layout->setLocalZOrder(4);
        layout->setPosition(Vec2(5, 6));
        layout->setContentSize(Size(11, 12));
        layout->setColor(Color3B(200, 0, 0));
        layout->setOpacity(40);
        layout->setAnchorPoint(Vec2(0.2f, 0.3f));
        return layout;
    }
};

// Instantiates the suite once for each form; formName supplies the part of the test name that
// tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Forms, WidgetReaderTest, ::testing::Values(LayoutForm::Json, LayoutForm::Binary),
                         formName);

TEST_P(WidgetReaderTest, CommonPropertiesReachTheWidget)
{
    ui::Layout* layout = ui::Layout::create();
    // Spellings such as actiontag, touchAble and ZOrder belong to the format and do not follow the
    // names of the setters.
    apply(LayoutReader::getInstance(), layout,
          R"("sizeType": 1, "positionType": 1, "sizePercentX": 0.5, "sizePercentY": 0.25,
             "positionPercentX": 0.1, "positionPercentY": 0.2, "width": 30, "height": 20, "tag": 8,
             "actiontag": 9, "touchAble": true, "name": "panel", "x": 7, "y": 8, "scaleX": 2, "scaleY": 3,
             "rotation": 45, "visible": false, "ZOrder": 6, "opacity": 100, "colorR": 10, "colorG": 20,
             "colorB": 30, "anchorPointX": 0.5, "anchorPointY": 1, "flipX": true, "flipY": true)");
    EXPECT_EQ(layout->getSizeType(), ui::Widget::SizeType::PERCENT);
    EXPECT_EQ(layout->getPositionType(), ui::Widget::PositionType::PERCENT);
    EXPECT_EQ(layout->getSizePercent(), Vec2(0.5f, 0.25f));
    EXPECT_EQ(layout->getPositionPercent(), Vec2(0.1f, 0.2f));
    // Percentages and absolute values are kept side by side: although sizeType is 1, this layout
    // without a parent still reports the 30 x 20 from width and height. The position behaves the
    // same way further down.
    EXPECT_EQ(layout->getContentSize(), Size(30, 20));
    EXPECT_EQ(layout->getTag(), 8);
    EXPECT_EQ(layout->getActionTag(), 9);
    EXPECT_TRUE(layout->isTouchEnabled());
    EXPECT_EQ(layout->getName(), "panel");
    EXPECT_EQ(layout->getPosition(), Vec2(7, 8));
    EXPECT_EQ(layout->getScaleX(), 2);
    EXPECT_EQ(layout->getScaleY(), 3);
    EXPECT_EQ(layout->getRotation(), 45);
    EXPECT_FALSE(layout->isVisible());
    EXPECT_EQ(layout->getLocalZOrder(), 6);
    EXPECT_EQ(layout->getOpacity(), 100);
    EXPECT_EQ(layout->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_TRUE(layout->isFlippedX());
    EXPECT_TRUE(layout->isFlippedY());
}

TEST_P(WidgetReaderTest, MissingKeysGiveTheDefaultsInJsonAndLeaveTheWidgetInBinary)
{
    ui::Layout* layout = ownLayout();
    // An empty text has no keys, so whatever changes on the layout comes from the reader's
    // defaults alone.
    apply(LayoutReader::getInstance(), layout, "");
    if (isJson()) {
        // Reading JSON writes a fallback for each of these properties over the value from
        // ownLayout: scale 3 becomes 1, tag 5 becomes 0 and the name becomes "default".
        EXPECT_EQ(layout->getScaleX(), 1);
        EXPECT_EQ(layout->getScaleY(), 1);
        EXPECT_EQ(layout->getTag(), 0);
        EXPECT_EQ(layout->getName(), "default");
        EXPECT_EQ(layout->getRotation(), 0);
        EXPECT_FALSE(layout->isTouchEnabled());
        EXPECT_EQ(layout->getLocalZOrder(), 0);
        EXPECT_EQ(layout->getPosition(), Vec2::ZERO);
        EXPECT_EQ(layout->getContentSize(), Size::ZERO);
    } else {
        // In binary a property is touched only if the layout holds its key, so the values from
        // ownLayout survive.
        EXPECT_EQ(layout->getScaleX(), 3);
        EXPECT_EQ(layout->getScaleY(), 4);
        EXPECT_EQ(layout->getTag(), 5);
        EXPECT_EQ(layout->getName(), "own");
        EXPECT_EQ(layout->getRotation(), 9);
        EXPECT_TRUE(layout->isTouchEnabled());
        EXPECT_EQ(layout->getLocalZOrder(), 4);
        EXPECT_EQ(layout->getPosition(), Vec2(5, 6));
        EXPECT_EQ(layout->getContentSize(), Size(11, 12));
    }
    // Both forms: the colour channels default to 255; opacity and anchor are set only when written.
    EXPECT_EQ(layout->getColor(), Color3B::WHITE);
    // JSON has no fallback for these two, unlike the properties in the branch above, so 40 and
    // (0.2, 0.3) stay in both forms.
    EXPECT_EQ(layout->getOpacity(), 40);
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.2f, 0.3f));
    // ownLayout does not hide the layout, so this checks that a missing key never does so either.
    EXPECT_TRUE(layout->isVisible());
}

TEST_P(WidgetReaderTest, PartialColourAndAnchorKeepTheRest)
{
    ui::Layout* layout = ownLayout();
    apply(LayoutReader::getInstance(), layout, R"("colorG": 20, "colorB": 30, "anchorPointX": 0.5)");
    // The colour is put together from all three channels with 255 for the one not written, so the
    // layout's red of 200 is lost. The anchor instead takes its missing y of 0.3 from the widget.
    EXPECT_EQ(layout->getColor(), Color3B(255, 20, 30));
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0.3f));
}

TEST_P(WidgetReaderTest, AdaptScreenSizesLayoutsToTheWindow)
{
    ui::Layout* adapted = ui::Layout::create();
    apply(LayoutReader::getInstance(), adapted, R"("adaptScreen": true, "width": 5, "height": 5)");
    // The window is 64 x 64, and adaptScreen wins over the written 5 x 5.
    EXPECT_EQ(adapted->getContentSize(), Size(64, 64));

    // The next widget of the same reader is not sized to the window.
    ui::Layout* next = ui::Layout::create();
    next->setContentSize(Size(11, 12));
    apply(LayoutReader::getInstance(), next, R"("tag": 1)");
    // A flag left over in the shared reader would give 64 x 64 here. With no size keys, JSON falls
    // back to zero and binary keeps 11 x 12.
    EXPECT_EQ(next->getContentSize(), isJson() ? Size::ZERO : Size(11, 12));
}

TEST_P(WidgetReaderTest, BaseReaderReadsAdaptScreenOnlyFromJson)
{
    ui::Widget* plain = ui::Layout::create();
    apply(WidgetReader::getInstance(), plain, R"("adaptScreen": true, "width": 5, "height": 6)");
    // The base reader ignores the key in binary and takes the written 5 x 6, whereas LayoutReader
    // in the test above honours it in both forms.
    EXPECT_EQ(plain->getContentSize(), isJson() ? Size(64, 64) : Size(5, 6));
}

TEST_P(WidgetReaderTest, LayoutParametersByType)
{
    using Gravity = ui::LinearLayoutParameter::LinearGravity;
    using Align = ui::RelativeLayoutParameter::RelativeAlign;
    // Four different numbers, in the order the Margin constructor takes them, so two swapped sides
    // cannot go unnoticed.
    const std::string margins = R"("marginLeft": 1, "marginTop": 2, "marginRight": 3, "marginDown": 4)";
    // Type 1 gives a linear parameter and type 2 a relative one. Type 0 gives none even when
    // gravity and margins are present, and so does the unknown type 7.
    const struct {
        std::string parameter;
        ui::LayoutParameter::Type type;
    } cases[] = {
        {R"("type": 1, "gravity": 2, )" + margins, ui::LayoutParameter::Type::LINEAR},
        // The type decides wherever it stands.
        {R"("gravity": 2, )" + margins + R"(, "type": 1)", ui::LayoutParameter::Type::LINEAR},
        {R"("type": 2, "relativeName": "me", "relativeToName": "other", "align": 3, )" + margins,
         ui::LayoutParameter::Type::RELATIVE},
        {R"("type": 0, "gravity": 2, )" + margins, ui::LayoutParameter::Type::NONE},
        {R"("type": 7)", ui::LayoutParameter::Type::NONE},
    };
    for (const auto& entry : cases) {
        ui::Widget* widget = ui::Widget::create();
        apply(WidgetReader::getInstance(), widget, R"("layoutParameter": {)" + entry.parameter + "}");
        ui::LayoutParameter* parameter = widget->getLayoutParameter();
        if (entry.type == ui::LayoutParameter::Type::NONE) {
            EXPECT_EQ(parameter, nullptr) << entry.parameter;
            continue;
        }
        ASSERT_NE(parameter, nullptr) << entry.parameter;
        EXPECT_EQ(parameter->getLayoutType(), entry.type);
        EXPECT_EQ(parameter->getMargin(), ui::Margin(1, 2, 3, 4)) << entry.parameter;
        if (auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(parameter)) {
            // The number in the file is the enum value itself, so gravity 2 is Gravity(2) and
            // align 3 is Align(3).
            EXPECT_EQ(linear->getGravity(), Gravity(2));
        } else {
            auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(parameter);
            ASSERT_NE(relative, nullptr);
            EXPECT_EQ(relative->getRelativeName(), "me");
            EXPECT_EQ(relative->getRelativeToWidgetName(), "other");
            EXPECT_EQ(relative->getAlign(), Align(3));
        }
    }
}

TEST_P(WidgetReaderTest, RelativeParameterWithoutNamesRelatesByTheEmptyName)
{
    ui::Widget* widget = ui::Widget::create();
    apply(WidgetReader::getInstance(), widget, R"("layoutParameter": {"type": 2, "align": 1})");
    auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(widget->getLayoutParameter());
    ASSERT_NE(relative, nullptr);
    // The parameter is still created without its names; each missing name reads as an empty
    // string.
    EXPECT_EQ(relative->getRelativeName(), "");
    EXPECT_EQ(relative->getRelativeToWidgetName(), "");
}

TEST_P(WidgetReaderTest, WidgetIgnoringContentAdaptionKeepsItsSizeOnlyInBinary)
{
    ui::ImageView* image = ui::ImageView::create();
    image->ignoreContentAdaptWithSize(true);
    image->setContentSize(Size(11, 12));
    // Pins the starting point: setContentSize records the custom size even while the widget
    // ignores content adaption. The last check reads that custom size, so it would mean nothing if
    // this did not hold.
    ASSERT_EQ(image->getCustomSize(), Size(11, 12));
    apply(brimstudio::ImageViewReader::getInstance(), image, R"("ignoreSize": true, "width": 30, "height": 20)");
    EXPECT_TRUE(image->isIgnoreContentAdaptWithSize());
    // JSON stores the written 30 x 20 although ignoreSize is on; binary skips width and height in
    // that case and leaves 11 x 12.
    EXPECT_EQ(image->getCustomSize(), isJson() ? Size(30, 20) : Size(11, 12));
}

TEST_F(GuiLayoutTest, BinaryFlagIsSetOnlyByTheTextOne)
{
    // The test is for the text "1", not for any nonzero number, so "2" and "true" both count as
    // false. The bare 1 and bare true pass because they reach the binary layout as that same text.
    const std::pair<const char*, bool> flags[] = {
        {R"("visible": "1")", true}, {R"("visible": 1)", true},     {R"("visible": "true")", false},
        {R"("visible": "2")", false}, {R"("visible": "0")", false}, {R"("visible": true)", true},
    };
    for (const auto& [member, visible] : flags) {
        const OptionsText options(member);
        ui::Widget* widget = ui::Widget::create();
        // Starting from the opposite value shows that the reader really writes the flag: for "2"
        // the widget begins visible and has to end up hidden.
        widget->setVisible(!visible);
        WidgetReader::getInstance()->setPropertiesFromBinary(widget, options.binary(), options.node());
        EXPECT_EQ(widget->isVisible(), visible) << member;
    }
}

TEST_F(GuiLayoutTest, JsonResourceDescriptorsByType)
{
    reader()->setFilePath("ui/");
    // The type comes from the caller, not from the descriptor. Type 0 puts the reader's path in
    // front, type 1 returns the name as it stands, and type 2 gives an empty path, as does a
    // descriptor without the path key.
    const struct {
        const char* descriptor;
        int type;
        const char* path;
    } cases[] = {
        {R"("path": "a.png")", 0, "ui/a.png"},
        {R"("path": "a.png")", 1, "a.png"},
        {R"("path": "a.png")", 2, ""},
        {R"("resourceType": 0)", 0, ""},
    };
    for (const auto& entry : cases) {
        const OptionsText descriptor(entry.descriptor);
        EXPECT_EQ(WidgetReader::resolveResourcePath(descriptor.json(), "path", entry.type), entry.path)
            << entry.descriptor << " " << entry.type;
    }
}

TEST_F(GuiLayoutTest, BinaryResourceDescriptorsArePositional)
{
    reader()->setFilePath("ui/");
    // Binary descriptors are read by place: the path first, the plist second, the type third. A
    // path of two characters resolves to nothing while one of three does. Type 5 is reported as
    // read but has no path, and a descriptor too short to hold a type reports -1.
    const struct {
        const char* descriptor;
        const char* path;
        int type;
    } cases[] = {
        {R"("path": "abc", "plistFile": "", "resourceType": 0)", "ui/abc", 0},
        {R"("name": "abc", "plist": "", "kind": 1)", "abc", 1},   // names are not compared
        {R"("path": "ab", "plistFile": "", "resourceType": 0)", "", 0},
        {R"("path": "abc", "plistFile": "", "resourceType": 5)", "", 5},
        {R"("path": "abc")", "", -1},                              // no type: nothing resolves
        {"", "", -1},
    };
    for (const auto& entry : cases) {
        const OptionsText descriptor(entry.descriptor);
        const int type = WidgetReader::resourceTypeOf(descriptor.binary(), descriptor.node());
        EXPECT_EQ(type, entry.type) << entry.descriptor;
        // The type just read is passed on, even when it is -1, which has to give an empty path.
        EXPECT_EQ(WidgetReader::resolveResourcePath(descriptor.binary(), descriptor.node(), type), entry.path)
            << entry.descriptor;
    }
}

}  // namespace
}  // namespace testing
}  // namespace brim
