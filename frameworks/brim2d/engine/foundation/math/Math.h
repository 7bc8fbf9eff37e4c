#pragma once

// All math records of the engine in one include.
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/MathUtil.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
