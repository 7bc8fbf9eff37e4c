#pragma once

#include "foundation/Ref.h"

#include <cstdint>
#include <string>

namespace musicplayer {

class BaseMediaProvider;
class MediaPlayer;
class PlayObserver;

// The native object behind a script's "zemra.MusicPlayer": owns at most one
// player. Main thread only.
class MusicPlayer : public brim::Ref {
public:
    // Autoreleased, without a player.
    static MusicPlayer* create();
    ~MusicPlayer() override;

    // Stops and releases a previous player first; takes the provider.
    void open(BaseMediaProvider* provider, bool deleteOnClose);
    void play();
    void pause();
    void stop();

    // Names the current player's events; 0 before the first open.
    uint64_t generation() const { return _generation; }

    // The live player whose current generation this is, else null: events
    // of a superseded or destroyed player find none.
    static MusicPlayer* findByGeneration(uint64_t generation);

private:
    MusicPlayer() = default;
    void dropPlayer();

    MediaPlayer* _player = nullptr;
    uint64_t _generation = 0;
};

// The provider for a url: a download for "http://" urls (cachePath names its
// cache files), else the local file that the search paths resolve. Null when
// it cannot be opened.
BaseMediaProvider* createMediaProvider(const std::string& url, const std::string& cachePath);
BaseMediaProvider* openDownloadProvider(const std::string& url, const std::string& cachePath);
BaseMediaProvider* openLocalProvider(const std::string& path);

}  // namespace musicplayer
