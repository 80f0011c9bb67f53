/*
 * Loads one basket tree, clones it for the other end, then steps, records, replays and draws both.
 * AnimateBackboard, SetRimAnimation and SetNetAnimation set a motion up; Update advances it once
 * per live frame and fills m_replay, while ReplayUpdate works the other way and poses joints and
 * animations from m_replay. The first live Update after a replay calls RestoreAnimState before
 * stepping anything. Drawing goes through BasketTransform, whose setState and restoreState bracket
 * the children and decide how the floor reflection is made.
 */
#include "game/viewer/court/baskets.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/court/GlassRefl.h"
#include "libraries/graphics/AlphaSorter.h"
#include "libraries/graphics/BlendAnim.h"
#include "libraries/graphics/BlendMesh.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "platform/ee/kernel.h"

Baskets g_baskets;

const Vec3 Baskets::s_rimPivot[kBaskets] = {{-513.165f, 120.0f, 0.0f}, {513.165f, 120.0f, 0.0f}};

namespace {

constexpr float kDegToRad = 0.0174533f;
constexpr float kPiF = 3.1415927f;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kNetStep = 0.48332193f;  // 2 pi / 13
constexpr float kBoardDistance = 41.84567f;  // feet from mid-court to each basket's root

// The shaders edited so far: each is darkened once, however often it is reached.
constexpr int kMaxEditedShaders = 100;
IeShader *shdrList[kMaxEditedShaders];
int n_Shdr = 0;

// Scaling y by -1 reflects across the plane y = 0: a point 10 feet up lands at -10.
Mat4 floorMirror() {
  Mat4 m = Mat4::IDENTITY;
  m(1, 1) = -1.0f;
  return m;
}

// Null when the root is null, the name is not found or the node has another type, so one test on
// the result covers all three.
template <class T>
T *findAs(IeTransform *root, const char *name) {
  return root ? dynamic_cast<T *>(root->findNode(name)) : nullptr;
}

void turnJoint(IeJoint *joint, float angle, const Vec3 &axis) {
  if (joint) joint->rotate(angle, axis);
}

}  // namespace

// ---- The basket root and its mirror image ------------------------------------------------------

IeNode *BasketTransform::clone() const {
  // Just the IeTransform part is copied; the mirror flags of the copy start at 0 and are worked
  // out afresh for its own place on the court.
  auto *copy = new BasketTransform;
  copy->IeTransform::copyMembers(this);
  return copy;
}

void BasketTransform::updateBounds() {
  IeNodeSet::updateBounds();
  // An inverted box, larger than any real minimum and smaller than any real maximum, so the first
  // bounds collected replace it entirely.
  m_bounds = IeBoundingBox(Vec3(1e30f, 1e30f, 1e30f), Vec3(-1e30f, -1e30f, -1e30f));
  IeBoundingBoxCB collect(m_bounds);
  traverse(&collect);
  m_mirrorBounds = floorMirror() * m_bounds;
  // The mirror's box kept a little inside the reflection, which fades toward its far end.
  m_mirrorBounds.min.y += 3.0f;
  // For a tree reaching from 0 to 13 feet, the reflection spans -13 to 0 and the trimmed box -10
  // to -1.
  m_mirrorBounds.max.y -= 1.0f;
  m_mirrorVisible = 0;
  m_mirrorPushed = 0;
}

// Picks one of four ways: reflection off screen, so reflections are turned off; basket on screen
// and far, so the meshes reflect themselves; basket on screen and near, so a mirrored tree is
// drawn here first; or only the reflection on screen, so the children's normal draw is mirrored.
// m_mirrorVisible and m_mirrorPushed tell restoreState what to undo.
void BasketTransform::setState(IeRenderVU *r) {
  m_savedReflect = r->m_reflectionsAllowed;
  const IeCamera &camera = BaseViewer::s_camera;
  const bool visible = camera.testVisibility(m_bounds);
  m_visible = visible;
  m_mirrorVisible = camera.testVisibility(m_mirrorBounds);
  if (!m_mirrorVisible) {
    r->m_reflectionsAllowed = 0;
    return;
  }
  // The renderer already had reflections off. Nothing has been changed yet, and with
  // m_mirrorPushed at 0 restoreState has nothing to undo.
  if (!m_savedReflect) return;
  if (visible) {
    // Close to the basket the renderer's per-mesh reflection would show the board's underside
    // wrongly: the whole tree is mirrored at once instead, and drawn without reflections.
    IeBoundingSphere near = m_worldSphere;
    // Shifts the sphere 2 feet toward mid-court, where the camera usually is, before widening it
    // by 6 feet.
    near.centre.x += near.centre.x > 0.0f ? -2.0f : 2.0f;
    near.radius += 6.0f;
    if (near.contains(camera.worldLocation())) {
      r->mirrorLights();
      r->m_reflectionsAllowed = 0;
      r->pushModelTransform(floorMirror());
      // The base class draw is called directly, so the mirrored pass does not come back through
      // this setState. The upright pass follows once setState returns.
      IeNodeSet::draw(r);
      r->popModelTransform();
      r->mirrorLights();
      // The matrix and lights are already back, but the reflections flag must stay 0 for the
      // upright pass. Clearing this sends restoreState down the branch that restores the flag.
      m_mirrorVisible = 0;
    }
    return;
  }
  // Only the reflection is on screen: the children are drawn mirrored.
  m_visible = 1;
  // The mirror matrix and the mirrored lights stay in force while the children draw, so
  // m_mirrorPushed has to be set for restoreState to take both back.
  r->mirrorLights();
  r->m_reflectionsAllowed = 0;
  r->pushModelTransform(floorMirror());
  m_mirrorPushed = 1;
}

void BasketTransform::restoreState(IeRenderVU *r) {
  if (m_mirrorVisible) {
    if (m_mirrorPushed) {
      // Calling mirrorLights a second time turns the lights back, so it must be paired exactly
      // with the call in setState.
      r->popModelTransform();
      r->m_reflectionsAllowed = m_savedReflect;
      r->mirrorLights();
      m_mirrorPushed = 0;
    }
  } else {
    r->m_reflectionsAllowed = m_savedReflect;
  }
}

// ---- Loading -------------------------------------------------------------------------------------

void editShader(IeShader *shader) {
  if (!shader) return;
  for (int i = 0; i < n_Shdr; ++i)
    if (shdrList[i] == shader) return;
  // The list is full only for a model far larger than a basket's: its further shaders are left as
  // they are rather than darkened again and again.
  if (n_Shdr >= kMaxEditedShaders) return;
  // Halving is not repeatable: a shader shared by several poly groups would drop to a quarter on a
  // second visit, which is why the list is searched first.
  shader->setAmbientColor(shader->color(0) * 0.5f);
  shader->setDiffuseColor(shader->color(1) * 0.5f);
  const std::string &name = shader->name();
  if (name == "BASEZRL" || name == "NEWPADLOG" || name == "PADLOG") shader->enableDecal(true);
  shdrList[n_Shdr++] = shader;
}

void Baskets::editShaders(IeTransform *node) {
  if (!node) return;
  for (int i = 0; i < node->slotCount(); ++i) {
    IeNode *child = node->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
      for (int g = 0; g < mesh->polyGroupCount(); ++g)
        if (IePolyGroup *group = mesh->polyGroup(g)) editShader(group->material());
    } else if (auto *t = dynamic_cast<IeTransform *>(child)) {
      editShaders(t);
    }
  }
}

Baskets::Baskets() : m_rimAmplitude{9.0f, 9.0f, 18.0f, 30.0f} {}

bool Baskets::LoadModels(const FilePath &models, const FilePath &textures, int basketType) {
  FileBuf texturePack(textures);
  // The pack pointer leads into data held by the local texturePack, so it is set back to null on
  // each path before the function returns. The clock digits and both models load while it is in
  // force.
  IeGstFile::setGstPack(texturePack.Opened() ? reinterpret_cast<Package *>(texturePack.m_data) : nullptr);
  FileBuf modelPack(models);
  m_basketType = basketType;
  if (!modelPack.Opened()) {
    IeGstFile::setGstPack(nullptr);
    scePrintf("baskets: cannot read the basket package\n");
    return false;
  }
  auto *package = reinterpret_cast<Package *>(modelPack.m_data);
  auto *board = new IeModel(FilePath(package, "BBOARD.IES"));
  auto *root0 = new BasketTransform;
  IeJoint *joint1 = nullptr;
  bool ok = board->load(root0, false);
  if (ok) {
    SetupShotClock(board);
    SetupGameClock(board);
    joint1 = findAs<IeJoint>(root0, "joint1");
    ok = joint1 != nullptr;
  }
  if (ok) {
    // Runs before the rim is loaded under joint1, so shaders that come in with RIM.IES keep their
    // full colours. The joints named below may also be reached from the root; editShader ignores
    // the repeats.
    editShaders(root0);
    editShaders(joint1);
    for (const char *name : {"joint3", "joint5", "joint7"}) editShaders(findAs<IeJoint>(root0, name));
    IeModel rim(FilePath(package, "RIM.IES"));
    ok = rim.load(joint1, false);
  }
  IeGstFile::setGstPack(nullptr);
  auto *net = findAs<IeBlendMesh>(root0, "StaticShape");
  if (!ok || !net || !net->animation()) {
    // The tree is left unused (its nodes may be shared with the model's maps).
    scePrintf("baskets: the basket package has no backboard, no \"joint1\" or no net\n");
    return false;
  }
  m_boardModel = board;
  board->close();

  // Cloned only after the rim has been attached and the clock faces given their switches, so
  // basket 1 gets both without a second load.
  auto *root1 = static_cast<BasketTransform *>(root0->clone());
  IeBlendAnim *netAnim = net->animation();
  netAnim->setPlayMode(IeBlendAnim::PlayOnce);

  BasketTransform *roots[kBaskets] = {root0, root1};
  for (int b = 0; b < kBaskets; ++b) {
    Basket &k = m_basket[b];
    IeTransform *root = roots[b];
    k.m_root = roots[b];
    k.m_rimJoint = findAs<IeJoint>(root, "Rim_Joint");
    k.m_netJoint = findAs<IeJoint>(root, "Net_Joint");
    k.m_boardJoint = findAs<IeJoint>(root, "joint1");
    k.m_clockSupport = findAs<IeTransform>(root, "ClockSupp");
    // The net found in the first tree serves both baskets, so a change of its shape shows at both
    // ends; only the turn of m_netJoint is separate.
    k.m_netMesh = net;
    k.m_netAnim = netAnim;
    k.m_showSupports = 1;
    k.m_boardAnim = nullptr;
  }
  if (IeSkeletalAnimation *shake = board->skeletalAnimation()) {
    // Each basket needs an engine on its own skeleton, or a dunk at one end would shake both
    // boards. The clone's skeleton is looked up by name because the model knows just the first.
    IeSkeleton *skeletons[kBaskets] = {board->skeleton(), findAs<IeSkeleton>(root1, IeModel::SKELETON_NAME)};
    for (int b = 0; b < kBaskets; ++b) {
      if (!skeletons[b]) continue;
      auto *engine = new IeBasicAnimEngine;
      engine->driveSkeleton(skeletons[b]);
      engine->setTranslationMode(IeBasicAnimEngine::TranslateAbsolute);
      if (engine->playAnimation(IeBasicAnimEngine::PlayOnce, shake))
        m_basket[b].m_boardAnim = engine;
      else
        delete engine;
    }
  }
  // Basket 0 at the -x end, turned to face the court; basket 1 at the +x end (the arena root turns
  // the model's z onto the court's x).
  root0->setTranslation(Vec3(0.0f, 0.0f, kBoardDistance));
  root0->rotate(kPiF, Vec3(0.0f, 1.0f, 0.0f));
  root1->setTranslation(Vec3(0.0f, 0.0f, -kBoardDistance));
  root1->rotate(0.0f, Vec3(0.0f, 1.0f, 0.0f));
  root0->update();
  root1->update();

  m_alphaSorter = new IeAlphaSorter;
  m_basket[0].m_boardJoint->traverse(m_alphaSorter);
  if (m_basket[1].m_boardJoint) m_basket[1].m_boardJoint->traverse(m_alphaSorter);
  IeTexture *reflection = ArenaViewer::s_av ? ArenaViewer::s_av->m_reflectTx : nullptr;
  for (int b = 0; b < kBaskets; ++b)
    if (m_basket[b].m_boardJoint) m_basket[b].m_glass = new GlassRefl(reflection, m_basket[b].m_boardJoint, b == 1);
  m_alphaSorter->setSortBias("pPlaneShape1", Vec3(-2.4f, 0.0f, 1.0f));
  // The net animations change the first and the third entry.
  const int16_t active[IeBlendMesh::kActiveEntries] = {0, 4, 5, 7};
  net->setActiveList(active, IeBlendMesh::kActiveEntries);
  m_netType = NetNone;
  m_rimType = RimNone;
  m_boardBasket = -1;
  return true;
}

// ---- Drawing -------------------------------------------------------------------------------------

void Baskets::Draw() {
  for (Basket &b : m_basket) b.Draw(&BaseViewer::s_rendVU);
}

void Baskets::Basket::Draw(IeRenderVU *r) {
  if (!m_root) return;
  const int32_t allowed = r->m_reflectionsAllowed;
  // Brings the world matrices up to date for this frame's joint angles before either branch draws.
  m_root->update();
  if (m_showSupports) {
    if (m_clockSupport) m_clockSupport->setVisible(true);
    m_root->draw(r);
  } else {
    // The board, rim and net alone, and no mirror image.
    r->m_reflectionsAllowed = 0;
    // Drawing from the board joint bypasses the root's setState, so the reflections flag is
    // cleared by hand above and put back at the end.
    if (m_clockSupport) m_clockSupport->setVisible(false);
    if (m_boardJoint) m_boardJoint->draw(r);
  }
  r->m_reflectionsAllowed = allowed;
}

void Baskets::DrawReflection() {
  // Both panes are brought up to date for the camera before either is drawn.
  for (Basket &b : m_basket)
    if (b.m_glass) b.m_glass->update(&BaseViewer::s_camera);
  for (Basket &b : m_basket)
    if (b.m_glass) b.m_glass->draw(&BaseViewer::s_rendVU);
}

Vec3 Baskets::GetRimVector(int basket, const Vec3 &offset) const {
  const int b = basket == 1 ? 1 : 0;
  const IeJoint *rim = m_basket[b].m_rimJoint;
  // Without a loaded rim the point is where the rim rests.
  if (!rim) return s_rimPivot[b] + offset;
  // Into the rim joint's axes, a quarter turn about the vertical from the court's.
  const Vec3 local = b == 0 ? Vec3(-offset.z, offset.y, offset.x) : Vec3(offset.z, offset.y, -offset.x);
  // The tree is in feet and the caller in inches, hence the division and the multiplication by 12.
  // For basket 0 an offset of (12, 0, 0) becomes local (0, 0, 12), one foot along the joint's z.
  return (local * (1.0f / 12.0f)) * rim->worldMatrix() * 12.0f;
}

// ---- Motions -------------------------------------------------------------------------------------

void Baskets::AnimateBackboard(int basket) {
  if (basket < 0 || basket >= kBaskets) return;
  // Unlike the rim and net requests, this one is accepted while a shake runs, and the time goes
  // back to 0.
  m_basket[basket].StartBackboardAnimation();
  m_boardBasket = basket;
}

void Baskets::Basket::StartBackboardAnimation() {
  if (!m_boardAnim) return;
  m_boardTime = 0.0f;
  // A running shake only needs its time reset, and a paused one is resumed by the next
  // Basket::AnimateBackboard(0).
  if (m_boardAnim->state() == IeAction::Halted) m_boardAnim->start(0.0f);
}

void Baskets::SetRimAnimation(RimAnimationType type, int basket) {
  if (m_rimType != RimNone || basket < 0 || basket >= kBaskets) return;
  m_rimType = type;
  m_rimBasket = basket;
  Basket &b = m_basket[basket];
  b.m_rimTime = 0.0f;
  b.m_rimPhase = 0.0f;
  // The table is in degrees; a type outside 0 to 3 falls back to entry 0. RimDunk gives 18
  // degrees, about 0.314 radians.
  b.m_rimAmplitude = m_rimAmplitude[type >= 0 && type < 4 ? type : 0] * kDegToRad;
}

void Baskets::SetNetAnimation(NetAnimationType type, int basket, float angle) {
  if (m_netType != NetNone || basket < 0 || basket >= kBaskets) return;
  m_netType = type;
  m_netBasket = basket;
  Basket &b = m_basket[basket];
  // Adding half a step before truncating rounds an angle from 0 up to the nearest step: 0.7 gives
  // 0.94166 / 0.48332 = 1.95, cut to 1, so the net turns to 0.4833.
  b.m_netAngle = std::trunc((angle + 0.24166097f) / kNetStep) * kNetStep;
  // The shapes: channels of the net's blend animation driving targets 0 and 2.
  const IeBlendAnim *anim = b.m_netAnim;
  auto channel = [anim](int target, int n) { return anim ? anim->findBlendTarget(target, n) : -1; };
  int first = 0, third = 0;
  switch (type) {
    case NetSideways:
      first = channel(0, randInt(0, 1));
      third = channel(2, 1);
      m_netRate = 1.7f;
      break;
    case NetDunk:
      first = channel(0, 2);
      third = channel(2, 0);
      m_netRate = 2.2f;
      break;
    case NetSlow:
      first = channel(0, 3);
      third = channel(2, 0);
      m_netRate = 1.5f;
      break;
    default: break;
  }
  // A channel the animation lacks keeps the shape the entry had.
  if (IeBlendMesh *mesh = b.m_netMesh) {
    if (first >= 0) mesh->setActiveEntry(0, int16_t(first));
    if (third >= 0) mesh->setActiveEntry(2, int16_t(third));
  }
  b.m_netRate = m_netRate;
}

void Baskets::Basket::Reset() {
  turnJoint(m_netJoint, 0.0f, Vec3(0.0f, 1.0f, 0.0f));
  turnJoint(m_rimJoint, 0.0f, Vec3(1.0f, 0.0f, 0.0f));
  if (m_netAnim) m_netAnim->halt(0.0f);
  if (m_boardAnim) m_boardAnim->pause(0.0f);
  m_rimPhase = m_netTime = m_boardTime = m_rimTime = 0.0f;
}

bool Baskets::Basket::AnimateBackboard(int pause) {
  if (!m_boardAnim) return true;
  // Recorded before the time advances, so the replay gets the same time that act is given below.
  g_baskets.m_replay.boardTime = m_boardTime;
  if (pause) {
    if (m_boardAnim->running()) m_boardAnim->pause(m_boardTime);
  } else {
    if (m_boardAnim->state() == IeAction::Paused) m_boardAnim->resume(m_boardTime);
    if (m_boardAnim->running()) {
      m_boardAnim->act(m_boardTime);
      m_boardTime += kFrame;
    }
  }
  return m_boardAnim->state() == IeAction::Halted;
}

bool Baskets::Basket::BendRim(int hanging) {
  // The swing halves every half second.
  static const float k = -2.0f * std::log(0.5f);
  // At the first peak, 15 frames in, the phase is 90 degrees and the time 0.5 s, so damping is 0.5
  // and an 18 degree bend reaches 9 degrees.
  const float damping = std::exp(-k * m_rimTime);
  const float angle = std::sin(m_rimPhase) * m_rimAmplitude * damping;
  turnJoint(m_rimJoint, angle, Vec3(1.0f, 0.0f, 0.0f));
  g_baskets.m_replay.rimAngle = angle;
  // A hanging dunker holds the rim at its first peak.
  if (hanging && m_rimPhase >= kPiF / 2.0f) return false;
  m_rimPhase += 0.10471976f;  // 6 degrees a frame: a swing of 2 s
  m_rimTime += kFrame;
  if (m_rimPhase >= kTwoPi) m_rimPhase -= kTwoPi;
  // Ends once damping falls under a hundredth, about 3.3 s of swinging. Time spent held by a
  // hanging player does not count, since the early return skips both advances.
  return damping < 0.01f;
}

bool Baskets::Basket::AnimateNet() {
  if (!m_netAnim) return true;
  Baskets::ReplayState &rec = g_baskets.m_replay;
  rec.netTime = m_netTime;
  switch (m_netAnim->state()) {
    case IeAction::Running:
      // The rate scales animation time, not the frame step: a dunk at 2.2 moves 0.073 s through
      // the animation each frame.
      m_netTime += m_netRate * kFrame;
      m_netAnim->act(m_netTime);
      if (m_netAnim->running()) {
        rec.netAngle = m_netAngle;
        return false;
      }
      // act has run past the end and halted the animation. The joint is straightened here so that
      // the next swing starts from angle 0.
      m_netAngle = 0.0f;
      m_netRate = 1.0f;
      turnJoint(m_netJoint, 0.0f, Vec3(0.0f, 1.0f, 0.0f));
      if (m_netJoint) m_netJoint->update();
      return true;
    case IeAction::Paused:
      rec.netAngle = m_netAngle;
      return false;
    case IeAction::Halted:
    default:
      // A net animation just set up: the joint turns to the swing's direction and the shapes start.
      if (std::fabs(m_netAngle) > 0.017f) {
        turnJoint(m_netJoint, m_netAngle, Vec3(0.0f, 1.0f, 0.0f));
        if (m_netJoint) m_netJoint->update();
      }
      m_netTime = 0.0f;
      m_netAnim->start(0.0f);
      rec.netAngle = m_netAngle;
      return false;
  }
}

void Baskets::Update(bool replay, bool paused) {
  // Stored even when the step is skipped, because UpdateGameClock reads it during a replay to
  // redraw its digits regardless of the last values shown.
  m_replayRunning = replay;
  if (replay || paused) return;
  UpdateClocks();
  m_replay.boardBasket = m_replay.rimBasket = m_replay.netBasket = -1;
  m_replay.netAngle = m_replay.rimAngle = m_replay.netTime = m_replay.boardTime = 0.0f;
  bool marked[kBaskets] = {};
  if (m_restorePending) {
    marked[0] = marked[1] = true;
    // The replay left joints and animations in recorded poses, so the live motions are set up
    // again before the record is filled and anything is stepped.
    RestoreAnimState();
    m_restorePending = 0;
  }
  m_replay.boardBasket = int16_t(m_boardBasket);
  m_replay.rimBasket = int16_t(m_rimBasket);
  m_replay.netBasket = int16_t(m_netBasket);
  // The types are recorded before the motions are stepped, so the frame on which a motion ends
  // still carries its type.
  m_replay.netType = int16_t(m_netType);
  m_replay.rimType = int16_t(m_rimType);
  if (m_boardBasket >= 0 && m_boardBasket < kBaskets) {
    const int b = m_boardBasket;
    // For the shake, a basket of -1 means idle. The rim and net keep their last basket after they
    // end, which is why their tests below look at the type as well.
    if (m_basket[b].AnimateBackboard(0))
      m_boardBasket = -1;
    else
      marked[b] = true;
  }
  if (m_rimType != RimNone && m_rimBasket >= 0 && m_rimBasket < kBaskets) {
    if (m_basket[m_rimBasket].BendRim(GameGlobals::g_bPlayerHangingOnRim)) m_rimType = RimNone;
    marked[m_rimBasket] = true;
  }
  if (m_netType != NetNone && m_netBasket >= 0 && m_netBasket < kBaskets) {
    if (m_basket[m_netBasket].AnimateNet()) m_netType = NetNone;
    marked[m_netBasket] = true;
  }
  for (int b = 0; b < kBaskets; ++b)
    if (marked[b] && m_basket[b].m_root) m_basket[b].m_root->update();
}

void Baskets::RestoreAnimState() {
  if (m_boardBasket >= 0) {
    AnimateBackboard(m_boardBasket);
  } else {
    m_rimType = RimNone;
    for (Basket &b : m_basket) b.Reset();
    // A shake that Reset left paused is resumed here and evaluated at time 0, which returns its
    // board to the starting pose.
    for (Basket &b : m_basket) b.AnimateBackboard(0);
  }
  if (m_rimBasket >= 0)
    SetRimAnimation(RimAnimationType(m_rimType), m_rimBasket);
  else
    m_rimType = RimNone;
  if (m_netBasket >= 0 && m_netBasket < kBaskets)
    SetNetAnimation(NetAnimationType(m_netType), m_netBasket, m_basket[m_netBasket].m_netAngle);
}

void Baskets::ReplayUpdate() {
  UpdateClocks();
  bool marked[kBaskets] = {};
  const ReplayState &rec = m_replay;
  auto inRange = [](int b) { return b >= 0 && b < kBaskets; };
  if (inRange(rec.rimBasket)) {
    Basket &b = m_basket[rec.rimBasket];
    // The recorded basket can outlast its bend, so with no type recorded the rim is set straight
    // instead of keeping the last angle.
    turnJoint(b.m_rimJoint, rec.rimType != RimNone ? rec.rimAngle : 0.0f, Vec3(1.0f, 0.0f, 0.0f));
    marked[rec.rimBasket] = true;
  }
  // An action re-posed at time t: halted unless it already is, started at 0, evaluated at t.
  auto pose = [](IeAction *action, float t) {
    // Starting over from 0 every time lets a replay frame be posed at whatever time it holds,
    // earlier or later than the previous one.
    if (action->state() != IeAction::Halted) action->halt(t);
    action->start(0.0f);
    action->act(t);
  };
  if (inRange(rec.netBasket)) {
    Basket &b = m_basket[rec.netBasket];
    if (b.m_netAnim) pose(b.m_netAnim, rec.netType != NetNone ? rec.netTime : 0.0f);
    turnJoint(b.m_netJoint, rec.netAngle, Vec3(0.0f, 1.0f, 0.0f));
    marked[rec.netBasket] = true;
  }
  if (inRange(rec.boardBasket) && m_basket[rec.boardBasket].m_boardAnim) {
    pose(m_basket[rec.boardBasket].m_boardAnim, rec.boardTime);
    marked[rec.boardBasket] = true;
  }
  for (int b = 0; b < kBaskets; ++b)
    if (marked[b] && m_basket[b].m_root) m_basket[b].m_root->update();
  // Set on each replay frame and cleared by the first live Update, so the restore runs once
  // however long the replay lasted.
  m_restorePending = 1;
}
