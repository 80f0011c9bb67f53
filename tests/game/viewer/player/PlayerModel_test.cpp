/*
 * Exercises the body models of the court players, bench, referees, announcers and photographers,
 * from their skeleton tables to the animation they play. The pool, skeleton, head and location
 * tests look at the models alone, while the loading tests fill the database that KinematicsModel
 * looks up by model type and then ask it for clips and semantics. The model pools and that
 * database are static, so what one test leaves in them can reach the next. The last loading test
 * drives a model through each clip frame by frame and checks every pose on the way.
 */
#include "game/viewer/player/PlayerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerHead.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/utilities/memalloc.h"
#include "platform/host/trace.h"
#include "tests/support/temp_disc.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

using modeltest::DiscModelTest;

// N is deduced from the array itself, so the size compared is the declared one and no caller can
// pass a wrong count. The bone count is checked twice because the pose keeps its own, which has to
// agree with the skeleton description.
template <class Model, size_t N>
void ExpectPool(const Model (&pool)[N], size_t size, int bones, const char *name) {
  EXPECT_EQ(N, size) << name;
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(pool[i].GetBoneInfo()->GetNumBones(), bones) << name << " " << i;
    EXPECT_EQ(pool[i].GetKinematics()->GetPose().m_numBones, bones) << name << " " << i;
  }
}

// The pools never grow; each model is built over its set's skeleton description.
TEST(ModelPools, SizesAndSkeletons) {
  ExpectPool(PlayerModel::s_aplayermodel, 10, 22, "players");
  ExpectPool(BenchPlayerModel::s_benchPlayer, 14, 22, "bench");
  ExpectPool(RefereeModel::s_refereeModel, 3, 22, "referees");
  ExpectPool(AnnouncerModel::s_announcerModel, 2, 9, "announcers");
  ExpectPool(PhotogModel::s_photogModel, 8, 1, "photographers");
  // Two teams fill the pools above: 2 x 5 = 10 on court and 2 x 7 = 14 on the bench.
  EXPECT_EQ(PlayerModel::s_numPlayersPerTeam, 5);
  EXPECT_EQ(BenchPlayerModel::s_numPlayersPerTeam, 7);
  EXPECT_EQ(BenchPlayerModel::fluff_delay_min, 450);
  EXPECT_EQ(BenchPlayerModel::fluff_delay_max, 900);
  for (const PlayerModel &m : PlayerModel::s_aplayermodel) {
    EXPECT_EQ(m.m_iconController, -1);
    EXPECT_EQ(m.m_iconOffense, 0);
    EXPECT_EQ(m.m_iconHasBall, 0);
  }
}

// The skeleton descriptions: names, mirror pairs found from the names, hand chains, ball offsets.
TEST(BoneInfos, EverySet) {
  struct Set {
    const char *name;
    const HumanBoneInfo *info;
    int bones;
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> right, left;
    Vec3 offsets[4];  // right kind 0, right kind 1, left kind 0, left kind 1
  };
  // The left bone comes first in each pair. The right twin lies four bones on: 6 to 9 pair with 10
  // to 13, and 14 to 17 with 18 to 21.
  const std::vector<std::pair<int, int>> body = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};
  // Both chains run from the root outwards through the shared bones 0 to 3, then part into the arm
  // of their own side.
  const std::vector<int> right = {0, 1, 2, 3, 10, 11, 12, 13}, left = {0, 1, 2, 3, 6, 7, 8, 9};
  const Set sets[] = {
      {"player", &PlayerModel::s_boneInfo, 22, body, right, left,
       {{-0.4f, -0.12f, 0}, {-0.4f, -0.4f, 0}, {0.4f, -0.12f, 0}, {0.4f, -0.4f, 0}}},
      {"bench", &BenchPlayerModel::s_boneInfo, 22, body, right, left,
       {{0, -0.4f, 0}, {-0.4f, -0.4f, 0}, {0, -0.4f, 0}, {0.4f, -0.4f, 0}}},
      {"referee", &RefereeModel::s_boneInfo, 22, body, right, left,
       {{-0.262467f, -0.15f, 0}, {-0.262467f, -0.426509f, 0.101706f}, {0.262467f, -0.15f, 0}, {0.262467f, -0.426509f, 0.101706f}}},
      {"announcer", &AnnouncerModel::s_boneInfo, 9, {{3, 6}, {4, 7}, {5, 8}}, {0, 1, 6, 7, 8}, {0, 1, 3, 4, 5},
       {{0, -0.4f, 0}, {-0.4f, -0.4f, 0}, {0, -0.4f, 0}, {0.4f, -0.4f, 0}}},
  };
  for (const Set &s : sets) {
    const HumanBoneInfo &b = *s.info;
    ASSERT_EQ(b.GetNumBones(), s.bones) << s.name;
    EXPECT_STREQ(b.GetBoneName(0), "Root1") << s.name;
    // An index one past the end or below zero falls back to the root's name instead of reading
    // outside the table.
    EXPECT_STREQ(b.GetBoneName(s.bones), "Root1") << s.name;
    EXPECT_STREQ(b.GetBoneName(-1), "Root1") << s.name;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < b.GetNumBoneMirrorPairs(); ++i)
      pairs.push_back({b.GetBoneMirrorPairs()[i].first, b.GetBoneMirrorPairs()[i].second});
    EXPECT_EQ(pairs, s.pairs) << s.name;
    // The chains come as bare pointers without a length, so the expected list decides how many
    // entries are read.
    const int *r = b.GetBonesToHand(BoneInfo::HandRight), *l = b.GetBonesToHand(BoneInfo::HandLeft);
    EXPECT_EQ(std::vector<int>(r, r + s.right.size()), s.right) << s.name;
    EXPECT_EQ(std::vector<int>(l, l + s.left.size()), s.left) << s.name;
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandRight, 0), s.offsets[0]) << s.name;
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandRight, 1), s.offsets[1]) << s.name;
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandLeft, 0), s.offsets[2]) << s.name;
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandLeft, 1), s.offsets[3]) << s.name;
    // The kind is clamped.
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandRight, 5), s.offsets[1]) << s.name;
    EXPECT_EQ(b.GetHandOffset(BoneInfo::HandLeft, -2), s.offsets[2]) << s.name;
  }
  for (int i = 0; i < 22; ++i) EXPECT_STREQ(PlayerModel::s_boneInfo.GetBoneName(i), g_playerBoneNames[i]);
  EXPECT_STREQ(PlayerModel::s_boneInfo.GetBoneName(21), "RightToes");
  // Read as one bit per bone, the lower body is bones 0 to 2 and 14 to 21, and the upper body is
  // bones 1 to 13. Bones 1 and 2 are in both masks, the root only in the lower one, and together
  // they cover all 22.
  EXPECT_EQ(PlayerModel::s_boneInfo.GetLowerBody(), 0x3FC007u);
  EXPECT_EQ(PlayerModel::s_boneInfo.GetUpperBody(), 0x3FFEu);
}

// A "Left" bone without a "Right" twin stays unpaired rather than pairing past the last bone.
TEST(BoneInfos, LeftBoneWithoutTwin) {
  // LeftFin (1) finds RightFin (2). LeftTail is the last bone, so the search for its twin runs out
  // and must add no pair, which leaves a count of 1.
  static const char *const names[4] = {"Root1", "LeftFin", "RightFin", "LeftTail"};
  // Only the pairs matter here, so one short chain serves for both hands and the offsets stay
  // zero.
  static const int chain[2] = {0, 1};
  const Vec3 offsets[4] = {};
  HumanBoneInfo info(names, 4, chain, chain, offsets);
  ASSERT_EQ(info.GetNumBoneMirrorPairs(), 1);
  EXPECT_EQ(info.GetBoneMirrorPairs()[0].first, 1);
  EXPECT_EQ(info.GetBoneMirrorPairs()[0].second, 2);
}

class ModelLoading : public DiscModelTest {};

// The four built libraries register with their model types; every model takes its set.
TEST_F(ModelLoading, BuiltLibrariesLoadWithTheirTypes) {
  // The active stack is set aside so that LoadAll finds none and has to make one. With the old
  // stack still in place, the capacity check would not show what LoadAll makes.
  AnimPoseStack *own = AnimPoseStack::s_activeStack;
  AnimPoseStack::s_activeStack = nullptr;
  LoadAll(true);
  AnimPoseStack *made = AnimPoseStack::s_activeStack;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetCapacity(), 16);
  // The old stack goes back before the new one is destroyed, so the active pointer never names a
  // dead stack.
  AnimPoseStack::s_activeStack = own;
  AnimPoseStack::Destroy(made);

  for (int type = 1; type <= 4; ++type) {
    const ModelDatabase *db = KinematicsModel::GetModelDatabase(type);
    ASSERT_NE(db, nullptr) << type;
    EXPECT_EQ(db->m_clipLibrary->GetModelType(), type);
    EXPECT_NE(KinematicsModel::GetSemantics(type, 0), nullptr) << type;
  }
  // Types 1 and 2 have a library each but share the one player skeleton.
  EXPECT_EQ(KinematicsModel::GetModelDatabase(1)->m_boneInfo, &PlayerModel::s_boneInfo);
  EXPECT_EQ(KinematicsModel::GetModelDatabase(2)->m_boneInfo, &PlayerModel::s_boneInfo);
  EXPECT_EQ(KinematicsModel::GetModelDatabase(3)->m_boneInfo, &RefereeModel::s_boneInfo);
  EXPECT_EQ(KinematicsModel::GetModelDatabase(4)->m_boneInfo, &AnnouncerModel::s_boneInfo);
  for (const PlayerModel &m : PlayerModel::s_aplayermodel) EXPECT_EQ(m.GetModelType(), 1);
  // The bench models have a bone description of their own, yet they take type 1 and so play from
  // the same library as the players on court.
  for (const BenchPlayerModel &m : BenchPlayerModel::s_benchPlayer) EXPECT_EQ(m.GetModelType(), 1);
  for (const RefereeModel &m : RefereeModel::s_refereeModel) EXPECT_EQ(m.GetModelType(), 3);
  for (const AnnouncerModel &m : AnnouncerModel::s_announcerModel) EXPECT_EQ(m.GetModelType(), 4);
  // A player may move between the two player sets and onto the referees' skeleton, an announcer
  // onto none of them.
  PlayerModel &p = PlayerModel::s_aplayermodel[3];
  EXPECT_EQ(p.SetModelType(2), 1);
  EXPECT_EQ(p.SetModelType(3), 1);
  // A refused change returns 0 and leaves the model on its old type. The announcer has 9 bones
  // where the referees' set has 22.
  EXPECT_EQ(AnnouncerModel::s_announcerModel[0].SetModelType(3), 0);
  EXPECT_EQ(AnnouncerModel::s_announcerModel[0].GetModelType(), 4);
}

TEST_F(ModelLoading, NoAnnouncersNoAnnouncerSet) {
  LoadAll(false);
  EXPECT_EQ(KinematicsModel::GetAnimationClip(4, 0), nullptr);
  EXPECT_EQ(KinematicsModel::GetSemantics(4, 0), nullptr);
  // Built after the load, so a set that a pooled model took in an earlier test cannot show here.
  AnnouncerModel fresh;
  EXPECT_EQ(fresh.GetSemantics(0), nullptr);
  EXPECT_EQ(fresh.SetModelType(4), 0);
}

TEST_F(ModelLoading, MissingPackageRegistersNothing) {
  std::string path = "NOPE.ANI";
  PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, FilePath(path.c_str(), "PLAYERS\\"));
  EXPECT_EQ(KinematicsModel::GetAnimationClip(1, 0), nullptr);
}

// A package that is refused (another model type's library, records at an odd offset, no files) is
// freed again: the pool's top is where it was.
TEST(AnimationPackage, ARefusedPackageGivesItsMemoryBack) {
  std::ifstream in(std::string(HOOP_TEST_DISC) + "/HOOPDEMO/GAMEDATA/DATAGAME/ANNOUNCE.ANI", std::ios::binary);
  std::vector<uint8_t> announcers{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that did not open gives an empty vector, and the write to byte 8 below would then fall
  // outside it.
  ASSERT_GT(announcers.size(), 100u);
  std::vector<uint8_t> oddRecords = announcers;
  // Setting the lowest bit of the offset's low byte makes the offset odd, whatever even value it
  // had.
  oddRecords[4 + 4] |= 1;  // entry 0's offset
  testdisc::TempDisc disc;
  disc.writeData("PLAYERS/OTHER.ANI", announcers);
  disc.writeData("PLAYERS/ODD.ANI", oddRecords);
  disc.writeData("PLAYERS/EMPTY.ANI", std::vector<uint8_t>(64, 0));
  struct Case {
    const char *name;
    // The first file is a sound announcer package asked for as type 1, so only its type is wrong.
    // The other two are asked for as type 4, so their type is not what gets them refused.
    int type;
  } cases[] = {{"OTHER.ANI", 1}, {"ODD.ANI", 4}, {"EMPTY.ANI", 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The heap pointer is taken anew for each case, just before the load. If it is back at the
    // same address afterwards, the load kept nothing it had taken.
    unsigned char *top = SimpleMemAllocator::g_pbyHeapCur;
    EXPECT_FALSE(LoadAnimationPackage(c.type, &PlayerModel::s_boneInfo, FilePath(c.name, "PLAYERS\\")));
    EXPECT_EQ(SimpleMemAllocator::g_pbyHeapCur, top);
    EXPECT_EQ(KinematicsModel::GetAnimationClip(c.type, 0), nullptr);
  }
  // The same bytes load once the type is right, which shows that the first case was refused for
  // its type and not for its contents.
  EXPECT_TRUE(LoadAnimationPackage(4, &AnnouncerModel::s_boneInfo, FilePath("OTHER.ANI", "PLAYERS\\")));
  // This test has no fixture to clean up after it, so the library just registered has to be
  // cleared by hand or later tests would find it.
  KinematicsModel::ClearModelDatabase();
}

// Every clip of every built library plays on a body of its set, mirrored or not, to its end and
// without a complaint.
TEST_F(ModelLoading, EveryClipOfEveryLibraryPlays) {
  LoadAll(true);
  struct Set {
    int type;
    const BoneInfo *info;
  };
  for (const Set &s : {Set{1, &PlayerModel::s_boneInfo}, Set{2, &PlayerModel::s_boneInfo},
                       Set{3, &RefereeModel::s_boneInfo}, Set{4, &AnnouncerModel::s_boneInfo}}) {
    // Each set gets a new model, built over the skeleton its clips were made for. Within a set the
    // model is not reset, so every clip starts from where the last one ended.
    HumanModel model(s.info);
    ASSERT_EQ(model.SetModelType(s.type), 1);
    const int clips = KinematicsModel::GetModelDatabase(s.type)->m_clipLibrary->GetNumClips();
    ASSERT_GT(clips, 2);
    host::TraceCapture cap;
    for (int id = 0; id < clips; ++id) {
      const AnimClip *clip = KinematicsModel::GetAnimationClip(s.type, id);
      ASSERT_NE(clip, nullptr) << s.type << " " << id;
      for (short flags : {short(0), short(AnimAction::FlagMirrored)}) {
        model.PlayAnimation(short(id), flags, false);
        // A clip of length 50, for example, gets 62 updates of a thirtieth of a second.
        const int frames = clip->GetLength() + 12;  // past the end and the default blend
        for (int f = 0; f < frames; ++f) {
          model.Update(1.0f / 30.0f);
          const AnimPose &pose = model.GetKinematics()->GetPose();
          for (int b = 0; b < pose.m_numBones; ++b) {
            const Quat &q = pose.Rotation(b);
            // A rotation has to stay a unit quaternion through blending and mirroring. A NaN fails
            // this comparison too, and the assert stops at the first bad bone instead of reporting
            // every frame after it.
            ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-2f) << s.type << " " << id << " " << b;
          }
          ASSERT_TRUE(std::isfinite(pose.m_translation.x) && std::isfinite(pose.m_translation.y) &&
                      std::isfinite(pose.m_translation.z))
              << s.type << " " << id;
        }
        EXPECT_EQ(model.GetKinematics()->GetAction().m_clip, id) << s.type << " " << id;
        const bool loops = KinematicsModel::GetSemantics(s.type, id)->IsLooping();
        // A clip that does not loop must have come to a stop by now, and a looping one must still
        // be running. In both cases the action above still names the clip.
        EXPECT_EQ(model.GetKinematics()->m_playState == Kinematics::Stopped, !loops) << s.type << " " << id;
      }
    }
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(cap.lines().empty()) << s.type << ": " << cap.lines().front();
  }
}

// The head is not kept apart from the base model: setting it fills the invariant slot, and both
// ways of reading it give the same object.
TEST(PlayerModelHead, InstalledAsTheInvariant) {
  PlayerModel model;
  PlayerHead head;
  model.SetPlayerHead(&head);
  EXPECT_EQ(model.GetPlayerHead(), &head);
  EXPECT_EQ(model.m_invariant, &head);
}

TEST(PlayerModelLocation, FeetOnTheFloor) {
  PlayerModel model;
  model.GetKinematics()->m_location = Vec3(120.0f, 30.0f, -60.0f);
  // The model works in inches and the location is given in feet: 120 / 12 = 10 and -60 / 12 = -5.
  // The player's height of 30 is dropped to the floor, while the photographer below keeps his, 6 /
  // 12 = 0.5.
  EXPECT_EQ(model.GetModelLocation(), Vec3(10.0f, 0.0f, -5.0f));
  PhotogModel photog;
  photog.GetKinematics()->m_location = Vec3(-640.0f, 6.0f, 40.0f);
  Vec3 at;
  photog.GetLocation(at);
  EXPECT_NEAR(at.x, -640.0f / 12.0f, 1e-4f);
  EXPECT_NEAR(at.y, 0.5f, 1e-6f);
  EXPECT_NEAR(at.z, 40.0f / 12.0f, 1e-4f);
}

}  // namespace
