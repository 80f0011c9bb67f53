// The body physics of every person on court: where he is, which way he faces, where he wants to go
// and in which gait. Inches, ticks, headings in degrees (0 along +z, 90 along +x).
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class Person;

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
    PhysLimp = 1u << 24,
    PhysFixedJog = 1u << 25,
    PhysBreakdown = 1u << 30,
    PhysTurbo = 1u << 31,
  };
  static constexpr uint32_t PhysMovingMask = 0x2a3e;

  virtual ~PersonPhysic() {}

  bool IsMoving() const { return m_active && (m_currentPhysAction & PhysMovingMask); }
  bool IsStanding() const { return m_active && !IsMoving(); }
  // True when inactive, else within the stop radius of the point.
  bool IsAtPoint(float x, float z) const;
  bool IsAtTarget() const { return IsAtPoint(m_target.x, m_target.z); }
  void SetTargetToPosition() {
    m_target = Vec3(m_position.x, 0.0f, m_position.z);
    m_atTarget = 1;
  }
  void SetPosition(float x, float z) {
    m_position.x = x;
    m_position.z = z;
  }
  const Vec3 &GetPosition() const { return m_position; }
  float CalcDirection(const Vec3 &point) const;
  float CalcDistance(const Vec3 &point) const;
  // Cleared after the movement pass; the controls and the AI set it again.
  void UpdateTurbo() { m_turbo = 0; }
  bool IsTurbo() const { return m_turbo != 0; }

  int32_t m_active = 0;
  int32_t m_movingLock = 0;
  int32_t m_translationMode = 1;
  int32_t m_turbo = 0;
  Vec3 m_position;
  Vec3 m_previousPosition;
  Vec3 m_target;
  float m_step = 0.0f;  // this tick's x/z travel
  float m_speed = 0.0f;
  float m_targetSpeed = 0.0f;
  float m_facing = 0.0f;
  float m_targetDirection = 0.0f;
  float m_destDirection = 0.0f;
  float m_movingDirection = 0.0f;
  uint32_t m_currentPhysAction = 0;
  uint32_t m_requestedPhysAction = 0;
  int32_t m_atTarget = 0;
  float m_stopRadius = 0.0f;
  Person *m_owner = nullptr;
};
