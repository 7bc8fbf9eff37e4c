#include "NetworkLock.h"

CCriticalSection& globalNetworkLock()
{
    static CCriticalSection lock;
    return lock;
}
