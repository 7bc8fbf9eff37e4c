/*
 * Turns file names into full paths and reads the files into memory, leaving property lists and zip
 * members to helper classes. The reading functions resolve their name through fullPathForFilename,
 * which asks the cache first and then searches with the name the lookup dictionary gives; plain
 * reads then share one open, read and close helper. Setters that replace the search configuration
 * empty the cache, while those that add an entry leave it. init copies _defaultResRootPath into
 * the search paths, so the root must be set before it runs.
 */
#include "platform/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/DictMaker.h"
#include "platform/PlistWriter.h"
#include "platform/ZipUtils.h"

namespace brim {

namespace {

// One flag for the whole process, outside the class, so it outlives destroyInstance.
bool popupNotify = true;

// An empty path stays empty. As a resolution folder it means no subfolder, and a slash added to it
// would be doubled in the joined path.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// Despite the name, front chooses which end. Earlier entries are tried first, so an entry put in
// front takes precedence.
void insertAtEnd(std::vector<std::string>& list, std::string entry, bool front) {
    list.insert(front ? list.begin() : list.end(), std::move(entry));
}

/**
 * Reads an open file to its end into a malloc'd buffer with `extra` spare
 * bytes behind the data. The size a file reports is only a first guess:
 * files that grow, shrink or report no size (/proc) are read as they are.
 */
unsigned char* readToEnd(FILE* file, size_t extra, size_t* length) {
    struct stat info;
    size_t capacity = 4096;
    if (fstat(fileno(file), &info) == 0) {
        // On Linux fopen can open a folder for reading, so folders have to be turned away here.
        if (S_ISDIR(info.st_mode)) {
            return nullptr;
        }
        if (info.st_size > 0) {
            capacity = size_t(info.st_size);
        }
    }
    // capacity leaves out the extra bytes, so they remain free behind the data however often the
    // buffer grows.
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity + extra));
    size_t total = 0;
    while (buffer) {
        total += std::fread(buffer + total, 1, capacity - total, file);
        // A short read means end of file or an error; the ferror test after the loop tells them
        // apart.
        if (total < capacity) {
            break;
        }
        // Full: probe for more (a file that grew, or one without a size).
        int next = std::fgetc(file);
        // A file that matches its reported size ends here, without a reallocation.
        if (next == EOF) {
            break;
        }
        // Doubling keeps the number of copies low: 10000 bytes from a file that reports no size go
        // through capacities 4096, 8192 and 16384. When realloc fails the old block is still
        // allocated, hence the free below.
        auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, capacity * 2 + extra));
        if (!bigger) {
            std::free(buffer);
            return nullptr;
        }
        buffer = bigger;
        // The probe has already taken this byte from the stream, so it must be stored or it would
        // be lost.
        buffer[total++] = static_cast<unsigned char>(next);
        capacity *= 2;
    }
    // Also reached when malloc failed. length is not written on failure, so callers set it to 0
    // beforehand.
    if (!buffer || std::ferror(file)) {
        std::free(buffer);
        return nullptr;
    }
    *length = total;
    return buffer;
}

unsigned char* readWholeFile(const std::string& fullPath, const char* mode, size_t extra,
                             size_t* length) {
    FILE* file = std::fopen(fullPath.c_str(), mode);
    if (!file) {
        return nullptr;
    }
    unsigned char* bytes = readToEnd(file, extra, length);
    std::fclose(file);
    return bytes;
}

}  // namespace

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() = default;

void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

// The empty resolution folder lets files lying directly in a search path be found.
bool FileUtils::init() {
    _searchPaths.push_back(_defaultResRootPath);
    _searchResolutionsOrder.push_back("");
    return true;
}

// Call this after files have been moved or deleted, because cached answers are not checked against
// the disk again.
void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

// --- reading ---------------------------------------------------------------

std::string FileUtils::getStringFromFile(const std::string& filename) {
    if (filename.empty()) {
        return "";
    }
    size_t length = 0;
    // The one spare byte is for the terminating 0 written below.
    unsigned char* bytes = readWholeFile(fullPathForFilename(filename), "rb", 1, &length);
    if (!bytes) {
        return "";
    }
    bytes[length] = 0;
    std::string text(reinterpret_cast<const char*>(bytes));
    std::free(bytes);
    return text;
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    Data data;
    if (filename.empty()) {
        return data;
    }
    size_t length = 0;
    unsigned char* bytes = readWholeFile(fullPathForFilename(filename), "rb", 0, &length);
    // An empty file still yields a buffer, with length 0, so the other branch has to free it. On
    // success the buffer is left to data and not freed here.
    if (bytes && length > 0) {
        data.fastSet(bytes, ssize_t(length));
    } else {
        std::free(bytes);
    }
    return data;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode,
                                      ssize_t* size) {
    ssize_t ignored = 0;
    // Lets the rest of the function write the size without testing the pointer each time.
    if (!size) {
        size = &ignored;
    }
    *size = 0;
    if (filename.empty()) {
        return nullptr;
    }
    size_t length = 0;
    unsigned char* bytes =
        readWholeFile(fullPathForFilename(filename), mode ? mode : "rb", 0, &length);
    // An empty file returns a non-null buffer with size 0, so only null means failure.
    if (bytes) {
        *size = ssize_t(length);
    }
    return bytes;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath,
                                             const std::string& filename, ssize_t* size) {
    // The archive path is passed on as given, without a search.
    return ZipFile::readMember(zipFilePath, filename, size);
}

// --- resolution ------------------------------------------------------------

std::string FileUtils::getNewFilename(const std::string& filename) const {
    // The whole name is the key, folders included, and must match exactly.
    auto it = _filenameLookupDict.find(filename);
    return it == _filenameLookupDict.end() ? filename : it->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename,
                                          const std::string& resolutionDirectory,
                                          const std::string& searchPath) {
    std::string directory;
    std::string file = filename;
    const size_t slash = filename.rfind('/');
    if (slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    // The resolution folder goes between the name's own folder and the file: "ui/icon.png" with
    // "hd/" under "/res/" becomes "/res/ui/hd/icon.png".
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) {
    const std::string path = withTrailingSlash(directory) + filename;
    return isFileExistInternal(path) ? path : "";
}

std::string FileUtils::searchFullPath(const std::string& filename) {
    const std::string newFilename = getNewFilename(filename);
    // All resolution folders of one search path are tried before the next path, so path order
    // outweighs resolution order.
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            std::string candidate = getPathForFilename(newFilename, resolution, searchPath);
            if (!candidate.empty()) {
                // Stored under the name that was asked for, not its replacement, because that is
                // the key callers look up. Misses are not stored, so a missing file is searched
                // for again each time.
                _fullPathCache[filename] = candidate;
                return candidate;
            }
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty()) {
        return "";
    }
    if (isAbsolutePath(filename)) {
        return filename;
    }
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        return cached->second;
    }
    std::string found = searchFullPath(filename);
    // Falling back on the name itself leaves the failure to whoever opens it.
    return found.empty() ? filename : found;
}

bool FileUtils::isFileExist(const std::string& filename) {
    if (filename.empty()) {
        return false;
    }
    if (isAbsolutePath(filename)) {
        return isFileExistInternal(filename);
    }
    // A cached name counts as existing without a look at the disk.
    if (_fullPathCache.count(filename)) {
        return true;
    }
    // The search also fills the cache, so a later read of the same name skips it.
    return !searchFullPath(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// "fonts/a.fnt" and "a.png" give "fonts/a.png"; whether that file exists is not checked.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    const size_t slash = relativeFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : relativeFile.substr(0, slash + 1);
    return folder + getNewFilename(filename);
}

// --- search configuration --------------------------------------------------

std::string FileUtils::withResourceRoot(const std::string& path) const {
    // With root "/res/", "ui" becomes "/res/ui/", while an absolute path only gains its slash.
    const std::string full = isAbsolutePath(path) ? path : _defaultResRootPath + path;
    return withTrailingSlash(full);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _fullPathCache.clear();
    _searchPaths.clear();
    bool namesDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        std::string full = withResourceRoot(path);
        // A comparison of text: full ends in '/', so a non-empty root is recognized only if it
        // ends in '/' too.
        namesDefaultRoot = namesDefaultRoot || full == _defaultResRootPath;
        _searchPaths.push_back(std::move(full));
    }
    // The default root comes last as a fallback, unless the list names it, in which case it keeps
    // its place there.
    if (!namesDefaultRoot) {
        _searchPaths.push_back(_defaultResRootPath);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    insertAtEnd(_searchPaths, withResourceRoot(path), front);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPaths; }

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    _fullPathCache.clear();
    _searchResolutionsOrder.clear();
    bool hasEmpty = false;
    for (const std::string& folder : searchResolutionsOrder) {
        hasEmpty = hasEmpty || folder.empty();
        _searchResolutionsOrder.push_back(withTrailingSlash(folder));
    }
    // Same fallback as for the search paths: files outside any resolution folder must stay
    // reachable.
    if (!hasEmpty) {
        _searchResolutionsOrder.push_back("");
    }
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    insertAtEnd(_searchResolutionsOrder, withTrailingSlash(order), front);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const {
    return _searchResolutionsOrder;
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    ValueMap dict = getValueMapFromFile(fullPath);
    // The file is read and checked before anything is replaced, so a missing or rejected one
    // leaves the current dictionary and cache alone.
    if (dict.empty()) {
        return;
    }
    if (!plist::hasMetadata(dict, "version", 1)) {
        log("FileUtils: %s is not a lookup dictionary of version 1, ignored", fullPath.c_str());
        return;
    }
    const ValueMap* filenames = plist::findMap(dict, "filenames");
    // Without a "filenames" map, ValueMapNull replaces the current dictionary.
    setFilenameLookupDictionary(filenames ? *filenames : ValueMapNull);
}

// --- property lists and flags ----------------------------------------------

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) {
    DictMaker maker;
    return maker.readMapFromFile(fullPathForFilename(filename));
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) {
    DictMaker maker;
    return maker.readVectorFromFile(fullPathForFilename(filename));
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    // The path is handed on as given, with no search and no resource root put in front.
    return PlistWriter::writeToFile(dict, fullPath);
}

void FileUtils::setPopupNotify(bool notify) { popupNotify = notify; }

bool FileUtils::isPopupNotify() const { return popupNotify; }

}  // namespace brim
