/*
 * Turns the bytes of a ccbi document into a node tree with its animation managers. readTopLevel
 * clears what an earlier read left, then readFileWithCleanUp takes header, string cache, sequences
 * and the recursive node records through one forward cursor, so a field skipped or read twice
 * would shift everything after it. An embedded document gets its own reader, cursor and manager,
 * but shares the nesting counters and the manager map with the reader around it. A stop thrown at
 * any depth ends the whole read. Managers become user objects of their roots only at the very end.
 */
#include "editors/brimbuilder/CCBReader.h"

#include <algorithm>
#include <cstring>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBFile.h"
#include "editors/brimbuilder/CCBMemberVariableAssigner.h"
#include "editors/brimbuilder/CCBReadStop.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "editors/brimbuilder/NodeLoader.h"
#include "editors/brimbuilder/NodeLoaderLibrary.h"
#include "editors/brimbuilder/NodeLoaderListener.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

constexpr int kSupportedVersion = 5;
constexpr std::uint32_t kMagic = 0x63636269;  // "ibcc" read as a little-endian integer
const char* const kDataName = "ccbi data";

// One value for all readers, not kept per document.
float s_resolutionScale = 1.0f;

// The caller owns the reference that comes from new; the constructors store it directly, without a
// further retain.
CCBAnimationManager* newAnimationManager()
{
    auto* manager = new CCBAnimationManager();
    manager->setRootContainerSize(Director::getInstance()->getWinSize());
    return manager;
}

// Keeps the shared node depth while one node record is read.
class NodeDepth {
public:
    // Counting in a guard keeps the depth right when a stop unwinds through readNodeGraph. The
    // counter belongs to the shared NestingState, which must outlive the guard.
    explicit NodeDepth(int& depth) : _depth(depth) { ++_depth; }
    ~NodeDepth() { --_depth; }
    NodeDepth(const NodeDepth&) = delete;
    NodeDepth& operator=(const NodeDepth&) = delete;

private:
    int& _depth;
};

}  // namespace

CCBReader::CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* memberVariableAssigner,
                     CCBSelectorResolver* selectorResolver, NodeLoaderListener* nodeLoaderListener)
    : _animationManager(newAnimationManager()),
      _nodeLoaderListener(nodeLoaderListener),
      _memberVariableAssigner(memberVariableAssigner),
      _selectorResolver(selectorResolver)
{
    assignRetained(_nodeLoaderLibrary, library);
}

// Used for embedded documents: helpers and paths come from the parent, while the manager is new
// because sequence ids and keyframes belong to one document. The owner is not taken over here;
// readEmbeddedDocument sets it afterwards.
CCBReader::CCBReader(CCBReader* parent)
    : _loadedSpriteSheets(parent->_loadedSpriteSheets),
      _animationManager(newAnimationManager()),
      _nodeLoaderListener(parent->_nodeLoaderListener),
      _memberVariableAssigner(parent->_memberVariableAssigner),
      _selectorResolver(parent->_selectorResolver),
      _ccbRootPath(parent->_ccbRootPath)
{
    assignRetained(_nodeLoaderLibrary, parent->_nodeLoaderLibrary);
}

CCBReader::CCBReader() : _animationManager(newAnimationManager()) {}

CCBReader::~CCBReader()
{
    assignRetained(_owner, static_cast<Ref*>(nullptr));
    assignRetained(_nodeLoaderLibrary, static_cast<NodeLoaderLibrary*>(nullptr));
    assignRetained(_animationManager, static_cast<CCBAnimationManager*>(nullptr));
}

Node* CCBReader::readNodeGraphFromFile(const char* fileName, Ref* owner)
{
    return readNodeGraphFromFile(fileName, owner, Director::getInstance()->getWinSize());
}

Node* CCBReader::readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize)
{
    if (!fileName || !*fileName) return nullptr;
    std::string name = fileName;
    // "menu" becomes "menu.ccbi", while "menu.ccbi" stays as it is.
    if (!endsWith(name, ".ccbi")) name += ".ccbi";
    FileUtils* files = FileUtils::getInstance();
    // The full path also names the document in the nesting list, where readEmbeddedDocument
    // compares it with other full paths.
    const std::string path = files->fullPathForFilename(name);
    auto data = std::make_shared<Data>(files->getDataFromFile(path));
    return readTopLevel(std::move(data), owner, parentSize, path);
}

Node* CCBReader::readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize)
{
    return readTopLevel(std::move(data), owner, parentSize, kDataName);
}

Node* CCBReader::readTopLevel(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize,
                              const std::string& name)
{
    // A first read keeps what was set up before it. Later reads start empty, and get a new manager
    // unless setActionManager was called since the last read, so the tree read before keeps its
    // own manager and timelines.
    if (_hasRead) clearDocumentState(_managerSetSinceRead);
    _hasRead = true;
    _managerSetSinceRead = false;
    _fileName = name;
    startCursor(std::move(data));
    setOwner(owner);
    _animationManager->setRootContainerSize(parentSize);
    _animationManager->setOwner(owner);

    auto managers = std::make_shared<CCBAnimationManagerMap>();
    _nesting = std::make_shared<NestingState>();
    // The top document is the first entry of the chain, so an embedded document that refers back
    // to it is noticed.
    _nesting->documents.push_back(name);
    Node* root = nullptr;
    try {
        root = readFileWithCleanUp(true, managers);
    } catch (const CCBReadStop&) {
        // What the stopped read made was autoreleased; forget every pointer
        // into it so that nothing outlives the pool or points at freed nodes.
        managers->clear();
        // Passing false replaces even a manager the caller had set, because it may already hold
        // nodes and keyframes of the stopped read.
        clearDocumentState(false);
        root = nullptr;
    }
    _nesting.reset();

    // Starts only once the whole tree exists. Embedded documents have started theirs by now, each
    // straight after its own read.
    if (root && _animationManager->getAutoPlaySequenceId() != -1) {
        _animationManager->runAnimationsForSequenceIdTweenDuration(_animationManager->getAutoPlaySequenceId(), 0);
    }
    // This must follow cleanUpNodeGraph, which would wipe the user objects again. The map also
    // holds the managers of embedded documents, and is empty after a failed read. For scripts the
    // two lists grow together, so entry i of one belongs to entry i of the other.
    for (auto& [node, manager] : *managers) {
        node->setUserObject(manager);
        if (_jsControlled) {
            _nodesWithAnimationManagers.pushBack(node);
            _animationManagersForNodes.pushBack(manager);
        }
    }
    return root;
}

void CCBReader::clearDocumentState(bool keepActionManager)
{
    // readStringCache appends, so strings left here would move every index of the next document.
    _stringCache.clear();
    _animatedProperties.clear();
    _ownerOutletNames.clear();
    _ownerOutletNodes.clear();
    _ownerCallbackNames.clear();
    _ownerCallbackNodes.clear();
    _ownerCallbackControlEvents.clear();
    _nodesWithAnimationManagers.clear();
    _animationManagersForNodes.clear();
    _animationManagers.reset();
    _jsControlled = false;
    if (!keepActionManager) {
        CCBAnimationManager* fresh = newAnimationManager();
        assignRetained(_animationManager, fresh);
        // assignRetained took a reference of its own; giving up the one from new leaves the reader
        // with exactly one.
        fresh->release();
    }
}

Scene* CCBReader::createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner)
{
    return createSceneWithNodeGraphFromFile(fileName, owner, Director::getInstance()->getWinSize());
}

Scene* CCBReader::createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize)
{
    Node* root = readNodeGraphFromFile(fileName, owner, parentSize);
    // The caller gets a scene even when the read failed; it is then empty.
    Scene* scene = Scene::create();
    if (root) scene->addChild(root);
    return scene;
}

Node* CCBReader::readFileWithCleanUp(bool cleanUp, std::shared_ptr<CCBAnimationManagerMap> animationManagers)
{
    // A refused header gives null without a stop. For an embedded document this means the outer
    // read goes on and only its placeholder stays empty.
    if (!readHeader() || !readStringCache() || !readSequences()) return nullptr;
    setAnimationManagers(std::move(animationManagers));
    Node* root = readNodeGraph(nullptr);
    // Entered after the node records, because a root that stands for an embedded document is
    // exchanged while they are read; only the returned node is the final one.
    _animationManagers->insert(root, _animationManager);
    // Embedded reads pass false: their nodes end up in the top document's tree, which is cleaned
    // as a whole.
    if (cleanUp) cleanUpNodeGraph(root);
    return root;
}

bool CCBReader::readHeader()
{
    if (!_data || !_bytes || _data->getSize() < 4) return false;
    std::uint32_t magic = 0;
    // Builds the number from the last byte down, so the result does not depend on the machine's
    // byte order. The bytes 69 62 63 63 give 0x63, 0x6363, 0x636362 and then 0x63636269.
    for (int i = 3; i >= 0; --i) magic = magic << 8 | _bytes[i];
    if (magic != kMagic) return false;
    _currentByte = 4;
    const int version = readInt(false);
    if (version != kSupportedVersion) {
        log("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kSupportedVersion);
        return false;
    }
    // The flag decides more than behaviour: node records carry an extra controller name when it is
    // set, so it must be known before any of them is read.
    _jsControlled = readBool();
    _animationManager->setJSControlled(_jsControlled);
    return true;
}

bool CCBReader::readStringCache()
{
    const int count = readCount();
    // Needs to come before the sequences and nodes, which take their names from this cache.
    for (int i = 0; i < count; ++i) _stringCache.push_back(readUTF8());
    return true;
}

bool CCBReader::readSequences()
{
    const int count = readCount();
    for (int i = 0; i < count; ++i) {
        CCBSequence* sequence = CCBSequence::create();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString());
        sequence->setSequenceId(readInt(false));
        sequence->setChainedSequenceId(readInt(true));
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence)) return false;
        _animationManager->getSequences().pushBack(sequence);
    }
    // Unlike the sequence's own id this is read with true; the value -1 means that nothing starts
    // by itself.
    _animationManager->setAutoPlaySequenceId(readInt(true));
    return true;
}

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* sequence)
{
    // No sequence: nothing to read the channel into.
    if (!sequence) return false;
    sequence->setCallbackChannel(readChannel([this] {
        const float time = readFloat();
        const std::string name = readCachedString();
        const int targetType = readInt(false);
        if (_jsControlled) {
            // Target type 1 and the name "onEnd" give "1:onEnd", the form of key that the
            // manager's setCallFunc expects.
            _animationManager->getKeyframeCallbacks().emplace_back(std::to_string(targetType) + ":" + name);
        }
        return std::make_pair(time, Value(ValueVector{Value(name), Value(targetType)}));
    }));
    return true;
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* sequence)
{
    // No sequence: nothing to read the channel into.
    if (!sequence) return false;
    sequence->setSoundChannel(readChannel([this] {
        // Each field goes into a local first, which fixes the order of the reads; the arguments of
        // a call such as make_pair may be evaluated in any order.
        const float time = readFloat();
        const std::string soundFile = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        return std::make_pair(time, Value(ValueVector{Value(soundFile), Value(pitch), Value(pan), Value(gain)}));
    }));
    return true;
}

CCBSequenceProperty* CCBReader::readChannel(const std::function<std::pair<float, Value>()>& readKeyframeValue)
{
    const int count = readCount();
    // An empty channel is stored as null rather than as a channel without keyframes.
    if (count == 0) return nullptr;
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (int i = 0; i < count; ++i) {
        // The callback moves the cursor past exactly one keyframe. Channel keyframes have no
        // easing fields, which is why readKeyframe cannot serve here.
        const auto [time, value] = readKeyframeValue();
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(value);
        channel->getKeyframes().pushBack(keyframe);
    }
    return channel;
}

CCBKeyframe* CCBReader::readKeyframe(int propertyType)
{
    CCBKeyframe* keyframe = CCBKeyframe::create();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    // Only easing types in this range are followed by an option in the data. Reading it for
    // another type would swallow the start of the value. The test depends on the enumerators
    // between the two ends being contiguous.
    const bool hasOption = easingType >= int(CCBEasingType::EaseIn) && easingType <= int(CCBEasingType::ElasticInOut);
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(hasOption ? readFloat() : 0.0f);

    // The keyframe does not say what kind of value follows; the property's type does, and each
    // case must consume exactly that layout.
    switch (CCBPropertyType(propertyType)) {
    case CCBPropertyType::Check:
        keyframe->setValue(Value(readBool()));
        break;
    case CCBPropertyType::Byte:
        keyframe->setValue(Value(readByte()));
        break;
    case CCBPropertyType::Color3: {
        ValueMap color;
        color["r"] = Value(readByte());
        color["g"] = Value(readByte());
        color["b"] = Value(readByte());
        keyframe->setValue(Value(std::move(color)));
        break;
    }
    case CCBPropertyType::Degrees:
        keyframe->setValue(Value(readFloat()));
        break;
    case CCBPropertyType::Position:
    case CCBPropertyType::ScaleLock:
    case CCBPropertyType::FloatXY: {
        const float x = readFloat();
        const float y = readFloat();
        keyframe->setValue(Value(ValueVector{Value(x), Value(y)}));
        break;
    }
    case CCBPropertyType::SpriteFrame: {
        const std::string spriteSheet = readCachedString();
        const std::string spriteFile = readCachedString();
        // A frame is kept as the keyframe's object, not its value, and is null when the image
        // cannot be found.
        keyframe->setObject(loadSpriteFrame(spriteSheet, spriteFile));
        break;
    }
    // Other types consume no bytes and leave the keyframe without a value.
    default:
        break;
    }
    return keyframe;
}

Node* CCBReader::readNodeGraph(Node* parent)
{
    // readTopLevel normally provides this; a call from elsewhere gets counters of its own.
    if (!_nesting) _nesting = std::make_shared<NestingState>();
    // The count runs on through embedded documents, so the limit applies to the combined tree and
    // bounds the recursion.
    NodeDepth depth(_nesting->nodeDepth);
    if (_nesting->nodeDepth > kMaxNodeDepth) {
        stopReading("node records nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    }

    const std::string className = readCachedString();
    // Present in every record of a script-controlled document, and so read for each node, though
    // only the root's name is used below.
    const std::string controllerName = _jsControlled ? readCachedString() : std::string();
    const int memberTargetType = readInt(false);
    const std::string memberName = memberTargetType != 0 ? readCachedString() : std::string();

    // Without a library no class has a loader. The size of an unknown record cannot be told, so
    // the read stops instead of skipping it.
    NodeLoader* loader = _nodeLoaderLibrary ? _nodeLoaderLibrary->getNodeLoader(className) : nullptr;
    if (!loader) {
        log("no corresponding node loader for %s", className.c_str());
        stopReading("no node loader for the class \"" + className + "\"");
    }
    Node* node = loader->loadNode(parent, this);
    if (!node) stopReading("the loader of \"" + className + "\" made no node");
    // The first node made is the document's root. It is registered before its properties are read,
    // so that code running during the parse can already ask the manager for it.
    if (!_animationManager->getRootNode()) _animationManager->setRootNode(node);
    if (_jsControlled && node == _animationManager->getRootNode()) {
        _animationManager->setDocumentControllerName(controllerName);
    }

    // These come before the plain properties in the data, and the names collected stay in
    // _animatedProperties while parseProperties runs.
    readAnimatedProperties(node);
    loader->parseProperties(node, parent, this);
    // Remembered now, because placeEmbeddedRoot may change node to the embedded root, which is no
    // longer a CCBFile.
    const bool isPlaceholder = dynamic_cast<CCBFile*>(node) != nullptr;
    if (isPlaceholder) placeEmbeddedRoot(node);
    // From here on node is the embedded root if there is one, so that root receives the member
    // name and the children.
    assignMemberVariable(node, memberTargetType, memberName);
    if (!_jsControlled) assignCustomProperties(node, loader->getCustomProperties());
    _animatedProperties.clear();

    readChildren(node);
    // The children are in place by now, but the node itself is not yet added to its parent. An
    // embedded root was already handled by the reader of its own document and is not announced
    // again.
    if (!isPlaceholder) notifyLoaded(node, loader);
    return node;
}

void CCBReader::readAnimatedProperties(Node* node)
{
    _animatedProperties.clear();
    CCBNodeSequences sequences;
    const int sequenceCount = readCount();
    for (int i = 0; i < sequenceCount; ++i) {
        const int sequenceId = readInt(false);
        CCBSequenceProperties properties;
        const int propertyCount = readCount();
        for (int j = 0; j < propertyCount; ++j) {
            CCBSequenceProperty* property = CCBSequenceProperty::create();
            property->setName(readCachedString());
            property->setType(readInt(false));
            _animatedProperties.insert(property->getName());
            const int keyframeCount = readCount();
            for (int k = 0; k < keyframeCount; ++k) {
                property->getKeyframes().pushBack(readKeyframe(property->getType()));
            }
            properties.insert(property->getName(), property);
        }
        // A sequence id that occurs twice keeps only the later set of properties.
        sequences[sequenceId] = std::move(properties);
    }
    // Nodes without keyframes are not registered with the manager at all.
    if (sequenceCount > 0) _animationManager->addNode(node, std::move(sequences));
}

void CCBReader::placeEmbeddedRoot(Node*& node)
{
    auto* placeholder = static_cast<CCBFile*>(node);
    Node* embedded = placeholder->getCCBFileNode();
    // An embedded document that could not be loaded leaves the empty
    // placeholder in the tree.
    if (!embedded) return;
    // The placeholder received its place from the outer document, which wins over what the
    // embedded document says about its root.
    embedded->setPosition(placeholder->getPosition());
    embedded->setRotation(placeholder->getRotation());
    embedded->setScaleX(placeholder->getScaleX());
    embedded->setScaleY(placeholder->getScaleY());
    embedded->setTag(placeholder->getTag());
    // The embedded root is shown whatever the placeholder's own visibility was.
    embedded->setVisible(true);
    // The outer document's keyframes were recorded for the placeholder, before the embedded root
    // took over; left there, they would animate a node that is not in the tree.
    _animationManager->moveAnimationsFromNode(placeholder, embedded);
    if (_animationManager->getRootNode() == placeholder) _animationManager->setRootNode(embedded);
    // The placeholder was the embedded root's only holder: the caller adds it.
    embedded->retain();
    embedded->autorelease();
    placeholder->setCCBFileNode(nullptr);
    node = embedded;
}

void CCBReader::assignMemberVariable(Node* node, int targetType, const std::string& name)
{
    if (targetType == int(CCBTargetType::None)) return;
    // Scripts bind names later, so name and node are only listed, always as a pair to keep both
    // lists in step. The root's go to the manager, the owner's to this reader.
    if (_jsControlled) {
        if (targetType == int(CCBTargetType::DocumentRoot)) {
            _animationManager->addDocumentOutletName(name);
            _animationManager->addDocumentOutletNode(node);
        } else {
            addOwnerOutletName(name);
            addOwnerOutletNode(node);
        }
        return;
    }
    Ref* target = targetType == int(CCBTargetType::DocumentRoot) ? _animationManager->getRootNode()
                  : targetType == int(CCBTargetType::Owner)      ? _owner
                                                                 : nullptr;
    if (!target) return;
    auto* targetAssigner = dynamic_cast<CCBMemberVariableAssigner*>(target);
    const bool assigned = targetAssigner && targetAssigner->assignMember(target, name, node);
    // The reader's helper is asked only when the target is no assigner or declined the node.
    if (!assigned && _memberVariableAssigner) _memberVariableAssigner->assignMember(target, name, node);
}

void CCBReader::assignCustomProperties(Node* node, const ValueMap& properties)
{
    auto* nodeAssigner = dynamic_cast<CCBMemberVariableAssigner*>(node);
    // The helper gets custom properties only for nodes that are assigners themselves and turned
    // the value down.
    if (!nodeAssigner) return;
    for (const auto& [name, value] : properties) {
        if (!nodeAssigner->assignCustomProperty(node, name, value) && _memberVariableAssigner) {
            _memberVariableAssigner->assignCustomProperty(node, name, value);
        }
    }
}

void CCBReader::readChildren(Node* node)
{
    const int count = readCount();
    // A child is read with its whole subtree before it is added; node is passed along so that its
    // loader can refer to the parent.
    for (int i = 0; i < count; ++i) node->addChild(readNodeGraph(node));
}

void CCBReader::notifyLoaded(Node* node, NodeLoader* loader)
{
    // A node that listens for itself takes the place of the reader's listener; the two are never
    // both told.
    if (auto* listener = dynamic_cast<NodeLoaderListener*>(node)) {
        listener->nodeLoaded(node, loader);
    } else if (_nodeLoaderListener) {
        _nodeLoaderListener->nodeLoaded(node, loader);
    }
}

Node* CCBReader::readEmbeddedDocument(const std::string& fileName, Node* parent)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (!_nesting) _nesting = std::make_shared<NestingState>();
    std::vector<std::string>& documents = _nesting->documents;
    // The list holds only documents still being read. A inside B inside A is caught, while using
    // the same document twice side by side is allowed, since its entry is popped after each read.
    if (std::find(documents.begin(), documents.end(), path) != documents.end()) {
        stopReading("the document \"" + path + "\" embeds itself");
    }
    // The top document counts as an entry, so with a limit of 3 it may have three levels below it:
    // the list then holds 4 entries and a further level stops.
    if (int(documents.size()) > kMaxDocumentDepth) {
        stopReading("embedded documents nest deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
    }
    // This total never goes down during a top-level read. It bounds the work where depth alone
    // would not: a chain in which each document embeds the next one twice doubles at every level.
    if (++_nesting->embeddedReads > kMaxEmbeddedReads) {
        stopReading("more than " + std::to_string(kMaxEmbeddedReads) + " embedded documents");
    }

    auto* reader = new CCBReader(this);
    // In the pool from the start, the reader is still released when a stop is thrown through this
    // method.
    reader->autorelease();
    reader->_nesting = _nesting;
    reader->_fileName = path;
    // Sizes relative to the container are measured against the node that holds the document, or
    // the outer container when there is none.
    reader->_animationManager->setRootContainerSize(parent ? parent->getContentSize()
                                                           : _animationManager->getRootContainerSize());
    reader->startCursor(std::make_shared<Data>(files->getDataFromFile(path)));
    reader->setOwner(_owner);
    reader->_animationManager->setOwner(_owner);

    documents.push_back(path);
    // Sharing the map lets readTopLevel attach the manager to its root later. A stop skips the pop
    // below, which does no harm because the stopped read discards the whole nesting state.
    Node* node = reader->readFileWithCleanUp(false, _animationManagers);
    documents.pop_back();

    CCBAnimationManager* manager = reader->_animationManager;
    if (node && manager->getAutoPlaySequenceId() != -1) {
        manager->runAnimationsForSequenceIdTweenDuration(manager->getAutoPlaySequenceId(), 0);
    }
    // With no owner to take them, the owner's names and nodes move up one level at each return,
    // until the top reader can offer them to the script.
    if (_jsControlled && reader->_jsControlled && !reader->_owner) {
        // Names and nodes are separate lists and a null node is never listed, so the shorter one
        // limits the copy.
        const std::size_t callbacks = std::min(reader->_ownerCallbackNames.size(), reader->_ownerCallbackNodes.size());
        for (std::size_t i = 0; i < callbacks; ++i) {
            addOwnerCallbackName(reader->_ownerCallbackNames[i]);
            addOwnerCallbackNode(reader->_ownerCallbackNodes.at(i));
        }
        const std::size_t outlets = std::min(reader->_ownerOutletNames.size(), reader->_ownerOutletNodes.size());
        for (std::size_t i = 0; i < outlets; ++i) {
            addOwnerOutletName(reader->_ownerOutletNames[i]);
            addOwnerOutletNode(reader->_ownerOutletNodes.at(i));
        }
    }
    return node;
}

SpriteFrame* CCBReader::loadSpriteFrame(const std::string& spriteSheet, const std::string& spriteFile)
{
    if (spriteFile.empty()) return nullptr;
    // No sheet means the file is an image by itself, and the frame covers the whole texture.
    if (spriteSheet.empty()) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(_ccbRootPath + spriteFile);
        if (!texture) return nullptr;
        return SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    }
    const std::string sheetPath = _ccbRootPath + spriteSheet;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The insertion succeeds only the first time, so a sheet used by many sprites is added once.
    if (_loadedSpriteSheets.insert(sheetPath).second) cache->addSpriteFrames(sheetPath);
    // The cache is looked up by frame name alone; the sheet only decides what gets loaded.
    return cache->getSpriteFrame(spriteFile);
}

void CCBReader::setOwner(Ref* owner) { assignRetained(_owner, owner); }

void CCBReader::setActionManager(CCBAnimationManager* manager)
{
    assignRetained(_animationManager, manager);
    // Tells the next readTopLevel to use this manager instead of making a new one.
    _managerSetSinceRead = true;
}

void CCBReader::setAnimationManagers(std::shared_ptr<CCBAnimationManagerMap> managers)
{
    _animationManagers = std::move(managers);
}

ValueVector CCBReader::getOwnerOutletNames() const
{
    return ValueVector(_ownerOutletNames.begin(), _ownerOutletNames.end());
}

ValueVector CCBReader::getOwnerCallbackNames() const
{
    return ValueVector(_ownerCallbackNames.begin(), _ownerCallbackNames.end());
}

void CCBReader::addOwnerOutletNode(Node* node)
{
    if (node) _ownerOutletNodes.pushBack(node);
}

void CCBReader::addOwnerCallbackNode(Node* node)
{
    if (node) _ownerCallbackNodes.pushBack(node);
}

void CCBReader::addOwnerCallbackControlEvents(int controlEvents) { _ownerCallbackControlEvents.emplace_back(controlEvents); }

void CCBReader::addDocumentCallbackName(const std::string& name) { _animationManager->addDocumentCallbackName(name); }

void CCBReader::addDocumentCallbackNode(Node* node)
{
    if (node) _animationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(int controlEvents)
{
    _animationManager->addDocumentCallbackControlEvents(controlEvents);
}

float CCBReader::getResolutionScale() { return s_resolutionScale; }

void CCBReader::setResolutionScale(float scale) { s_resolutionScale = scale; }

bool CCBReader::endsWith(const std::string& text, const std::string& ending)
{
    // The length test comes first, as the unsigned subtraction would wrap for a shorter text. For
    // "a.ccbi" and ".ccbi" the comparison starts at 6 - 5 = 1.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string CCBReader::deletePathExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string CCBReader::lastPathComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "ui/menu.ccbi" gives "menu.ccbi"; a path that ends in a slash gives an empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CCBReader::cleanUpNodeGraph(Node* node)
{
    // Drops whatever user objects were set during loading, so that afterwards only the roots
    // entered in the manager map carry one.
    node->setUserObject(nullptr);
    for (Node* child : node->getChildren()) cleanUpNodeGraph(child);
}

}  // namespace brim
