// The readers of the image-based widgets: button, check box, slider, image
// view and loading bar.
#include <rapidjson/document.h>

#include <cstring>

#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetKindKeys.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

using studiobinary::toBool;
using studiobinary::toFloat;
using studiobinary::toInt;
using namespace kindkeys;

// --- Button ----------------------------------------------------------------------------

void ButtonReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* button = static_cast<ui::Button*>(widget);
    // Kept in a local because it is needed twice: to switch the mode before the textures load, and
    // afterwards to decide whether insets and size are read.
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    const Texture normal = jsonTexture(options, "normalData");
    button->loadTextureNormal(normal.name, normal.type);
    const Texture pressed = jsonTexture(options, "pressedData");
    button->loadTexturePressed(pressed.name, pressed.type);
    const Texture disabled = jsonTexture(options, "disabledData");
    button->loadTextureDisabled(disabled.name, disabled.type);
    if (scale9) {
        button->setCapInsets(jsonCapInsets(options, 0.0f, 0.0f));
        // The size is changed only when both keys exist. With just one of them the button keeps
        // the size it has, instead of getting 0 for the other side.
        if (access.hasMember(options, "scale9Width") && access.hasMember(options, "scale9Height")) {
            button->setContentSize(Size(access.getFloatValue(options, "scale9Width", 0.0f),
                                        access.getFloatValue(options, "scale9Height", 0.0f)));
        }
    }
    // The null default tells a missing text from an empty one: without the key the title is left
    // as it is, while an empty string is passed on and clears it.
    if (const char* text = access.getStringValue(options, "text", nullptr)) button->setTitleText(text);
    button->setTitleColor(Color3B(toByte(access.getIntValue(options, "textColorR", 255)),
                                  toByte(access.getIntValue(options, "textColorG", 255)),
                                  toByte(access.getIntValue(options, "textColorB", 255))));
    button->setTitleFontSize(float(access.getIntValue(options, "fontSize", 14)));
    // Font size and name differ from the text in having defaults, so a button without these keys
    // is still set to size 14 and this font.
    button->setTitleFontName(access.getStringValue(options, "fontName", "微软雅黑"));
    setColorPropertiesFromJson(widget, options);
}

void ButtonReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                           const StudioBinaryNode* options)
{
    WidgetReader::setPropertiesFromBinary(widget, reader, options);
    auto* button = static_cast<ui::Button*>(widget);
    // Insets, scaled size and title colour come as one number per node, so they are gathered in
    // these locals and applied after the walk.
    Rect capInsets;
    Size scale9Size;
    // Starts white, so an absent channel stays at 255, the same default the JSON route uses. A
    // file with just textColorR = 0 gives (0, 255, 255).
    Color3B titleColor = Color3B::WHITE;
    // Called for the nodes of the options in file order, so nothing in here may depend on another
    // key having been seen. Textures, text and font are complete in themselves and are set
    // directly.
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "scale9Enable")) {
            button->setScale9Enabled(toBool(value));
        } else if (is(name, "normalData")) {
            const Texture texture = binaryTexture(reader, node);
            button->loadTextureNormal(texture.name, texture.type);
        } else if (is(name, "pressedData")) {
            const Texture texture = binaryTexture(reader, node);
            button->loadTexturePressed(texture.name, texture.type);
        } else if (is(name, "disabledData")) {
            const Texture texture = binaryTexture(reader, node);
            button->loadTextureDisabled(texture.name, texture.type);
        } else if (is(name, "text")) {
            button->setTitleText(value);
        } else if (collectCapInset(capInsets, name, value)) {
        } else if (is(name, "scale9Width")) {
            scale9Size.width = toFloat(value);
        } else if (is(name, "scale9Height")) {
            scale9Size.height = toFloat(value);
        } else if (is(name, "textColorR")) {
            titleColor.r = toByte(toInt(value));
        } else if (is(name, "textColorG")) {
            titleColor.g = toByte(toInt(value));
        } else if (is(name, "textColorB")) {
            titleColor.b = toByte(toInt(value));
        } else if (is(name, "fontSize")) {
            button->setTitleFontSize(toFloat(value));
        } else if (is(name, "fontName")) {
            button->setTitleFontName(value);
        }
    });
    endBasicProperties(widget);
    // The mode is asked of the button after the walk because its key may stand behind the insets.
    // The size is set after endBasicProperties, so it replaces a size set earlier. An absent width
    // or height counts as 0 here, while the JSON route then leaves the size alone.
    if (button->isScale9Enabled()) {
        button->setCapInsets(capInsets);
        button->setContentSize(scale9Size);
    }
    button->setTitleColor(titleColor);
}

// --- CheckBox --------------------------------------------------------------------------

namespace {

using CheckBoxLoad = void (ui::CheckBox::*)(const std::string&, ui::Widget::TextureResType);

// Ties an options key to the check box method that loads its picture, so the JSON and the binary
// reader work from one table and cannot drift apart.
struct CheckBoxImage {
    const char* key;
    CheckBoxLoad load;
};

// A further picture needs just a new row here. Its loader must have the signature of CheckBoxLoad,
// and the key must be spelled the same in both file forms. The row order is the load order of the
// JSON route; the binary route loads in file order.
const CheckBoxImage kCheckBoxImages[] = {
    {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

}  // namespace

void CheckBoxReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    auto* checkBox = static_cast<ui::CheckBox*>(widget);
    for (const CheckBoxImage& image : kCheckBoxImages) {
        // Runs for the five pictures whether or not the options have the key, so a loader is also
        // called with what jsonTexture returns for a missing one.
        const Texture texture = jsonTexture(options, image.key);
        (checkBox->*image.load)(texture.name, texture.type);
    }
    setColorPropertiesFromJson(widget, options);
}

void CheckBoxReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                             const StudioBinaryNode* options)
{
    auto* checkBox = static_cast<ui::CheckBox*>(widget);
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        for (const CheckBoxImage& image : kCheckBoxImages) {
            // The name is compared before the texture is read, because binaryTexture is meant for
            // a picture's node and the walk also brings nodes of other kinds.
            if (!is(name, image.key)) continue;
            const Texture texture = binaryTexture(reader, node);
            (checkBox->*image.load)(texture.name, texture.type);
            // Leaves the callback, not the reader: the walk goes on with the next node. A name
            // matches one row at most, so the remaining rows need no look.
            return;
        }
    });
    endBasicProperties(widget);
}

// --- Slider ----------------------------------------------------------------------------

void SliderReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    slider->setScale9Enabled(scale9);
    slider->setPercent(access.getIntValue(options, "percent", 0));
    // Read in either mode but used only for a scaled slider; otherwise the value has no effect.
    const float length = access.getFloatValue(options, "length", 290.0f);
    const Texture bar = jsonTexture(options, "barFileNameData");
    slider->loadBarTexture(bar.name, bar.type);
    // The length replaces just the width. The height is read back from the slider, so this has to
    // follow loading the bar: a slider 20 high with length 290 becomes 290 by 20.
    if (scale9) slider->setContentSize(Size(length, slider->getContentSize().height));
    const Texture ballNormal = jsonTexture(options, "ballNormalData");
    slider->loadSlidBallTextureNormal(ballNormal.name, ballNormal.type);
    const Texture ballPressed = jsonTexture(options, "ballPressedData");
    slider->loadSlidBallTexturePressed(ballPressed.name, ballPressed.type);
    const Texture ballDisabled = jsonTexture(options, "ballDisabledData");
    slider->loadSlidBallTextureDisabled(ballDisabled.name, ballDisabled.type);
    const Texture progress = jsonTexture(options, "progressBarData");
    slider->loadProgressBarTexture(progress.name, progress.type);
    setColorPropertiesFromJson(widget, options);
}

void SliderReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                           const StudioBinaryNode* options)
{
    auto* slider = static_cast<ui::Slider*>(widget);
    // Starts from the slider's present value, so a file without the key keeps it. The JSON route
    // sets 0 in that case.
    int percent = slider->getPercent();
    // Without a length key a scaled slider gets width 0 here, whereas the JSON route falls back to
    // 290.
    float length = 0.0f;
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "scale9Enable")) {
            slider->setScale9Enabled(toBool(value));
        } else if (is(name, "percent")) {
            percent = toInt(value);
        } else if (is(name, "length")) {
            length = toFloat(value);
        } else if (is(name, "barFileNameData")) {
            const Texture texture = binaryTexture(reader, node);
            slider->loadBarTexture(texture.name, texture.type);
        } else if (is(name, "ballNormalData")) {
            const Texture texture = binaryTexture(reader, node);
            slider->loadSlidBallTextureNormal(texture.name, texture.type);
        } else if (is(name, "ballPressedData")) {
            const Texture texture = binaryTexture(reader, node);
            slider->loadSlidBallTexturePressed(texture.name, texture.type);
        } else if (is(name, "ballDisabledData")) {
            const Texture texture = binaryTexture(reader, node);
            slider->loadSlidBallTextureDisabled(texture.name, texture.type);
        } else if (is(name, "progressBarData")) {
            const Texture texture = binaryTexture(reader, node);
            slider->loadProgressBarTexture(texture.name, texture.type);
        }
    });
    // Waits for the end of the walk because the mode, the length and the bar picture may come in
    // any order, and the height that is kept should be the one after the picture was loaded.
    if (slider->isScale9Enabled()) slider->setContentSize(Size(length, slider->getContentSize().height));
    // Set after the textures and the size, so the progress is applied to the finished bar.
    slider->setPercent(percent);
    endBasicProperties(widget);
}

// --- ImageView -------------------------------------------------------------------------

void ImageViewReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* imageView = static_cast<ui::ImageView*>(widget);
    const Texture texture = jsonTexture(options, "fileNameData");
    imageView->loadTexture(texture.name, texture.type);
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    // The mode is touched only when the key is present, so an image view without it keeps the mode
    // it had. The local is false in that case, which also skips the size and insets below.
    if (access.hasMember(options, "scale9Enable")) imageView->setScale9Enabled(scale9);
    if (scale9) {
        // Comes after loadTexture so that the size from the options is the one that stays. A
        // missing side counts as 80.
        imageView->setContentSize(Size(access.getFloatValue(options, "scale9Width", 80.0f),
                                       access.getFloatValue(options, "scale9Height", 80.0f)));
        imageView->setCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
    }
    setColorPropertiesFromJson(widget, options);
}

void ImageViewReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                              const StudioBinaryNode* options)
{
    WidgetReader::setPropertiesFromBinary(widget, reader, options);
    auto* imageView = static_cast<ui::ImageView*>(widget);
    // The four insets arrive as separate nodes and are handed over in one call after the walk.
    Rect capInsets;
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "fileNameData")) {
            const Texture texture = binaryTexture(reader, node);
            imageView->loadTexture(texture.name, texture.type);
        } else if (is(name, "scale9Enable")) {
            imageView->setScale9Enabled(toBool(value));
        } else if (is(name, "scale9Width")) {
            // The two sides come as separate nodes, so each one keeps the other side as it is.
            // Starting at 100 by 50, a width of 80 gives 80 by 50, and a height of 40 then gives
            // 80 by 40. Neither branch asks for the scaled mode.
            imageView->setContentSize(Size(toFloat(value), imageView->getContentSize().height));
        } else if (is(name, "scale9Height")) {
            imageView->setContentSize(Size(imageView->getContentSize().width, toFloat(value)));
        } else {
            // The result can be ignored because this is the last possibility: a name that is no
            // inset either is simply passed over.
            collectCapInset(capInsets, name, value);
        }
    });
    // Insets that were gathered for an image view that is not scaled are dropped here.
    if (imageView->isScale9Enabled()) imageView->setCapInsets(capInsets);
    endBasicProperties(widget);
}

// --- LoadingBar ------------------------------------------------------------------------

void LoadingBarReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* bar = static_cast<ui::LoadingBar*>(widget);
    const Texture texture = jsonTexture(options, "textureData");
    bar->loadTexture(texture.name, texture.type);
    const bool scale9 = access.getBoolValue(options, "scale9Enable", false);
    bar->setScale9Enabled(scale9);
    // Insets are read only in scaled mode, which has to be switched on first by the line above.
    if (scale9) bar->setCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
    // The size is set in both modes, after the texture, so the options decide it and not the
    // picture. A missing width or height gives 0.
    bar->setContentSize(Size(access.getFloatValue(options, "width", 0.0f), access.getFloatValue(options, "height", 0.0f)));
    bar->setDirection(ui::LoadingBar::Direction(access.getIntValue(options, "direction", 0)));
    // A bar without the key is shown full. The value is read as an integer, so the JSON form works
    // in whole percents.
    bar->setPercent(float(access.getIntValue(options, "percent", 100)));
    setColorPropertiesFromJson(widget, options);
}

void LoadingBarReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                               const StudioBinaryNode* options)
{
    WidgetReader::setPropertiesFromBinary(widget, reader, options);
    auto* bar = static_cast<ui::LoadingBar*>(widget);
    Rect capInsets;
    // Starts from the bar's present value, so a missing key keeps it, apart from a fraction, which
    // the cast cuts off: 42.7 becomes 42.
    int percent = int(bar->getPercent());
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "textureData")) {
            const Texture texture = binaryTexture(reader, node);
            bar->loadTexture(texture.name, texture.type);
        } else if (is(name, "scale9Enable")) {
            bar->setScale9Enabled(toBool(value));
        } else if (is(name, "direction")) {
            bar->setDirection(ui::LoadingBar::Direction(toInt(value)));
        } else if (is(name, "percent")) {
            percent = toInt(value);
        } else {
            collectCapInset(capInsets, name, value);
        }
    });
    // Decided after the walk, since the scale9 key may follow the insets in the file.
    if (bar->isScale9Enabled()) bar->setCapInsets(capInsets);
    // Applied when the texture, mode and insets are in place, in the same order as the JSON route.
    bar->setPercent(float(percent));
    endBasicProperties(widget);
}

}  // namespace brim::brimstudio
