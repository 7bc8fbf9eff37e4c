#pragma once

// Thresholds shared by the math kernels.
namespace brim::math_detail {

/** Float epsilon, 2^-23: the bound of fuzzy equality. */
constexpr float kFloatEpsilon = 1.1920929e-7f;
/** Lengths and determinants below this count as zero. */
constexpr float kTiny = 2e-37f;
/** The coarser threshold of rotations, perspective and billboards. */
constexpr float kSmall = 1e-6f;

}  // namespace brim::math_detail
