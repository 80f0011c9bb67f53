// A scene of a few thousand nodes run through a viewer's frame: world
// matrices, world spheres, culling against the camera, the view handed to the
// renderer, drawing and a full traversal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"

namespace {

// A leaf that bounds itself the way meshes do.
class BenchLeaf : public IeGeometry {
 public:
  BenchLeaf() : IeGeometry(Mesh) {
    setBoundingSphere(Vec3::ZERO, 0.5f);
    setBoundingBox(IeBoundingBox(Vec3(-0.3f, -0.3f, -0.3f), Vec3(0.3f, 0.3f, 0.3f)));
  }
  IeNode *clone() const override { return nullptr; }
  // Uses the parent's world matrix, so update must have run since the last move or the sphere is
  // stale.
  void updateBounds() override { m_worldSphere = parentWorldMatrix() * m_modelSphere; }
};

// Gives the traversal a result that the benchmark can keep from being optimized away.
class CountNodes : public IeCallback {
 public:
  bool operator()(IeObject *) override {
    ++count;
    return false;
  }
  long count = 0;
};

// 16 groups round the court, 16 bodies each, 12 parts a body.
struct Scene {
  // Builds 16 groups, 256 bodies and 3072 leaves, 3344 nodes below the root. The 0.39 radian step
  // takes the groups almost once round an ellipse.
  Scene() {
    for (int g = 0; g < 16; ++g) {
      IeTransform *group = add(new IeTransform, &root);
      group->setTranslation(Vec3(std::cos(g * 0.39f) * 40.0f, 0.0f, std::sin(g * 0.39f) * 25.0f));
      for (int b = 0; b < 16; ++b) {
        IeTransform *body = add(new IeTransform, group);
        // A 4 by 4 grid with 3 units between bodies: b = 6 lands at x = 6, z = 3.
        body->setTranslation(Vec3(float(b % 4) * 3.0f, 0.0f, float(b / 4) * 3.0f));
        body->rotate(b * 0.4f, Vec3::UNIT_Y);
        for (int p = 0; p < 12; ++p) add(new BenchLeaf, body)->setBoundingSphere(Vec3(0, p * 0.5f, 0), 0.5f);
        bodies.push_back(body);
      }
    }
    camera.setLocation(Vec3(0, 20, -90));
    camera.setDirection(Vec3(0, -0.2f, 1));
    camera.setHorizontalFov(40.0f);
    camera.update();
  }
  // Parents are added before their children, so deleting in reverse frees each child while its
  // parent still exists. The root is a member and outlives them all.
  ~Scene() {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) delete *it;
  }
  // Attaches the node and records it for deletion, so it must come from new and be added only
  // once.
  template <class T>
  T *add(T *node, IeNodeSet *parent) {
    parent->attachChild(node);
    nodes.push_back(node);
    return node;
  }
  // Moves every body a little, as animation would.
  void animate(int frame) {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->rotate(frame * 0.01f + float(i), Vec3::UNIT_Y);
  }
  // The extra one is the root, which is not in the list.
  long nodeCount() const { return long(nodes.size()) + 1; }

  IeNodeSet root;
  std::vector<IeNode *> nodes;
  // Borrowed pointers to nodes already in the list above; deleting through them too would free a
  // body twice.
  std::vector<IeTransform *> bodies;
  IeCamera camera;
  IeRenderVU renderer;
};

void BM_SceneFrame(benchmark::State &state) {
  Scene scene;
  int frame = 0;
  long visible = 0;
  for (auto _ : state) {
    scene.animate(frame++);
    // The order matters: world matrices feed the bounds, the bounds feed the cull, and the cull
    // settles visibility before the draw.
    scene.root.update();
    scene.root.updateBounds();
    scene.root.cull(&scene.camera, IeNode::CullFull);
    scene.renderer.clearCalls();
    scene.camera.setRenderView(&scene.renderer);
    scene.root.draw(&scene.renderer);
    CountNodes count;
    scene.root.traverse(&count);
    benchmark::DoNotOptimize(count.count);
  }
  // Counted after the loop, so it describes the last frame alone, out of 256 bodies.
  for (IeNode *n : scene.bodies) visible += n->visible();
  state.counters["bodies_visible"] = double(visible);
  state.counters["nodes"] = double(scene.nodeCount());
  state.SetItemsProcessed(state.iterations() * scene.nodeCount());
}
BENCHMARK(BM_SceneFrame);

// Nothing moves between iterations, so this times update on an unchanged scene.
void BM_SceneUpdate(benchmark::State &state) {
  Scene scene;
  for (auto _ : state) scene.root.update();
  state.SetItemsProcessed(state.iterations() * scene.nodeCount());
}
BENCHMARK(BM_SceneUpdate);

void BM_SceneBoundsAndCull(benchmark::State &state) {
  Scene scene;
  // The bounds need world matrices, which are made once here, outside the timing, and stay valid
  // because the loop moves nothing.
  scene.root.update();
  for (auto _ : state) {
    scene.root.updateBounds();
    scene.root.cull(&scene.camera, IeNode::CullFull);
  }
  state.SetItemsProcessed(state.iterations() * scene.nodeCount());
}
BENCHMARK(BM_SceneBoundsAndCull);

}  // namespace
