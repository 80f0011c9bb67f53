#pragma once

#include <string>

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Node.h"

class IeShader;

// The drawable leaf: model-space bounds (in its parent's coordinates) and a
// box cull. Meshes and line sets derive from it.
class IeGeometry : public IeNode {
 public:
  enum Type : int32_t { LineSet = 2, Mesh = 3 };

  explicit IeGeometry(Type type) : m_type(type) {}

  void update() override {}
  void updateBounds() override {}
  // CullNone shows, CullFull and CullLeavesOnly test the world box,
  // CullGroupOnly keeps the flag, CullHide hides; other values do nothing.
  void cull(IeCamera *camera, CullTest test) override;
  void draw(IeRenderVU *renderer) override {}
  // Meshes and line sets compute the model bounds from their positions.
  virtual void computeModelBounds() {}
  // Draws the geometry with whatever matrix the renderer holds; instances
  // call it under their own matrix.
  virtual void drawInstance(IeRenderVU *renderer) {}

  // The model box through the parent's world matrix; the model box itself
  // when there is no parent or the parent is in world coordinates.
  IeBoundingBox worldBoundingBox() const;

  void setBoundingSphere(const Vec3 &centre, float radius) { m_modelSphere = {centre, radius}; }
  void setBoundingBox(const IeBoundingBox &box) { m_modelBox = box; }
  const IeBoundingSphere &modelSphere() const { return m_modelSphere; }
  const IeBoundingBox &modelBox() const { return m_modelBox; }
  Type type() const { return m_type; }
  int32_t faceCullMode() const { return m_faceCullMode; }
  void setFaceCullMode(int32_t mode) { m_faceCullMode = mode; }
  bool reflective() const { return m_reflective != 0; }
  void setReflective(bool r) { m_reflective = r; }

  // The visibility a leaf gets from a cull test, given its world box.
  static bool cullVisibility(bool visible, IeCamera *camera, CullTest test, const IeBoundingBox &worldBox);

 protected:
  // The world sphere from the model sphere, through the parent's world
  // matrix unless the parent is in world coordinates.
  void updateWorldSphere();
  // Nothing while hidden; under a parent that is not in world coordinates
  // the parent's world matrix is pushed around drawInstance.
  void drawUnderParent(IeRenderVU *renderer);

  Type m_type;
  IeBoundingSphere m_modelSphere;
  IeBoundingBox m_modelBox;
  int32_t m_faceCullMode = 2;
  int32_t m_reflective = 0;
};

// A node that draws a geometry owned elsewhere a second time, under its own
// parent's matrix, sharing everything. The geometry must outlive it.
class IeGeometryInstance : public IeNode {
 public:
  // Takes the geometry's node members (name, visibility).
  explicit IeGeometryInstance(IeGeometry *geometry);

  void update() override {}
  // The geometry's model sphere through this node's world matrix, always.
  void updateBounds() override;
  // As a geometry's cull, on the geometry's box through this world matrix.
  void cull(IeCamera *camera, CullTest test) override;
  // When visible: this world matrix pushed around the geometry's drawInstance.
  void draw(IeRenderVU *renderer) override;
  // The geometry's model box, through this world matrix unless the parent
  // is in world coordinates.
  IeBoundingBox worldBoundingBox() const;

  IeGeometry *geometry() const { return m_geometry; }
  // The instance draws another geometry from now on.
  void setGeometry(IeGeometry *geometry) { m_geometry = geometry; }

 protected:
  IeGeometry *m_geometry;  // not owned
};

// Finds the first material of a name among the poly groups a traversal
// passes (meshes hand their groups to the callback).
class IeFindShader : public IeCallback {
 public:
  explicit IeFindShader(const std::string &name) : m_name(name) {}
  bool operator()(IeObject *object) override;
  IeShader *shader() const { return m_shader; }

 private:
  std::string m_name;
  IeShader *m_shader = nullptr;  // not counted
};

// Merges the world box of every mesh and mesh instance of a subtree into the
// caller's box (start it empty); visits the whole subtree.
class IeBoundingBoxCB : public IeCallback {
 public:
  explicit IeBoundingBoxCB(IeBoundingBox &box) : m_box(box) {}
  bool operator()(IeObject *object) override;

 private:
  IeBoundingBox &m_box;
};
