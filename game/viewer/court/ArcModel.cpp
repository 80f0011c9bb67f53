#include "game/viewer/court/ArcModel.h"

#include <algorithm>
#include <cmath>

ArcModel::ArcModel(ArcType type, int, float) : m_type(type) { setHeights(6.0f, 14.0f, 10.0f); }

void ArcModel::setHeights(float release, float apex, float end) {
  const float a = std::max({apex, release, end});
  if (a != m_apex || release != m_start.y || end != m_end.y) m_dirty = 1;
  if (!m_dirty) return;
  m_apex = a;
  m_start = Vec3(0.0f, release, 0.0f);
  m_end = Vec3(0.0f, end, m_distance);
}

void ArcModel::setDistance(float d) {
  if (d == m_distance) return;
  m_distance = d;
  m_end = Vec3(0.0f, m_end.y, d);
}

void ArcModel::setPerfect(bool perfect) {
  m_perfect = perfect;
  calcPath();
  if (perfect) setTrajectory();
}

void ArcModel::calcPath() {
  const float y0 = m_start.y, y1 = m_end.y, D = m_distance;
  if (m_apex <= y1 + 0.3f) m_apex = y1 + 0.3f;
  const float A = m_apex;
  const float c = y0 - A, e = y0 - y1;
  const float B = -2.0f * D * c;
  const float disc = B * B - 4.0f * e * D * D * c;
  float a, b;
  if (disc > 0.0f) {
    const float r = (-B + std::sqrt(disc)) / (2.0f * e);
    m_apexDistance = r;
    a = c / (r * r);
    b = -2.0f * a * r;
  } else {
    a = 0.0f;
    b = (A - y0) / D;
  }
  float t = 0.0f, s = 0.0f;
  for (Vec3 &p : m_path) {
    p = Vec3(m_start.x + t * (m_end.x - m_start.x), a * s * s + b * s + y0, m_start.z + t * (m_end.z - m_start.z));
    t += 1.0f / 29.0f;
    s += D / 29.0f;
  }
  m_slope = b;
}

void ArcModel::setTrajectory() {
  m_timeToApex = std::sqrt(2.0f * (m_apex - m_start.y) / kGravity);
  m_horizontalSpeed = m_apexDistance / m_timeToApex;
  m_verticalSpeed = m_slope * m_horizontalSpeed;
  float f = m_powerFactor;
  if (m_perfect || (f > 0.999f && f < 1.02f)) f = 1.0f;
  m_horizontalSpeed *= f;
  m_verticalSpeed *= f;
}

void ArcModel::getTrajectory(float &speed, float &elevation) const {
  speed = std::sqrt(m_horizontalSpeed * m_horizontalSpeed + m_verticalSpeed * m_verticalSpeed);
  elevation = std::atan(m_verticalSpeed / m_horizontalSpeed) * 180.0f / 3.14159265f;
}

void ArcModel::setDrawMode(DrawMode mode, int counter) {
  switch (mode) {
    case DrawFix:
      setTrajectory();
      reset();
      m_counter = counter;
      m_drawMode = DrawFix;
      break;
    case DrawCycle:
      reset();
      m_counter = counter;
      break;
    case DrawResult:
      m_counter = 0;
      m_drawMode = DrawResult;
      break;
    default:
      if (counter >= 0) m_counter = counter;
      m_drawMode = mode;
      break;
  }
}
