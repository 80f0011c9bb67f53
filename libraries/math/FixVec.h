#pragma once

#include <cstdint>

#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

// Compact fixed-point packings used by stored animation keys.

// Position: each component * 16 (4 fractional bits, about +-2048 units).
struct Fix4Vec3 {
  int16_t x, y, z;

  Fix4Vec3() = default;
  Fix4Vec3(const Vec3 &v) { *this = v; }
  Fix4Vec3 &operator=(const Vec3 &v);
  operator Vec3() const;
};

// Rotation quaternion: each component * 4096 (12 fractional bits, +-8).
struct Fix12Vec4 {
  int16_t x, y, z, w;

  Fix12Vec4() = default;
  Fix12Vec4(const Quat &q) { *this = q; }
  Fix12Vec4 &operator=(const Quat &q);
  operator Quat() const;
};

// v * scale truncated toward zero into 16 bits; values beyond the 16-bit
// range saturate (NaN stores 0).
int16_t toFixed16(float v, float scale);
