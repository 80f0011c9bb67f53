// The human model on the stand-in disc's own player body: the model file's skeleton is found by its
// joint names, its clips move it, and a locked toe stays where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kJog = 289;    // a gait of the big players' set
constexpr int kRightToes = 21;

// Loads the body model and its textures from the disc files and hangs the model under root. Each
// test makes its own HumanModel and drives that skeleton with it.
class DiscBody : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    models = std::make_unique<FileBuf>(std::string("PLAYERS\\PFPLAYER.MDL"));
    textures = std::make_unique<FileBuf>(std::string("PLAYERS\\PLAYER.TEX"));
    ASSERT_TRUE(models->Opened() && textures->Opened());
    // The texture package is set before the model loads and points into the textures buffer, so it
    // is unset again before that buffer goes.
    IeGstFile::setGstPack(reinterpret_cast<Package *>(textures->m_data));
    model = std::make_unique<IeModel>(FilePath(reinterpret_cast<Package *>(models->m_data), "PFhiNorm.ies"));
    ASSERT_TRUE(model->load(&root, false));
    ASSERT_NE(model->skeleton(), nullptr);
  }
  // Taken down from user to used: the human model that drives the nodes, then the nodes, the
  // model, and last the file buffers whose bytes the packages point into.
  void TearDown() override {
    body.reset();
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
    model.reset();
    textures.reset();
    models.reset();
    modeltest::DiscModelTest::TearDown();
  }
  // One thirtieth of a second: the human model advances first, then the character it drives.
  void Frame() {
    body->Update(kTick);
    body->UpdateCharacter(kTick);
  }

  std::unique_ptr<FileBuf> models, textures;
  IeTransform root;
  std::unique_ptr<IeModel> model;
  std::unique_ptr<HumanModel> body;
};

// Four frames get the jog under way before the toe is locked. For the next ten the toe's x and z
// must stay within 0.001 of the locked position while the clip goes on playing; height is not
// compared. The last 30 frames, one second, run unlocked.
TEST_F(DiscBody, TheHumanModelDrivesTheDiscBodyAndALockedToeStaysPut) {
  body = std::make_unique<HumanModel>(&PlayerModel::s_boneInfo);
  ASSERT_EQ(body->SetModelType(PlayerModel::ModelTypeBigPlayers), 1);
  ASSERT_TRUE(body->DriveCharacter(&root, model->skeleton()));

  body->PlayAnimation(short(kJog), 0, false);
  for (int i = 0; i < 4; ++i) Frame();
  const Vec3 start = body->GetKinematics()->m_location;
  // The hand constant picks the side here: right with toes gives joint 21.
  body->LockFoot(BoneInfo::HandRight, HumanModel::FootToes);
  ASSERT_TRUE(body->FootLocked(BoneInfo::HandRight));
  ASSERT_EQ(body->GetLockedFoot(), kRightToes);
  const Vec3 pinned = body->GetLockedPosition();
  for (int i = 0; i < 10; ++i) {
    Frame();
    Vec3 toe;
    body->GetJointWorldLocation(kRightToes, toe);
    EXPECT_NEAR(toe.x, pinned.x, 1e-3f) << i;
    EXPECT_NEAR(toe.z, pinned.z, 1e-3f) << i;
  }
  body->UnlockFoot();
  for (int i = 0; i < 30; ++i) Frame();
  // Unlocked, the jog carries the body on.
  EXPECT_GT((body->GetKinematics()->m_location - start).length(), 100.0f);
}

// One renamed joint is enough for DriveCharacter to refuse the skeleton. With the name put back
// the same HumanModel accepts it, so a refusal does not spoil the object for another try.
TEST_F(DiscBody, AMissingJointNameIsRefused) {
  IeJoint *head = model->skeleton()->jointAt(5);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->name(), "Head");
  head->setName("Helmet");
  body = std::make_unique<HumanModel>(&PlayerModel::s_boneInfo);
  ASSERT_EQ(body->SetModelType(PlayerModel::ModelTypeBigPlayers), 1);
  EXPECT_FALSE(body->DriveCharacter(&root, model->skeleton()));
  head->setName("Head");
  EXPECT_TRUE(body->DriveCharacter(&root, model->skeleton()));
}

}  // namespace
