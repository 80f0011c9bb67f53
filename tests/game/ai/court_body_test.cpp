// Court tests that need a real body: the heels of the stand-in disc's player skeleton.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/ai/collision.h"
#include "game/ai/court.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kStand = 286;
constexpr int kLeftHeel = 16, kRightHeel = 20;

// Builds one posed player from the disc's files for each test. The player and the body hold raw
// pointers to what was made before them, so TearDown releases things roughly in the reverse order
// of SetUp.
class CourtBody : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    models = std::make_unique<FileBuf>(std::string("PLAYERS\\PFPLAYER.MDL"));
    textures = std::make_unique<FileBuf>(std::string("PLAYERS\\PLAYER.TEX"));
    ASSERT_TRUE(models->Opened() && textures->Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(textures->m_data));
    model = std::make_unique<IeModel>(FilePath(reinterpret_cast<Package *>(models->m_data), "PFhiNorm.ies"));
    ASSERT_TRUE(model->load(&root, false));
    body = std::make_unique<HumanModel>(&PlayerModel::s_boneInfo);
    ASSERT_EQ(body->SetModelType(PlayerModel::ModelTypeBigPlayers), 1);
    ASSERT_TRUE(body->DriveCharacter(&root, model->skeleton()));
    body->PlayAnimation(short(kStand), 0, false);
    // Three ticks of 1/30 s run 0.1 s of the stance before a test reads any joint, with the
    // animation updated before the character in each tick.
    for (int i = 0; i < 3; ++i) {
      body->Update(kTick);
      body->UpdateCharacter(kTick);
    }
    player = std::make_unique<t_Player>();
    player->m_model = body.get();
    // m_physic points at the player's own m_playerPhysic, so a position written to the member is
    // also what code going through the pointer reads.
    player->m_physic = &player->m_playerPhysic;
    player->m_playerPhysic.m_owner = player.get();
  }
  void TearDown() override {
    // gtest calls TearDown even when an assertion in SetUp has failed, so these pointers may still
    // be empty; reset() then does nothing.
    player.reset();
    body.reset();
    // The pack pointer aims at the data of textures, so it is cleared before that buffer is
    // released.
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
    model.reset();
    textures.reset();
    models.reset();
    modeltest::DiscModelTest::TearDown();
  }
  // Stands the body at x, facing +z; its heels then lie apart along x.
  void StandAt(float x) {
    // The kinematics, the model and the physics must agree on the place. The update with zero time
    // carries the new location to the joints without advancing the stance, so heel offsets
    // measured at one x hold at another.
    Kinematics *k = body->GetKinematics();
    k->m_location = Vec3(x, 0, 0);
    k->SetModelLocation(k->m_location);
    body->UpdateCharacter(0.0f);
    player->m_playerPhysic.m_position = k->m_location;
  }
  float HeelX(int bone) {
    Vec3 p;
    body->GetJointWorldLocation(bone, p);
    return p.x;
  }

  std::unique_ptr<FileBuf> models, textures;
  IeTransform root;
  std::unique_ptr<IeModel> model;
  std::unique_ptr<HumanModel> body;
  std::unique_ptr<t_Player> player;
};

TEST_F(CourtBody, OneHeelPastTheBaselineIsOffTheCourt) {
  StandAt(0);
  const float left = HeelX(kLeftHeel), right = HeelX(kRightHeel);
  ASSERT_GT(std::fabs(left - right), 1.0f);  // the stance puts the heels apart
  const float outer = std::fmax(left, right);
  // outer was measured with the body at x 0, so it is the heel's offset from the body: this puts
  // the outer heel at 563, one short of 564.
  StandAt(564.0f - outer - 1.0f);  // both heels inside
  EXPECT_TRUE(t_Court::IsOnCourt(player.get()));
  StandAt(564.0f - outer + 0.5f);  // the outer heel just past the baseline
  // The outer heel is now at 564.5 and the other more than 1 behind it, so below 563.5. The false
  // answer below therefore comes from one heel alone.
  EXPECT_LT(std::fmin(HeelX(kLeftHeel), HeelX(kRightHeel)), 564.0f);
  EXPECT_FALSE(t_Court::IsOnCourt(player.get()));
}

TEST_F(CourtBody, TheContactAreaComesFromThePose) {
  StandAt(100);
  CDPerson area(player.get(), nullptr);
  area.BuildBoundingArea();
  EXPECT_GT(area.m_radius, 9.0f);  // at least the allowance in front of and behind the body
  EXPECT_LT(area.m_radius, 40.0f);
  // BuildBoundingArea stores the radius in the player as well as in the area object.
  EXPECT_FLOAT_EQ(player->m_radius, area.m_radius);
  EXPECT_LT(t_Physic::CalcDistance(area.m_centre), 20.0f);
  // With the hands out for a shuffle the arm points are the hands.
  player->m_playerPhysic.m_currentPhysAction = PersonPhysic::PhysStrafeMove;
  CDPerson hands(player.get(), nullptr);
  hands.BuildBoundingArea();
  EXPECT_GT(hands.m_radius, 9.0f);
}

}  // namespace
