#include "game/ai/ball.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ai/cammgr.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/soundai.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/ai/players_fixture.h"

namespace {

constexpr float kR = 4.695f;

// The sound event hub's last event begins so ("ShotResult 1 3:" a make with the passer at 3).
bool Reported(const std::string &event) { return std::string(SoundAI::s_fanOut).rfind(event, 0) == 0; }

// The game ball in play with ten players, recorders cleared, the statistics of both teams counted.
class BallTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    g_baskets = Baskets();
    soundFX = SoundFX();
    CameraMgr.Init();
    GameRules.Init();
    Violation.Init();
    PassingCoach.Init();
    Comment::g_eshot = 0;
    SoundAI::s_fanOut[0] = 0;
    t_TeamShootingStrategy::Init(0);
    t_TeamShootingStrategy::ShotAttempt(0, 1);
    t_TeamShootingStrategy::ShotAttempt(1, 0);
    ball.Init(&BallModel::s_ballmodel[0]);
    ball.m_ai.SetSequence(BallNormalAI);
  }
  void TearDown() override {
    ball.Init(nullptr);
    ball.m_active = 0;
    g_baskets = Baskets();
    soundFX = SoundFX();
    Violation.Init();
    GameRules.Init();
    CameraMgr.Init();
    PlayersTest::TearDown();
  }

  // A free ball at p moving as given.
  void Place(const Vec3 &p, float heading = 0.0f, float speed = 0.0f, float vy = 0.0f) {
    t_BallPhysic &b = ball.m_physic;
    b.ResetBall();
    b.m_position = b.m_previousPosition = p;
    b.m_heading = heading;
    b.m_speed = speed;
    b.m_speedTarget = 0.0f;
    b.m_velocity = Vec3(0.0f, vy, 0.0f);
    b.m_onFloor = 0;
  }

  // The player takes the ball and shoots it from (300, 100, 0) at the +x rim, dx off its centre.
  void Shoot(t_Player *shooter, float dx, int shotType = t_BallAI::ShotJumpShot) {
    shooter->m_currentSkill->AttachBall(&ball);
    ball.DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
    ball.m_ai.m_shotType = shotType;
    Place({300.0f, 100.0f, 0.0f});
    ball.m_physic.CalculateJumpShot(Vec3(499.0f + dx, 120.0f, 0.0f));
  }

  int PlayerStat(t_Player *p, int id) { return p->m_gameStats ? p->m_gameStats->add(id, 0) : -1; }
  int TeamStat(int team, int id) { return TeamGameStat[team].add(id, 0); }

  t_Ball &ball = t_Ball::g_gameBall;
};

TEST_F(BallTest, AttachAndDetach) {
  t_Player *p = &Player[6];
  ball.AttachBall(p);
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldPlayer);
  EXPECT_TRUE(ball.m_ai.IsHolder(p));
  EXPECT_TRUE(ball.IsPlayerAnchor(p));
  EXPECT_EQ(ball.m_ai.m_possessionTeam, 1);
  EXPECT_EQ(GameState.m_offenseTeam, 1);
  EXPECT_EQ(ball.m_physic.m_gravity, 0.0f);

  p->m_personRecord.m_ball = &ball;
  CameraMgr.m_mode = CamMgr::CamPregame;
  ball.DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseSteal);
  EXPECT_EQ(ball.m_ai.m_holder, nullptr);
  EXPECT_EQ(ball.GetBallAnchor(), nullptr);
  EXPECT_EQ(p->m_personRecord.m_ball, nullptr);
  EXPECT_EQ(GameRules.m_lastPossession.m_player, p);
  EXPECT_EQ(GameRules.m_lastTouched.m_player, nullptr);  // a steal is not his touch
  EXPECT_NE(CameraMgr.m_events & (uint64_t(1) << CamEvLooseBall), 0u);
  EXPECT_EQ(ball.m_physic.m_gravity, GRAVITY);

  // A referee's ball belongs to neither side.
  ball.AttachBall(&RefereeMgr::Referee[0]);
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldReferee);
  EXPECT_EQ(ball.m_ai.m_possessionTeam, -1);
  ball.AttachBall(static_cast<t_Player *>(nullptr));
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldReferee);
}

TEST_F(BallTest, HighestActiveBall) {
  for (int i = 1; i <= t_Ball::kExtraBalls; ++i) t_Ball::GetBall(i).SetActive(false);
  ball.SetActive(true);
  EXPECT_EQ(t_Ball::g_maxActive, 0);
  t_Ball::GetBall(4).SetActive(true);
  EXPECT_EQ(t_Ball::g_maxActive, 4);
  t_Ball::GetBall(4).SetActive(false);
  ball.SetActive(false);
  EXPECT_EQ(t_Ball::g_maxActive, 0);
  ball.SetActive(true);
}

// A ball in the air as a shot, a missed shot or a last free throw comes loose when it lands, with
// the floor as its cause, unless it is an air-balled free throw.
TEST_F(BallTest, LandingShotsComeLoose) {
  const struct {
    int hold, loose, heldAfter, looseAfter;
  } cases[] = {
      {t_BallAI::HoldShot, t_BallAI::LooseNone, t_BallAI::HoldLoose, t_BallAI::LooseFloor},
      {t_BallAI::HoldMissedShot, t_BallAI::LooseNone, t_BallAI::HoldLoose, t_BallAI::LooseFloor},
      {t_BallAI::HoldLastFreeThrow, t_BallAI::LooseFloor, t_BallAI::HoldLoose, t_BallAI::LooseFloor},
      {t_BallAI::HoldLastFreeThrow, t_BallAI::LooseAirFreeThrow, t_BallAI::HoldLastFreeThrow,
       t_BallAI::LooseAirFreeThrow},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.hold * 10 + c.loose);
    ball.Init(&BallModel::s_ballmodel[0]);
    ball.m_ai.m_holdMode = c.hold;
    ball.m_ai.m_looseType = c.loose;
    Place({0.0f, 12.0f, 0.0f}, 0.0f, 0.0f, -2.0f);
    for (int tick = 0; tick < 5; ++tick) ball.PreUpdate();
    EXPECT_EQ(ball.m_ai.m_holdMode, c.heldAfter);
    EXPECT_EQ(ball.m_ai.m_looseType, c.looseAfter);
  }
}

TEST_F(BallTest, MissedPasses) {
  // On its timer, in play.
  ball.AttachBall(&Player[0]);
  Place({0.0f, 60.0f, 0.0f});
  ball.PassBall(t_Ball::PassNormal, t_BallAI::HoldPass, Vec3(100.0f, 60.0f, 0.0f), 40, 3, false, &Player[1]);
  EXPECT_TRUE(ball.IsPlayerAnchor(&Player[1]));
  for (int tick = 0; tick < 2; ++tick) ball.PreUpdate();
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldPass);
  ball.PreUpdate();
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldLoose);
  EXPECT_EQ(ball.m_ai.m_looseType, t_BallAI::LooseMissedPass);
  EXPECT_EQ(ball.GetBallAnchor(), nullptr);

  // Into the backboard: loose at once; an inbound pass doing so also starts play.
  const struct {
    int hold, state;
  } cases[] = {{t_BallAI::HoldPass, t_GameState::InPlay}, {t_BallAI::HoldInboundPass, t_GameState::Inbound}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.hold);
    GameState.m_state = t_GameState::State(c.state);
    PassingCoach.Init();
    ball.AttachBall(&Player[0]);
    Place({500.0f, 140.0f, 0.0f});
    ball.PassBall(t_Ball::PassNormal, t_BallAI::HoldPass == c.hold ? t_BallAI::HoldPass : t_BallAI::HoldInboundPass,
                  Vec3(560.0f, 140.0f, 0.0f), 3, 60, true, &Player[1]);
    EXPECT_EQ(ball.GetBallAnchor(), nullptr);  // intercepted: nobody's
    ball.PreUpdate();
    EXPECT_EQ(ball.m_physic.m_boardContact, 1);
    EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldLoose);
    EXPECT_EQ(ball.m_ai.m_looseType, t_BallAI::LooseMissedPass);
    EXPECT_TRUE(PassingCoach.m_missPass);
    EXPECT_EQ(GameState.m_state, t_GameState::InPlay);
  }
}

// The shot's table predicts the live ball over the whole flight with no rebuild; a disturbed ball
// is predicted again in the same tick.
TEST_F(BallTest, PredictionFollowsTheLiveBall) {
  for (float dx : {-11.0f, -8.0f, 0.0f, 9.0f}) {
    SCOPED_TRACE(dx);
    g_baskets = Baskets();
    Shoot(&Player[2], dx);
    ball.m_ai.SetSequence(nullptr);  // the match's reaction is not under test here
    ball.PreUpdate();
    ASSERT_EQ(ball.m_flight.m_valid, 1);
    const t_BallFlight table = ball.m_flight;
    int expected = 0;
    for (int tick = 0; tick < 200 && !ball.m_physic.m_inNet; ++tick) {
      EXPECT_EQ(ball.m_flight.m_currentTick, expected) << tick;
      EXPECT_LE((ball.m_physic.m_position - table.m_positions[tick]).length(), 1e-6f);
      ball.PreUpdate();
      if (expected < table.m_lastTick) ++expected;
    }
    EXPECT_EQ(ball.m_flight.m_made, table.m_made);
    EXPECT_EQ(ball.m_flight.m_rim, table.m_rim);
    EXPECT_EQ(ball.m_flight.m_board, table.m_board);
  }

  Shoot(&Player[2], -11.0f);
  for (int tick = 0; tick < 10; ++tick) ball.PreUpdate();
  ASSERT_EQ(ball.m_flight.m_currentTick, 9);
  ball.m_physic.m_position.x += 0.01f;
  ball.PreUpdate();
  EXPECT_EQ(ball.m_flight.m_currentTick, 0);
  EXPECT_LE((ball.m_physic.m_position - ball.m_flight.m_positions[0]).length(), 1e-6f);
}

// Pending violations that cancel a basket, and those that leave it counting.
TEST_F(BallTest, BasketsAndPendingViolations) {
  const struct {
    int kind;
    bool counts;
  } cases[] = {{t_Violation::OutOfBounds, false}, {t_Violation::Backcourt, false},
               {t_Violation::ShotClock, false},   {t_Violation::EightSecond, false},
               {t_Violation::BackToBasket, false}, {t_Violation::OffensiveFoul, false},
               {t_Violation::Goaltending, false}, {t_Violation::DefensiveFoul, true},
               {t_Violation::OffensiveInKey, true}, {t_Violation::DefensiveInKey, true},
               {t_Violation::FiveSecondInbound, true}, {t_Violation::TechnicalFoul, true},
               {t_Violation::Travelling, true},    {t_Violation::None, true}};
  t_Player *shooter = &Player[3];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    Shoot(shooter, 0.0f);
    Violation.Init();
    if (c.kind != t_Violation::None) {
      Violation.m_violator = &Player[8];
      Violation.m_kind = c.kind;
    }
    CameraMgr.Init();
    CameraMgr.m_mode = CamMgr::CamPregame;
    const int points = PlayerStat(shooter, StatTwoMade), team = TeamStat(0, StatTwoMade);
    SoundAI::s_fanOut[0] = 0;
    const int makes = shooter->m_streak.m_makes;
    ball.m_ai.m_made = 0;
    BallShotMade(&ball);
    EXPECT_EQ(ball.m_ai.m_made, c.counts ? 1 : 0);
    EXPECT_EQ(PlayerStat(shooter, StatTwoMade) - points, c.counts ? 1 : 0);
    EXPECT_EQ(TeamStat(0, StatTwoMade) - team, c.counts ? 1 : 0);
    EXPECT_EQ(Reported("ShotResult 1 "), c.counts);
    EXPECT_EQ(shooter->m_streak.m_makes - makes, c.counts ? 1 : 0);
    EXPECT_EQ((CameraMgr.m_events >> CamEvLooseBall) & 1, c.counts ? 0u : 1u);
  }
  // With the game camera current no event is posted.
  Shoot(shooter, 0.0f);
  Violation.m_violator = &Player[8];
  Violation.m_kind = t_Violation::OutOfBounds;
  CameraMgr.Init();
  CameraMgr.SnapTo(CamMgr::CamGame);
  BallShotMade(&ball);
  EXPECT_EQ(CameraMgr.m_events, 0u);
}

TEST_F(BallTest, ThreePointersAndDunks) {
  t_Player *shooter = &Player[1];
  shooter->m_behindArc = 1;
  Shoot(shooter, 0.0f);
  BallShotMade(&ball);
  EXPECT_EQ(PlayerStat(shooter, StatThreeMade), 1);
  EXPECT_EQ(PlayerStat(shooter, StatTwoMade), 0);
  EXPECT_EQ(TeamStat(0, StatThreeMade), 1);
  shooter->m_behindArc = 0;

  const int slot = shooter->m_rosterSlot;
  ASSERT_GE(slot, 0);
  const uint8_t dunks = overlay->m_dunksMade[0][slot];
  Shoot(shooter, 0.0f, t_BallAI::ShotDunk);
  BallShotMade(&ball);
  EXPECT_EQ(overlay->m_dunksMade[0][slot], dunks + 1);
  EXPECT_EQ(PlayerStat(shooter, StatTwoMade), 1);
  EXPECT_EQ(GameState.m_teamStreak[0].m_unanswered, 2);
  EXPECT_EQ(GameState.m_teamStreak[1].m_unanswered, 0);
  // Both made baskets pushed the side's last attempt kind onto its made ring.
  EXPECT_EQ(t_TeamShootingStrategy::s_history[0].m_made[0], 1);
  EXPECT_EQ(t_TeamShootingStrategy::s_history[0].m_made[1], 1);
  EXPECT_EQ(t_TeamShootingStrategy::s_history[0].m_made[2], -1);
}

// An assist needs a team-mate's pass caught fewer than 30 ticks before the shot.
TEST_F(BallTest, Assists) {
  t_Player *passer = &Player[0], *shooter = &Player[4], *opponent = &Player[5];
  const struct {
    t_Player *previous;
    int holdTicks, shotKind;
    bool assist;
  } cases[] = {{passer, 29, 0, true},     {passer, 30, 0, false}, {opponent, 5, 0, false},
               {shooter, 5, 0, false},    {passer, 5, 13, false}, {passer, 5, 14, false},
               {nullptr, 5, 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.holdTicks * 100 + c.shotKind);
    Shoot(shooter, 0.0f);
    GameRules.Init();
    if (c.previous) {
      GameRules.UpdateLastPossession(c.previous);
    }
    GameRules.UpdateLastPossession(shooter);
    GameRules.m_lastPossession.m_holdTicks = c.holdTicks;
    Comment::g_eshot = c.shotKind;
    const int before = c.previous ? PlayerStat(c.previous, StatAssists) : 0;
    const int team = TeamStat(0, StatAssists);
    BallShotMade(&ball);
    if (c.previous) EXPECT_EQ(PlayerStat(c.previous, StatAssists) - before, c.assist ? 1 : 0);
    EXPECT_EQ(TeamStat(0, StatAssists) - team, c.assist ? 1 : 0);
    EXPECT_TRUE(Reported("ShotResult 1 " + std::to_string(c.assist ? passer->m_position : -1) + ":"));
  }
}

// The game ball's sequence in play: a make scores and deadens the ball; a miss is declared at the
// rim with its reactions.
TEST_F(BallTest, NormalSequence) {
  t_Player *shooter = &Player[7];
  Shoot(shooter, 0.0f);
  GameRules.UpdateLastPossession(shooter);
  for (int tick = 0; tick < 60 && ball.m_ai.m_holdMode == t_BallAI::HoldShot; ++tick) ball.PreUpdate();
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldDead);
  EXPECT_EQ(GameState.m_state, t_GameState::ShotMade);
  EXPECT_EQ(PlayerStat(shooter, StatTwoMade), 1);
  EXPECT_EQ(TeamStat(1, StatTwoMade), 1);
  EXPECT_TRUE(Reported("ShotResult 1 "));
  EXPECT_EQ(soundFX.m_triggered[SfxSwish], 1u);

  GameState.m_state = t_GameState::InPlay;
  Shoot(shooter, -11.0f);
  GameRules.UpdateLastPossession(shooter);
  int tick = 0;
  for (; tick < 60 && ball.m_ai.m_holdMode == t_BallAI::HoldShot; ++tick) ball.PreUpdate();
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldMissedShot);
  EXPECT_EQ(tick, ball.m_flight.m_rimTick + 1);  // declared in the tick it strikes the rim
  EXPECT_EQ(shooter->m_streak.m_misses, 1);
  EXPECT_EQ(voices.m_lastTrigger, VoiceMissedShot);
  EXPECT_EQ(voices.m_lastTeam, 1);
  EXPECT_EQ(t_TeamShootingStrategy::s_history[1].m_missed[0], 0);
  EXPECT_EQ(t_TeamShootingStrategy::s_history[1].m_missed[1], -1);
  EXPECT_TRUE(Reported("ShotResult 0 "));
  EXPECT_EQ(ball.m_ai.m_airBall, 0);
}

TEST_F(BallTest, FreeThrows) {
  t_Player *shooter = &Player[2];
  GameRules.UpdateLastPossession(shooter);
  FreeThrowManager.m_shotsTaken = 0;  // the one attempt of the trip
  ball.m_ai.m_holdMode = t_BallAI::HoldLastFreeThrow;
  GameState.m_state = t_GameState::FreeThrow;
  BallShotMade(&ball);
  EXPECT_EQ(PlayerStat(shooter, StatFreeThrowsMade), 1);
  EXPECT_TRUE(Reported("FreeThrowResult 1:"));
  // Recorded once only.
  BallShotMade(&ball);
  EXPECT_EQ(PlayerStat(shooter, StatFreeThrowsMade), 1);

  // A missed last free throw in play: loose with the floor as cause when it touched the rim.
  GameState.m_state = t_GameState::InPlay;
  FreeThrowManager.m_shotsTaken = 2;
  Shoot(shooter, -11.0f);
  ball.m_ai.m_holdMode = t_BallAI::HoldLastFreeThrow;
  for (int tick = 0; tick < 60 && ball.m_ai.m_holdMode == t_BallAI::HoldLastFreeThrow; ++tick) ball.PreUpdate();
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldMissedShot);
  EXPECT_EQ(ball.m_ai.m_looseType, t_BallAI::LooseFloor);
  EXPECT_TRUE(Reported("FreeThrowResult 0:"));
}

// A held ball only follows its model; the model byte carries the hold mode.
TEST_F(BallTest, HeldBallFollowsItsModel) {
  ball.AttachBall(&Player[0]);
  BallModel &model = BallModel::s_ballmodel[0];
  model.m_state.m_inHand = 1;
  model.m_holder = Player[0].m_model;
  model.GetKinematics()->m_location = Vec3(10.0f, 40.0f, 5.0f);
  ball.PreUpdate();
  EXPECT_EQ(model.m_state.m_flag2, t_BallAI::HoldPlayer);
  ball.PostUpdate();
  EXPECT_EQ(ball.m_physic.m_position, Vec3(10.0f, 40.0f, 5.0f));
  model.m_state.m_inHand = 0;
  model.m_holder = nullptr;

  // Nothing moves while the game is paused.
  ball.DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseNone);
  Place({0.0f, 50.0f, 0.0f});
  GameState.SetGamePause(true);
  ball.PreUpdate();
  GameState.SetGamePause(false);
  EXPECT_EQ(ball.m_physic.m_position.y, 50.0f);
  ball.PreUpdate();
  EXPECT_LT(ball.m_physic.m_position.y, 50.0f);
}

}  // namespace
