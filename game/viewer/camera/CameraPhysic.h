// Camera springs: a look-at target, a position (also as polar coordinates about the target) and a
// zoom and field-of-view pair, each driven by a damped follower stepped once a frame. Inches and
// degrees; a game heading is 0 along +z and 90 along +x.
#pragma once

#include <cstdint>

#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"
#include "libraries/math/springPhys.h"

class CameraPhysic {
 public:
  // A delta physic carries the difference between two camera states and decays it towards zero.
  explicit CameraPhysic(bool isDelta);

  void DefaultSprings();
  void DefaultMaxV();
  // Units a second of the target, position and polar springs; 0 is no limit.
  void SetMaxV(float target, float position, float polar);
  void SetZoomFast(bool fast);
  // Polar spring back to its defaults with its goal forgotten, so that its next goal places it.
  void ResetPolar();

  // One 1/30 s step.
  void Update();
  // New goals for every spring; in polar mode pos is (pitch, heading, distance).
  void Set(const Vec3 &target, const Vec3 &pos, float zoom, float fov);
  // Places m_pos and re-derives m_polar about the current target; the springs stay.
  void SetPosition(const Vec3 &pos);
  // Places the physic at a new state; the target spring only aims at target unless snapTarget.
  void Reset(const Vec3 &target, const Vec3 &pos, float zoom, float fov, bool snapTarget);
  // Reset to all zero, target snapped, and known to rest.
  void Zero();
  bool IsInTransit() const;

  // (pitch above the horizontal plane, heading from origin to point, distance).
  static Vec3 CartesianToPolar(const Vec3 &point, const Vec3 &origin);
  static Vec3 PolarToCartesian(const Vec3 &polar, const Vec3 &origin);

  // Both act on the four state values alone; springs and flags stay.
  CameraPhysic &operator=(const CameraPhysic &other);
  CameraPhysic &operator+=(const CameraPhysic &other);

  Vec3 m_pos;
  Vec3 m_polar;  // pitch, heading, distance about m_target
  Vec3 m_target;
  Vec2 m_zoomFov;  // zoom, horizontal field of view
  SpringPhys3 m_targSpring;
  SpringPhys3 m_polarSpring;  // angle mode
  SpringPhys3 m_posSpring;
  SpringPhys2 m_zoomSpring;
  int32_t m_cartesian = 1;  // 1 the position spring drives, 0 the polar spring; set by the owner
  int32_t m_atRest = 0;
  int32_t m_isDelta;
};

// Degrees into -180..180 (180 stays 180).
float ClampDirection(float degrees);
// Turns a vector given for heading 0 into world axes: a rotation about y by the heading.
Vec3 Rotate2DVector(const Vec3 &v, float heading);
// 0 about +z, 1 about +x, 2 about -z, 3 about -x; a heading exactly on a boundary falls into the
// lower quadrant.
int GetQuadrant(float heading);
