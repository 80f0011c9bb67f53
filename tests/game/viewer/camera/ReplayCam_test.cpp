#include "game/viewer/camera/ReplayCam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "game/viewer/Replay.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/camera/CameraPhysic.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/main/shell_fixture.h"

namespace {

// The automatic replay camera on the launched match's models, aimed at court model 0, with a
// replay of one recorded frame whose ball hold mode and holder the test sets.
class AutoReplayCam : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch(/*attract=*/true);
    for (t_Player &p : Player)
      if (p.m_team == 0 && p.m_position == 0) m_player = &p;
    ASSERT_NE(m_player, nullptr);
    ASSERT_NE(m_player->m_model, nullptr);
    m_cam = CameraMgr.m_autoReplayCam;
    m_cam->SetTarget(m_player);
    m_savedReplay = Replay::g_replay;
    m_savedLast = GameRules.m_lastPossession.m_player;
    m_buffer.assign(size_t(4) * Replay::kBytesPerFrame, 0);
  }
  void TearDown() override {
    Replay::g_replay = m_savedReplay;
    GameRules.m_lastPossession.m_player = m_savedLast;
    BallModel::s_ballmodel[0].m_state.m_flag2 = 0;
    m_cam->m_spinning = 0;
    ShellTest::TearDown();
  }
  // The replay shows one frame with this hold mode and holder (-1 none).
  void replayFrame(int holdMode, int holder) {
    Replay &r = Replay::g_replay;
    r.Init(m_buffer.data(), int(m_buffer.size()));
    r.m_recordEnabled = 1;
    BallModel::s_ballmodel[0].m_state.m_flag2 = uint8_t(holdMode);
    for (int i = 0; i < 10; ++i) PlayerModel::s_aplayermodel[i].m_iconHasBall = i == holder;
    r.RecordFrame();
    r.RecordFrame();
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.m_iconHasBall = 0;
    r.m_playing = 1;
    r.m_position = 0;
  }
  // Puts the target's root joint at x inches (the body without a skeleton: its location).
  void placeRootAt(float x) {
    m_player->m_model->GetKinematics()->m_location.x = x;
    ASSERT_NEAR(m_cam->GetFocusPoint(0, nullptr).x, x, 0.01f);
  }
  t_Player *m_player = nullptr;
  autoReplayCam *m_cam = nullptr;
  Replay m_savedReplay;
  t_Player *m_savedLast = nullptr;
  std::vector<unsigned char> m_buffer;
};

TEST_F(AutoReplayCam, ATargetBeyond504InchesNeverGetsThePresetOverTheNet) {
  replayFrame(t_BallAI::HoldPlayer, 0);
  for (int type : {autoReplayCam::DunkTable, autoReplayCam::JumpShotTable}) {
    m_cam->m_shotType = type;
    for (float x : {510.0f, 503.5f}) {
      placeRootAt(x);
      int overNet = 0;
      for (int i = 0; i < 300; ++i) {
        m_cam->Select(0);
        overNet += autoReplayCam::s_index == AboveNetMd;
      }
      if (x > 504.0f)
        EXPECT_EQ(overNet, 0) << type;
      else
        EXPECT_GT(overNet, 0) << type;
    }
  }
}

TEST_F(AutoReplayCam, TheZoomFollowsTheRecordedBall) {
  m_cam->m_shotType = autoReplayCam::JumpShotTable;
  m_cam->Select(0);
  Vec3 pos;
  float zoom = 0.0f, fov = 0.0f;
  // A player holds the ball: the distance less three heights of the last possession's player.
  replayFrame(t_BallAI::HoldPlayer, 0);
  GameRules.m_lastPossession.m_player = m_player;
  m_cam->m_target = m_cam->m_pos + Vec3(0.0f, 0.0f, 600.0f);
  m_cam->GetCamPos(pos, zoom, fov);
  EXPECT_FLOAT_EQ(zoom, std::max(600.0f - 3.0f * float(m_player->Height()), 0.0f));
  EXPECT_EQ(fov, 55.0f);
  // The jump shot in flight: the distance less 145.
  replayFrame(t_BallAI::HoldShot, -1);
  m_cam->m_target = m_cam->m_pos + Vec3(0.0f, 0.0f, 600.0f);
  m_cam->GetCamPos(pos, zoom, fov);
  EXPECT_FLOAT_EQ(zoom, 455.0f);
}

TEST_F(AutoReplayCam, ALastPossessionNamingNobodyKeepsTheTarget) {
  m_cam->m_shotType = autoReplayCam::JumpShotTable;
  m_cam->Select(0);
  replayFrame(t_BallAI::HoldPlayer, 0);
  GameRules.m_lastPossession.m_player = nullptr;
  Vec3 pos;
  float zoom, fov;
  m_cam->GetCamPos(pos, zoom, fov);
  EXPECT_EQ(m_cam->m_player, m_player);
  Vec3 t;
  m_cam->UpdateTarget(t);  // and the next aim still has a player to follow
  EXPECT_EQ(m_cam->m_holderSeen, 1);
}

TEST_F(AutoReplayCam, TheOrbitTurnsOnceIn90Frames) {
  m_cam->m_shotType = autoReplayCam::JumpShotTable;
  m_cam->Select(0);
  replayFrame(t_BallAI::HoldShot, -1);
  m_cam->m_target = m_cam->m_pos + Vec3(300.0f, -100.0f, 200.0f);
  const Vec3 start = CameraPhysic::CartesianToPolar(m_cam->m_pos, m_cam->m_target);
  m_cam->MatrixSpin();
  Vec3 pos;
  float zoom, fov;
  const auto wrapped = [](float a) { return std::remainder(a, 360.0f); };
  for (int n = 0; n <= 100; ++n) {
    m_cam->GetCamPos(pos, zoom, fov);
    const float turned = wrapped(pos.y - start.y);
    if (n == 45) EXPECT_NEAR(std::fabs(turned), 180.0f, 0.01f);
    if (n >= 90) EXPECT_NEAR(turned, 0.0f, 0.01f) << n;
    EXPECT_NEAR(pos.z, start.z, 0.01f);
  }
}

TEST_F(AutoReplayCam, ABallAboveTheRimTurnsTheAimToTheBasket) {
  m_cam->m_shotType = autoReplayCam::JumpShotTable;
  m_cam->Select(0);
  replayFrame(t_BallAI::HoldShot, -1);
  const Vec3 rim = t_Basket::GetPosition(m_player);
  BallModel::s_ballmodel[0].m_state.m_location = rim + Vec3(0.0f, 20.0f, 0.0f);
  Vec3 t;
  m_cam->UpdateTarget(t);
  EXPECT_EQ(m_cam->m_lookAtBasket, 1);
  // Falling through, it keeps looking at the basket.
  BallModel::s_ballmodel[0].m_state.m_location = rim + Vec3(0.0f, -30.0f, 0.0f);
  m_cam->UpdateTarget(t);
  EXPECT_FLOAT_EQ(t.x, rim.x);
  EXPECT_FLOAT_EQ(t.y, std::clamp(rim.y, 48.0f, 1000.0f));
}

}  // namespace
