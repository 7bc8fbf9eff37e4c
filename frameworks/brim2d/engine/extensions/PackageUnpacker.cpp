#include "extensions/PackageUnpacker.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "foundation/Log.h"
#include "platform/linux/FileDescriptor.h"

namespace brim {
namespace extension {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBufferBytes = 8192;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

/** The name's components, split at either separator; empty and "." ones dropped. */
std::vector<std::string> componentsOf(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (!isSeparator(c)) {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

/** Why the name may not be unpacked, or null when it may. */
const char* refusalOf(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (isSeparator(name[0])) return "an absolute name";
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
        return "a name with a drive";
    }
    for (const std::string& part : componentsOf(name)) {
        if (part == "..") return "a name that leaves the folder";
    }
    if (componentsOf(name).empty()) return "a name without a file or folder";
    return nullptr;
}

/**
 * Opens (making it when missing) each folder of parts below root, never
 * through a symbolic link; the last one's descriptor, or -1.
 */
int openFolders(int root, const std::vector<std::string>& parts, size_t count) {
    FileDescriptor current(::dup(root));
    for (size_t i = 0; i < count && current.valid(); ++i) {
        const char* part = parts[i].c_str();
        if (::mkdirat(current.get(), part, 0755) != 0 && errno != EEXIST) return -1;
        current.reset(::openat(current.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current.release();
}

/** An entry that passed, as the move into place needs it. */
struct UnpackedEntry {
    std::string name;
    std::vector<std::string> parts;
    bool isFolder = false;
};

class Unpacker {
public:
    Unpacker(const std::string& archivePath, const std::string& folder) : _archivePath(archivePath), _folder(folder) {}
    ~Unpacker() {
        if (_zip) unzClose(_zip);
    }

    const std::vector<UnpackedEntry>& entries() const { return _entries; }

    bool run() {
        _root.reset(::open(_folder.empty() ? "." : _folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!_root.valid()) return fail("the folder", std::strerror(errno));
        _zip = unzOpen64(_archivePath.c_str());
        if (!_zip) return fail("the archive", "not a readable zip archive");
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(_zip, &global) != UNZ_OK) return fail("the archive", "no directory");
        for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
            if (index > 0 && unzGoToNextFile(_zip) != UNZ_OK) return fail("the archive", "an entry is missing");
            if (!unpackCurrent()) return false;
        }
        return true;
    }

private:
    bool fail(const std::string& what, const char* problem) {
        log("AssetsManager: cannot unpack %s (%s) of \"%s\": %s", what.c_str(), _entry.c_str(), _archivePath.c_str(),
            problem);
        return false;
    }

    bool unpackCurrent() {
        unz_file_info64 info{};
        char name[kMostEntryNameBytes];
        _entry.clear();
        if (unzGetCurrentFileInfo64(_zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail("an entry", "its header cannot be read");
        }
        // minizip cuts a name that does not fit and ends it with a NUL only
        // when there is room: a cut name would unpack somewhere else.
        if (info.size_filename >= sizeof(name)) return fail("an entry", "its name is too long");
        name[info.size_filename] = '\0';
        _entry = name;
        if (_entry.size() != info.size_filename) return fail("an entry", "its name holds a NUL");
        if (const char* refusal = refusalOf(_entry)) return fail("an entry", refusal);

        const std::vector<std::string> parts = componentsOf(_entry);
        const bool isFolder = isSeparator(_entry.back());
        FileDescriptor folder(openFolders(_root.get(), parts, isFolder ? parts.size() : parts.size() - 1));
        if (!folder.valid()) return fail("a folder", "it cannot be made, or is a link or a file");
        if (!isFolder && !copyEntry(folder.get(), parts.back(), info.uncompressed_size)) return false;
        _entries.push_back({_entry, parts, isFolder});
        return true;
    }

    bool copyEntry(int folder, const std::string& leaf, ZPOS64_T declaredSize) {
        if (unzOpenCurrentFile(_zip) != UNZ_OK) return fail("an entry", "it cannot be opened");
        const bool copied = copyOpenEntry(folder, leaf, declaredSize);
        // The checksum is checked when the entry is closed after a full read.
        const int closed = unzCloseCurrentFile(_zip);
        if (!copied) return false;
        if (closed != UNZ_OK) return fail("an entry", "its checksum does not match");
        return true;
    }

    bool copyOpenEntry(int folder, const std::string& leaf, ZPOS64_T declaredSize) {
        // A fresh file: an existing link or hard link at the name is replaced, never written through.
        if (::unlinkat(folder, leaf.c_str(), 0) != 0 && errno != ENOENT) {
            return fail("an entry", "something that is no file is in its place");
        }
        FileDescriptor out(::openat(folder, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out.valid()) return fail("an entry", std::strerror(errno));
        std::vector<char> buffer(kCopyBufferBytes);
        ZPOS64_T total = 0;
        for (;;) {
            const int read = unzReadCurrentFile(_zip, buffer.data(), unsigned(buffer.size()));
            if (read < 0) return fail("an entry", "its data is damaged");
            if (read == 0) break;
            total += ZPOS64_T(read);
            if (total > declaredSize) return fail("an entry", "it is larger than declared");
            if (!writeAll(out.get(), buffer.data(), size_t(read))) return fail("an entry", std::strerror(errno));
        }
        if (total != declaredSize) return fail("an entry", "it is smaller than declared");
        return true;
    }

    std::string _archivePath;
    std::string _folder;
    std::string _entry;
    FileDescriptor _root;
    unzFile _zip = nullptr;
    std::vector<UnpackedEntry> _entries;
};

/** The folder's name without the "/" that may end it ("." for the empty name). */
std::string folderName(const std::string& folder) {
    std::string name = folder;
    while (name.size() > 1 && isSeparator(name.back())) name.pop_back();
    return name.empty() ? "." : name;
}

/**
 * Moves what the unpack left in the staging folder into the storage folder.
 * Everything that could refuse an entry there (a link or a file on its way,
 * a folder in a file's place) is checked for every entry before the first
 * one moves, so that a refusal changes nothing.
 */
class Installer {
public:
    Installer(const std::string& archivePath, const std::string& staging, const std::string& folder)
        : _archivePath(archivePath), _staging(staging), _folder(folder) {}

    bool run(const std::vector<UnpackedEntry>& entries) {
        _stagingRoot.reset(::open(_staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        _root.reset(::open(folderName(_folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!_stagingRoot.valid() || !_root.valid()) return fail("", std::strerror(errno));
        // Entries move by renaming, which cannot cross file systems: found
        // out here, before the first one moves.
        struct stat staged{}, installed{};
        if (::fstat(_stagingRoot.get(), &staged) != 0 || ::fstat(_root.get(), &installed) != 0 ||
            staged.st_dev != installed.st_dev) {
            return fail("", "the staging folder beside it is on another file system");
        }
        for (const UnpackedEntry& entry : entries) {
            if (const char* refusal = refusalInPlace(entry)) return fail(entry.name, refusal);
        }
        std::set<std::vector<std::string>> moved;
        for (const UnpackedEntry& entry : entries) {
            // A name the archive holds twice was unpacked once, as its last entry.
            if (!moved.insert(entry.parts).second) continue;
            if (!install(entry)) return false;
        }
        return true;
    }

private:
    bool fail(const std::string& entry, const char* problem) {
        log("AssetsManager: cannot install \"%s\"%s%s%s into \"%s\": %s", _archivePath.c_str(),
            entry.empty() ? "" : " (", entry.c_str(), entry.empty() ? "" : ")", _folder.c_str(), problem);
        return false;
    }

    /** Why the entry cannot take its place in the storage folder, or null. */
    const char* refusalInPlace(const UnpackedEntry& entry) const {
        FileDescriptor current(::dup(_root.get()));
        const size_t folders = entry.isFolder ? entry.parts.size() : entry.parts.size() - 1;
        for (size_t i = 0; i < folders; ++i) {
            FileDescriptor next(
                ::openat(current.get(), entry.parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid()) {
                // What is missing is made on the way; what is there must be a folder.
                return errno == ENOENT ? nullptr : "a folder on its way is a link or a file";
            }
            current.reset(next.release());
        }
        if (entry.isFolder) return nullptr;
        struct stat leaf{};
        if (::fstatat(current.get(), entry.parts.back().c_str(), &leaf, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(leaf.st_mode)) {
            return "a folder is in its place";
        }
        return nullptr;
    }

    bool install(const UnpackedEntry& entry) {
        const size_t folders = entry.isFolder ? entry.parts.size() : entry.parts.size() - 1;
        FileDescriptor target(openFolders(_root.get(), entry.parts, folders));
        if (!target.valid()) return fail(entry.name, "its folder cannot be made");
        if (entry.isFolder) return true;
        FileDescriptor source(openFolders(_stagingRoot.get(), entry.parts, folders));
        const char* leaf = entry.parts.back().c_str();
        // A link in the file's place is replaced, never written through.
        if (!source.valid() || ::renameat(source.get(), leaf, target.get(), leaf) != 0) {
            return fail(entry.name, std::strerror(errno));
        }
        return true;
    }

    std::string _archivePath;
    std::string _staging;
    std::string _folder;
    FileDescriptor _stagingRoot;
    FileDescriptor _root;
};

}  // namespace

std::string stagingFolderFor(const std::string& folder) { return folderName(folder) + kStagingSuffix; }

bool unpackPackage(const std::string& archivePath, const std::string& folder) {
    const std::string staging = stagingFolderFor(folder);
    std::error_code error;
    // What an update that was cut off left behind is no part of this one.
    fs::remove_all(staging, error);
    if (!fs::is_directory(folderName(folder), error) || !fs::create_directory(staging, error)) {
        log("AssetsManager: cannot unpack \"%s\": the staging folder \"%s\" cannot be made beside \"%s\"",
            archivePath.c_str(), staging.c_str(), folder.c_str());
        return false;
    }
    Unpacker unpacker(archivePath, staging);
    const bool installed = unpacker.run() && Installer(archivePath, staging, folder).run(unpacker.entries());
    fs::remove_all(staging, error);
    return installed;
}

}  // namespace extension
}  // namespace brim
