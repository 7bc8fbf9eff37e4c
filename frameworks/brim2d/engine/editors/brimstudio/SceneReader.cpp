/*
 * Turns editor scene data, JSON or binary, into a node tree. Both public entry points choose the
 * form by the file name's extension, forget the previous root and hand the data to the reader for
 * that form. Below the root, the two forms treat a game object alike: load its components, make or
 * take over its node and attach it to the parent, apply the properties, add the remaining
 * components, then recurse into the children. Triggers are loaded once the tree is built. The root
 * is remembered without being retained, so lookups by tag work only while it lives.
 */
#include "editors/brimstudio/SceneReader.h"

#include <cstdlib>
#include <cstring>

#include <rapidjson/document.h>

#include "2d/Node.h"
#include "audio/SimpleAudioEngine.h"
#include "editors/brimstudio/ComAttribute.h"
#include "editors/brimstudio/ComAudio.h"
#include "editors/brimstudio/ComController.h"
#include "editors/brimstudio/ComRender.h"
#include "editors/brimstudio/ComponentLoadData.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/NodeLifeWatch.h"
#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/SceneComponentEntry.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/TriggerMng.h"
#include "editors/brimstudio/WholeFile.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

namespace {

SceneReader* s_sharedSceneReader = nullptr;

// Positions of a binary scene's parts among a record's children.
constexpr int kRootGameObjects = 11;
// The root record keeps its component list at 15 and a game object keeps its own at 13, so the two
// need separate constants.
constexpr int kRootComponents = 15;
constexpr int kClassName = 1;
constexpr int kGameObjectChildren = 12;
constexpr int kGameObjectComponents = 13;

// A nested game object of another class is skipped together with everything below it. The JSON
// root must have this class too; the binary root is not tested for it.
constexpr const char* kGameObjectClass = "CCNode";


// The object factory's name for an editor component class; null for the others.
const char* factoryClassOf(const std::string& editorClass)
{
    // Several editor classes share one component type: the five visual ones map to ComRender and
    // the two audio ones to ComAudio. The match is exact, including case.
    static const struct {
        const char* editorClass;
        const char* factoryClass;
    } kClasses[] = {
        {"CCSprite", "ComRender"},         {"CCTMXTiledMap", "ComRender"}, {"CCParticleSystemQuad", "ComRender"},
        {"CCArmature", "ComRender"},       {"GUIComponent", "ComRender"},  {"CCComAudio", "ComAudio"},
        {"CCBackgroundAudio", "ComAudio"}, {"CCComController", "ComController"},
        {"CCComAttribute", "ComAttribute"}, {"CCScene", "Scene"},
    };
    for (const auto& entry : kClasses) {
        if (editorClass == entry.editorClass) return entry.factoryClass;
    }
    return nullptr;
}

// Gives null for a null name, for a class the table lacks, and for a factory object that is not a
// Component, so callers need a single null test.
Component* createComponent(const char* editorClass)
{
    const char* factoryClass = editorClass ? factoryClassOf(editorClass) : nullptr;
    if (!factoryClass) return nullptr;
    return dynamic_cast<Component*>(ObjectFactory::getInstance()->createObject(factoryClass));
}

bool isNamed(const StudioBinaryReader& reader, const StudioBinaryNode* node, const char* name)
{
    return node && std::strcmp(node->getName(reader), name) == 0;
}

// The named child at the position, or null.
const StudioBinaryNode* namedChildAt(const StudioBinaryReader& reader, const StudioBinaryNode& record, int index,
                                     const char* name)
{
    // The position alone is not trusted to identify a child: child 15 of the root counts as the
    // component list only if it is also called "components".
    const StudioBinaryNode* child = studiobinary::childAt(reader, &record, index);
    return isNamed(reader, child, name) ? child : nullptr;
}

// Sets each of these properties whether or not the object holds it. A missing "scalex" gives 1 and
// a missing "visible" gives a visible node, which also overwrites what a rendered node had before.
void applyJsonProperties(Node* node, const rapidjson::Value& object)
{
    node->setPosition(json().getFloatValue(object, "x", 0.0f), json().getFloatValue(object, "y", 0.0f));
    node->setVisible(json().getIntValue(object, "visible", 1) != 0);
    node->setTag(json().getIntValue(object, "objecttag", -1));
    node->setLocalZOrder(json().getIntValue(object, "zorder", 0));
    node->setScaleX(json().getFloatValue(object, "scalex", 1.0f));
    node->setScaleY(json().getFloatValue(object, "scaley", 1.0f));
    node->setRotation(json().getFloatValue(object, "rotation", 0.0f));
}

// Applied by name, in the order the record holds them; absent ones are left alone.
void applyBinaryProperties(Node* node, const StudioBinaryReader& reader, const StudioBinaryNode& record)
{
    // One pass over the children, choosing the setter by name, so a record may hold its properties
    // in any order. If a name occurs twice, the later value stays.
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, &record)) {
        const std::string name = child.getName(reader);
        const char* text = child.getValue(reader);
        if (name == "x") {
            node->setPositionX(studiobinary::toFloat(text));
        } else if (name == "y") {
            node->setPositionY(studiobinary::toFloat(text));
        } else if (name == "visible") {
            node->setVisible(studiobinary::toInt(text) != 0);
        } else if (name == "objecttag") {
            node->setTag(studiobinary::toInt(text));
        } else if (name == "zorder") {
            node->setLocalZOrder(studiobinary::toInt(text));
        } else if (name == "scalex") {
            node->setScaleX(studiobinary::toFloat(text));
        } else if (name == "scaley") {
            node->setScaleY(float(std::atof(text)));
        } else if (name == "rotation") {
            node->setRotation(studiobinary::toFloat(text));
        }
    }
}

void addComponents(Node* node, const std::vector<Component*>& components)
{
    for (Component* component : components) node->addComponent(component);
}

// Depth first: a child, then inside it, then the next child.
Node* descendantWithTag(Node* parent, int tag)
{
    for (Node* child : parent->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = descendantWithTag(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

SceneReader* SceneReader::getInstance()
{
    // The first call creates the reader, and its constructor registers the component types with
    // the object factory.
    if (!s_sharedSceneReader) s_sharedSceneReader = new SceneReader();
    return s_sharedSceneReader;
}

void SceneReader::destroyInstance()
{
    JsonValueAccess::destroyInstance();
    TriggerMng::destroyInstance();
    BrimAudio::SimpleAudioEngine::destroyInstance();
    delete s_sharedSceneReader;
    // Clearing the pointer lets a later getInstance() build a fresh reader, which starts without a
    // component callback or a remembered root.
    s_sharedSceneReader = nullptr;
}

// The names registered here must match the factory names in factoryClassOf, because
// createComponent asks the factory for them by that text.
SceneReader::SceneReader()
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    factory->registerType({"ComAttribute", &ComAttribute::createInstance});
    factory->registerType({"ComRender", &ComRender::createInstance});
    factory->registerType({"ComAudio", &ComAudio::createInstance});
    factory->registerType({"ComController", &ComController::createInstance});
}

// The watch callback captures this reader, so the watch has to be removed before the reader is
// gone.
SceneReader::~SceneReader() { rememberRoot(nullptr); }

// Keeps at most one root watched. Passing null just forgets the current one.
void SceneReader::rememberRoot(Node* root)
{
    // The old root's watch goes first; otherwise its death would later clear the pointer to the
    // new root.
    if (_sceneRoot) NodeLifeWatch::unwatch(_sceneRoot, this);
    _sceneRoot = root;
    // Without a watch nothing would clear the pointer when the node dies, so a root that cannot be
    // watched is not remembered.
    if (root && !NodeLifeWatch::watch(root, this, [this] { _sceneRoot = nullptr; })) _sceneRoot = nullptr;
}

// Upper-casing makes "level.json" and "level.Json" both compare as ".JSON". In a name such as
// "a.b.csb" the last dot counts, giving ".CSB".
SceneReader::Form SceneReader::formOf(const std::string& fileName)
{
    const std::string extension = upperCaseExtension(fileName);
    if (extension == ".JSON") return Form::kJson;
    if (extension == ".CSB") return Form::kBinary;
    log("read file [%s] error!\n", fileName.c_str());
    return Form::kNone;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, int attachType)
{
    const Form form = formOf(fileName);
    if (form == Form::kNone) return nullptr;
    // Comes after the extension test, so a name of unknown form leaves the last root available.
    // From here on a failed read leaves no root to search.
    rememberRoot(nullptr);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    if (form == Form::kJson) return readJsonScene(files->getStringFromFile(fullPath), fullPath, attachType);
    // Holds the file's bytes until readBinaryScene returns, since the container is read in place
    // rather than copied.
    std::string image;
    if (!readWholeFile(fullPath, "rb", image)) {
        log("SceneReader: cannot read the scene file %s", fileName.c_str());
        return nullptr;
    }
    return readBinaryScene(reinterpret_cast<const unsigned char*>(image.data()), image.size(), fullPath, attachType);
}

Node* SceneReader::createNodeWithSceneData(const std::string& data, const std::string& fileName, int attachType)
{
    const Form form = formOf(fileName);
    if (form == Form::kNone) return nullptr;
    rememberRoot(nullptr);
    if (form == Form::kJson) return readJsonScene(data, fileName, attachType);
    return readBinaryScene(reinterpret_cast<const unsigned char*>(data.data()), data.size(), fileName, attachType);
}

Node* SceneReader::getNodeByTag(int tag)
{
    if (!_sceneRoot) return nullptr;
    if (_sceneRoot->getTag() == tag) return _sceneRoot;
    return descendantWithTag(_sceneRoot, tag);
}

void SceneReader::reportComponent(Ref* component, void* data) const
{
    // Calling an empty std::function throws, so the callback is tested first.
    if (_componentCallback) _componentCallback(component, data);
}

Node* SceneReader::readJsonScene(const std::string& text, const std::string& sceneName, int attachType)
{
    rapidjson::Document document;
    if (!json().parseDocument(&document, text.c_str(), text.size(), sceneName)) return nullptr;
    _depthReported = false;
    // A null parent and depth 0 mark the root. Until the whole tree is built no root is
    // remembered, so getNodeByTag finds nothing if the component callback calls it during the
    // read.
    rememberRoot(nodeFromJson(document, nullptr, attachType, 0));
    if (!_sceneRoot) {
        log("SceneReader: %s: the scene's root is no \"%s\" object; no scene", sceneName.c_str(), kGameObjectClass);
    }
    TriggerMng::getInstance()->loadTriggers(document);
    return _sceneRoot;
}

// The image must outlive the read: the container is read in place.
Node* SceneReader::readBinaryScene(const unsigned char* bytes, size_t size, const std::string& sceneName,
                                   int attachType)
{
    // The size is tested first so that the first byte of an empty image is never read.
    if (size == 0 || bytes[0] == 0) {
        log("SceneReader: %s is %s, no binary scene", sceneName.c_str(), size == 0 ? "empty" : "one whose first byte is 0");
        return nullptr;
    }
    StudioBinaryReader reader;
    if (!reader.read(bytes, size, sceneName)) return nullptr;
    const StudioBinaryNode* root = reader.getRootNode();
    if (root->getType(reader) != rapidjson::kObjectType || root->getChildCount() == 0) {
        log("SceneReader: %s: the scene's root is no object with members", sceneName.c_str());
        return nullptr;
    }
    _depthReported = false;
    // The root is built here rather than by nodeFromBinary, because its components and game
    // objects stand at other positions than a nested object's. Its direct children therefore start
    // at depth 1, as they do in the JSON form.
    Node* sceneRoot = Node::create();
    GameObjectComponents components =
        componentsFromBinary(reader, namedChildAt(reader, *root, kRootComponents, "components"));
    applyBinaryProperties(sceneRoot, reader, *root);
    addComponents(sceneRoot, components.others);
    if (const StudioBinaryNode* gameObjects = studiobinary::childAt(reader, root, kRootGameObjects)) {
        for (const StudioBinaryNode& record : studiobinary::childrenOf(reader, gameObjects)) {
            nodeFromBinary(reader, record, sceneRoot, attachType, 1);
        }
    }
    rememberRoot(sceneRoot);
    TriggerMng::getInstance()->loadTriggers(reader, *root);
    return sceneRoot;
}

// Chooses the node and may change the component list, so callers must run it before addComponents.
// Without a parent the result is an empty node, whatever the attach type.
Node* SceneReader::attachGameObject(GameObjectComponents& components, Node* parent, int attachType)
{
    if (!parent) return Node::create();
    Node* node = nullptr;
    if (components.render && attachType != kAttachEmptyNode) {
        node = components.render->getNode();
        // Holds the node while it changes hands: the component gives it up before the parent takes
        // it, and it must not be destroyed in between. The release after addChild balances this.
        node->retain();
        components.render->setNode(nullptr);
        parent->addChild(node);
        node->release();
        return node;
    }
    node = Node::create();
    // The render component goes to the end of the list, so the caller's addComponents adds it
    // after the others. In the branch above it is left out of the list, as its node has been taken
    // from it.
    if (components.render) components.others.push_back(components.render);
    parent->addChild(node);
    return node;
}

SceneReader::GameObjectComponents SceneReader::componentsFromJson(const rapidjson::Value& object)
{
    GameObjectComponents components;
    const int count = json().getArrayCount(object, "components");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& entry = json().getSubObjectAt(object, "components", i);
        // A null entry ends the list; entries after it are not read.
        if (entry.IsNull()) break;
        Component* component = createComponent(json().getStringValue(entry, "classname"));
        ComponentLoadData data;
        data.json = &entry;
        // A component that was created but fails to load joins neither the render slot nor the
        // list, so it is not added to a node.
        if (component && component->serialize(&data)) {
            if (auto* render = dynamic_cast<ComRender*>(component)) {
                components.render = render;
            } else {
                components.others.push_back(component);
            }
        }
        reportComponent(component, nullptr);
    }
    return components;
}

SceneReader::GameObjectComponents SceneReader::componentsFromBinary(const StudioBinaryReader& reader,
                                                                    const StudioBinaryNode* list)
{
    GameObjectComponents components;
    if (!list) return components;
    for (const StudioBinaryNode& record : studiobinary::childrenOf(reader, list)) {
        const studiobinary::NodeChildren members = studiobinary::childrenOf(reader, &record);
        // The class name must stand at position 1, be called "classname" and be non-empty.
        // Otherwise the entry yields no component but is still reported.
        const StudioBinaryNode* classNode = studiobinary::childAt(members, kClassName);
        const bool named = isNamed(reader, classNode, "classname") && classNode->getValue(reader)[0] != '\0';
        Component* component = named ? createComponent(classNode->getValue(reader)) : nullptr;
        ComponentLoadData data;
        // The component gets a pointer to the first member record and their count, and the reader
        // needed to resolve names and values.
        data.binaryMembers = members.first;
        data.binaryMemberCount = members.count;
        data.container = &reader;
        // From here null stands for both "not created" and "failed to load". The cast below passes
        // null through, so neither branch keeps it.
        if (component && !component->serialize(&data)) component = nullptr;
        if (auto* render = dynamic_cast<ComRender*>(component)) {
            // There is one render slot per game object: if several render components load, the
            // last one fills it.
            components.render = render;
        } else if (component) {
            components.others.push_back(component);
        }
        // The load data is a local of this pass through the loop, so the callback must not keep
        // the pointer.
        reportComponent(component, &data);
    }
    return components;
}

// Depth 256 is still accepted and 257 is refused. The flag, reset at the start of a read, limits
// the log to one line however many branches go too deep.
bool SceneReader::isWithinDepth(int depth)
{
    if (depth <= kMaxGameObjectDepth) return true;
    if (!_depthReported) log("SceneReader: game objects nested more than %d deep are left out", kMaxGameObjectDepth);
    _depthReported = true;
    return false;
}

Node* SceneReader::nodeFromJson(const rapidjson::Value& object, Node* parent, int attachType, int depth)
{
    const char* className = json().getStringValue(object, "classname");
    if (!className || std::strcmp(className, kGameObjectClass) != 0) return nullptr;
    // Tested before the components are read, so an object past the limit creates no components and
    // makes no callback.
    if (!isWithinDepth(depth)) return nullptr;
    GameObjectComponents components = componentsFromJson(object);
    // The components must be loaded by now, because a loaded render component can supply the node.
    // The properties are applied to whichever node results, so they position a rendered node
    // directly.
    Node* node = attachGameObject(components, parent, attachType);
    applyJsonProperties(node, object);
    addComponents(node, components.others);
    const int count = json().getArrayCount(object, "gameobjects");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& child = json().getSubObjectAt(object, "gameobjects", i);
        if (child.IsNull()) break;
        // The result is not needed, since the child has already been added to this node. A skipped
        // child returns null and its siblings are still read.
        nodeFromJson(child, node, attachType, depth + 1);
    }
    return node;
}

Node* SceneReader::nodeFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode& record, Node* parent,
                                  int attachType, int depth)
{
    const StudioBinaryNode* className = namedChildAt(reader, record, kClassName, "classname");
    if (!className || std::strcmp(className->getValue(reader), kGameObjectClass) != 0) return nullptr;
    if (!isWithinDepth(depth)) return nullptr;
    GameObjectComponents components =
        componentsFromBinary(reader, namedChildAt(reader, record, kGameObjectComponents, "components"));
    Node* node = attachGameObject(components, parent, attachType);
    // Properties the record lacks are not touched, so a node taken from a render component keeps
    // its own values for them.
    applyBinaryProperties(node, reader, record);
    addComponents(node, components.others);
    if (const StudioBinaryNode* children = studiobinary::childAt(reader, &record, kGameObjectChildren)) {
        for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, children)) {
            // Each level adds one stack frame, and the depth passed on here is what isWithinDepth
            // limits.
            nodeFromBinary(reader, child, node, attachType, depth + 1);
        }
    }
    return node;
}

}  // namespace brim::brimstudio
