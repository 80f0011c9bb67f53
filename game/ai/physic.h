// Floor geometry, flight tick counts and collision velocities shared by all gameplay physics.
// Distances in inches on the x/z floor plane, headings in degrees (0 along +z, 90 along +x).
#pragma once

#include "libraries/math/Vec3.h"

// Standard gravity at 30 ticks a second, inches per tick squared.
extern const float GRAVITY;

class t_Physic {
 public:
  static float CalcDistance(float x1, float z1, float x2, float z2);
  static float CalcDistance(const Vec3 &a, const Vec3 &b);
  static float CalcDistance(const Vec3 &v);
  static float CalcDistance3D(const Vec3 &a, const Vec3 &b);
  // Heading from (x1, z1) to (x2, z2), within [-180, 180].
  static float CalcDirection(float x1, float z1, float x2, float z2);
  static float CalcDirection(const Vec3 &a, const Vec3 &b);
  static float CalcDirection(const Vec3 &v);
  // fmod into (-360, 360), then folded into [-180, 180] (180 and -180 stay).
  static float ClampDirection(float a);

  // Ticks a body dropped from rest needs to fall the height h; at least 1.
  static int GetDistanceFrames(float h);
  static int GetPassFrames(float d);
  static int GetShotFrames(float d);

  // Bounces the velocity w off a fixed surface of unit normal n with restitution e. Moving away
  // (w . n >= 0) leaves w as it is and returns w . n; otherwise returns minus the normal speed
  // after the bounce.
  static float CalcImmoveableCollisionVelocity(float e, Vec3 &w, const Vec3 &n);
};
