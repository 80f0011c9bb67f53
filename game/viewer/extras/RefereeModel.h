// The referees' character models: the players' 22-bone skeleton with the referees' own
// animation set and ball offsets.
#pragma once

#include "game/viewer/player/PlayerModel.h"

extern const char *const *const g_refereeBoneNames;

class RefereeBoneInfo : public HumanBoneInfo {
 public:
  RefereeBoneInfo();
};

class RefereeModel : public HumanModel {
 public:
  static constexpr int kModelType = 3;

  RefereeModel() : HumanModel(&s_boneInfo) {}

  // Registers the referees' package and puts the three referees on it.
  static void LoadAnimations(const FilePath &path);

  static RefereeBoneInfo s_boneInfo;
  static RefereeModel s_refereeModel[3];
  static int s_numReferees;
};
