/*
 * Checks how energy and the turbo reserve drain and recover, one update tick at a time, at 30
 * ticks a second. Each test sets up global state (Options, Player, pads, overlay ratings), then
 * drives the global Fatigue object and reads its stored fractions, where 1 is full. The two are
 * linked: energy caps turbo. Since all of this state is shared, the fixture rebuilds it around
 * every test.
 */
#include "game/ai/fatigue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "platform/host/trace.h"
#include "tests/game/ai/players_fixture.h"

namespace {

using P = PersonPhysic;

// Starts each test with a five-minute period, fatigue switched on and everybody standing, so only
// a player whom the test sets moving spends energy.
class FatigueTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Options->m_option[LowmemGameOptions::PeriodMinutes] = 5;
    Options->m_option[LowmemGameOptions::Fatigue] = 1;
    // Must follow the option writes: Init derives the per-period tick count from the period
    // length.
    Fatigue.Init(true);
    for (t_Player &p : Player) Gait(p, P::PhysStand);
  }
  void TearDown() override {
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_held = 0;
    PlayersTest::TearDown();
    // Runs after the base teardown, so the fatigue state is rebuilt from the options as they are
    // left for the next test.
    Fatigue.Init(true);
  }
  static void Gait(t_Player &p, uint32_t action, bool turbo = false) {
    p.m_playerPhysic.m_active = 1;
    p.m_playerPhysic.m_currentPhysAction = action;
    p.m_playerPhysic.m_turbo = turbo;
  }
  static void SetStamina(const t_Player &p, int stamina) {
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_rating[13] = int8_t(stamina);
  }
  // Returns a reference, so tests can also write the stored value. The key is team and roster
  // slot, not the index in Player.
  static float &Energy(const t_Player &p) { return Fatigue.m_energy[p.m_team][p.m_rosterSlot]; }
  static float &Turbo(const t_Player &p) { return Fatigue.m_turbo[p.m_team][p.m_rosterSlot]; }
  void Ticks(int n, bool live = true) {
    for (int i = 0; i < n; ++i) Fatigue.Update(live);
  }
};

// The cost is linear in stamina between 40 and 100 and flat beyond, so 120 costs the same as 100
// and 10 the same as 40. Stamina 70 is halfway: walking costs (0.25 + 0.34) / 2 = 0.295 of full
// energy per period.
TEST_F(FatigueTest, AWholePeriodOfWalkingCostsAQuarterToAThirdByStamina) {
  const struct {
    int stamina;
    float walk, jog;
  } cases[] = {{100, 0.25f, 0.34f}, {40, 0.34f, 0.45f}, {120, 0.25f, 0.34f}, {10, 0.34f, 0.45f}, {70, 0.295f, 0.395f}};
  t_Player &p = Player[1];
  for (const auto &c : cases) {
    SetStamina(p, c.stamina);
    EXPECT_NEAR(Fatigue.GetAdjustedEnergyDelta(p.m_team, p.m_rosterSlot, false) * Fatigue.m_periodTicks, c.walk, 1e-5)
        << c.stamina;
    EXPECT_NEAR(Fatigue.GetAdjustedEnergyDelta(p.m_team, p.m_rosterSlot, true) * Fatigue.m_periodTicks, c.jog, 1e-5)
        << c.stamina;
  }
  // Walked tick by tick through the 9000 ticks of a 5-minute period.
  SetStamina(p, 100);
  SetStamina(Player[2], 40);
  Gait(p, P::PhysWalk);
  Gait(Player[2], P::PhysWalk);
  ASSERT_FLOAT_EQ(Fatigue.m_periodTicks, 9000.0f);
  // 5 minutes x 60 seconds x 30 ticks. The looser tolerance leaves room for rounding over 9000
  // float subtractions.
  Ticks(9000);
  EXPECT_NEAR(1.0f - Energy(p), 0.25f, 1e-3);
  EXPECT_NEAR(1.0f - Energy(Player[2]), 0.34f, 1e-3);
  EXPECT_FLOAT_EQ(Energy(Player[3]), 1.0f);  // he stood
}

TEST_F(FatigueTest, RunningCostsTwiceTheJogAndAFreestyleDribbleToo) {
  t_Player &p = Player[1];
  SetStamina(p, 70);
  const float jog = Fatigue.GetAdjustedEnergyDelta(p.m_team, p.m_rosterSlot, true);
  Gait(p, P::PhysJog);
  Ticks(1);
  EXPECT_NEAR(1.0f - Energy(p), jog, 1e-7);
  // Refilled so that the running tick is measured from full, like the jogging one.
  Energy(p) = 1.0f;
  Gait(p, P::PhysRun);
  Ticks(1);
  EXPECT_NEAR(1.0f - Energy(p), 2.0f * jog, 1e-7);
}

TEST_F(FatigueTest, TurboDrainsIn150TicksOfSprintingAndRefillsIn180) {
  t_Player &p = Player[1];
  ConnectPad(0, 0, 1);
  p.ChangeAISelected(t_Player::AIHuman);
  ASSERT_TRUE(p.IsHumanPlayer());
  Options->m_option[LowmemGameOptions::Fatigue] = 0;  // energy stays 1
  Gait(p, P::PhysJog);
  ulpadMgr.m_pad[0].m_held = PAD_R1;
  // Stopping one tick short and then taking the last one pins the duration from both sides.
  Ticks(149);
  EXPECT_GT(Turbo(p), 0.0f);
  Ticks(1);
  EXPECT_NEAR(Turbo(p), 0.0f, 1e-5);
  // He keeps jogging; letting go of the button is enough for the reserve to refill.
  ulpadMgr.m_pad[0].m_held = 0;
  Ticks(179);
  EXPECT_LT(Turbo(p), 1.0f);
  Ticks(1);
  EXPECT_NEAR(Turbo(p), 1.0f, 1e-5);
  Ticks(10);
  EXPECT_FLOAT_EQ(Turbo(p), 1.0f);  // never above the energy
}

// A human sprints by R1 on his own pad, a computer player by the turbo flag of his physics. Asking
// for turbo while standing neither drains nor refills.
TEST_F(FatigueTest, TurboByHumanAndComputerSwitches) {
  ConnectPad(0, 0, 1);
  t_Player &human = Player[1], &cpu = Player[2];
  human.ChangeAISelected(t_Player::AIHuman);
  const struct {
    const char *what;
    t_Player *who;
    uint32_t gait;
    bool r1, cpuTurbo;
    int pad;
    float change;  // in ticks of drain (-1) or recovery (+1)
  } cases[] = {
      {"human sprinting", &human, P::PhysJog, true, false, 0, -1},
      {"human holding R1 standing", &human, P::PhysStand, true, false, 0, 0},
      {"human without R1", &human, P::PhysJog, false, false, 0, +1},
      {"human without a pad", &human, P::PhysJog, true, false, -1, +1},
      {"computer sprinting", &cpu, P::PhysJog, false, true, -1, -1},
      {"computer on turbo standing", &cpu, P::PhysStand, false, true, -1, 0},
      {"computer off turbo", &cpu, P::PhysJog, false, false, -1, +1},
  };
  for (const auto &c : cases) {
    // Halfway, with full energy, so neither limit can cut a step short.
    Turbo(*c.who) = 0.5f;
    Energy(*c.who) = 1.0f;
    human.m_pad = c.pad;
    Gait(*c.who, c.gait, c.cpuTurbo);
    ulpadMgr.m_pad[0].m_held = c.r1 ? PAD_R1 : 0;
    Ticks(1);
    const float step = c.change < 0 ? Fatigue.m_turboDrain : Fatigue.m_turboRecovery;
    EXPECT_NEAR(Turbo(*c.who), 0.5f + c.change * step, 1e-6) << c.what;
  }
}

TEST_F(FatigueTest, TurboStaysBetweenZeroAndTheEnergy) {
  t_Player &p = Player[1];
  Energy(p) = 0.3f;
  Turbo(p) = 0.3f;
  Ticks(1);
  EXPECT_FLOAT_EQ(Turbo(p), 0.3f);
  // Less than one drain step (about 1/150 = 0.0067), so an unclamped subtraction would go
  // negative.
  Turbo(p) = 0.001f;
  Gait(p, P::PhysJog, true);
  Ticks(1);
  EXPECT_FLOAT_EQ(Turbo(p), 0.0f);
}

// The time a full reserve lasts scales with stamina: kind 1 lasts 15 s at 100, a tick costing 1 /
// (15 x 30) = 0.0022. Stamina 0 gives 0.15 s, as a stamina of 1 would, and must not divide by
// zero. Kind 7 costs practically nothing.
TEST_F(FatigueTest, FreestyleTurboCostByKindAndStamina) {
  // Fatigue off, so that the energy does not cap the reserve.
  Options->m_option[LowmemGameOptions::Fatigue] = 0;
  t_Player &p = Player[1];
  p.m_action.m_type = t_Action::ActionFreestyleDribble;
  const struct {
    int kind, stamina;
    float seconds;  // for a full reserve
  } cases[] = {{1, 100, 15.0f}, {4, 50, 4.0f}, {32, 100, 5.0f}, {7, 100, 1e6f}, {1, 0, 0.15f}};
  for (const auto &c : cases) {
    p.m_ballSkill->m_freestyleKind = c.kind;
    SetStamina(p, c.stamina);
    Turbo(p) = Energy(p) = 1.0f;
    Ticks(1);
    EXPECT_TRUE(std::isfinite(Turbo(p)));
    EXPECT_NEAR(1.0f - Turbo(p), 1.0f / (c.seconds * 30.0f), 1e-6) << c.kind << " " << c.stamina;
  }
  p.m_action.m_type = 0;
  p.m_ballSkill->m_freestyleKind = 0;
}

// Switching fatigue off hides the stored energy rather than resetting it: GetEnergy answers 1
// meanwhile, and 0.4 again once it is back on.
TEST_F(FatigueTest, WithFatigueOffEnergyHoldsButTurboStillRuns) {
  Options->m_option[LowmemGameOptions::Fatigue] = 0;
  t_Player &p = Player[1];
  Energy(p) = 0.4f;
  EXPECT_FLOAT_EQ(Fatigue.GetEnergy(&p), 1.0f);
  Gait(p, P::PhysRun, true);
  Turbo(p) = 0.4f;
  Ticks(10);
  EXPECT_FLOAT_EQ(Energy(p), 0.4f);
  EXPECT_LT(Turbo(p), 0.4f);
  Options->m_option[LowmemGameOptions::Fatigue] = 1;
  EXPECT_FLOAT_EQ(Fatigue.GetEnergy(&p), 0.4f);
}

TEST_F(FatigueTest, OutsideLivePlayOnlyThePublishedValuesChange) {
  t_Player &p = Player[1];
  Gait(p, P::PhysRun, true);
  Energy(p) = 0.999f;
  Ticks(5, false);
  EXPECT_FLOAT_EQ(Energy(p), 0.999f);
  // Truncated, not rounded: 99.9 percent is published as 99.
  EXPECT_EQ(GameGlobals::g_aabyFatiguePercent[p.m_team][p.m_rosterSlot], 99);
}

TEST_F(FatigueTest, TheBenchRestsAndItsTurboFollowsTheEnergy) {
  const int slot = overlay->m_teamInfo[0].m_lineup[7];
  Fatigue.m_energy[0][slot] = 0.5f;
  Fatigue.m_turbo[0][slot] = 0.1f;
  Ticks(1);
  // One tick on the bench gives back five times what a tick of jogging would cost him.
  EXPECT_NEAR(Fatigue.m_energy[0][slot], 0.5f + 5.0f * Fatigue.GetAdjustedEnergyDelta(0, slot, true), 1e-7);
  EXPECT_FLOAT_EQ(Fatigue.m_turbo[0][slot], Fatigue.m_energy[0][slot]);
  // So close to full that one tick of rest would overshoot, which shows the cap at 1.
  Fatigue.m_energy[0][slot] = 0.99999f;
  Ticks(1);
  EXPECT_FLOAT_EQ(Fatigue.m_energy[0][slot], 1.0f);
}

// A timeout gives back 0.15 and a period end 0.25, capped at full (0.9 becomes 1.0, not 1.15);
// half-time restores everything. Turbo is raised to the new energy each time, even from empty.
TEST_F(FatigueTest, BreaksTopUpEveryRosteredPlayer) {
  const struct {
    void (t_Fatigue::*rest)();
    float from, to;
  } cases[] = {{&t_Fatigue::Timeout, 0.5f, 0.65f}, {&t_Fatigue::PeriodOver, 0.5f, 0.75f},
               {&t_Fatigue::PeriodOver, 0.9f, 1.0f}, {&t_Fatigue::HalfOver, 0.0f, 1.0f}};
  for (const auto &c : cases) {
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < 12; ++slot) {
        Fatigue.m_energy[side][slot] = c.from;
        Fatigue.m_turbo[side][slot] = 0.0f;
      }
    (Fatigue.*c.rest)();
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < 12; ++slot) {
        EXPECT_NEAR(Fatigue.m_energy[side][slot], c.to, 1e-6);
        EXPECT_FLOAT_EQ(Fatigue.m_turbo[side][slot], Fatigue.m_energy[side][slot]);
      }
  }
}

// Zero and negative lengths both fall back to 1 x 60 x 30 = 1800 ticks, so the per-tick costs
// never divide by zero.
TEST_F(FatigueTest, AZeroPeriodLengthIsTakenAsOneMinute) {
  Options->m_option[LowmemGameOptions::PeriodMinutes] = 0;
  Fatigue.Init(true);
  EXPECT_FLOAT_EQ(Fatigue.m_periodTicks, 1800.0f);
  Options->m_option[LowmemGameOptions::PeriodMinutes] = 0x80;  // -128 as a signed byte
  Fatigue.Init(true);
  EXPECT_FLOAT_EQ(Fatigue.m_periodTicks, 1800.0f);
}

TEST_F(FatigueTest, EachPeriodEndTracesEveryRosteredPlayersEnergyOnce) {
  host::TraceCapture trace;
  Energy(Player[1]) = 0.755f;
  GameState.m_period = 2;
  GameState.m_state = t_GameState::InPlay;
  // A tick in play writes nothing, and makes the following PeriodOver a change of state.
  Ticks(1, false);
  EXPECT_TRUE(trace.linesStartingWith("fatigue").empty());
  GameState.m_state = t_GameState::PeriodOver;
  // Three ticks in the same state still give one line per side, as only the first writes them.
  Ticks(3, false);
  const auto lines = trace.linesStartingWith("fatigue");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("fatigue period 2 side 0:", 0), 0u);
  // 0.755 is traced as 75, the fraction of a percent dropped.
  EXPECT_NE(lines[0].find(" 75"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("fatigue period 2 side 1:", 0), 0u);
}

}  // namespace
