#include "game/viewer/camera/CameraSpace.h"

#include <cmath>

#include "game/viewer/FrameViewer.h"
#include "game/viewer/camera/CameraPhysic.h"

void CameraSpace::Set(const Vec3 &target, const Vec3 &pos, float zoom, float fov, float minHeight) {
  m_target = target;
  m_pos = pos;
  m_zoom = zoom;
  m_fov = fov;
  m_minHeight = minHeight;
}

void CameraSpace::Update() {
  const Vec3 n = (m_target - m_pos).normalizedOrZero();
  m_eye = m_pos + n * m_zoom;
  Vec3 dir = (m_target - m_eye).normalizedOrZero();
  if (dir == Vec3::ZERO) {
    dir = m_target - m_pos;
    if (dir == Vec3::ZERO) dir = Vec3::UNIT_Z;
  }
  // Straight up or down: a little x keeps the side and up vectors defined.
  if (dir.y == -1.0f || dir.y == 1.0f) {
    dir.x = 0.01f;
    const float l = std::sqrt(0.0001f + dir.y * dir.y + dir.z * dir.z);
    if (l > 0.000001f) dir *= 1.0f / l;
  }
  const Vec3 u = m_up.normalizedOrZero();
  const Vec3 side = u.cross(dir).normalizedOrZero();
  const Vec3 up = dir.cross(side).normalizedOrZero();
  m_heading = ClampDirection(std::atan2(m_target.x - m_pos.x, m_target.z - m_pos.z) * 57.29578f);
  // The direction stays the one computed from the unraised eye.
  if (m_eye.y < m_minHeight) m_eye.y = m_minHeight;
  FrameViewer::UpdateCamera(m_eye, dir, up, m_fov);
}
