// A basketball as a sphere of six panels, each a grid projected from one face of a cube with equal
// angles along the panel, textured with the ball's panel artwork. Type 0 is the game ball, in
// colour; type 2 the on-screen display's small ball, grey and tinted by setColor; type 1 a ball
// whose panels are embossed every frame from the bump artwork, lit by the light it is given (it
// needs a light and a camera before it is drawn). Feet.
#pragma once
#include <cstdint>

#include "libraries/graphics/Mesh.h"
#include "libraries/math/Color.h"

class BumpShader;
class IeCamera;
class IeLight;
class IeShader;
class IeTexture;

class BallMesh : public IeMesh {
 public:
  enum BallType : int32_t { GameBall = 0, BumpBall = 1, DisplayBall = 2 };
  static constexpr int kPanels = 6;

  // segments: vertices along a panel edge (made odd for types 0 and 2, so that every panel has a
  // middle vertex); reflective: the mesh's floor reflection (types 0 and 2).
  BallMesh(int segments, float radius, BallType type, bool reflective);

  // Each flat panel shader: colour 0 = colour x 0.3, colour 1 = colour x 0.7.
  void setColor(const ColorRGB &color);

  // A new texture of the artwork (0 side, 1 logo, 2 league logo, 3 top, 4 second league's logo)
  // in its variant (0 colour, 1 bump, 2 colour for bump shading, 3 grey, 4 an empty render
  // target); null outside them.
  static IeTexture *makeTexture(int artwork, int variant);
  // The outward normal of the panel at face point (u, v), each -1 to 1.
  Vec3 sphereNorm(int panel, float u, float v) const;

  // Type 1 renders each panel's texture before drawing the panel; the others draw as any mesh.
  void drawInstance(IeRenderVU *renderer) override;
  // What the bump panels are lit by and seen from.
  void setBumpLighting(IeLight *light, IeCamera *camera) { m_light = light, m_camera = camera; }
  BumpShader *bumpShader(int panel) const { return panel >= 0 && panel < kPanels ? m_bumpShaders[panel] : nullptr; }

  int segments() const { return m_segments; }
  int indexCount() const { return m_indexCount; }
  BallType type() const { return m_type; }

 private:
  void spherePatch(int panel);
  void sphereGroup(int firstPanel, int panelCount, IeShader *shader);

  int32_t m_segments;
  int32_t m_indexCount;
  float m_radius;
  BallType m_type;
  IeShader *m_sideShader = nullptr, *m_zrlShader = nullptr, *m_logoShader = nullptr, *m_topShader = nullptr,
           *m_qvtShader = nullptr;
  BumpShader *m_bumpShaders[kPanels] = {};  // type 1: one a panel
  IeLight *m_light = nullptr;
  IeCamera *m_camera = nullptr;
};
