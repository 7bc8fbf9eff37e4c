/*
 * Turns the JSON text of a timeline file into a node tree. createNode sets the folder,
 * loadNodeWithFile reads the text, loadNodeWithContent parses it and loads the sprite sheets, and
 * loadNode picks a creator by class name and recurses into the children. A sub-graph goes back
 * through createNode, so the folder, the list of open files and the nesting depth are shared by
 * all nested files. Creators and loadNode hand over one reference, which is dropped once a parent
 * holds the child, or at the root of each file.
 */
#include "editors/brimstudio/NodeReader.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "2d/Node.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/ActionTimeline.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetPropertiesReader.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "ui/Widget.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio::timeline {

namespace {

NodeReader* sharedNodeReader = nullptr;


// The cast keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
uint8_t lowByte(const rapidjson::Value& options, const char* key, int defaultValue)
{
    return uint8_t(json().getIntValue(options, key, defaultValue));
}

/** Counts one level of nesting for as long as it lives. */
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : _depth(depth) { ++_depth; }
    ~NestingLevel() { --_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& _depth;
};

/** Lists a file as being read for as long as it lives. */
class FileBeingRead {
public:
    FileBeingRead(std::vector<std::string>& files, std::string fullPath) : _files(files)
    {
        _files.push_back(std::move(fullPath));
    }
    // Popping the last entry removes the right one because these objects are locals of nested
    // calls and end in reverse order.
    ~FileBeingRead() { _files.pop_back(); }
    FileBeingRead(const FileBeingRead&) = delete;
    FileBeingRead& operator=(const FileBeingRead&) = delete;

private:
    std::vector<std::string>& _files;
};

}  // namespace

NodeReader* NodeReader::getInstance()
{
    if (!sharedNodeReader) {
        // After destroyInstance the next call makes a fresh reader, with an empty JSON path and
        // folder recording switched on again.
        sharedNodeReader = new NodeReader();
        sharedNodeReader->init();
    }
    return sharedNodeReader;
}

void NodeReader::destroyInstance()
{
    delete sharedNodeReader;
    sharedNodeReader = nullptr;
}

void NodeReader::init()
{
    using namespace std::placeholders;
    // The creators are bound to this object, so they are valid only as long as the reader lives;
    // this is one reason it must not be copied.
    _funcs["Node"] = std::bind(&NodeReader::loadSimpleNode, this, _1);
    _funcs["SubGraph"] = std::bind(&NodeReader::loadSubGraph, this, _1);
    _funcs["Sprite"] = std::bind(&NodeReader::loadSprite, this, _1);
    _funcs["Particle"] = std::bind(&NodeReader::loadParticle, this, _1);
    // These names share one creator, which learns the actual widget class from the "classname"
    // inside the options.
    for (const char* widgetName : {"Panel", "Button", "CheckBox", "ImageView", "TextAtlas", "LabelAtlas",
                                   "LabelBMFont", "TextBMFont", "Text", "LoadingBar", "TextField", "Slider",
                                   "Layout", "ScrollView", "ListView", "PageView", "Widget", "Label"}) {
        _funcs[widgetName] = std::bind(&NodeReader::loadWidget, this, _1);
    }
}

void NodeReader::takeFolderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    // The slash is kept so that names can be appended directly: "scenes/ui/menu.json" gives
    // "scenes/ui/", and "menu.json" gives an empty path.
    useJsonPath(_recordJsonPath && slash != std::string::npos ? fileName.substr(0, slash + 1) : std::string());
}

void NodeReader::useJsonPath(const std::string& jsonPath)
{
    _jsonPath = jsonPath;
    GUIReader::getInstance()->setFilePath(jsonPath);
}

Node* NodeReader::createNode(const std::string& fileName)
{
    // Must come before the reading, because sprite sheets and sprites are resolved against the
    // folder while the tree is being built.
    takeFolderOf(fileName);
    return loadNodeWithFile(fileName);
}

Node* NodeReader::loadNodeWithFile(const std::string& fileName)
{
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(fileName);
    // A file that cannot be resolved still gets a name, for the inclusion check and for the parse
    // error in the log.
    if (fullPath.empty()) fullPath = fileName;
    // Only files still open count. The same sub-graph may therefore appear twice side by side,
    // since its entry is removed when each reading ends.
    if (std::find(_filesBeingRead.begin(), _filesBeingRead.end(), fullPath) != _filesBeingRead.end()) {
        log("NodeReader: %s includes itself; that sub-graph is left out", fileName.c_str());
        return nullptr;
    }
    // With 32 files open, a 33rd is refused before it is read.
    if (int(_filesBeingRead.size()) >= kMaxFileNesting) {
        log("NodeReader: %s is nested more than %d files deep; it is left out", fileName.c_str(), kMaxFileNesting);
        return nullptr;
    }
    FileBeingRead reading(_filesBeingRead, fullPath);
    const std::string content = files->getStringFromFile(fullPath);
    Node* root = loadNodeWithContent(content);
    // One read of the text serves both the tree and the action. The cache gets the name as the
    // caller gave it, not the full path, and is called even when no tree came out.
    ActionTimelineCache::getInstance()->loadAnimationActionWithContent(fileName, content);
    return root;
}

Node* NodeReader::loadNodeWithContent(const std::string& content)
{
    // Serves only as the file name in a parse error; text loaded directly, with no file open, gets
    // a general label.
    const std::string source = _filesBeingRead.empty() ? std::string("timeline node text") : _filesBeingRead.back();
    rapidjson::Document document;
    if (!json().parseDocument(&document, content.data(), content.size(), source)) return nullptr;
    // The frames must be in the cache before the nodes are built, because loadSprite looks there
    // first.
    loadSpriteSheets(document);
    Node* root = loadNode(json().getSubObject(document, "nodeTree"));
    // Drops the reference loadNode handed over. The autorelease pool still holds the root, so a
    // caller that wants to keep it must retain it or add it to a parent.
    if (root) root->release();
    return root;
}

void NodeReader::loadSpriteSheets(const rapidjson::Value& root) const
{
    // Each plist comes with its image at the same position; an entry
    // without its partner cannot be loaded.
    const int count = std::min(json().getArrayCount(root, "textures", 0), json().getArrayCount(root, "texturesPng", 0));
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (int i = 0; i < count; ++i) {
        const char* plist = json().getStringValueAt(root, "textures", i, nullptr);
        const char* image = json().getStringValueAt(root, "texturesPng", i, nullptr);
        if (plist && image) frames->addSpriteFrames(_jsonPath + plist, _jsonPath + image);
    }
}

// Returns null for a missing or unknown class name, and the whole branch below that node is then
// left out, since children are read only after their parent exists.
Node* NodeReader::loadNode(const rapidjson::Value& nodeJson)
{
    const char* className = json().getStringValue(nodeJson, "classname", nullptr);
    if (!className) return nullptr;
    const auto creator = _funcs.find(className);
    if (creator == _funcs.end()) return nullptr;
    // The depth carries on through nested files, because a sub-graph is loaded from inside its
    // node's creator. Levels 1 to 256 are built and a node at level 257 is dropped, which bounds
    // the recursion.
    if (_nodeDepth >= kMaxNodeDepth) {
        log("NodeReader: nodes nested more than %d deep are left out", kMaxNodeDepth);
        return nullptr;
    }
    NestingLevel level(_nodeDepth);

    Node* node = creator->second(json().getSubObject(nodeJson, "options"));
    // Returning early is fine for the count: the level is taken back by the destructor on either
    // way out.
    if (!node) return nullptr;
    const int count = json().getArrayCount(nodeJson, "children", 0);
    for (int i = 0; i < count; ++i) {
        if (Node* child = loadNode(json().getSubObjectAt(nodeJson, "children", i))) {
            node->addChild(child);
            // The parent now holds its own reference, so the one loadNode handed over is given up;
            // without this the child would leak.
            child->release();
        }
    }
    return node;
}

// Applies the common options to a node that already exists. Most setters run only when a value
// differs from its default, so a sprite without "width" and "height" keeps the size it was created
// with, and a sub-graph root keeps the position from its own file when the options give none.
void NodeReader::initNode(Node* node, const rapidjson::Value& options) const
{
    const JsonValueAccess& read = json();
    const float width = read.getFloatValue(options, "width", 0.0f);
    const float height = read.getFloatValue(options, "height", 0.0f);
    const float x = read.getFloatValue(options, "x", 0.0f);
    const float y = read.getFloatValue(options, "y", 0.0f);
    const float scaleX = read.getFloatValue(options, "scaleX", 1.0f);
    const float scaleY = read.getFloatValue(options, "scaleY", 1.0f);
    const float rotation = read.getFloatValue(options, "rotation", 0.0f);
    const float rotationSkewX = read.getFloatValue(options, "rotationSkewX", 0.0f);
    const float rotationSkewY = read.getFloatValue(options, "rotationSkewY", 0.0f);
    const float skewX = read.getFloatValue(options, "skewX", 0.0f);
    const float skewY = read.getFloatValue(options, "skewY", 0.0f);
    const float anchorX = read.getFloatValue(options, "anchorPointX", 0.5f);
    const float anchorY = read.getFloatValue(options, "anchorPointY", 0.5f);
    const uint8_t opacity = lowByte(options, "opacity", 255);
    const Color3B color(lowByte(options, "colorR", 255), lowByte(options, "colorG", 255),
                        lowByte(options, "colorB", 255));
    const int zOrder = read.getIntValue(options, "ZOrder", 0);
    const int tag = read.getIntValue(options, "tag", 0);
    const int actionTag = read.getIntValue(options, "actionTag", 0);
    const bool visible = read.getBoolValue(options, "visible", false);

    // Both coordinates are set together, so x = 0 with y = 5 still places the node at (0, 5).
    if (x != 0.0f || y != 0.0f) node->setPosition(Vec2(x, y));
    if (scaleX != 1.0f) node->setScaleX(scaleX);
    if (scaleY != 1.0f) node->setScaleY(scaleY);
    if (rotation != 0.0f) node->setRotation(rotation);
    if (rotationSkewX != 0.0f) node->setRotationSkewX(rotationSkewX);
    if (rotationSkewY != 0.0f) node->setRotationSkewY(rotationSkewY);
    if (skewX != 0.0f) node->setSkewX(skewX);
    if (skewY != 0.0f) node->setSkewY(skewY);
    if (anchorX != 0.5f || anchorY != 0.5f) node->setAnchorPoint(Vec2(anchorX, anchorY));
    if (width != 0.0f || height != 0.0f) node->setContentSize(Size(width, height));
    if (zOrder != 0) node->setLocalZOrder(zOrder);
    // The files leave "visible" out for hidden nodes.
    if (!visible) node->setVisible(false);
    if (opacity != 255) node->setOpacity(opacity);
    if (color.r != 255 || color.g != 255 || color.b != 255) node->setColor(color);
    // Tag and user object are written without a test. For a sub-graph root they replace those of
    // the nested file, so actions find it by the action tag of the including node.
    node->setTag(tag);
    node->setUserObject(ActionTimelineData::create(actionTag));
}

Node* NodeReader::loadSimpleNode(const rapidjson::Value& options)
{
    Node* node = Node::create();
    // Balances the autorelease of create: the caller owns one reference, as with every creator.
    node->retain();
    initNode(node, options);
    return node;
}

// Builds the root of another timeline file and then lays this node's options over it. Without a
// file name it falls back to a plain node, so the children listed under it still have a parent.
Node* NodeReader::loadSubGraph(const rapidjson::Value& options)
{
    const char* fileName = json().getStringValue(options, "fileName", nullptr);
    if (!fileName || !*fileName) return loadSimpleNode(options);

    // The nested file reads against its own folder; the rest of this file against ours.
    const std::string ownFolder = _jsonPath;
    Node* node = createNode(fileName);
    // Restored before the null test, so that a nested file that failed to load does not leave its
    // folder behind for the siblings that follow.
    useJsonPath(ownFolder);
    if (!node) return nullptr;
    // createNode returns an autoreleased root, while loadNode expects a reference it can give up.
    node->retain();
    initNode(node, options);
    return node;
}

Node* NodeReader::loadSprite(const rapidjson::Value& options)
{
    Sprite* sprite = nullptr;
    if (const char* fileName = json().getStringValue(options, "fileName", nullptr)) {
        // The cache is asked for the bare name as written in the file; only the fallback to an
        // image file adds the folder.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrame(fileName)) {
            sprite = Sprite::createWithSpriteFrame(frame);
        } else {
            sprite = Sprite::create(_jsonPath + fileName);
        }
    }
    // A missing image still yields an empty sprite, so the node keeps its place, its tags and its
    // children.
    if (!sprite) sprite = Sprite::create();
    sprite->retain();
    initNode(sprite, options);
    if (json().getBoolValue(options, "flipX", false)) sprite->setFlippedX(true);
    if (json().getBoolValue(options, "flipY", false)) sprite->setFlippedY(true);
    return sprite;
}

// Unlike a sprite, a particle system that cannot be created gives null, and loadNode then skips
// its children too.
Node* NodeReader::loadParticle(const rapidjson::Value& options)
{
    const char* plistFile = json().getStringValue(options, "plistFile", nullptr);
    ParticleSystemQuad* particles = plistFile ? ParticleSystemQuad::create(plistFile) : nullptr;
    if (!particles) {
        log("NodeReader: the particle system \"%s\" cannot be loaded; its node is left out",
            plistFile ? plistFile : "");
        return nullptr;
    }
    particles->setTotalParticles(json().getIntValue(options, "particleNum", 0));
    particles->retain();
    initNode(particles, options);
    return particles;
}

Node* NodeReader::loadWidget(const rapidjson::Value& options)
{
    // The UI reader enters the widget readers into the object factory as it is made.
    GUIReader::getInstance();
    const char* className = json().getStringValue(options, "classname", nullptr);
    if (!className) {
        log("NodeReader: a widget node without \"classname\" is left out");
        return nullptr;
    }
    WidgetPropertiesReader0300 propertiesReader;
    ui::Widget* widget = propertiesReader.createWidgetByClassName(className);
    // The reader is a separate object found by a name derived from the class; both it and the
    // widget are needed, so either one missing leaves the node out.
    WidgetReaderProtocol* reader =
        WidgetPropertiesReader0300::createReaderByName(WidgetPropertiesReader0300::readerNameForClass(className));
    if (!widget || !reader) {
        log("NodeReader: no widget or reader of class \"%s\"; its node is left out", className);
        return nullptr;
    }
    widget->retain();
    propertiesReader.applyReaderFromJson(reader, widget, options);
    // Widgets do not pass through initNode, so the action tag it would have attached is attached
    // here, once the reader has applied the options.
    widget->setUserObject(ActionTimelineData::create(json().getIntValue(options, "actionTag", 0)));
    return widget;
}

}  // namespace brim::brimstudio::timeline
