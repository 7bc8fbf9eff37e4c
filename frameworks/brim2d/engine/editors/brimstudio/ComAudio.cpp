/*
 * Forwards music and effect calls to the one shared audio engine and remembers a file and a loop
 * flag for the calls that name no file. A scene entry is read by serialize, which picks music or
 * effect by the entry's class name; music starts at once, an effect is only preloaded. Since the
 * engine is shared, stopping and volume calls reach beyond this component.
 */
#include "editors/brimstudio/ComAudio.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "audio/SimpleAudioEngine.h"
#include "editors/brimstudio/ComponentLoadData.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/SceneComponentEntry.h"
#include "editors/brimstudio/StudioBinaryValues.h"

namespace brim::brimstudio {

ObjectFactory::TypeInfo ComAudio::s_type("ComAudio", &ComAudio::createInstance);

namespace {

// Position of the loop flag among the members of a binary entry; JSON entries are read by name
// instead.
constexpr int kLoopMember = 5;

BrimAudio::SimpleAudioEngine* audio() { return BrimAudio::SimpleAudioEngine::getInstance(); }

bool loopOf(const SceneComponentEntry& entry, const ComponentLoadData& data)
{
    if (entry.isJson) return JsonValueAccess::getInstance()->getIntValue(*data.json, "loop", 0) != 0;
    return studiobinary::toInt(binaryMemberText(data, kLoopMember)) != 0;
}

}  // namespace

ComAudio::ComAudio() { _name = kDefaultName; }

ComAudio* ComAudio::create()
{
    auto* component = new ComAudio();
    return autoreleasedIfInitialised(component, component->init());
}

Ref* ComAudio::createInstance() { return create(); }

// Stops sounds started through other components as well, as there is one engine for them all.
void ComAudio::onExit()
{
    audio()->stopMusic(true);
    audio()->stopAllEffects();
}

// The editor writes an entry without a file for a silent object; the binary
// form has always accepted it, the JSON form refused it, and both are kept.
bool ComAudio::serialize(void* data)
{
    auto* loadData = static_cast<ComponentLoadData*>(data);
    SceneComponentEntry entry;
    if (!entry.read(loadData, SceneComponentEntry::FileDataAt::kChild4, SceneComponentEntry::Needs::kPath)) {
        return false;
    }
    setName(entry.componentName);
    // Other resource types are refused, though the component has taken the entry's name by then.
    if (entry.resourceType != 0) return false;
    const bool loop = loopOf(entry, *loadData);
    if (entry.path.empty()) return !entry.isJson;
    if (entry.className == "CCBackgroundAudio") {
        preloadBackgroundMusic(entry.fullPath.c_str());
        // Must follow the preload, which resets the flag to false; otherwise a later
        // playBackgroundMusic() would not loop.
        setLoop(loop);
        audio()->playMusic(entry.fullPath.c_str(), loop);
        return true;
    }
    if (entry.className == "CCComAudio") {
        preloadEffect(entry.fullPath.c_str());
        return true;
    }
    // An unknown class name loads nothing, yet counts as success in a binary entry.
    return !entry.isJson;
}

void ComAudio::end() { BrimAudio::SimpleAudioEngine::destroyInstance(); }

// Remembers the file for playBackgroundMusic() and clears the loop flag, so call setLoop
// afterwards.
void ComAudio::preloadBackgroundMusic(const char* file)
{
    audio()->preloadMusic(file);
    setFile(file);
    setLoop(false);
}

void ComAudio::playBackgroundMusic() { audio()->playMusic(_filePath.c_str(), _loop); }
// Leaves the remembered file and flag as they were.
void ComAudio::playBackgroundMusic(const char* file, bool loop) { audio()->playMusic(file, loop); }
void ComAudio::stopBackgroundMusic(bool releaseData) { audio()->stopMusic(releaseData); }
void ComAudio::pauseBackgroundMusic() { audio()->pauseMusic(); }
void ComAudio::resumeBackgroundMusic() { audio()->resumeMusic(); }
void ComAudio::rewindBackgroundMusic() { audio()->rewindMusic(); }
bool ComAudio::willPlayBackgroundMusic() { return audio()->willPlayMusic(); }
bool ComAudio::isBackgroundMusicPlaying() { return audio()->isMusicPlaying(); }
float ComAudio::getBackgroundMusicVolume() { return audio()->getMusicVolume(); }
void ComAudio::setBackgroundMusicVolume(float volume) { audio()->setMusicVolume(volume); }
float ComAudio::getEffectsVolume() { return audio()->getEffectsVolume(); }
void ComAudio::setEffectsVolume(float volume) { audio()->setEffectsVolume(volume); }
unsigned int ComAudio::playEffect() { return audio()->playEffect(_filePath.c_str(), _loop, 1.0f, 0.0f, 1.0f); }
unsigned int ComAudio::playEffect(const char* file, bool loop)
{
    return audio()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}
void ComAudio::pauseEffect(unsigned int soundId) { audio()->pauseEffect(soundId); }
void ComAudio::pauseAllEffects() { audio()->pauseAllEffects(); }
void ComAudio::resumeEffect(unsigned int soundId) { audio()->resumeEffect(soundId); }
void ComAudio::resumeAllEffects() { audio()->resumeAllEffects(); }
void ComAudio::stopEffect(unsigned int soundId) { audio()->stopEffect(soundId); }
void ComAudio::stopAllEffects() { audio()->stopAllEffects(); }

// Music and effects share the one remembered file: after preloading music and then an effect, both
// calls without a file use the effect's.
void ComAudio::preloadEffect(const char* file)
{
    audio()->preloadEffect(file);
    setFile(file);
    setLoop(false);
}

// The remembered file name stays set.
void ComAudio::unloadEffect(const char* file) { audio()->unloadEffect(file); }

}  // namespace brim::brimstudio
