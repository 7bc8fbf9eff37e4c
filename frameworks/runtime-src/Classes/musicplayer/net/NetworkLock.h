#pragma once

#include "CriticalSection.h"

// Guards the new-handler queue and the resolve cache.
CCriticalSection& globalNetworkLock();
