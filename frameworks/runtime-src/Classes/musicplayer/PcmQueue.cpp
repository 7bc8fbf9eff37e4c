#include "PcmQueue.h"

#include <cstdlib>
#include <cstring>
#include <new>

PcmPacket* PcmPacket::create(const void* data, int32_t length)
{
    if (length < 0)
        return nullptr;
    void* memory = std::malloc(sizeof(PcmPacket) + size_t(length));
    if (!memory)
        return nullptr;
    auto* packet = new (memory) PcmPacket{length, 0};
    if (length)
        std::memcpy(packet->bytes(), data, size_t(length));
    return packet;
}

void PcmPacket::destroy(PcmPacket* packet) { std::free(packet); }

void PcmQueue::setSize(int32_t target, int32_t margin)
{
    CAutoLock guard(m_lock);
    m_target = target;
    m_margin = margin;
    updateMarks();
}

void PcmQueue::updateMarks()
{
    m_full = m_bytes >= m_target + m_margin;
    m_low = m_bytes <= m_target - m_margin;
}

void PcmQueue::push(PcmPacket* packet)
{
    CAutoLock guard(m_lock);
    m_packets.push_back(packet);
    m_bytes += packet->length - packet->consumed;
    updateMarks();
    if (m_full)
        m_canWrite = false;
}

PcmPacket* PcmQueue::pop()
{
    CAutoLock guard(m_lock);
    if (m_packets.empty())
        return nullptr;
    PcmPacket* packet = m_packets.front();
    m_packets.pop_front();
    m_bytes -= packet->length - packet->consumed;
    updateMarks();
    if (m_low)
        m_canWrite = true;
    return packet;
}

void PcmQueue::clear()
{
    CAutoLock guard(m_lock);
    for (PcmPacket* packet : m_packets)
        PcmPacket::destroy(packet);
    m_packets.clear();
    m_bytes = 0;
    m_canWrite = true;
    m_full = false;
    m_low = true;
}

int32_t PcmQueue::bytes() const { CAutoLock guard(m_lock); return m_bytes; }
int32_t PcmQueue::target() const { CAutoLock guard(m_lock); return m_target; }
int32_t PcmQueue::margin() const { CAutoLock guard(m_lock); return m_margin; }
bool PcmQueue::canWrite() const { CAutoLock guard(m_lock); return m_canWrite; }
bool PcmQueue::full() const { CAutoLock guard(m_lock); return m_full; }
bool PcmQueue::low() const { CAutoLock guard(m_lock); return m_low; }
