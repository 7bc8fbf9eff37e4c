#pragma once

#include <cstdint>

namespace BrimAudio {

// The sound id of a file name: case-insensitive, so "abc" and "ABC" name one
// sound. The name as passed in is hashed, not its full path.
uint32_t soundIdForName(const char* name);

// Plays one background music track and any number of sound effects. A
// process-wide object; its players live until destroyInstance or the end of
// the process. The music and effects volumes are gains of the engine's own
// mixer, 0 to 1; pitch and pan are not supported. Main thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Closes the music and deletes every effect player; the engine stays,
    // with both volumes back at 1.
    static void destroyInstance();

    virtual ~SimpleAudioEngine();

    virtual void preloadMusic(const char* file);
    virtual void playMusic(const char* file, bool loop = false);
    virtual void stopMusic(bool releaseData = false);
    virtual void pauseMusic();
    virtual void resumeMusic();
    virtual void rewindMusic();
    virtual bool willPlayMusic();
    virtual bool isMusicPlaying();
    virtual float getMusicVolume();
    // 0 silent to 1 full, heard a few buffers on; a value outside is
    // clamped, NaN is refused with a log line. The getter returns what was
    // kept.
    virtual void setMusicVolume(float volume);
    virtual float getEffectsVolume();
    // As setMusicVolume, for every effect, those playing included.
    virtual void setEffectsVolume(float volume);
    // Returns the name's sound id whether or not the file could be played.
    // The effect sounds at gain (0 to 1, clamped; NaN counts as 1 with a log
    // line) times the effects volume. Pitch and pan are not supported.
    virtual unsigned int playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                    float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* file);
    virtual void unloadEffect(const char* file);

protected:
    SimpleAudioEngine() = default;
};

}  // namespace BrimAudio
