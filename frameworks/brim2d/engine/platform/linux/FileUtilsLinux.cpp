#include "platform/linux/FileUtilsLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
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

namespace {

/** The folder's name as a writable folder's name: bytes of other scripts' letters (UTF-8) stay. */
std::string keptName(const std::string& name, bool keepUtf8) {
    std::string kept = name;
    for (char& c : kept) {
        const auto byte = uint8_t(c);
        if (!std::isalnum(byte) && c != '.' && c != '-' && c != '_' && !(keepUtf8 && byte >= 0x80)) {
            c = '_';
        }
    }
    return kept.empty() ? std::string("root") : kept;
}

std::string hashPart(const std::string& game) {
    char hash[9];
    std::snprintf(hash, sizeof(hash), "%08x", unsigned(stableHash(game)));
    return hash;
}

/**
 * Settings of a game folder kept where an earlier version put them (below
 * the sample game's folder, with other scripts' letters as "_") move to the
 * folder that replaced it, once.
 */
void moveEarlierFolder(const std::string& earlier, const std::string& folder) {
    std::error_code error;
    if (earlier == folder || !std::filesystem::is_directory(earlier, error) ||
        std::filesystem::exists(withoutTrailingSlashes(folder), error)) {
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(withoutTrailingSlashes(folder)).parent_path(), error);
    std::filesystem::rename(withoutTrailingSlashes(earlier), withoutTrailingSlashes(folder), error);
    if (error) {
        log("FileUtils: cannot move the settings in %s to %s: %s", earlier.c_str(), folder.c_str(),
            error.message().c_str());
    }
}

}  // namespace

std::string FileUtilsLinux::gameFolderPart(const std::string& gameFolder, const std::string& executablePath) {
    const std::string game = canonicalFolder(gameFolder);
    const std::string exeFolder = executablePath.substr(0, executablePath.rfind('/') + 1);
    if (!exeFolder.empty() && game == canonicalFolder(exeFolder + "../../game")) {
        return "";
    }
    return keptName(game.substr(game.rfind('/') + 1), true) + "-" + hashPart(game) + "/";
}

std::string FileUtilsLinux::gameWritableFolder(const std::string& executableFolder, const std::string& gamePart) {
    if (gamePart.empty() || executableFolder.empty()) {
        return executableFolder;
    }
    return withoutTrailingSlashes(executableFolder) + "-games/" + gamePart;
}

namespace {

const char* const kNoHome = "(no HOME nor absolute XDG_DATA_HOME)";

/**
 * Why a folder below the shared temporary folder may not hold this user's
 * settings, or "" when it may: another user who owns it, can write in it or
 * points it elsewhere could plant settings for the game to read, or read and
 * replace the ones it writes.
 */
std::string unsafeFolderReason(const std::string& path) {
    // A trailing slash would have lstat follow a link to its target.
    struct stat info;
    if (lstat(withoutTrailingSlashes(path).c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISDIR(info.st_mode)) {
        return "it is not a folder";
    }
    if (info.st_uid != geteuid()) {
        return "another user owns it";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "other users may write in it";
    }
    return "";
}

/**
 * Creates the folders of `relative` below `base` one by one, each private
 * to this user (mode 0700), and checks every one of them, made now or
 * found: "" when all may hold settings, else the folder and why not.
 */
std::string makePrivateFolders(const std::string& base, const std::string& relative) {
    std::string path = base;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (end > start) {
            path += relative.substr(start, end - start) + "/";
            if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
                return path + ": " + std::strerror(errno);
            }
            const std::string reason = unsafeFolderReason(path);
            if (!reason.empty()) {
                return path + ": " + reason;
            }
        }
        start = end + 1;
    }
    return "";
}

/** A fresh folder only this user can enter, "<base><name>-XXXXXX/"; "" when none can be made. */
std::string makeFreshPrivateFolder(const std::string& base, const std::string& name) {
    std::string pattern = base + name + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

std::mutex& writableFolderGuard() {
    static std::mutex guard;
    return guard;
}

/** Logs `line` the first time it is asked for with `key` (the folder the game was given). */
void logOncePerFolder(const std::string& key, const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(key).second) {
        log("%s", line.c_str());
    }
}

}  // namespace

std::string FileUtilsLinux::getWritablePath() const {
    const std::string exe = executablePath();
    const std::string part = gameFolderPart(_defaultResRootPath, exe);
    const std::string base = writableFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), exe);
    const std::string folder = gameWritableFolder(base, part);
    if (!base.empty() && !part.empty()) {
        const std::string game = canonicalFolder(_defaultResRootPath);
        moveEarlierFolder(base + "games/" + keptName(game.substr(game.rfind('/') + 1), false) + "-" + hashPart(game) +
                              "/",
                          folder);
    }
    if (!folder.empty() && isDirectoryCreated(folder)) {
        return folder;
    }
    return temporaryWritablePath(folder.empty() ? kNoHome : folder, exe, part);
}

std::string FileUtilsLinux::temporaryWritablePath(const std::string& refused, const std::string& exe,
                                                  const std::string& part) const {
    // Each game still keeps its own folder under the temporary folder, the
    // same every run so that its settings last, as long as no other user can
    // reach into it.
    std::error_code error;
    const std::string temporary = std::filesystem::temp_directory_path(error).string();
    const std::string executableFolder = writableFolderFor(temporary.c_str(), nullptr, exe);
    const std::string fallback = gameWritableFolder(executableFolder, part);
    // The temporary folder itself is shared by design; the folders below it are checked.
    const std::string shared =
        executableFolder.empty() ? "" : executableFolder.substr(0, executableFolder.rfind('/', executableFolder.size() - 2) + 1);
    const std::lock_guard<std::mutex> lock(writableFolderGuard());
    const std::string problem =
        shared.empty() ? "there is no temporary folder" : makePrivateFolders(shared, fallback.substr(shared.size()));
    if (problem.empty()) {
        logOncePerFolder(fallback,
                         "FileUtils: cannot create the writable folder " + refused + "; this game's settings go to " + fallback);
        return fallback;
    }
    // Else one fresh folder for the rest of the process: its name changes
    // with every run, so nothing in it is kept.
    static std::map<std::string, std::string> freshFolders;
    std::string& fresh = freshFolders[fallback];
    if (fresh.empty() || !unsafeFolderReason(fresh).empty()) {
        fresh = shared.empty() ? "" : makeFreshPrivateFolder(shared, exe.substr(exe.rfind('/') + 1));
    }
    if (!fresh.empty()) {
        logOncePerFolder(fresh, "FileUtils: cannot create the writable folder " + refused + " nor use " + problem +
                                    "; this run's settings go to " + fresh + " and will not be kept");
        return fresh;
    }
    const size_t slash = exe.rfind('/');
    const std::string exeFolder = slash == std::string::npos ? _defaultResRootPath : exe.substr(0, slash + 1);
    logOncePerFolder(exeFolder, "FileUtils: cannot create the writable folder " + refused + " nor use " + problem +
                                    ", using the executable's folder");
    return exeFolder;
}

}  // namespace brim
