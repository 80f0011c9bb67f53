/*
 * Builds a plane through three points, sorts points by side and intersects lines with it.
 */
#include "libraries/math/Plane.h"

#include <cmath>

static constexpr float kEpsilon = 1.1920929e-7f;  // 2^-23

Plane::Plane(const Vec3 &a, const Vec3 &b, const Vec3 &c) {
  // Counter-clockwise a, b, c seen from the front make the normal face the viewer.
  normal = (b - a).cross(c - a).normalizedOrZero(1e-6f);
  d = normal.dot(a);
}

int Plane::whichSide(const Vec3 &p) const {
  float s = distance(p);
  return s > 0.0f ? 1 : (s < 0.0f ? -1 : 0);
}

int Plane::intersectPoint(const Line<Vec3> &line, Vec3 &out) const {
  Vec3 dir = line.end - line.start;
  float den = normal.dot(dir);
  int result;
  float u;
  if (std::fabs(den) < kEpsilon) {
    result = 1;
    u = std::fabs(normal.dot(line.start) - d) < kEpsilon ? 0.0f : 1e20f;
  } else {
    result = 0;
    // Normal (0, 0, 1), d = 2, line z from 0 to 4: u = 2 / 4 = 0.5.
    u = (d - normal.dot(line.start)) / den;
  }
  out = line.start + dir * u;
  return result;
}
