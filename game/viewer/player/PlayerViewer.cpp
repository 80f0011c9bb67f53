// The player viewers' frame: culling builds the chain of players to draw; each player's textures
// are streamed while the one before him is drawn; the level of detail by distance; the shadows.
#include "game/viewer/player/PlayerViewer.h"

#include "game/viewer/player/SkinStamp.h"

#include <algorithm>
#include <cstdio>

#include "game/viewer/FrameViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shadow.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Switch.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/host/settings.h"

// One bit per m_playerSlot in each mask. Cull sets the first two, for the player and for his
// mirror image on screen; CalcViewDistance sets the third. CullReset clears them together.
uint32_t PlayerViewer::s_cullstate = 0, PlayerViewer::s_cullreflect = 0, PlayerViewer::s_forceMipZero = 0;
int32_t PlayerViewer::s_playersToDraw = 0;
PlayerViewer *PlayerViewer::s_lastPlayer = nullptr;
int32_t PlayerViewer::s_optimizeDecal = 0, PlayerViewer::s_cacheReady = 0, PlayerViewer::s_uniformCached = 0;
IeCacheUnit *PlayerViewer::s_playerTexCache = nullptr;
Shadow *PlayerViewer::s_shadow[10] = {};
IeLight *PlayerViewer::s_shadowLight = nullptr;
Vec3 PlayerViewer::s_lightDir{0.0f, -1.0f, 0.0f};

namespace {

constexpr float kNearCull = 3.5f;  // feet in front of the camera below which nobody is drawn
constexpr int kManyPlayers = 18;   // on screen at once: bench players drop to their lowest level

IeTextureSwitch *skinSwitch(int i) { return static_cast<IeTextureSwitch *>(PlayerViewer::s_playerSkins[i]); }

float depthOf(const Vec3 &p) { return (Vec4(p.x, p.y, p.z, 1.0f) * BaseViewer::s_camera.viewMatrix()).z; }

}  // namespace

void PlayerViewer::LoadModels() {
  if (s_dataloaded) return;
  // Tried once: a family whose files are missing or refused leaves its viewers without a body.
  s_dataloaded = 1;
  FileBuf textures(pathPlayerTextures);
  if (textures.Opened()) IeGstFile::setGstPack(reinterpret_cast<Package *>(textures.m_data));
  {
    IeModel loader;
    LoadPlayerBody(pathPFPlayerModels, loader, SkeletonForward);
    LoadPlayerBody(pathPGPlayerModels, loader, SkeletonGuard);
  }
  // The per-player texture switches, created in the order the cache unit's masks count them.
  static const struct {
    int index, slots;
  } kSwitches[] = {{TexShorts, kSlots},   {TexJerseyBitmap, kSlots}, {TexNumbers, kSlots},     {TexLetters, kSlots},
                   {TexSkinTone, SkinTones}, {TexShoe, ShoeTypes},  {TexFace, kSlots},        {TexTattooLeft, kSlots},
                   {TexTattooRight, kSlots}};
  // A switch that already exists is kept. The reference taken here belongs to the static table,
  // which goes on pointing at the switch.
  for (const auto &s : kSwitches)
    if (!s_playerSkins[s.index]) {
      s_playerSkins[s.index] = new IeTextureSwitch(s.slots);
      s_playerSkins[s.index]->incRefCount();
    }
  char name[16];
  for (int n = 0; n < ShoeTypes; ++n) {
    // Files count from 1 and slots from 0: Shoe01.gst goes to slot 0 and Shoe14.gst to slot 13. A
    // shoe that does not load leaves its slot unfilled and the loop goes on.
    std::snprintf(name, sizeof name, "Shoe%02d.gst", n + 1);
    if (IeBitmap *b = IeTexture::loadBitmap(name)) skinSwitch(TexShoe)->attachBitmapAt(b, n);
  }
  SkinStamp::LoadAccessoryDecalSheet("AccessoryDecal.gst");
  // The source is cleared before the file that holds it goes.
  IeGstFile::setGstPack(nullptr);
}

// The three ranges must meet end to end, so that one level fits each distance. With b = 0 a court
// player uses level 0 up to 12 ft, level 1 up to 40 and level 2 beyond; on the bench level 0's
// range is empty and level 1 ends at 28.
void PlayerViewer::SetLodBias(float b) {
  if (!m_bodyRoot) return;
  if (m_onBench) {
    m_bodyRoot->setRange(0, 0.0f, b);
    m_bodyRoot->setRange(1, b, b + 28.0f);
    m_bodyRoot->setRange(2, b + 28.0f, 10000000.0f);
  } else {
    m_bodyRoot->setRange(0, 0.0f, b + 12.0f);
    m_bodyRoot->setRange(1, b + 12.0f, b + 40.0f);
    m_bodyRoot->setRange(2, b + 40.0f, 10000000.0f);
  }
}

// The model and the bench flag are set first because the later steps depend on them: BindBones
// reads the model, and both the shadow choice and SetLodBias read m_onBench. With a null model
// only the position and the flag are updated.
void PlayerViewer::AssignPosition(HumanModel *model, int position) {
  SetModel(model);
  m_position = uint8_t(position);
  m_onBench = position >= 5 && !m_frontEnd;
  if (!model) return;
  model->SetModelType(m_skeletonType == SkeletonForward ? 1 : 2);
  // The viewer poses its own skeleton from the model every frame and keeps it to itself: the
  // match's hand, ball and collision queries read the model as they always have (they are tuned to
  // a model without a body).
  if (m_bodyRoot && BindBones()) {
    if (m_skeleton) m_skeleton->scale(m_modelScale);
    m_cullNode = m_bodyRoot;
  }
  if (!m_onBench) {
    // Only a model from the court pool takes the head, found by comparing addresses; a model from
    // elsewhere matches none and is left alone.
    for (PlayerModel &court : PlayerModel::s_aplayermodel)
      if (&court == model) court.SetPlayerHead(m_head);
    // Side 1 at position 2 uses shadow 7. A front-end viewer does not count as benched even at
    // position 5 or more, so the index can leave the table: side 1 at position 5 gives 10, and the
    // range check leaves him without a shadow.
    const int i = m_side * 5 + position;
    m_shadow = i >= 0 && i < 10 ? s_shadow[i] : nullptr;
    if (m_shadow) m_shadow->setObject(m_shadowNode);
  } else {
    m_shadow = nullptr;
  }
  SetLodBias(0.0f);
}

// All or nothing: entry b must be the joint of bone b, because PoseJoints pairs the list with the
// pose by index. One missing joint empties the list, and PoseJoints and PlaceBody then do nothing.
bool PlayerViewer::BindBones() {
  m_boneJoints.clear();
  if (!m_humanModel || !m_skeleton) return false;
  const BoneInfo *info = m_humanModel->GetBoneInfo();
  for (int b = 0; info && b < info->GetNumBones(); ++b) {
    IeJoint *joint = m_skeleton->joint(info->GetBoneName(b));
    if (!joint) {
      m_boneJoints.clear();
      return false;
    }
    m_boneJoints.push_back(joint);
  }
  return !m_boneJoints.empty();
}

void PlayerViewer::PoseBody() {
  PoseJoints();
  PlaceBody();
}

void PlayerViewer::PoseJoints() {
  if (!m_humanModel || !m_bodyRoot || m_boneJoints.empty()) return;
  const AnimPose &pose = m_humanModel->GetKinematics()->GetPose();
  // Stops at the shorter of the joint list and the pose, so a pose with fewer bones leaves the
  // remaining joints as they were.
  for (int b = 0; b < int(m_boneJoints.size()) && b < pose.m_numBones; ++b) m_boneJoints[size_t(b)]->rotate(pose.Rotation(b));
}

void PlayerViewer::PlaceBody() {
  if (!m_humanModel || !m_bodyRoot || m_boneJoints.empty()) return;
  const Kinematics &k = *m_humanModel->GetKinematics();
  m_bodyRoot->setTranslation(k.GetLocationInFeet());
  m_bodyRoot->rotate(k.m_orientation);
  // The full tree is updated when pictures are on, or when PlaceHead reports that it could not do
  // the short version.
  if (host::settings().pictures || !PlaceHead()) m_bodyRoot->update();
}

bool PlayerViewer::PlaceHead() {
  HeadModel *head = m_head ? m_head->m_headModel : nullptr;
  if (!head || !head->m_headJoint || !head->m_lodSwitch || !m_skeleton) return false;
  // What the root's update does before its level's.
  m_bodyRoot->updateWorldData();
  m_bodyRoot->selectActiveChild();
  // No level covers this distance, so there is nothing further to bring up to date. True keeps
  // PlaceBody from running the full update.
  if (m_bodyRoot->activeChild() < 0) return true;
  auto *level = dynamic_cast<IeSkinnedSkeleton *>(m_bodyRoot->childAt(m_bodyRoot->activeChild()));
  // The active level must hang on this viewer's own skeleton, or updating the joint path below
  // would not place the head for it. False sends PlaceBody to the full update.
  if (!level || level->skeleton() != m_skeleton) return false;
  level->updateWorldData();
  if (!m_skeleton->updatePathTo(head->m_headJoint)) return false;
  head->m_lodSwitch->selectActiveChild();
  return true;
}

// Runs for the players before their Update and Draw, which read the bit and the chain built here.
// Visible players are linked in call order: A, B and C give A to B to C, and C's null link is what
// Draw takes as the end of the frame's chain.
void PlayerViewer::Cull() {
  m_nextToDraw = nullptr;
  if (!visible || !m_cullNode || !m_humanModel) return;
  IeBoundingSphere sphere = m_cullNode->worldSphere();
  // Only the radius of the node's sphere is used. The node is moved later, by PlaceBody, so its
  // own centre can lag behind the model's current place.
  sphere.centre = m_humanModel->GetKinematics()->GetLocationInFeet();
  const uint32_t bit = 1u << m_playerSlot;
  if (s_camera.testVisibility(sphere)) {
    s_cullstate |= bit;
    CalcViewDistance();
    if (s_lastPlayer) s_lastPlayer->m_nextToDraw = this;
    s_lastPlayer = this;
    // The count is raised before the test, so the 18th visible player sets the flag. A player in
    // an all-star uniform does not set it himself, but one counted after him still can.
    if (++s_playersToDraw >= kManyPlayers && !s_optimizeDecal && !(m_uniform && m_uniform->IsAllStar()))
      s_optimizeDecal = 1;
  }
  IeBoundingSphere mirror = sphere;
  // The floor is y = 0, so a centre 3 ft up is mirrored to 3 ft below. The smaller radius drops
  // the reflection somewhat before the sphere has fully left the view.
  mirror.centre.y = -mirror.centre.y;
  mirror.radius -= 1.5f;
  if (s_camera.testVisibility(mirror)) s_cullreflect |= bit;
  m_nextToDraw = nullptr;
}

void PlayerViewer::CalcViewDistance() {
  m_viewDepth = depthOf(m_humanModel->GetKinematics()->GetLocationInFeet());
  IeTextureSwitch *shorts = skinSwitch(TexShorts);
  if (s_playerTexCache && shorts &&
      s_playerTexCache->needsMipZeroCached(shorts, m_viewDepth - kNearCull))
    s_forceMipZero |= m_side == 0 ? 0x000FFFu : 0xFFF000u;
}

// The shift binds tighter than the &, so slot 13 tests bit 13 of the mask.
bool PlayerViewer::Culled() const { return !(s_cullstate >> m_playerSlot & 1); }

void PlayerViewer::Update() {
  if (!visible || !m_humanModel) return;
  const bool onScreen = !Culled();
  // The first visible player to update starts the chain by caching his own textures; each later
  // one is cached by the player before him, at the end of this method. Updates therefore have to
  // follow the order in which Cull linked the players.
  if (onScreen && !s_cacheReady && s_playerTexCache) {
    s_uniformCached = 0;
    s_playerTexCache->alloc();
    CacheTextures();
    s_cacheReady = 1;
  }
  // Court players are animated even off screen. Bench players are animated only when visible and
  // on every second frame: position 6 on odd frames, position 7 on even ones, which spreads the
  // work.
  if (!m_onBench) {
    PoseJoints();
    m_humanModel->UpdateCharacter(s_deltaTime);
    PlaceBody();
  } else if (onScreen && (m_position & 1) != int(FrameViewer::s_frame & 1)) {
    PoseJoints();
    m_humanModel->UpdateCharacter(s_deltaTime);
    PlaceBody();
    // Many players on screen: the bench drops to its lowest level beyond 1 ft, and back.
    if (IeLODRange *r = m_bodyRoot ? m_bodyRoot->range(2) : nullptr) {
      // The start of range 2 doubles as the record of the current state: 1 when lowered, 28 when
      // normal. Comparing it with 2 means the ranges are rewritten only when the crowd crosses the
      // limit, not on each update.
      if (s_playersToDraw >= kManyPlayers && r->min > 2.0f) {
        m_bodyRoot->setRange(0, 0.0f, 0.8f);
        m_bodyRoot->setRange(1, 0.8f, 1.0f);
        m_bodyRoot->setRange(2, 1.0f, 10000000.0f);
      } else if (s_playersToDraw < kManyPlayers && r->min <= 2.0f) {
        m_bodyRoot->setRange(0, 0.0f, 0.0f);
        m_bodyRoot->setRange(1, 0.0f, 28.0f);
        m_bodyRoot->setRange(2, 28.0f, 10000000.0f);
      }
    }
  }
  if (onScreen && s_playerTexCache) {
    // This player's textures must have arrived before the next player's transfer is started.
    s_playerTexCache->waitCached();
    if (m_nextToDraw) {
      // A change of uniform slot restarts the count, so CacheTextures selects the uniform textures
      // again for the next player.
      if (m_nextToDraw->m_uniformSlot != m_uniformSlot) s_uniformCached = 0;
      m_nextToDraw->CacheTextures();
    }
  }
}

void PlayerViewer::CacheTextures() {
  // The uniform switches are set on the first two calls after the count is zeroed and then left
  // alone, since players in a row with the same uniform slot share them. The switches below differ
  // per player and are set on each call.
  if (s_uniformCached < 2) {
    for (int i : {TexShorts, TexJerseyBitmap, TexNumbers, TexLetters})
      if (IeTextureSwitch *sw = skinSwitch(i)) sw->setActive(m_uniformSlot);
    ++s_uniformCached;
  }
  if (IeTextureSwitch *sw = skinSwitch(TexFace)) sw->setActive(m_headTextureSlot);
  if (IeTextureSwitch *sw = skinSwitch(TexSkinTone)) sw->setActive(m_skinTone);
  if (IeTextureSwitch *sw = skinSwitch(TexTattooLeft)) sw->setActive(m_playerSlot);
  if (IeTextureSwitch *sw = skinSwitch(TexTattooRight)) sw->setActive(m_playerSlot);
  if (IeTextureSwitch *sw = skinSwitch(TexShoe)) sw->setActive(m_shoeType);
  if (!s_playerTexCache) return;
  s_playerTexCache->waitCached();
  // The two masks differ only in bit 0, which is set when CalcViewDistance has marked this
  // player's side as needing mip level 0.
  const int mask = (s_forceMipZero >> m_playerSlot & 1) ? 127 : 126;
  s_playerTexCache->cache(m_viewDepth - kNearCull, mask);
}

void PlayerViewer::Draw() {
  if (!visible || !m_humanModel || Culled()) return;
  const int32_t reflections = s_rendVU.m_reflectionsAllowed;
  // The body materials are shared by the viewers, so his colours have to be put in just before his
  // own draw.
  ChangeBandColors();
  if (m_viewDepth < 10.0f) ChangeEyeColor();
  // Comes before the tests that can skip the body, so it happens for each on-screen player, drawn
  // or not.
  if (s_playerTexCache) s_playerTexCache->flip();
  // Nearer than 5 ft, a head close to the lens hides the player this frame.
  if (m_viewDepth < 5.0f) {
    // The point above the head joint, through the body's place (feet).
    if (m_boneJoints.size() > 5) {
      Mat4 world;
      mulMat4(world, m_boneJoints[5]->worldMatrix(), m_bodyRoot->worldMatrix());
      // Joint 5 is the head, and the point lies about 10 inches above it. A player at depth 4.5
      // would pass the near limit of 3.5, but with this point at 2.0 his depth becomes 0 and the
      // body is skipped; the next visible Cull computes it afresh.
      if (depthOf(Vec3(0.0f, 0.833f, 0.0f) * world) < 2.1f) m_viewDepth = 0.0f;
    }
  }
  if (m_viewDepth > kNearCull && m_bodyRoot && host::settings().pictures) {
    // When his mirror image is out of view, reflections are switched off for his draw alone. The
    // saved value goes back only after flushQueue, so that what he queued is sent with reflections
    // off.
    const bool noMirror = reflections && !(s_cullreflect >> m_playerSlot & 1);
    if (noMirror) s_rendVU.m_reflectionsAllowed = 0;
    // With many players on screen, a benched player beyond 30 ft goes without selecting his jersey
    // decal.
    if (!(s_optimizeDecal && m_onBench && m_viewDepth > 30.0f))
      if (auto *decal = dynamic_cast<IeTextureDecal *>(s_playerSkins[TexJersey])) decal->setActive(m_jerseyDecalSlot);
    for (SkinStamp *s : m_skinStamp)
      if (s) s->TestMipZeroNeeded(m_viewDepth);
    for (int i : {TexSkinLeft, TexSkinRight})
      if (auto *decal = dynamic_cast<IeTextureDecal *>(s_playerSkins[i])) decal->setActive(m_playerSlot);
    m_bodyRoot->draw(&s_rendVU);
    s_rendVU.flushQueue(false);
    if (noMirror) s_rendVU.m_reflectionsAllowed = reflections;
  }
  // The last player in the chain closes the frame. CullReset clears the visibility bits, so a
  // player drawn after him would count as culled; draws must keep the chain's order.
  if (!m_nextToDraw) {
    if (s_playerTexCache) s_playerTexCache->flush();
    IeTextureDecal::flush();
    CullReset();
  }
}

void PlayerViewer::CullReset() {
  s_cullstate = s_cullreflect = s_forceMipZero = 0;
  s_cacheReady = 0;
  s_lastPlayer = nullptr;
  s_playersToDraw = 0;
  s_optimizeDecal = 0;
}

// Has to run before AssignPosition, which copies the pointer from s_shadow into the viewer. An
// index outside 0 to 9 gives null, and an earlier shadow at the same index is deleted.
Shadow *PlayerViewer::CreateShadow(int index, IeShadowNode *node) {
  if (index < 0 || index >= 10) return nullptr;
  // One light serves all the shadows and is made with the first of them.
  if (!s_shadowLight) {
    s_shadowLight = new IeLight(IeLight::Directional);
    s_shadowLight->setDirection(s_lightDir);
    s_shadowLight->update();
  }
  ConstrSurf::Init(1);
  delete s_shadow[index];
  s_shadow[index] = new Shadow(index, s_shadowLight, node, ConstrSurf::s_bitmap[1], 4, 0.75f);
  s_shadow[index]->setRenderer(&s_rendVU);
  return s_shadow[index];
}

void PlayerViewer::SetLightDir(const Vec3 &dir) {
  // Kept even when no light exists yet: CreateShadow reads it when it makes the light.
  s_lightDir = dir;
  if (s_shadowLight) {
    s_shadowLight->setDirection(dir);
    s_shadowLight->update();
  }
}

void PlayerViewer::RenderShadowTexture() {
  RenderBodyShadow(m_shadow, m_shadowNode);
}

void PlayerViewer::DrawShadow() {
  if (m_shadow) m_shadow->draw(&s_camera);
}
