#pragma once

#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

// Wraps degrees into [-180, 180].
float ClampAngle(float degrees);

// A damped follower with a rest length, stepped once a frame (1/30 s). It
// moves along the line to its target with a speed proportional to how far
// its distance differs from the rest length. In angle mode components 0 and 1
// are headings in degrees.
template <class V>
class SpringPhysVec {
 public:
  SpringPhysVec() = default;

  void SetMaxV(float maxSpeed) { m_maxSpeed = maxSpeed; }
  void Init(float gain, float second, float rest, bool angleMode) {
    m_gain = gain;
    m_second = second;
    m_rest = rest;
    m_angleMode = angleMode;
  }
  void ClearTarget() { m_targetSet = 0; }
  // Snaps when no target was set yet; in angle mode t's headings are
  // wrapped in place first.
  void SetTarget(V &t);
  void SnapTarget(V &t);
  V Update();
  bool IsMoving() const;

  const V &GetPosition() const { return m_position; }
  const V &GetTarget() const { return m_target; }
  float GetSecond() const { return m_second; }

 private:
  void wrapHeadings(V &v) const;

  V m_position{};
  V m_target{};
  V m_prevTarget{};
  V m_prevPosition{};
  float m_rest = 1.0f;
  float m_gain = 1.0f;
  float m_second = 1.0f;
  // The constructor leaves no limit until SetMaxV.
  float m_maxSpeed = 0.0f;
  int m_angleMode = 0;
  int m_targetSet = 0;
};

using SpringPhys3 = SpringPhysVec<Vec3>;
using SpringPhys2 = SpringPhysVec<Vec2>;

extern template class SpringPhysVec<Vec3>;
extern template class SpringPhysVec<Vec2>;

// Scalar follower: the value stands still at target + rest.
class SpringPhys1 {
 public:
  SpringPhys1() = default;

  void Init(float gain, float second, float maxSpeed, float rest) {
    m_gain = gain;
    m_second = second;
    m_maxSpeed = maxSpeed;
    m_rest = rest;
  }
  void SetTarget(float t);
  void SnapTarget(float t);
  float Update();

  float GetValue() const { return m_value; }
  float GetTarget() const { return m_target; }
  float GetSecond() const { return m_second; }

 private:
  float m_value = 0.0f;
  float m_target = 0.0f;
  float m_prevTarget = 0.0f;
  float m_prevValue = 0.0f;
  float m_rest = 1.0f;
  float m_gain = 1.0f;
  float m_second = 1.0f;
  // Until Init the follower holds still.
  float m_maxSpeed = 0.0f;
  int m_targetSet = 0;
};
