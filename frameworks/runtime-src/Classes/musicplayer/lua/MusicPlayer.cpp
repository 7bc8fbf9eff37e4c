#include "MusicPlayer.h"

#include "PlayObserverImp.h"

#include "musicplayer/BaseOutputDeviceImp.h"
#include "musicplayer/DownloadFileProvider.h"
#include "musicplayer/LocalFileProvider.h"
#include "musicplayer/MediaPlayer.h"
#include "musicplayer/PlayerLog.h"

#include "musicplayer/net/Network.h"
#include "foundation/Log.h"
#include "foundation/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "scripting/lua/ScriptHandlerMgr.h"

#include <strings.h>
#include <unordered_map>

namespace musicplayer {

namespace {

// Main thread only, like every MusicPlayer operation.
std::unordered_map<uint64_t, MusicPlayer*>& livePlayers()
{
    static std::unordered_map<uint64_t, MusicPlayer*> players;
    return players;
}

uint64_t s_lastGeneration = 0;
bool s_networkStarted = false;

// Delivers the event to the handler that the player holds now, unless the
// generation is no longer the player's.
void sendPlayEventToLua(int code, int param, uint64_t generation)
{
    MusicPlayer* player = MusicPlayer::findByGeneration(generation);
    if (!player)
        return;
    int handler = brim::ScriptHandlerMgr::getInstance()->getObjectHandler(
        player, brim::ScriptHandlerMgr::HandlerType::MUSIC_PLAYER_EVENT);
    if (handler == 0)
        return;
    brim::ScriptEngineProtocol* engine = brim::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return;
    brim::CommonScriptEventData data(handler, formatPlayEvent(code, param).c_str());
    brim::ScriptEvent event(brim::kCommonEvent, &data);
    engine->sendEvent(&event);
}

}  // namespace

MusicPlayer* MusicPlayer::create()
{
    auto* player = new MusicPlayer();
    player->autorelease();
    return player;
}

MusicPlayer::~MusicPlayer()
{
    // A script that did not retain its player loses it at the end of the
    // frame, and the music stops with it: say so rather than go quiet.
    if (_player && _player->isPlaying())
        brim::log("MusicPlayer: released while playing, so the music stops; retain the player "
                  "(player:retain()) for as long as it plays");
    dropPlayer();
}

MusicPlayer* MusicPlayer::findByGeneration(uint64_t generation)
{
    auto found = livePlayers().find(generation);
    return found == livePlayers().end() ? nullptr : found->second;
}

void MusicPlayer::dropPlayer()
{
    if (_generation)
        livePlayers().erase(_generation);
    // Deleting the handle stops the player as its owner; the threads end on
    // their own and the last of them frees the context.
    delete _player;
    _player = nullptr;
}

void MusicPlayer::open(BaseMediaProvider* provider, bool deleteOnClose)
{
    dropPlayer();
    _generation = ++s_lastGeneration;
    livePlayers()[_generation] = this;
    provider->deleteOnClose = deleteOnClose;
    _player = new MediaPlayer(new PlayObserverImp(&sendPlayEventToLua, _generation));
    _player->open(provider, new BaseOutputDeviceImp(), false);
}

void MusicPlayer::play()
{
    if (_player)
        _player->play();
}

void MusicPlayer::pause()
{
    if (_player)
        _player->pause();
}

void MusicPlayer::stop()
{
    if (_player)
        _player->stop();
}

BaseMediaProvider* openDownloadProvider(const std::string& url, const std::string& cachePath)
{
    if (!s_networkStarted) {
        s_networkStarted = true;
        playerDebug("init network...");
        Network* network = Network::instance();
        network->configure(false, Network::kTypePlain);
        if (network->isIdle())
            network->start();
    }
    auto* provider = new DownloadFileProvider(url, cachePath);
    if (!provider->open()) {
        delete provider;
        return nullptr;
    }
    return provider;
}

namespace {

const char* formatName(int format)
{
    switch (format) {
    case kFormatWav: return "a WAV";
    case kFormatFlac: return "a FLAC";
    case kFormatApe: return "an APE";
    case kFormatAac: return "an AAC";
    case kFormatMp4: return "an MP4";
    default: return "not an MP3";
    }
}

}  // namespace

BaseMediaProvider* openLocalProvider(const std::string& path)
{
    auto* provider = new LocalFileProvider(path);
    if (!provider->open()) {
        delete provider;
        return nullptr;
    }
    // The provider knows WAV, FLAC and others by their first bytes, but only
    // MP3 has a decoder: such a file would open and then play nothing.
    if (provider->format != kFormatMp3) {
        playerLog("%s: %s file; the music player plays MP3 only", path.c_str(), formatName(provider->format));
        delete provider;
        return nullptr;
    }
    return provider;
}

BaseMediaProvider* createMediaProvider(const std::string& url, const std::string& cachePath)
{
    // Without this line an https URL would be looked for as a local file.
    if (strncasecmp(url.c_str(), "https://", 8) == 0) {
        playerLog("%s: https is not supported by the music player; use http", url.c_str());
        return nullptr;
    }
    if (url.compare(0, 7, "http://") == 0) {
        if (cachePath.empty()) {
            playerLog("%s: no cache file given; a URL plays only through one", url.c_str());
            return nullptr;
        }
        return openDownloadProvider(url, cachePath);
    }
    return openLocalProvider(brim::FileUtils::getInstance()->fullPathForFilename(url));
}

}  // namespace musicplayer
