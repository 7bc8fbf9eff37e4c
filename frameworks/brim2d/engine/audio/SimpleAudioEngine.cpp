/*
 * Plays one music track through a single streamed player and effects through a table of players
 * keyed by the hash of the file name. playEffect goes through preloadEffect, so an effect is
 * opened on its first use and later plays reuse its player. The two volumes live in file-level
 * variables, and a player only hears of a change when the gain is set on it again, which the
 * volume setters do. destroyInstance empties the table and resets the volumes, while the engine
 * object and the music player stay for further use.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/MciPlayer.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/linux/audio/sound/SoundDecoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace BrimAudio {
namespace {

// An effect's player with the gain its last playEffect gave; the effect
// sounds at that gain times the effects volume.
struct Effect {
    std::unique_ptr<MciPlayer> player;
    float gain = 1;
};
using EffectTable = std::map<uint32_t, Effect>;

float s_musicVolume = 1;
float s_effectsVolume = 1;

// Built on the first call and streamed; the effect players take the constructor's default, whole
// decoding.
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

Effect* findEffect(uint32_t soundId)
{
    auto found = effects().find(soundId);
    return found == effects().end() ? nullptr : &found->second;
}

// The operation runs inside a walk of the table, so it must not erase entries.
template <typename Operation>
void forEachEffect(Operation operation)
{
    for (auto& [id, effect] : effects())
        operation(*effect.player);
}

// An own gain of 0.5 at an effects volume of 0.4 sounds at 0.2. Call it after either factor
// changes.
void applyEffectGain(Effect& effect) { effect.player->setGain(effect.gain * s_effectsVolume); }

// A gain from 0 to 1, a value outside clamped into it; false for NaN, which
// no slider means, with a line naming the call.
bool readGain(float value, const char* call, float* gain, const char* file = nullptr)
{
    // NaN has to be caught before the clamp, which would pass it through because its comparisons
    // are all false. On this path *gain stays untouched: the volume setters keep their old value
    // that way, and playEffect its default of 1.
    if (std::isnan(value)) {
        brim::log("SimpleAudioEngine: %s%s%s: the value is not a number; ignored", call, file ? " of " : "",
                  file ? file : "");
        return false;
    }
    *gain = std::clamp(value, 0.0f, 1.0f);
    return true;
}

std::string fullPathOf(const char* file) { return brim::FileUtils::getInstance()->fullPathForFilename(file); }

}  // namespace

// Multiplies, then mixes in the upper-cased byte, wrapping at 32 bits. "a" and "A" both give 65,
// and "ab" gives 0x41006653 ^ 0x42 = 0x41006611. A null or empty name gives 0. The cast to
// unsigned char matters because toupper is undefined for negative values.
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
    // What comes after starts as a fresh engine would.
    s_musicVolume = s_effectsVolume = 1;
    // The music player outlives this call and keeps its gain from file to file, so resetting the
    // variable alone would not bring it back to 1.
    musicPlayer().setGain(1);
    brim::SoundDecoder::forgetRefusedFiles();
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

// Does nothing, since playMusic opens the file itself.
void SimpleAudioEngine::preloadMusic(const char*) {}

void SimpleAudioEngine::playMusic(const char* file, bool loop)
{
    if (!file)
        return;
    MciPlayer& music = musicPlayer();
    // Opening closes the previous track first, so a new one replaces it. The id comes from the
    // name as given, the file from its resolved path.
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

float SimpleAudioEngine::getMusicVolume() { return s_musicVolume; }

void SimpleAudioEngine::setMusicVolume(float volume)
{
    // The clamped value goes straight into the shared variable, so 1.5 is kept as 1. After NaN
    // neither the variable nor the player changes.
    if (!readGain(volume, "setMusicVolume", &s_musicVolume))
        return;
    musicPlayer().setGain(s_musicVolume);
}

float SimpleAudioEngine::getEffectsVolume() { return s_effectsVolume; }

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    if (!readGain(volume, "setEffectsVolume", &s_effectsVolume))
        return;
    // Each effect keeps its own gain, so the balance between them holds: gains of 1 and 0.5 at
    // volume 0.5 become 0.5 and 0.25.
    for (auto& [id, effect] : effects())
        applyEffectGain(effect);
}

unsigned int SimpleAudioEngine::playEffect(const char* file, bool loop, float, float, float gain)
{
    const uint32_t soundId = soundIdForName(file);
    // Does nothing when the effect is already in the table. A file that could not be opened leaves
    // no entry, which the lookup below finds out.
    preloadEffect(file);
    Effect* effect = findEffect(soundId);
    if (!effect)
        return soundId;
    // Starts from 1 on every play, so the gain of an earlier play never carries over when this one
    // is NaN.
    float ownGain = 1;
    readGain(gain, "playEffect's gain", &ownGain, file);
    // Kept in the entry so that a later setEffectsVolume can rescale the effect while it plays.
    effect->gain = ownGain;
    applyEffectGain(*effect);
    effect->player->play(loop ? MciPlayer::kPlayForever : 1);
    return soundId;
}

// An id without an entry, such as one returned for a file that did not open, is ignored here and
// in resumeEffect and stopEffect.
void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    if (Effect* effect = findEffect(soundId))
        effect->player->pause();
}

void SimpleAudioEngine::pauseAllEffects()
{
    forEachEffect([](MciPlayer& player) { player.pause(); });
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    if (Effect* effect = findEffect(soundId))
        effect->player->resume();
}

void SimpleAudioEngine::resumeAllEffects()
{
    forEachEffect([](MciPlayer& player) { player.resume(); });
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    if (Effect* effect = findEffect(soundId))
        effect->player->stop();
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
    // An effect already loaded is left alone, so preloading it again does not interrupt a play.
    if (findEffect(soundId))
        return;
    auto player = std::make_unique<MciPlayer>();
    player->open(fullPathOf(file).c_str(), soundId);
    // Only a player whose file opened keeps its place in the table.
    if (player->getSoundID() == soundId && player->hasDevice()) {
        // The entry starts with its own gain at 1. Applying it here gives the new player an
        // effects volume that was set before it existed.
        Effect& effect = effects().emplace(soundId, Effect{std::move(player)}).first->second;
        applyEffectGain(effect);
    }
}

void SimpleAudioEngine::unloadEffect(const char* file)
{
    if (!file)
        return;
    // Looked up by the hash of the name, so it takes the name the effect was loaded under, in
    // whatever case, and not its full path.
    auto found = effects().find(soundIdForName(file));
    if (found == effects().end())
        return;
    found->second.player->close();
    effects().erase(found);
}

}  // namespace BrimAudio
