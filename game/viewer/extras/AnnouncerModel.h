// The table announcers' character models: a 9-bone upper body with its own animation set.
#pragma once

#include "game/viewer/player/PlayerModel.h"

extern const char *const g_announcerBoneNames[9];

class AnnouncerBoneInfo : public HumanBoneInfo {
 public:
  AnnouncerBoneInfo();
};

class AnnouncerModel : public HumanModel {
 public:
  static constexpr int kModelType = 4;

  AnnouncerModel() : HumanModel(&s_boneInfo) {}

  // Registers the announcers' package and puts both announcers on it.
  static void LoadAnimations(const FilePath &path);

  static AnnouncerBoneInfo s_boneInfo;
  static AnnouncerModel s_announcerModel[2];
  static int s_numAnnouncers;
};
