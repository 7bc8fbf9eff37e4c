// The readers of the containers: panels, page views, scroll views and list
// views, each building on the one before.
#include <rapidjson/document.h>

#include <cstring>

#include "director/Director.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetKindKeys.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "foundation/NumberConversion.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/UIScrollView.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

using studiobinary::toBool;
using studiobinary::toFloat;
using studiobinary::toInt;
using namespace kindkeys;

namespace {


// The solid background colour and the two ends of the gradient, gathered together because a file
// gives them as nine separate channel values.
struct BackGroundColors {
    Color3B color;
    Color3B start;
    Color3B end;
};

// The editor draws each container kind in a colour of its own until one is chosen.
BackGroundColors defaultColorsOf(const ui::Widget* widget)
{
    // The order of the tests matters: a list view is also a scroll view, so it has to be tested
    // first or it would get the scroll view's colours.
    const Color3B white = Color3B::WHITE;
    if (dynamic_cast<const ui::PageView*>(widget)) return {{150, 150, 100}, white, {255, 150, 100}};
    if (dynamic_cast<const ui::ListView*>(widget)) return {{150, 150, 255}, white, {150, 150, 255}};
    if (dynamic_cast<const ui::ScrollView*>(widget)) return {{255, 150, 100}, white, {255, 150, 100}};
    return {{150, 200, 255}, white, {150, 200, 255}};
}

Color3B jsonColor(const rapidjson::Value& options, const char* const (&keys)[3], const Color3B& defaults)
{
    // Falls back channel by channel, not as a whole. A plain panel with just bgColorR = 10 gets
    // (10, 200, 255), the rest coming from its default (150, 200, 255).
    const JsonValueAccess& access = json();
    return Color3B(toByte(access.getIntValue(options, keys[0], defaults.r)),
                   toByte(access.getIntValue(options, keys[1], defaults.g)),
                   toByte(access.getIntValue(options, keys[2], defaults.b)));
}

// The keys of these tables stand in the order red, green, blue. jsonColor and collectColorChannel
// pair them with the channels by index, so a reordered table would swap colours.
const char* const kColorKeys[3] = {"bgColorR", "bgColorG", "bgColorB"};
const char* const kStartColorKeys[3] = {"bgStartColorR", "bgStartColorG", "bgStartColorB"};
const char* const kEndColorKeys[3] = {"bgEndColorR", "bgEndColorG", "bgEndColorB"};

// Collects a channel of one of the three background colours; false for any other key.
bool collectColorChannel(BackGroundColors& colors, const char* name, const char* value)
{
    const std::pair<const char* const*, Color3B*> colorKeys[] = {
        {kColorKeys, &colors.color}, {kStartColorKeys, &colors.start}, {kEndColorKeys, &colors.end}};
    // Tries the nine keys in turn. "bgStartColorG" matches the second key of the start table, so
    // its value goes to start.g and the search ends with true.
    for (const auto& [keys, color] : colorKeys) {
        std::uint8_t* channels[3] = {&color->r, &color->g, &color->b};
        for (int i = 0; i < 3; ++i) {
            if (!is(name, keys[i])) continue;
            *channels[i] = toByte(toInt(value));
            return true;
        }
    }
    return false;
}

}  // namespace

// --- Layout ----------------------------------------------------------------------------

void LayoutReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    // The cast is unchecked: the widget must be a panel or one of the containers derived from it,
    // whose readers also come through here.
    auto* panel = static_cast<ui::Layout*>(widget);
    // A panel that adapts to the screen takes the window size, and the width and height in its
    // options are ignored.
    if (access.getBoolValue(options, "adaptScreen", false)) {
        panel->setContentSize(Director::getInstance()->getWinSize());
    } else {
        panel->setContentSize(
            Size(access.getFloatValue(options, "width", 0.0f), access.getFloatValue(options, "height", 0.0f)));
    }
    panel->setClippingEnabled(access.getBoolValue(options, "clipAble", false));
    const bool scale9 = access.getBoolValue(options, "backGroundScale9Enable", false);
    panel->setBackGroundImageScale9Enabled(scale9);

    // Missing colours depend on the actual widget, not on the reader, so the derived readers get
    // their own kind's defaults through this same call.
    const BackGroundColors defaults = defaultColorsOf(widget);
    const Color3B color = jsonColor(options, kColorKeys, defaults.color);
    const Color3B start = jsonColor(options, kStartColorKeys, defaults.start);
    const Color3B end = jsonColor(options, kEndColorKeys, defaults.end);
    panel->setBackGroundColorVector(
        Vec2(access.getFloatValue(options, "vectorX", 0.0f), access.getFloatValue(options, "vectorY", -0.5f)));
    const int colorOpacity = access.getIntValue(options, "bgColorOpacity", 100);
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType(access.getIntValue(options, "colorType", 1)));
    // The two overloads set different things: the pair is the gradient, the single colour the
    // solid fill. Both are handed over whatever colorType says.
    panel->setBackGroundColor(start, end);
    panel->setBackGroundColor(color);
    panel->setBackGroundColorOpacity(toByte(colorOpacity));

    const Texture image = jsonTexture(options, "backGroundImageData");
    panel->setBackGroundImage(image.name, image.type);
    // Cap insets apply just to a background image that is stretched in nine parts, so they are
    // read only then.
    if (scale9) {
        panel->setBackGroundImageCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
    }
    panel->setLayoutType(ui::Layout::Type(access.getIntValue(options, "layoutType", 0)));
    // These keys tint the background image here; without them it stays white at full opacity,
    // which leaves the picture unchanged.
    panel->setBackGroundImageColor(Color3B(toByte(access.getIntValue(options, "colorR", 255)),
                                           toByte(access.getIntValue(options, "colorG", 255)),
                                           toByte(access.getIntValue(options, "colorB", 255))));
    panel->setBackGroundImageOpacity(toByte(access.getIntValue(options, "opacity", 255)));
    setColorPropertiesFromJson(widget, options);
}

void LayoutReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                           const StudioBinaryNode* options)
{
    WidgetReader::setPropertiesFromBinary(widget, reader, options);
    auto* panel = static_cast<ui::Layout*>(widget);
    // Unlike the JSON route, absent channels start from black here and not from the editor's
    // default for the container kind.
    BackGroundColors colors{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    Vec2 vector;
    // Starts from the panel's own opacity, so a file without the key leaves it as it was.
    int colorOpacity = panel->getBackGroundColorOpacity();
    Rect capInsets;
    int layoutType = 0;
    // The keys can come in any order, one value per node. Settings made of several values are
    // therefore gathered in the locals and applied after the walk, while self-contained ones are
    // set at once. The branches with an empty body have already stored the value in their
    // condition.
    walkBinary(widget, reader, options, [&](const char* name, const StudioBinaryNode& node) {
        const char* value = node.getValue(reader);
        if (is(name, "adaptScreen")) {
            setAdaptScreen(toBool(value));
        } else if (is(name, "clipAble")) {
            panel->setClippingEnabled(toBool(value));
        } else if (is(name, "backGroundScale9Enable")) {
            panel->setBackGroundImageScale9Enabled(toBool(value));
        } else if (collectColorChannel(colors, name, value)) {
        } else if (is(name, "vectorX")) {
            vector.x = toFloat(value);
        } else if (is(name, "vectorY")) {
            vector.y = toFloat(value);
        } else if (is(name, "bgColorOpacity")) {
            colorOpacity = toInt(value);
        } else if (is(name, "colorType")) {
            panel->setBackGroundColorType(ui::Layout::BackGroundColorType(toInt(value)));
        } else if (is(name, "backGroundImageData")) {
            const Texture image = binaryTexture(reader, node);
            panel->setBackGroundImage(image.name, image.type);
        } else if (collectCapInset(capInsets, name, value)) {
        } else if (is(name, "layoutType")) {
            layoutType = toInt(value);
        }
    });
    // Applied once the walk is over, when the channels from separate nodes are complete.
    panel->setBackGroundColor(colors.start, colors.end);
    panel->setBackGroundColor(colors.color);
    panel->setBackGroundColorVector(vector);
    panel->setBackGroundColorOpacity(toByte(colorOpacity));
    panel->setBackGroundImageColor(collectedColor());
    panel->setBackGroundImageOpacity(toByte(collectedOpacity()));
    // Asks the panel instead of testing during the walk, because the scale9 key may come after the
    // insets in the file.
    if (panel->isBackGroundImageScale9Enabled()) panel->setBackGroundImageCapInsets(capInsets);
    // Set even when the file has no layoutType, in which case the value is 0.
    panel->setLayoutType(ui::Layout::Type(layoutType));
    endBasicProperties(widget);
}

// --- PageView --------------------------------------------------------------------------

void PageViewReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    // A page view has no keys of its own. It differs just in its default colours, which
    // defaultColorsOf finds from the widget's type.
    LayoutReader::setPropertiesFromJson(widget, options);
}

void PageViewReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                             const StudioBinaryNode* options)
{
    LayoutReader::setPropertiesFromBinary(widget, reader, options);
}

// --- ScrollView ------------------------------------------------------------------------

namespace {

// The own keys of the scrolling containers come after the panel's walk, in a walk of their own.
template <class ReadOwn>
void walkOwnKeys(const StudioBinaryReader& reader, const StudioBinaryNode* options, ReadOwn&& readOwn)
{
    // Options may be null, in which case nothing is read and the caller's starting values stand.
    if (!options) return;
    const StudioBinaryNode* child = options->getChildren(reader);
    // The children lie next to each other in memory, so stepping the pointer reaches the next one.
    // The panel's keys turn up again here, and the callbacks skip names they do not know.
    for (int i = 0; child && i < options->getChildCount(); ++i, ++child) {
        readOwn(child->getName(reader), child->getValue(reader));
    }
}

}  // namespace

void ScrollViewReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* scrollView = static_cast<ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(Size(access.getFloatValue(options, "innerWidth", 200.0f),
                                           access.getFloatValue(options, "innerHeight", 200.0f)));
    // Read as a float and then cut to a whole number, so both 1 and 1.0 in the JSON give direction
    // 1, which is also the default.
    const int direction = truncateToInt(access.getFloatValue(options, "direction", 1.0f));
    scrollView->setDirection(ui::ScrollView::Direction(direction));
    scrollView->setBounceEnabled(access.getBoolValue(options, "bounceEnable", false));
    setColorPropertiesFromJson(widget, options);
}

void ScrollViewReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                               const StudioBinaryNode* options)
{
    LayoutReader::setPropertiesFromBinary(widget, reader, options);
    auto* scrollView = static_cast<ui::ScrollView*>(widget);
    // Width and height come as separate nodes, so they are gathered here and set together after
    // the walk. A missing one counts as 0, whereas the JSON route uses 200.
    Size innerSize;
    walkOwnKeys(reader, options, [&](const char* name, const char* value) {
        if (is(name, "innerWidth")) {
            innerSize.width = toFloat(value);
        } else if (is(name, "innerHeight")) {
            innerSize.height = toFloat(value);
        } else if (is(name, "direction")) {
            scrollView->setDirection(ui::ScrollView::Direction(toInt(value)));
        } else if (is(name, "bounceEnable")) {
            scrollView->setBounceEnabled(toBool(value));
        }
    });
    scrollView->setInnerContainerSize(innerSize);
}

// --- ListView --------------------------------------------------------------------------

void ListViewReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    ScrollViewReader::setPropertiesFromJson(widget, options);
    const JsonValueAccess& access = json();
    auto* listView = static_cast<ui::ListView*>(widget);
    // The scroll view's reader has already applied this key with a default of 1. It is read again
    // because a list without the key must end up with 2, so this call has to come after the base
    // reader's.
    const int direction = truncateToInt(access.getFloatValue(options, "direction", 2.0f));
    listView->setDirection(ui::ScrollView::Direction(direction));
    listView->setGravity(ui::ListView::Gravity(access.getIntValue(options, "gravity", 3)));
    listView->setItemsMargin(access.getFloatValue(options, "itemMargin", 0.0f));
}

void ListViewReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                             const StudioBinaryNode* options)
{
    ScrollViewReader::setPropertiesFromBinary(widget, reader, options);
    auto* listView = static_cast<ui::ListView*>(widget);
    // Absent keys leave the list view's current direction, gravity and margin alone, while the
    // JSON route sets defaults for them. A direction that is present was already set by the scroll
    // view's walk and is set again here to the same value.
    walkOwnKeys(reader, options, [&](const char* name, const char* value) {
        if (is(name, "direction")) {
            listView->setDirection(ui::ScrollView::Direction(toInt(value)));
        } else if (is(name, "gravity")) {
            listView->setGravity(ui::ListView::Gravity(toInt(value)));
        } else if (is(name, "itemMargin")) {
            listView->setItemsMargin(toFloat(value));
        }
    });
}

}  // namespace brim::brimstudio
