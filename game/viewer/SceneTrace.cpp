#include "game/viewer/SceneTrace.h"

#include <cmath>
#include <cstdio>

#include "game/ai/basket.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallViewer.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/player/PlayerViewer.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Switch.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec4.h"
#include "platform/host/trace.h"

SceneTrace::Scene SceneTrace::s_scene[2];

namespace {

constexpr int kUpperTorso = 3;       // the players' bone whose joint stands for the chest
constexpr float kRimRadius = 9.0f;   // inches, the hoop's ring

int shownSlot() { return (BaseViewer::s_display.frameCounter() + 1) & 1; }

// The chest of the player at that court position, in feet; false when no player stands there.
bool chest(const TeamViewer *team, int position, Vec3 &out) {
  if (!team) return false;
  for (const PlayerViewer &p : team->m_players) {
    if (!team->visible || !p.visible || p.m_onBench || p.m_position != position || !p.m_bodyRoot || int(p.m_boneJoints.size()) <= kUpperTorso)
      continue;
    Mat4 world;
    mulMat4(world, p.m_boneJoints[kUpperTorso]->worldMatrix(), p.m_bodyRoot->worldMatrix());
    out = Vec3(0.0f, 0.0f, 0.0f) * world;
    return true;
  }
  return false;
}

// The point of rim i's ring nearest the camera (over the floor), in feet: the part of the rim the
// picture shows in front of the net and the glass.
Vec3 rimFront(int i, const Vec3 &eyeFeet) {
  const Vec3 centre = g_baskets.GetRimVector(i, t_Basket::position[i] - Baskets::s_rimPivot[i]);
  Vec3 toward(eyeFeet.x * 12.0f - centre.x, 0.0f, eyeFeet.z * 12.0f - centre.z);
  const float length = std::sqrt(toward.x * toward.x + toward.z * toward.z);
  if (length > 1e-3f) toward = toward * (kRimRadius / length);
  return (centre + toward) * (1.0f / 12.0f);
}

// The cloth colour of a side's jersey: the middle of the front, the left half of its uniform's
// jersey image (the halves' edges carry the trim).
uint32_t jerseyColour(const TeamViewer *team) {
  const Uniform *uniform = team && !team->m_players.empty() ? team->m_players[0].m_uniform : nullptr;
  const IeBitmap *jersey = uniform ? uniform->m_jersey : nullptr;
  if (!jersey) return 0;
  const unsigned w = jersey->getPixel(jersey->width() / 4, jersey->height() / 2);
  return (w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF);
}

void appendPoint(std::string &out, const char *name, const SceneTrace::Point &p) {
  char text[64];
  if (p.onScreen)
    std::snprintf(text, sizeof text, " %s %.1f %.1f %.1f", name, p.x, p.y, p.depth);
  else
    std::snprintf(text, sizeof text, " %s off", name);
  out += text;
}

}  // namespace

SceneTrace::Point SceneTrace::Project(const Vec3 &feet) {
  const IeCamera &camera = BaseViewer::s_camera;
  const Vec4 eye = Vec4(feet.x, feet.y, feet.z, 1.0f) * camera.viewMatrix();
  Point p;
  p.depth = eye.z;
  if (eye.z <= 0.0f) return p;
  const Vec4 clip = eye * camera.cullMatrix();
  if (clip.w <= 0.0f) return p;
  const float w = float(BaseViewer::s_display.width()), h = float(BaseViewer::s_display.height());
  p.x = 0.5f * w * (1.0f + clip.x / clip.w);
  p.y = 0.5f * h * (1.0f + clip.y / clip.w);
  p.onScreen = p.x >= 0.0f && p.x < w && p.y >= 0.0f && p.y < h;
  return p;
}

void SceneTrace::Record(const GameViewer &viewer) {
  Scene &scene = s_scene[BaseViewer::s_display.frameCounter() & 1];
  const IeCamera &camera = BaseViewer::s_camera;
  scene.valid = true;
  scene.eye = camera.location();
  scene.dir = camera.direction();
  scene.fov = camera.horizontalFov();
  for (int i = 0; i < 10; ++i) {
    Vec3 at;
    scene.points[i] = chest(i < 5 ? viewer.m_home : viewer.m_away, i % 5, at) ? Project(at) : Point();
  }
  // The game ball is drawn while it is active, and not nearer than the ball viewer's cut.
  const BallViewer *ball = viewer.m_ball;
  if (ball && ball->visible && (ball->m_activeMask & 1)) {
    scene.points[kBall] = Project(BallModel::s_ballmodel[0].GetLocationInFeet());
    if (scene.points[kBall].depth <= BallViewer::kNearCut) scene.points[kBall].onScreen = false;
  } else {
    scene.points[kBall] = Point();
  }
  for (int i = 0; i < 2; ++i) scene.points[kRim + i] = Project(rimFront(i, scene.eye));
  scene.jersey[0] = jerseyColour(viewer.m_home);
  scene.jersey[1] = jerseyColour(viewer.m_away);
}

const SceneTrace::Scene &SceneTrace::Shown() { return s_scene[shownSlot()]; }

const char *SceneTrace::PointName(int i) {
  static const char *const kNames[kPoints] = {"h0", "h1", "h2", "h3", "h4",   "a0",   "a1",
                                              "a2", "a3", "a4", "ball", "rim0", "rim1"};
  return i >= 0 && i < kPoints ? kNames[i] : "?";
}

std::string SceneTrace::Line(uint64_t frame, const Scene &scene) {
  char head[160];
  std::snprintf(head, sizeof head, "scene %llu camera %.2f %.2f %.2f %.3f %.3f %.3f fov %.1f",
                (unsigned long long)frame, scene.eye.x, scene.eye.y, scene.eye.z, scene.dir.x, scene.dir.y,
                scene.dir.z, scene.fov);
  std::string out = head;
  for (int i = 0; i < kPoints; ++i) appendPoint(out, PointName(i), scene.points[i]);
  char tail[40];
  std::snprintf(tail, sizeof tail, " jerseys %06X %06X", unsigned(scene.jersey[0]), unsigned(scene.jersey[1]));
  return out + tail;
}

void SceneTrace::Captured(uint64_t frame, const std::string &) {
  if (!host::traceEnabled()) return;
  const Scene &scene = Shown();
  if (!scene.valid) return;
  host::trace("%s", Line(frame, scene).c_str());
}

void SceneTrace::Reset() { s_scene[0] = s_scene[1] = Scene(); }
