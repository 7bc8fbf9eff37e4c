#pragma once

#include <cstdint>

namespace musicplayer {

// A growable byte buffer with a read offset. Unread bytes run from
// readPtr() to writePtr(); consumed space is reused before the buffer grows.
class IOBuffer {
public:
    static constexpr uint32_t kGrowthStep = 4096;

    IOBuffer() = default;
    virtual ~IOBuffer();
    IOBuffer(const IOBuffer&) = delete;
    IOBuffer& operator=(const IOBuffer&) = delete;

    // Ensures n free bytes after the written end; false when memory runs out.
    bool reserve(uint32_t n);
    uint32_t commit(uint32_t n);
    bool append(const void* bytes, uint32_t n);
    bool appendBuffer(const IOBuffer& other);
    // n = -1 empties the buffer.
    bool consume(int64_t n);
    bool read(void* destination, uint32_t n);
    // Writes an uncounted 0 after the data, so text searches can stop there.
    bool terminate();
    bool compact();
    bool reset(uint32_t n);
    void release();
    void swap(IOBuffer& other);

    uint8_t* data() const { return _data; }
    uint8_t* readPtr() const { return _data + _readOffset; }
    uint8_t* writePtr() const { return _data + _published; }
    uint32_t unread() const { return _published - _readOffset; }
    uint32_t capacity() const { return _size; }
    uint32_t published() const { return _published; }
    uint32_t readOffset() const { return _readOffset; }

private:
    void moveUnreadToFront();

    uint8_t* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _published = 0;
    uint32_t _readOffset = 0;
    uint32_t _growthStep = kGrowthStep;
};

}  // namespace musicplayer
