/*
 * Loads an arena and draws it in passes. SetStadium and SetCrowd choose what Init then loads, and
 * the model must come first because flares, baskets, crowd and scoreboard are all set up from its
 * root. Setup takes named groups out of that root so that Draw can order them itself: distant
 * scenery, arena, boards, overheads, baskets, scoreboard, roof, crowd. DrawShadows and DrawAlpha
 * are separate passes, and DrawAlpha has to follow Draw because it restores the jumbo state saved
 * there.
 */
#include "game/viewer/arena/ArenaViewer.h"

#include <cmath>

#include "game/viewer/FrameViewer.h"
#include "game/viewer/arena/AddBoards.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/arena/JumboViewer.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/arena/LensFlare.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/BenchSeats.h"
#include "game/viewer/court/baskets.h"
#include "libraries/graphics/AlphaSorter.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

namespace {

// Basket style by arena number.
constexpr uint8_t kArenaBasketType[31] = {4, 2, 4, 1, 2, 3, 4, 2, 3, 2, 3, 2, 2, 3, 4, 1,
                                          1, 1, 3, 4, 1, 1, 4, 3, 3, 3, 4, 2, 3, 3, 3};

// Crowd texture base by arena number, and for arena types 1 to 3.
constexpr uint8_t kSeatColors[31] = {8, 2, 4, 0, 8, 4, 0, 0, 0, 0, 6, 6, 8, 4, 0, 4,
                                     4, 0, 0, 4, 4, 6, 4, 0, 0, 4, 8, 2, 8, 0, 0};
constexpr uint8_t kSummerSeatColors[3] = {4, 6, 0};
constexpr int kCrowdFiles = 10;  // data files 76 to 85

constexpr float kHalfPi = 1.57079633f;
constexpr float kFarScale = 10.0f;  // the dome and the distant buildings lie beyond the far plane

// Turns colour keying on in every alpha-blended material of the chairs.
struct ChairsCallback : IeCallback {
  bool operator()(IeObject *object) override {
    if (auto *group = dynamic_cast<IePolyGroup *>(object))
      if (IeShader *shader = group->material(); shader && shader->alphaBlendingEnabled()) shader->enableColorKey(true);
    return false;
  }
};

// Culling runs on odd frames and the frames between reuse its result. A camera cut forces it,
// since the last result belongs to a different view.
bool cullFrame() {
  return (FrameViewer::s_frame & 1) || (BaseViewer::s_stateFlags & BaseViewer::StateCameraCut);
}

// Takes a named group out of the root's drawing; with keepParent it still moves with the root.
IeNode *detachGroup(IeTransform *root, const char *name, bool keepParent) {
  IeNode *node = root->findNode(name);
  if (!node) return nullptr;
  if (IeNodeSet *parent = node->parent()) parent->detachChild(node);
  // This link goes one way: the group takes its transform from the root, but the root does not
  // list it as a child and so does not draw it.
  if (keepParent) node->attachParent(root);
  return node;
}

}  // namespace

ArenaViewer::ArenaViewer() : m_flareMgr(std::make_unique<FlareMgr>()), m_jumboViewer(new JumboViewer()) {
  s_av = this;
}

ArenaViewer::~ArenaViewer() {
  // The baskets outlive the arena: they stop following its root.
  for (Baskets::Basket &b : g_baskets.m_basket)
    if (b.m_root && m_root && b.m_root->parent() == m_root) b.m_root->detachParent(m_root);
  delete m_jumboViewer;
  delete m_jumbotron;
  delete m_transFlare;
  // A viewer made later may already have registered itself, and its pointer must survive this
  // destructor.
  if (s_av == this) s_av = nullptr;
}

// Arena 30 shares court and basket 29 but keeps its own basket style. From 31 up the court is 30
// and the type is ignored, so arena 33 takes texture 32. Below that, types 1 to 4 replace the
// arena's own files: type 2 gives court 32, texture 39 and basket 32.
ArenaViewer::Files ArenaViewer::ChooseFiles(int arena, ArenaType type) {
  Files f;
  f.court = arena == 30 ? 29 : arena;
  f.texture = f.court;
  if (arena >= 31) {
    f.ordinary = false;
    f.court = 30;
    f.texture = arena - 1;
  } else if (type >= 1 && type <= 4) {
    f.ordinary = false;
    // Tested while f.court still holds the ordinary court, so arenas 29 and 30 get no walls; the
    // assignment to f.court below has to stay after it.
    f.walls = type == 4 && f.court != 29;
    f.floorFirst = type == 3;
    f.court = 30 + type;
    f.texture = 37 + type;
  }
  if (f.ordinary) {
    f.basketType = arena >= 0 && arena < 31 ? kArenaBasketType[arena] : 0;
    f.basket = arena == 30 ? 29 : arena;
  } else {
    f.basketType = 0;
    f.basket = type >= 1 && type <= 4 && arena < 31 ? 30 + type : 30;
  }
  return f;
}

void ArenaViewer::SetStadium(int arena, ArenaType type) {
  if (!s_av) return;
  s_av->m_arena = arena;
  s_av->m_arenaType = type;
  s_av->SetLightDir();
}

void ArenaViewer::SetLightDir() {
  m_lightDir = Vec3(0.0f, -1.0f, 0.0f);
  m_bFloorFirst = m_arenaType == 3;
  if (m_bFloorFirst) {
    const Vec3 d(0.5f, -1.0f, 0.7f);
    const float l = d.length();
    // The slanted direction has length 1.319, so it becomes about (0.379, -0.758, 0.531).
    m_lightDir = l < 0.000001f ? Vec3(0.0f, 0.0f, 0.0f) : d * (1.0f / l);
  }
}

// Reads the arena and type already stored, so it belongs after SetStadium, and before Init, where
// LoadCrowd uses the result. With no viewer it works as for arena 0, type 0.
void ArenaViewer::SetCrowd(int offset, int attendance) {
  const int arena = s_av ? s_av->m_arena : 0, type = s_av ? s_av->m_arenaType : 0;
  int base = arena >= 0 && arena < 31 ? kSeatColors[arena] : 0;
  // The special types override the arena's own base: arena 0 has base 8, but with type 2 it
  // becomes 6.
  if (type >= 1 && type <= 3) base = kSummerSeatColors[type - 1];
  s_crowdNum = base + offset;
  s_attendance = attendance;
}

void ArenaViewer::EnableJumbo(bool on) {
  if (on == s_jenb) return;
  if (s_av && s_av->m_jumbotron) s_av->m_jumbotron->enable(on);
  if (s_av)
    for (IeNode *group : {s_av->m_overheads, s_av->m_roofStuff})
      if (group) group->setVisible(on);
  // Stored even when no viewer exists. The early return above relies on this value matching what
  // the groups show.
  s_jenb = on;
}

bool ArenaViewer::Init() {
  BaseViewer::Init();
  if (!LoadStadium()) return false;
  SetupEffects();
  LoadBaskets();
  LoadCrowd();
  // Comes last because the scoreboard needs both the arena, which creates it, and the loaded
  // baskets.
  if (m_jumbotron) m_jumbotron->initScoreboard(&g_baskets);
  return true;
}

void ArenaViewer::LoadCrowd() {
  // A crowd number outside the ten crowd files (a bad offset) takes the first.
  const int crowd = s_crowdNum >= 0 && s_crowdNum < kCrowdFiles ? s_crowdNum : 0;
  Crowds::Init(IeDisplay::s_instance);
  // The low bit of the crowd number picks the texture set: crowd 5 reads data file 81 with set 1.
  Crowds::LoadTextures(dataFilePath(76 + crowd), pathCrowdSign, Crowds::TextureSet(crowd & 1), m_arena);
  Crowds::SetSections(m_root, s_attendance, 0);
}

void ArenaViewer::SetupEffects() {
  FileBuf pack(dataFilePath(72));
  // Init does not learn of a failure here; the arena goes on without flares from this pack.
  if (!pack.Opened()) {
    scePrintf("arena: cannot read the effects pack\n");
    return;
  }
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  m_numFlares = 0;
  m_flareMgr->init(m_arena);
  MakeFlares("FLARES", kMaxFlares, false);
  MakeFlares("GLARES", kMaxGlares, true);
  for (int i = 0; i < m_numFlares; ++i) m_flareMgr->addFlare(m_flares[i]);
  // Placed by its user before it is drawn.
  delete m_transFlare;
  // Starts at the last flare's position, or at the origin when the arena has none.
  m_transFlare = new LensFlare(m_numFlares + 1, m_numFlares ? m_flares[m_numFlares - 1]->m_position : Vec3());
  m_transFlare->m_kind = LensFlare::Glare;
  m_transFlare->update(&s_camera);
  m_reflectTx = new IeTexture(std::string("reflect.gst"));
  m_reflectTx->incRefCount();
  // The pack is a local buffer, so the shared pointer to it is cleared before it goes out of
  // scope.
  IeGstFile::setGstPack(nullptr);
}

void ArenaViewer::MakeFlares(const char *name, int limit, bool glares) {
  if (!m_root) return;
  auto *group = dynamic_cast<IeNodeSet *>(m_root->findNode(name));
  if (!group) return;
  for (int i = 0; i < limit && m_numFlares < kMaxFlares + kMaxGlares; ++i) {
    // The light's node leaves the model for good; it serves to give the flare its position, and
    // the first missing child ends the loop.
    IeNode *light = group->detachChildAt(i);
    if (!light) break;
    light->updateBounds();
    // The model's frame turned into the arena's.
    const Vec3 c = light->worldSphere().centre;
    // Detached, the light no longer follows the root's quarter turn, so the turn is applied by
    // hand: (10, 300, 500) becomes (-500, 300, 10).
    auto *flare = new LensFlare(m_numFlares, Vec3(-c.z, c.y, c.x));
    if (glares) flare->m_kind = LensFlare::Glare;
    flare->update(&s_camera);
    m_flares[m_numFlares++] = flare;
  }
}

void ArenaViewer::LoadBaskets() {
  const Files f = ChooseFiles(m_arena, m_arenaType);
  m_basketType = f.basketType;
  // Baskets already loaded, for instance for an earlier viewer, are kept and just attached to the
  // new root below.
  if (!g_baskets.loaded() && !g_baskets.LoadModels(dataFilePath(f.basket), dataFilePath(36 + f.basket), m_basketType))
    return;
  m_root->update();
  m_root->updateBounds();
  for (Baskets::Basket &b : g_baskets.m_basket) {
    // The parent link makes the baskets move with this arena. They are still drawn through
    // g_baskets, and the destructor undoes the link because they outlive the root.
    b.m_root->attachParent(m_root);
    b.m_root->update();
    b.m_root->updateBounds();
  }
}

void ArenaViewer::ShowBackboardSupports(bool show, int basket) {
  if (basket != 0 && basket != 1) return;
  s_supportsShown[basket] = show;
  g_baskets.m_basket[basket].ShowBackboardSupports(show);
}

void ArenaViewer::Update() {
  // Placed before the pause test, so the scoreboard keeps updating while the match is paused.
  if (m_jumbotron) m_jumbotron->update(&s_rendVU);
  if (s_stateFlags & StatePaused) return;
  if (s_byCrowd) Crowds::Update(Crowd::Mood(s_crowdMood));
  if (m_boards) m_boards->update((s_stateFlags & StateReplay) != 0);
  // During a replay the baskets are not advanced from here.
  if (!(s_stateFlags & StateReplay)) g_baskets.Update(false, false);
}

bool ArenaViewer::LoadStadium() {
  const Files f = ChooseFiles(m_arena, m_arenaType);
  m_court = f.court;
  if (m_arena < 31 && m_arenaType >= 1 && m_arenaType <= 4) m_bFloorFirst = f.floorFirst;
  m_basketType = f.basketType;

  FileBuf pack(dataFilePath(f.textureRow()));
  if (!pack.Opened()) {
    scePrintf("arena: cannot read the texture pack of court %d\n", f.court);
    return false;
  }
  // Textures are looked up by name in this pack while the model loads, so it is set before the
  // load and stays set until courtlines.gst has been fetched.
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  m_model = std::make_unique<IeModel>(dataFilePath(f.modelRow()));
  m_root = new IeTransform;
  const bool loaded = m_model->load(m_root, false);
  if (loaded) {
    // The model's long axis is on z; the court's runs along x.
    m_root->rotate(-kHalfPi, Vec3(0.0f, 1.0f, 0.0f));
    m_root->update();
    m_root->updateBounds();
    m_courtLinesTx = new IeTexture(std::string("courtlines.gst"));
    m_courtLinesTx->incRefCount();
  }
  // Cleared ahead of the failure test, so neither way out leaves the pointer aimed at the local
  // buffer.
  IeGstFile::setGstPack(nullptr);
  if (!loaded) {
    scePrintf("arena: cannot load the model of court %d\n", f.court);
    return false;
  }
  m_boards = std::make_unique<AddBoards>(m_root);
  SetupJumbo();
  SetupChairs();
  SetupOverheads();
  // Needs the scoreboard from SetupJumbo and the dome from SetupOverheads, so it follows both.
  m_jumboViewer->Setup(m_root, m_jumbotron, m_dome);
  return true;
}

void ArenaViewer::SetupJumbo() {
  delete m_jumbotron;
  m_jumbotron = new Jumbotron;
  m_jumbotron->init(m_root);
  m_jumbotron->setMode(Jumbotron::JumboDefault);
}

void ArenaViewer::SetupChairs() {
  IeNode *chairs = m_root->findNode("CHAIRSShape");
  if (!chairs) return;
  ChairsCallback enableColorKey;
  chairs->traverse(&enableColorKey);
  // The box starts inside out, so the first point sets both ends; if no geometry is met it remains
  // empty and the seat centre is left alone.
  IeBoundingBox box(Vec3(1e30f, 1e30f, 1e30f), Vec3(-1e30f, -1e30f, -1e30f));
  IeBoundingBoxCB boxOf(box);
  chairs->traverse(&boxOf);
  if (box.isEmpty()) return;
  const float c = 0.5f * (box.min.z + box.max.z);
  // Moves the centre half a unit towards z = 0 on either side: chairs from 24 to 28 give 25.5, and
  // from -28 to -24 give -25.5.
  BenchSeats::s_seatCenterZ = c > 0.0f ? c - 0.5f : c + 0.5f;
}

void ArenaViewer::SetupOverheads() {
  m_dome = detachGroup(m_root, "DOME", false);
  m_buildings = detachGroup(m_root, "Buildings", false);
  m_roofStuff = detachGroup(m_root, "ROOFSTUFF", false);
  m_alphaGroup = detachGroup(m_root, "ALPHAGRP", true);
  m_reflAlpha = detachGroup(m_root, "REFLALPHA", false);
  m_shadows = detachGroup(m_root, "SHADOWS", true);
  if (m_reflAlpha && m_alphaGroup) {
    // REFLALPHA joins the alpha group, so it is drawn in DrawAlpha and no longer with the root.
    if (auto *set = dynamic_cast<IeNodeSet *>(m_alphaGroup)) set->attachChild(m_reflAlpha);
    m_alphaGroup->update();
  }
  IeNode *overheads = m_root->findNode("OVERHEADS");
  if (!overheads) return;
  // The overheads are never mirrored in the floor.
  if (auto *set = dynamic_cast<IeNodeSet *>(overheads))
    for (int i = 0; i < set->slotCount(); ++i)
      if (auto *mesh = dynamic_cast<IeMesh *>(set->childAt(i))) mesh->setReflective(false);
  m_overheadsMirror = new IeTransform;
  // Negating y puts the copy below the floor: a lamp at height 400 appears at -400. This copy is
  // the overheads' reflection, which is why the meshes themselves were made non-reflective above.
  m_overheadsMirror->setScale(Vec3(1.0f, -1.0f, 1.0f));
  m_overheadsMirror->attachChild(overheads->clone());
  if (m_reflAlpha) m_overheadsMirror->attachChild(m_reflAlpha->clone());
  m_overheads = detachGroup(m_root, "OVERHEADS", true);
  m_overheadsMirror->attachParent(m_root);
  m_overheads->update();
  m_overheadsMirror->update();
}

void ArenaViewer::DrawFar(IeNode *group, bool depthWrites, IeCamera &camera) {
  IeRenderVU &r = s_rendVU;
  const float farPlane = camera.farPlaneDistance();
  if (!depthWrites) r.enableDepthWrites(false);
  // The far plane is moved out so that the distant group is not clipped. The camera is updated
  // both here and after restoring it, as later passes use the same camera.
  camera.setFarPlaneDistance(farPlane * kFarScale);
  camera.update();
  camera.setRenderView(&r);
  group->draw(&r);
  if (!depthWrites) r.enableDepthWrites(true);
  camera.setFarPlaneDistance(farPlane);
  camera.update();
}

void ArenaViewer::DrawFarGroups(IeCamera &camera) {
  // The dome writes no depth, so the buildings drawn after it can cover it at any distance.
  if (m_dome) DrawFar(m_dome, false, camera);
  if (m_buildings) {
    DrawFar(m_buildings, true, camera);
    // Depth written with the stretched far plane cannot be compared with the arena's, so it is
    // wiped before the arena is drawn.
    s_rendVU.clearZ(0);
  }
}

void ArenaViewer::Draw() {
  if (!m_root) return;
  IeRenderVU &r = s_rendVU;
  const bool cull = cullFrame();
  // The frame was opened by the game viewer's static pass; a second start would drop the state
  // already set for it.
  DrawFarGroups(s_camera);
  // DrawFar restores the camera but leaves the renderer with the stretched view, so the normal one
  // is loaded here.
  s_camera.setRenderView(&r);
  if (cull) m_root->cull(&s_camera, IeNode::CullTest(3));
  m_root->draw(&r);
  if (m_boards) m_boards->draw(&r, &s_camera);
  r.flushQueue(false);
  if (m_overheads && m_overheads->visible()) {
    if (cull) m_overheads->cull(&s_camera, IeNode::CullTest(3));
    if (m_overheads->visible()) m_overheads->draw(&r);
  }
  if (m_overheadsMirror) {
    if (cull) m_overheadsMirror->cull(&s_camera, IeNode::CullTest(3));
    if (m_overheadsMirror->visible()) m_overheadsMirror->draw(&r);
  }
  // Set after the arena and overheads, so it governs the baskets and what follows them: with the
  // floor drawn first, reflections are off.
  r.m_reflectionsAllowed = !m_bFloorFirst;
  if (cull && g_baskets.m_alphaSorter) g_baskets.m_alphaSorter->cull();
  g_baskets.Draw();
  // The shot chart hides the scoreboard and roof for the rest of this pass. The overheads have
  // already been drawn by now, and DrawAlpha brings the saved state back; without that, the next
  // Draw would save "off".
  m_saveJenb = s_jenb;
  if (s_stateFlags & StateShotChart) EnableJumbo(false);
  if (m_jumbotron) m_jumbotron->draw(&r, &s_camera);
  if (m_roofStuff && m_roofStuff->visible()) {
    // Unlike the other groups, the roof is culled on each frame it is drawn, not just on cull
    // frames.
    m_roofStuff->cull(&s_camera, IeNode::CullTest(3));
    m_roofStuff->draw(&r);
  }
  if (s_byCrowd) Crowds::Draw(&r);
  r.flushQueue(false);
}

void ArenaViewer::DrawShadows() {
  if (m_shadows) m_shadows->draw(&s_rendVU);
}

void ArenaViewer::DrawAlpha() {
  // Undoes the switch made in Draw; outside the shot chart nothing was changed, so there is
  // nothing to restore.
  if (s_stateFlags & StateShotChart) EnableJumbo(m_saveJenb);
  if (m_alphaGroup) {
    if (cullFrame()) m_alphaGroup->cull(&s_camera, IeNode::CullTest(1));
    m_alphaGroup->draw(&s_rendVU);
  }
  g_baskets.DrawReflection();
  // The sorter was culled during Draw, so this pass relies on Draw having run first.
  if (g_baskets.m_alphaSorter) g_baskets.m_alphaSorter->draw(&s_rendVU, &s_camera);
  // The flares come last, over the see-through surfaces already drawn.
  m_flareMgr->draw(&s_rendVU, &s_camera);
}
