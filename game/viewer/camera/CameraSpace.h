// Turns the camera views' state (position, look-at target, zoom, field of view) into the renderer
// camera's look-at frame, and keeps the camera's heading on the court for the controls.
#pragma once

#include "libraries/math/Vec3.h"

class CameraSpace {
 public:
  CameraSpace() = default;
  virtual ~CameraSpace() = default;

  // Stores the values; nothing is computed.
  void Set(const Vec3 &target, const Vec3 &pos, float zoom, float fov, float minHeight);
  // Eye, unit view direction and unit up vector to FrameViewer::UpdateCamera.
  void Update();

  float m_zoom = 1.0f;  // how far the eye is pulled from the position towards the target
  float m_fov = 60.0f;  // horizontal, degrees
  float m_heading = 0.0f;  // game heading from the position to the target
  float m_minHeight = 1.0f;  // lowest eye height
  Vec3 m_pos{0.0f, 0.0f, 1.0f};
  Vec3 m_eye{100.0f, 100.0f, 100.0f};
  Vec3 m_target;
  Vec3 m_up{0.0f, 1.0f, 0.0f};
};
