// The player bodies: the two families' masters loaded once, the viewers' copies taken from pools,
// and the scale of a body by height and weight.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/viewer/cdloc.h"
#include "game/viewer/player/HeadLoader.h"
#include "libraries/graphics/Animation.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerViewer.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Shadow.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Switch.h"
#include "libraries/graphics/Texture.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

PlayerViewer::MasterBody PlayerViewer::s_masterBodies[2] = {};
std::deque<PlayerViewer::PlayerBody> PlayerViewer::s_availableBodies[2];
IeNode *PlayerViewer::s_lowRezHead[2] = {};
int32_t PlayerViewer::s_dataloaded = 0;
IeShader *PlayerViewer::s_jerseyShader = nullptr, *PlayerViewer::s_shortsShader = nullptr,
         *PlayerViewer::s_skinLtShader = nullptr, *PlayerViewer::s_skinRtShader = nullptr,
         *PlayerViewer::s_shoeShader = nullptr, *PlayerViewer::s_headShader = nullptr,
         *PlayerViewer::s_armBandShader = nullptr, *PlayerViewer::s_elbowPadShader = nullptr,
         *PlayerViewer::s_kneePadShader = nullptr;

namespace {

const char *const kHandSwitch[2] = {"LtHandLOD", "RtHandLOD"};
const char *const kHandJoint[2] = {"LeftHand", "RightHand"};

// Every skin whose name holds the part goes into each skin set of the target too (from set 1 when
// it is the target's own), keeping its own parent.
class AttachSharedSkins : public IeCallback {
 public:
  AttachSharedSkins(IeSkinnedSkeleton *target, const char *part) : m_target(target), m_part(part) {}
  bool operator()(IeObject *object) override {
    auto *skin = dynamic_cast<IeSkin *>(object);
    if (!skin || skin->name().find(m_part) == std::string::npos) return false;
    IeNodeSet *parent = skin->parent();
    const bool own = parent == m_target;
    for (int s = own ? 1 : 0; s < m_target->skinSetCount(); ++s) {
      m_target->setSkinSet(s);
      m_target->attachSkin(skin);
    }
    if (own) m_target->setSkinSet(0);
    if (parent) skin->attachParent(parent);
    return false;
  }

 private:
  IeSkinnedSkeleton *m_target;
  const char *m_part;
};

class ReflectSkin : public IeCallback {
 public:
  explicit ReflectSkin(bool on) : m_on(on) {}
  bool operator()(IeObject *object) override {
    if (auto *skin = dynamic_cast<IeSkin *>(object)) skin->setReflective(m_on);
    return false;
  }

 private:
  bool m_on;
};

// The drawing-order key of a skin: its first group's material name, the jersey first, then the
// shorts, the other materials by name, then the right skin and last the left.
std::string skinKey(IeSkin *skin) {
  IePolyGroup *group = skin->polyGroupCount() > 0 ? skin->polyGroup(0) : nullptr;
  const std::string name = group && group->material() ? group->material()->name() : std::string();
  if (name == "JerseyLambert") return "AA";
  if (name == "ShortsLambert") return "AB";
  if (name == "SkinRlambert") return "ZY";
  if (name == "SkinLambert") return "ZZ";
  return name;
}

IeJoint *joint(IeModel &loader, const char *name) { return dynamic_cast<IeJoint *>(loader.findNode(name)); }

// A copy of a level without the master's skeleton.
IeSkinnedSkeleton *cloneWithoutSkeleton(IeSkinnedSkeleton *master) {
  IeSkeleton *sk = master->skeleton();
  master->setSkeleton(nullptr);
  auto *copy = static_cast<IeSkinnedSkeleton *>(master->clone());
  master->setSkeleton(sk);
  return copy;
}

IeSlaveSwitch *handSwitch(IeSkinnedSkeleton *hi, int hand) {
  return dynamic_cast<IeSlaveSwitch *>(hi ? hi->findNode(kHandSwitch[hand]) : nullptr);
}

}  // namespace

bool SkinSort(IeSkin *a, IeSkin *b) { return skinKey(a) < skinKey(b); }

void PlayerViewer::GetModelFilename(char *out, SkeletonType type, ModelRez rez, BodyType body, const char *suffix) {
  static const char *const kRez[4] = {"hi", "game", "bench", "shadow"};
  static const char *const kBody[3] = {"Norm", "Lean", "Fat"};
  std::string name = type == SkeletonForward ? "PF" : "PG";
  if (rez >= RezHi && rez <= RezShadow) name += kRez[rez];
  if ((rez == RezHi || rez == RezGame) && body >= BodyNorm && body <= BodyFat) name += kBody[body];
  if (suffix) name += suffix;
  name += ".ies";
  std::strcpy(out, name.c_str());
}

PlayerViewer::SkeletonType PlayerViewer::WhichSkeletonType(int height) {
  return height > 77 ? SkeletonForward : SkeletonGuard;
}

void PlayerViewer::CalcScale(int height, int weight, Vec3 &out) {
  const int t = WhichSkeletonType(height);
  const float H = kReferenceHeight[t];
  out.y = float(height) / H;
  float best = 10.0f;
  for (int k = 0; k < 3; ++k) {
    const float c = std::sqrt((H * float(weight)) / (kReferenceWeight[t][k] * float(height)));
    if (std::fabs(c - 1.0f) < std::fabs(best - 1.0f)) best = c;
  }
  out.x = out.z = best;
}

int PlayerViewer::SetHeightAndWeight(int height, int weight) {
  SetSkeletonType(WhichSkeletonType(height));
  CalcScale(height, weight, m_modelScale);
  if (m_skeleton) m_skeleton->scale(m_modelScale);
  if (!m_humanModel) return 1;
  m_humanModel->SetModelType(m_skeletonType == SkeletonForward ? 1 : 2);
  return 0;
}

void PlayerViewer::SetBodyType(BodyType type) {
  const int set = type == BodyFat ? 0 : type;
  if (m_hi) m_hi->setSkinSet(set);
  if (m_game) m_game->setSkinSet(set);
  if (m_bench) m_bench->setSkinSet(0);
}

bool PlayerViewer::LoadPlayerBody(const FilePath &path, IeModel &loader, SkeletonType type) {
  FileBuf file(path);
  if (!file.Opened()) {
    scePrintf("PlayerViewer: cannot read the %s body package\n", type == SkeletonForward ? "forward" : "guard");
    return false;
  }
  Package *package = reinterpret_cast<Package *>(file.m_data);
  char name[64];
  auto point = [&](ModelRez rez, int body, const char *suffix) {
    GetModelFilename(name, type, rez, BodyType(body), suffix);
    loader.setPath(FilePath(package, name));
  };
  // The alternate skin files of a level: {body, suffix, skin set}; the lean body is the whole of
  // set 1 and shows, the other groups start hidden.
  struct Alt {
    int body;
    const char *suffix;
    int set;
  };
  auto altSkins = [&](ModelRez rez, IeSkinnedSkeleton *, std::initializer_list<Alt> alts) {
    for (const Alt &a : alts) {
      GetModelFilename(name, type, rez, BodyType(a.body), a.suffix);
      loader.loadAltSkins(FilePath(package, name), a.set, a.body == BodyLean && !a.suffix);
    }
  };
  auto *hi = new IeSkinnedSkeleton, *game = new IeSkinnedSkeleton, *bench = new IeSkinnedSkeleton;

  // The hi level: the whole file for the first body, its hierarchy and meshes for the second, whose
  // materials and textures are the first one's by name.
  point(RezHi, BodyNorm, nullptr);
  const bool first = s_shortsShader == nullptr;
  const bool loaded = first ? loader.load(hi, false) : loader.loadSelective(hi, IeModel::kHierarchy | IeModel::kGeometry);
  if (!loaded || !hi->skeleton()) {
    scePrintf("PlayerViewer: the %s body's hi level did not load\n", type == SkeletonForward ? "forward" : "guard");
    delete hi, delete game, delete bench;
    return false;
  }
  altSkins(RezHi, hi,
           {{BodyLean, nullptr, 1}, {BodyNorm, "AltJerz", 0}, {BodyNorm, "Shorts", 0}, {BodyNorm, "Band", 0},
            {BodyNorm, "Pad", 0}, {BodyLean, "AltJerz", 1}, {BodyLean, "Shorts", 1}, {BodyLean, "Band", 1},
            {BodyLean, "Pad", 1}, {BodyFat, "AltJerz", 2}});
  IeJoint *head = joint(loader, "Head");
  IeJoint *hiHand[2] = {joint(loader, kHandJoint[0]), joint(loader, kHandJoint[1])};
  if (first) s_shortsShader = loader.findShader("ShortsLambert");

  // The game level, meshes only; its hands are found under the hi hand joints' names.
  point(RezGame, BodyNorm, nullptr);
  loader.loadSelective(game, IeModel::kGeometry);
  altSkins(RezGame, game,
           {{BodyLean, nullptr, 1}, {BodyNorm, "AltJerz", 0}, {BodyNorm, "Shorts", 0}, {3, "Warm", 0},
            {BodyNorm, "Band", 0}, {BodyNorm, "Pad", 0}, {BodyLean, "AltJerz", 1}, {BodyLean, "Shorts", 1},
            {BodyLean, "Band", 1}, {BodyLean, "Pad", 1}, {BodyFat, "AltJerz", 2}});
  IeNode *gameHand[2] = {};
  for (int h = 0; h < 2; ++h)
    if (hiHand[h]) gameHand[h] = loader.findNode(hiHand[h]->name());

  // The bench level, meshes only; it wears the game level's arm bands and pads.
  point(RezBench, BodyNorm, nullptr);
  loader.loadSelective(bench, IeModel::kGeometry);
  altSkins(RezBench, bench, {{BodyNorm, "AltJerz", 0}, {BodyNorm, "Shorts", 0}});
  bench->setName("LOREZBODY");
  for (const char *part : {"ArmBand", "Elbow", "Knee"}) {
    AttachSharedSkins share(bench, part);
    game->traverse(&share);
  }
  IeNode *benchHand[2] = {};
  for (int h = 0; h < 2; ++h)
    if (hiHand[h]) benchHand[h] = loader.findNode(hiHand[h]->name());
  char lowHead[32];
  std::snprintf(lowHead, sizeof lowHead, "P%cbenchRezPolyHeadShape", type == SkeletonForward ? 'F' : 'G');
  IeNode *lowRezHead = loader.findNode(lowHead);

  // The shadow, a model of its own (a loader of its own too: a whole load starts its maps afresh,
  // and the body's materials must stay known for the second body).
  auto *shadowRoot = new IeTransform;
  point(RezShadow, BodyNorm, nullptr);
  IeModel shadowLoader(FilePath(package, name));
  shadowLoader.load(shadowRoot, false);

  // The warm-up skins of the game level in every level and skin set.
  for (IeSkinnedSkeleton *target : {hi, bench, game}) {
    AttachSharedSkins share(target, "Warm");
    game->traverse(&share);
  }

  // The hands of all three levels hang on the hi skeleton's hand joints, chosen by a switch.
  for (int h = 0; h < 2; ++h) {
    if (!hiHand[h]) continue;
    auto *sw = new IeSlaveSwitch(nullptr);
    sw->setName(kHandSwitch[h]);
    if (IeNode *own = hiHand[h]->childAt(1)) {
      hiHand[h]->detachChild(own);
      sw->setChildAt(0, own);
    }
    if (gameHand[h]) sw->setChildAt(1, gameHand[h]);
    if (benchHand[h]) sw->setChildAt(2, benchHand[h]);
    hiHand[h]->attachChild(sw);
  }

  // The body's own head gives way to the player's.
  if (!s_headShader) s_headShader = loader.findShader("HeadLambert");
  if (head)
    for (int i = head->slotCount() - 1; i >= 0; --i)
      if (IeNode *c = head->childAt(i); c && !dynamic_cast<IeJoint *>(c)) head->detachChildAt(i);

  // Every skin of every set shows in the floor.
  ReflectSkin reflect(true);
  for (int s = 0; s < IeSkinnedSkeleton::kMaxSkinSets; ++s)
    for (IeSkinnedSkeleton *level : {hi, game, bench}) {
      level->setSkinSet(s);
      level->traverse(&reflect);
    }
  for (IeSkinnedSkeleton *level : {hi, game, bench}) {
    level->setSkinSet(0);
    level->sortSkins(SkinSort);
  }

  MakeShadowNode makeShadow(hi->skeleton());
  shadowRoot->traverse(&makeShadow);
  IeShadowNode *shadow = makeShadow.shadowNode();
  if (shadow) shadow->update();

  if (first) {
    s_jerseyShader = loader.findShader("JerseyLambert");
    s_skinLtShader = loader.findShader("SkinLambert");
    s_skinRtShader = loader.findShader("SkinRlambert");
    s_shoeShader = loader.findShader("Shoe1Lambert");
  }
  auto accessory = [&](IeShader *&shader, const char *material, float c0, float c1) {
    if (shader) return;
    if ((shader = loader.findShader(material))) {
      shader->setAmbientColor(ColorRGB(c0, c0, c0));
      shader->setDiffuseColor(ColorRGB(c1, c1, c1));
    }
  };
  accessory(s_armBandShader, "BandLambert", 0.5f, 0.55f);
  accessory(s_elbowPadShader, "EpadLambert", 0.5f, 0.55f);
  accessory(s_kneePadShader, "KpadLambert", 0.02f, 0.1f);

  s_masterBodies[type] = {hi, game, bench, shadow};
  s_lowRezHead[type] = lowRezHead;
  loader.close();
  return true;
}

void PlayerViewer::BindLevels(IeSkinnedSkeleton *hi, IeSkinnedSkeleton *game, IeSkinnedSkeleton *bench) {
  m_hi = hi, m_game = game, m_bench = bench;
  for (IeSkinnedSkeleton *level : {hi, game, bench}) level->setSkeleton(m_skeleton);
  m_bodyRoot->setChildAt(0, hi);
  m_bodyRoot->setChildAt(1, game);
  m_bodyRoot->setChildAt(2, bench);
}

void PlayerViewer::AttachHead(HeadGfx *head) {
  if (!head || !head->high || !m_skeleton || !m_head) return;
  IeJoint *joint = m_skeleton->joint("Head");
  auto *lod = joint ? dynamic_cast<IeSwitch *>(joint->findNode("HeadLOD")) : nullptr;
  if (!lod) return;
  lod->setChildAt(0, head->high);
  lod->setChildAt(1, head->game);
  lod->setChildAt(2, head->holder);
  // The far level: the body's own low head, with the hair and accessories the holder carries.
  const int type = m_skeletonType == SkeletonGuard ? SkeletonGuard : SkeletonForward;
  if (auto *low = dynamic_cast<IeGeometry *>(s_lowRezHead[type]); low && head->holder && !head->holder->childAt(0))
    head->holder->setChildAt(0, low->clone());
  SetHeadTexture(m_playerSlot);
  m_head->SetModel(m_bodyRoot, joint);
  if (HeadLoader::s_facialGestures) m_head->SetAnimation(HeadLoader::s_facialGestures->clone(head->high));
  lod->update();
}

void PlayerViewer::SetSkeletonType(SkeletonType type) {
  if (type == m_skeletonType || (type != SkeletonGuard && type != SkeletonForward)) return;
  const MasterBody &master = s_masterBodies[type];
  if (!master.hi || !master.game || !master.bench) return;  // that family did not load
  if (!m_bodyRoot) {
    // A first body: copies of the masters, the hi copy with a copy of the skeleton.
    auto *hi = static_cast<IeSkinnedSkeleton *>(master.hi->clone());
    m_skeleton = hi->skeleton();
    m_bodyRoot = new IeLODSwitch;
    BindLevels(hi, cloneWithoutSkeleton(master.game), cloneWithoutSkeleton(master.bench));
    SetLodBias(0.0f);
    for (int h = 0; h < 2; ++h)
      if (IeSlaveSwitch *sw = handSwitch(m_hi, h)) sw->setMaster(m_bodyRoot);
    if (IeJoint *headJoint = m_skeleton ? m_skeleton->joint("Head") : nullptr) {
      auto *heads = new IeSlaveSwitch(m_bodyRoot);
      heads->setName("HeadLOD");
      headJoint->attachChild(heads);
    }
    m_head = new PlayerHead;
    m_head->SetModel(m_bodyRoot, m_skeleton ? m_skeleton->joint("Head") : nullptr);
    if (m_skeleton) m_skeleton->optimize();
    m_bodyRoot->updateBounds();
    for (IeSkinnedSkeleton *level : {m_hi, m_game, m_bench}) level->update();
    if (!m_shadowNode && master.shadow && m_skeleton) {
      m_shadowNode = master.shadow->clone(m_skeleton);
      m_shadowNode->update();
      m_shadowNode->updateBounds();
      if (!(m_position >= 5 && !m_frontEnd)) CreateShadow(m_side * 5 + m_position, m_shadowNode);
    }
  } else {
    // A change of family: the three level nodes go back to their pool, and the other family's come
    // from its pool, or fresh from its master.
    if (m_skeletonType == SkeletonGuard || m_skeletonType == SkeletonForward) {
      for (IeSkinnedSkeleton *level : {m_hi, m_game, m_bench}) level->setSkeleton(nullptr);
      s_availableBodies[m_skeletonType].push_back({m_hi, m_game, m_bench});
    }
    PlayerBody body;
    if (!s_availableBodies[type].empty()) {
      body = s_availableBodies[type].front();
      s_availableBodies[type].pop_front();
    } else {
      body = {cloneWithoutSkeleton(master.hi), cloneWithoutSkeleton(master.game), cloneWithoutSkeleton(master.bench)};
    }
    BindLevels(body.hi, body.game, body.bench);
    if (m_shadow) m_shadow->setObject(m_shadowNode);
    // The skeleton takes the family's proportions.
    IeSkeleton *model = master.hi->skeleton();
    if (m_skeleton && model) {
      for (int j = 0; j < model->tableSize(); ++j) {
        IeJoint *from = model->jointAt(j), *to = m_skeleton->jointAt(j);
        if (!from || !to) continue;
        to->setTranslation(from->translation());
        to->rotate(Quat(from->rotation()));
        to->setScale(from->scale());
        const Euler &o = from->orientation();
        to->orient(Vec3(o.x, o.y, o.z), o.order);
        const Euler &a = from->rotateAxisAngles();
        to->rotateAxis(Vec3(a.x, a.y, a.z));
        to->parentScale(from->getParentScale());
      }
      m_skeleton->setBindPose();
    }
    // The hand switches draw the family's hands.
    for (int h = 0; h < 2; ++h) {
      IeSlaveSwitch *mine = handSwitch(m_hi, h), *theirs = handSwitch(master.hi, h);
      if (!mine || !theirs) continue;
      for (int c = 0; c < 3; ++c) {
        auto *instance = dynamic_cast<IeGeometryInstance *>(mine->childAt(c));
        auto *mesh = dynamic_cast<IeGeometry *>(theirs->childAt(c));
        if (instance && mesh) instance->setGeometry(mesh);
      }
    }
  }
  if (m_humanModel && BindBones()) {
    if (m_skeleton) m_skeleton->scale(m_modelScale);
    m_cullNode = m_bodyRoot;
  }
  m_skeletonType = type;
}
