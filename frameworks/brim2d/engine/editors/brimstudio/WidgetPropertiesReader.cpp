/*
 * Builds a widget tree from a studio export in JSON or binary form. Both entry points keep the
 * file's path and name in members, load the sprite sheets, store the design size, read the tree
 * and finally load the animations onto the finished root. The tree is read recursively: a widget
 * is created from its class name, a property reader fills it from its options, and then its
 * children are read and attached. Later steps rely on that order, since attaching a child uses the
 * parent's anchor. The stored names are overwritten by each call and serve the log lines and the
 * design size entry.
 */
#include "editors/brimstudio/WidgetPropertiesReader.h"

#include <rapidjson/document.h>

#include <cstring>
#include <utility>

#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetReaderProtocol.h"
#include "foundation/Log.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIScrollView.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

namespace {


// Class names of older exports and the classes that replaced them.
const std::pair<const char*, const char*> kRenamedClasses[] = {
    {"Panel", "Layout"},         {"TextArea", "Text"},           {"TextButton", "Button"},
    {"Label", "Text"},           {"LabelAtlas", "TextAtlas"},    {"LabelBMFont", "TextBMFont"},
};

// Exact, case-sensitive match: "Panel" gives "Layout", while "Layout" or a custom name passes
// through unchanged.
std::string currentClassName(const std::string& className)
{
    for (const auto& [old, current] : kRenamedClasses) {
        if (className == old) return current;
    }
    return className;
}

// True for W and for classes derived from it; a null widget gives false.
template <class W>
bool isA(const ui::Widget* widget)
{
    return dynamic_cast<const W*>(widget) != nullptr;
}

// First match wins: a class is tested before the classes it derives from.
const std::pair<bool (*)(const ui::Widget*), const char*> kReaderOfWidgetClass[] = {
    {&isA<ui::Button>, "ButtonReader"},         {&isA<ui::CheckBox>, "CheckBoxReader"},
    {&isA<ui::ImageView>, "ImageViewReader"},   {&isA<ui::TextAtlas>, "TextAtlasReader"},
    {&isA<ui::TextBMFont>, "TextBMFontReader"}, {&isA<ui::Text>, "TextReader"},
    {&isA<ui::LoadingBar>, "LoadingBarReader"}, {&isA<ui::Slider>, "SliderReader"},
    {&isA<ui::TextField>, "TextFieldReader"},   {&isA<ui::ListView>, "ListViewReader"},
    {&isA<ui::PageView>, "PageViewReader"},     {&isA<ui::ScrollView>, "ScrollViewReader"},
    {&isA<ui::Layout>, "LayoutReader"},
};

// Linear search in file order, so the first of several children with the same name wins. The
// result points at the node itself, not a copy, and is good only as long as the reader's nodes
// are. Null means no node or no match.
const StudioBinaryNode* childNamed(const StudioBinaryReader& reader, const StudioBinaryNode* node, const char* name)
{
    if (!node) return nullptr;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, node)) {
        if (std::strcmp(child.getName(reader), name) == 0) return &child;
    }
    return nullptr;
}

}  // namespace

// --- both generations ------------------------------------------------------------------

ui::Widget* WidgetPropertiesReader::createWidgetFromJson(const rapidjson::Value& document,
                                                         const std::string& filePath, const std::string& fileName)
{
    const JsonValueAccess& access = json();
    _filePath = filePath;
    _fileName = fileName;
    const int sheetCount = access.getArrayCount(document, "textures", 0);
    for (int i = 0; i < sheetCount; ++i) {
        const char* sheet = access.getStringValueAt(document, "textures", i, nullptr);
        // Path and name are simply joined, so filePath must bring its own trailing separator:
        // "ui/" and "a.plist" give "ui/a.plist". Sheets go in before the tree is read so that
        // their frames are in the cache when widgets ask for them.
        if (sheet && *sheet) SpriteFrameCache::getInstance()->addSpriteFrames(_filePath + sheet);
    }
    const float designWidth = access.getFloatValue(document, "designWidth", 0.0f);
    const float designHeight = access.getFloatValue(document, "designHeight", 0.0f);
    // Stored before the tree is read, so code that runs during the reading can already look it up.
    storeDesignSize(designWidth, designHeight);

    ui::Widget* widget = readWidgetTreeFromJson(access.getSubObject(document, "widgetTree"));
    if (!widget) return nullptr;
    sizeEmptyRootLayout(widget, designWidth, designHeight);
    // Needs the complete tree, because the actions are loaded against the widgets under this root.
    ActionManagerEx::getInstance()->loadActionsFromJson(fileName, access.getSubObject(document, "animation"), widget);
    return widget;
}

void WidgetPropertiesReader::storeDesignSize(float designWidth, float designHeight) const
{
    const bool isSized = designWidth > 0.0f && designHeight > 0.0f;
    // Both sides must be positive: 960 x 0 counts as unsized and stores the window size instead.
    // The entry is keyed by _fileName, which therefore has to be set before this call.
    GUIReader::getInstance()->storeDesignSize(
        _fileName, isSized ? Size(designWidth, designHeight) : Director::getInstance()->getWinSize());
}

// Only a root layout whose size is still exactly zero is changed; a size set by its options stays.
// The raw design values are used, without the window size fallback of storeDesignSize, so a file
// without a design size leaves the root at zero. A null root is accepted, which the binary path
// needs when its tree gave no widget.
void WidgetPropertiesReader::sizeEmptyRootLayout(ui::Widget* root, float designWidth, float designHeight)
{
    if (root && root->getContentSize().equals(Size::ZERO) && isA<ui::Layout>(root)) {
        root->setContentSize(Size(designWidth, designHeight));
    }
}

// --- 0.2.5.0 and later: JSON -----------------------------------------------------------

ui::Widget* WidgetPropertiesReader0300::readWidgetTreeFromJson(const rapidjson::Value& data)
{
    return readWidgetFromJson(data, 0);
}

// Returns null when the widget cannot be created, and its whole subtree is dropped with it, since
// the children are not visited. The root has depth 0.
ui::Widget* WidgetPropertiesReader0300::readWidgetFromJson(const rapidjson::Value& data, int depth)
{
    const JsonValueAccess& access = json();
    const char* className = access.getStringValue(data, "classname", nullptr);
    if (!className) {
        log("GUIReader: %s: a widget without \"classname\" is skipped", _fileName.c_str());
        return nullptr;
    }
    ui::Widget* widget = createWidgetByClassName(className);
    if (!widget) return nullptr;

    const rapidjson::Value& options = access.getSubObject(data, "options");
    // The lambda runs before applyReaders returns, so capturing locals by reference holds. It lets
    // the JSON and binary forms share one choice of reader.
    applyReaders(className, widget, access.getStringValue(options, "customProperty", nullptr),
                 [&](WidgetReaderProtocol* reader) { applyReaderFromJson(reader, widget, options); });

    const int childCount = access.getArrayCount(data, "children", 0);
    // Asked once per parent, so a level that is too deep logs one line and not one per child. A
    // childless widget at the deepest level logs nothing. The parent itself is kept.
    if (childCount > 0 && !isWithinDepth(depth + 1)) return widget;
    for (int i = 0; i < childCount; ++i) {
        // A child that could not be read is left out, and its siblings are still read.
        if (ui::Widget* child = readWidgetFromJson(access.getSubObjectAt(data, "children", i), depth + 1)) {
            attachChild(widget, child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                     const rapidjson::Value& options)
{
    reader->setPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0300::applyCustomPropertiesFromJson(const std::string& className, ui::Widget* widget,
                                                               const rapidjson::Value& customOptions)
{
    // The parser is looked up by the class name as the file spells it, not by the renamed one.
    GUIReader::getInstance()->callCustomParser(className, widget, customOptions);
}

// Picks the reader in two steps. "TextArea" becomes "TextReader", which exists, so it is applied
// and customProperty is ignored. A custom "MyGauge" derived from LoadingBar has no
// "MyGaugeReader", so "LoadingBarReader" fills the shared part and the custom parser gets the
// rest.
template <class ApplyReader>
void WidgetPropertiesReader0300::applyReaders(const std::string& className, ui::Widget* widget,
                                              const char* customProperty, const ApplyReader& apply)
{
    if (WidgetReaderProtocol* reader = createReaderByName(readerNameForClass(className))) {
        apply(reader);
        return;
    }
    // A class without a reader of its own: a custom widget, read as the
    // class it derives from, with its own properties as a JSON text.
    WidgetReaderProtocol* reader = createReaderByName(readerNameForWidget(widget));
    // Without a reader for the base class, the custom parser is not called either.
    if (!reader) return;
    apply(reader);
    rapidjson::Document customOptions;
    const bool hasText = customProperty && *customProperty;
    // hasText is tested first because strlen must not see a null pointer. Missing, empty or
    // unparsable text is replaced by an empty object, so the custom parser still runs.
    if (!hasText ||
        !json().parseDocument(&customOptions, customProperty, std::strlen(customProperty), _fileName)) {
        customOptions.SetObject();
    }
    // Comes after the base reader, so custom properties can override what that reader has set.
    applyCustomPropertiesFromJson(className, widget, customOptions);
}

// --- 0.2.5.0 and later: binary ---------------------------------------------------------

ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(const StudioBinaryReader& reader,
                                                               const StudioBinaryNode* root,
                                                               const std::string& fileName)
{
    // The binary form takes the folder from GUIReader, while the JSON form gets it as an argument.
    _filePath = GUIReader::getInstance()->getFilePath();
    _fileName = fileName;
    float designWidth = 0.0f;
    float designHeight = 0.0f;
    ui::Widget* widget = nullptr;
    // In file order: a design size written after the tree is not yet known
    // when the tree is met.
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, root)) {
        const char* name = child.getName(reader);
        if (std::strcmp(name, "textures") == 0) {
            for (const StudioBinaryNode& sheet : studiobinary::childrenOf(reader, &child)) {
                const char* sheetName = sheet.getValue(reader);
                // The name goes to the cache as written, without _filePath in front.
                if (*sheetName) SpriteFrameCache::getInstance()->addSpriteFrames(sheetName);
            }
        } else if (std::strcmp(name, "designWidth") == 0) {
            designWidth = studiobinary::toFloat(child.getValue(reader));
        } else if (std::strcmp(name, "designHeight") == 0) {
            designHeight = studiobinary::toFloat(child.getValue(reader));
        } else if (std::strcmp(name, "widgetTree") == 0) {
            storeDesignSize(designWidth, designHeight);
            // A tree node of any other type leaves widget null, which sizeEmptyRootLayout
            // tolerates and the check after the loop reports.
            if (child.getType(reader) == rapidjson::kObjectType) widget = readWidgetTreeFromBinary(reader, &child);
            sizeEmptyRootLayout(widget, designWidth, designHeight);
        }
    }
    if (!widget) {
        log("GUIReader: %s has no widget tree", fileName.c_str());
        return nullptr;
    }
    // Looked up after the loop, so the animation may stand before or after the tree in the file
    // and still meets a finished tree. Without such a node no actions are loaded.
    if (const StudioBinaryNode* animation = childNamed(reader, root, "animation")) {
        ActionManagerEx::getInstance()->loadActionsFromBinary(fileName, widget, reader, animation);
    }
    return widget;
}

ui::Widget* WidgetPropertiesReader0300::readWidgetTreeFromBinary(const StudioBinaryReader& reader,
                                                                 const StudioBinaryNode* node)
{
    return readWidgetFromBinary(reader, node, 0);
}

// The keys of a node may come in any order, so the loop only creates the widget and remembers
// where the options and children are. Both are used afterwards, options first, as in the JSON
// form.
ui::Widget* WidgetPropertiesReader0300::readWidgetFromBinary(const StudioBinaryReader& reader,
                                                             const StudioBinaryNode* node, int depth)
{
    ui::Widget* widget = nullptr;
    std::string className;
    const StudioBinaryNode* children = nullptr;
    const StudioBinaryNode* options = nullptr;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, node)) {
        const char* name = child.getName(reader);
        if (std::strcmp(name, "classname") == 0) {
            className = child.getValue(reader);
            if (!className.empty()) widget = createWidgetByClassName(className);
        } else if (std::strcmp(name, "children") == 0) {
            children = &child;
        } else if (std::strcmp(name, "options") == 0) {
            options = &child;
        }
    }
    if (!widget) {
        // An unknown class name was already logged by createWidgetByClassName, so only an empty
        // one is logged here.
        if (className.empty()) log("GUIReader: %s: a widget without \"classname\" is skipped", _fileName.c_str());
        return nullptr;
    }
    // A node without options gets no reader at all, so its widget keeps the values it was created
    // with.
    if (options) {
        const StudioBinaryNode* customProperty = childNamed(reader, options, "customProperty");
        applyReaders(className, widget, customProperty ? customProperty->getValue(reader) : nullptr,
                     [&](WidgetReaderProtocol* widgetReader) {
                         applyReaderFromBinary(widgetReader, widget, reader, options);
                     });
    }
    // The depth test stands last because it logs when it fails; a widget without a children array
    // never reaches it.
    if (!children || children->getType(reader) != rapidjson::kArrayType || !isWithinDepth(depth + 1)) return widget;
    for (const StudioBinaryNode& element : studiobinary::childrenOf(reader, children)) {
        // Elements that are not objects, such as null entries, describe no widget and are passed
        // over.
        if (element.getType(reader) != rapidjson::kObjectType) continue;
        if (ui::Widget* child = readWidgetFromBinary(reader, &element, depth + 1)) attachChild(widget, child);
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                       const StudioBinaryReader& binary,
                                                       const StudioBinaryNode* options)
{
    reader->setPropertiesFromBinary(widget, binary, options);
}

// Does nothing: applyReaders sends custom properties of the binary form to
// applyCustomPropertiesFromJson too, as they are a JSON text there as well.
void WidgetPropertiesReader0300::applyCustomPropertiesFromBinary(const std::string&, ui::Widget*,
                                                                 const StudioBinaryReader&, const StudioBinaryNode*)
{
}

// --- classes, readers and children -----------------------------------------------------

ui::Widget* WidgetPropertiesReader0300::createWidgetByClassName(const std::string& className) const
{
    // The cast turns both an unknown name and an object that is no widget into null. The log shows
    // the file's own spelling, so the entry can be found there.
    auto* widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(currentClassName(className)));
    if (!widget) log("GUIReader: %s: no widget class \"%s\"; it is skipped", _fileName.c_str(), className.c_str());
    return widget;
}

std::string WidgetPropertiesReader0300::readerNameForClass(const std::string& className)
{
    // Renaming comes first, so "LabelAtlas" gives "TextAtlasReader". The name is built for custom
    // classes too; whether it exists is for the factory to tell.
    return currentClassName(className) + "Reader";
}

std::string WidgetPropertiesReader0300::readerNameForWidget(const ui::Widget* widget)
{
    if (!widget) return "";
    for (const auto& [isOfClass, readerName] : kReaderOfWidgetClass) {
        if (isOfClass(widget)) return readerName;
    }
    // A widget of none of the listed classes is read with the shared properties only.
    return "WidgetReader";
}

// Null is an expected answer here: applyReaders takes it as the sign of a custom class.
WidgetReaderProtocol* WidgetPropertiesReader0300::createReaderByName(const std::string& readerName)
{
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(readerName));
}

// Page views and list views take children through their own calls, so they are tested before the
// general case. The parent's options must already be applied, since its anchor and size shift the
// child.
void WidgetPropertiesReader0300::attachChild(ui::Widget* parent, ui::Widget* child) const
{
    if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
        auto* page = dynamic_cast<ui::Layout*>(child);
        if (page) {
            pageView->addPage(page);
        } else {
            log("GUIReader: %s: a page view's child \"%s\" is no layout, so no page; it is skipped",
                _fileName.c_str(), child->getName().c_str());
        }
        // Returns for a rejected child too, so it is not added as an ordinary child instead.
        return;
    }
    if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
        return;
    }
    if (!isA<ui::Layout>(parent)) {
        // The editor places children from the parent's anchor point; the
        // scene graph places them from its origin.
        const Vec2& anchor = parent->getAnchorPoint();
        if (child->getPositionType() == ui::Widget::PositionType::PERCENT) {
            // Percent positions are fractions of the parent, so the anchor is added unscaled: 0.1
            // with an anchor of 0.5 gives 0.6.
            child->setPositionPercent(child->getPositionPercent() + anchor);
        }
        // For a 200 x 100 parent anchored at (0.5, 0.5) the shift is (100, 50), so a child at
        // (-20, 10) moves to (80, 60). Layout parents skip this block, and their children keep the
        // position they were read with.
        child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
    }
    parent->addChild(child);
}

// The limit is inclusive: kMaxDepth passes and kMaxDepth + 1 fails. It bounds the recursion of
// both tree readers, so a deeply nested file cannot exhaust the stack. Failing writes a log line,
// so ask only when there are children to read.
bool WidgetPropertiesReader0300::isWithinDepth(int depth) const
{
    if (depth <= kMaxDepth) return true;
    log("GUIReader: %s: widgets nest deeper than %d levels; the deeper ones are skipped", _fileName.c_str(),
        kMaxDepth);
    return false;
}



}  // namespace brim::brimstudio
