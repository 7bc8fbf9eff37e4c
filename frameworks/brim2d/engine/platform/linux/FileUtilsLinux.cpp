#include "platform/linux/FileUtilsLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/Log.h"

namespace brim {

namespace {

/** The working folder of the first FileUtils, kept for the whole process. */
std::string& resourceRoot() {
    static std::string root;
    return root;
}

std::string executablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool isDirectoryCreated(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

/** FNV-1a: stable across builds and runs, unlike std::hash. */
uint32_t stableHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ uint8_t(c)) * 16777619u;
    }
    return hash;
}

std::string canonicalFolder(const std::string& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? withoutTrailingSlashes(path) : withoutTrailingSlashes(canonical.string());
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new FileUtilsLinux();
        if (!s_sharedFileUtils->init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

bool FileUtilsLinux::init() {
    std::string& root = resourceRoot();
    if (root.empty()) {
        std::error_code error;
        root = std::filesystem::current_path(error).string();
        if (root.empty() || root.back() != '/') {
            root += '/';
        }
    }
    _defaultResRootPath = root;
    return FileUtils::init();
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filename) const {
    if (filename.empty()) {
        return false;
    }
    const std::string path = isAbsolutePath(filename) ? filename : _defaultResRootPath + filename;
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string FileUtilsLinux::writableFolderFor(const char* dataHome, const char* home,
                                              const std::string& executablePath) {
    std::string base;
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else if (home && home[0] == '/') {
        base = withoutTrailingSlashes(home) + "/.local/share";
    } else {
        return "";
    }
    base = withoutTrailingSlashes(base);

    // Only the file name loses its extension: a dot in a folder name stays.
    std::string name = executablePath.substr(executablePath.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    if (name.empty()) {
        return "";
    }
    return (base == "/" ? "" : base) + "/" + name + "/";
}

std::string FileUtilsLinux::gameFolderPart(const std::string& gameFolder, const std::string& executablePath) {
    const std::string game = canonicalFolder(gameFolder);
    const std::string exeFolder = executablePath.substr(0, executablePath.rfind('/') + 1);
    if (!exeFolder.empty() && game == canonicalFolder(exeFolder + "../../game")) {
        return "";
    }
    std::string name = game.substr(game.rfind('/') + 1);
    for (char& c : name) {
        if (!std::isalnum(uint8_t(c)) && c != '.' && c != '-' && c != '_') {
            c = '_';
        }
    }
    char hash[9];
    std::snprintf(hash, sizeof(hash), "%08x", unsigned(stableHash(game)));
    return "games/" + (name.empty() ? std::string("root") : name) + "-" + hash + "/";
}

std::string FileUtilsLinux::getWritablePath() const {
    const std::string exe = executablePath();
    std::string folder = writableFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), exe);
    if (!folder.empty()) {
        // Each game folder keeps its own settings and downloads.
        folder += gameFolderPart(_defaultResRootPath, exe);
    }
    if (!folder.empty() && isDirectoryCreated(folder)) {
        return folder;
    }
    log("FileUtils: cannot create the writable folder %s, using the executable's folder",
        folder.c_str());
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? _defaultResRootPath : exe.substr(0, slash + 1);
}

}  // namespace brim
