#pragma once

#include <string>
#include <vector>

#include "libraries/graphics/Transform.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Rect.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IeBitmap;
class IeCamera;
class IeLight;
class IeMesh;
class IeMeshInstance;
class IeShader;
class IeSkeleton;
class IeTexture;
class QuadMesh;

// The shadow-casting meshes of a person, hung on the joints of a skeleton
// and drawn as bare geometry in whatever material is current.
class IeShadowNode : public IeTransform {
 public:
  struct ShadowMesh {
    IeMesh *mesh;   // whose bounds and traversal are used
    IeNode *node;   // the mesh itself or the instance drawn
    void *packet;   // the mesh's first poly group's packet (null: none)
  };

  explicit IeShadowNode(IeSkeleton *skeleton) : m_skeleton(skeleton) {}
  // Deletes the instances its clone(IeSkeleton *) made.
  ~IeShadowNode() override;

  // Appends the mesh; with a joint of that name in the skeleton the mesh
  // draws with the joint's world matrix (it is not added to its children).
  void attachMesh(const std::string &joint, IeMesh *mesh);
  void attachMesh(const std::string &joint, IeMeshInstance *instance);
  // The same shadow for another skeleton: instances of the meshes under the
  // joints of the same names.
  virtual IeShadowNode *clone(IeSkeleton *skeleton) const;
  using IeTransform::clone;

  // Once computed, only the sphere's centre follows this node.
  void updateBounds() override;
  // Each mesh's first group with the current material, both facings.
  void draw(IeRenderVU *renderer) override;
  // The meshes' traversals; the node itself is not visited.
  bool traverse(IeCallback *callback) override;

  const std::vector<ShadowMesh> &shadowMeshes() const { return m_shadowMeshes; }
  IeSkeleton *skeleton() const { return m_skeleton; }

 private:
  std::vector<ShadowMesh> m_shadowMeshes;
  IeSkeleton *m_skeleton;  // not owned
  std::vector<IeNode *> m_ownInstances;
};

// Builds a shadow node from the meshes hanging on a shadow model's joints,
// bound by joint name to the given skeleton. The node is the caller's.
class MakeShadowNode : public IeCallback {
 public:
  explicit MakeShadowNode(IeSkeleton *skeleton);
  bool operator()(IeObject *object) override;
  IeShadowNode *shadowNode() const { return m_node; }

 private:
  IeShadowNode *m_node;
};

// The rows of the projection from the eye point e onto the plane y = h: a
// direction times it, divided by w, is where the ray from e meets the plane.
Mat4 planarProjectMatrix(const Vec3 &eye, float height);

// A person's soft floor shadow: each frame the object is rendered from the
// light as a flat silhouette into one tile of a shared offscreen atlas,
// then the tile is drawn as a quad projected from the light onto the floor,
// subtracted from the frame buffer once plainly and three more times with
// small texture offsets for a soft edge.
class Shadow {
 public:
  // darkness: the count the shadow's level is divided by (1 to 4); grey:
  // the silhouette's grey level. An atlas without area gives a shadow that
  // draws nothing.
  Shadow(int tile, IeLight *light, IeTransform *object, IeBitmap *atlas, int darkness, float grey);
  ~Shadow();
  Shadow(const Shadow &) = delete;
  Shadow &operator=(const Shadow &) = delete;

  void setRenderer(IeRenderVU *renderer) { m_renderer = renderer; }
  void setObject(IeTransform *object) { m_object = object; }
  // The shadow's level from the light's steepness.
  void updateLight(float k);
  // The light's view of the object and the projection onto the floor;
  // not valid when the object is above the eye or the light points up.
  void updateView();
  // Renders the object into the tile (the first tile of a frame switches
  // the renderer to the atlas).
  void updateImage();
  // The projected quad (the first shadow drawn switches back to the
  // display and the camera).
  void draw(IeCamera *camera);

  static IeShader *makeFlatShader();
  void makeQuadMesh();
  void makeShadowSprite();
  void beginGen();
  void beginDraw(IeCamera *camera);

  int tile() const { return m_tile; }
  int tileSize() const { return m_tileSize; }
  const RectI &tileRect() const { return m_tileRect; }
  const Vec2 &tileCentreOffset() const { return m_tileCentre; }
  const Vec2 &tileOrigin() const { return m_tileOrigin; }
  float du() const { return m_du; }
  float dv() const { return m_dv; }
  bool valid() const { return m_valid; }
  const Mat4 &shadowMatrix() const { return m_shadowMatrix; }
  IeCamera *camera() const { return m_camera; }
  QuadMesh *quad() const { return m_quad; }
  QuadMesh *sprite() const { return m_sprite; }
  IeShader *quadMaterial() const { return m_quadMaterial; }
  const Vec2 &textureOffset(int i) const { return m_offsets[i & 3]; }

  static IeShader *s_flatShdr;
  static bool s_offscreen;
  static bool s_bHires;
  static int32_t s_clipState;
  static Mat4 s_primmtx;

 private:
  int m_tile;
  int m_darkness;
  float m_grey;
  QuadMesh *m_quad = nullptr;
  IeShader *m_quadMaterial = nullptr;
  IeTexture *m_texture = nullptr;
  IeCamera *m_camera = nullptr;
  IeBitmap *m_atlas;
  IeLight *m_light;
  IeRenderVU *m_renderer = nullptr;
  IeTransform *m_object;
  int m_width = 0, m_height = 0, m_tileSize = 0;
  Vec2 m_tileCentre;
  float m_du = 0.0f, m_dv = 0.0f;
  RectI m_tileRect;
  Vec2 m_tileOrigin;
  Mat4 m_shadowMatrix;
  Vec2 m_offsets[4];
  bool m_valid = false;
  bool m_everValid = false;  // a matrix and a tile exist to draw
  QuadMesh *m_sprite = nullptr;
  IeShader *m_spriteMaterial = nullptr;
};
