#pragma once

#include <string>

namespace brim::brimstudio {

struct ComponentLoadData;

/**
 * The part of a scene-file component entry that every component reads
 * alike, from either form: the class and component names, and the file
 * data (path, plist file, resource type) with the file names resolved to
 * full paths. In binary these stand by position among the entry's
 * children; a child the record lacks is absent.
 */
struct SceneComponentEntry {
    /** Where the binary form keeps the file data record: child 4, or 3 for attributes. */
    enum class FileDataAt { kChild4 = 4, kChild3 = 3 };
    /** Which file names the component needs: the path, or the path or the plist file. */
    enum class Needs { kPath, kPathOrPlist };

    /**
     * False when the data holds no entry, or the entry lacks its class name,
     * its file data or the file names the component needs.
     */
    bool read(const ComponentLoadData* data, FileDataAt fileDataAt, Needs needs);

    bool isJson = false;
    std::string className;
    /** The entry's name, or the class name when it has none or an empty one. */
    std::string componentName;
    bool hasPath = false;
    bool hasPlist = false;
    /** As written in the file. */
    std::string path;
    std::string fullPath;
    std::string fullPlistPath;
    int resourceType = -1;
};

/** The text of child `index` of a binary entry; null when the entry is JSON or lacks the child. */
const char* binaryMemberText(const ComponentLoadData& data, int index);

/** The text from the last "." to the end, upper-cased; empty without a ".". */
std::string upperCaseExtension(const std::string& fileName);

}  // namespace brim::brimstudio
