/*
 * Draws the shown balls one after another through a single level-of-detail switch. For each ball,
 * Draw has the model place itself, moves the switch there with UpdateBall, culls it and draws it
 * before going on to the next, so the switch holds one ball's position at a time. The meshes are
 * shared by all viewers, while each viewer's switch holds its own clones.
 */
#include "game/viewer/ball/BallViewer.h"

#include "game/viewer/ball/BallMesh.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/cdloc.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Switch.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"

namespace {

constexpr float kBallRadiusFeet = 0.39125f;

// The game ball's levels of detail: segments a panel edge, and the camera distances (feet) of each.
const struct {
  int segments;
  float from, to;
} kLevels[4] = {{3, 40.0f, 100000.0f}, {5, 15.0f, 40.0f}, {7, 6.0f, 15.0f}, {9, 0.0f, 6.0f}};

// Built once and shared by every ball viewer.
BallMesh *sbmesh[4] = {};

// Negates y, so (3, 4, 5) becomes (3, -4, 5).
Mat4 floorMirror() {
  Mat4 m = Mat4::IDENTITY;
  m(1, 1) = -1.0f;
  return m;
}

}  // namespace

bool BallViewer::Init() {
  if (!sbmesh[0]) {
    FileBuf pack(pathBallTextures);
    if (!pack.Opened()) scePrintf("balls: cannot read the ball textures\n");
    // The meshes load their textures by name from this pack while they are built. It is unset
    // again before the buffer goes out of scope, so no pointer to the buffer's data stays behind.
    IeGstFile::setGstPack(pack.Opened() ? reinterpret_cast<Package *>(pack.m_data) : nullptr);
    for (int i = 0; i < 4; ++i) sbmesh[i] = new BallMesh(kLevels[i].segments, kBallRadiusFeet, BallMesh::GameBall, true);
    IeGstFile::setGstPack(nullptr);
  }
  if (!m_lod) {
    m_lod = new IeLODSwitch;
    for (int i = 0; i < 4; ++i) {
      m_lod->attachChild(sbmesh[i]->clone());
      m_lod->setRange(i, kLevels[i].from, kLevels[i].to);
    }
    m_lod->update();
    m_lod->updateBounds();
  }
  return BaseViewer::Init();
}

void BallViewer::UpdateBall(int i) {
  BallModel &model = BallModel::s_ballmodel[i >= 0 && i < kBalls ? i : 0];
  if (!m_lod || i < 0 || i >= kBalls || !(m_activeMask >> i & 1)) return;
  m_lod->setTranslation(model.GetLocationInFeet());
  // A held ball keeps its last orientation.
  if (!model.m_state.m_inHand) m_lod->rotate(model.m_state.m_spin);
  m_lod->update();
  m_lod->updateBounds();
}

void BallViewer::Draw() {
  if (!visible || !m_activeMask || !m_lod) return;
  IeRenderVU &r = s_rendVU;
  for (int i = 0; i < kBalls; ++i) {
    if (!(m_activeMask >> i & 1)) continue;
    BallModel &model = BallModel::s_ballmodel[i];
    // While paused, the ball stays at its last placement.
    if (!(s_stateFlags & StatePaused)) model.UpdateLocation();
    UpdateBall(i);
    m_lod->cull(&s_camera, IeNode::CullGroupOnly);
    const Vec3 at = model.GetLocationInFeet();
    // The reflection can be on screen when the ball is not, so its sphere is tested separately at
    // -y.
    const bool mirrorVisible =
        s_camera.testVisibility(IeBoundingSphere(Vec3(at.x, -at.y, at.z), m_lod->worldSphere().radius));
    const float depth = (at * s_camera.viewMatrix()).z;
    if (depth > kNearCut) {
      if (mirrorVisible) {
        m_lod->draw(&r);
      } else {
        // The reflection is out of view, so it is switched off for this one draw and then put
        // back.
        const int32_t allowed = r.m_reflectionsAllowed;
        r.m_reflectionsAllowed = 0;
        m_lod->draw(&r);
        if (allowed) r.m_reflectionsAllowed = allowed;
      }
    } else if (mirrorVisible && r.m_reflectionsAllowed) {
      // Too close to the camera (or behind it) to draw, but its reflection is on screen.
      const int32_t allowed = r.m_reflectionsAllowed;
      r.pushModelTransform(floorMirror());
      // The mirrored ball is itself the reflection; with reflections left on it would be reflected
      // again.
      r.m_reflectionsAllowed = 0;
      // The cull above may have hidden the switch, as the ball itself can be out of view.
      m_lod->setVisible(true);
      m_lod->draw(&r);
      r.popModelTransform();
      r.m_reflectionsAllowed = allowed;
    }
  }
}
