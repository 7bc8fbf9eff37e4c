/*
 * Applies the properties common to widgets, from JSON options or from the nodes of a binary
 * layout. The JSON path looks up each key and sets it on the widget at once, with defaults for
 * missing ones. The binary path takes the nodes in file order, so values that belong together are
 * gathered in members between beginBasicProperties and endBasicProperties and written at the end.
 * Those members belong to a shared reader, so one widget must be finished before the next is
 * begun. The resource helpers turn a name and a resource type into a path or a sprite frame name.
 */
#include "editors/brimstudio/WidgetReader.h"

#include <rapidjson/document.h>

#include <cstring>
#include <utility>

#include "director/Director.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"
#include "editors/brimstudio/WidgetKindKeys.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

using studiobinary::toBool;
using studiobinary::toFloat;
using studiobinary::toInt;

namespace {

// Made by the first getInstance call and held until destroyInstance drops the reference that came
// with new.
WidgetReader* sharedWidgetReader = nullptr;

// Ties the name "WidgetReader" to createInstance, which hands out the shared reader and not a
// fresh object on each call.
const ObjectFactory::TypeInfo kReaderType("WidgetReader", &WidgetReader::createInstance);


using kindkeys::toByte;

// A LOCAL name is joined to the folder the GUI reader currently works in: "ui/" and "ok.png" give
// "ui/ok.png". The folder is asked for on each call, so the result depends on which file is being
// read. A PLIST name is a sprite frame and stays as it is. Any other type, such as the -1 of
// resourceTypeOf, gives the empty name.
std::string resolvedName(const char* name, int resourceType)
{
    switch (resourceType) {
        case int(ui::Widget::TextureResType::LOCAL):
            return GUIReader::getInstance()->getFilePath() + name;
        case int(ui::Widget::TextureResType::PLIST):
            return name;
        default:
            return "";
    }
}

// Child `index` of a descriptor node, or null when it has fewer children.
const StudioBinaryNode* descriptorChild(const StudioBinaryReader& reader, const StudioBinaryNode* descriptor,
                                        int index)
{
    // The children lie side by side, so the index is a plain pointer offset and has to be checked
    // first. Index 2 needs at least three children: with a count of 2 the test 2 <= 2 holds and
    // the result is null.
    if (!descriptor || descriptor->getChildCount() <= index) return nullptr;
    return descriptor->getChildren(reader) + index;
}

}  // namespace

// After destroyInstance the next call builds a new reader, so a pointer kept from before must not
// be used again.
WidgetReader* WidgetReader::getInstance()
{
    if (!sharedWidgetReader) sharedWidgetReader = new WidgetReader();
    return sharedWidgetReader;
}

void WidgetReader::destroyInstance()
{
    // The shared pointer is cleared before the release, so code that runs during destruction does
    // not find the dying reader through it. A second call finds null and does nothing.
    WidgetReader* reader = sharedWidgetReader;
    sharedWidgetReader = nullptr;
    if (reader) reader->release();
}

// Returns the shared reader without adding a reference; a caller that wants to keep it beyond
// destroyInstance has to retain it.
Ref* WidgetReader::createInstance() { return getInstance(); }

// --- JSON ------------------------------------------------------------------------------

void WidgetReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    // The size mode, size type and percentages are set before the size itself, and the layout
    // parameter comes last. Most keys are written even when missing, so scale becomes 1, rotation
    // 0 and the name "default"; "ignoreSize" and "visible" leave the widget as it is.
    const JsonValueAccess& access = json();
    if (access.hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(
            access.getBoolValue(options, "ignoreSize", widget->isIgnoreContentAdaptWithSize()));
    }
    widget->setSizeType(ui::Widget::SizeType(access.getIntValue(options, "sizeType", 0)));
    widget->setPositionType(ui::Widget::PositionType(access.getIntValue(options, "positionType", 0)));
    widget->setSizePercent(Vec2(access.getFloatValue(options, "sizePercentX", 0.0f),
                                access.getFloatValue(options, "sizePercentY", 0.0f)));
    widget->setPositionPercent(Vec2(access.getFloatValue(options, "positionPercentX", 0.0f),
                                    access.getFloatValue(options, "positionPercentY", 0.0f)));
    // With this flag the window size takes the place of "width" and "height", which are then not
    // read at all.
    if (access.getBoolValue(options, "adaptScreen", false)) {
        widget->setContentSize(Director::getInstance()->getWinSize());
    } else {
        widget->setContentSize(
            Size(access.getFloatValue(options, "width", 0.0f), access.getFloatValue(options, "height", 0.0f)));
    }
    widget->setTag(access.getIntValue(options, "tag", 0));
    widget->setActionTag(access.getIntValue(options, "actiontag", 0));
    widget->setTouchEnabled(access.getBoolValue(options, "touchAble", false));
    widget->setName(access.getStringValue(options, "name", "default"));
    widget->setPosition(Vec2(access.getFloatValue(options, "x", 0.0f), access.getFloatValue(options, "y", 0.0f)));
    widget->setScaleX(access.getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(access.getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(access.getFloatValue(options, "rotation", 0.0f));
    if (access.hasMember(options, "visible")) {
        widget->setVisible(access.getBoolValue(options, "visible", widget->isVisible()));
    }
    widget->setLocalZOrder(access.getIntValue(options, "ZOrder", 0));
    setLayoutParameterFromJson(widget, options);
}

// Builds the parameter that tells a parent layout how to place this widget. A file without the
// object, or with a type that is neither linear nor relative, leaves the widget's present
// parameter alone. A missing "type" reads as 0.
void WidgetReader::setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    const JsonValueAccess& access = json();
    const rapidjson::Value& parameterOptions = access.getSubObject(options, "layoutParameter");
    if (!access.hasValue(parameterOptions)) return;

    ui::LayoutParameter* parameter = nullptr;
    switch (access.getIntValue(parameterOptions, "type", 0)) {
        case int(ui::LayoutParameter::Type::LINEAR): {
            auto* linear = ui::LinearLayoutParameter::create();
            linear->setGravity(ui::LinearLayoutParameter::LinearGravity(access.getIntValue(parameterOptions, "gravity", 0)));
            parameter = linear;
            break;
        }
        case int(ui::LayoutParameter::Type::RELATIVE): {
            auto* relative = ui::RelativeLayoutParameter::create();
            // A parameter without the names relates by none: the empty name.
            relative->setRelativeName(access.getStringValue(parameterOptions, "relativeName", ""));
            relative->setRelativeToWidgetName(access.getStringValue(parameterOptions, "relativeToName", ""));
            relative->setAlign(ui::RelativeLayoutParameter::RelativeAlign(access.getIntValue(parameterOptions, "align", 0)));
            parameter = relative;
            break;
        }
        default:
            return;
    }
    // The margin is common to both kinds, so it is set once after the switch. The file calls the
    // lower side "marginDown"; it goes in as the last of the four.
    parameter->setMargin(ui::Margin(access.getFloatValue(parameterOptions, "marginLeft", 0.0f),
                                    access.getFloatValue(parameterOptions, "marginTop", 0.0f),
                                    access.getFloatValue(parameterOptions, "marginRight", 0.0f),
                                    access.getFloatValue(parameterOptions, "marginDown", 0.0f)));
    widget->setLayoutParameter(parameter);
}

// Opacity is written only when present. Colour falls back to 255 for each channel, so missing keys
// reset the tint to white, and the flips fall back to false.
void WidgetReader::setColorPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    const JsonValueAccess& access = json();
    if (access.hasMember(options, "opacity")) {
        widget->setOpacity(toByte(access.getIntValue(options, "opacity", widget->getOpacity())));
    }
    widget->setColor(Color3B(toByte(access.getIntValue(options, "colorR", 255)),
                             toByte(access.getIntValue(options, "colorG", 255)),
                             toByte(access.getIntValue(options, "colorB", 255))));
    setAnchorPointFromJson(widget, options);
    widget->setFlippedX(access.getBoolValue(options, "flipX", false));
    widget->setFlippedY(access.getBoolValue(options, "flipY", false));
}

void WidgetReader::setAnchorPointFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    const JsonValueAccess& access = json();
    // Without either key the setter is not called. With one of them, the other axis keeps its
    // present value: an anchor of (0.5, 0.5) and only "anchorPointY" at 1 give (0.5, 1).
    if (!access.hasMember(options, "anchorPointX") && !access.hasMember(options, "anchorPointY")) return;
    // A reference is enough here, because the new Vec2 is complete before setAnchorPoint runs and
    // can change the old one.
    const Vec2& current = widget->getAnchorPoint();
    widget->setAnchorPoint(Vec2(access.getFloatValue(options, "anchorPointX", current.x),
                                access.getFloatValue(options, "anchorPointY", current.y)));
}

std::string WidgetReader::resolveResourcePath(const rapidjson::Value& descriptor, const char* key,
                                              int resourceType)
{
    // The null fallback separates a missing key from a present one. Without the check below, a
    // null name would reach the string joining in resolvedName.
    const char* name = json().getStringValue(descriptor, key, nullptr);
    return name ? resolvedName(name, resourceType) : std::string();
}

// --- binary ----------------------------------------------------------------------------

void WidgetReader::beginBasicProperties(ui::Widget* widget)
{
    // Starts the gathering for one widget. Taking the widget's current values means a key missing
    // from the file changes nothing, and it also clears out what the previous widget left in the
    // members. A widget 80 x 40 whose file gives only "width" 100 ends up 100 x 40.
    const Size& size = widget->getContentSize();
    _width = size.width;
    _height = size.height;
    _sizePercent = widget->getSizePercent();
    _positionPercent = widget->getPositionPercent();
    _isAdaptScreen = false;
    _position = widget->getPosition();
    // Colour is the exception: it starts at white instead of the widget's own colour, so a file
    // with only "colorR" at 128 gives (128, 255, 255), the same as the JSON path.
    _color = Color3B::WHITE;
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _anchorPoint = widget->getAnchorPoint();
}

// Writes what was gathered. It has to wait for the last node because width and height, x and y,
// and the colour channels each come as separate nodes, while the setters take them together.
// Percentages go first, and position and anchor point follow the size.
void WidgetReader::endBasicProperties(ui::Widget* widget)
{
    widget->setPositionPercent(_positionPercent);
    widget->setSizePercent(_sizePercent);
    // The window size overrides any width and height gathered from the file, so it has to be
    // settled before the content size is set below.
    if (_isAdaptScreen) {
        const Size& window = Director::getInstance()->getWinSize();
        _width = window.width;
        _height = window.height;
    }
    widget->setColor(_color);
    widget->setOpacity(toByte(_opacity));
    // "ignoreSize" is applied during the walk, so its final value is known here wherever it stood
    // among the nodes. A widget that follows its content keeps that size, and the gathered one is
    // dropped.
    if (!widget->isIgnoreContentAdaptWithSize()) {
        widget->setContentSize(Size(_width, _height));
    }
    widget->setPosition(_position);
    widget->setAnchorPoint(_anchorPoint);
}

void WidgetReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                           const StudioBinaryNode* options)
{
    // The order is fixed: begin fills the members, the loop overwrites those the file names, end
    // applies them. The result of readBasicProperty is not used, so nodes with unknown names are
    // passed over. Colour nodes are not handled in this loop; code that wants them calls
    // readColorProperty between the same begin and end.
    beginBasicProperties(widget);
    for (const StudioBinaryNode& node : studiobinary::childrenOf(reader, options)) {
        readBasicProperty(widget, reader, node);
    }
    endBasicProperties(widget);
}

bool WidgetReader::readBasicProperty(ui::Widget* widget, const StudioBinaryReader& reader,
                                     const StudioBinaryNode& node)
{
    const char* name = node.getName(reader);
    // The layout parameter is tested first because its content lies in child nodes and not in the
    // node's own value.
    if (std::strcmp(name, "layoutParameter") == 0) {
        setLayoutParameterFromBinary(widget, reader, node);
        return true;
    }
    const char* value = node.getValue(reader);
    // A name is tried as a gathered value first and as a direct one only if that fails. The result
    // is true when the node was used, so a caller can offer the rest to its own keys.
    return collectBasicProperty(name, value) || applyBasicProperty(widget, name, value);
}

bool WidgetReader::collectBasicProperty(const char* name, const char* value)
{
    // Pairs each key with the member it fills. The table holds addresses inside this object, so it
    // is a local built on each call. Only floats fit here; the int opacity and the byte colours
    // are handled in readColorProperty.
    const std::pair<const char*, float*> collected[] = {
        {"sizePercentX", &_sizePercent.x}, {"sizePercentY", &_sizePercent.y},
        {"positionPercentX", &_positionPercent.x}, {"positionPercentY", &_positionPercent.y},
        {"width", &_width}, {"height", &_height}, {"x", &_position.x}, {"y", &_position.y},
    };
    for (const auto& [key, field] : collected) {
        if (std::strcmp(name, key) == 0) {
            *field = toFloat(value);
            return true;
        }
    }
    return false;
}

// Handles the keys that stand alone, one key to one setter, so they can go to the widget as they
// come. A key missing from the file leaves the widget's value, unlike the JSON path, which writes
// defaults for most of them.
bool WidgetReader::applyBasicProperty(ui::Widget* widget, const char* name, const char* value)
{
    if (std::strcmp(name, "ignoreSize") == 0) {
        widget->ignoreContentAdaptWithSize(toBool(value));
    } else if (std::strcmp(name, "sizeType") == 0) {
        widget->setSizeType(ui::Widget::SizeType(toInt(value)));
    } else if (std::strcmp(name, "positionType") == 0) {
        widget->setPositionType(ui::Widget::PositionType(toInt(value)));
    } else if (std::strcmp(name, "tag") == 0) {
        widget->setTag(toInt(value));
    } else if (std::strcmp(name, "actiontag") == 0) {
        widget->setActionTag(toInt(value));
    } else if (std::strcmp(name, "touchAble") == 0) {
        widget->setTouchEnabled(toBool(value));
    } else if (std::strcmp(name, "name") == 0) {
        // An empty name in the file becomes "default", the name the JSON path gives to a widget
        // without one.
        widget->setName(*value ? value : "default");
    } else if (std::strcmp(name, "scaleX") == 0) {
        widget->setScaleX(toFloat(value));
    } else if (std::strcmp(name, "scaleY") == 0) {
        widget->setScaleY(toFloat(value));
    } else if (std::strcmp(name, "rotation") == 0) {
        widget->setRotation(toFloat(value));
    } else if (std::strcmp(name, "visible") == 0) {
        widget->setVisible(toBool(value));
    } else if (std::strcmp(name, "ZOrder") == 0) {
        widget->setLocalZOrder(toInt(value));
    } else {
        // Tells the caller that the name is not a basic property and is still free to be read as
        // something else.
        return false;
    }
    return true;
}

// Only the flips reach the widget at once. Opacity, colour and anchor point go to the members, so
// calls count only after beginBasicProperties and before endBasicProperties: an earlier value is
// overwritten by begin, a later one is not written until some end call.
bool WidgetReader::readColorProperty(ui::Widget* widget, const StudioBinaryReader& reader,
                                     const StudioBinaryNode& node)
{
    const char* name = node.getName(reader);
    const char* value = node.getValue(reader);
    if (std::strcmp(name, "opacity") == 0) {
        // Kept as an int while gathering; endBasicProperties turns it into a byte.
        _opacity = toInt(value);
    } else if (std::strcmp(name, "colorR") == 0) {
        _color.r = toByte(toInt(value));
    } else if (std::strcmp(name, "colorG") == 0) {
        _color.g = toByte(toInt(value));
    } else if (std::strcmp(name, "colorB") == 0) {
        _color.b = toByte(toInt(value));
    } else if (std::strcmp(name, "flipX") == 0) {
        widget->setFlippedX(toBool(value));
    } else if (std::strcmp(name, "flipY") == 0) {
        widget->setFlippedY(toBool(value));
    } else if (std::strcmp(name, "anchorPointX") == 0) {
        _anchorPoint.x = toFloat(value);
    } else if (std::strcmp(name, "anchorPointY") == 0) {
        _anchorPoint.y = toFloat(value);
    } else {
        return false;
    }
    return true;
}

void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                                const StudioBinaryNode& node)
{
    // Both kinds are filled as the keys come; the type, wherever it stands,
    // decides which one the widget gets.
    auto* linear = ui::LinearLayoutParameter::create();
    auto* relative = ui::RelativeLayoutParameter::create();
    // One margin is gathered for both candidates, since the kind may not be known yet when the
    // margin nodes come.
    ui::Margin margin;
    // Stays -1 when no "type" node is found. That matches neither kind below, so the widget keeps
    // the parameter it had.
    int type = -1;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, &node)) {
        const char* name = child.getName(reader);
        const char* value = child.getValue(reader);
        if (std::strcmp(name, "type") == 0) {
            type = toInt(value);
        } else if (std::strcmp(name, "gravity") == 0) {
            linear->setGravity(ui::LinearLayoutParameter::LinearGravity(toInt(value)));
        } else if (std::strcmp(name, "relativeName") == 0) {
            relative->setRelativeName(value);
        } else if (std::strcmp(name, "relativeToName") == 0) {
            relative->setRelativeToWidgetName(value);
        } else if (std::strcmp(name, "align") == 0) {
            relative->setAlign(ui::RelativeLayoutParameter::RelativeAlign(toInt(value)));
        } else if (std::strcmp(name, "marginLeft") == 0) {
            margin.left = toFloat(value);
        } else if (std::strcmp(name, "marginTop") == 0) {
            margin.top = toFloat(value);
        } else if (std::strcmp(name, "marginRight") == 0) {
            margin.right = toFloat(value);
        } else if (std::strcmp(name, "marginDown") == 0) {
            margin.bottom = toFloat(value);
        }
    }
    // The margin is handed over only after the loop, when all four sides are in; sides the file
    // leaves out keep the value a new Margin has.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == int(ui::LayoutParameter::Type::LINEAR)) {
        widget->setLayoutParameter(linear);
    } else if (type == int(ui::LayoutParameter::Type::RELATIVE)) {
        widget->setLayoutParameter(relative);
    }
}

// In the binary form a resource is a node whose first child holds the name and whose third child
// holds the type. The type is passed in separately, usually from resourceTypeOf on the same
// descriptor. A null descriptor or one without children gives the empty name.
std::string WidgetReader::resolveResourcePath(const StudioBinaryReader& reader, const StudioBinaryNode* descriptor,
                                              int resourceType)
{
    const StudioBinaryNode* path = descriptorChild(reader, descriptor, 0);
    if (!path) return "";
    const char* name = path->getValue(reader);
    // Names of fewer than three characters count as no resource: "ab" gives the empty result,
    // "a.b" goes on to be resolved.
    if (std::strlen(name) < 3) return "";
    return resolvedName(name, resourceType);
}

// A descriptor with fewer than three children has no type and gives -1, which resolvedName answers
// with the empty name, so a caller can pass the result straight on without a check.
int WidgetReader::resourceTypeOf(const StudioBinaryReader& reader, const StudioBinaryNode* descriptor)
{
    const StudioBinaryNode* type = descriptorChild(reader, descriptor, 2);
    return type ? toInt(type->getValue(reader)) : -1;
}

}  // namespace brim::brimstudio
