#pragma once

#include "musicplayer/PlayerInterfaces.h"

#include <cstdint>
#include <string>

namespace musicplayer {

// Main thread: delivers one event of the player with this generation.
using PlayEventDelivery = void (*)(int code, int param, uint64_t generation);

// Hands each event of a script's player to the main thread, tagged with the
// player's generation.
class PlayObserverImp : public PlayObserver {
public:
    PlayObserverImp(PlayEventDelivery deliver, uint64_t generation) : _deliver(deliver), _generation(generation) {}
    void onPlayEvent(int code, int param, void* source) override;

private:
    PlayEventDelivery _deliver;
    uint64_t _generation;
};

// The event text the script's handler receives.
std::string formatPlayEvent(int code, int param);

}  // namespace musicplayer
