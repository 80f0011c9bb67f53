/*
 * Turns a camera's location, direction and field of view into matrices, and tests bounds against
 * what it sees. The setters refresh the side vector and half-extents at once, but the matrices
 * change in update, which has to run before setRenderView or testVisibility. Both tests take
 * bounds into camera space with the view matrix and then compare them with the frustum sides
 * through cullTest.
 */
#include "libraries/graphics/Camera.h"

#include <cmath>

#include "libraries/graphics/RenderVU.h"
#include "libraries/math/mathlib.h"

IeCamera *IeCamera::s_activeCamera = nullptr;

static constexpr float kDegToRad = 0.01745329f;
static constexpr float kRadToDeg = 57.29578f;

IeCamera::IeCamera() { setHorizontalFov(64.0f); }

void IeCamera::setDirection(const Vec3 &direction) {
  m_direction = direction.normalizedOrZero();
  m_side = m_up.cross(m_direction).normalizedOrZero();
}

void IeCamera::setUpVector(const Vec3 &up) {
  m_up = up.normalizedOrZero();
  m_side = m_up.cross(m_direction).normalizedOrZero();
}

void IeCamera::setHorizontalFov(float degrees) {
  m_hfov = clamp(degrees, 1.0f, 120.0f);
  m_right = std::tan(m_hfov * kDegToRad * 0.5f);
  m_left = -m_right;
  updateVerticalFov();
}

void IeCamera::setAspectRatio(float aspect) {
  m_aspect = aspect;
  updateVerticalFov();
}

void IeCamera::updateVerticalFov() {
  // Half-width over aspect is the half-height at distance 1: 64 degrees give 0.625, / 1.4286 =
  // 0.437, so about 47.2 degrees.
  m_vfov = 2.0f * std::atan(std::tan(m_hfov * kDegToRad * 0.5f) / m_aspect) * kRadToDeg;
  m_top = std::tan(m_vfov * kDegToRad * 0.5f);
  m_bottom = -m_top;
}

void IeCamera::update() {
  IeTransform::update();
  m_worldLocation = m_location * m_worldMatrix;
  m_worldDirection = transformVector(m_direction, m_worldMatrix);
  m_worldUp = transformVector(m_up, m_worldMatrix);
  m_worldSide = transformVector(m_side, m_worldMatrix);

  const Vec3 &L = m_worldLocation, &d = m_worldDirection;
  // Direction and up must not be parallel: s and t would be zero and every point would land on x =
  // y = 0.
  const Vec3 s = d.cross(m_worldUp).normalizedOrZero();
  const Vec3 t = d.cross(s);
  m_viewMatrix = Mat4(s.x, t.x, d.x, 0.0f,  //
                      s.y, t.y, d.y, 0.0f,  //
                      s.z, t.z, d.z, 0.0f,  //
                      -L.dot(s), -L.dot(t), -L.dot(d), 1.0f);
  updateCullMatrix();
}

void IeCamera::updateCullMatrix() {
  const float n = m_near, f = m_far, tr = m_right;
  m_cullMatrix(0, 0) = 1.0f / tr;
  // The half-width and half-height of the 640 x 448 display.
  m_cullMatrix(1, 1) = 320.0f / (224.0f * tr);
  m_cullMatrix(2, 2) = (f + n) / (f - n);
  // w becomes the camera-space z. z = near then maps to -w and z = far to +w; the two distances
  // must differ, as f - n is a divisor.
  m_cullMatrix(2, 3) = 1.0f;
  m_cullMatrix(3, 2) = -2.0f * f * n / (f - n);
  m_cullMatrix(3, 3) = 0.0f;
}

void IeCamera::setRenderView(IeRenderVU *renderer) {
  renderer->setViewTransform(m_viewMatrix);
  renderer->setViewFrustumPerspective(m_hfov, m_vfov, m_near, m_far);
  renderer->updateView();
  s_activeCamera = this;
}

bool IeCamera::testVisibility(const IeBoundingSphere &sphere) const {
  const Vec4 c = Vec4(sphere.centre) * m_viewMatrix;
  const float r = sphere.radius;
  if (!(c.z + r > m_near)) return false;
  // The rightmost x still left of the left side, or the top still below the
  // bottom side.
  Vec4 a(c.x + r, c.y - r, c.z, 1.0f);
  // cullTest overwrites its argument, which is why b starts from c again.
  if (cullTest(m_cullMatrix, a) & (2 | 4)) return false;
  // The leftmost x still right of the right side, or the bottom above the top.
  Vec4 b(c.x - r, c.y + r, c.z, 1.0f);
  if (cullTest(m_cullMatrix, b) & (1 | 8)) return false;
  return true;
}

bool IeCamera::testVisibility(const IeBoundingBox &box) const {
  // Per plane, a bit for each corner that lies outside it.
  int side[4] = {0, 0, 0, 0}, nearMask = 0;
  for (int i = 0; i < 8; ++i) {
    const int bit = 1 << i;
    Vec4 q = Vec4(box.corner(i)) * m_viewMatrix;
    if (q.z > m_near) {
      const int code = cullTest(m_cullMatrix, q);
      if (code == 0) return true;
      for (int k = 0; k < 4; ++k)
        if (code & (1 << k)) side[k] |= bit;
    } else {
      // A corner not beyond the near plane is not projected; the signs of x and y pick its sides
      // instead.
      nearMask |= bit;
      side[q.x >= 0.0f ? 0 : 1] |= bit;
      side[q.y >= 0.0f ? 2 : 3] |= bit;
    }
  }
  if (nearMask == 255) return false;
  // Rejected only if all 8 corners are outside one same plane, so a box out of view past a frustum
  // corner may still pass.
  for (int mask : side)
    if (mask == 255) return false;
  return true;
}
