#pragma once

#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

// Axis-aligned box; empty while min.x is not below max.x (the zero box is
// empty).
struct IeBoundingBox {
  Vec3 min, max;

  IeBoundingBox() = default;
  IeBoundingBox(const Vec3 &lo, const Vec3 &hi) : min(lo), max(hi) {}

  bool isEmpty() const { return !(min.x < max.x); }
  // The box of n points (nothing for n < 1); an axis thinner than 0.0001 is
  // widened by 0.0001 on each side, so the result is never empty.
  void compute(int n, const Vec3 *points);
  // Grows the box to take in the other. An empty box becomes a copy of the
  // other; an empty other box is still merged as it stands.
  void combine(const IeBoundingBox &other);
  // Corner i: bit 0 chooses max x, then (i & 3) in {2, 3} max y, i >= 4 max z.
  Vec3 corner(int i) const {
    const int k = i & 3;
    return {(k == 1 || k == 2) ? max.x : min.x, k >= 2 ? max.y : min.y, (i & 4) ? max.z : min.z};
  }
};

// The axis-aligned box around the box transformed by m.
IeBoundingBox operator*(const Mat4 &m, const IeBoundingBox &box);

// Sphere; a radius of 0 or less counts as empty when merging.
struct IeBoundingSphere {
  Vec3 centre;
  float radius = 0.0f;

  IeBoundingSphere() = default;
  IeBoundingSphere(const Vec3 &c, float r) : centre(c), radius(r) {}

  // A sphere around n points by the extreme-points method (nothing for n < 1).
  void compute(int n, const Vec3 *points);
  // The smallest sphere around both.
  void combine(const IeBoundingSphere &other);
  bool contains(const Vec3 &p) const { return (p - centre).length() <= radius; }
};

// Centre through m (divided by w), radius scaled by the length of m's row 0
// (exact for rotations and uniform scale).
IeBoundingSphere operator*(const Mat4 &m, const IeBoundingSphere &sphere);
