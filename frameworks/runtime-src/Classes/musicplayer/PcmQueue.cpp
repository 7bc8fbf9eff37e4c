/*
 * Keeps decoded PCM packets in order under one lock and counts their unconsumed bytes. Pushing
 * hands a packet to the queue; popping hands it to the caller, who must destroy it. The marks only
 * inform: push() neither blocks nor refuses, so the writer has to heed them.
 */
#include "PcmQueue.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace musicplayer {

PcmPacket* PcmPacket::create(const void* data, int32_t length)
{
    if (length < 0)
        return nullptr;
    // Header and samples share one block, with bytes() pointing just behind the header, so one
    // free() releases both.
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
    AutoLock guard(_lock);
    _target = target;
    _margin = margin;
    updateMarks();
}

void PcmQueue::updateMarks()
{
    // With target 200 and margin 100, full starts at 300 and low at 100; at 250 neither holds and
    // _canWrite stays as it was. Callers hold _lock.
    _full = _bytes >= _target + _margin;
    _low = _bytes <= _target - _margin;
}

void PcmQueue::push(PcmPacket* packet)
{
    AutoLock guard(_lock);
    _packets.push_back(packet);
    _bytes += packet->length - packet->consumed;
    updateMarks();
    if (_full)
        _canWrite = false;
}

PcmPacket* PcmQueue::pop()
{
    AutoLock guard(_lock);
    if (_packets.empty())
        return nullptr;
    PcmPacket* packet = _packets.front();
    _packets.pop_front();
    _bytes -= packet->length - packet->consumed;
    updateMarks();
    if (_low)
        _canWrite = true;
    return packet;
}

void PcmQueue::clear()
{
    AutoLock guard(_lock);
    for (PcmPacket* packet : _packets)
        PcmPacket::destroy(packet);
    _packets.clear();
    _bytes = 0;
    _canWrite = true;
    _full = false;
    _low = true;
}

int32_t PcmQueue::bytes() const { AutoLock guard(_lock); return _bytes; }
int32_t PcmQueue::target() const { AutoLock guard(_lock); return _target; }
int32_t PcmQueue::margin() const { AutoLock guard(_lock); return _margin; }
bool PcmQueue::canWrite() const { AutoLock guard(_lock); return _canWrite; }
bool PcmQueue::full() const { AutoLock guard(_lock); return _full; }
bool PcmQueue::low() const { AutoLock guard(_lock); return _low; }

}  // namespace musicplayer
