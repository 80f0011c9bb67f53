/*
 * Builds the referees' character models over one shared bone description, which pairs the players'
 * bone names and hand tables with the referees' own hand offsets, and hands the whole model array
 * to the animation loader.
 */
#include "game/viewer/extras/RefereeModel.h"

const char *const *const g_refereeBoneNames = g_playerBoneNames;

namespace {

// The entries form two pairs mirrored in x, the first at -0.262467 and the second at 0.262467.
const Vec3 kRefereeHandOffsets[4] = {{-0.262467f, -0.15f, 0.0f},
                                     {-0.262467f, -0.426509f, 0.101706f},
                                     {0.262467f, -0.15f, 0.0f},
                                     {0.262467f, -0.426509f, 0.101706f}};

}  // namespace

RefereeBoneInfo::RefereeBoneInfo()
    : HumanBoneInfo(g_refereeBoneNames, 22, g_playerBonesToRightHand, g_playerBonesToLeftHand, kRefereeHandOffsets) {}

// The bone description first: every model is built over it.
RefereeBoneInfo RefereeModel::s_boneInfo;
RefereeModel RefereeModel::s_refereeModel[3];
int RefereeModel::s_numReferees = 3;

void RefereeModel::LoadAnimations(const FilePath &path) { LoadAnimationSet(kModelType, &s_boneInfo, path, s_refereeModel); }
