#include "File.h"

#include "UtilsAssert.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::~CFile() { close(); }

bool CFile::open(const std::string& path, uint32_t access, uint32_t flags)
{
    if (path.empty())
        return false;
    UTILS_ASSERT(access == WRITE || access == READ || access == (READ | WRITE),
                 "access == WRITE || access == READ || access == (READ | WRITE)", "file");
    close();
    m_path = path;
    int mode = access == (READ | WRITE) ? O_RDWR : access == WRITE ? O_WRONLY : O_RDONLY;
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
    m_handle = Handle(fd);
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

int32_t CFile::read(void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    if (!isOpen())
        return -1;
    return readOnce([&] { return ::read(m_handle.get(), buffer, count); });
}

int32_t CFile::readAt(uint64_t position, void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    if (!isOpen())
        return -1;
    return readOnce([&] { return ::pread(m_handle.get(), buffer, count, static_cast<off_t>(position)); });
}

uint32_t CFile::write(const void* bytes, uint32_t count)
{
    if (!isOpen())
        return 0;
    const char* at = static_cast<const char*>(bytes);
    return writeAll(count, [&](uint32_t done) { return ::write(m_handle.get(), at + done, count - done); });
}

uint32_t CFile::writeAt(uint64_t position, const void* bytes, uint32_t count)
{
    if (!isOpen())
        return 0;
    const char* at = static_cast<const char*>(bytes);
    return writeAll(count, [&](uint32_t done) {
        return ::pwrite(m_handle.get(), at + done, count - done, static_cast<off_t>(position + done));
    });
}

bool CFile::seek(uint64_t position)
{
    return isOpen() && lseek(m_handle.get(), static_cast<off_t>(position), SEEK_SET) != static_cast<off_t>(-1);
}

uint64_t CFile::tell() const
{
    if (!isOpen())
        return 0;
    off_t at = lseek(m_handle.get(), 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

uint64_t CFile::size() const
{
    if (!isOpen())
        return 0;
    struct stat st;
    if (fstat(m_handle.get(), &st) != 0)
        return kUnknownSize;
    return static_cast<uint64_t>(st.st_size);
}

bool CFile::setSize(uint64_t newSize)
{
    uint64_t current = size();
    if (isOpen() && current != kUnknownSize && current >= newSize)
        return true;
    if (!seek(newSize) || !setEndOfFile())
        return false;
    current = size();
    return current != kUnknownSize && current >= newSize;
}

bool CFile::setEndOfFile()
{
    if (!isOpen())
        return false;
    off_t at = lseek(m_handle.get(), 0, SEEK_CUR);
    return at >= 0 && ftruncate(m_handle.get(), at) == 0;
}

void CFile::close()
{
    if (isOpen()) {
        ::close(m_handle.get());
        m_handle.reset();
    }
}

void CFile::attach(int handle)
{
    close();
    m_handle = Handle(handle);
}

int CFile::detach()
{
    int fd = m_handle.get();
    m_handle.reset();
    return fd;
}
