// The bystanders: four poses and ten faces loaded once, each group's copies placed about the court
// ends, and the visible groups drawn as a chain through one double-buffered cache unit.
#include "game/viewer/extras/BystanderViewer.h"

#include <cstdio>
#include <string>

#include "game/viewer/cdloc.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/MeshGroup.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

// The three placement tables run in parallel: one index gives x, z and angle of the same copy.
const float BystanderViewer::s_placeX[kPlacements] = {-54, -55, 55, -55, 54, 54, -54, 53, -54, -53.5f, 54};
const float BystanderViewer::s_placeZ[kPlacements] = {-4, 26, -12, -12, 4, 20, 18, 26, 21, 8, 23};
const float BystanderViewer::s_placeAngle[kPlacements] = {1.57f, 1.77f, -1.42f, 1.45f, -1.65f, -1.70f,
                                                          1.60f, -1.90f, 1.57f, 1.77f, -1.84f};
// Each group owns a run of placements: 0 to 2, 3 to 5, 6 and 7, then 8 to 10. The runs must not
// overlap and must stay below kPlacements, and no count may exceed kMaxCopies, which sizes m_face.
const int BystanderViewer::s_firstPlace[kGroups] = {0, 3, 6, 8};
const int BystanderViewer::s_placeCount[kGroups] = {3, 3, 2, 3};

IeTransform *BystanderViewer::s_masterBody[kGroups] = {};
IeShader *BystanderViewer::s_faceShader[kGroups] = {};
IeTextureSwitch *BystanderViewer::s_faceTexture = nullptr;
IeMeshGroup *BystanderViewer::s_bystanderModel[kGroups] = {};
int32_t BystanderViewer::s_numModels = 0;
FileBuf *BystanderViewer::s_textureFiles = nullptr;
int32_t BystanderViewer::s_dataloaded = 0;
IeCacheUnit *BystanderViewer::s_bystanderTexCache = nullptr;
int32_t BystanderViewer::s_cacheReady = 0;
BystanderViewer *BystanderViewer::s_lastBystander = nullptr;
// One bit for each viewer index, set when that group joined the chain; a clear bit means culled.
uint32_t BystanderViewer::s_cullstate = 0;
int32_t BystanderViewer::s_nextFace = 0;

namespace {

const char *const kPoseFiles[BystanderViewer::kGroups] = {"stand3.ies", "stand2.ies", "crossleg1.ies", "back1.ies"};
constexpr int kFirstCachePage = 2, kCachePages = 4;

}  // namespace

BystanderViewer::~BystanderViewer() {
  // The slot is cleared only if it still holds this viewer's group, and the count drops together
  // with it.
  if (m_group && s_bystanderModel[m_index & 3] == m_group) s_bystanderModel[m_index & 3] = nullptr, --s_numModels;
  // Dropping the chain here keeps s_lastBystander from pointing at a viewer that is gone.
  if (s_lastBystander == this) CullReset();
  delete m_group;
}

void BystanderViewer::LoadData() {
  if (s_textureFiles) return;
  s_textureFiles = new FileBuf(pathPhotogTextures);
  // On failure the pointer returns to null, which LoadModels takes to mean that there is no
  // texture package.
  if (!s_textureFiles->Opened()) {
    scePrintf("BystanderViewer: PHOTOG.TEX cannot be read; the bystanders have no faces\n");
    delete s_textureFiles;
    s_textureFiles = nullptr;
  }
}

void BystanderViewer::UnloadData() {
  delete s_textureFiles;
  s_textureFiles = nullptr;
}

void BystanderViewer::LoadModels(Package *photogData) {
  if (s_masterBody[0]) return;
  // A package passed in wins over the bystanders' own buffer; with neither, textures is null.
  Package *textures = photogData ? photogData
                                 : s_textureFiles ? reinterpret_cast<Package *>(s_textureFiles->m_data) : nullptr;
  IeGstFile::setGstPack(textures);
  {
    // The inner block releases the model file before the face pictures are read.
    FileBuf models(pathBystanderModels);
    if (!models.Opened()) scePrintf("BystanderViewer: BYSTAND.MDL cannot be read; the bystanders are not drawn\n");
    Package *package = models.Opened() ? reinterpret_cast<Package *>(models.m_data) : nullptr;
    // Without a package the loop is skipped, but the faces below are still set up.
    for (int i = 0; package && i < kGroups; ++i) {
      auto *body = new IeTransform;
      IeModel loader(FilePath(package, kPoseFiles[i]));
      if (!loader.load(body, false)) {
        scePrintf("BystanderViewer: BYSTAND.MDL: %s did not load; that group is not drawn\n", kPoseFiles[i]);
        delete body;
        continue;
      }
      s_masterBody[i] = body;
      s_faceShader[i] = loader.findShader("Face");
      loader.close();
    }
  }
  if (!s_faceTexture) {
    s_faceTexture = new IeTextureSwitch(kFaces);
    // This reference is the one Unload gives back with decRefCount.
    s_faceTexture->incRefCount();
    for (int i = 0; i < kFaces; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Face%d.gst", i);
      FileBuf file(textures, name);
      auto *bitmap = new IeBitmap;
      if (!file.Opened() || !IeGstFile::loadBitmap(&file, bitmap))
        scePrintf("BystanderViewer: PHOTOG.TEX: %s is missing; that face is left empty\n", name);
      // The bitmap is attached even when loading failed, so face number i always matches slot i of
      // the switch.
      s_faceTexture->attachBitmapAt(bitmap, i);
    }
  }
  IeGstFile::setGstPack(nullptr);
  s_dataloaded = 1;
}

bool BystanderViewer::Init(Package *photogData) {
  LoadModels(photogData);
  // The mask keeps the table index within 0 to 3; an index of 5, for example, would use pose 1.
  const int index = m_index & 3;
  if (!m_group && s_masterBody[index]) {
    m_group = new IeMeshGroup;
    m_group->setSourceNode(s_masterBody[index]->findNode("bodyShape"));
    if (!m_group->sourceNode()) scePrintf("BystanderViewer: %s has no \"bodyShape\"\n", kPoseFiles[index]);
    m_count = 0;
    for (int j = 0; j < s_placeCount[index] && j < kMaxCopies; ++j) {
      const int p = s_firstPlace[index] + j;
      // A small random size for each copy, the same on all three axes: a draw of 97 gives a scale
      // of 0.97.
      const float s = float(randInt(95, 105)) * 0.01f;
      m_group->addInstance(Vec3(s_placeX[p], 0.0f, s_placeZ[p]), s_placeAngle[p], Vec3(0.0f, 1.0f, 0.0f), Vec3(s, s, s));
      ++m_count;
    }
    // This must follow the loop, since it hands out m_count faces, and precede setInstanceShader,
    // which is given the m_face array.
    SetOptions();
    m_group->setInstanceShader(0, s_faceShader[index], s_faceTexture, m_face);
    s_bystanderModel[index] = m_group;
    ++s_numModels;
  }
  return BaseViewer::Init();
}

// The counter runs on from group to group, so neighbouring copies get different faces. Starting at
// 0 with the groups set up in order, they receive 0, 1, 2, then 3, 5, 6, then 7, 8, then 9, 0, 1:
// the step from 3 skips 4, and the step from 9 wraps to 0.
void BystanderViewer::SetOptions() {
  for (int j = 0; j < m_count && j < kMaxCopies; ++j) {
    m_face[j] = s_nextFace;
    if (++s_nextFace == 4) ++s_nextFace;
    if (s_nextFace >= kFaces) s_nextFace = 0;
  }
}

void BystanderViewer::ResetFaces() { s_nextFace = 0; }

void BystanderViewer::Unload() {
  for (IeTransform *&body : s_masterBody) delete body, body = nullptr;
  for (IeShader *&s : s_faceShader) s = nullptr;
  // The cache unit was given the face texture in InitCache, so it goes before the reference to
  // that texture is dropped.
  delete s_bystanderTexCache;
  s_bystanderTexCache = nullptr;
  if (s_faceTexture) s_faceTexture->decRefCount();
  s_faceTexture = nullptr;
  s_dataloaded = 0;
}

// Needs LoadModels to have run, and does nothing if the unit already exists, so repeated calls are
// harmless. After Unload the cache has to be built again.
void BystanderViewer::InitCache() {
  if (!s_dataloaded || s_bystanderTexCache || !s_faceTexture) return;
  s_bystanderTexCache = new IeCacheUnit;
  s_bystanderTexCache->addTexture(s_faceTexture);
  if (!s_bystanderTexCache->reserve(kFirstCachePage, kCachePages, true))
    scePrintf("BystanderViewer: the faces' cache area could not be reserved\n");
}

// Until Cull has set its bit, a group counts as culled, so Update and Draw do nothing for it.
bool BystanderViewer::Culled() const { return !(s_cullstate & (1u << (m_index & 31))); }

// Ends the frame's chain. Clearing s_cacheReady lets the next frame's first visible group start
// the face stream again.
void BystanderViewer::CullReset() {
  s_cullstate = 0;
  s_cacheReady = 0;
  s_lastBystander = nullptr;
}

void BystanderViewer::Cull() {
  // A link left from an earlier frame never reaches into this one's chain.
  m_next = nullptr;
  if (!visible || !m_group || !m_group->checkVisibilityOfInstances(s_camera)) return;
  s_cullstate |= 1u << (m_index & 31);
  // Appends to the tail. If groups 0, 2 and 3 are in view and culled in that order, the links run
  // 0 to 2 to 3, s_cullstate becomes 1 + 4 + 8 = 13, and group 3 is the last.
  if (s_lastBystander) s_lastBystander->m_next = this;
  s_lastBystander = this;
}

void BystanderViewer::Update() {
  // Cull must have run first. The s_cacheReady flag lets one group through each frame, so updates
  // have to follow chain order for that group to be the chain's head.
  if (!visible || Culled() || !m_group || s_cacheReady || !s_bystanderTexCache) return;
  s_bystanderTexCache->alloc();
  m_group->cacheNextVisibleTextures(0, s_bystanderTexCache, &s_camera);
  s_cacheReady = 1;
}

void BystanderViewer::Draw() {
  if (!visible || Culled() || !m_group) return;
  if (m_group->anyInstanceVisible()) {
    // The cached draw is also given the next group in the chain; the last group has no successor
    // and passes null.
    if (s_bystanderTexCache)
      m_group->draw(&s_rendVU, s_bystanderTexCache, &s_camera, m_next ? m_next->m_group : nullptr);
    else
      m_group->draw(&s_rendVU);
  }
  // The tail closes the frame, so the groups must be drawn in chain order. After the reset the
  // other groups count as culled, and one drawn later than the tail would be skipped.
  if (s_lastBystander == this) {
    if (s_bystanderTexCache) s_bystanderTexCache->flush();
    CullReset();
  }
}
