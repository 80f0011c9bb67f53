// The court players' character models and the skeleton they share with the bench players and the
// referees: 22 bones, named after the joints of the player skeleton files.
#pragma once

#include <cstdint>
#include <vector>

#include "libraries/animation/HumanModel.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/Vec3.h"

class FilePath;
class PlayerHead;

extern const char *const g_playerBoneNames[22];
// The player skeleton's bones from the root to each hand.
extern const int g_playerBonesToRightHand[8];
extern const int g_playerBonesToLeftHand[8];

// A skeleton described by a table of bone names: left/right pairs found by name, a chain of bones
// from the root to each hand, and four ball offsets in the hand joints' frames.
class HumanBoneInfo : public BoneInfo {
 public:
  // The hand offsets in feet: right kind 0, right kind 1, left kind 0, left kind 1.
  HumanBoneInfo(const char *const *names, int numBones, const int *rightHand, const int *leftHand,
                const Vec3 (&handOffsets)[4]);

  int GetNumBones() const override { return m_numBones; }
  // The root's name for an index outside the table.
  const char *GetBoneName(int bone) const override;
  int GetNumBoneMirrorPairs() const override { return (int)m_pairs.size(); }
  const BonePair *GetBoneMirrorPairs() const override { return m_pairs.data(); }
  const int *GetBonesToHand(Hand hand) const override { return hand == HandLeft ? m_leftHand : m_rightHand; }
  // The kind is clamped to 0..1.
  Vec3 GetHandOffset(Hand hand, int kind) const override;

 private:
  // Every bone whose name starts with "Left" pairs with the bone named "Right" and the rest of its
  // name; a bone without a twin is left unpaired.
  void FindLeftRightPairs();

  const char *const *m_boneNames;
  int m_numBones;
  std::vector<BonePair> m_pairs;
  const int *m_rightHand;
  const int *m_leftHand;
  Vec3 m_handOffset[4];
};

class PlayerBoneInfo : public HumanBoneInfo {
 public:
  PlayerBoneInfo();

  // Bone masks for animating the two halves of the body apart: bones 0-2 and the legs, and the
  // spine, head and arms.
  uint64_t GetLowerBody() const { return 0x3FC007; }
  uint64_t GetUpperBody() const { return 0x3FFE; }
};

// Reads an animation package whole, keeps it for the program's life and registers it as the
// model database of a type (file 1 the clip library, file 0 the game records). False, with a
// message, when the package is missing or unreadable.
bool LoadAnimationPackage(int type, BoneInfo *info, const FilePath &path);

// The same, then every model of a pool onto that set.
template <class Model, int N>
void LoadAnimationSet(int type, BoneInfo *info, const FilePath &path, Model (&pool)[N]) {
  LoadAnimationPackage(type, info, path);
  for (Model &model : pool) model.SetModelType(type);
}

class PlayerModel : public HumanModel {
 public:
  // The animation sets of the court players.
  enum ModelType { ModelTypeBigPlayers = 1, ModelTypeGuards = 2 };

  PlayerModel();

  void Update(float dt) { HumanModel::Update(dt); }
  // Where the body stands, in feet, on the floor.
  Vec3 GetModelLocation() const;
  // The head animator, run after the body pose every frame.
  void SetPlayerHead(PlayerHead *head);
  PlayerHead *GetPlayerHead() const { return m_playerHead; }

  // Registers a player package for a model type, points every court player at the big-player set
  // and makes the scratch-pose stack when there is none yet.
  static void LoadAnimations(ModelType type, const FilePath &path);

  PlayerHead *m_playerHead = nullptr;
  // Written by the players' icon update, read by the viewers and the replay buffer.
  int32_t m_iconController = -1;  // the controller shown over him; -1 none
  int32_t m_iconOffense = 0;      // his team has the ball
  int32_t m_iconHasBall = 0;      // he holds the game ball
  float m_energy = 1.0f;          // his energy and turbo reserve, 0..1
  float m_turbo = 1.0f;
  int32_t m_turboInUse = 0;       // he sprints on turbo

  static PlayerBoneInfo s_boneInfo;
  static PlayerModel s_aplayermodel[10];  // side * 5 + court position
  static int s_numPlayers;
  static int s_numPlayersPerTeam;
  static int s_numHumans;  // players under a person's control
};
