#pragma once

#include "CriticalSection.h"

namespace musicplayer {

// Guards the new-handler queue and the resolve cache.
CriticalSection& globalNetworkLock();

}  // namespace musicplayer
