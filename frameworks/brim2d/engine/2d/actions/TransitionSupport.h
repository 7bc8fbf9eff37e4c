#pragma once

#include "2d/actions/ActionSupport.h"
#include "director/Director.h"

namespace brim {

// Helpers shared by the implementations of the transition kinds.

/** Defines the kind's `create` (duration, incoming scene): null when the initialisation fails. */
#define BRIM_DEFINE_TRANSITION_CREATE(Kind)                                                  \
    Kind* Kind::create(float duration, Scene* scene)                                         \
    {                                                                                        \
        auto* transition = new Kind();                                                       \
        return autoreleasedIfInitialised(transition, transition->initWithDuration(duration, scene)); \
    }

inline Size transitionWindowSize() { return Director::getInstance()->getWinSize(); }

/** The tile grid of the tile transitions: 12 rows, and as many columns as keep the tiles square. */
inline Size tileGridSize()
{
    const Size window = transitionWindowSize();
    return Size(float(int(12 * window.width / window.height)), 12);
}

}  // namespace brim
