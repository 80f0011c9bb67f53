// The ten players of the fixture match on the stand-in disc's animation libraries, each model on
// the clip set of his height, with a tick that runs models, frame events and physics in the frame
// loop's order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ai/action.h"
#include "game/ai/physic.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/ai/place_player.h"
#include "tests/game/ai/players_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"

class ActionTest : public PlayersTest {
 protected:
  static constexpr float kTick = 1.0f / 30.0f;

  void SetUp() override {
    m_savedStack = AnimPoseStack::s_activeStack;
    AnimPoseStack::s_activeStack = m_stack = AnimPoseStack::Create(22, 16, nullptr);
    KinematicsModel::ClearModelDatabase();
    m_disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
    PlayersTest::SetUp();
    soundFX.m_bEnabled = 1;  // sounds are on in live play
    for (t_Player &p : Player) {
      p.m_model->SetModelType(p.ClipSet());
      p.m_model->GetKinematics()->m_location = Vec3();
      p.m_playerPhysic.m_active = 1;
      p.m_action.Init(&p);
      p.m_action.SetActionStand(0);
    }
    Spread();
    Run(2);
  }

  void TearDown() override {
    for (PlayerModel &m : PlayerModel::s_aplayermodel) {
      m.StopAnimation();
      m.GetKinematics()->SetOrientationScale(1.0f);
      m.m_frameRateScale = 1.0f;
    }
    for (t_Player &p : Player) p.m_playerPhysic.Init(&p);
    PlayersTest::TearDown();
    m_disc.reset();
    KinematicsModel::ClearModelDatabase();
    // The libraries are gone: no model may keep reading them in the tests that follow.
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.GetKinematics()->SetClipLibrary(nullptr);
    for (RefereeModel &m : RefereeModel::s_refereeModel) m.GetKinematics()->SetClipLibrary(nullptr);
    AnimPoseStack::Destroy(m_stack);
    AnimPoseStack::s_activeStack = m_savedStack;
  }

  // Everybody far apart along the far sideline, standing where he is, facing +z.
  void Spread() {
    for (int i = 0; i < kPlayers; ++i) PlaceAt(Player[i], Vec3(-450.0f + 100.0f * float(i), 0.0f, -250.0f), 0.0f);
  }

  static void PlaceAt(t_Player &p, const Vec3 &at, float heading) {
    PlacePlayer(p, at, heading);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  // One tick as the frame loop runs it: the models, then the first player pass (frame events,
  // physics), then the tables of the second pass.
  static void Tick() {
    for (t_Player &p : Player) p.m_model->Update(kTick);
    t_Player::UpdateEvent();
    t_Player::UpdatePhysic();
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  static void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
  }

  static int PlayingClip(t_Player &p) { return t_Anim::CurrentAnim(&p); }

  std::unique_ptr<testdisc::DiscInUse> m_disc;
  AnimPoseStack *m_stack = nullptr;
  AnimPoseStack *m_savedStack = nullptr;
};

// Player 1 (a big player) on a body with the disc's skeleton, for the foot locks and the ball.
class ActionBodyTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    models = std::make_unique<FileBuf>(std::string("PLAYERS\\PFPLAYER.MDL"));
    textures = std::make_unique<FileBuf>(std::string("PLAYERS\\PLAYER.TEX"));
    ASSERT_TRUE(models->Opened() && textures->Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(textures->m_data));
    model = std::make_unique<IeModel>(FilePath(reinterpret_cast<Package *>(models->m_data), "PFhiNorm.ies"));
    ASSERT_TRUE(model->load(&root, false));
    body = Player[1].m_model;
    ASSERT_TRUE(body->DriveCharacter(&root, model->skeleton()));
    for (int i = 0; i < 3; ++i) {
      Tick();
      body->UpdateCharacter(kTick);
    }
  }
  void TearDown() override {
    body->m_root = nullptr;
    body->m_skeleton = nullptr;
    body->UnlockFoot();
    IeGstFile::setGstPack(nullptr);
    for (int i = 0; i < root.slotCount(); ++i)
      if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
    model.reset();
    textures.reset();
    models.reset();
    ActionTest::TearDown();
  }

  std::unique_ptr<FileBuf> models, textures;
  IeTransform root;
  std::unique_ptr<IeModel> model;
  HumanModel *body = nullptr;
};
