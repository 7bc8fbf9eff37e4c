#pragma once

#include <cstdint>

namespace musicplayer {

// One bit per block, most significant bit first in each byte. Keeps the run
// of set bits from a movable scan base up to date, so the next clear bit is
// found without scanning from the start.
class Bitmap {
public:
    explicit Bitmap(uint32_t byteCount);
    // Takes over `bytes` (allocated with new[]).
    Bitmap(uint8_t* bytes, uint32_t byteCount);
    virtual ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    void recount();
    uint32_t countSet(uint32_t index) const;
    uint32_t countClear(uint32_t index) const;
    uint32_t firstClear() const { return _base + _run; }
    uint32_t refreshRun();
    void setBase(uint32_t index);
    void set(uint32_t index);
    void clear(uint32_t index);
    bool test(uint32_t index) const;
    void clearAll();

    const uint8_t* bytes() const { return _bytes; }
    uint32_t byteCount() const { return _mapLen; }
    uint32_t bitCount() const { return _mapLen * 8; }
    uint32_t base() const { return _base; }
    uint32_t run() const { return _run; }
    uint32_t count() const { return _count; }

private:
    bool inRange(uint32_t index) const;

    uint8_t* _bytes;
    uint32_t _mapLen;
    uint32_t _base = 0;
    uint32_t _run = 0;
    uint32_t _count = 0;
};

}  // namespace musicplayer
