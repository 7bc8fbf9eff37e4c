#pragma once

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

namespace brim {

class Component;
class Node;
class Ref;
class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

class ComRender;

/**
 * Builds a node tree from an editor scene file, JSON (".json") or binary
 * (".csb"): every game object becomes a node with its position, visibility,
 * tag, z order, scale and rotation, carries the components listed for it
 * and holds its child game objects; the scene's triggers go to TriggerMng.
 * Extensions are compared regardless of case. Main thread only.
 */
class SceneReader {
public:
    /** The game object's node is an empty node; its render component adds the rendered node as a child. */
    static constexpr int kAttachEmptyNode = 0;
    /** A game object whose render component loaded is the rendered node itself (any non-zero value). */
    static constexpr int kAttachRenderNode = 1;

    /** Called once for every component entry read, with the component (null when none) and the load data. */
    using ComponentCallback = std::function<void(Ref*, void*)>;

    static SceneReader* getInstance();
    /** Also deletes the JSON accessors, the trigger manager and the audio engine. */
    static void destroyInstance();
    static const char* sceneReaderVersion() { return "1.0.0.0"; }

    virtual ~SceneReader();

    /** The root of the tree (autoreleased), or null. */
    Node* createNodeWithSceneFile(const std::string& fileName, int attachType = kAttachEmptyNode);
    /**
     * The same from a file image already in memory; the name's extension
     * chooses the form, and log lines name the scene by it.
     */
    Node* createNodeWithSceneData(const std::string& data, const std::string& fileName,
                                  int attachType = kAttachEmptyNode);
    /**
     * The last root read when its tag matches, else its first descendant
     * with the tag, depth first; null when there is none, no scene was read
     * or the last root has been destroyed.
     */
    Node* getNodeByTag(int tag);
    void setTarget(const ComponentCallback& callback) { _componentCallback = callback; }
    /** The attach type field; reading a scene does not change it. */
    int getAttachComponentType() const { return _attachType; }

private:
    SceneReader();

    /** The components of one game object, as read. */
    struct GameObjectComponents {
        ComRender* render = nullptr;
        std::vector<Component*> others;
    };

    enum class Form { kJson, kBinary, kNone };
    /** By the extension; logs the name when it names no form. */
    static Form formOf(const std::string& fileName);
    Node* readJsonScene(const std::string& text, const std::string& sceneName, int attachType);
    Node* readBinaryScene(const unsigned char* bytes, size_t size, const std::string& sceneName, int attachType);
    // Game objects below the root, as deep as the node reader reads nodes:
    // each level is a frame of recursion.
    static constexpr int kMaxGameObjectDepth = 256;
    /** False, with one line per read, past the limit. */
    bool isWithinDepth(int depth);
    Node* nodeFromJson(const rapidjson::Value& object, Node* parent, int attachType, int depth);
    Node* nodeFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode& record, Node* parent,
                         int attachType, int depth);
    GameObjectComponents componentsFromJson(const rapidjson::Value& object);
    GameObjectComponents componentsFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* components);
    /** The game object's node, added to its parent; the root is a new node. */
    static Node* attachGameObject(GameObjectComponents& components, Node* parent, int attachType);
    void rememberRoot(Node* root);
    void reportComponent(Ref* component, void* data) const;

    ComponentCallback _componentCallback;
    Node* _sceneRoot = nullptr;  // not retained: watched, and forgotten when it dies
    int _attachType = kAttachEmptyNode;
    bool _depthReported = false;
};

}  // namespace brimstudio
}  // namespace brim
