// The photographers: the four poses loaded once, each viewer's body (the master of its kind or a
// clone), his random look, and his head turned after the ball.
#include "game/viewer/extras/PhotogViewer.h"

#include <cmath>
#include <cstdio>

#include "game/viewer/ball/BallModel.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/PhotogModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

// Place 7 is never filled and never chosen.
const ColorRGB PhotogViewer::s_clothesColors[kClothesColors] = {
    {0.58f, 0.55f, 0.47f}, {0.60f, 0.63f, 0.73f}, {0.31f, 0.35f, 0.46f}, {0.25f, 0.25f, 0.25f}, {0.70f, 0.70f, 0.70f},
    {0.46f, 0.44f, 0.30f}, {0.67f, 0.66f, 0.49f}, {0.0f, 0.0f, 0.0f},    {0.44f, 0.13f, 0.13f}, {0.21f, 0.60f, 0.35f},
    {0.67f, 0.62f, 0.25f}, {0.67f, 0.50f, 0.25f}, {0.30f, 0.50f, 0.60f}, {0.20f, 0.20f, 0.50f}, {0.80f, 0.80f, 0.80f},
    {0.30f, 0.30f, 0.30f}, {0.44f, 0.13f, 0.13f}, {0.21f, 0.40f, 0.35f}, {0.10f, 0.20f, 0.40f}, {0.40f, 0.40f, 0.40f},
};
// The loaded pose of each kind, null if it did not load. The first viewer uses this object itself
// and later ones clone it.
IeTransform *PhotogViewer::s_masterBody[kKinds] = {};
// Bit k is set once a viewer has taken the master of kind k as its own body.
uint32_t PhotogViewer::s_instanced = 0;
IeShader *PhotogViewer::s_faceShader[kKinds] = {}, *PhotogViewer::s_pantShader[kKinds] = {},
         *PhotogViewer::s_shirtFrontShader[kKinds] = {}, *PhotogViewer::s_shirtBackShader[kKinds] = {},
         *PhotogViewer::s_hatShader[kKinds] = {}, *PhotogViewer::s_armShader[kKinds] = {};
FileBuf *PhotogViewer::s_textureFiles = nullptr;

namespace {

// Kind k's pose file and head turn rate; the poses load in file order (the cameras, then the stills).
const char *const kPoseFiles[PhotogViewer::kKinds] = {"Camera1.ies", "Camera2.ies", "still3.ies", "still2.ies"};
// Kind 2 is still3.ies and kind 3 is still2.ies, so this order reads Camera1, Camera2, still2,
// still3.
const int kLoadOrder[PhotogViewer::kKinds] = {0, 1, 3, 2};
// The fraction of the remaining turn made in each update. With a fixed goal 90 degrees away, a
// rate of 0.3 leaves 63 degrees after one update and 44.1 after two.
const float kTurnRate[PhotogViewer::kKinds] = {0.1f, 0.1f, 0.3f, 0.3f};
const ColorRGB kDark(0.1f, 0.1f, 0.1f);

// sin and cos of 35 degrees: how far the head looks up or down.
constexpr float kPitchSin = 0.5736f, kPitchCos = 0.8192f;

// A vector too short to have a direction gives zero, which avoids dividing by a length near zero.
Vec3 normalisedOrZero(const Vec3 &v) {
  const float len = v.length();
  return len > 1e-6f ? v * (1.0f / len) : Vec3(0.0f, 0.0f, 0.0f);
}

// Accepts null because the hat and head nodes are stored without checking that the body has them.
void setVisible(IeNode *node, bool on) {
  if (node) node->setVisible(on);
}

}  // namespace

// The mask keeps m_kind within 0 to 3, as it indexes every per-kind table.
PhotogViewer::PhotogViewer(PhotogModel *model, int kind) : m_model(model), m_kind(kind & 3) {
  m_kinematicsModel = model;
}

PhotogViewer::~PhotogViewer() {
  // Only a clone belongs to the viewer; the master stays in s_masterBody for its kind.
  if (m_body && m_body != s_masterBody[m_kind]) delete m_body;
  // The kind's shared materials may still hold this one's pictures.
  for (IeShader *s : {s_faceShader[m_kind], s_pantShader[m_kind], s_shirtFrontShader[m_kind], s_shirtBackShader[m_kind],
                      s_armShader[m_kind]})
    if (s && (s->texture() == m_faceTexture || s->texture() == m_bodyTexture)) s->setTexture(nullptr);
  delete m_faceTexture;
  delete m_bodyTexture;
}

void PhotogViewer::LoadData() {
  if (s_textureFiles) return;
  s_textureFiles = new FileBuf(pathPhotogTextures);
  if (!s_textureFiles->Opened()) {
    scePrintf("PhotogViewer: PHOTOG.TEX cannot be read; the photographers and bystanders are not textured\n");
    delete s_textureFiles;
    s_textureFiles = nullptr;
  }
}

void PhotogViewer::UnloadData() {
  delete s_textureFiles;
  s_textureFiles = nullptr;
}

// The pointer leads into the file's own buffer, so it must not be used after UnloadData.
Package *PhotogViewer::GetPhotogData() {
  return s_textureFiles ? reinterpret_cast<Package *>(s_textureFiles->m_data) : nullptr;
}

void PhotogViewer::LoadModels() {
  if (s_masterBody[0]) return;
  // Set before any pose is loaded, so that the materials' pictures can be found in the
  // photographers' package.
  IeGstFile::setGstPack(GetPhotogData());
  FileBuf models(pathPhotogModels);
  if (!models.Opened()) {
    scePrintf("PhotogViewer: PHOTOG.MDL cannot be read; the photographers are not drawn\n");
    IeGstFile::setGstPack(nullptr);
    return;
  }
  Package *package = reinterpret_cast<Package *>(models.m_data);
  for (int kind : kLoadOrder) {
    auto *body = new IeSkinnedSkeleton;
    IeModel loader(FilePath(package, kPoseFiles[kind]));
    if (!loader.load(body, false)) {
      scePrintf("PhotogViewer: PHOTOG.MDL: %s did not load; that pose is not drawn\n", kPoseFiles[kind]);
      delete body;
      continue;
    }
    s_masterBody[kind] = body;
    s_faceShader[kind] = loader.findShader("Face");
    s_pantShader[kind] = loader.findShader("Pants");
    s_shirtFrontShader[kind] = loader.findShader("Shirt_Front");
    s_shirtBackShader[kind] = loader.findShader("Shirt_Back");
    s_hatShader[kind] = loader.findShader("Hat");
    s_armShader[kind] = loader.findShader("Arms");
    // Draw changes only the ambient colour of these materials, so the dark diffuse colour set once
    // here stays for the whole kind. The face material is left as loaded.
    for (IeShader *s : {s_pantShader[kind], s_shirtFrontShader[kind], s_shirtBackShader[kind], s_hatShader[kind],
                        s_armShader[kind]})
      if (s) s->setDiffuseColor(kDark);
    loader.close();
  }
  // The source is cleared before the file that holds it goes.
  IeGstFile::setGstPack(nullptr);
}

bool PhotogViewer::Init() {
  LoadModels();
  // If the pose did not load, m_body stays null; Update and Draw then return early, while Init
  // still reports true.
  if (IeTransform *master = s_masterBody[m_kind]; master && !m_body) {
    // For kind 2 the mask is 4: the first viewer finds the bit clear, takes the master and sets
    // the bit, and the second one clones.
    if (!(s_instanced & (1u << m_kind))) {
      m_body = master;
      s_instanced |= 1u << m_kind;
    } else {
      m_body = static_cast<IeTransform *>(master->clone());
    }
    m_body->update();
    m_body->updateBounds();
    // A zero angle is no turn at all, so the first slerp starts from a head looking straight
    // ahead.
    m_headRotation = Quat(0.0f, Vec3(0.0f, -1.0f, 0.0f));
    // These are looked up in this viewer's own body, and before SetOptions, which shows or hides
    // them through SetHatType.
    m_hatFront = m_body->findNode("HatFrontShape");
    m_hatBack = m_body->findNode("HatBkShape");
    m_headTop = m_body->findNode("Head_TopShape");
    SetOptions();
  }
  return true;
}

// Face 4 always gets Texp9 and faces 5 and 6 get Texp8; the others draw one of Texp0 to Texp6. The
// name is passed as a reference to an array, so sizeof gives 16 and not the size of a pointer.
void PhotogViewer::BodyTextureName(int face, char (&name)[16]) {
  if (face == 4)
    std::snprintf(name, sizeof name, "Texp9.gst");
  else if (face == 5 || face == 6)
    std::snprintf(name, sizeof name, "Texp8.gst");
  else
    std::snprintf(name, sizeof name, "Texp%d.gst", randBelow(7));
}

void PhotogViewer::SetOptions() {
  // The colour table is split by garment: places 0 to 6 for trousers, 8 to 15 for shirts and 16 to
  // 19 for hats. Changing the table means changing these offsets and counts too.
  m_pantsColor = s_clothesColors[randBelow(7)];
  m_shirtColor = s_clothesColors[8 + randBelow(8)];
  m_hatColor = s_clothesColors[16 + randBelow(4)];
  SetHatType(HatType(randBelow(3)));
  // The texture source is set only while the two textures are created, then cleared again below.
  IeGstFile::setGstPack(GetPhotogData());
  m_face = randBelow(kFaces);
  char name[16];
  std::snprintf(name, sizeof name, "Face%d.gst", m_face);
  delete m_faceTexture;
  m_faceTexture = new IeTexture(std::string(name));
  BodyTextureName(m_face, name);
  delete m_bodyTexture;
  m_bodyTexture = new IeTexture(std::string(name));
  IeGstFile::setGstPack(nullptr);
}

// One of the three nodes is shown at a time; the plain top of the head appears only without a hat.
void PhotogViewer::SetHatType(HatType type) {
  setVisible(m_headTop, type == NoHat);
  setVisible(m_hatFront, type == HatFront);
  setVisible(m_hatBack, type == HatBack);
}

// Finds the rotation that carries straight ahead, +z, onto the limited direction d. The angle is
// the arc cosine of d.z and the axis is the cross product of +z and d.
Quat PhotogViewer::HeadGoal(const Vec3 &target) {
  Vec3 d = normalisedOrZero(target);
  // Behind or far to the side: the head turns fully toward that side, never backwards.
  if (d.z < 0.5f) {
    d.z = 0.5f;
    d.x = d.x >= 0.0f ? 1.0f : -1.0f;
  }
  // A target at (0, 1, 1) normalises to a y of 0.707, above the limit, so d becomes (0, 0.5736,
  // 0.8192) and the head looks up 35 degrees instead of 45.
  if (d.y > kPitchSin || d.y < -kPitchSin) d = normalisedOrZero(Vec3(d.x, d.y > 0.0f ? kPitchSin : -kPitchSin, kPitchCos));
  const Vec3 axis = normalisedOrZero(Vec3(0.0f, 0.0f, 1.0f).cross(d));
  // Rounding can push z slightly past 1, where acos would return NaN.
  const float c = d.z > 1.0f ? 1.0f : d.z < -1.0f ? -1.0f : d.z;
  return Quat(std::acos(c), axis);
}

void PhotogViewer::turnHead(const Vec3 &target, float rate) {
  // Each call closes only part of the gap, so m_headRotation carries the movement from one update
  // to the next.
  m_headRotation = m_headRotation.slerp(rate, HeadGoal(target));
  if (m_look) m_look->rotate(m_headRotation);
}

void PhotogViewer::Update() {
  if (!m_body) return;
  Vec3 target = BallModel::s_ballmodel[0].GetLocationInFeet();
  if (target.y < kLowestTarget) target.y = kLowestTarget;
  // The look joint is fetched from this viewer's own body, master or clone. A body that is not
  // skinned, or has no such joint, keeps its head still.
  IeSkinnedSkeleton *skinned = dynamic_cast<IeSkinnedSkeleton *>(m_body);
  IeSkeleton *skeleton = skinned ? skinned->skeleton() : nullptr;
  m_look = skeleton ? skeleton->joint("look") : nullptr;
  if (!m_look) return;
  // The head's frame: the body's turn about the look joint's place.
  Mat4 frame = m_body->worldMatrix();
  const Mat4 &joint = m_look->worldMatrix();
  // Elements 12 to 14 hold the translation, so the frame keeps the body's rotation but has its
  // origin at the head. The head's own turn is left out, since HeadGoal measures from the body's
  // straight ahead.
  frame.m[12] = joint.m[12], frame.m[13] = joint.m[13], frame.m[14] = joint.m[14];
  Mat4 inverse;
  if (!frame.inverse(inverse)) return;
  // With w = 1 the inverse also removes the head's position, leaving the ball as seen from the
  // head. If the frame cannot be inverted, the head keeps its last rotation.
  const Vec4 local = Vec4(target.x, target.y, target.z, 1.0f) * inverse;
  turnHead(Vec3(local.x, local.y, local.z), kTurnRate[m_kind]);
}

void PhotogViewer::Draw() {
  if (!visible || !m_body || !m_model) return;
  const int32_t reflections = s_rendVU.m_reflectionsAllowed;
  const Kinematics &k = *m_model->GetKinematics();
  const Vec3 at = k.GetLocationInFeet();
  m_body->setTranslation(at);
  m_body->rotate(k.m_orientation);
  m_body->update();
  m_body->updateBounds();
  const float radius = m_body->worldSphere().radius;
  const bool seen = s_camera.testVisibility(IeBoundingSphere(at, radius));
  // The mirror image lies as far below the floor as he stands above it, hence the negated y. The
  // radius is one less than in the main test: a sphere of 4 is tested as 3.
  const bool mirrorSeen = s_camera.testVisibility(IeBoundingSphere(Vec3(at.x, -at.y, at.z), radius - 1.0f));
  const float depth = (Vec4(at.x, at.y, at.z, 1.0f) * s_camera.viewMatrix()).z;
  // Reflections are switched off for this draw only if they were on and the mirror image is out of
  // view; the saved value is put back at the end.
  const bool cleared = !mirrorSeen && reflections;
  if (cleared) s_rendVU.m_reflectionsAllowed = 0;
  if (seen && depth > kNearCull) {
    // The kind's materials are shared: this photographer's look goes on them now.
    if (IeShader *s = s_hatShader[m_kind]) s->setAmbientColor(m_hatColor);
    if (IeShader *s = s_pantShader[m_kind]) s->setAmbientColor(m_pantsColor);
    for (IeShader *s : {s_shirtFrontShader[m_kind], s_shirtBackShader[m_kind]})
      if (s) s->setAmbientColor(m_shirtColor);
    if (IeShader *s = s_faceShader[m_kind]; s && m_faceTexture) s->setTexture(m_faceTexture);
    // The hat material is not in this list, so the hat takes only a colour and not the body
    // texture.
    for (IeShader *s : {s_pantShader[m_kind], s_shirtFrontShader[m_kind], s_shirtBackShader[m_kind], s_armShader[m_kind]})
      if (s && m_bodyTexture) s->setTexture(m_bodyTexture);
    m_body->draw(&s_rendVU);
    // The queue is flushed here, before another photographer of the same kind can change the
    // shared materials.
    s_rendVU.flushQueue(false);
  }
  if (cleared) s_rendVU.m_reflectionsAllowed = reflections;
}
