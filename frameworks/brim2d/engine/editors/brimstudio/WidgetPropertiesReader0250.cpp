// Layouts older than 0.2.5.0: one reader knows every widget kind, names
// textures by bare file names and attaches children as they come.
#include <rapidjson/document.h>

#include <string>

#include "director/Director.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetKindKeys.h"
#include "editors/brimstudio/WidgetPropertiesReader.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIScrollView.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

namespace {


using kindkeys::toByte;

// A missing text is the empty text, never a null one.
std::string stringOf(const rapidjson::Value& options, const char* key)
{
    // The fallback is a literal, so the std::string is always built from a real pointer. A caller
    // that must tell a missing key from an empty text asks getStringValue itself with a nullptr
    // fallback, as readButton does for its title.
    return json().getStringValue(options, key, "");
}

// One default serves all three channels, and each channel falls back on its own. With a default of
// 255, a file that gives only the red key as 10 yields (10, 255, 255). Callers pass 255 for tints
// and text, so missing keys mean white, and 0 for panel backgrounds, so missing keys mean black.
Color3B colorOf(const rapidjson::Value& options, const char* r, const char* g, const char* b, int defaultValue)
{
    const JsonValueAccess& access = json();
    return Color3B(toByte(access.getIntValue(options, r, defaultValue)),
                   toByte(access.getIntValue(options, g, defaultValue)),
                   toByte(access.getIntValue(options, b, defaultValue)));
}

// Used for sizes that come as two keys: half a pair counts as no pair, so the setter behind it is
// skipped and no zero slips in for the missing side.
bool hasBoth(const rapidjson::Value& options, const char* first, const char* second)
{
    return json().hasMember(options, first) && json().hasMember(options, second);
}

// One flag covers every texture of a widget. textureName reads the same flag, so the name it
// builds and the type passed to the load call agree as long as both come from the same options
// object.
ui::Widget::TextureResType textureTypeOf(const rapidjson::Value& options)
{
    return json().getBoolValue(options, "useMergedTexture", false) ? ui::Widget::TextureResType::PLIST
                                                                   : ui::Widget::TextureResType::LOCAL;
}

using KindRead = void (WidgetPropertiesReader0250::*)(ui::Widget*, const rapidjson::Value&) const;

// One row of the lookup table: the class name as the file writes it, how to make the widget and
// which member function fills it. The read function casts the widget without a check, so create
// must give a widget of the type that read expects.
struct OldKind {
    const char* className;
    ui::Widget* (*create)();
    KindRead read;
};

// Gives each create function the one signature the table can store. The create functions of the
// widget classes return their own pointer types, so their addresses would not fit a ui::Widget*
// (*)() field; the conversion to the base pointer happens in the return here.
template <class W>
ui::Widget* createWidget()
{
    return W::create();
}

// Names are compared exactly, including case. Several names may share a row's functions:
// "TextButton" is built and read as "Button", "TextArea" as "Label" and "DragPanel" as
// "ScrollView". To support another name, add a row whose widget type matches the cast in its read
// function; a name without a row loses its whole subtree.
const OldKind kOldKinds[] = {
    {"Button", &createWidget<ui::Button>, &WidgetPropertiesReader0250::readButton},
    {"TextButton", &createWidget<ui::Button>, &WidgetPropertiesReader0250::readButton},
    {"CheckBox", &createWidget<ui::CheckBox>, &WidgetPropertiesReader0250::readCheckBox},
    {"Label", &createWidget<ui::Text>, &WidgetPropertiesReader0250::readLabel},
    {"TextArea", &createWidget<ui::Text>, &WidgetPropertiesReader0250::readLabel},
    {"LabelAtlas", &createWidget<ui::TextAtlas>, &WidgetPropertiesReader0250::readLabelAtlas},
    {"LabelBMFont", &createWidget<ui::TextBMFont>, &WidgetPropertiesReader0250::readLabelBMFont},
    {"LoadingBar", &createWidget<ui::LoadingBar>, &WidgetPropertiesReader0250::readLoadingBar},
    {"ScrollView", &createWidget<ui::ScrollView>, &WidgetPropertiesReader0250::readScrollView},
    {"DragPanel", &createWidget<ui::ScrollView>, &WidgetPropertiesReader0250::readScrollView},
    {"TextField", &createWidget<ui::TextField>, &WidgetPropertiesReader0250::readTextField},
    {"ImageView", &createWidget<ui::ImageView>, &WidgetPropertiesReader0250::readImageView},
    {"Panel", &createWidget<ui::Layout>, &WidgetPropertiesReader0250::readPanel},
    {"Slider", &createWidget<ui::Slider>, &WidgetPropertiesReader0250::readSlider},
};

}  // namespace

// The root counts as depth 0, which is what the limit check in readWidgetFromJson builds on.
ui::Widget* WidgetPropertiesReader0250::readWidgetTreeFromJson(const rapidjson::Value& data)
{
    return readWidgetFromJson(data, 0);
}

// Handles one node and then recurses into its children: look up the class, create the widget, fill
// it from "options", then attach the children in file order. The result is null only through an
// unknown class here, and the caller one level up simply leaves such a child out, so one bad node
// does not cost its siblings.
ui::Widget* WidgetPropertiesReader0250::readWidgetFromJson(const rapidjson::Value& data, int depth)
{
    const JsonValueAccess& access = json();
    const std::string className = stringOf(data, "classname");
    const OldKind* kind = nullptr;
    // The names in the table are distinct, so at most one row matches and the order of the rows
    // has no effect. A node without "classname" has the empty text, matches no row and takes the
    // unknown-class path below.
    for (const OldKind& candidate : kOldKinds) {
        if (className == candidate.className) kind = &candidate;
    }
    if (!kind) {
        // Its children have nothing to hang on: they go with it.
        log("GUIReader: %s: unknown widget class \"%s\" is skipped with its children", _fileName.c_str(),
            className.c_str());
        return nullptr;
    }
    // The widget gets its own properties before any child is attached, so its size, type and
    // scrolling setup are in place when addChild runs.
    ui::Widget* widget = kind->create();
    (this->*kind->read)(widget, access.getSubObject(data, "options"));

    // A node without "children" counts as having none, so leaves need no empty array in the file.
    const int childCount = access.getArrayCount(data, "children", 0);
    // The check is made by the parent, so the line is logged once for each widget whose children
    // are cut, not once for each child. A widget at depth 255 passes, as 256 > 256 is false, and
    // its children are built at depth 256; those stop here if they have children of their own, as
    // 257 > 256. The bound also keeps a deeply nested file from using up the call stack.
    if (childCount > 0 && depth + 1 > kMaxDepth) {
        log("GUIReader: %s: widgets nest deeper than %d levels; the deeper ones are skipped", _fileName.c_str(),
            kMaxDepth);
        // The widget itself is complete at this point and is kept; only what lies below it is
        // dropped.
        return widget;
    }
    for (int i = 0; i < childCount; ++i) {
        // A null child was already logged where it was refused, so it is passed over in silence
        // here.
        if (ui::Widget* child = readWidgetFromJson(access.getSubObjectAt(data, "children", i), depth + 1)) {
            widget->addChild(child);
        }
    }
    return widget;
}

// Turns the name in the file into what the load calls take. With _filePath "ui/" and the name
// "ok.png" the result is "ui/ok.png", or plain "ok.png" when "useMergedTexture" is true, since it
// then names a sprite frame. No separator is added, so _filePath has to end with its own.
std::string WidgetPropertiesReader0250::textureName(const rapidjson::Value& options, const char* key) const
{
    const std::string name = stringOf(options, key);
    // Without this early return a missing texture would become the bare folder path, which no
    // longer looks empty to the load call.
    if (name.empty()) return name;
    return textureTypeOf(options) == ui::Widget::TextureResType::PLIST ? name : _filePath + name;
}

// Each kind's reader runs this first, so that what it sets afterwards, such as a scale9 size,
// replaces the general values. Two sorts of key are treated differently: scale, rotation,
// visibility and "ignoreSize" leave the new widget's own value when absent, while size, tag,
// touch, name, position and z order are written in any case, with 0, false or "default" for a
// missing key.
void WidgetPropertiesReader0250::readCommonProperties(ui::Widget* widget, const rapidjson::Value& options) const
{
    const JsonValueAccess& access = json();
    // The size mode is settled before the size is written, so setContentSize below meets a widget
    // that already knows whether it follows its content.
    if (access.hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(access.getBoolValue(options, "ignoreSize", false));
    }
    widget->setContentSize(
        Size(access.getFloatValue(options, "width", 0.0f), access.getFloatValue(options, "height", 0.0f)));
    widget->setTag(access.getIntValue(options, "tag", 0));
    widget->setActionTag(access.getIntValue(options, "actiontag", 0));
    widget->setTouchEnabled(access.getBoolValue(options, "touchAble", false));
    widget->setName(access.getStringValue(options, "name", "default"));
    widget->setPosition(Vec2(access.getFloatValue(options, "x", 0.0f), access.getFloatValue(options, "y", 0.0f)));
    if (access.hasMember(options, "scaleX")) widget->setScaleX(access.getFloatValue(options, "scaleX", 1.0f));
    if (access.hasMember(options, "scaleY")) widget->setScaleY(access.getFloatValue(options, "scaleY", 1.0f));
    if (access.hasMember(options, "rotation")) widget->setRotation(access.getFloatValue(options, "rotation", 0.0f));
    if (access.hasMember(options, "visible")) widget->setVisible(access.getBoolValue(options, "visible", true));
    widget->setLocalZOrder(access.getIntValue(options, "ZOrder", 0));
}

// The closing step of each kind's reader, run after textures and texts are loaded. Colour and
// flips are written even when the keys are missing, as white and unflipped; opacity and anchor
// point are touched only when the file names them.
void WidgetPropertiesReader0250::readColorProperties(ui::Widget* widget, const rapidjson::Value& options) const
{
    const JsonValueAccess& access = json();
    if (access.hasMember(options, "opacity")) widget->setOpacity(toByte(access.getIntValue(options, "opacity", 255)));
    widget->setColor(colorOf(options, "colorR", "colorG", "colorB", 255));
    // One key is enough, and the other axis keeps its present value: with an anchor of (0.5, 0.5)
    // and only "anchorPointX" given as 0, the result is (0, 0.5).
    if (access.hasMember(options, "anchorPointX") || access.hasMember(options, "anchorPointY")) {
        const Vec2 current = widget->getAnchorPoint();
        widget->setAnchorPoint(Vec2(access.getFloatValue(options, "anchorPointX", current.x),
                                    access.getFloatValue(options, "anchorPointY", current.y)));
    }
    widget->setFlippedX(access.getBoolValue(options, "flipX", false));
    widget->setFlippedY(access.getBoolValue(options, "flipY", false));
}

// The scale9 mode is set before the textures are loaded, and the cap insets and the scale9 size
// follow once they are there. A texture key that is missing reaches loadTextures as an empty name.
void WidgetPropertiesReader0250::readButton(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* button = static_cast<ui::Button*>(widget);
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    button->loadTextures(textureName(options, "normal"), textureName(options, "pressed"),
                         textureName(options, "disabled"), textureTypeOf(options));
    if (scale9) {
        button->setCapInsets(kindkeys::jsonCapInsets(options, 0.0f, 0.0f));
        // This size replaces the "width" and "height" that readCommonProperties wrote; without
        // both keys those stay in force.
        if (hasBoth(options, "scale9Width", "scale9Height")) {
            button->setContentSize(Size(access.getFloatValue(options, "scale9Width", 0.0f),
                                        access.getFloatValue(options, "scale9Height", 0.0f)));
        }
    }
    // The nullptr fallback tells a missing title from an empty one: no key leaves the button's
    // title alone, while an empty text in the file is set as such.
    if (const char* text = access.getStringValue(options, "text", nullptr)) button->setTitleText(text);
    button->setTitleColor(colorOf(options, "textColorR", "textColorG", "textColorB", 255));
    if (access.hasMember(options, "fontSize")) button->setTitleFontSize(float(access.getIntValue(options, "fontSize", 0)));
    if (access.hasMember(options, "fontName")) button->setTitleFontName(stringOf(options, "fontName"));
    readColorProperties(widget, options);
}

// The five names go in the order loadTextures expects: box, selected box, cross, disabled box,
// disabled cross. The selected state is applied after them, and a missing key means unchecked.
void WidgetPropertiesReader0250::readCheckBox(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    auto* checkBox = static_cast<ui::CheckBox*>(widget);
    checkBox->loadTextures(textureName(options, "backGroundBox"), textureName(options, "backGroundBoxSelected"),
                           textureName(options, "frontCross"), textureName(options, "backGroundBoxDisabled"),
                           textureName(options, "frontCrossDisabled"), textureTypeOf(options));
    checkBox->setSelectedState(json().getBoolValue(options, "selectedState", false));
    readColorProperties(widget, options);
}

// Same outline as the button, with one difference: scale9 mode is switched only if the file has
// the key, so a file without it leaves the image view in the mode it was created with.
void WidgetPropertiesReader0250::readImageView(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* imageView = static_cast<ui::ImageView*>(widget);
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    if (access.hasMember(options, "scale9Enable")) imageView->setScale9Enabled(scale9);
    imageView->loadTexture(textureName(options, "fileName"), textureTypeOf(options));
    if (scale9) {
        if (hasBoth(options, "scale9Width", "scale9Height")) {
            imageView->setContentSize(Size(access.getFloatValue(options, "scale9Width", 0.0f),
                                           access.getFloatValue(options, "scale9Height", 0.0f)));
        }
        imageView->setCapInsets(kindkeys::jsonCapInsets(options, 0.0f, 0.0f));
    }
    readColorProperties(widget, options);
}

// Text is always set, so a missing "text" gives an empty label, while font, area and alignment
// keep the widget's own settings unless the file names them.
void WidgetPropertiesReader0250::readLabel(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* label = static_cast<ui::Text*>(widget);
    label->setTouchScaleChangeEnabled(access.getBoolValue(options, "touchScaleEnable", false));
    label->setString(stringOf(options, "text"));
    if (access.hasMember(options, "fontSize")) label->setFontSize(access.getIntValue(options, "fontSize", 0));
    if (access.hasMember(options, "fontName")) label->setFontName(stringOf(options, "fontName"));
    // A text area needs both sides; with only one key in the file the label keeps the area it has.
    if (hasBoth(options, "areaWidth", "areaHeight")) {
        label->setTextAreaSize(Size(access.getFloatValue(options, "areaWidth", 0.0f),
                                    access.getFloatValue(options, "areaHeight", 0.0f)));
    }
    // The number in the file is cast straight to the enum, so the values of the enumerators are
    // part of the file format and must not be renumbered. The same holds for the other enum casts
    // in these readers.
    if (access.hasMember(options, "hAlignment")) {
        label->setTextHorizontalAlignment(TextHAlignment(access.getIntValue(options, "hAlignment", 0)));
    }
    if (access.hasMember(options, "vAlignment")) {
        label->setTextVerticalAlignment(TextVAlignment(access.getIntValue(options, "vAlignment", 0)));
    }
    readColorProperties(widget, options);
}

// The atlas takes its text, image, cell size and first character in one setProperty call, so all
// five keys must be there. If one is missing, or the image name is empty, the atlas is left unset,
// though the common and colour properties still apply.
void WidgetPropertiesReader0250::readLabelAtlas(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    const char* const keys[] = {"stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"};
    bool complete = true;
    // Once one key is missing, complete stays false and the remaining keys are no longer looked
    // up.
    for (const char* key : keys) complete = complete && access.hasMember(options, key);
    const std::string charMap = stringOf(options, "charMapFile");
    if (complete && !charMap.empty()) {
        // Item sizes are in design pixels of the editor's scale.
        const float scale = Director::getInstance()->getContentScaleFactor();
        // With a content scale factor of 2, an "itemWidth" of 24 becomes 24 / 2 = 12. The image
        // path is joined to the folder directly rather than through textureName, so
        // "useMergedTexture" has no effect on an atlas.
        static_cast<ui::TextAtlas*>(widget)->setProperty(
            stringOf(options, "stringValue"), _filePath + charMap,
            truncateToInt(float(access.getIntValue(options, "itemWidth", 0)) / scale),
            truncateToInt(float(access.getIntValue(options, "itemHeight", 0)) / scale),
            stringOf(options, "startCharMap"));
    }
    readColorProperties(widget, options);
}

// The font file is set before the text. An empty name is skipped, since joined to _filePath it
// would name the folder, and the label then keeps whatever font it has. As with the atlas,
// "useMergedTexture" is not consulted.
void WidgetPropertiesReader0250::readLabelBMFont(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    auto* label = static_cast<ui::TextBMFont*>(widget);
    const std::string fontFile = stringOf(options, "fileName");
    if (!fontFile.empty()) label->setFntFile(_filePath + fontFile);
    label->setString(stringOf(options, "text"));
    readColorProperties(widget, options);
}

// The texture goes in first, then the direction, then the percentage, so the fill is set on a bar
// that already has its image and side. A missing "percent" sets 0, an empty bar.
void WidgetPropertiesReader0250::readLoadingBar(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* bar = static_cast<ui::LoadingBar*>(widget);
    bar->loadTexture(textureName(options, "texture"), textureTypeOf(options));
    bar->setDirection(ui::LoadingBar::Direction(access.getIntValue(options, "direction", 0)));
    bar->setPercent(float(access.getIntValue(options, "percent", 0)));
    readColorProperties(widget, options);
}

// Loads the bar, the ball and the progress bar, which all share one texture type. Only the bar is
// tied to its key; the ball and progress textures are loaded even when their names are missing,
// with empty names.
void WidgetPropertiesReader0250::readSlider(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = access.getBoolValue(options, "barTextureScale9Enable", false);
    slider->setScale9Enabled(scale9);
    const ui::Widget::TextureResType type = textureTypeOf(options);
    if (access.hasMember(options, "barFileName")) {
        slider->loadBarTexture(textureName(options, "barFileName"), type);
        // "length" counts only in scale9 mode and only with a bar texture. It replaces the width
        // alone: the height is read back from the slider after the bar is loaded, so a length of
        // 200 on a slider 20 high gives 200 x 20.
        if (scale9) {
            slider->setContentSize(Size(access.getFloatValue(options, "length", 0.0f), slider->getContentSize().height));
        }
    }
    slider->loadSlidBallTextures(textureName(options, "ballNormal"), textureName(options, "ballPressed"),
                                 textureName(options, "ballDisabled"), type);
    slider->setPercent(access.getIntValue(options, "percent", 0));
    slider->loadProgressBarTexture(textureName(options, "progressBarFileName"), type);
    readColorProperties(widget, options);
}

// The placeholder, font and touch size are set only when named, but the text is set in any case,
// to empty if missing.
void WidgetPropertiesReader0250::readTextField(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    const JsonValueAccess& access = json();
    auto* field = static_cast<ui::TextField*>(widget);
    if (access.hasMember(options, "placeHolder")) field->setPlaceHolder(stringOf(options, "placeHolder"));
    field->setText(stringOf(options, "text"));
    if (access.hasMember(options, "fontSize")) field->setFontSize(access.getIntValue(options, "fontSize", 0));
    if (access.hasMember(options, "fontName")) field->setFontName(stringOf(options, "fontName"));
    if (hasBoth(options, "touchSizeWidth", "touchSizeHeight")) {
        field->setTouchSize(Size(access.getFloatValue(options, "touchSizeWidth", 0.0f),
                                 access.getFloatValue(options, "touchSizeHeight", 0.0f)));
    }
    // The limit and the password text are read only when their flags are on; the flags themselves
    // are always written. A "maxLength" in the file therefore has no effect while
    // "maxLengthEnable" is false or missing.
    const bool maxLengthEnabled = access.getBoolValue(options, "maxLengthEnable", false);
    field->setMaxLengthEnabled(maxLengthEnabled);
    if (maxLengthEnabled) field->setMaxLength(access.getIntValue(options, "maxLength", 0));
    const bool passwordEnabled = access.getBoolValue(options, "passwordEnable", false);
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) field->setPasswordStyleText(stringOf(options, "passwordStyleText"));
    readColorProperties(widget, options);
}

// Serves plain panels from the table and, through readScrollView, scrolling containers too. The
// dynamic_cast tells them apart, so a scroll view gets just the common and colour properties from
// here and keeps its own background and clipping settings.
void WidgetPropertiesReader0250::readPanel(ui::Widget* widget, const rapidjson::Value& options) const
{
    readCommonProperties(widget, options);
    // Scrolling containers of this format carry no panel keys.
    if (!dynamic_cast<ui::ScrollView*>(widget)) {
        const JsonValueAccess& access = json();
        auto* panel = static_cast<ui::Layout*>(widget);
        panel->setClippingEnabled(access.getBoolValue(options, "clipAble", false));
        const bool scale9 = access.getBoolValue(options, "backGroundScale9Enable", false);
        panel->setBackGroundImageScale9Enabled(scale9);
        panel->setBackGroundColorVector(
            Vec2(access.getFloatValue(options, "vectorX", 0.0f), access.getFloatValue(options, "vectorY", 0.0f)));
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType(access.getIntValue(options, "colorType", 0)));
        // The two-colour call sets the ends of a gradient and the one-colour call after it sets
        // the plain fill. Both are made whatever "colorType" says, so the file's type picks
        // between colours that are already stored.
        panel->setBackGroundColor(colorOf(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", 0),
                                  colorOf(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", 0));
        panel->setBackGroundColor(colorOf(options, "bgColorR", "bgColorG", "bgColorB", 0));
        // A missing opacity is 0, not 255: a background colour without "bgColorOpacity" does not
        // show.
        panel->setBackGroundColorOpacity(toByte(access.getIntValue(options, "bgColorOpacity", 0)));
        panel->setBackGroundImage(textureName(options, "backGroundImage"), textureTypeOf(options));
        if (scale9) panel->setBackGroundImageCapInsets(kindkeys::jsonCapInsets(options, 0.0f, 0.0f));
    }
    readColorProperties(widget, options);
}

// Builds on readPanel for the common properties and then adds what is special to scrolling.
// readPanel has already run the colour step, and the second run at the end writes the same values
// from the same options.
void WidgetPropertiesReader0250::readScrollView(ui::Widget* widget, const rapidjson::Value& options) const
{
    readPanel(widget, options);
    const JsonValueAccess& access = json();
    auto* scrollView = static_cast<ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        Size(access.getFloatValue(options, "innerWidth", 0.0f), access.getFloatValue(options, "innerHeight", 0.0f)));
    // The direction is read as a number with a fraction and cut to an integer, so 1.0 in the file
    // selects the same direction as 1.
    const int direction = truncateToInt(access.getFloatValue(options, "direction", 0.0f));
    scrollView->setDirection(ui::ScrollView::Direction(direction));
    scrollView->setBounceEnabled(access.getBoolValue(options, "bounceEnable", false));
    readColorProperties(widget, options);
}

}  // namespace brim::brimstudio
