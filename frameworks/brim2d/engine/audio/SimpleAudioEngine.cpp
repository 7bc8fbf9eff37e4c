#include "audio/SimpleAudioEngine.h"

#include "audio/MciPlayer.h"
#include "platform/FileUtils.h"
#include "platform/linux/audio/sound/SoundDecoder.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>

namespace BrimAudio {
namespace {

using EffectTable = std::map<uint32_t, std::unique_ptr<MciPlayer>>;

MciPlayer& musicPlayer()
{
    static MciPlayer s_music(brim::PlatformSoundPlayer::Decoding::Streamed);
    return s_music;
}

// Ordered by id: the all-effects operations go in ascending id order.
EffectTable& effects()
{
    static EffectTable s_effects;
    return s_effects;
}

MciPlayer* findEffect(uint32_t soundId)
{
    auto found = effects().find(soundId);
    return found == effects().end() ? nullptr : found->second.get();
}

template <typename Operation>
void forEachEffect(Operation operation)
{
    for (auto& [id, player] : effects())
        operation(*player);
}

std::string fullPathOf(const char* file) { return brim::FileUtils::getInstance()->fullPathForFilename(file); }

}  // namespace

uint32_t soundIdForName(const char* name)
{
    uint32_t hash = 0;
    for (const char* c = name; c && *c; ++c)
        hash = (hash * 16777619u) ^ (uint32_t(std::toupper(static_cast<unsigned char>(*c))) & 0xFFu);
    return hash;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    static SimpleAudioEngine s_engine;
    return &s_engine;
}

void SimpleAudioEngine::destroyInstance()
{
    musicPlayer().close();
    // Closing first stops each player's decoding and output, so nothing
    // reaches a player once it is deleted.
    forEachEffect([](MciPlayer& player) { player.close(); });
    effects().clear();
    brim::SoundDecoder::forgetRefusedFiles();
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadMusic(const char*) {}

void SimpleAudioEngine::playMusic(const char* file, bool loop)
{
    if (!file)
        return;
    MciPlayer& music = musicPlayer();
    music.open(fullPathOf(file).c_str(), soundIdForName(file));
    music.play(loop ? MciPlayer::kPlayForever : 1);
}

void SimpleAudioEngine::stopMusic(bool releaseData)
{
    if (releaseData)
        musicPlayer().close();
    else
        musicPlayer().stop();
}

void SimpleAudioEngine::pauseMusic() { musicPlayer().pause(); }

void SimpleAudioEngine::resumeMusic() { musicPlayer().resume(); }

void SimpleAudioEngine::rewindMusic() { musicPlayer().rewind(); }

bool SimpleAudioEngine::willPlayMusic() { return false; }

bool SimpleAudioEngine::isMusicPlaying() { return musicPlayer().isPlaying(); }

float SimpleAudioEngine::getMusicVolume() { return 1.0f; }

void SimpleAudioEngine::setMusicVolume(float) {}

float SimpleAudioEngine::getEffectsVolume() { return 1.0f; }

void SimpleAudioEngine::setEffectsVolume(float) {}

unsigned int SimpleAudioEngine::playEffect(const char* file, bool loop, float, float, float)
{
    const uint32_t soundId = soundIdForName(file);
    preloadEffect(file);
    if (MciPlayer* player = findEffect(soundId))
        player->play(loop ? MciPlayer::kPlayForever : 1);
    return soundId;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    if (MciPlayer* player = findEffect(soundId))
        player->pause();
}

void SimpleAudioEngine::pauseAllEffects()
{
    forEachEffect([](MciPlayer& player) { player.pause(); });
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    if (MciPlayer* player = findEffect(soundId))
        player->resume();
}

void SimpleAudioEngine::resumeAllEffects()
{
    forEachEffect([](MciPlayer& player) { player.resume(); });
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    if (MciPlayer* player = findEffect(soundId))
        player->stop();
}

void SimpleAudioEngine::stopAllEffects()
{
    forEachEffect([](MciPlayer& player) { player.stop(); });
}

void SimpleAudioEngine::preloadEffect(const char* file)
{
    if (!file)
        return;
    const uint32_t soundId = soundIdForName(file);
    if (findEffect(soundId))
        return;
    auto player = std::make_unique<MciPlayer>();
    player->open(fullPathOf(file).c_str(), soundId);
    // Only a player whose file opened keeps its place in the table.
    if (player->getSoundID() == soundId && player->hasDevice())
        effects().emplace(soundId, std::move(player));
}

void SimpleAudioEngine::unloadEffect(const char* file)
{
    if (!file)
        return;
    auto found = effects().find(soundIdForName(file));
    if (found == effects().end())
        return;
    found->second->close();
    effects().erase(found);
}

}  // namespace BrimAudio
