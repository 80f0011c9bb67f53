// The pieces of the arena model drawn as the floor: the floor group with its base colour and
// bounds, and the logo groups drawn with an alpha test so that their clear texels leave the floor
// below untouched.
#pragma once

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Color.h"

class IeCamera;
class IeRenderVU;

class FloorModel : public IeTransform {
 public:
  // The floor group (may be null) becomes this node's child.
  explicit FloorModel(IeTransform *floor);

  using IeTransform::draw;
  // Culled against the camera, then drawn while visible.
  void draw(IeRenderVU *renderer, IeCamera *camera);

  // The union of the world boxes of the floor's meshes; empty without a floor group.
  IeBoundingBox m_bounds{Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)};
  // From texel (10, 10) of the floor texture where there is one.
  ColorRGB m_floorColor{0.56f, 0.45f, 0.32f};

 private:
  void editShaders(IeNodeSet *group);
  void buildBounds(IeNodeSet *group);
  bool m_hasBounds = false;
};

class Logo : public IeTransform {
 public:
  explicit Logo(IeTransform *group);
  void draw(IeRenderVU *renderer) override;

 private:
  void editShaders(IeNodeSet *group);
};

class IeShader;
class IeTexture;
class QuadMesh;

// The shadows of the two basket stanchions on the floor behind the baselines: two textured quads
// that darken the floor by their texels, from the shadow pack in force when built.
class FloorShadow : public IeTransform {
 public:
  // Basket type 1 to 4 picks "BBSh1.gst" to "BBSh4.gst"; any other value the fourth.
  explicit FloorShadow(int basketType);
  ~FloorShadow() override;
  FloorShadow(const FloorShadow &) = delete;
  FloorShadow &operator=(const FloorShadow &) = delete;

  static const char *TextureName(int basketType);

  QuadMesh *m_quad[2] = {};
  IeShader *m_shader = nullptr;
  IeTexture *m_texture = nullptr;
};
