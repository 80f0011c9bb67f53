#include "game/viewer/arena/JumboViewer.h"

#include "game/viewer/FrameViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/camera/Disolve.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"

namespace {

const Vec3 up(0.0f, 1.0f, 0.0f);

}  // namespace

void JumboViewer::Setup(IeTransform *root, Jumbotron *board, IeNode *dome) {
  m_root = root;
  m_board = board;
  m_dome = dome;
  Vec3 d(0.0f, -0.2f, -1.0f);
  float r = 25.0f;
  m_target = Vec3(0.0f, 40.0f, 0.0f);
  if (board && (board->m_hasScreen || board->m_hasScoreboard)) {
    m_target = board->m_centre;
    // A board straight over the centre would leave the camera under it looking up along its own
    // up vector: it is then seen along the no-board direction.
    const Vec3 out = Vec3(m_target.x, 0.0f, m_target.z).normalizedOrZero();
    d = out.length() > 0.0f ? out : Vec3(0.0f, 0.0f, -1.0f);
    // A board hung far out over the stands is seen from the court's side of it.
    if (Vec3(m_target.x, 0.0f, m_target.z).length() > 47.0f) d = d * -1.0f;
    d.y = -0.2f;
    r = board->m_radius;
  }
  m_start = m_target + d * (3.0f * r);
  m_end = m_target + d * r;
  m_end.y = m_target.y;
}

void JumboViewer::Start(float seconds) {
  m_frames = int(seconds * 30.0f);
  m_duration = seconds;
}

void JumboViewer::Draw() {
  if (m_frames <= 0 || m_duration <= 0.0f) return;
  const float s = float(m_frames) / 30.0f / m_duration;
  --m_frames;
  IeRenderVU &r = s_rendVU;
  g_disolve.SetMode(Disolve::DisolveCapture);
  g_disolve.Aquire(&r, true, true);
  r.setView3D();
  r.clearColor(0);
  r.clearZ(0);
  const Vec3 p = CameraAt(s);
  m_camera.setAspectRatio(s_camera.aspectRatio());
  m_camera.setHorizontalFov(s_camera.horizontalFov());
  m_camera.setNearPlaneDistance(s_camera.nearPlaneDistance());
  m_camera.setFarPlaneDistance(s_camera.farPlaneDistance());
  m_camera.setLocation(p);
  m_camera.setDirection((m_target - p).normalizedOrZero());
  m_camera.setUpVector(up);
  m_camera.update();
  m_camera.setRenderView(&r);
  if (m_dome && ArenaViewer::s_av) ArenaViewer::s_av->DrawFarGroups(m_camera);
  r.setDepthTest(IeRenderVU::DepthGEqual);
  if (m_root) {
    m_root->cull(&m_camera, IeNode::CullTest(3));
    m_root->draw(&r);
  }
  if (m_board) m_board->draw(&r, &m_camera);
  r.flushQueue(true);
  Crowds::Draw(&r);
  ConstrSurf::Flush(1);
}
