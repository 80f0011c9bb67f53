#pragma once

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"
#include "libraries/math/Vec4.h"

class IeRenderVU;

// A viewpoint in scene units (feet): location, view direction, up vector,
// horizontal field of view, aspect, near and far distances. update builds
// the view matrix (world to camera space: x right, y down the screen, z along
// the view) and the cull matrix (camera space to a clip space whose frustum
// sides are x = +-w and y = +-w).
class IeCamera : public IeTransform {
 public:
  IeCamera();
  // A camera that goes away stops being the active one.
  ~IeCamera() override {
    if (s_activeCamera == this) s_activeCamera = nullptr;
  }

  void setLocation(const Vec3 &location) { m_location = location; }
  // Normalised (length 1e-6 or less gives zero); the side vector follows.
  void setDirection(const Vec3 &direction);
  void setUpVector(const Vec3 &up);
  // Degrees, clamped to [1, 120]; the vertical field of view follows from
  // the aspect.
  void setHorizontalFov(float degrees);
  void setAspectRatio(float aspect);
  // Take effect at the next update.
  void setNearPlaneDistance(float d) { m_near = d; }
  void setFarPlaneDistance(float d) { m_far = d; }

  // The transform's update, the world vectors, the view and cull matrices.
  void update() override;
  void updateCullMatrix();
  // Hands view matrix and frustum to the renderer and makes this the active
  // camera.
  void setRenderView(IeRenderVU *renderer);

  // World-space bounds against the frustum's near plane and sides (no far
  // test). The sphere test adds the radius in camera space before the
  // projection: cheap, and slightly generous.
  bool testVisibility(const IeBoundingSphere &sphere) const;
  bool testVisibility(const IeBoundingBox &box) const;

  const Vec3 &location() const { return m_location; }
  const Vec3 &direction() const { return m_direction; }
  const Vec3 &upVector() const { return m_up; }
  const Vec3 &side() const { return m_side; }
  float horizontalFov() const { return m_hfov; }
  float verticalFov() const { return m_vfov; }
  float aspectRatio() const { return m_aspect; }
  float left() const { return m_left; }
  float right() const { return m_right; }
  float top() const { return m_top; }
  float bottom() const { return m_bottom; }
  float nearPlaneDistance() const { return m_near; }
  float farPlaneDistance() const { return m_far; }
  const Vec3 &worldLocation() const { return m_worldLocation; }
  const Vec3 &worldDirection() const { return m_worldDirection; }
  const Vec3 &worldUp() const { return m_worldUp; }
  const Vec3 &worldSide() const { return m_worldSide; }
  const Mat4 &viewMatrix() const { return m_viewMatrix; }
  const Mat4 &cullMatrix() const { return m_cullMatrix; }

  // The camera last handed to the renderer; never cleared.
  static IeCamera *s_activeCamera;

 private:
  void updateVerticalFov();

  Vec3 m_location;
  Vec3 m_direction{1, 0, 0};
  Vec3 m_up{0, 1, 0};
  Vec3 m_side{0, 0, 1};
  float m_hfov = 0.0f, m_vfov = 0.0f;
  float m_aspect = 1.4285715f;  // 640 / 448
  float m_left = 0.0f, m_right = 0.0f, m_top = 0.0f, m_bottom = 0.0f;
  float m_near = 1.0f, m_far = 10000.0f;
  Vec3 m_worldLocation, m_worldDirection, m_worldUp, m_worldSide;
  Mat4 m_viewMatrix;
  Mat4 m_cullMatrix;
};

// The clip code of v against m: v becomes v x m, then bit 1 for x > |w|, 2
// for x < -|w|, 4 for y > |w|, 8 for y < -|w|.
inline int cullTest(const Mat4 &m, Vec4 &v) {
  v = v * m;
  const float w = v.w < 0.0f ? -v.w : v.w;
  return (v.x > w ? 1 : 0) | (v.x < -w ? 2 : 0) | (v.y > w ? 4 : 0) | (v.y < -w ? 8 : 0);
}
