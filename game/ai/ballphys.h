// The motion of one basketball: gravity, floor bounces and rolling, the two backboards, the rims
// and nets, the arena bounds and the ball's spin, one tick at a time; and the launches that give a
// released ball its velocity. Every ball owns one; every flight prediction owns a silent copy that
// it runs ahead of time, so both must run exactly the same code.
//
// Units: inches, ticks, degrees. Horizontal motion is a heading (0 along +z, 90 along +x) and a
// speed; the x and z velocity are rebuilt from them every tick.
#pragma once

#include <cstdint>

#include "libraries/math/Plane.h"
#include "libraries/math/Vec3.h"

class t_Ball;

class t_BallPhysic {
 public:
  t_BallPhysic();
  virtual ~t_BallPhysic() = default;
  t_BallPhysic(const t_BallPhysic &) = default;
  t_BallPhysic &operator=(const t_BallPhysic &) = default;

  void Init(t_Ball *owner);
  // The default coefficients back after a special flight (bounce pass, tip-off toss).
  void ResetBall();
  // Stops every motion of a carried ball.
  void ZeroBall();
  void ResetGravity();
  void SetNormalOffset();

  // One tick of a free ball.
  void Update();
  void SetModelPosition();
  void GetModelPosition();
  void SetTargetPosition(const Vec3 &target) { m_aimTarget = target; }
  void SetPositionToTarget() { m_position = m_aimTarget; }
  // The dribble's bounce sound, every tick while the ball is held.
  void CheckForBounce();

  bool IsBallDropping() const { return m_velocity.y < 0.0f; }
  float CalcDistance(float x, float z) const;
  float CalcDistance(const Vec3 &p) const;
  float CalcDirection(const Vec3 &p) const;

  // The steps of Update.
  void Move();
  bool CheckVelocity();
  void Spin();
  void CheckBounds();
  void CheckBackBoardCollisions();
  float FixedCollision(const Vec3 &normal, float factor);

  // Rim and net.
  void CheckRimCollisions();
  static bool CalcSpherePlaneIntersect(float a, float b, float r, Vec3 &from, Vec3 &to, float &t, Vec3 &hit);
  bool DoRimCollisionSweep(Vec3 &from, Vec3 &to, Vec3 &center, Vec3 &ball, Vec3 &rimPoint, float &t);
  static void CalcRimPosition(Vec3 &center, Vec3 &p, Vec3 &out);
  bool SnapBallToRim(bool first, Vec3 &from, Vec3 &to, Vec3 &center, Vec3 &ball, Vec3 &rimPoint);
  bool CalcRimInterpolation(Vec3 &a, Vec3 &b, Vec3 &center, Vec3 &ball, Vec3 &rimPoint);
  static float GetNextInterpolationFactor(bool forward, float f, float &hi, float &lo);
  static bool CheckRimBracketCollision(Vec3 &touch, Vec3 &center);
  // Rim 0 at -x, rim 1 at +x.
  void StartBallThroughNet(int rim);

  // Launches. The shots and passes aim at a point; the free throw is given its launch.
  int CalculateJumpShot(const Vec3 &aim);
  // Where a shot held at `hand` leaves from: in front of the glass and out of the ring's reach.
  static Vec3 ShotReleaseClearOfRim(const Vec3 &hand, const Vec3 &rim);
  int CalculateLayupShot(const Vec3 &aim);
  int SetFreeThrow(Vec3 &aim, float speed, float yVelocity, float heading);
  int GetPassBallFrames(float x, float z) const;
  bool DoCalcPassBall(const Vec3 &aim, int ticks);
  bool DoCalcBouncePassBall(const Vec3 &aim, int ticks);
  // The referee's jump-ball toss at centre court.
  void DoTipOffToss();

  // The backboard box for |x|, y and |z|, widened by the ball radius on every side.
  static const Vec3 m_boardMin, m_boardMax;
  static constexpr float m_rimMinY = 114.93f;
  static constexpr float m_rimMaxY = 125.07f;
  static constexpr float m_maxInPlaneDistance = 13.97f;
  static constexpr float m_maxOrthoPlaneDistance = 5.07f;
  static constexpr float m_minInPlaneRimDistance = 3.83f;

  int32_t m_active = 0;
  int32_t m_soundAndSpin = 0;      // 0 in prediction copies: no sound effects, no spin
  int32_t m_basketAnimation = 0;   // rim and net contacts start the basket animations
  float m_heading = 0.0f;
  Vec3 m_position;
  Vec3 m_previousPosition;
  Vec3 m_aimTarget;
  Vec3 m_delta;
  Vec3 m_velocity;                 // inches per tick
  float m_speed = 0.0f;            // horizontal
  float m_speedTarget = 0.0f;
  float m_acceleration = 0.0f;
  float m_drag = 0.0f;             // slows a horizontal speed above its target in the air
  float m_bounceFriction = 0.0f;
  float m_rollingFriction = 0.0f;
  float m_gravity = 0.0f;
  float m_restitution = 0.0f;
  float m_radius = 0.0f;           // the ball centre's offset from a surface along its normal
  float m_tipOffContactHeight = 0.0f;
  float m_spinAngle = 0.0f;
  Vec3 m_spinAxis;
  int32_t m_onFloor = 0;
  int32_t m_bounceSound = 0;
  int32_t m_rimContact = 0;        // this tick
  int32_t m_boardContact = 0;      // this tick
  int32_t m_overBoard = 0;         // crossed a board plane above its top, or hit its back or top
  int32_t m_throughRim = 0;        // this tick
  int32_t m_dunked = 0;
  int32_t m_inNet = 0;
  int32_t m_netExit = 0;           // the ball has just dropped out of the net
  float m_netEntryHeight = 0.0f;
  float m_ticksPerSecond = 0.0f;
  Plane m_rimPlane;
  int32_t m_contactCount = 0;      // ticks with a rim or board contact since the last ResetBall
  int32_t m_lastHandBallEvent = -1;
  t_Ball *m_owner = nullptr;

 private:
  int HoldMode() const;
  void TriggerSound(int trigger) const;
  // The effect trigger in the trace (inches).
  void TraceEffect(int trigger) const;
  // The launch's shared tail: heading to the aim point (unless given), x/z velocity, the caps.
  bool Launch(float heading);
};
