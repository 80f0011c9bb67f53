#include "game/ai/physic.h"

#include <cmath>

const float GRAVITY = 0.428987f;

static constexpr float kRadToDeg = 57.29578f;

float t_Physic::CalcDistance(float x1, float z1, float x2, float z2) {
  const float dx = x2 - x1, dz = z2 - z1;
  return std::sqrt(dx * dx + dz * dz);
}

float t_Physic::CalcDistance(const Vec3 &a, const Vec3 &b) { return CalcDistance(a.x, a.z, b.x, b.z); }

float t_Physic::CalcDistance(const Vec3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float t_Physic::CalcDistance3D(const Vec3 &a, const Vec3 &b) { return (b - a).length(); }

float t_Physic::CalcDirection(float x1, float z1, float x2, float z2) {
  return ClampDirection(std::atan2(x2 - x1, z2 - z1) * kRadToDeg);
}

float t_Physic::CalcDirection(const Vec3 &a, const Vec3 &b) { return CalcDirection(a.x, a.z, b.x, b.z); }

float t_Physic::CalcDirection(const Vec3 &v) { return CalcDirection(0.0f, 0.0f, v.x, v.z); }

float t_Physic::ClampDirection(float a) {
  float r = std::fmod(a, 360.0f);
  if (std::fabs(r) > 180.0f) r = r > 0.0f ? r - 360.0f : r + 360.0f;
  return r;
}

int t_Physic::GetDistanceFrames(float h) {
  const int n = int((std::sqrt(8.0f * std::fabs(h) / GRAVITY + 1.0f) - 1.0f) * 0.5f);
  return n < 1 ? 1 : n;
}

int t_Physic::GetPassFrames(float d) {
  float f;
  if (d < 360.0f) {
    f = 0.135f;
  } else if (d <= 720.0f) {
    const float share = d / 720.0f;
    f = 0.135f + 0.115f * (share < 1.0f ? share : 1.0f);
  } else {
    f = 0.25f;
  }
  return GetDistanceFrames(d * f);
}

int t_Physic::GetShotFrames(float d) { return GetDistanceFrames(0.9375f * d); }

float t_Physic::CalcImmoveableCollisionVelocity(float e, Vec3 &w, const Vec3 &n) {
  const float d = w.dot(n);
  if (d >= 0.0f) return d;
  const Vec3 bounce = n * (e * d);
  w = (w - n * d) - bounce;
  return -bounce.length();
}
