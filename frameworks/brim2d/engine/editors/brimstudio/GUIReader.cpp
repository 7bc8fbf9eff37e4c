/*
 * Reads a UI layout from a file or from memory, checks that its root is usable and passes it to a
 * properties reader. The file entry points set the folder prefix and load the content, then go on
 * to the in-memory ones, which parse it and check the version. JSON of an old or absent version
 * falls back to the older reader, while binary data of such a version is refused. The shared
 * instance also keeps design sizes and custom parsers by name, and creating it registers the
 * widget readers and the finder that UI actions use to reach their widgets.
 */
#include "editors/brimstudio/GUIReader.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "editors/brimstudio/ActionNode.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "editors/brimstudio/WidgetPropertiesReader.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

namespace brim::brimstudio {

namespace {

GUIReader* sharedGuiReader = nullptr;

// The first layout version read widget by widget (0.2.5.0).
constexpr int kWidgetReadersVersion = 250;

std::string folderOf(const std::string& path)
{
    // The slash stays in the result, so a resource name can be appended directly:
    // "ui/menu/main.json" gives "ui/menu/". A bare file name gives an empty prefix.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Lets unique_ptr give the file buffer back with free() instead of its default delete, on early
// returns as well.
struct FreeBuffer {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

// The UI actions of a layout find their widgets by action tag.
Node* findActionWidget(Ref* root, int actionTag)
{
    // The cast gives null for a root that is null or no widget, so the search never starts on one.
    auto* widget = dynamic_cast<ui::Widget*>(root);
    return widget ? ui::Helper::seekActionWidgetByActionTag(widget, actionTag) : nullptr;
}

std::unique_ptr<WidgetPropertiesReader> propertiesReaderFor(const char* version)
{
    if (version && GUIReader::getVersionInteger(version) >= kWidgetReadersVersion) {
        return std::make_unique<WidgetPropertiesReader0300>();
    }
    return std::make_unique<WidgetPropertiesReader0250>();
}

const char* versionOf(const StudioBinaryReader& reader, const StudioBinaryNode* root)
{
    // Only the root's direct children are searched, and the first "version" wins. Without one the
    // result is an empty text, which getVersionInteger counts as 0.
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, root)) {
        if (std::strcmp(child.getName(reader), "version") == 0) return child.getValue(reader);
    }
    return "";
}

}  // namespace

GUIReader* GUIReader::getInstance()
{
    if (!sharedGuiReader) sharedGuiReader = new GUIReader();
    return sharedGuiReader;
}

void GUIReader::destroyInstance()
{
    GUIReader* reader = sharedGuiReader;
    // Cleared before the release, so that code running during the destruction cannot be handed the
    // dying instance; a later getInstance() makes a new one.
    sharedGuiReader = nullptr;
    if (reader) reader->release();
}

GUIReader::GUIReader()
{
    registerWidgetReaders();
    // The actions library cannot reach the widget toolkit; the reader of
    // the layouts that carry actions can.
    ActionNode::setWidgetFinder(&findActionWidget);
}

GUIReader::~GUIReader() = default;

int GUIReader::getVersionInteger(const char* versionText)
{
    if (!versionText || std::strlen(versionText) < 7) return 0;
    // Four parts cut at the first three dots; a missing part counts 0, and
    // a huge one saturates rather than overflowing.
    static const int kWeights[] = {1000, 100, 10, 1};
    long long version = 0;
    const char* part = versionText;
    for (int weight : kWeights) {
        version += (long long)studiobinary::toInt(part) * weight;
        const char* dot = std::strchr(part, '.');
        if (!dot) break;
        part = dot + 1;
    }
    if (version > INT_MAX) return INT_MAX;
    if (version < INT_MIN) return INT_MIN;
    return int(version);
}

// --- JSON ------------------------------------------------------------------------------

ui::Widget* GUIReader::widgetFromJsonFile(const std::string& fileName)
{
    _filePath = folderOf(fileName);
    const std::string text = FileUtils::getInstance()->getStringFromFile(fileName);
    if (text.empty()) {
        log("GUIReader: cannot read the layout %s", fileName.c_str());
        return nullptr;
    }
    return widgetFromJsonText(text, fileName);
}

ui::Widget* GUIReader::widgetFromJsonText(const std::string& text, const std::string& fileName)
{
    const JsonValueAccess& json = *JsonValueAccess::getInstance();
    rapidjson::Document document;
    if (!json.parseDocument(&document, text.data(), text.size(), fileName)) return nullptr;
    if (!json.getSubObject(document, "widgetTree").IsObject()) {
        log("GUIReader: %s has no \"widgetTree\" object", fileName.c_str());
        return nullptr;
    }
    const std::unique_ptr<WidgetPropertiesReader> reader =
        propertiesReaderFor(json.getStringValue(document, "version", nullptr));
    return reader->createWidgetFromJson(document, _filePath, fileName);
}

// --- binary ----------------------------------------------------------------------------

ui::Widget* GUIReader::widgetFromBinaryFile(const std::string& fileName)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    // Taken from the resolved path, whereas the JSON route cuts it from the name as given. It is
    // set before loading, so a failed load leaves the new prefix in place.
    _filePath = folderOf(fullPath);
    ssize_t size = 0;
    const std::unique_ptr<unsigned char, FreeBuffer> data(files->getFileData(fullPath, "rb", &size));
    if (!data || size < 1) {
        log("GUIReader: cannot read the layout %s, or it is empty", fileName.c_str());
        return nullptr;
    }
    return widgetFromBinaryData(data.get(), std::size_t(size), fileName);
}

ui::Widget* GUIReader::widgetFromBinaryData(const unsigned char* data, std::size_t size,
                                            const std::string& fileName)
{
    StudioBinaryReader reader;
    if (!reader.read(data, size, fileName)) return nullptr;
    const StudioBinaryNode* root = reader.getRootNode();
    const rapidjson::Type rootType = root->getType(reader);
    if (rootType != rapidjson::kObjectType && rootType != rapidjson::kArrayType) {
        log("GUIReader: the root of %s is neither an object nor an array", fileName.c_str());
        return nullptr;
    }
    const char* version = versionOf(reader, root);
    // This also refuses a layout without a version, since the empty text counts 0. Unlike JSON,
    // binary data has no older reader to fall back on here.
    if (getVersionInteger(version) < kWidgetReadersVersion) {
        log("GUIReader: %s is of version \"%s\"; binary layouts before 0.2.5.0 hold no widgets", fileName.c_str(),
            version);
        return nullptr;
    }
    WidgetPropertiesReader0300 properties;
    return properties.createWidgetFromBinary(reader, root, fileName);
}

// --- design sizes and custom widgets ---------------------------------------------------

void GUIReader::storeDesignSize(const std::string& fileName, const Size& size)
{
    // Both numbers share one map, told apart by a suffix on the file name: "a.json" uses the keys
    // "a.jsonwidth" and "a.jsonheight". Storing again under the same name overwrites them.
    _designSizes[fileName + "width"] = Value(size.width);
    _designSizes[fileName + "height"] = Value(size.height);
}

Size GUIReader::getDesignSize(const std::string& fileName) const
{
    const auto width = _designSizes.find(fileName + "width");
    const auto height = _designSizes.find(fileName + "height");
    if (width == _designSizes.end() || height == _designSizes.end()) return Size::ZERO;
    return Size(width->second.asFloat(), height->second.asFloat());
}

void GUIReader::registerCustomWidget(const std::string& className, ObjectFactory::Instance createFunction,
                                     Ref* object, ParseCallback callback)
{
    ObjectFactory::TypeInfo type;
    type._className = className;
    type._createFunction = createFunction;
    ObjectFactory::getInstance()->registerType(type);
    // The type is registered on each call, but the object and the callback are entered separately,
    // each only if the name has none yet; emplace leaves an existing callback alone.
    if (object && !_customParserObjects.contains(className)) _customParserObjects.insert(className, object);
    if (callback) _customParsers.emplace(className, callback);
}

bool GUIReader::callCustomParser(const std::string& className, Ref* widget, const rapidjson::Value& customOptions)
{
    const auto parser = _customParsers.find(className);
    Ref* object = _customParserObjects.at(className);
    if (parser == _customParsers.end() || !object) return false;
    (object->*(parser->second))(className, widget, customOptions);
    return true;
}

}  // namespace brim::brimstudio
