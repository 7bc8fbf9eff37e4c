/*
 * Keeps bytes in one malloc block, with _readOffset <= _published <= _size when callers reserve
 * before they commit. append does both steps, while direct writers call reserve, fill writePtr()
 * and commit. consume and read advance the read offset, and reserve reclaims that space before it
 * allocates.
 */
#include "IOBuffer.h"

#include "UtilsAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace musicplayer {

IOBuffer::~IOBuffer() { release(); }

void IOBuffer::moveUnreadToFront()
{
    uint32_t left = unread();
    if (left)
        std::memmove(_data, _data + _readOffset, left);
    _readOffset = 0;
    _published = left;
}

bool IOBuffer::reserve(uint32_t n)
{
    if (n > UINT32_MAX - _published)
        return false;
    if (_published + n <= _size)
        return true;
    // Moves only when the consumed part is at least as large as the unread part, so a small gain
    // never costs a large copy.
    if (_readOffset >= unread())
        moveUnreadToFront();
    if (_published + n <= _size)
        return true;
    uint64_t growth = n;
    uint64_t shortfall = uint64_t(_published) + n - _size;
    // A small shortfall grows the block by a third: size 30000, published 29900 and n 200 lack 100
    // bytes, so growth is 10100 and the new size 40000.
    if (shortfall < _size / 3)
        growth = _size / 3 + _size - _published;
    growth = std::max<uint64_t>(growth, _growthStep);
    uint64_t newSize = _published + growth;
    if (newSize > UINT32_MAX)
        return false;
    auto* grown = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newSize)));
    if (!grown)
        return false;
    // The consumed front is copied too, which keeps _readOffset valid. Pointers taken from the
    // buffer earlier are not.
    if (_published)
        std::memcpy(grown, _data, _published);
    std::free(_data);
    _data = grown;
    _size = static_cast<uint32_t>(newSize);
    return true;
}

uint32_t IOBuffer::commit(uint32_t n)
{
    _published += n;
    UTILS_ASSERT(_published <= _size, "_published <= _size", "iobuffer");
    return _published;
}

bool IOBuffer::append(const void* bytes, uint32_t n)
{
    if (n == 0)
        return true;
    if (!reserve(n))
        return false;
    std::memcpy(_data + _published, bytes, n);
    commit(n);
    return true;
}

bool IOBuffer::appendBuffer(const IOBuffer& other) { return append(other.readPtr(), other.unread()); }

bool IOBuffer::consume(int64_t n)
{
    if (n == -1) {
        _readOffset = _published = 0;
        return true;
    }
    if (n < 0 || n > unread())
        return false;
    // Emptying the buffer rewinds both offsets, so the whole capacity is free again without a
    // move.
    if (n == unread())
        _readOffset = _published = 0;
    else
        _readOffset += static_cast<uint32_t>(n);
    return true;
}

bool IOBuffer::read(void* destination, uint32_t n)
{
    if (n > unread())
        return false;
    if (n)
        std::memcpy(destination, readPtr(), n);
    return consume(n);
}

bool IOBuffer::terminate()
{
    if (!reserve(1))
        return false;
    // _published stays as it is, so the next append overwrites the 0.
    _data[_published] = 0;
    return true;
}

bool IOBuffer::compact()
{
    if (_readOffset >= unread())
        moveUnreadToFront();
    return true;
}

bool IOBuffer::reset(uint32_t n)
{
    release();
    // Small requests still get a growth step: reset(100) allocates 4096 bytes, while reset(0)
    // allocates nothing.
    return reserve(n);
}

void IOBuffer::release()
{
    std::free(_data);
    _data = nullptr;
    _size = _published = _readOffset = 0;
}

void IOBuffer::swap(IOBuffer& other)
{
    std::swap(_data, other._data);
    std::swap(_size, other._size);
    std::swap(_published, other._published);
    std::swap(_readOffset, other._readOffset);
}

}  // namespace musicplayer
