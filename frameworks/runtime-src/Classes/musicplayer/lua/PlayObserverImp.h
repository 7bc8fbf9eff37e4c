#pragma once

#include "musicplayer/PlayerInterfaces.h"

#include <cstdint>
#include <string>

class MusicPlayer;

// Hands each event of a script's player to the main thread, tagged with the
// player's generation.
class PlayObserverImp : public PlayObserver {
public:
    PlayObserverImp(MusicPlayer* player, uint64_t generation) : m_player(player), m_generation(generation) {}
    void onPlayEvent(int code, int param, void* source) override;

private:
    MusicPlayer* m_player;
    uint64_t m_generation;
};

// The event text the script's handler receives.
std::string formatPlayEvent(int code, int param);
// Main thread: delivers the event to the handler that the player holds now,
// unless the generation is no longer the player's.
void sendPlayEventToLua(int code, int param, uint64_t generation);
