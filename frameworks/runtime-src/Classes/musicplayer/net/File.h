#pragma once

#include <cstdint>
#include <string>

namespace musicplayer {

// An unbuffered file with 64-bit positions: each call is one system call.
class File {
public:
    enum Access : uint32_t { READ = 0x1, WRITE = 0x2 };
    enum Flags : uint32_t {
        TRUNCATE = 0x1,     // delete first and create anew
        SHARE_WRITE = 0x2,  // others may write too (advisory here: POSIX does not lock)
        MUST_EXIST = 0x4,   // fail when missing
    };
    static constexpr uint64_t kUnknownSize = ~uint64_t(0);

    File() = default;
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const std::string& path, uint32_t access, uint32_t flags = 0);
    int32_t read(void* buffer, uint32_t count);
    uint32_t write(const void* bytes, uint32_t count);
    // Positioned transfers that leave the file position alone.
    int32_t readAt(uint64_t position, void* buffer, uint32_t count);
    uint32_t writeAt(uint64_t position, const void* bytes, uint32_t count);
    bool seek(uint64_t position);
    uint64_t tell() const;
    uint64_t size() const;
    // Grows the file to at least `size`; never shrinks it.
    bool setSize(uint64_t size);
    bool setEndOfFile();
    void close();
    void attach(int handle);
    int detach();
    bool isOpen() const { return _handle.valid(); }
    const std::string& path() const { return _path; }

private:
    class Handle {
    public:
        Handle() = default;
        explicit Handle(int fd) : _fd(fd) {}
        int get() const { return _fd; }
        void reset() { _fd = -1; }
        bool valid() const { return _fd != -1; }

    private:
        int _fd = -1;
    };

    Handle _handle;
    std::string _path;
};

}  // namespace musicplayer
