#pragma once

#include "musicplayer/net/CriticalSection.h"

#include <cstdint>
#include <list>

namespace musicplayer {

// One block of PCM handed from the decoder thread to the player thread.
struct PcmPacket {
    int32_t length;
    int32_t consumed;
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this + 1); }

    // Null when the memory runs out.
    static PcmPacket* create(const void* data, int32_t length);
    static void destroy(PcmPacket* packet);
};

// The bounded queue between decoder and player. canWrite switches with
// hysteresis between the high mark (target + margin) and the low mark
// (target - margin).
class PcmQueue {
public:
    PcmQueue() = default;
    ~PcmQueue() { clear(); }
    PcmQueue(const PcmQueue&) = delete;
    PcmQueue& operator=(const PcmQueue&) = delete;

    void setSize(int32_t target, int32_t margin);
    void push(PcmPacket* packet);
    PcmPacket* pop();
    void clear();

    int32_t bytes() const;
    int32_t target() const;
    int32_t margin() const;
    bool canWrite() const;
    bool full() const;
    bool low() const;

private:
    void updateMarks();

    int32_t _margin = 0;
    int32_t _bytes = 0;
    int32_t _target = 0;
    bool _canWrite = true;
    bool _full = false;
    bool _low = true;
    mutable CriticalSection _lock;
    std::list<PcmPacket*> _packets;
};

}  // namespace musicplayer
