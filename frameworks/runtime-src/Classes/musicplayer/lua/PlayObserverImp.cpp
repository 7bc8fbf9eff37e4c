#include "PlayObserverImp.h"

#include "director/Director.h"
#include "director/Scheduler.h"

#include <cstdio>

namespace musicplayer {

void PlayObserverImp::onPlayEvent(int code, int param, void*)
{
    // The source is valid only during this call: it does not travel.
    uint64_t generation = _generation;
    PlayEventDelivery deliver = _deliver;
    brim::Director::getInstance()->getScheduler()->runInMainThread(
        [deliver, code, param, generation] { deliver(code, param, generation); });
}

std::string formatPlayEvent(int code, int param)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d|%d", code, param);
    return text;
}

}  // namespace musicplayer
