#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

namespace brim {

class Node;

namespace brimstudio::timeline {

/**
 * Builds the node tree of a timeline file: plain nodes, nested timeline
 * files ("SubGraph"), sprites, particle systems and UI widgets, each
 * carrying its action tag as an ActionTimelineData user object. Reading a
 * file also hands its "action" to the ActionTimelineCache under the same
 * name, so createAction(file) then animates createNode(file).
 *
 * Nested files are read at most kMaxFileNesting deep and never inside
 * themselves, and node objects at most kMaxNodeDepth deep in all: a file
 * that includes itself would otherwise recurse without end.
 */
class NodeReader {
public:
    /** Makes a node (one reference owed by the caller) from a node's "options", or null. */
    using NodeCreator = std::function<Node*(const rapidjson::Value& options)>;

    static constexpr int kMaxFileNesting = 32;
    static constexpr int kMaxNodeDepth = 256;

    static NodeReader* getInstance();
    static void destroyInstance();

    /** A reader with no creators until init(). */
    NodeReader() = default;
    ~NodeReader() = default;
    NodeReader(const NodeReader&) = delete;
    NodeReader& operator=(const NodeReader&) = delete;

    /** Enters the creators of the 22 class names of the files. */
    void init();
    void purge() {}

    /**
     * Reads the tree of the file (null when it has none), after taking the
     * file's folder as the JSON path when folders are recorded (else an empty
     * one); the UI reader resolves widget files against the same folder.
     */
    Node* createNode(const std::string& fileName);
    /** Reads the tree of the file and caches the file's action. */
    Node* loadNodeWithFile(const std::string& fileName);
    /** The tree of a timeline file's text, autoreleased; null for no tree. */
    Node* loadNodeWithContent(const std::string& content);

    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }
    /** The folder, with its trailing "/", that sprite and texture names are read against. */
    void setJsonPath(const std::string& jsonPath) { _jsonPath = jsonPath; }
    const std::string& getJsonPath() const { return _jsonPath; }

private:
    /** Sets the JSON path, and the UI reader's, to the folder of the file (or empty). */
    void takeFolderOf(const std::string& fileName);
    /** The folder both this reader and the UI reader read names against. */
    void useJsonPath(const std::string& jsonPath);
    void loadSpriteSheets(const rapidjson::Value& root) const;
    /** One node object and its children; one reference owed by the caller. */
    Node* loadNode(const rapidjson::Value& json);
    void initNode(Node* node, const rapidjson::Value& options) const;

    Node* loadSimpleNode(const rapidjson::Value& options);
    Node* loadSubGraph(const rapidjson::Value& options);
    Node* loadSprite(const rapidjson::Value& options);
    Node* loadParticle(const rapidjson::Value& options);
    Node* loadWidget(const rapidjson::Value& options);

    std::unordered_map<std::string, NodeCreator> _funcs;
    bool _recordJsonPath = true;
    std::string _jsonPath;
    /** The full paths of the files being read, outermost first. */
    std::vector<std::string> _filesBeingRead;
    int _nodeDepth = 0;
};

}  // namespace brimstudio::timeline
}  // namespace brim
