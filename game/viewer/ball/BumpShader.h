// A ball panel shaded as embossed: every frame its texture is rendered afresh from a colour
// texture lit by the scene light, with the bump texture added once shifted towards the light and
// taken away once shifted from it, so that the panel's grooves catch the light.
#pragma once

#include "libraries/graphics/Shader.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IeBitmap;
class IeCamera;
class IeLight;
class IeNode;
class IeRenderVU;
class IeTexture;
class QuadMesh;

class BumpShader : public IeShader {
 public:
  static constexpr int kGrid = 15;         // vertices along each side of the quads
  static constexpr int kRenderSize = 256;  // the rendered panel texture

  // The panel's colour and bump textures (its own from now on), its outward axis, the emboss
  // passes' strength, the colour texture's coordinate scale, and whether the tangents are flipped
  // and the coordinates swapped.
  BumpShader(IeTexture *color, IeTexture *bump, const Vec3 &normal, float strength, const Vec2 &uvScale, bool flip,
             bool swap);
  ~BumpShader() override;

  // Renders this frame's panel texture for the node lit by the light and seen by the camera,
  // unless the panel faces away from the camera (it keeps the last one).
  void updateTx(IeRenderVU *renderer, IeLight *light, IeCamera *camera, IeNode *node);
  // The rendered texture leaves graphics memory (after the panel is drawn).
  void finish();

  const Vec3 &tangentU() const { return m_tangentU; }
  const Vec3 &tangentV() const { return m_tangentV; }
  const Vec3 &lightVector() const { return m_lvec; }
  const Vec3 &viewVector() const { return m_cvec; }
  bool negZ() const { return m_negZ != 0; }
  QuadMesh *colorQuad() const { return m_colorQuad; }
  QuadMesh *addQuad() const { return m_addQuad; }
  QuadMesh *subQuad() const { return m_subQuad; }
  IeBitmap *renderBitmap() const { return m_renderBitmap; }
  // Whether the last updateTx rendered the texture.
  bool rendered() const { return m_rendered; }

  // Every coordinate times the scale, then all moved by the same whole number so they are positive.
  static void scaleUV(QuadMesh *quad, const Vec2 &scale);

 private:
  void setOrientation();
  void setNormals(QuadMesh *quad) const;
  void flipOrientation(bool flip);
  static void swapUV(QuadMesh *quad);
  static void scalePos(QuadMesh *quad, float scale);
  void setPartials();
  // A direction of the world in the node's frame, normalised.
  static Vec3 intoNode(const Vec3 &world, const IeNode *node);
  void computeUVPert();

  float m_strength;
  float m_pertScale = 1.0f;
  int m_flip;
  int m_negZ = 0;
  Vec3 m_normal, m_tangentU, m_tangentV, m_lvec, m_cvec;
  int m_texWidth = kRenderSize, m_texHeight = kRenderSize;
  int m_vertexCount = kGrid * kGrid;
  IeTexture *m_colorTx, *m_bumpTx;
  IeTexture *m_renderTx = nullptr;
  IeBitmap *m_renderBitmap = nullptr;
  IeLight *m_light = nullptr;
  IeCamera *m_camera = nullptr;
  IeNode *m_node = nullptr;
  IeShader *m_colorShader = nullptr, *m_addShader = nullptr, *m_subShader = nullptr;
  QuadMesh *m_colorQuad = nullptr, *m_addQuad = nullptr, *m_subQuad = nullptr, *m_partials = nullptr;
  bool m_rendered = false;
};
