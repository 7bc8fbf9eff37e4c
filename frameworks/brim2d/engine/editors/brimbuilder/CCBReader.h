#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "foundation/Data.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"

namespace brim {

class CCBAnimationManager;
class CCBKeyframe;
class CCBMemberVariableAssigner;
class CCBSelectorResolver;
class CCBSequence;
class CCBSequenceProperty;
class Node;
class NodeLoaderLibrary;
class NodeLoaderListener;
class Scene;
class SpriteFrame;

/** The managers of a document and of all the documents it embeds, by root node. */
using CCBAnimationManagerMap = Map<Node*, CCBAnimationManager*>;

/**
 * Reads a BrimBuilder ".ccbi" document into a live node tree.
 *
 * The file is outside input: every read is checked against the bytes left,
 * and the first problem (a truncated field, an index outside the string
 * table, a count the file cannot hold, a class without a loader, a property
 * type the format does not have, a document that embeds itself or nests too
 * deep) stops the whole read with null and one log line naming the file.
 * A stopped read leaves no tree behind: what it made was autoreleased.
 *
 * A reader may be reused: every top-level read starts with an empty string
 * table, empty outlet and callback lists and a fresh animation manager
 * (unless one was set with setActionManager since the last read).
 */
class CCBReader : public Ref {
public:
    /** Embedded documents nest at most this deep. */
    static constexpr int kMaxDocumentDepth = 32;
    /** Node records nest at most this deep, embedded documents included. */
    static constexpr int kMaxNodeDepth = 2048;
    /**
     * Embedded documents read for one top-level read: a few files that each
     * embed the next twice would otherwise take 2^depth reads.
     */
    static constexpr int kMaxEmbeddedReads = 4096;

    explicit CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* memberVariableAssigner = nullptr,
                       CCBSelectorResolver* selectorResolver = nullptr,
                       NodeLoaderListener* nodeLoaderListener = nullptr);
    /** A reader for a document embedded in the parent's: shares its settings, not its state. */
    explicit CCBReader(CCBReader* parent);
    CCBReader();
    ~CCBReader() override;
    CCBReader(const CCBReader&) = delete;
    CCBReader& operator=(const CCBReader&) = delete;

    /** ".ccbi" is appended to a name that does not end with it. */
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize);
    Node* readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize);
    Scene* createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner = nullptr);
    Scene* createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize);

    /** The body shared by top-level reads and embedded documents. */
    Node* readFileWithCleanUp(bool cleanUp, std::shared_ptr<CCBAnimationManagerMap> animationManagers);

    /**
     * Points the cursor at the first byte of the data, for reading fields
     * one by one. A problem then throws CCBReadStop (CCBReadStop.h), which
     * only the read operations above catch.
     */
    void startCursor(std::shared_ptr<Data> data);

    // The steps of a read, also used by the property parsers. A problem in
    // the file stops the whole read (see the class comment).
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    Node* readNodeGraph(Node* parent);
    CCBKeyframe* readKeyframe(int propertyType);
    bool readCallbackKeyframesForSeq(CCBSequence* sequence);
    bool readSoundKeyframesForSeq(CCBSequence* sequence);
    int readInt(bool isSigned);
    float readFloat();
    unsigned char readByte();
    bool readBool();
    std::string readCachedString();
    std::string readUTF8();
    bool getBit();
    void alignBits();
    /**
     * A count of things that each take at least one byte: one the file
     * cannot hold stops the read.
     */
    int readCount();
    /** Stops the whole read with a log line naming the file and the problem. */
    [[noreturn]] void stopReading(const std::string& problem) const;

    /** Makes and reads the reader of an embedded document; null when the file cannot be loaded. */
    Node* readEmbeddedDocument(const std::string& fileName, Node* parent);
    /**
     * A sprite frame named in the file (the root path prefixed): a whole
     * image without a sheet, else a frame of the sheet, which is loaded
     * once per reader. Null for no file or when it cannot be loaded.
     */
    SpriteFrame* loadSpriteFrame(const std::string& spriteSheet, const std::string& spriteFile);

    CCBAnimationManager* getActionManager() const { return _animationManager; }
    /** Kept for the next read: setting a manager marks it as the caller's. */
    void setActionManager(CCBAnimationManager* manager);
    std::shared_ptr<CCBAnimationManagerMap> getAnimationManagers() const { return _animationManagers; }
    void setAnimationManagers(std::shared_ptr<CCBAnimationManagerMap> managers);
    Vector<CCBAnimationManager*>& getAnimationManagersForNodes() { return _animationManagersForNodes; }
    Vector<Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }

    Ref* getOwner() const { return _owner; }
    bool isJSControlled() const { return _jsControlled; }
    std::set<std::string>& getAnimatedProperties() { return _animatedProperties; }
    std::set<std::string>& getLoadedSpriteSheet() { return _loadedSpriteSheets; }
    CCBMemberVariableAssigner* getCCBMemberVariableAssigner() const { return _memberVariableAssigner; }
    CCBSelectorResolver* getCCBSelectorResolver() const { return _selectorResolver; }
    NodeLoaderListener* getNodeLoaderListener() const { return _nodeLoaderListener; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _nodeLoaderLibrary; }
    const std::string& getCCBRootPath() const { return _ccbRootPath; }
    void setCCBRootPath(const char* rootPath) { _ccbRootPath = rootPath ? rootPath : ""; }

    Vector<Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    Vector<Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackControlEvents; }
    ValueVector getOwnerOutletNames() const;
    ValueVector getOwnerCallbackNames() const;
    void addOwnerOutletName(const std::string& name) { _ownerOutletNames.push_back(name); }
    void addOwnerOutletNode(Node* node);
    void addOwnerCallbackName(const std::string& name) { _ownerCallbackNames.push_back(name); }
    void addOwnerCallbackNode(Node* node);
    void addOwnerCallbackControlEvents(int controlEvents);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackControlEvents(int controlEvents);

    /** The process-wide factor of positions, sizes and scales whose type asks for it. */
    static float getResolutionScale();
    static void setResolutionScale(float scale);

    static bool endsWith(const std::string& text, const std::string& ending);
    static std::string deletePathExtension(const std::string& path);
    static std::string lastPathComponent(const std::string& path);
    /** Clears the user object of the node and of all its descendants. */
    static void cleanUpNodeGraph(Node* node);

private:
    Node* readTopLevel(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize, const std::string& name);
    void clearDocumentState(bool keepActionManager);
    void setOwner(Ref* owner);
    Node* readNodeGraphGuarded(Node* parent);
    // A callback or sound track: null when it has no keyframes.
    CCBSequenceProperty* readChannel(const std::function<std::pair<float, Value>()>& readKeyframeValue);
    void readAnimatedProperties(Node* node);
    void placeEmbeddedRoot(Node*& node);
    void assignMemberVariable(Node* node, int targetType, const std::string& name);
    void assignCustomProperties(Node* node, const ValueMap& properties);
    void readChildren(Node* node);
    void notifyLoaded(Node* node, class NodeLoader* loader);
    std::size_t bytesLeft() const;
    void need(std::size_t bytes, const char* what);

    std::shared_ptr<Data> _data;
    const unsigned char* _bytes = nullptr;
    int _currentByte = -1;
    int _currentBit = -1;
    std::vector<std::string> _stringCache;
    std::set<std::string> _loadedSpriteSheets;
    Ref* _owner = nullptr;
    CCBAnimationManager* _animationManager = nullptr;
    std::shared_ptr<CCBAnimationManagerMap> _animationManagers;
    std::set<std::string> _animatedProperties;
    NodeLoaderLibrary* _nodeLoaderLibrary = nullptr;
    NodeLoaderListener* _nodeLoaderListener = nullptr;
    CCBMemberVariableAssigner* _memberVariableAssigner = nullptr;
    CCBSelectorResolver* _selectorResolver = nullptr;
    std::vector<std::string> _ownerOutletNames;
    Vector<Node*> _ownerOutletNodes;
    Vector<Node*> _nodesWithAnimationManagers;
    Vector<CCBAnimationManager*> _animationManagersForNodes;
    std::vector<std::string> _ownerCallbackNames;
    Vector<Node*> _ownerCallbackNodes;
    ValueVector _ownerCallbackControlEvents;
    std::string _ccbRootPath;
    bool _jsControlled = false;

    // Guards against documents that nest without end: the files being read
    // and the node depth, shared by a top-level reader and its sub-readers.
    struct NestingState {
        std::vector<std::string> documents;
        int nodeDepth = 0;
        int embeddedReads = 0;
    };
    std::shared_ptr<NestingState> _nesting;
    std::string _fileName;
    bool _hasRead = false;
    bool _managerSetSinceRead = false;
};

}  // namespace brim
