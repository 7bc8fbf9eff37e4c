#pragma once

#include <cstdint>

// One bit per block, most significant bit first in each byte. Keeps the run
// of set bits from a movable scan base up to date, so the next clear bit is
// found without scanning from the start.
class CBitmap {
public:
    explicit CBitmap(uint32_t byteCount);
    // Takes over `bytes` (allocated with new[]).
    CBitmap(uint8_t* bytes, uint32_t byteCount);
    virtual ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    void recount();
    uint32_t countSet(uint32_t index) const;
    uint32_t countClear(uint32_t index) const;
    uint32_t firstClear() const { return m_base + m_run; }
    uint32_t refreshRun();
    void setBase(uint32_t index);
    void set(uint32_t index);
    void clear(uint32_t index);
    bool test(uint32_t index) const;
    void clearAll();

    const uint8_t* bytes() const { return m_bytes; }
    uint32_t byteCount() const { return m_MapLen; }
    uint32_t bitCount() const { return m_MapLen * 8; }
    uint32_t base() const { return m_base; }
    uint32_t run() const { return m_run; }
    uint32_t count() const { return m_count; }

private:
    bool inRange(uint32_t index) const;

    uint8_t* m_bytes;
    uint32_t m_MapLen;
    uint32_t m_base = 0;
    uint32_t m_run = 0;
    uint32_t m_count = 0;
};
