// Ten players around the offence's rim on the stand-in disc's animations, the move tables
// measured, for the benchmarks of the moves near the rim.
#pragma once

#include <cstring>
#include <memory>

#include "bench/live_play.h"
#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/support/temp_disc.h"

// Ten players around the offence's rim on the disc's animations, the game ball in the air.
class RimCourt {
 public:
  RimCourt() {
    // The caller's stack is kept so the destructor can put it back; the court's own one serves
    // while it lives.
    m_saved = AnimPoseStack::s_activeStack;
    AnimPoseStack::s_activeStack = m_stack = AnimPoseStack::Create(22, 16, nullptr);
    KinematicsModel::ClearModelDatabase();
    m_disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
    // This wipes the whole overlay, so it has to come before the game type, line-ups and heights
    // set below.
    std::memset(overlay, 0, sizeof *overlay);
    overlay->m_gameType = GameTypeAttract;
    for (int t = 0; t < kTeams; ++t)
      for (int k = 0; k < kStarters; ++k) {
        overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
        overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
        // Slots 0 to 4 get 74, 77, 80, 83 and 86, the same spread for both teams.
        overlay->m_playerInfo[t][k].m_height = int8_t(74 + 3 * k);
      }
    StartLivePlay();
    const Vec3 rim = t_Basket::GetPosition();
    // The sign that leads along x from the rim back onto the court.
    const float out = -float(t_Basket::GetDirection());
    for (int i = 0; i < kPlayers; ++i) {
      t_Player &p = Player[i];
      p.m_model->SetModelType(p.ClipSet());
      p.m_playerPhysic.m_active = 1;
      p.m_action.Init(&p);
      p.m_action.SetActionStand(0);
      // Spreads the ten from 50 to 212 out, 18 apart, and scatters them sideways within -80 to 79:
      // player 0 lands at z -80, player 5 at 185 % 160 - 80 = -55.
      p.m_playerPhysic.m_position = Vec3(rim.x + out * (50.0f + 18.0f * float(i)), 0.0f, float((i * 37) % 160 - 80));
    }
    // Built once everyone is placed; a benchmark that moves a player afterwards builds both again,
    // as Holder() does.
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    SpecialAnim.Init();
    // The flag outlasts a court, so it is cleared for each new one before Init().
    PickupAnimations.m_bInitialized = 0;
    PickupAnimations.Init();
  }
  ~RimCourt() {
    // Animations stop while the disc, the model database and the pose stack still exist.
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.StopAnimation();
    m_disc.reset();
    KinematicsModel::ClearModelDatabase();
    AnimPoseStack::Destroy(m_stack);
    AnimPoseStack::s_activeStack = m_saved;
  }

  // A jump shot from 150 in out that comes off the front of the rim.
  static void MissedShot() {
    t_Ball &ball = t_Ball::g_gameBall;
    const Vec3 rim = t_Basket::GetPosition();
    const float out = -float(t_Basket::GetDirection());
    ball.m_physic.ResetBall();
    ball.m_physic.m_active = 1;
    // Both positions are set alike, so no jump from the ball's old place is left between them.
    ball.m_physic.m_position = ball.m_physic.m_previousPosition = Vec3(rim.x + out * 150.0f, 100.0f, 10.0f);
    ball.m_physic.CalculateJumpShot(Vec3(rim.x + out * 8.0f, 120.0f, 0.0f));
    ball.m_ai.m_holdMode = t_BallAI::HoldShot;
    ball.m_ai.m_possessionTeam = 0;
    ball.InitFutureBall(true);
  }

 private:
  AnimPoseStack *m_stack = nullptr;
  AnimPoseStack *m_saved = nullptr;
  // Held by pointer so it can be opened after the database is cleared and released before it is
  // cleared again.
  std::unique_ptr<testdisc::DiscInUse> m_disc;
};

