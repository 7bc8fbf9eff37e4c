/*
 * Stores one bit per block and tracks how far the set bits reach without a gap from a scan base.
 * set, setBase, refreshRun and recount maintain the run, so firstClear is a plain addition.
 * countSet and countClear scan the bytes themselves and change nothing.
 */
#include "Bitmap.h"

#include "UtilsAssert.h"

#include <cstring>

namespace musicplayer {

namespace {
// Index 10 is bit 2 of byte 1: 0x80 >> 2 = 0x20.
uint8_t bitOf(uint32_t index) { return static_cast<uint8_t>(0x80u >> (index & 7)); }

int leadingOnes(uint8_t byte)
{
    int n = 0;
    while (n < 8 && (byte & (0x80u >> n)))
        ++n;
    return n;
}
} // namespace

// The trailing () zeroes the bytes. A count of 0 still allocates one byte, but _mapLen stays 0, so
// no index is in range.
Bitmap::Bitmap(uint32_t byteCount) : _bytes(new uint8_t[byteCount ? byteCount : 1]()), _mapLen(byteCount) {}

Bitmap::Bitmap(uint8_t* bytes, uint32_t byteCount) : _bytes(bytes), _mapLen(byteCount) { recount(); }

Bitmap::~Bitmap() { delete[] _bytes; }

bool Bitmap::inRange(uint32_t index) const
{
    bool ok = (index >> 3) < _mapLen;
    UTILS_ASSERT(ok, "(idx>>3) < _mapLen", "bitmap");
    return ok;
}

void Bitmap::recount()
{
    _count = 0;
    for (uint32_t i = 0; i < _mapLen; ++i)
        _count += static_cast<uint32_t>(__builtin_popcount(_bytes[i]));
    _base = 0;
    _run = countSet(0);
}

// With bytes FF E0, countSet(5) steps over bits 5 to 7, then adds the 3 leading ones of E0: i ends
// at 11 and the result is 6.
uint32_t Bitmap::countSet(uint32_t index) const
{
    uint32_t total = bitCount();
    uint32_t i = index;
    // Bit by bit up to the byte boundary, then whole bytes.
    while (i < total && (i & 7) && (_bytes[i >> 3] & bitOf(i)))
        ++i;
    if (i < total && (i & 7))
        return i - index;
    while (i < total && _bytes[i >> 3] == 0xFF)
        i += 8;
    if (i < total)
        i += static_cast<uint32_t>(leadingOnes(_bytes[i >> 3]));
    return i > index ? i - index : 0;
}

uint32_t Bitmap::countClear(uint32_t index) const
{
    uint32_t total = bitCount();
    uint32_t i = index;
    while (i < total && (i & 7) && !(_bytes[i >> 3] & bitOf(i)))
        ++i;
    if (i < total && (i & 7))
        return i - index;
    while (i < total && _bytes[i >> 3] == 0)
        i += 8;
    while (i < total && !(_bytes[i >> 3] & bitOf(i)))
        ++i;
    return i > index ? i - index : 0;
}

uint32_t Bitmap::refreshRun()
{
    _run = countSet(_base);
    return _run;
}

void Bitmap::setBase(uint32_t index)
{
    // Inside the known run its end stays put: base 0 and run 10 moved to index 4 leave run 6,
    // without a scan.
    if (index >= _base && index < _base + _run) {
        _run = _base + _run - index;
        _base = index;
    } else {
        _base = index;
        _run = countSet(index);
    }
}

void Bitmap::set(uint32_t index)
{
    if (!inRange(index) || test(index))
        return;
    _bytes[index >> 3] |= bitOf(index);
    ++_count;
    // Only a bit set right at the run's end lengthens it; countSet then joins the blocks already
    // set behind that gap.
    if (index == _base + _run)
        _run += 1 + countSet(index + 1);
}

void Bitmap::clear(uint32_t index)
{
    if (inRange(index))
        _bytes[index >> 3] &= static_cast<uint8_t>(~bitOf(index));
}

bool Bitmap::test(uint32_t index) const
{
    return inRange(index) && (_bytes[index >> 3] & bitOf(index)) != 0;
}

void Bitmap::clearAll()
{
    std::memset(_bytes, 0, _mapLen);
    _base = _run = _count = 0;
}

}  // namespace musicplayer
