/*
 * Provides one process-wide lock, made by the first call.
 */
#include "NetworkLock.h"

namespace musicplayer {

CriticalSection& globalNetworkLock()
{
    static CriticalSection lock;
    return lock;
}

}  // namespace musicplayer
