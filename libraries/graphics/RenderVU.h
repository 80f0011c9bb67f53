#pragma once

#include <string>
#include <vector>

#include "libraries/math/Color.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

// The renderer of three-dimensional geometry, as far as the scene graph's
// camera and lights use it: it keeps the view and frustum it was handed,
// the camera constants of the last updateView and the four light slots, and
// records its calls by name (the first kMaxRecordedCalls since clearCalls).
class IeRenderVU {
 public:
  static constexpr int kLightSlots = 4;
  static constexpr size_t kMaxRecordedCalls = 256;

  struct Light {
    enum Kind { None, Ambient, Directional } kind = None;
    ColorRGB color;  // colour x intensity
    Vec3 direction;
  };
  struct Frustum {
    float hfov = 0, vfov = 0, nearDist = 0, farDist = 0;
  };

  // Take effect at the next updateView.
  void setViewTransform(const Mat4 &view);
  void setViewFrustumPerspective(float hfov, float vfov, float nearDist, float farDist);
  void updateView();
  // Slot 0..3 keeps the light until it is set again; other slots are ignored.
  void setAmbientLight(int slot, const ColorRGB &color, float intensity);
  void setDirectionalLight(int slot, const ColorRGB &color, const Vec3 &direction, float intensity);

  const Light &light(int slot) const { return m_lights[slot]; }
  const Mat4 &viewTransform() const { return m_view; }
  const Frustum &frustum() const { return m_frustum; }
  int viewUpdates() const { return m_viewUpdates; }
  const std::vector<std::string> &calls() const { return m_calls; }
  void clearCalls() { m_calls.clear(); }

 private:
  Mat4 m_pendingView, m_view;
  Frustum m_pendingFrustum, m_frustum;
  int m_viewUpdates = 0;
  void record(const char *call) {
    if (m_calls.size() < kMaxRecordedCalls) m_calls.emplace_back(call);
  }

  Light m_lights[kLightSlots];
  std::vector<std::string> m_calls;
};
