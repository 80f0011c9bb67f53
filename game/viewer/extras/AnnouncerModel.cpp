#include "game/viewer/extras/AnnouncerModel.h"

const char *const g_announcerBoneNames[9] = {"Root1",        "UpperTorso", "Head",          "LeftShoulder", "LeftElbow",
                                             "LeftHand",     "RightShoulder", "RightElbow", "RightHand"};

namespace {

// Five bones from the root to each hand.
const int kRightHand[5] = {0, 1, 6, 7, 8};
const int kLeftHand[5] = {0, 1, 3, 4, 5};

const Vec3 kAnnouncerHandOffsets[4] = {
    {0.0f, -0.4f, 0.0f}, {-0.4f, -0.4f, 0.0f}, {0.0f, -0.4f, 0.0f}, {0.4f, -0.4f, 0.0f}};

}  // namespace

AnnouncerBoneInfo::AnnouncerBoneInfo() : HumanBoneInfo(g_announcerBoneNames, 9, kRightHand, kLeftHand, kAnnouncerHandOffsets) {}

// The bone description first: every model is built over it.
AnnouncerBoneInfo AnnouncerModel::s_boneInfo;
AnnouncerModel AnnouncerModel::s_announcerModel[2];
int AnnouncerModel::s_numAnnouncers = 2;

void AnnouncerModel::LoadAnimations(const FilePath &path) { LoadAnimationSet(kModelType, &s_boneInfo, path, s_announcerModel); }
