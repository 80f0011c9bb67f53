// Players' loose-ball pickups on the disc's clips: the rows a gait may use, the row that fits a ball
// held still in its prediction, the stretch that is abandoned once and then always grabs, and who is
// credited with a pickup.
#include "game/ai/pickup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/rules.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class PlayerPickupTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    PickupAnimations.m_bInitialized = 0;
    PickupAnimations.Init();
    GameRules.Init();
    PassingCoach.Init();
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_ai.m_holder = nullptr;
    ball.m_anchor = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldLoose;
    ball.m_ai.m_looseType = t_BallAI::LooseFloor;
    ball.m_ai.m_knockTimer.Clear();
  }
  void TearDown() override {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_flight.Init();
    ball.m_advance = 0;
    ball.m_ai.m_holdMode = t_BallAI::HoldNone;
    ball.m_ai.m_looseType = t_BallAI::LooseNone;
    for (t_Player &p : Player) {
      p.m_state[1] = 0;
      p.m_personRecord.m_pickupAdjust = 0;
    }
    GameRules.Init();
    PassingCoach.Init();
    PickupAnimations.m_bInitialized = 0;
    ActionTest::TearDown();
  }

  // The ball hangs at `at` for the whole of its prediction (no rebuild is asked for).
  static void HoldBallAt(const Vec3 &at) {
    t_Ball &ball = t_Ball::g_gameBall;
    t_BallFlight &f = ball.m_flight;
    f.Init();
    for (Vec3 &p : f.m_positions) p = at;
    f.m_valid = 1;
    f.m_currentTick = 0;
    f.m_lastTick = t_BallFlight::kEntries - 1;
    f.m_ticksRemaining = f.m_lastTick;
    f.m_building = 0;
    ball.m_advance = 0;
    ball.m_physic.m_position = at;
  }

  // Player 1 (a big player), or player `index`, stands at the origin of his side of the floor
  // facing +z, the ball `ahead` in front of him at height `y`; `gait` his phys action and speed.
  static t_Player &Picker(float ahead, float y, uint32_t gait, float speed, int index = 1) {
    t_Player &p = Player[index];
    PlaceAt(p, Vec3(0.0f, 0.0f, -200.0f), 0.0f);
    p.m_playerPhysic.m_currentPhysAction = gait;
    p.m_playerPhysic.m_speed = speed;
    HoldBallAt(Vec3(0.0f, y, -200.0f + ahead));
    return p;
  }

  static const PickupAnimInfo *Row(int anim) {
    const PickupAnimGroup &g = PickupAnimations.m_pickup;
    for (int i = 0; i < g.m_count; ++i)
      if (g.m_pInfo[i].m_anim == anim) return &g.m_pInfo[i];
    return nullptr;
  }
};

TEST_F(PlayerPickupTest, MotionTypeMaskByGait) {
  using P = PersonPhysic;
  struct Case {
    bool interceptor;
    uint32_t bits;
    float speed;
    bool turbo;
    int mask;
  } cases[] = {{true, P::PhysStand, 0.0f, false, 15}, {false, P::PhysStand, 0.5f, false, 3},
               {false, P::PhysStand, 1.0f, false, 7},  {false, P::PhysWalk, 3.0f, false, 7},
               {false, P::PhysJog, 7.0f, false, 15},   {false, P::PhysJog, 7.0f, true, 15},
               {false, P::PhysRun, 8.0f, true, 15}};
  t_Player &p = Player[1];
  for (const Case &c : cases) {
    p.m_state[1] = c.interceptor;
    p.m_playerPhysic.m_currentPhysAction = c.bits;
    p.m_playerPhysic.m_speed = c.speed;
    p.m_playerPhysic.m_turbo = c.turbo;
    EXPECT_EQ(t_PickupSkill::GetMotionType(&p), c.mask) << c.bits << " " << c.speed;
  }
}

// A standing picker uses only the rows from a stand; on the move the stretched steps fit too.
TEST_F(PlayerPickupTest, RowsByGait) {
  const PickupAnimInfo *step = Row(106), *stand = Row(105);
  ASSERT_TRUE(step && stand);
  ASSERT_EQ(step->m_motionType, 4);
  // Beyond the standing rows' reach (x 1.3 for a stretchable row) but within the step's.
  const float ahead = stand->m_ballDistance * 1.3f + 1.0f;
  ASSERT_LT(ahead, step->m_ballDistance * 1.3f);
  const float y = step->m_ballTrans.y;
  t_Player &standing = Picker(ahead, y, PersonPhysic::PhysStand, 0.0f);
  EXPECT_FALSE(t_PickupSkill::GetAnimation(&standing, &t_Ball::g_gameBall, false));
  t_Player &walking = Picker(ahead, y, PersonPhysic::PhysWalk, 3.0f);
  ASSERT_TRUE(t_PickupSkill::GetAnimation(&walking, &t_Ball::g_gameBall, false));
  EXPECT_NE(walking.m_personRecord.m_pickupRow->m_motionType & 12, 0);
  // Next to him the stand-up fits.
  t_Player &close = Picker(stand->m_ballDistance * 1.2f, stand->m_ballTrans.y, PersonPhysic::PhysStand, 0.0f);
  ASSERT_TRUE(t_PickupSkill::GetAnimation(&close, &t_Ball::g_gameBall, false));
  EXPECT_LE(close.m_personRecord.m_pickupRow->m_motionType, 2);
}

// A ball lying still on the floor (its centre one radius up) is within a standing player's reach
// in either clip set: he bends for it and takes it at the grab without any stretch.
TEST_F(PlayerPickupTest, AStandingPlayerTakesABallAtRestOnTheFloor) {
  constexpr float kOnTheFloor = 4.695f;
  for (int set : {1, 2}) {
    int index = -1;
    for (int i = 0; i < kPlayers && index < 0; ++i)
      if (Player[i].ClipSet() == set) index = i;
    ASSERT_GE(index, 0) << "no player of clip set " << set;
    const PickupAnimGroup &g = set == 2 ? PickupAnimations.m_pickuppg : PickupAnimations.m_pickup;
    const PickupAnimInfo *low = nullptr;
    for (int i = 0; i < g.m_count; ++i)
      if (g.m_pInfo[i].m_motionType <= 2 && (!low || g.m_pInfo[i].m_ballTrans.y < low->m_ballTrans.y)) low = &g.m_pInfo[i];
    ASSERT_TRUE(low);
    t_Player &p = Picker(low->m_ballDistance * Player[index].GetScale().z, kOnTheFloor, PersonPhysic::PhysStand, 0.0f, index);
    ASSERT_TRUE(t_PickupSkill::CanPersonGrabBall(&p)) << "set " << set << " lowest standing row " << low->m_anim << " at "
                                                      << low->m_ballTrans.y << " in";
    PersonSkillSharedData &r = p.m_personRecord;
    EXPECT_LE(r.m_pickupRow->m_motionType, 2) << set;
    EXPECT_LT(std::fabs(r.m_pickupRow->m_ballTrans.y * p.GetScale().y - kOnTheFloor), 6.0f) << set;
    p.m_tasks.SetAllSequence(static_cast<void (*)(t_Player *)>(TaskPickupBall));
    for (int i = 0; i < 60 && !p.HoldsBall() && p.m_tasks.IsInTask(); ++i) {
      Run(1);
      TaskPickupBall(&p);
    }
    EXPECT_TRUE(p.HoldsBall()) << "set " << set;
    EXPECT_EQ(r.m_pickupAdjust, 0) << set;
    // The ball back on the floor for the other set.
    t_Ball &ball = t_Ball::g_gameBall;
    if (p.HoldsBall()) p.m_currentSkill->DetachBall(&ball);
    p.m_tasks.ClearAllSequence();
    ball.m_ai.m_holder = nullptr;
    ball.m_anchor = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldLoose;
    ball.m_ai.m_looseType = t_BallAI::LooseFloor;
    Spread();
  }
}

TEST_F(PlayerPickupTest, HeightErrorTolerance) {
  const PickupAnimInfo *row = Row(105);
  ASSERT_TRUE(row);
  struct Case {
    float error;
    bool fits;
  } cases[] = {{0.0f, true}, {5.5f, true}, {6.5f, false}};
  for (const Case &c : cases) {
    t_Player &p = Picker(row->m_ballDistance * 1.2f, row->m_ballTrans.y + c.error, PersonPhysic::PhysStand, 0.0f);
    EXPECT_EQ(t_PickupSkill::GetAnimation(&p, &t_Ball::g_gameBall, false), c.fits) << c.error;
  }
}

TEST_F(PlayerPickupTest, RefusedPickups) {
  const PickupAnimInfo *row = Row(105);
  ASSERT_TRUE(row);
  const int savedType = overlay->m_gameType;
  // Behind him, and in game type 5.
  t_Player &p = Picker(-row->m_ballDistance * 1.2f, row->m_ballTrans.y, PersonPhysic::PhysStand, 0.0f);
  EXPECT_FALSE(t_PickupSkill::CanPersonGrabBall(&p));
  Picker(row->m_ballDistance * 1.2f, row->m_ballTrans.y, PersonPhysic::PhysStand, 0.0f);
  overlay->m_gameType = 5;
  EXPECT_FALSE(t_PickupSkill::CanPersonGrabBall(&p));
  overlay->m_gameType = savedType;
  EXPECT_TRUE(t_PickupSkill::CanPersonGrabBall(&p));
  EXPECT_EQ(p.m_action.m_animation, p.m_personRecord.m_pickupAnim);
}

// A pickup that needs a stretch of 2.5 or more gives up once; the count survives while the ball is
// free, and the next attempt stretches as far as it must and takes the ball at the grab.
TEST_F(PlayerPickupTest, ABigStretchIsAbandonedOnceThenAlwaysGrabs) {
  const PickupAnimInfo *row = Row(106);
  ASSERT_TRUE(row);
  for (int attempt = 0; attempt < 2; ++attempt) {
    t_Player &p = Picker(row->m_ballDistance * 1.2f, row->m_ballTrans.y, PersonPhysic::PhysWalk, 3.0f);
    PersonSkillSharedData &r = p.m_personRecord;
    ASSERT_TRUE(t_PickupSkill::CanPersonGrabBall(&p)) << attempt;
    p.m_tasks.SetAllSequence(static_cast<void (*)(t_Player *)>(TaskPickupBall));
    Run(1);
    // The ball turns out to lie far beyond the clip's step.
    r.m_pickupBall = p.m_playerPhysic.m_position + Vec3(0.0f, row->m_ballTrans.y, 200.0f);
    HoldBallAt(r.m_pickupBall);
    TaskPickupBall(&p);
    if (attempt == 0) {
      // Abandoned: the clip ends at once and the count survives, since the ball is still free.
      EXPECT_EQ(r.m_pickupAdjust, 1);
      EXPECT_FALSE(p.m_tasks.IsInTask());
      continue;
    }
    EXPECT_TRUE(p.m_tasks.IsInTask());
    EXPECT_GE(p.m_playerPhysic.m_scale.x, 2.5f);
    // At the ball frame the hands are nowhere near, but this attempt takes it.
    for (int i = 0; i < 60 && !p.HoldsBall(); ++i) {
      Run(1);
      TaskPickupBall(&p);
    }
    EXPECT_TRUE(p.HoldsBall());
  }
}

// A player whose run is played by his clip's root travel has no physic speed, only this tick's step:
// he still heads for where the rolling ball will be, not for where it is, and gets there first
// (chasing it from behind, or meeting it only as it arrives, lets a long rebound roll out of
// bounds).
TEST_F(PlayerPickupTest, ARunnerMovedByHisClipHeadsForTheInterceptPoint) {
  t_Ball &ball = t_Ball::g_gameBall;
  HoldBallAt(Vec3(-100.0f, 10.0f, 0.0f));
  // The ball rolls along +x at 5 in a tick.
  for (int i = 0; i < t_BallFlight::kEntries; ++i) ball.m_flight.m_positions[i] = Vec3(-100.0f + 5.0f * float(i), 10.0f, 0.0f);
  t_Player &p = Player[1];
  PlaceAt(p, Vec3(0.0f, 0.0f, -150.0f), 0.0f);
  PersonPhysic &physic = p.m_playerPhysic;
  physic.m_currentPhysAction = PersonPhysic::PhysRun;
  const PickupAnimGroup &g = PickupAnimations.m_pickup;
  int lead = 1 << 20;
  for (int i = 0; i < g.m_count; ++i) lead = std::min(lead, g.m_pInfo[i].m_ballFrame.GetGame(&p));
  struct Case {
    const char *what;
    float speed, step;
    bool ahead;
  } cases[] = {{"a runner moved by his clip", 0.0f, 7.0f, true},
               {"a runner moved by his physic", 7.0f, 7.0f, true},
               {"a stander", 0.0f, 0.0f, false}};
  for (const Case &c : cases) {
    physic.m_speed = c.speed;
    physic.m_step = c.step;
    Vec3 where;
    const int ticks = t_PickupSkill::FindIntercept(&p, &ball, where);
    if (!c.ahead) {
      EXPECT_EQ(ticks, 0) << c.what;
      EXPECT_FLOAT_EQ(where.x, -100.0f) << c.what;
      continue;
    }
    // He gets to the meeting point ahead of the ball, by the ticks his quickest pickup clip needs
    // to reach its ball frame.
    EXPECT_GT(ticks, 10) << c.what;
    const float rolled = (where.x + 100.0f) / 5.0f;
    EXPECT_GE(rolled, float(ticks + lead)) << c.what;
    EXPECT_LE(rolled, float(ticks + lead + 1)) << c.what;
    EXPECT_NEAR(physic.CalcDistance(where) / c.step, float(ticks), 1.0f) << c.what;
  }

  // A ball bouncing over his head: he makes for where it comes down within his clips' reach.
  for (int i = 0; i < t_BallFlight::kEntries; ++i) ball.m_flight.m_positions[i].y = i < 40 ? 150.0f : 10.0f;
  physic.m_speed = physic.m_step = 7.0f;
  Vec3 where;
  ASSERT_GE(t_PickupSkill::FindIntercept(&p, &ball, where), 0);
  EXPECT_FLOAT_EQ(where.y, 10.0f);
  EXPECT_GE(where.x, -100.0f + 5.0f * 40.0f);
}

TEST_F(PlayerPickupTest, Credits) {
  struct Case {
    const char *name;
    bool interceptor;
    int hold, loose;
    int lastTouched;  // -1 none
    int stealer;      // credited with the steal, -1 none
    int rebound;      // the statistic, -1 none
  } cases[] = {
      {"an interceptor steals the pass", true, t_BallAI::HoldPass, t_BallAI::LooseNone, -1, 6, -1},
      {"a team-mate knocked it free", false, t_BallAI::HoldLoose, t_BallAI::LooseSteal, 7, 7, -1},
      {"a missed shot is a defensive rebound", false, t_BallAI::HoldMissedShot, t_BallAI::LooseNone, -1, -1,
       StatDefensiveRebounds},
      {"a loose ball off the floor", false, t_BallAI::HoldLoose, t_BallAI::LooseFloor, -1, -1, StatDefensiveRebounds},
  };
  const auto state = GameState.m_state;
  GameState.m_state = t_GameState::InPlay;
  for (const Case &c : cases) {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_ai.m_holdMode = c.hold;
    ball.m_ai.m_looseType = c.loose;
    ball.m_ai.m_possessionTeam = 0;
    GameRules.m_lastPossession.m_player = &Player[2];
    GameRules.m_lastTouched.m_player = c.lastTouched >= 0 ? &Player[c.lastTouched] : nullptr;
    GameState.m_fastBreak = 0;
    t_Player &p = Player[6];
    p.m_state[1] = c.interceptor;
    const int steals = c.stealer >= 0 ? Player[c.stealer].m_gameStats->add(StatSteals, 0) : 0;
    const int turnovers = Player[2].m_gameStats->add(StatTurnovers, 0);
    const int rebounds = c.rebound >= 0 ? p.m_gameStats->add(c.rebound, 0) : 0;
    t_PickupSkill::UpdateStatsAndSound(&p, &ball);
    if (c.stealer >= 0) {
      EXPECT_EQ(Player[c.stealer].m_gameStats->add(StatSteals, 0), steals + 1) << c.name;
      EXPECT_EQ(Player[2].m_gameStats->add(StatTurnovers, 0), turnovers + 1) << c.name;
    }
    if (c.rebound >= 0) EXPECT_EQ(p.m_gameStats->add(c.rebound, 0), rebounds + 1) << c.name;
    EXPECT_EQ(GameState.m_fastBreak, 1) << c.name;
    p.m_state[1] = 0;
  }

  // Fetching the ball off the floor for a throw-in after it went out is no rebound.
  t_Ball &ball = t_Ball::g_gameBall;
  ball.m_ai.m_holdMode = t_BallAI::HoldLoose;
  ball.m_ai.m_looseType = t_BallAI::LooseFloor;
  GameState.m_state = t_GameState::Inbound;
  GameState.m_fastBreak = 0;
  t_Player &p = Player[6];
  const int rebounds = p.m_gameStats->add(StatDefensiveRebounds, 0) + p.m_gameStats->add(StatOffensiveRebounds, 0);
  t_PickupSkill::UpdateStatsAndSound(&p, &ball);
  EXPECT_EQ(p.m_gameStats->add(StatDefensiveRebounds, 0) + p.m_gameStats->add(StatOffensiveRebounds, 0), rebounds);
  EXPECT_EQ(GameState.m_fastBreak, 0);
  GameState.m_state = state;
}

}  // namespace
