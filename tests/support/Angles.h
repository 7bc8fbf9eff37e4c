#pragma once

// π in the two precisions the suites compare angles in. Suites of a folder
// are compiled together, so they share this one definition.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr double kPiDouble = 3.14159265358979323846;
