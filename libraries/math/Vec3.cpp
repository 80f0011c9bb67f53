/*
 * Divides a homogeneous vector by its w, which must not be zero.
 */
#include "libraries/math/Vec3.h"

#include "libraries/math/Vec4.h"

Vec3::Vec3(const Vec4 &v) {
  float r = 1.0f / v.w;
  x = v.x * r;
  y = v.y * r;
  z = v.z * r;
}
