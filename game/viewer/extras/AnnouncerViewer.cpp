// The table announcers: both bodies loaded once with their jackets, each posed from his model.
#include "game/viewer/extras/AnnouncerViewer.h"

#include "game/viewer/cdloc.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/math/Vec4.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

// All four colours differ, so two different places in this table always mean two visibly different
// jackets.
const ColorRGB AnnouncerViewer::s_jacketColors[kJackets] = {
    {0.45f, 0.39f, 0.46f}, {0.49f, 0.39f, 0.26f}, {0.40f, 0.12f, 0.23f}, {0.24f, 0.24f, 0.43f}};
const float AnnouncerViewer::s_seatHeight[kBodies] = {6.0f, 7.2f};
// A null entry means that body is not loaded. Viewers borrow these pointers instead of cloning
// them, so viewers with the same body index pose the same skeleton.
IeSkinnedSkeleton *AnnouncerViewer::s_masterBody[kBodies] = {};
int32_t AnnouncerViewer::s_jacket[kBodies] = {};
IeShader *AnnouncerViewer::s_jacketShader[kBodies] = {};

namespace {

const char *const kBodyFiles[AnnouncerViewer::kBodies] = {"VoxAlpha.ies", "VoxBravo.ies"};

}  // namespace

AnnouncerViewer::AnnouncerViewer(AnnouncerModel *model, int type) : m_model(model) {
  SetModel(model);
  SetAnnouncer(type);
}

// A type other than Alpha or Bravo is recorded in m_type but leaves m_bodyIndex as it was. Once
// Init has chosen m_body, a new index changes the seat height used in Draw but not the body.
void AnnouncerViewer::SetAnnouncer(int type) {
  m_type = type;
  if (type == Alpha || type == Bravo) m_bodyIndex = type;
}

void AnnouncerViewer::PickJackets(int &a, int &b) {
  a = int(Random.Get(unsigned(kJackets)));
  // Draws again until b differs: if a is 2 and b comes out 2 and then 0, the pair is 2 and 0. The
  // number of draws therefore varies, and the loop can only end because kJackets is greater than
  // one.
  do b = int(Random.Get(unsigned(kJackets)));
  while (b == a);
}

void AnnouncerViewer::DressJackets() {
  PickJackets(s_jacket[0], s_jacket[1]);
  for (int i = 0; i < kBodies; ++i)
    if (s_jacketShader[i]) s_jacketShader[i]->setAmbientColor(s_jacketColors[s_jacket[i]]);
}

bool AnnouncerViewer::LoadModels() {
  if (s_masterBody[0]) return true;
  // Both buffers are local, and the packages used below point straight into them, so everything
  // taken from them must be loaded before this function returns.
  FileBuf textures(pathAnnTextures), models(pathAnnModels);
  if (!models.Opened()) {
    scePrintf("AnnouncerViewer: ANNOUNCE.MDL cannot be read; the announcers are not drawn\n");
    return false;
  }
  if (textures.Opened()) IeGstFile::setGstPack(reinterpret_cast<Package *>(textures.m_data));
  Package *package = reinterpret_cast<Package *>(models.m_data);
  for (int i = 0; i < kBodies; ++i) {
    auto *body = new IeSkinnedSkeleton;
    IeModel loader(FilePath(package, kBodyFiles[i]));
    // A body without a skeleton is refused as well, because Init looks up its joints by bone name.
    if (!loader.load(body, false) || !body->skeleton()) {
      scePrintf("AnnouncerViewer: ANNOUNCE.MDL: %s did not load; that announcer is not drawn\n", kBodyFiles[i]);
      delete body;
      continue;
    }
    s_jacketShader[i] = loader.findShader("lambert5");
    loader.close();
    s_masterBody[i] = body;
  }
  // Nothing else draws from the generator in between: the jackets are drawn once both are in.
  DressJackets();
  // The texture source points into the local textures buffer, so it is cleared before that buffer
  // goes at the return.
  IeGstFile::setGstPack(nullptr);
  return s_masterBody[0] != nullptr;
}

bool AnnouncerViewer::Init() {
  // The result is not needed here: if this viewer's body is missing, m_body stays null and Draw
  // returns at once.
  LoadModels();
  if (!m_body && s_masterBody[m_bodyIndex & 1]) {
    m_body = s_masterBody[m_bodyIndex & 1];
    m_boneJoints.clear();
    const BoneInfo *info = m_humanModel ? m_humanModel->GetBoneInfo() : nullptr;
    IeSkeleton *skeleton = m_body->skeleton();
    // Joints are stored in bone order, so entry b takes rotation b of the pose in Draw. One
    // missing joint empties the whole list, and the body is then placed and turned but none of its
    // joints are rotated.
    for (int b = 0; info && skeleton && b < info->GetNumBones(); ++b) {
      IeJoint *joint = skeleton->joint(info->GetBoneName(b));
      if (!joint) {
        scePrintf("AnnouncerViewer: the body has no joint \"%s\"; it is not posed\n", info->GetBoneName(b));
        m_boneJoints.clear();
        break;
      }
      m_boneJoints.push_back(joint);
    }
    m_body->update();
    m_body->updateBounds();
  }
  return BaseViewer::Init();
}

void AnnouncerViewer::Draw() {
  if (!visible || !m_body || !m_humanModel) return;
  Kinematics &k = *m_humanModel->GetKinematics();
  // Set before the pictures test, so the model gets its seat height even when nothing is drawn,
  // and before GetLocationInFeet, so that the position read below includes it.
  k.m_location.y = s_seatHeight[m_bodyIndex & 1];
  // The seat's height is the model's; the posed body is only drawn.
  if (!host::settings().pictures) return;
  const Vec3 at = k.GetLocationInFeet();
  const AnimPose &pose = k.GetPose();
  for (int b = 0; b < int(m_boneJoints.size()) && b < pose.m_numBones; ++b) m_boneJoints[size_t(b)]->rotate(pose.Rotation(b));
  m_body->setTranslation(at);
  m_body->rotate(k.m_orientation);
  m_body->update();
  m_body->updateBounds();
  const bool seen = s_camera.testVisibility(IeBoundingSphere(at, m_body->worldSphere().radius));
  // The position is a row vector multiplied by the view matrix, so z is the distance along the
  // view axis. At exactly 3.5 the body is skipped; at 3.6 it is drawn.
  const float depth = (Vec4(at.x, at.y, at.z, 1.0f) * s_camera.viewMatrix()).z;
  if (seen && depth > kNearCull) {
    m_body->draw(&s_rendVU);
    s_rendVU.flushQueue(false);
  }
}
