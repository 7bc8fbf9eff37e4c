#include "Bitmap.h"

#include "UtilsAssert.h"

#include <cstring>

namespace {
uint8_t bitOf(uint32_t index) { return static_cast<uint8_t>(0x80u >> (index & 7)); }

int leadingOnes(uint8_t byte)
{
    int n = 0;
    while (n < 8 && (byte & (0x80u >> n)))
        ++n;
    return n;
}
} // namespace

CBitmap::CBitmap(uint32_t byteCount) : m_bytes(new uint8_t[byteCount ? byteCount : 1]()), m_MapLen(byteCount) {}

CBitmap::CBitmap(uint8_t* bytes, uint32_t byteCount) : m_bytes(bytes), m_MapLen(byteCount) { recount(); }

CBitmap::~CBitmap() { delete[] m_bytes; }

bool CBitmap::inRange(uint32_t index) const
{
    bool ok = (index >> 3) < m_MapLen;
    UTILS_ASSERT(ok, "(idx>>3) < m_MapLen", "bitmap");
    return ok;
}

void CBitmap::recount()
{
    m_count = 0;
    for (uint32_t i = 0; i < m_MapLen; ++i)
        m_count += static_cast<uint32_t>(__builtin_popcount(m_bytes[i]));
    m_base = 0;
    m_run = countSet(0);
}

uint32_t CBitmap::countSet(uint32_t index) const
{
    uint32_t total = bitCount();
    uint32_t i = index;
    // Bit by bit up to the byte boundary, then whole bytes.
    while (i < total && (i & 7) && (m_bytes[i >> 3] & bitOf(i)))
        ++i;
    if (i < total && (i & 7))
        return i - index;
    while (i < total && m_bytes[i >> 3] == 0xFF)
        i += 8;
    if (i < total)
        i += static_cast<uint32_t>(leadingOnes(m_bytes[i >> 3]));
    return i > index ? i - index : 0;
}

uint32_t CBitmap::countClear(uint32_t index) const
{
    uint32_t total = bitCount();
    uint32_t i = index;
    while (i < total && (i & 7) && !(m_bytes[i >> 3] & bitOf(i)))
        ++i;
    if (i < total && (i & 7))
        return i - index;
    while (i < total && m_bytes[i >> 3] == 0)
        i += 8;
    while (i < total && !(m_bytes[i >> 3] & bitOf(i)))
        ++i;
    return i > index ? i - index : 0;
}

uint32_t CBitmap::refreshRun()
{
    m_run = countSet(m_base);
    return m_run;
}

void CBitmap::setBase(uint32_t index)
{
    if (index >= m_base && index < m_base + m_run) {
        m_run = m_base + m_run - index;
        m_base = index;
    } else {
        m_base = index;
        m_run = countSet(index);
    }
}

void CBitmap::set(uint32_t index)
{
    if (!inRange(index) || test(index))
        return;
    m_bytes[index >> 3] |= bitOf(index);
    ++m_count;
    if (index == m_base + m_run)
        m_run += 1 + countSet(index + 1);
}

void CBitmap::clear(uint32_t index)
{
    if (inRange(index))
        m_bytes[index >> 3] &= static_cast<uint8_t>(~bitOf(index));
}

bool CBitmap::test(uint32_t index) const
{
    return inRange(index) && (m_bytes[index >> 3] & bitOf(index)) != 0;
}

void CBitmap::clearAll()
{
    std::memset(m_bytes, 0, m_MapLen);
    m_base = m_run = m_count = 0;
}
