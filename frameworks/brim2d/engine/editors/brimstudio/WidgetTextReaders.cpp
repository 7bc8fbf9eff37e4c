// The readers of the text widgets: atlas label, label, bitmap-font label and
// text field. Fonts and character maps are files of the layout's folder.
#include <rapidjson/document.h>

#include <cstring>

#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetKindKeys.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "foundation/NumberConversion.h"
#include "platform/FileUtils.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

using studiobinary::toBool;
using studiobinary::toFloat;
using studiobinary::toInt;
using kindkeys::is;

namespace {

// Used only when a JSON layout gives no font name. TextReader runs it through fontFileOrName like
// any other name, while TextFieldReader hands it straight to the field. The binary readers never
// use it: without a fontName key they leave the widget's font alone.
const char* const kDefaultFontName = "微软雅黑";


// Callers append file names to this without adding a separator, so the path has to end in one:
// "ui/" and "title.fnt" join to "ui/title.fnt".
const std::string& layoutFolder() { return GUIReader::getInstance()->getFilePath(); }

// A file of the layout's folder when one is there, else a system font name.
std::string fontFileOrName(const char* fontName)
{
    // The name must not be null, since it is appended to a string. With the folder "ui/",
    // "main.ttf" becomes "ui/main.ttf" if that file exists; otherwise the result is plain
    // "main.ttf", which the label then takes as a system font.
    const std::string path = layoutFolder() + fontName;
    return FileUtils::getInstance()->isFileExist(path) ? path : std::string(fontName);
}

// The local file a JSON descriptor names; "" when it is missing, names no
// path or is no local file: only local character maps and fonts load.
std::string jsonLocalFile(const rapidjson::Value& options, const char* key)
{
    const JsonValueAccess& access = json();
    const rapidjson::Value& descriptor = access.getSubObject(options, key);
    // A descriptor without a resourceType reads as type 0, a file, so older or shorter descriptors
    // that give only a path still resolve.
    if (access.getIntValue(descriptor, "resourceType", 0) != int(ui::Widget::TextureResType::LOCAL)) return "";
    const char* path = access.getStringValue(descriptor, "path", nullptr);
    // The null default tells a missing path from a present one. It has to be tested before the
    // join, because adding a null pointer to a string is undefined.
    return path ? layoutFolder() + path : std::string();
}

}  // namespace

// --- TextAtlas -------------------------------------------------------------------------

void TextAtlasReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    const std::string charMap = jsonLocalFile(options, "charMapFileData");
    // The atlas is set up in one call that needs the character map, so without a local one the
    // text, item size and start character are all skipped too. With a map, each absent key falls
    // back separately: a layout giving only the map shows "12345678" in items of 24 by 32.
    if (!charMap.empty()) {
        static_cast<ui::TextAtlas*>(widget)->setProperty(access.getStringValue(options, "stringValue", "12345678"),
                                                         charMap, access.getIntValue(options, "itemWidth", 24),
                                                         access.getIntValue(options, "itemHeight", 32),
                                                         access.getStringValue(options, "startCharMap", ""));
    }
    setColorPropertiesFromJson(widget, options);
}

// Keys arrive one node at a time, but setProperty wants all five values together, so the walk only
// gathers them in locals and the atlas is built afterwards. This makes the result independent of
// the order of the keys. An item size absent here stays 0, unlike the 24 by 32 of the JSON form.
void TextAtlasReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                              const StudioBinaryNode* options)
{
    std::string stringValue;
    std::string charMap;
    std::string startCharMap;
    float itemWidth = 0.0f;
    float itemHeight = 0.0f;
    // No character map read, or one without a usable name: nothing to make an atlas of.
    bool hasLocalCharMap = false;
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "stringValue")) {
            stringValue = value;
        } else if (is(name, "charMapFileData")) {
            // The type is read first because it decides how the path is resolved. A sprite frame
            // name also resolves to a non-empty string, so the flag, not the string, tells whether
            // a file was named. A descriptor without a type gives -1 and is refused.
            const int type = resourceTypeOf(reader, &node);
            hasLocalCharMap = type == int(ui::Widget::TextureResType::LOCAL);
            charMap = resolveResourcePath(reader, &node, type);
        } else if (is(name, "itemWidth")) {
            itemWidth = toFloat(value);
        } else if (is(name, "itemHeight")) {
            itemHeight = toFloat(value);
        } else if (is(name, "startCharMap")) {
            startCharMap = value;
        }
    });
    if (hasLocalCharMap && !charMap.empty()) {
        // Item sizes are parsed as floats and cut to whole numbers only here, so 24.7 becomes 24.
        static_cast<ui::TextAtlas*>(widget)->setProperty(stringValue, charMap, truncateToInt(itemWidth),
                                                         truncateToInt(itemHeight), startCharMap);
    }
    // Runs whether or not an atlas was made, so the collected size, position, colour, opacity and
    // anchor still reach the widget.
    endBasicProperties(widget);
}

// --- Text ------------------------------------------------------------------------------

void TextReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* label = static_cast<ui::Text*>(widget);
    label->setTouchScaleChangeEnabled(access.getBoolValue(options, "touchScaleEnable", false));
    // Text, font size, font name and touch scaling are set even when their keys are absent, which
    // replaces whatever the label had with the defaults. The area and the alignments below change
    // only when the layout has them.
    label->setString(access.getStringValue(options, "text", "Text Label"));
    label->setFontSize(access.getIntValue(options, "fontSize", 20));
    label->setFontName(fontFileOrName(access.getStringValue(options, "fontName", kDefaultFontName)));
    // Both sides must be present; a lone areaWidth or areaHeight is ignored here, though the
    // binary form applies it.
    if (access.hasMember(options, "areaWidth") && access.hasMember(options, "areaHeight")) {
        label->setTextAreaSize(Size(access.getFloatValue(options, "areaWidth", 0.0f),
                                    access.getFloatValue(options, "areaHeight", 0.0f)));
    }
    if (access.hasMember(options, "hAlignment")) {
        // The number is cast to the enum without a range check, so the layout's numbering has to
        // match the enum's.
        label->setTextHorizontalAlignment(TextHAlignment(access.getIntValue(options, "hAlignment", 0)));
    }
    if (access.hasMember(options, "vAlignment")) {
        label->setTextVerticalAlignment(TextVAlignment(access.getIntValue(options, "vAlignment", 0)));
    }
    setColorPropertiesFromJson(widget, options);
}

// Each key goes straight to the label as it is met, so an absent key leaves the label's own value
// instead of the JSON form's default.
void TextReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                         const StudioBinaryNode* options)
{
    auto* label = static_cast<ui::Text*>(widget);
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "touchScaleEnable")) {
            label->setTouchScaleChangeEnabled(toBool(value));
        } else if (is(name, "text")) {
            label->setString(value);
        } else if (is(name, "fontSize")) {
            label->setFontSize(toInt(value));
        } else if (is(name, "fontName")) {
            label->setFontName(fontFileOrName(value));
        } else if (is(name, "areaWidth")) {
            // Each side is set while the other is read back from the label, so the two keys may
            // come in either order: from 0 by 0, a width of 200 gives 200 by 0, and a height of 50
            // then gives 200 by 50.
            label->setTextAreaSize(Size(toFloat(value), label->getTextAreaSize().height));
        } else if (is(name, "areaHeight")) {
            label->setTextAreaSize(Size(label->getTextAreaSize().width, toFloat(value)));
        } else if (is(name, "hAlignment")) {
            label->setTextHorizontalAlignment(TextHAlignment(toInt(value)));
        } else if (is(name, "vAlignment")) {
            label->setTextVerticalAlignment(TextVAlignment(toInt(value)));
        }
    });
    endBasicProperties(widget);
}

// --- TextBMFont ------------------------------------------------------------------------

void TextBMFontReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    auto* label = static_cast<ui::TextBMFont*>(widget);
    const std::string fontFile = jsonLocalFile(options, "fileNameData");
    // Without a local font file the label keeps the font it has, but its text is still set.
    if (!fontFile.empty()) label->setFntFile(fontFile);
    label->setString(json().getStringValue(options, "text", "Text Label"));
    setColorPropertiesFromJson(widget, options);
}

void TextBMFontReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                               const StudioBinaryNode* options)
{
    auto* label = static_cast<ui::TextBMFont*>(widget);
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        if (is(name, "fileNameData")) {
            const int type = resourceTypeOf(reader, &node);
            const std::string fontFile = resolveResourcePath(reader, &node, type);
            // Both tests are needed: a sprite frame descriptor resolves to a bare non-empty name,
            // and a local one with a missing or too short path resolves to "".
            if (type == int(ui::Widget::TextureResType::LOCAL) && !fontFile.empty()) label->setFntFile(fontFile);
        } else if (is(name, "text")) {
            label->setString(node.getValue(reader));
        }
    });
    endBasicProperties(widget);
}

// --- TextField -------------------------------------------------------------------------

void TextFieldReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* field = static_cast<ui::TextField*>(widget);
    // Only a layout that has the key touches the placeholder, whereas text, font size and font
    // name are always set.
    if (access.hasMember(options, "placeHolder")) {
        field->setPlaceHolder(access.getStringValue(options, "placeHolder", "input words here"));
    }
    field->setText(access.getStringValue(options, "text", "Text Tield"));
    field->setFontSize(access.getIntValue(options, "fontSize", 20));
    // The name is passed on as it stands, with no lookup in the layout's folder as TextReader
    // does; the binary form does the same.
    field->setFontName(access.getStringValue(options, "fontName", kDefaultFontName));
    if (access.hasMember(options, "touchSizeWidth") && access.hasMember(options, "touchSizeHeight")) {
        field->setTouchSize(Size(access.getFloatValue(options, "touchSizeWidth", 0.0f),
                                 access.getFloatValue(options, "touchSizeHeight", 0.0f)));
    }
    const bool maxLengthEnabled = access.getBoolValue(options, "maxLengthEnable", false);
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The limit is passed on only when it is switched on, so a maxLength of 5 beside a false or
    // absent maxLengthEnable is ignored. The password character below follows the same rule.
    if (maxLengthEnabled) field->setMaxLength(access.getIntValue(options, "maxLength", 10));
    const bool passwordEnabled = access.getBoolValue(options, "passwordEnable", false);
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) field->setPasswordStyleText(access.getStringValue(options, "passwordStyleText", "*"));
    setColorPropertiesFromJson(widget, options);
}

// Keys are applied independently, so maxLength and passwordStyleText reach the field even when
// their switches are off or come later in the node. The switches alone set whether each feature is
// enabled.
void TextFieldReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                              const StudioBinaryNode* options)
{
    auto* field = static_cast<ui::TextField*>(widget);
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "placeHolder")) {
            field->setPlaceHolder(value);
        } else if (is(name, "text")) {
            field->setText(value);
        } else if (is(name, "fontName")) {
            field->setFontName(value);
        } else if (is(name, "fontSize")) {
            field->setFontSize(toInt(value));
        } else if (is(name, "touchSizeWidth")) {
            // Keeps the height the field already has, so the width and height keys work in either
            // order and one alone changes just its side.
            field->setTouchSize(Size(toFloat(value), field->getTouchSize().height));
        } else if (is(name, "touchSizeHeight")) {
            field->setTouchSize(Size(field->getTouchSize().width, toFloat(value)));
        } else if (is(name, "maxLengthEnable")) {
            field->setMaxLengthEnabled(toBool(value));
        } else if (is(name, "passwordEnable")) {
            field->setPasswordEnabled(toBool(value));
        } else if (is(name, "maxLength")) {
            field->setMaxLength(toInt(value));
        } else if (is(name, "passwordStyleText")) {
            field->setPasswordStyleText(value);
        }
    });
    endBasicProperties(widget);
}

}  // namespace brim::brimstudio
