#pragma once

#include <cstdint>
#include <string>

// An unbuffered file with 64-bit positions: each call is one system call.
class CFile {
public:
    enum Access : uint32_t { READ = 0x1, WRITE = 0x2 };
    enum Flags : uint32_t {
        TRUNCATE = 0x1,     // delete first and create anew
        SHARE_WRITE = 0x2,  // others may write too (advisory here: POSIX does not lock)
        MUST_EXIST = 0x4,   // fail when missing
    };
    static constexpr uint64_t kUnknownSize = ~uint64_t(0);

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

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
    bool isOpen() const { return m_handle.valid(); }
    const std::string& path() const { return m_path; }

private:
    class Handle {
    public:
        Handle() = default;
        explicit Handle(int fd) : m_fd(fd) {}
        int get() const { return m_fd; }
        void reset() { m_fd = -1; }
        bool valid() const { return m_fd != -1; }

    private:
        int m_fd = -1;
    };

    Handle m_handle;
    std::string m_path;
};
