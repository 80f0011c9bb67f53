// The body physics of every person on court: where he is, which way he faces, where he wants to go
// and in which gait. It turns the goals of the AI, the skills and the controls into a facing written
// into the model, a position (read back from the animation's root motion or advanced here) and a
// requested locomotion state (the phys-action word) that the action layer plays. Inches, ticks
// (speeds are inches per tick), headings in degrees (0 along +z, 90 along +x) within [-180, 180].
// Every goal must be re-asserted each tick: the modes go back to their defaults after the tick.
#pragma once
#include <cstdint>

#include "libraries/math/Plane.h"
#include "libraries/math/Vec3.h"

class Person;
class t_BallPhysic;

class PersonPhysic {
 public:
  // The phys-action word: the body's locomotion state.
  enum PhysAction : uint32_t {
    PhysStand = 0x1,
    PhysDecel = 0x2,
    PhysWalk = 0x4,
    PhysTrot = 0x8,
    PhysJog = 0x10,
    PhysRun = 0x20,
    PhysBackInStand = 0x100,
    PhysBackInMove = 0x200,
    PhysBendStand = 0x400,
    PhysBendMove = 0x800,
    PhysStrafeStand = 0x1000,
    PhysStrafeMove = 0x2000,
    PhysLimp = 1u << 24,       // with PhysWalk: a limping walk
    PhysFixedJog = 1u << 25,   // with PhysJog: at the fixed 210 in/s
    PhysBreakdown = 1u << 30,  // braking steps out of a run
    PhysTurbo = 1u << 31,      // a moving action carrying it plays as a run
  };
  static constexpr uint32_t PhysMovingMask = 0x2a3e;

  // Avoidance flags: whom to steer around.
  enum AvoidFlags : uint32_t { AvoidOpponents = 1, AvoidTeammates = 2, AvoidOthers = 4, AvoidCourtEdges = 8 };

  PersonPhysic();
  virtual ~PersonPhysic() {}
  virtual void SetDestDirection(float heading);
  virtual void SetTurbo(bool on) { m_turbo = on; }
  virtual float GetStopRadius() = 0;
  virtual float GetDecelRadius() = 0;
  virtual bool InDecelRunRadius(float d) = 0;

  void Init();
  void UpdateDirection();
  void UpdateSpeed();
  void UpdatePosition();
  void UpdateMotion();

  // Requests. A run is stored as a jog (with its modifier bits) and switches turbo on.
  void SetTargetAction(int action);
  void ForceAction(int action);
  void ClearAction() { m_currentPhysAction = 0; }
  void SetCPUGotoAction(int action) { m_cpuGotoAction = uint32_t(action); }
  bool IsTurbo() const { return m_turbo != 0; }
  // Cleared after the movement pass; the controls and the AI set it again.
  void UpdateTurbo() { m_turbo = 0; }
  void SetTranslationMode(bool on) { m_translationMode = on; }
  void SetMovingLock(bool on) { m_movingLock = on; }
  void SetHandTarget(int hand) { m_handTarget = hand; }
  void ForceHand(int hand) { m_hand = m_handTarget = hand; }
  void SetDribbleTarget(bool on) { m_dribbleTarget = on; }
  void SetDribble(bool on) { m_dribble = on; }

  // Headings.
  void SetDirection(float h);
  void SetTargetDirection(float h);
  void SetCollisionDirection(float h);
  void SetMovingDirection(float h);
  // Travel along the heading while facing within 45 degrees of forward, sideways or backward.
  void SetMovingTargetDirection(float h);
  void SetTargetToDestDirection() { m_targetDirection = m_destDirection; }
  void SetDirectionToTarget() { m_facing = m_targetDirection; }
  void SetAllDirection(float h);
  // Takes the model's heading as all four headings; the next UpdateDirection leaves the model be.
  void GetModelOrientation();

  // Targets and position.
  void SetTargetPosition(float x, float z, bool clamp);
  void SetTargetPosition(const Vec3 &p, bool clamp) { SetTargetPosition(p.x, p.z, clamp); }
  void ForceTargetPosition(const Vec3 &p);
  void SetTargetToPosition();
  void SetPositionToTarget();
  void SetPosition(float x, float z) {
    m_position.x = x;
    m_position.z = z;
  }
  const Vec3 &GetPosition() const { return m_position; }
  void ClampTargetToCourt(float &x, float &z);
  void SetModelPosition();
  void GetModelPosition();
  void GetModelPosition_Y();
  // Moves the fraction of the way to the target; returns the distance left.
  float SlideToTarget(float fraction);
  void SetScale(const Vec3 &s) { m_scale = s; }
  // Pushes a target off the other people's bodies; six cached answers at most for one point.
  void AdjustTargetForOccupance(float &x, float &z);

  // Queries.
  float CalcDistance(float x, float z) const;
  float CalcDistance(const Vec3 &p) const;
  float CalcDistance(const PersonPhysic *other) const;
  float CalcDistance(const t_BallPhysic *ball) const;
  float CalcDistanceToTarget() const;
  float CalcDirection(float x, float z) const;
  float CalcDirection(const Vec3 &p) const;
  float CalcDirection(const PersonPhysic *other) const;
  float CalcDirection(const t_BallPhysic *ball) const;
  float CalcDirectionToTarget() const;
  Vec3 CalcDeltaToTarget() const { return m_target - m_position; }
  Vec3 UnitVector(const Vec3 &p) const;
  float GetNormalDirection(float h) const;
  float GetNormalDirection(float x, float z) const;
  float GetNormalDirection(const Vec3 &p) const;
  float GetNormalDirection(const PersonPhysic *other) const;
  float GetNormalDirection(const t_BallPhysic *ball) const;
  int GetNormalQuadrant(float h) const;
  int GetNormalQuadrant(const Vec3 &p) const;
  int GetNormalQuadrant(const PersonPhysic *other) const;
  int GetNormalOctant(float h) const;
  int GetNormalOctant(const PersonPhysic *other) const;
  bool IsStanding() const { return m_active && !IsMoving(); }
  bool IsMoving() const { return m_active && (m_currentPhysAction & PhysMovingMask); }
  bool IsWalking() const { return m_active && (m_currentPhysAction & PhysWalk); }
  bool IsJogging() const { return m_active && ((m_currentPhysAction & PhysJog) || (IsWalking() && m_turbo)); }
  bool IsRunning() const { return m_active && ((m_currentPhysAction & PhysRun) || (IsJogging() && m_turbo)); }
  bool IsNearTarget(float radius) const { return m_active && CalcDistanceToTarget() < radius; }
  bool IsAtTarget() const { return IsAtPoint(m_target.x, m_target.z); }
  // True when inactive, else within the stored stop radius.
  bool IsAtPoint(float x, float z) const;

  // Goto operations: the distance left, 0 when arrived.
  float GotoStop(unsigned int avoid, bool slide);
  float GotoContinue(unsigned int avoid);

  // Avoidance.
  void DoAvoidance(unsigned int flags);
  void ResetAvoidance();
  bool DoPreliminaryCheck(Person *p, int flags, float range, float &distance);
  bool FindClosest(float distance, Person *p, Vec3 &dir);
  void AdjustDirectionVec(Vec3 &dir, Person *obstacle, float dist);
  bool CheckForNeighbor(Person *obstacle, Vec3 &dir, float dist, int &right, int &left);
  bool CheckAvoidancePath(Plane &plane, Person *p, Vec3 &dir, float dist, int &side);
  Plane MakeAvoidancePlane(const Vec3 &position, const Vec3 &target) const;
  bool CheckIfStuck(float dist);
  Vec3 GetBoundsSteering() const;
  static Vec3 CalcBoundsSteering(float c, float limit, const Vec3 &axis);

  int32_t m_active = 0;
  int32_t m_movingLock = 0;
  int32_t m_translationMode = 1;  // 1 the animation's root motion moves the body
  int32_t m_skipOrientation = 0;
  int32_t m_hand = 1;
  int32_t m_handTarget = 1;
  int32_t m_dribble = 0;
  int32_t m_dribbleTarget = 0;
  int32_t m_movingQuadrant = -1;
  int32_t m_movingQuadrantRequested = -1;
  int32_t m_turbo = 0;
  Vec3 m_position;
  Vec3 m_previousPosition;
  Vec3 m_target;
  Vec3 m_occupancyInput;
  Vec3 m_occupancyResult;
  Vec3 m_motionDelta;
  float m_step = 0.0f;  // this tick's x/z travel
  Vec3 m_stepVector;    // a fitted move's own per-tick step, applied by its step callback
  float m_speed = 0.0f;
  float m_targetSpeed = 0.0f;
  float m_acceleration = 0.0f;
  float m_deceleration = 0.0f;
  float m_facing = 0.0f;
  float m_targetDirection = 0.0f;
  float m_destDirection = 0.0f;
  float m_collisionDirection = 0.0f;
  float m_turnRate = 0.0f;  // degrees a tick
  float m_movingDirection = 0.0f;
  Vec3 m_modelPosition;
  Vec3 m_scale;
  uint32_t m_currentPhysAction = 0;
  uint32_t m_requestedPhysAction = 0;
  uint32_t m_cpuGotoAction = 0;
  int32_t m_atTarget = 0;
  int32_t m_turningLeft = 0;
  int32_t m_turningRight = 0;
  float m_stopRadius = 0.0f;
  Person *m_owner = nullptr;
  // Avoidance.
  int32_t m_obstacleId = -1;  // a player's index, a referee's index + 10
  uint32_t m_avoidFlags = 0;
  int32_t m_sideFlag = 0;     // 1: pass on the other side
  float m_avoidRange = 0.0f;
  float m_blendFactor = 0.0f;
  float m_coneAngle = 0.0f;
  float m_speedFactor = 1.0f;  // the action layer scales the locomotion speed by it
  Vec3 m_obstacleDirection;
  float m_minimumRange = 28.0f;
  Person *m_currentObstacle = nullptr;
  int32_t m_stuck = 0;
  float m_summedDistance = 0.0f;
  int32_t m_countedTicks = 0;
  int32_t m_ticksWithoutObstacle = 0;
  int32_t m_personIndex = 0;
  int32_t m_team = 0;
  int32_t m_playerFlag = 0;
  int32_t m_occupancyHits = 0;
  Person *m_parent = nullptr;

  static float s_frameTime;  // seconds a tick

 protected:
  // The end of every tick: the modes back to their defaults.
  void EndTick() {
    m_translationMode = 1;
    m_speedFactor = 1.0f;
    m_movingLock = 0;
  }
  int AvoidanceId() const { return m_playerFlag ? m_personIndex : m_personIndex + 10; }
};
