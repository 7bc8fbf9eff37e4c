#pragma once

#include <array>

// The plain colours the render suites draw and read back, as RGBA bytes.
using Colour = std::array<int, 4>;
inline const Colour kRed{255, 0, 0, 255};
inline const Colour kGreen{0, 255, 0, 255};
inline const Colour kBlue{0, 0, 255, 255};
inline const Colour kBlack{0, 0, 0, 255};
inline const Colour kWhite{255, 255, 255, 255};
