#pragma once

#include <string>

#include "2d/Component.h"
#include "foundation/ObjectFactory.h"

namespace brim::brimstudio {

/**
 * A game object's front for the audio engine: one remembered file (with
 * its loop flag) for the calls without a file, and the engine's music and
 * effect calls passed on as they are. Scene files name it "CCComAudio"
 * (an effect, preloaded) or "CCBackgroundAudio" (music, started while the
 * scene loads).
 */
class ComAudio : public Component {
public:
    static constexpr const char* kDefaultName = "CCComAudio";

    static ComAudio* create();
    /** The object factory's creator ("ComAudio"). */
    static Ref* createInstance();

    /** Stops the music (releasing its data) and every effect. */
    void onExit() override;
    /** ComponentLoadData is the data. */
    bool serialize(void* data) override;

    /** Stops and closes every player of the audio engine. */
    void end();
    void preloadBackgroundMusic(const char* file);
    void playBackgroundMusic();
    void playBackgroundMusic(const char* file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect();
    unsigned int playEffect(const char* file, bool loop = false);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* file);
    void unloadEffect(const char* file);

    void setFile(const char* file) { _filePath = file ? file : ""; }
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }

private:
    ComAudio();

    static ObjectFactory::TypeInfo s_type;
    std::string _filePath;
    bool _loop = false;
};

}  // namespace brim::brimstudio
