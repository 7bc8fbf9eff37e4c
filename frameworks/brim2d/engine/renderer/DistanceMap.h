#pragma once

#include <memory>

namespace brim {

/**
 * The signed distance field of a width x height 8-bit coverage image, with
 * `spread` pixels of border on every side (the image sits `spread` columns
 * right and `spread` rows down): 128 on the edge, 16 levels a pixel, more
 * inside. Distances come from the anti-aliased Euclidean distance
 * transform, which reads sub-pixel edge positions from the coverage.
 */
std::unique_ptr<unsigned char[]> distanceMap(const unsigned char* coverage, int width, int height, int spread);

}  // namespace brim
