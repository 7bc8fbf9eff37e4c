#include "PlayObserverImp.h"

#include "MusicPlayer.h"

#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/ScriptSupport.h"
#include "scripting/lua/ScriptHandlerMgr.h"

#include <cstdio>

void PlayObserverImp::onPlayEvent(int code, int param, void*)
{
    // The source is valid only during this call: it does not travel.
    uint64_t generation = m_generation;
    brim::Director::getInstance()->getScheduler()->runInMainThread(
        [code, param, generation] { sendPlayEventToLua(code, param, generation); });
}

std::string formatPlayEvent(int code, int param)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d|%d", code, param);
    return text;
}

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
