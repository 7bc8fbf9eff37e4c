#include "IOBuffer.h"

#include "UtilsAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

IOBuffer::~IOBuffer() { release(); }

void IOBuffer::moveUnreadToFront()
{
    uint32_t left = unread();
    if (left)
        std::memmove(m_data, m_data + m_readOffset, left);
    m_readOffset = 0;
    m_nPublished = left;
}

bool IOBuffer::reserve(uint32_t n)
{
    if (n > UINT32_MAX - m_nPublished)
        return false;
    if (m_nPublished + n <= m_nSize)
        return true;
    if (m_readOffset >= unread())
        moveUnreadToFront();
    if (m_nPublished + n <= m_nSize)
        return true;
    uint64_t growth = n;
    uint64_t shortfall = uint64_t(m_nPublished) + n - m_nSize;
    if (shortfall < m_nSize / 3)
        growth = m_nSize / 3 + m_nSize - m_nPublished;
    growth = std::max<uint64_t>(growth, m_growthStep);
    uint64_t newSize = m_nPublished + growth;
    if (newSize > UINT32_MAX)
        return false;
    auto* grown = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newSize)));
    if (!grown)
        return false;
    if (m_nPublished)
        std::memcpy(grown, m_data, m_nPublished);
    std::free(m_data);
    m_data = grown;
    m_nSize = static_cast<uint32_t>(newSize);
    return true;
}

uint32_t IOBuffer::commit(uint32_t n)
{
    m_nPublished += n;
    UTILS_ASSERT(m_nPublished <= m_nSize, "m_nPublished <= m_nSize", "iobuffer");
    return m_nPublished;
}

bool IOBuffer::append(const void* bytes, uint32_t n)
{
    if (n == 0)
        return true;
    if (!reserve(n))
        return false;
    std::memcpy(m_data + m_nPublished, bytes, n);
    commit(n);
    return true;
}

bool IOBuffer::appendBuffer(const IOBuffer& other) { return append(other.readPtr(), other.unread()); }

bool IOBuffer::consume(int64_t n)
{
    if (n == -1) {
        m_readOffset = m_nPublished = 0;
        return true;
    }
    if (n < 0 || n > unread())
        return false;
    if (n == unread())
        m_readOffset = m_nPublished = 0;
    else
        m_readOffset += static_cast<uint32_t>(n);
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
    m_data[m_nPublished] = 0;
    return true;
}

bool IOBuffer::compact()
{
    if (m_readOffset >= unread())
        moveUnreadToFront();
    return true;
}

bool IOBuffer::reset(uint32_t n)
{
    release();
    return reserve(n);
}

void IOBuffer::release()
{
    std::free(m_data);
    m_data = nullptr;
    m_nSize = m_nPublished = m_readOffset = 0;
}

void IOBuffer::swap(IOBuffer& other)
{
    std::swap(m_data, other.m_data);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nPublished, other.m_nPublished);
    std::swap(m_readOffset, other.m_readOffset);
}
