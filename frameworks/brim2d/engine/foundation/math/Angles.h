#pragma once

namespace brim {

/** Degrees to radians in single precision, the factor the scene graph's
 *  rotations and the particle emitters turn their angles with. */
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace brim
