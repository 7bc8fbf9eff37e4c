#pragma once

#include "musicplayer/PlayerInterfaces.h"

#include <cstdint>
#include <string>

// Main thread: delivers one event of the player with this generation.
using PlayEventDelivery = void (*)(int code, int param, uint64_t generation);

// Hands each event of a script's player to the main thread, tagged with the
// player's generation.
class PlayObserverImp : public PlayObserver {
public:
    PlayObserverImp(PlayEventDelivery deliver, uint64_t generation) : m_deliver(deliver), m_generation(generation) {}
    void onPlayEvent(int code, int param, void* source) override;

private:
    PlayEventDelivery m_deliver;
    uint64_t m_generation;
};

// The event text the script's handler receives.
std::string formatPlayEvent(int code, int param);
