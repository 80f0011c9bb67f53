/*
 * Steps a camera state (target, position, zoom and field of view) through damped springs, holding
 * the position in cartesian and polar form side by side. m_cartesian picks which of the two
 * position springs drives, and the other form is derived about the target. Set hands out goals
 * that Update then approaches, while Reset places the state directly. A delta physic is placed at
 * a difference and given zero goals, so that adding it to another physic with += gives an offset
 * that fades out.
 */
#include "game/viewer/camera/CameraPhysic.h"

#include <cmath>

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.01745329f;
// Every camera spring rests 0.1 short of its goal; the followers ignore the second value.
constexpr float kRest = 0.1f;
constexpr float kUnused = 0.000001f;

}  // namespace

// Zero runs last: its Reset snaps springs that DefaultSprings has set up by then, and m_atRest is
// left at 1.
CameraPhysic::CameraPhysic(bool isDelta) : m_isDelta(isDelta) {
  DefaultSprings();
  Zero();
}

void CameraPhysic::DefaultMaxV() {
  if (m_isDelta)
    SetMaxV(360.0f, 600.0f, 120.0f);
  else
    SetMaxV(0.0f, 100.0f, 180.0f);
  m_zoomSpring.SetMaxV(0.0f);
}

void CameraPhysic::DefaultSprings() {
  DefaultMaxV();
  m_targSpring.Init(m_isDelta ? 2.0f : 5.0f, kUnused, kRest, false);
  m_posSpring.Init(2.0f, kUnused, kRest, false);
  m_polarSpring.Init(2.0f, kUnused, kRest, true);
  m_zoomSpring.Init(m_isDelta ? 1.0f : 2.0f, kUnused, kRest, false);
}

void CameraPhysic::SetMaxV(float target, float position, float polar) {
  m_targSpring.SetMaxV(target);
  m_posSpring.SetMaxV(position);
  m_polarSpring.SetMaxV(polar);
}

void CameraPhysic::SetZoomFast(bool fast) { m_zoomSpring.Init(fast ? 10.0f : 5.0f, kUnused, kRest, false); }

void CameraPhysic::ResetPolar() {
  m_polarSpring.SetMaxV(180.0f);
  m_polarSpring.Init(2.0f, kUnused, kRest, true);
  m_polarSpring.ClearTarget();
}

void CameraPhysic::Update() {
  // The target is stepped first because both conversions below use the new m_target as their
  // origin. The position spring that does not drive is not stepped.
  m_target = m_targSpring.Update();
  m_zoomFov = m_zoomSpring.Update();
  if (m_cartesian) {
    m_pos = m_posSpring.Update();
    m_polar = CartesianToPolar(m_pos, m_target);
  } else {
    m_polar = m_polarSpring.Update();
    m_pos = PolarToCartesian(m_polar, m_target);
  }
  // A delta at exactly zero rests; the polar triple is not looked at.
  m_atRest = m_isDelta && m_zoomFov == Vec2::ZERO && m_pos == Vec3::ZERO && m_target == Vec3::ZERO;
}

void CameraPhysic::Set(const Vec3 &target, const Vec3 &pos, float zoom, float fov) {
  Vec3 t = target;
  Vec2 zf(zoom, fov);
  m_targSpring.SetTarget(t);
  m_zoomSpring.SetTarget(zf);
  // Both springs get consistent goals whichever of them drives.
  Vec3 p = pos;
  if (m_cartesian) {
    // The derived goal is taken about the goal target, not about m_target, which may still be on
    // its way there.
    Vec3 polar = CartesianToPolar(pos, target);
    m_posSpring.SetTarget(p);
    m_polarSpring.SetTarget(polar);
  } else {
    Vec3 cart = PolarToCartesian(pos, target);
    m_polarSpring.SetTarget(p);
    m_posSpring.SetTarget(cart);
  }
}

void CameraPhysic::SetPosition(const Vec3 &pos) {
  m_pos = pos;
  m_polar = CartesianToPolar(m_pos, m_target);
}

void CameraPhysic::Reset(const Vec3 &target, const Vec3 &pos, float zoom, float fov, bool snapTarget) {
  Vec3 t = target;
  if (snapTarget) {
    m_targSpring.SnapTarget(t);
    m_target = t;
  } else {
    m_targSpring.SetTarget(t);
  }
  m_zoomFov = Vec2(zoom, fov);
  m_zoomSpring.SnapTarget(m_zoomFov);
  // The driving spring is placed whatever snapTarget says.
  if (m_cartesian) {
    m_pos = pos;
    m_posSpring.SnapTarget(m_pos);
    m_polar = CartesianToPolar(pos, target);
  } else {
    m_polar = pos;
    m_polarSpring.SnapTarget(m_polar);
    m_pos = PolarToCartesian(m_polar, target);
  }
  // The state above now holds the difference; zero goals for the springs make the following
  // Updates decay it.
  if (m_isDelta) Set(Vec3::ZERO, Vec3::ZERO, 0.0f, 0.0f);
  m_atRest = 0;
}

void CameraPhysic::Zero() {
  Reset(Vec3::ZERO, Vec3::ZERO, 0.0f, 0.0f, true);
  m_atRest = 1;
}

bool CameraPhysic::IsInTransit() const {
  if (m_atRest) return false;
  const SpringPhys3 &driving = m_cartesian ? m_posSpring : m_polarSpring;
  return m_targSpring.IsMoving() || driving.IsMoving() || m_zoomSpring.IsMoving();
}

// From the origin to (30, 40, 0) the pitch is atan2(40, 30) = 53.13, the heading atan2(30, 0) = 90
// and the distance 50. Coinciding points give (0, 0, 0), since atan2(0, 0) is 0.
Vec3 CameraPhysic::CartesianToPolar(const Vec3 &point, const Vec3 &origin) {
  const Vec3 d = point - origin;
  const float pitch = ClampDirection(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg);
  const float heading = ClampDirection(std::atan2(d.x, d.z) * kRadToDeg);
  return {pitch, heading, d.length()};
}

Vec3 CameraPhysic::PolarToCartesian(const Vec3 &polar, const Vec3 &origin) {
  const float pitch = polar.x * kDegToRad, heading = polar.y * kDegToRad, distance = polar.z;
  return {origin.x + std::sin(heading) * std::cos(pitch) * distance, origin.y + std::sin(pitch) * distance,
          origin.z + std::cos(heading) * std::cos(pitch) * distance};
}

CameraPhysic &CameraPhysic::operator=(const CameraPhysic &other) {
  m_pos = other.m_pos;
  m_target = other.m_target;
  m_polar = other.m_polar;
  m_zoomFov = other.m_zoomFov;
  return *this;
}

CameraPhysic &CameraPhysic::operator+=(const CameraPhysic &other) {
  // The target is summed before the position, because the form derived below is taken about the
  // summed target.
  m_target += other.m_target;
  m_zoomFov += other.m_zoomFov;
  if (m_cartesian) {
    m_pos += other.m_pos;
    m_polar = CartesianToPolar(m_pos, m_target);
  } else {
    // Component by component: a heading may leave -180..180, the position derived from it is
    // still right.
    m_polar += other.m_polar;
    m_pos = PolarToCartesian(m_polar, m_target);
  }
  return *this;
}

float ClampDirection(float degrees) { return ClampAngle(degrees); }

// At heading 90 the forward vector (0, 0, 10) becomes (10, 0, 0), which is +x as for game
// headings; y passes through.
Vec3 Rotate2DVector(const Vec3 &v, float heading) {
  const float h = heading * kDegToRad, c = std::cos(h), s = std::sin(h);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// The 45 added centres each quadrant on its axis. A heading of 350 gives 395 * 0.0111111 = 4.39,
// cut to 4, which the modulo brings back to 0; -90 is first raised to 270 and gives 3.
int GetQuadrant(float heading) {
  while (heading < 0.0f) heading += 360.0f;
  // The factor is the float nearest 0.0111111, a little below 1/90: boundaries fall low.
  const int q = int((heading + 45.0f) * 0.0111111f);
  return q % 4;
}
