#pragma once

#include "foundation/math/Vec2.h"

namespace brim {

/**
 * Writes the two triangle-strip vertices of every point from offset to
 * offset + count - 1 into vertices[2i] and vertices[2i + 1]: the point
 * pushed out by half the stroke on either side of the line. A pair that
 * would cross its predecessor is swapped, so the strip never twists.
 * Nothing is written when offset + count is below 2. The arrays must hold
 * offset + count points and twice as many vertices.
 */
void lineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset, unsigned int count);

/**
 * Where the line through C and D crosses the line through A and B, as the
 * parameter t along A->B (0 at A, 1 at B). False, leaving t alone, when A
 * equals B, C equals D or the lines are parallel.
 */
bool lineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t);

}  // namespace brim
