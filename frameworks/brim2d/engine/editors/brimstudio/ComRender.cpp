/*
 * Builds a node from a scene entry and shows it as a child of the component's owner. The entry's
 * resource type chooses between a file of its own and a frame of a sprite sheet; for files, the
 * class name then chooses the maker. The finished node is retained by the component and joins the
 * owner only in onEnter, so serialize or setNode should come before that. A maker returns null for
 * whatever it can't build, and serialize then reports false.
 */
#include "editors/brimstudio/ComRender.h"

#include <rapidjson/document.h>

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/Node.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXTiledMap.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ComponentLoadData.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/SceneComponentEntry.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WholeFile.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"
#include "platform/FileUtils.h"
#include "ui/Widget.h"

namespace brim::brimstudio {

ObjectFactory::TypeInfo ComRender::s_type("ComRender", &ComRender::createInstance);

namespace {

// Position of the action name among the members of a binary entry.
constexpr int kActionNameMember = 6;

// Matches anywhere in the text and minds the case: "a.png" contains ".png", "a.PNG" does not.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Expects an extension already in upper case, as upperCaseExtension supplies it.
bool isJsonExport(const std::string& upperCaseExtension)
{
    return upperCaseExtension == ".JSON" || upperCaseExtension == ".EXPORTJSON";
}

// The armature name of a JSON export: that of its first armature.
const char* jsonArmatureName(const rapidjson::Document& document)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    return json->getStringValue(json->getSubObjectAt(document, "armature_data", 0), "name");
}

Armature* armatureFromJsonExport(const std::string& fullPath)
{
    const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    rapidjson::Document document;
    if (!JsonValueAccess::getInstance()->parseDocument(&document, text.c_str(), text.size(), fullPath)) {
        log("read json file[%s] error!\n", fullPath.c_str());
        return nullptr;
    }
    // The name is text held by the document, which therefore has to live until Armature::create
    // has used it.
    const char* name = jsonArmatureName(document);
    if (!name) return nullptr;
    // Registers the export's data first, since the armature is then created by name alone. A file
    // without a name is turned away before anything is registered.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(fullPath);
    return Armature::create(name);
}

// The armature name of a binary export: the "name" member of the first
// element of its "armature_data".
const char* binaryArmatureName(const StudioBinaryReader& reader)
{
    for (const StudioBinaryNode& member : studiobinary::childrenOf(reader, reader.getRootNode())) {
        if (std::string(member.getName(reader)) != "armature_data") continue;
        const StudioBinaryNode* first = studiobinary::childAt(reader, &member, 0);
        // An "armature_data" without elements is passed over and the search goes on.
        if (!first) continue;
        for (const StudioBinaryNode& field : studiobinary::childrenOf(reader, first)) {
            const char* text = field.getValue(reader);
            // An empty name doesn't count, so the caller gets either usable text or null.
            if (std::string(field.getName(reader)) == "name" && text[0] != '\0') return text;
        }
    }
    return nullptr;
}

Armature* armatureFromBinaryExport(const std::string& fullPath)
{
    // Declared before the reader, so the bytes outlive it.
    std::string image;
    StudioBinaryReader reader;
    // The reader runs only when the whole file could be loaded.
    if (!readWholeFile(fullPath, "rb", image) ||
        !reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), fullPath)) {
        return nullptr;
    }
    // Only an object has named members to search for "armature_data".
    if (reader.getRootNode()->getType(reader) != rapidjson::kObjectType) return nullptr;
    const char* name = binaryArmatureName(reader);
    if (!name) return nullptr;
    ArmatureDataManager::getInstance()->addArmatureFileInfo(fullPath);
    return Armature::create(name);
}

// May give null or empty text when no action is chosen; createArmature checks for both.
const char* selectedActionName(const SceneComponentEntry& entry, const ComponentLoadData& data)
{
    if (entry.isJson) return JsonValueAccess::getInstance()->getStringValue(*data.json, "selectedactionname");
    return binaryMemberText(data, kActionNameMember);
}

Node* createArmature(const SceneComponentEntry& entry, const ComponentLoadData& data)
{
    const std::string extension = upperCaseExtension(entry.fullPath);
    Armature* armature = nullptr;
    if (isJsonExport(extension)) {
        armature = armatureFromJsonExport(entry.fullPath);
    } else if (extension == ".CSB") {
        armature = armatureFromBinaryExport(entry.fullPath);
    }
    if (!armature) return nullptr;
    const char* actionName = selectedActionName(entry, data);
    // The action is optional: without one the armature is still returned, just not playing.
    if (actionName && actionName[0] != '\0' && armature->getAnimation()) {
        armature->getAnimation()->play(actionName, -1, -1);
    }
    return armature;
}

// The root widget of a UI layout, through the GUI reader.
Node* createLayout(const SceneComponentEntry& entry)
{
    const std::string extension = upperCaseExtension(entry.fullPath);
    if (isJsonExport(extension)) return GUIReader::getInstance()->widgetFromJsonFile(entry.fullPath);
    if (extension == ".CSB") return GUIReader::getInstance()->widgetFromBinaryFile(entry.fullPath);
    return nullptr;
}

// Each class accepts only its own kinds of file, and an unknown class or a file of another kind
// gives null. Sprites, maps and particles are checked by a case-sensitive search in the path,
// armatures and layouts by their upper-cased extension.
Node* createFromFile(const SceneComponentEntry& entry, const ComponentLoadData& data)
{
    const std::string& className = entry.className;
    const std::string& fullPath = entry.fullPath;
    if (className == "CCSprite") {
        return contains(fullPath, ".png") || contains(fullPath, ".pvr.ccz") ? Sprite::create(fullPath) : nullptr;
    }
    if (className == "CCTMXTiledMap") {
        return contains(fullPath, ".tmx") ? TMXTiledMap::create(fullPath) : nullptr;
    }
    if (className == "CCParticleSystemQuad") {
        if (!contains(fullPath, ".plist")) return nullptr;
        ParticleSystemQuad* particles = ParticleSystemQuad::create(fullPath);
        // Overrides any position the particle file has set, so the system sits at its parent's
        // origin.
        if (particles) particles->setPosition(0, 0);
        return particles;
    }
    if (className == "CCArmature") return createArmature(entry, data);
    if (className == "GUIComponent") return createLayout(entry);
    return nullptr;
}

// The sheet is the plist file with its ".png" image; the entry's path names
// the frame. The frame is looked up under that name as written: resolved
// against the search paths it would name a file instead whenever an image
// of the frame's name ships beside the sheet.
Node* createFromSheet(const SceneComponentEntry& entry)
{
    const size_t plistAt = entry.fullPlistPath.find(".plist");
    if (entry.className != "CCSprite" || plistAt == std::string::npos) return nullptr;
    // Everything from the first ".plist" on is replaced: "ui/icons.plist" gives "ui/icons.png".
    const std::string imagePath = entry.fullPlistPath.substr(0, plistAt) + ".png";
    // The frames must be in the cache before the sprite can be created from one by name.
    SpriteFrameCache::getInstance()->addSpriteFrames(entry.fullPlistPath, imagePath);
    return Sprite::createWithSpriteFrameName(entry.path);
}

}  // namespace

ComRender::ComRender() { _name = kDefaultName; }

// Gives up the reference taken by setNode.
ComRender::~ComRender() { BRIM_SAFE_RELEASE_NULL(_node); }

ComRender* ComRender::create()
{
    auto* component = new ComRender();
    return autoreleasedIfInitialised(component, component->init());
}

// A null name falls back on the default, and the node is retained through setNode.
ComRender* ComRender::create(Node* node, const char* name)
{
    ComRender* component = create();
    if (component) {
        component->setNode(node);
        component->setName(name ? name : kDefaultName);
    }
    return component;
}

Ref* ComRender::createInstance() { return create(); }

void ComRender::onEnter()
{
    if (_owner && _node) _owner->addChild(_node);
}

// The node is detached with cleanup, which stops its actions and schedules. The component's own
// reference keeps it alive, so a later onEnter can add it again.
void ComRender::onExit()
{
    if (_owner && _node) _owner->removeChild(_node, true);
}

// Only swaps the held reference; a node already added to the owner is not exchanged there.
void ComRender::setNode(Node* node) { assignRetained(_node, node); }

bool ComRender::serialize(void* data)
{
    auto* loadData = static_cast<ComponentLoadData*>(data);
    SceneComponentEntry entry;
    if (!entry.read(loadData, SceneComponentEntry::FileDataAt::kChild4, SceneComponentEntry::Needs::kPathOrPlist)) {
        return false;
    }
    // The name is taken over even if no node can be made.
    setName(entry.componentName);
    Node* node = nullptr;
    if (entry.resourceType == 0) {
        node = createFromFile(entry, *loadData);
    } else if (entry.resourceType == 1) {
        node = createFromSheet(entry);
    }
    // On failure a node set earlier stays in place. Resource types other than 0 and 1 also end
    // here.
    if (!node) return false;
    setNode(node);
    return true;
}

}  // namespace brim::brimstudio
