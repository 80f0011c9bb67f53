// A whole trip to the line in a running attract match: a defensive foul in the penalty stops play,
// everybody walks to his spot, the referees bring the ball to the shooter, he shoots both, and play
// resumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/ai/ball.h"
#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/physic.h"
#include "game/ai/rules.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/timer.h"
#include "platform/host/settings.h"
#include "platform/iop/paddevices.h"
#include "game/sound/SoundFX.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class FreeThrowTrip : public ShellTest {};

TEST_F(FreeThrowTrip, AFoulInThePenaltyGoesToTheLineAndBack) {
  withoutPictures();
  launch(/*attract=*/true);
  std::vector<int> states;
  bool fouled = false;
  t_Player *shooter = nullptr;
  for (uint64_t f = 1; f < 4000; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      t_Ball &ball = t_Ball::g_gameBall;
      if (fouled || !GameState.IsState(t_GameState::InPlay, 0) || !ball.m_ai.m_holder) return;
      // The holder's man fouls him with his side in the penalty; the shooter is sure from the line.
      shooter = ball.m_ai.m_holder;
      t_Player *fouler = &Player[(shooter->m_team ^ 1) * 5 + shooter->m_position];
      overlay->m_playerInfo[shooter->m_team][shooter->m_rosterSlot].m_rating[9] = 99;
      shooter->m_action.ClearAction();
      Fouls.m_teamFouls[fouler->m_team] = 5;
      ASSERT_TRUE(Fouls.DefensiveFoul(fouler, shooter, t_Fouls::DefOnHolder, false, 0));
      GameState.InitStopPlay();
      fouled = true;
    });
  run(4000);
  ASSERT_TRUE(fouled);
  auto index = [&states](int s) { return std::find(states.begin(), states.end(), s) - states.begin(); };
  const long ft = index(t_GameState::FreeThrow);
  ASSERT_LT(ft, long(states.size())) << "free throws";
  EXPECT_EQ(states[ft - 1], t_GameState::InPlay);
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_EQ(states[ft + 1], t_GameState::InPlay);
  EXPECT_EQ(shooter->m_gameStats->add(StatFreeThrowAttempts, 0), 2);
  EXPECT_EQ(shooter->m_gameStats->add(StatFreeThrowsMade, 0), 2);
}

TEST_F(FreeThrowTrip, ATechnicalIsShotFromAnEmptyLaneAndPlayResumesWithAThrowIn) {
  withoutPictures();
  launch(/*attract=*/true);
  std::vector<int> states;
  bool called = false;
  int fouledSide = -1;
  for (uint64_t f = 1; f < 4000; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      if (GameState.IsState(t_GameState::FreeThrow, 0) && FreeThrowManager.m_shooter) {
        for (const t_Player &p : Player)
          if (&p != FreeThrowManager.m_shooter) EXPECT_FLOAT_EQ(FreeThrowManager.GetPlayerPosition(&p).x, 0.0f);
      }
      t_Ball &ball = t_Ball::g_gameBall;
      if (called || !GameState.IsState(t_GameState::InPlay, 0) || !ball.m_ai.m_holder) return;
      t_Player *holder = ball.m_ai.m_holder;
      fouledSide = holder->m_team ^ 1;
      ASSERT_TRUE(Fouls.OffensiveFoul(holder, &Player[fouledSide * 5], t_Fouls::OffTechnical, 0));
      GameState.InitStopPlay();
      called = true;
    });
  run(4000);
  ASSERT_TRUE(called);
  const long ft = std::find(states.begin(), states.end(), int(t_GameState::FreeThrow)) - states.begin();
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_EQ(states[ft + 1], t_GameState::Inbound);
  EXPECT_EQ(TeamGameStat[fouledSide].add(StatFreeThrowAttempts, 0), 1);
}

// A defender who shoves a shooter in the act: the contact itself calls the shooting foul, play
// stops, the shooter goes to the line for two, the field-goal attempt is taken back and play
// resumes from the last attempt.
TEST_F(FreeThrowTrip, AShooterShovedInTheActGoesToTheLineForTwo) {
  withoutPictures();
  launch(/*attract=*/true);
  std::vector<int> states;
  t_Player *shooter = nullptr, *fouler = nullptr;
  int twoPointAttempts = -1, attemptsAtTheLine = -1, freeThrows = -1;
  for (uint64_t f = 1; f < 4000; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) {
        // What the trip counted, read as it begins and as it ends: play goes on after it.
        if (shooter && GameState.IsState(t_GameState::FreeThrow, 0) && attemptsAtTheLine < 0)
          attemptsAtTheLine = shooter->m_gameStats->add(StatTwoAttempts, 0);
        if (shooter && states.back() == t_GameState::FreeThrow && freeThrows < 0)
          freeThrows = shooter->m_gameStats->add(StatFreeThrowAttempts, 0);
        states.push_back(GameState.m_state);
      }
      t_Ball &ball = t_Ball::g_gameBall;
      if (shooter || !GameState.IsState(t_GameState::InPlay, 0) || !ball.m_ai.m_holder) return;
      t_Player *h = ball.m_ai.m_holder;
      if (h->m_action.IsActionCritical()) return;
      twoPointAttempts = h->m_gameStats->add(StatTwoAttempts, 0);
      shooter = h;
      fouler = &Player[(h->m_team ^ 1) * 5 + h->m_position];
      // He goes up for two; his man, 28 in ahead of him and facing him, shoves. A shove is judged
      // when a person's player is in the contact: the man is a person's for that moment.
      h->m_playerPhysic.m_turbo = 0;
      h->m_ballSkill->SetShotAttempt(false);
      h->m_action.SetActionFlag(t_Action::ActionShot);
      h->m_action.m_type = t_Action::ActionShot;
      const Vec3 at = h->m_playerPhysic.m_position;
      const float facing = h->m_playerPhysic.m_facing;
      fouler->m_playerPhysic.m_position = at + t_Physic::UnitVector(facing) * 28.0f;
      fouler->m_playerPhysic.m_facing = t_Physic::CalcDirection(fouler->m_playerPhysic.m_position, at);
      fouler->m_action.ClearAction();
      ASSERT_EQ(fouler->m_defenseSkill->IntentionalFoul(), 1);
      // A shove on the move: a defender set for a charge would make it the shooter's foul.
      fouler->m_action.m_lastStandingTick = uint32_t(MasterTimer.GetCount()) - 100u;
      const int aiType = fouler->m_aiType;
      fouler->m_aiType = t_Player::AIHuman;
      ASSERT_EQ(h->m_currentSkill->HardCollision(fouler, 28.0f, 30.0f), 1);
      fouler->m_aiType = aiType;
    });
  host::TraceCapture trace;
  run(4000);
  ASSERT_NE(shooter, nullptr);
  ASSERT_FALSE(trace.linesStartingWith("foul shooting").empty());
  auto index = [&states](int s) { return std::find(states.begin(), states.end(), s) - states.begin(); };
  const long ft = index(t_GameState::FreeThrow);
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_EQ(states[ft + 1], t_GameState::InPlay);  // the last attempt is live
  EXPECT_EQ(freeThrows, 2);
  EXPECT_EQ(attemptsAtTheLine, twoPointAttempts);
  EXPECT_EQ(fouler->m_gameStats->add(StatPersonalFouls, 0), 1);
  EXPECT_EQ(TeamGameStat[fouler->m_team].add(StatPersonalFouls, 0), 1);
}

// A person's trip, end to end in a playable match: controller 0 plays the home side and calls for
// the ball; his player, once he holds it, is fouled in the penalty and walks to the line. With the
// ball at the line, the pad's two sticks are pulled back and, 40 frames later, let go: each attempt
// is aimed and released by the sticks; play goes on after the last.
TEST_F(FreeThrowTrip, APersonsShooterAimsAndReleasesWithTheSticks) {
  withoutPictures();
  host::mutableSettings().seed = 11;
  constexpr int kFrames = 6000;
  std::string input = "0 0 connect pressure\n5 0 press RIGHT 2\n20 0 press CROSS 2\n";
  // CROSS calls for the ball: the computer holder passes to the person's player.
  for (int f = 1100; f < kFrames; f += 45) input += std::to_string(f) + " 0 press CROSS 2\n";
  script(input);
  launch(/*attract=*/false);
  std::vector<int> states;
  t_Player *shooter = nullptr;
  // His line of the box score, kept at the foul: a substitution later gives his court slot another's.
  PlayerStats *shooterStats = nullptr;
  bool scrubbed = false, person = false;
  int readyFrames = 0;
  for (uint64_t f = 1; f < uint64_t(kFrames); ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      CFreeThrowManager &ft = FreeThrowManager;
      iop::PadInput &pad = iop::padInput(0);
      const bool ready = GameState.IsState(t_GameState::FreeThrow, 0) && shooter && ft.m_shooter == shooter &&
                         shooter->HoldsBall() && ft.m_allowShot && ft.m_shotPending;
      readyFrames = ready ? readyFrames + 1 : 0;
      pad.leftY = pad.rightY = uint8_t(readyFrames > 0 && readyFrames <= 40 ? 230 : 128);
      if (GameState.IsState(t_GameState::FreeThrow, 0) && ft.m_shooter == shooter) {
        person = person || ft.m_human;
        scrubbed = scrubbed || ft.m_clipRecord;
      }
      t_Ball &ball = t_Ball::g_gameBall;
      t_Player *h = ball.m_ai.m_holder;
      if (shooter || !GameState.IsState(t_GameState::InPlay, 0) || !h || !h->IsHumanPlayer()) return;
      shooter = h;
      shooterStats = h->m_gameStats;
      t_Player *fouler = &Player[(h->m_team ^ 1) * 5 + h->m_position];
      h->m_action.ClearAction();
      Fouls.m_teamFouls[fouler->m_team] = 5;
      ASSERT_TRUE(Fouls.DefensiveFoul(fouler, h, t_Fouls::DefOnHolder, false, 0));
      GameState.InitStopPlay();
    });
  host::TraceCapture trace;
  const uint32_t clicks = soundFX.m_triggered[SfxMenuPushPop];
  run(kFrames);
  ASSERT_NE(shooter, nullptr) << "no person's holder";
  const long ft = std::find(states.begin(), states.end(), int(t_GameState::FreeThrow)) - states.begin();
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_TRUE(states[ft + 1] == t_GameState::InPlay || states[ft + 1] == t_GameState::Inbound);
  EXPECT_TRUE(person) << "the shooter was a person's";
  EXPECT_TRUE(scrubbed) << "his set clip was scrubbed";
  EXPECT_GT(soundFX.m_triggered[SfxMenuPushPop], clicks);
  ASSERT_NE(shooterStats, nullptr);
  EXPECT_EQ(shooterStats->add(StatFreeThrowAttempts, 0), 2);
  EXPECT_EQ(trace.linesStartingWith("free throws: player").size(), 1u);
}

}  // namespace
