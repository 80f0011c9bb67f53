#include "libraries/graphics/RenderVU.h"

void IeRenderVU::setViewTransform(const Mat4 &view) {
  record("setViewTransform");
  m_pendingView = view;
}

void IeRenderVU::setViewFrustumPerspective(float hfov, float vfov, float nearDist, float farDist) {
  record("setViewFrustumPerspective");
  m_pendingFrustum = {hfov, vfov, nearDist, farDist};
}

void IeRenderVU::updateView() {
  record("updateView");
  m_view = m_pendingView;
  m_frustum = m_pendingFrustum;
  ++m_viewUpdates;
}

void IeRenderVU::setAmbientLight(int slot, const ColorRGB &color, float intensity) {
  record("setAmbientLight");
  if (slot < 0 || slot >= kLightSlots) return;
  m_lights[slot] = {Light::Ambient, color * intensity, Vec3::ZERO};
}

void IeRenderVU::setDirectionalLight(int slot, const ColorRGB &color, const Vec3 &direction,
                                     float intensity) {
  record("setDirectionalLight");
  if (slot < 0 || slot >= kLightSlots) return;
  m_lights[slot] = {Light::Directional, color * intensity, direction};
}
