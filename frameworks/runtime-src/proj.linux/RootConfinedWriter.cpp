/*
 * Writes, reads and removes regular files below one root folder, which openRoot must have opened
 * first. Each operation checks the relative path as text, walks to the parent folder one component
 * at a time from the root's descriptor, and then acts on the last component relative to that
 * parent. No step below the root follows a symbolic link, so neither ".." nor a link leads
 * outside. Failures come back as a stage with an errno value, or for removal as missing or failed.
 */
#include "RootConfinedWriter.h"

#include "foundation/Log.h"
#include "platform/linux/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>

namespace runtime {

namespace {
// Replace mode writes under the name with this ending and then renames, so the old content stays
// in place until the new is complete.
constexpr const char* kReplaceSuffix = ".saving";
}  // namespace

using brim::FileDescriptor;

namespace {

constexpr std::size_t kMaxComponentLength = 255;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

// Calls f with each "/"-separated component, empty ones included; stops
// when f returns false.
template <typename F>
bool eachComponent(const std::string& path, F f)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string component = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!f(component, end == std::string::npos)) {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace

// A zero byte is refused because the system calls stop at it and would act on a shorter name than
// the one checked. Empty components pass, so "a//b" and "a/" are accepted here and the callers
// deal with an empty last name.
bool isAcceptedRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) {
        return false;
    }
    return eachComponent(path, [](const std::string& component, bool) {
        return component != "." && component != ".." && component.size() <= kMaxComponentLength;
    });
}

RootConfinedWriter::~RootConfinedWriter()
{
    if (_rootFd >= 0) {
        ::close(_rootFd);
    }
}

// Drops the former root before trying the new one, so after a failure no root is open and the
// operations refuse to work.
bool RootConfinedWriter::openRoot(const std::string& root)
{
    if (_rootFd >= 0) {
        ::close(_rootFd);
        _rootFd = -1;
    }
    _canonicalRoot.clear();
    // realpath allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> canonical(root.empty() ? nullptr : ::realpath(root.c_str(), nullptr),
                                                          &std::free);
    if (!canonical) {
        brim::log("runtime: root folder \"%s\" cannot be used: %s", root.c_str(),
                  root.empty() ? "no folder given" : std::strerror(errno));
        return false;
    }
    const int fd = ::open(canonical.get(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        brim::log("runtime: root folder \"%s\" cannot be used: %s", root.c_str(), std::strerror(errno));
        return false;
    }
    _rootFd = fd;
    _canonicalRoot = canonical.get();
    return true;
}

// Returns a descriptor that the caller then owns, or a negative errno value. It expects an open
// root and a path that isAcceptedRelativePath has passed, since it does not look for ".." itself.
int RootConfinedWriter::openParentFolder(const std::string& relativePath, bool create) const
{
    // The walk replaces its descriptor at each step, so it starts from a duplicate and leaves
    // _rootFd open.
    FileDescriptor folder(::dup(_rootFd));
    if (folder.get() < 0) {
        return -errno;
    }
    int failure = 0;
    const bool walked = eachComponent(relativePath, [&folder, &failure, create](const std::string& component, bool last) {
        if (last || component.empty()) {
            return true;  // "a//b" names the folder "a"; the file is opened by the caller
        }
        // An existing entry is no failure yet; the openat below decides whether it is a real
        // folder, and refuses a link.
        if (create && ::mkdirat(folder.get(), component.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            failure = errno;
            return false;
        }
        const int next = ::openat(folder.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            failure = errno;
            return false;
        }
        // Each folder is opened relative to the one before, so renaming a folder already passed
        // does not redirect the rest of the walk.
        folder.reset(next);
        return true;
    });
    return walked ? folder.release() : -failure;
}

// Append and truncating writes go straight to the named file. Replace fills a neighbour file,
// flushes and closes it, and only then renames it over the target. Stage::Open means that no
// content was written; Stage::Write covers everything from the first write to the rename.
RootConfinedWriter::Result RootConfinedWriter::write(const std::string& relativePath, Mode mode,
                                                     const std::string& content) const
{
    if (_rootFd < 0) {
        return {Stage::Open, EBADF};
    }
    if (!isAcceptedRelativePath(relativePath)) {
        return {Stage::Open, EACCES};
    }
    const int parent = openParentFolder(relativePath);
    if (parent < 0) {
        return {Stage::Open, -parent};
    }
    FileDescriptor folder(parent);
    const std::size_t slash = relativePath.rfind('/');
    const std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    // A path such as "a/" names a folder and leaves no file name.
    if (name.empty()) {
        return {Stage::Open, EISDIR};
    }
    const bool replacing = mode == Mode::Replace;
    struct stat existing{};
    // A link or anything but a regular file in the target's place is refused
    // as the other modes refuse it, not replaced.
    if (replacing && ::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode)) {
        return {Stage::Open, S_ISLNK(existing.st_mode) ? ELOOP : EACCES};
    }
    // The neighbour lies in the same folder, so the rename stays within one file system and swaps
    // the name in one step. A leftover from an earlier run is truncated and used again.
    const std::string target = replacing ? name + kReplaceSuffix : name;
    // O_NONBLOCK: a FIFO planted under the root must not stall the writer;
    // it is refused below like every file that is not a regular one.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK |
                      (mode == Mode::Append ? O_APPEND : O_TRUNC);
    FileDescriptor file(::openat(folder.get(), target.c_str(), flags, kFileMode));
    if (file.get() < 0) {
        return {Stage::Open, errno};
    }
    // The check looks at the opened file rather than its name, so a swap of the name in between
    // cannot mislead it.
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) {
        return {Stage::Open, errno};
    }
    if (!S_ISREG(status.st_mode)) {
        return {Stage::Open, EACCES};
    }
    // The flush comes before the rename, so that the target's name is not given to data that has
    // yet to reach the disk.
    const bool written = brim::writeAll(file.get(), content.data(), content.size()) &&
                         (!replacing || ::fsync(file.get()) == 0);
    // Saved at once, because close may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(file.release()) == 0;
    const int closeError = errno;
    // The rename runs only when both earlier steps succeeded; "notes.txt.saving" then becomes
    // "notes.txt".
    if (written && closed && (!replacing || ::renameat(folder.get(), target.c_str(), folder.get(), name.c_str()) == 0)) {
        return {};
    }
    // Reports the first step that failed; errno itself still belongs to the rename if that was the
    // one.
    const int error = !written ? writeError : !closed ? closeError : errno;
    if (replacing) {
        ::unlinkat(folder.get(), target.c_str(), 0);
    }
    return {Stage::Write, error};
}

RootConfinedWriter::Result RootConfinedWriter::read(const std::string& relativePath, std::size_t maxSize,
                                                    std::string* content) const
{
    content->clear();
    if (_rootFd < 0) {
        return {Stage::Open, EBADF};
    }
    if (!isAcceptedRelativePath(relativePath)) {
        return {Stage::Open, EACCES};
    }
    // Reading must not create missing folders, hence false.
    const int parent = openParentFolder(relativePath, false);
    if (parent < 0) {
        return {Stage::Open, -parent};
    }
    FileDescriptor folder(parent);
    const std::size_t slash = relativePath.rfind('/');
    const std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    FileDescriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        return {Stage::Open, errno};
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) {
        return {Stage::Open, errno};
    }
    if (!S_ISREG(status.st_mode)) {
        return {Stage::Open, EACCES};
    }
    // A file of exactly maxSize bytes is still read; one byte more gives EFBIG before any memory
    // is taken.
    if (static_cast<std::uint64_t>(status.st_size) > maxSize) {
        return {Stage::Open, EFBIG};
    }
    content->resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < content->size()) {
        // A read may return less than was asked for, so the loop goes on from got. Bytes added to
        // the file after fstat are left out.
        const ssize_t n = ::read(file.get(), &(*content)[got], content->size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {Stage::Open, errno};
        }
        if (n == 0) {
            break;  // shorter than it was a moment ago: what is there is the file
        }
        got += static_cast<std::size_t>(n);
    }
    content->resize(got);
    return {};
}

// Missing also covers a root that is not open and a path that is refused; Failed means that
// something is there but was not removed, or that it could not be looked up.
RootConfinedWriter::Removal RootConfinedWriter::remove(const std::string& relativePath) const
{
    if (_rootFd < 0 || !isAcceptedRelativePath(relativePath)) {
        return Removal::Missing;
    }
    const int parent = openParentFolder(relativePath, false);
    if (parent < 0) {
        return -parent == ENOENT ? Removal::Missing : Removal::Failed;
    }
    FileDescriptor folder(parent);
    const std::size_t slash = relativePath.rfind('/');
    const std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    if (name.empty()) {
        return Removal::Missing;
    }
    struct stat status{};
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Removal::Missing : Removal::Failed;
    }
    // Links and folders are left in place; the lookup above does not follow a link, so it is
    // judged as itself.
    if (!S_ISREG(status.st_mode)) {
        return Removal::Failed;
    }
    if (::unlinkat(folder.get(), name.c_str(), 0) != 0) {
        // The file may have vanished since the lookup, which counts as missing rather than as a
        // failure.
        return errno == ENOENT ? Removal::Missing : Removal::Failed;
    }
    return Removal::Removed;
}

}  // namespace runtime
