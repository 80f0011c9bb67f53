#pragma once

#include "libraries/math/Vec3.h"

template <class T>
struct Line {
  T start, end;
};

// The set of points p with normal . p = d.
struct Plane {
  Vec3 normal;
  float d = 0.0f;

  constexpr Plane() = default;
  constexpr Plane(const Vec3 &n, float d_) : normal(n), d(d_) {}
  // The normal as given (not normalised), d = normal . point.
  Plane(const Vec3 &n, const Vec3 &point) : normal(n), d(n.dot(point)) {}
  // Through three points; a zero normal (and d = 0) when they lie on a line.
  Plane(const Vec3 &a, const Vec3 &b, const Vec3 &c);

  float distance(const Vec3 &p) const { return normal.dot(p) - d; }
  // 1 in front, -1 behind, 0 on the plane.
  int whichSide(const Vec3 &p) const;
  // 0 with out the crossing point of the (infinite) line; 1 when the line is
  // parallel: out = start when it lies in the plane, start + 1e20 * dir
  // otherwise.
  int intersectPoint(const Line<Vec3> &line, Vec3 &out) const;
};
