#include "extensions/PackageUnpacker.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "platform/linux/FileDescriptor.h"

namespace brim {
namespace extension {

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

class Unpacker {
public:
    Unpacker(const std::string& archivePath, const std::string& folder) : _archivePath(archivePath), _folder(folder) {}
    ~Unpacker() {
        if (_zip) unzClose(_zip);
    }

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
        return isFolder || copyEntry(folder.get(), parts.back(), info.uncompressed_size);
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
};

}  // namespace

bool unpackPackage(const std::string& archivePath, const std::string& folder) {
    return Unpacker(archivePath, folder).run();
}

}  // namespace extension
}  // namespace brim
