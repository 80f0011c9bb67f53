/*
 * Steps spring followers toward a target at a fixed 30 updates per second. A target is set first,
 * then each Update moves the position and returns it, and IsMoving compares the last two
 * positions. The first target after construction or ClearTarget places the follower directly on
 * it.
 */
#include "libraries/math/springPhys.h"

#include <cmath>

#include "libraries/math/mathlib.h"

static constexpr float kFrameRate = 30.0f;

float ClampAngle(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // 270 becomes -90 and -270 becomes 90; exactly 180 stays.
  if (std::fabs(r) > 180.0f) r += r > 0.0f ? -360.0f : 360.0f;
  return r;
}

template <class V>
void SpringPhysVec<V>::wrapHeadings(V &v) const {
  if (!m_angleMode) return;
  v[0] = ClampAngle(v[0]);
  v[1] = ClampAngle(v[1]);
}

template <class V>
void SpringPhysVec<V>::SetTarget(V &t) {
  wrapHeadings(t);
  m_target = t;
  if (!m_targetSet) {
    m_position = m_prevTarget = m_prevPosition = t;
    m_targetSet = 1;
  }
}

template <class V>
void SpringPhysVec<V>::SnapTarget(V &t) {
  wrapHeadings(t);
  m_target = m_prevTarget = m_position = m_prevPosition = t;
  m_targetSet = 1;
}

template <class V>
V SpringPhysVec<V>::Update() {
  m_prevPosition = m_position;
  V d = m_position - m_target;
  // Only the second heading takes the short way round; the first must stay
  // clear of +-180 by its users.
  if (m_angleMode) {
    // From 170 to a target of -170 the difference 340 becomes -20, so the heading crosses 180
    // instead of turning back.
    if (d[1] > 180.0f)
      d[1] -= 360.0f;
    else if (d[1] < -180.0f)
      d[1] += 360.0f;
  }
  float dist = d.length();
  // Negative speed pulls toward the target, positive pushes out to the rest length. Gain 3, rest
  // 1, distance 11 give -30, a step of 1 unit closer.
  float speed = m_gain * (m_rest - dist);
  if (m_maxSpeed > 0.0f) speed = clamp(speed, -m_maxSpeed, m_maxSpeed);
  // On the target there is no direction, so the follower stays there even with a non-zero rest
  // length.
  V dir = dist > 1e-6f ? d * (1.0f / dist) : V{};
  m_position += dir * (speed / kFrameRate);
  wrapHeadings(m_position);
  m_prevTarget = m_target;
  return m_position;
}

template <class V>
bool SpringPhysVec<V>::IsMoving() const {
  if (m_position == m_prevPosition) return false;
  V d = m_position - m_prevPosition;
  for (int i = 0; i < int(sizeof(V) / sizeof(float)); ++i)
    if (std::fabs(d[i]) > 0.1f) return true;
  return false;
}

// The header declares these instantiations extern; another vector type needs a line here as well.
template class SpringPhysVec<Vec3>;
template class SpringPhysVec<Vec2>;

void SpringPhys1::SetTarget(float t) {
  m_target = t;
  if (!m_targetSet) {
    m_value = m_prevTarget = t;
    m_targetSet = 1;
  }
}

void SpringPhys1::SnapTarget(float t) {
  m_value = m_target = m_prevTarget = t;
  m_targetSet = 1;
}

float SpringPhys1::Update() {
  m_prevValue = m_value;
  // The offset is signed here, and the limit always applies: a maximum of 0 stops movement, while
  // in SpringPhysVec it means no limit.
  float speed = clamp(m_gain * (m_rest - (m_value - m_target)), -m_maxSpeed, m_maxSpeed);
  m_prevTarget = m_target;
  m_value += speed / kFrameRate;
  return m_value;
}
