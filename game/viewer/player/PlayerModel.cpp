/*
 * Describes the 22-bone player skeleton to the animation code and holds the court players' models
 * that move over it. HumanBoneInfo works out its mirror pairs once, at construction, and
 * afterwards answers from its tables. LoadAnimationPackage hands a package's records and clips to
 * the model database; LoadAnimations does that for the shared skeleton before it sets the models'
 * type.
 */
#include "game/viewer/player/PlayerModel.h"

#include <cstring>

#include "game/viewer/player/PlayerHead.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

const char *const g_playerBoneNames[22] = {
    "Root1",        "Waist",         "LowerTorso",    "UpperTorso",   "Neck",      "Head",
    "LeftClav",     "LeftShoulder",  "LeftElbow",     "LeftHand",     "RightClav", "RightShoulder",
    "RightElbow",   "RightHand",     "LeftUpperLeg",  "LeftLowerLeg", "LeftHeel",  "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightHeel",    "RightToes",
};

// Both chains are indices into g_playerBoneNames: 0 to 3 run from Root1 to UpperTorso, then 10 to
// 13 from RightClav to RightHand, or 6 to 9 on the left. Reordering the names means rewriting both
// chains.
const int g_playerBonesToRightHand[8] = {0, 1, 2, 3, 10, 11, 12, 13};
const int g_playerBonesToLeftHand[8] = {0, 1, 2, 3, 6, 7, 8, 9};

namespace {

const Vec3 kPlayerHandOffsets[4] = {
    {-0.4f, -0.12f, 0.0f}, {-0.4f, -0.4f, 0.0f}, {0.4f, -0.12f, 0.0f}, {0.4f, -0.4f, 0.0f}};

}  // namespace

HumanBoneInfo::HumanBoneInfo(const char *const *names, int numBones, const int *rightHand, const int *leftHand,
                             const Vec3 (&handOffsets)[4])
    : m_boneNames(names), m_numBones(numBones), m_rightHand(rightHand), m_leftHand(leftHand) {
  for (int i = 0; i < 4; ++i) m_handOffset[i] = handOffsets[i];
  // Has to come after the name table and the count are set, since it walks both.
  FindLeftRightPairs();
}

const char *HumanBoneInfo::GetBoneName(int bone) const {
  return bone >= 0 && bone < m_numBones ? m_boneNames[bone] : m_boneNames[0];
}

Vec3 HumanBoneInfo::GetHandOffset(Hand hand, int kind) const {
  kind = kind < 0 ? 0 : kind > 1 ? 1 : kind;
  // The left hand's offsets start at entry 2: HandLeft with kind 5 is clamped to 1 and reads entry
  // 3, {0.4, -0.4, 0}.
  return m_handOffset[(hand == HandLeft ? 2 : 0) + kind];
}

void HumanBoneInfo::FindLeftRightPairs() {
  static const char kLeft[] = "Left", kRight[] = "Right";
  for (int i = 0; i < m_numBones; ++i) {
    if (std::strncmp(m_boneNames[i], kLeft, 4) != 0) continue;
    const char *rest = m_boneNames[i] + 4;
    for (int j = 0; j < m_numBones; ++j) {
      const char *name = m_boneNames[j];
      if (std::strncmp(name, kRight, 5) == 0 && std::strcmp(name + 5, rest) == 0) {
        // For bone 6, "LeftClav", the rest "Clav" matches "RightClav" at 10 and the pair is {6,
        // 10}. Indices are stored in 8 bits, so a table must not exceed 256 bones.
        m_pairs.push_back({uint8_t(i), uint8_t(j)});
        break;
      }
    }
  }
}

PlayerBoneInfo::PlayerBoneInfo() : HumanBoneInfo(g_playerBoneNames, 22, g_playerBonesToRightHand, g_playerBonesToLeftHand, kPlayerHandOffsets) {}

bool LoadAnimationPackage(int type, BoneInfo *info, const FilePath &path) {
  FileBuf buf(path);
  if (!buf.Opened()) {
    scePrintf("LoadAnimations: animation package for model type %d missing\n", type);
    return false;
  }
  // The buffer keeps the package until it is registered, so a refused one is freed with it.
  const Package *package = reinterpret_cast<const Package *>(buf.m_data);
  char *semantics, *clips;
  unsigned int semanticsBytes, clipBytes;
  package->GetFile(0, semantics, semanticsBytes);
  package->GetFile(1, clips, clipBytes);
  if (!semantics || !clips) {
    scePrintf("LoadAnimations: animation package for model type %d has no records or no clips\n", type);
    return false;
  }
  if (!KinematicsModel::SetModelDatabase(type, info, clips, semantics, clipBytes, semanticsBytes)) return false;
  buf.Detach();  // the clips and records are used in place for the program's life
  return true;
}

// The bone description first: every model is built over it.
PlayerBoneInfo PlayerModel::s_boneInfo;
PlayerModel PlayerModel::s_aplayermodel[10];
int PlayerModel::s_numPlayers = 10;
int PlayerModel::s_numPlayersPerTeam = 5;
int PlayerModel::s_numHumans = 0;

PlayerModel::PlayerModel() : HumanModel(&s_boneInfo) {}

Vec3 PlayerModel::GetModelLocation() const {
  Vec3 v = GetKinematics()->GetLocationInFeet();
  // The height is dropped, so a player in the air still reports the floor point below him.
  v.y = 0.0f;
  return v;
}

void PlayerModel::SetPlayerHead(PlayerHead *head) {
  m_playerHead = head;
  AddInvariant(head);
}

void PlayerModel::LoadAnimations(ModelType type, const FilePath &path) {
  LoadAnimationPackage(type, &s_boneInfo, path);
  // Only a starting value: PlayerViewer::AssignPosition later gives a model type 1 or 2 by its
  // viewer's skeleton family.
  for (PlayerModel &model : s_aplayermodel) model.SetModelType(ModelTypeBigPlayers);
  // Loading a second package keeps the stack already made. The 22 matches the skeleton's bone
  // count.
  if (!AnimPoseStack::s_activeStack) AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
}
