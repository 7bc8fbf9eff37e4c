#pragma once

#include <string>

namespace musicplayer {

class BaseMediaProvider;
class BaseOutputDevice;
class CriticalSection;
class PlayObserver;
class PlayerContext;

// The owner's handle on one playback: serialises the owner's calls and
// forwards them to the context the player threads share. Destroying it
// stops the playback; the threads end on their own.
class MediaPlayer {
public:
    explicit MediaPlayer(PlayObserver* observer);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // Takes provider and device, also when the open fails.
    void open(BaseMediaProvider* provider, BaseOutputDevice* device, bool acknowledgeMode);
    void play();
    void pause();
    void stop();
    void seek(int ms);
    void setPacketSize(int bytes);
    void setVolume(int volume);
    void acknowledge(int bytes);
    void setOutputEnabled(bool on);

    int getBufferPercent();
    int getPosition();
    int getDuration();
    int getPlayableDuration();
    int getDownloadSpeed();
    std::string getHost();
    int getVolume();
    int getError();
    bool isBuffering();
    bool isPlaying();
    bool isPaused();
    bool isStopped();

private:
    bool deviceOpen() const;

    PlayerContext* _context;
    CriticalSection* _lock;
};

}  // namespace musicplayer
