#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Value.h"

namespace brim {

class Data;

/**
 * The process-wide access to files. Relative names are resolved by trying
 * each search path, and within it each resolution folder, in order; every
 * answer is cached until the search configuration changes or the cache is
 * purged. Absolute names bypass the search and the cache, which is what
 * makes them the only names other threads may read.
 *
 * Paths are UTF-8 with '/' separators. Failures are quiet: a missing file
 * gives empty data, "" or null, and an unresolved name comes back unchanged.
 */
class FileUtils {
public:
    /** The singleton, made for the platform on first use. */
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    /** The text of the file up to its first 0 byte; "" when it cannot be read. */
    virtual std::string getStringFromFile(const std::string& filename);
    /** All bytes of the file; empty when it is missing, unreadable or empty. */
    virtual Data getDataFromFile(const std::string& filename);
    /** A malloc'd buffer the caller frees, or null; size is the bytes read (0 on failure). */
    virtual unsigned char* getFileData(const std::string& filename, const char* mode,
                                       ssize_t* size);
    /** One member of a zip archive, malloc'd, or null; size 0 on failure. */
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath,
                                              const std::string& filename, ssize_t* size);

    virtual std::string fullPathForFilename(const std::string& filename);
    /** Reads a lookup dictionary file: "metadata"/"version" 1 and the "filenames" map. */
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    /** The folder of relativeFile joined with the (looked-up) name; no search. */
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    /** The cache is kept: names already resolved keep their answer. */
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    /** The cache is kept: names already resolved keep their answer. */
    void addSearchPath(const std::string& path, bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const;
    /** The names resolved so far and their full paths. */
    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }

    /** A folder the game may write to, ending in '/'. */
    virtual std::string getWritablePath() const = 0;

    virtual bool isFileExist(const std::string& filename);
    virtual bool isAbsolutePath(const std::string& path) const;

    /** Kept for scripts; no file operation consults it. */
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    /** A property list read into a map; empty when it cannot be read. */
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    /** Writes the map as a property list; false when the file cannot be written. */
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

protected:
    FileUtils();

    /** Sets the default search configuration from _defaultResRootPath. */
    virtual bool init();
    /** The lookup dictionary's replacement for the name, or the name itself. */
    virtual std::string getNewFilename(const std::string& filename) const;
    /** Whether a file (not a folder) exists; relative paths are taken from the resource root. */
    virtual bool isFileExistInternal(const std::string& filename) const = 0;
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    /** The joined path when that file exists, else "". */
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrder;
    std::vector<std::string> _searchPaths;
    std::string _defaultResRootPath;
    std::unordered_map<std::string, std::string> _fullPathCache;

    static FileUtils* s_sharedFileUtils;

private:
    /** The first existing candidate over search paths and resolution folders, or "". */
    std::string searchFullPath(const std::string& filename);
    std::string withResourceRoot(const std::string& path) const;
};

}  // namespace brim
