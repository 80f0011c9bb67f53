// The referees: the shared body loaded once, each viewer's body (the master or a clone with its own
// head), posed from the referee's model every frame, and their floor shadows.
#include "game/viewer/extras/RefereeViewer.h"

#include <cmath>

#include "game/viewer/FrameViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/RefereeModel.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Shadow.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

IeSkinnedSkeleton *RefereeViewer::s_masterBody = nullptr;
// One bit per m_bodyIndex, set once the master body has been handed out under that index; a later
// viewer with the same index gets a clone.
uint32_t RefereeViewer::s_instanced = 0;
IeMesh *RefereeViewer::s_masterHeads[2] = {};
IeShader *RefereeViewer::s_skinShader = nullptr, *RefereeViewer::s_jerseyShader = nullptr;
IeTextureSwitch *RefereeViewer::s_skinTex = nullptr;
IeTexture *RefereeViewer::s_jerseyTex = nullptr;
IeShadowNode *RefereeViewer::s_masterShadowNode = nullptr;
// The tile the next shadow will take; CreateShadow moves it on by one, so three shadows use 10, 11
// and 12.
int32_t RefereeViewer::s_shadowId = RefereeViewer::kFirstShadowTile;
IeLight *RefereeViewer::s_shadowLight = nullptr;
Shadow *RefereeViewer::s_shadow[RefereeViewer::kMaxShadows] = {};
int16_t RefereeViewer::s_numRefShadows = 0;

namespace {

constexpr float kReferenceHeight = 72.0f, kReferenceWeight = 180.0f;
const char *const kSkinFiles[RefereeViewer::kSkinTypes] = {"WhiteMale.gst", "BlackMale.gst", "WhitestMale.gst"};

class ReflectSkins : public IeCallback {
 public:
  bool operator()(IeObject *object) override {
    if (auto *skin = dynamic_cast<IeSkin *>(object)) skin->setReflective(true);
    return false;
  }
};

// The head mesh of one head file, read for its meshes only by the body's loader (whose materials
// they use by name): its "polyheadShape".
IeMesh *loadHead(IeModel &loader, Package *package, const char *file) {
  loader.setPath(FilePath(package, file));
  // The root is deleted only on failure; after a successful load it stays, since the mesh returned
  // was read along with it.
  auto *root = new IeTransform;
  if (!loader.loadSelective(root, IeModel::kGeometry)) {
    scePrintf("RefereeViewer: REFEREE.MDL: %s did not load; that referee keeps the model's head\n", file);
    delete root;
    return nullptr;
  }
  IeMesh *head = dynamic_cast<IeMesh *>(loader.findNode("polyheadShape"));
  if (!head) scePrintf("RefereeViewer: REFEREE.MDL: %s has no \"polyheadShape\"\n", file);
  return head;
}

IeTexture *textureOf(IeBitmap *bitmap) { return bitmap ? new IeTexture(bitmap) : nullptr; }

}  // namespace

RefereeViewer::RefereeViewer(RefereeModel *model, int skinType, int /*jerseyType*/)
    : m_model(model), m_skinType(skinType) {
  SetModel(model);
}

// s_masterBody doubles as the loaded flag. It is set only once the body and its skeleton are in,
// so a failed call leaves it null and the next call tries again. A missing head or shadow model
// leaves its own pointer null and does not fail the load.
bool RefereeViewer::LoadModels() {
  if (s_masterBody) return true;
  FileBuf textures(pathRefereeTextures), models(pathRefereeModels);
  if (!models.Opened()) {
    scePrintf("RefereeViewer: REFEREE.MDL cannot be read; the referees are not drawn\n");
    return false;
  }
  // Set before any bitmap is asked for by name; both returns below clear it again.
  if (textures.Opened()) IeGstFile::setGstPack(reinterpret_cast<Package *>(textures.m_data));
  Package *package = reinterpret_cast<Package *>(models.m_data);
  auto *body = new IeSkinnedSkeleton;
  {
    // s_jersey is read here and again for the jersey texture, so it has to be set before the first
    // load; the shared body does not follow it afterwards.
    IeModel loader(FilePath(package, s_jersey == 1 ? "qvtm.ies" : "male.ies"));
    if (!loader.load(body, false) || !body->skeleton()) {
      scePrintf("RefereeViewer: REFEREE.MDL: the body did not load; the referees are not drawn\n");
      delete body;
      IeGstFile::setGstPack(nullptr);
      return false;
    }
    s_skinShader = loader.findShader("skinlambert");
    s_jerseyShader = loader.findShader("jerseylambert");
    s_masterHeads[0] = loadHead(loader, package, "head2.ies");
    s_masterHeads[1] = loadHead(loader, package, "head3.ies");
    loader.close();
  }
  ReflectSkins reflect;
  body->traverse(&reflect);
  s_masterBody = body;

  // The switch holds one bitmap per skin tone behind the one skin shader, so a change of tone is a
  // change of active slot, not of material. The extra reference is for the static pointer.
  s_skinTex = new IeTextureSwitch(kSkinTypes);
  s_skinTex->incRefCount();
  for (int slot : {1, 0, 2})
    if (IeBitmap *b = IeTexture::loadBitmap(kSkinFiles[slot])) s_skinTex->attachBitmapAt(b, slot);
  if (s_skinShader) s_skinShader->setTexture(s_skinTex);
  s_jerseyTex = textureOf(IeTexture::loadBitmap(s_jersey == 0 ? "ZRLJersey.gst" : "QVTMJersey.gst"));
  if (s_jerseyTex && s_jerseyShader) s_jerseyShader->setTexture(s_jerseyTex);

  auto *shadowRoot = new IeTransform;
  IeModel shadowLoader(FilePath(package, "PFshadow.ies"));
  if (shadowLoader.load(shadowRoot, false)) {
    MakeShadowNode make(body->skeleton());
    shadowRoot->traverse(&make);
    s_masterShadowNode = make.shadowNode();
  } else {
    scePrintf("RefereeViewer: REFEREE.MDL: PFshadow.ies did not load; the referees cast no shadow\n");
  }
  shadowLoader.close();
  // The source is cleared before the file that holds it goes.
  IeGstFile::setGstPack(nullptr);
  return true;
}

IeNode *RefereeViewer::HeadMesh() const {
  IeSkeleton *skeleton = m_skinned ? m_skinned->skeleton() : nullptr;
  IeJoint *head = skeleton ? skeleton->joint("Head") : nullptr;
  for (int i = 0; head && i < 2; ++i)
    if (IeNode *c = head->childAt(i); dynamic_cast<IeGeometryInstance *>(c) || dynamic_cast<IeGeometry *>(c)) return c;
  return nullptr;
}

// Sets the viewer up once: with m_body already set, only the base Init runs again. Without a
// master body the viewer stays empty and Draw returns early.
bool RefereeViewer::Init() {
  LoadModels();
  if (s_masterBody && !m_body) {
    IeShadowNode *shadowNode = nullptr;
    if (!(s_instanced & (1u << m_bodyIndex))) {
      m_skinned = s_masterBody;
      shadowNode = s_masterShadowNode;
      s_instanced |= 1u << m_bodyIndex;
    } else {
      m_skinned = static_cast<IeSkinnedSkeleton *>(s_masterBody->clone());
      IeSkeleton *skeleton = m_skinned->skeleton();
      // Type 1 takes entry 0 (head2.ies) and type 2 entry 1 (head3.ies); type 0 gives null and
      // keeps the cloned head.
      IeMesh *own = m_skinType >= 1 && m_skinType <= 2 ? s_masterHeads[m_skinType - 1] : nullptr;
      if (IeJoint *head = skeleton ? skeleton->joint("Head") : nullptr; head && own) {
        for (int i = 0; i < 2; ++i) {
          IeNode *c = head->childAt(i);
          // An instance is pointed at the new mesh, while bare geometry is replaced by an instance
          // in the same child slot. The first match ends the search.
          if (auto *instance = dynamic_cast<IeGeometryInstance *>(c)) {
            instance->setGeometry(own);
            break;
          }
          if (dynamic_cast<IeGeometry *>(c)) {
            head->setChildAt(i, new IeMeshInstance(own));
            break;
          }
        }
      }
      // Cloned against this body's own skeleton, so the shadow follows this referee's pose and not
      // the master's.
      if (s_masterShadowNode && skeleton) shadowNode = s_masterShadowNode->clone(skeleton);
    }
    m_body = m_skinned;
    m_shadowNode = shadowNode;
    if (m_shadowNode) {
      CreateShadow(s_shadowId, m_shadowNode);
      m_shadowNode->update();
      m_shadowNode->updateBounds();
    }
    // The viewer poses its own skeleton from the model: the match's queries read the model as they
    // always have.
    m_boneJoints.clear();
    // PoseBody pairs entry b of m_boneJoints with bone b of the pose, so the list must have no
    // gaps. One missing joint therefore empties it, and PoseBody then leaves the body alone
    // instead of turning the wrong joints.
    const BoneInfo *info = m_humanModel ? m_humanModel->GetBoneInfo() : nullptr;
    IeSkeleton *skeleton = m_skinned->skeleton();
    for (int b = 0; info && skeleton && b < info->GetNumBones(); ++b) {
      IeJoint *joint = skeleton->joint(info->GetBoneName(b));
      if (!joint) {
        scePrintf("RefereeViewer: the body has no joint \"%s\"; it is not posed\n", info->GetBoneName(b));
        m_boneJoints.clear();
        break;
      }
      m_boneJoints.push_back(joint);
    }
    SetScale(72, 180);
    m_body->update();
    m_body->updateBounds();
  }
  return BaseViewer::Init();
}

// Height scales y alone; x and z are chosen so that the volume x * y * z equals weight / 180. For
// 78 in and 240 lb, y is 78 / 72 = 1.083 and x and z are sqrt(72 * 240 / (180 * 78)) = 1.109,
// which multiply to 1.333 = 240 / 180. A height of zero or less counts as 1 to keep the divisor
// above zero.
void RefereeViewer::CalcScale(int height, int weight, Vec3 &out) {
  const float h = float(height > 0 ? height : 1);
  out.x = out.z = std::sqrt(kReferenceHeight * float(weight) / (kReferenceWeight * h));
  out.y = h / kReferenceHeight;
}

void RefereeViewer::SetScale(int height, int weight) {
  Vec3 s;
  CalcScale(height, weight, s);
  if (m_skinned && m_skinned->skeleton()) m_skinned->skeleton()->scale(s);
}

// Returns null, with m_shadow unchanged, once three shadows exist. The light is made on first use
// and shared by the later shadows.
Shadow *RefereeViewer::CreateShadow(int tile, IeShadowNode *node) {
  if (s_numRefShadows >= kMaxShadows) return nullptr;
  if (!s_shadowLight) {
    s_shadowLight = new IeLight(IeLight::Directional);
    s_shadowLight->setDirection(s_lightDir);
    s_shadowLight->update();
  }
  ConstrSurf::Init(1);
  auto *shadow = new Shadow(tile, s_shadowLight, node, ConstrSurf::s_bitmap[1], 4, 0.75f);
  shadow->setRenderer(&s_rendVU);
  s_shadow[s_numRefShadows++] = shadow;
  m_shadow = shadow;
  s_shadowId = tile + 1;
  return shadow;
}

// The direction is stored even while there is no light; CreateShadow reads it when it makes one.
void RefereeViewer::SetLightDir(const Vec3 &dir) {
  s_lightDir = dir;
  if (s_shadowLight) {
    s_shadowLight->setDirection(dir);
    s_shadowLight->update();
  }
}

void RefereeViewer::PoseBody() {
  if (!m_humanModel || !m_body || m_boneJoints.empty()) return;
  const Kinematics &k = *m_humanModel->GetKinematics();
  const AnimPose &pose = k.GetPose();
  for (int b = 0; b < int(m_boneJoints.size()) && b < pose.m_numBones; ++b) m_boneJoints[size_t(b)]->rotate(pose.Rotation(b));
  m_body->setTranslation(k.GetLocationInFeet());
  m_body->rotate(k.m_orientation);
  m_body->update();
  // The bounds must be current here because Draw reads the world sphere straight after this call.
  m_body->updateBounds();
}

void RefereeViewer::Draw() {
  // The posed body is only drawn: without pictures it is not posed either.
  if (!visible || !m_body || !m_humanModel || !host::settings().pictures) return;
  const int32_t reflections = s_rendVU.m_reflectionsAllowed;
  PoseBody();
  const Vec3 at = m_humanModel->GetKinematics()->GetLocationInFeet();
  const float radius = m_body->worldSphere().radius;
  const bool seen = s_camera.testVisibility(IeBoundingSphere(at, radius));
  // The floor is the plane y = 0, so a body at y = 3 is mirrored at y = -3. The sphere is a foot
  // smaller, so a reflection that barely touches the view does not count.
  const bool mirrorSeen = s_camera.testVisibility(IeBoundingSphere(Vec3(at.x, -at.y, at.z), radius - 1.0f));
  const float depth = (Vec4(at.x, at.y, at.z, 1.0f) * s_camera.viewMatrix()).z;
  const bool cleared = !mirrorSeen && reflections;
  if (cleared) s_rendVU.m_reflectionsAllowed = 0;
  if (seen && depth > kNearCull) {
    // The skin texture is shared: each referee selects his tone before he is drawn.
    if (s_skinTex) s_skinTex->setActive(m_skinType);
    m_body->draw(&s_rendVU);
    // Flushed while this referee's skin tone and reflection setting are in force, since both are
    // shared and may change for the next one.
    s_rendVU.flushQueue(false);
  }
  if (cleared) s_rendVU.m_reflectionsAllowed = reflections;
}

void RefereeViewer::RenderShadowTexture() {
  RenderBodyShadow(m_shadow, m_shadowNode);
}

// m_shadow stays null when the shadow model did not load or the three slots were taken.
void RefereeViewer::DrawShadow() {
  if (m_shadow) m_shadow->draw(&s_camera);
}
