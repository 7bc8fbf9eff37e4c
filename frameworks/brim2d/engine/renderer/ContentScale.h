#pragma once

#include "renderer/FrameContext.h"

namespace brim {

/** The running director's content scale factor: the points-to-pixels ratio
 *  textures, fonts and sprite frames are sized by. */
inline float contentScaleFactor() { return frameContext().contentScaleFactor(); }

}  // namespace brim
