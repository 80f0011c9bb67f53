#pragma once

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Node.h"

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

 protected:
  Type m_type;
  IeBoundingSphere m_modelSphere;
  IeBoundingBox m_modelBox;
  int32_t m_faceCullMode = 2;
  int32_t m_reflective = 0;
};
