/*
 * Wraps a POSIX file descriptor in an object that owns and closes it. Transfers go through
 * readOnce or writeAll, which repeat calls interrupted by a signal. Methods on a closed file
 * report failure or 0 instead of reaching the system call. setSize is built from size, seek and
 * setEndOfFile, so growing a file moves its position.
 */
#include "File.h"

#include "UtilsAssert.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace musicplayer {

File::~File() { close(); }

bool File::open(const std::string& path, uint32_t access, uint32_t flags)
{
    if (path.empty())
        return false;
    UTILS_ASSERT(access == WRITE || access == READ || access == (READ | WRITE),
                 "access == WRITE || access == READ || access == (READ | WRITE)", "file");
    // The old file is closed and the path replaced before the new open is tried, so a failed open
    // leaves the object closed with the new path.
    close();
    _path = path;
    int mode = access == (READ | WRITE) ? O_RDWR : access == WRITE ? O_WRONLY : O_RDONLY;
    // TRUNCATE is tested first and adds O_CREAT, so it overrides MUST_EXIST when both are given.
    if (flags & TRUNCATE) {
        unlink(path.c_str());
        mode |= O_CREAT;
    } else if (!(flags & MUST_EXIST)) {
        mode |= O_CREAT;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), mode | O_CLOEXEC, 0644);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1)
        return false;
    _handle = Handle(fd);
    return true;
}

namespace {
// One read call, repeated only when a signal interrupted it.
template <typename Call>
int32_t readOnce(Call call)
{
    ssize_t got;
    do {
        got = call();
    } while (got == -1 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int32_t>(got);
}

// Writes until every byte went out or the file refuses more.
template <typename Call>
uint32_t writeAll(uint32_t count, Call call)
{
    uint32_t done = 0;
    while (done < count) {
        ssize_t put = call(done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<uint32_t>(put);
    }
    return done;
}
} // namespace

int32_t File::read(void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    if (!isOpen())
        return -1;
    return readOnce([&] { return ::read(_handle.get(), buffer, count); });
}

int32_t File::readAt(uint64_t position, void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    if (!isOpen())
        return -1;
    return readOnce([&] { return ::pread(_handle.get(), buffer, count, static_cast<off_t>(position)); });
}

uint32_t File::write(const void* bytes, uint32_t count)
{
    if (!isOpen())
        return 0;
    const char* at = static_cast<const char*>(bytes);
    return writeAll(count, [&](uint32_t done) { return ::write(_handle.get(), at + done, count - done); });
}

uint32_t File::writeAt(uint64_t position, const void* bytes, uint32_t count)
{
    if (!isOpen())
        return 0;
    const char* at = static_cast<const char*>(bytes);
    return writeAll(count, [&](uint32_t done) {
        // Both offsets advance by what is done: 10 bytes at position 100, with 4 written first,
        // continue with 6 bytes at 104.
        return ::pwrite(_handle.get(), at + done, count - done, static_cast<off_t>(position + done));
    });
}

bool File::seek(uint64_t position)
{
    return isOpen() && lseek(_handle.get(), static_cast<off_t>(position), SEEK_SET) != static_cast<off_t>(-1);
}

uint64_t File::tell() const
{
    if (!isOpen())
        return 0;
    off_t at = lseek(_handle.get(), 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

// A closed file gives 0, a failed fstat gives kUnknownSize, so the two can be told apart.
uint64_t File::size() const
{
    if (!isOpen())
        return 0;
    struct stat st;
    if (fstat(_handle.get(), &st) != 0)
        return kUnknownSize;
    return static_cast<uint64_t>(st.st_size);
}

bool File::setSize(uint64_t newSize)
{
    uint64_t current = size();
    if (isOpen() && current != kUnknownSize && current >= newSize)
        return true;
    // Growing leaves the file position at newSize; callers must seek before their next
    // unpositioned read or write.
    if (!seek(newSize) || !setEndOfFile())
        return false;
    current = size();
    return current != kUnknownSize && current >= newSize;
}

// Cuts or extends the file at the current position, so unlike setSize it can shrink the file.
bool File::setEndOfFile()
{
    if (!isOpen())
        return false;
    off_t at = lseek(_handle.get(), 0, SEEK_CUR);
    return at >= 0 && ftruncate(_handle.get(), at) == 0;
}

void File::close()
{
    if (isOpen()) {
        ::close(_handle.get());
        _handle.reset();
    }
}

// Takes ownership of the descriptor; path() keeps its former value.
void File::attach(int handle)
{
    close();
    _handle = Handle(handle);
}

// The caller must close the returned descriptor; it is -1 when no file was open.
int File::detach()
{
    int fd = _handle.get();
    _handle.reset();
    return fd;
}

}  // namespace musicplayer
