#pragma once

#include <cstdint>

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

    uint8_t* data() const { return m_data; }
    uint8_t* readPtr() const { return m_data + m_readOffset; }
    uint8_t* writePtr() const { return m_data + m_nPublished; }
    uint32_t unread() const { return m_nPublished - m_readOffset; }
    uint32_t capacity() const { return m_nSize; }
    uint32_t published() const { return m_nPublished; }
    uint32_t readOffset() const { return m_readOffset; }
    uint32_t freeSpace() const { return m_nSize - m_nPublished; }

private:
    void moveUnreadToFront();

    uint8_t* m_data = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nPublished = 0;
    uint32_t m_readOffset = 0;
    uint32_t m_growthStep = kGrowthStep;
};
