// The glass pane of one backboard: a translucent quad on the board that shows a faint reflection
// of the arena, shifting as the camera moves. Only the pane the camera looks toward is drawn.
#pragma once
#include <cstdint>

class GlassShader;
struct IeBoundingSphere;
class IeCamera;
class IeRenderVU;
class IeTexture;
class IeTransform;
class QuadMesh;

class GlassRefl {
 public:
  // The pane takes its placement from the board joint (its parent link only: it is not one of the
  // joint's children, so only draw draws it). side: false for basket 0, true for basket 1.
  GlassRefl(IeTexture *reflection, IeTransform *board, bool side);
  // Its parts live as long as the program.
  virtual ~GlassRefl() = default;

  void update(IeCamera *camera);
  // The pane never writes depth, so nothing behind or before it is cut by it.
  void draw(IeRenderVU *renderer);

  int32_t m_side = 0;
  int32_t m_visible = 0;
  QuadMesh *m_mesh = nullptr;
  GlassShader *m_shader = nullptr;
  IeBoundingSphere *m_sphere = nullptr;

 private:
  void makeShader(IeTexture *reflection);
  void makeMesh();
};
