/*
 * Builds, merges and transforms the boxes and spheres that enclose sets of points. Both compute
 * functions leave the old value alone when there are no points, and both combine functions let a
 * non-empty volume replace an empty receiver. The matrix operators treat points as row vectors.
 */
#include "libraries/graphics/Bounds.h"

#include <algorithm>
#include <cmath>

#include "libraries/math/Vec4.h"

void IeBoundingBox::compute(int n, const Vec3 *points) {
  if (n < 1 || !points) return;
  min = max = points[0];
  for (int i = 1; i < n; ++i)
    for (int a = 0; a < 3; ++a) {
      if (points[i][a] < min[a]) min[a] = points[i][a];
      if (points[i][a] > max[a]) max[a] = points[i][a];
    }
  for (int a = 0; a < 3; ++a)
    if (max[a] - min[a] < 0.0001f) {
      min[a] -= 0.0001f;
      max[a] += 0.0001f;
    }
}

void IeBoundingBox::combine(const IeBoundingBox &other) {
  if (isEmpty()) {
    *this = other;
    return;
  }
  for (int a = 0; a < 3; ++a) {
    min[a] = std::min(min[a], other.min[a]);
    max[a] = std::max(max[a], other.max[a]);
  }
}

IeBoundingBox operator*(const Mat4 &m, const IeBoundingBox &box) {
  IeBoundingBox out(m.translation(), m.translation());
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // A negative factor swaps the ends, hence the min and max below: factor -2 on the range 1 to
      // 3 gives -2 and -6, so -6 goes to the low side.
      float a = m(i, j) * box.min[i], b = m(i, j) * box.max[i];
      out.min[j] += std::min(a, b);
      out.max[j] += std::max(a, b);
    }
  return out;
}

void IeBoundingSphere::compute(int n, const Vec3 *points) {
  if (n < 1 || !points) return;
  // The points with the smallest and largest coordinate on each axis; ties
  // keep the earlier point.
  int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 1; i < n; ++i)
    for (int a = 0; a < 3; ++a) {
      if (points[i][a] < points[lo[a]][a]) lo[a] = i;
      if (points[i][a] > points[hi[a]][a]) hi[a] = i;
    }
  int axis = 0;
  float best = (points[hi[0]] - points[lo[0]]).lengthSq();
  for (int a = 1; a < 3; ++a) {
    float d = (points[hi[a]] - points[lo[a]]).lengthSq();
    if (d > best) {
      best = d;
      axis = a;
    }
  }
  const Vec3 &p = points[lo[axis]], &q = points[hi[axis]];
  centre = (p + q) * 0.5f;
  radius = (q - p).length() * 0.5f;
  for (int i = 0; i < n; ++i) {
    Vec3 diff = points[i] - centre;
    float d2 = diff.lengthSq();
    if (d2 > radius * radius) {
      float d = std::sqrt(d2);
      // The grown sphere reaches from the old far side to the point: centre 0, radius 1 and a
      // point at 3 give radius 2 and centre 1, spanning -1 to 3.
      float r = (radius + d) * 0.5f;
      centre = (centre * r + points[i] * (d - r)) / d;
      radius = r;
    }
  }
}

void IeBoundingSphere::combine(const IeBoundingSphere &other) {
  if (other.radius <= 0.0f) return;
  if (radius <= 0.0f) {
    *this = other;
    return;
  }
  Vec3 diff = other.centre - centre;
  float d = diff.length();
  if (radius >= d + other.radius) return;
  if (other.radius >= d + radius) {
    *this = other;
    return;
  }
  // Equal centres have already returned above, so d is not zero here. Centres 0 and 5 with radii 1
  // and 2 give radius 4 and centre 3, spanning -1 to 7.
  float r = (d + radius + other.radius) * 0.5f;
  centre += diff * ((r - radius) / d);
  radius = r;
}

IeBoundingSphere operator*(const Mat4 &m, const IeBoundingSphere &sphere) {
  Vec4 c = Vec4(sphere.centre) * m;
  return IeBoundingSphere(Vec3(c), sphere.radius * m.row(0).length());
}
