/*
 * Converts positions and quaternions to 16-bit fixed point through toFixed16, and back by
 * multiplying with the inverse scale: 1.3 at scale 16 stores 20 and reads back as 1.25.
 */
#include "libraries/math/FixVec.h"

#include <cmath>

int16_t toFixed16(float v, float scale) {
  float s = std::trunc(v * scale);
  // Only NaN differs from itself; it must leave before the integer cast, which is undefined for
  // it.
  if (!(s == s)) return 0;
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return int16_t(s);
}

Fix4Vec3 &Fix4Vec3::operator=(const Vec3 &v) {
  x = toFixed16(v.x, 16.0f);
  y = toFixed16(v.y, 16.0f);
  z = toFixed16(v.z, 16.0f);
  return *this;
}

Fix4Vec3::operator Vec3() const { return {x * 0.0625f, y * 0.0625f, z * 0.0625f}; }

Fix12Vec4 &Fix12Vec4::operator=(const Quat &q) {
  x = toFixed16(q.x, 4096.0f);
  y = toFixed16(q.y, 4096.0f);
  z = toFixed16(q.z, 4096.0f);
  w = toFixed16(q.w, 4096.0f);
  return *this;
}

Fix12Vec4::operator Quat() const {
  constexpr float k = 1.0f / 4096.0f;
  return {x * k, y * k, z * k, w * k};
}
