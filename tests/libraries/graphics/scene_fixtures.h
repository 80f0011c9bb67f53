// Small scene-graph pieces shared by the graphics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/Node.h"
#include "libraries/graphics/Transform.h"

namespace scene_test {

inline void expectNear(const Vec3 &a, const Vec3 &b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// What the test nodes did, in order ("update A", "draw A", ...).
inline std::vector<std::string> &log() {
  static std::vector<std::string> s_log;
  return s_log;
}

// A leaf with a model box that logs its updates and draws; it can report its
// own deletion.
class Leaf : public IeGeometry {
 public:
  explicit Leaf(const std::string &name = "", bool *deleted = nullptr)
      : IeGeometry(Mesh), m_deleted(deleted) {
    setName(name);
    m_modelBox = IeBoundingBox(Vec3(-1, -1, -1), Vec3(1, 1, 1));
  }
  ~Leaf() override {
    if (m_deleted) *m_deleted = true;
  }
  IeNode *clone() const override {
    Leaf *l = new Leaf;
    l->copyMembers(this);
    l->m_modelBox = m_modelBox;
    return l;
  }
  void update() override { log().push_back("update " + name()); }
  void cull(IeCamera *camera, CullTest test) override {
    log().push_back("cull " + name());
    IeGeometry::cull(camera, test);
  }
  void draw(IeRenderVU *) override { log().push_back("draw " + name()); }
  // The world sphere from the model sphere, as meshes do.
  void updateBounds() override { m_worldSphere = parentWorldMatrix() * m_modelSphere; }

 private:
  bool *m_deleted;
};

inline IeNodeSet *group(const std::string &name, std::initializer_list<IeNode *> children = {}) {
  IeNodeSet *g = new IeNodeSet;
  g->setName(name);
  for (IeNode *c : children) g->attachChild(c);
  return g;
}

inline IeTransform *transform(const std::string &name, std::initializer_list<IeNode *> children = {}) {
  IeTransform *t = new IeTransform;
  t->setName(name);
  for (IeNode *c : children) t->attachChild(c);
  return t;
}

// Deletes a tree built by the helpers (parents do not delete children).
inline void destroyTree(IeNode *node) {
  if (auto *set = dynamic_cast<IeNodeSet *>(node))
    for (int i = 0; i < set->slotCount(); ++i)
      if (IeNode *c = set->childAt(i)) destroyTree(c);
  delete node;
}

// A camera at the origin looking down +z with up +y: camera x is world -x
// (s = d x u), camera y is world -y, depth is world z.
inline void lookDownZ(IeCamera &cam, float hfov = 90.0f) {
  cam.setLocation(Vec3::ZERO);
  cam.setUpVector(Vec3::UNIT_Y);
  cam.setDirection(Vec3::UNIT_Z);
  cam.setHorizontalFov(hfov);
  cam.update();
}

}  // namespace scene_test
