// The match's flow from the first tip to the end, frame by frame: an attract period on a seed of
// its own (the order of the states, how long a made basket stops play, what the statistics and the
// time-outs say at either end), and a scripted match in which a foul in the penalty, a made basket
// and a stoppage with a shot in the air each take play through their own states and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/boxscore.h"
#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "game/ai/shothistory.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using S = t_GameState;

constexpr uint64_t kMatchFrames = 16000;
constexpr int kPeriodTicks = 5 * 60 * 30;
constexpr int kShotMadeFrames = 9;

// The statistics a match counts (the derived ones follow from them).
constexpr int kCounted[] = {StatTwoMade,          StatTwoAttempts,       StatThreeMade,  StatThreeAttempts,
                            StatFreeThrowsMade,   StatFreeThrowAttempts, StatOffensiveRebounds,
                            StatDefensiveRebounds, StatAssists,          StatSteals,     StatBlocks,
                            StatTurnovers,        StatPersonalFouls,     StatTechnicalFouls};

// Everything either side and any player has counted so far, as "what = n" for each non-zero figure.
std::vector<std::string> CountedSoFar() {
  std::vector<std::string> out;
  for (int side = 0; side < 2; ++side)
    for (int id : kCounted) {
      if (int n = TeamGameStat[side].add(id, 0)) out.push_back("side " + std::to_string(side) + " stat " + std::to_string(id) + " = " + std::to_string(n));
      for (int slot = 0; slot < kRosterSize; ++slot)
        if (int n = PlayerGameStat[side][slot].add(id, 0))
          out.push_back("player " + std::to_string(side) + "/" + std::to_string(slot) + " stat " + std::to_string(id) +
                        " = " + std::to_string(n));
    }
  return out;
}

// The match state at the start of every frame, and what happened to it.
struct Flow {
  std::vector<int> frames;  // the state seen before frame f + 1
  std::vector<std::pair<int, int>> Changes() const {
    std::vector<std::pair<int, int>> out;
    for (size_t i = 1; i < frames.size(); ++i)
      if (frames[i] != frames[i - 1]) out.emplace_back(frames[i - 1], frames[i]);
    return out;
  }
  // The states in the order they came, each stay once.
  std::vector<int> Stays() const {
    std::vector<int> out;
    for (int s : frames)
      if (out.empty() || out.back() != s) out.push_back(s);
    return out;
  }
  // Each stay in `state`: its length in frames and the state after it (-1 at the end of the run).
  std::vector<std::pair<int, int>> StaysIn(int state) const {
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < frames.size();) {
      size_t j = i;
      while (j < frames.size() && frames[j] == frames[i]) ++j;
      if (frames[i] == state) out.emplace_back(int(j - i), j < frames.size() ? frames[j] : -1);
      i = j;
    }
    return out;
  }
};

class WholeMatchFlow : public ShellTest {
 protected:
  // Records the state before every frame of the run.
  void Watch(Flow &flow, uint64_t frames) {
    for (uint64_t f = 1; f <= frames; ++f) at(f, [&flow] { flow.frames.push_back(GameState.m_state); });
  }
};

// A whole attract period: the pre-game, the tip and the first live play in that order; only the
// states an attract period has; a made basket stops play for exactly nine frames before the
// throw-in; nothing is counted before the tip; at the end both sides still have seven time-outs,
// a player who was on the court for the whole period has five minutes, every recorded shot is the
// first period's and there are at least as many as field-goal attempts; the run ends with reason 1.
TEST_F(WholeMatchFlow, AnAttractPeriodRunsItsStatesInOrderAndEndsWithItsFiguresInPlace) {
  host::mutableSettings().seed = 5;
  withoutPictures();
  Flow flow;
  Watch(flow, kMatchFrames);
  std::vector<std::string> countedAtTheTip;
  int shotsAtTheTip = -1;
  for (uint64_t f = 1; f <= kMatchFrames; ++f)
    at(f, [&] {
      if (shotsAtTheTip >= 0 || GameState.m_state != S::TipOff) return;
      countedAtTheTip = CountedSoFar();
      shotsAtTheTip = ShotHistory.m_nShots;
    });
  launch(/*attract=*/true);
  const uint64_t frames = run(kMatchFrames);
  EXPECT_LT(frames, kMatchFrames) << "the match did not end by itself";

  const std::vector<int> stays = flow.Stays();
  ASSERT_GE(stays.size(), 4u);
  EXPECT_EQ(stays[0], S::PreGame);
  EXPECT_EQ(stays[1], S::TipOff);
  // A dropped toss is tossed again; then the tip is won and play is live.
  size_t live = 2;
  while (live + 1 < stays.size() && stays[live] == S::TossBall && stays[live + 1] == S::TipOff) live += 2;
  EXPECT_EQ(stays[live], S::TossBall);
  ASSERT_LT(live + 1, stays.size());
  EXPECT_EQ(stays[live + 1], S::InPlay);
  EXPECT_EQ(stays.back(), S::PeriodOver);
  const std::set<int> attract = {S::PreGame, S::TipOff,     S::TossBall,    S::InPlay,    S::ShotMade,
                                 S::FreeThrow, S::Inbound, S::ShotPending, S::PeriodOver};
  for (int s : stays) EXPECT_TRUE(attract.count(s)) << "state " << s;

  const auto made = flow.StaysIn(S::ShotMade);
  EXPECT_FALSE(made.empty()) << "no basket in the period";
  for (const auto &[length, next] : made)
    if (next == S::Inbound) EXPECT_EQ(length, kShotMadeFrames);

  EXPECT_EQ(shotsAtTheTip, 0) << "the warm-up's shots are in the shot history";
  for (const std::string &c : countedAtTheTip) ADD_FAILURE() << "counted before the tip: " << c;

  EXPECT_EQ(GameState.m_possessionTicks[0] + GameState.m_possessionTicks[1], kPeriodTicks - 1);
  EXPECT_EQ(GameGlobals::g_anTimeoutsRemaining[0], 7);
  EXPECT_EQ(GameGlobals::g_anTimeoutsRemaining[1], 7);
  int attempts = 0;
  for (int side = 0; side < 2; ++side) attempts += TeamGameStat[side].add(StatFieldGoalAttempts, 0);
  EXPECT_GE(ShotHistory.m_nShots, attempts);
  for (int i = 0; i < ShotHistory.m_nShots; ++i) EXPECT_EQ(ShotHistory.m_shots[i].Period(), 0) << "shot " << i;

  int ticks[2][kRosterSize];
  for (int side = 0; side < 2; ++side)
    for (int slot = 0; slot < kRosterSize; ++slot) ticks[side][slot] = t_Player::PlayerMinutes[side][slot];
  EXPECT_EQ(endCode(), 1);  // the minutes are recorded at the end
  int wholePeriod = 0;
  for (int side = 0; side < 2; ++side)
    for (int slot = 0; slot < kRosterSize; ++slot)
      if (ticks[side][slot] == kPeriodTicks - 1) {
        ++wholePeriod;
        EXPECT_EQ(PlayerBoxLine(side, slot).minutes, 5) << side << " " << slot;
      }
  EXPECT_GT(wholePeriod, 0) << "nobody played the whole period";
}

// The match plays by itself with three stoppages scripted into it: the first holder is fouled
// with his man's side in the penalty (to the line and back to live play); then a holder within
// range goes up with a sure shot, again until one goes in (a basket: nine frames of it, a
// throw-in, live play); then, with a shot in the air, a technical is called (play waits for the
// shot, goes to the line for the one attempt and resumes with a throw-in). Every change of state
// is one the match allows.
TEST_F(WholeMatchFlow, AFoulABasketAndAStopWithAShotInTheAirEachGoThroughTheirStates) {
  host::mutableSettings().seed = 11;
  withoutPictures();
  Flow flow;
  Watch(flow, kMatchFrames);
  enum Step { Foul, Basket, WaitForTheBasket, ShotInTheAir, Done };
  Step step = Foul;
  uint64_t fouledAt = 0, shotAt = 0, stoppedAt = 0;
  int pointsBefore = -1, scoringSide = -1;
  for (uint64_t f = 1; f <= kMatchFrames; ++f)
    at(f, [&, f] {
      t_Ball &ball = t_Ball::g_gameBall;
      t_Player *h = ball.m_ai.m_holder;
      if (step == WaitForTheBasket && GameState.m_state == S::ShotMade) step = ShotInTheAir;
      if (!GameState.IsState(S::InPlay, 0)) return;
      switch (step) {
        case Foul: {
          if (!h || h->m_action.IsActionCritical()) return;
          t_Player *fouler = &Player[(h->m_team ^ 1) * 5 + h->m_position];
          h->m_action.ClearAction();
          Fouls.m_teamFouls[fouler->m_team] = 5;
          ASSERT_TRUE(Fouls.DefensiveFoul(fouler, h, t_Fouls::DefOnHolder, false, 0));
          GameState.InitStopPlay();
          fouledAt = f;
          step = Basket;
          return;
        }
        case Basket: {
          if (!h || h->m_action.IsActionCritical() || t_Basket::GetShooterDistance(h) > 200.0f) return;
          h->m_shotPercentage = 200;  // made whatever the difficulty
          h->m_action.ClearAction();
          if (h->m_ballSkill->ShootBall(1, 1) != 1) return;
          scoringSide = h->m_team;
          pointsBefore = GameGlobals::GetPoints(scoringSide);
          shotAt = f;
          step = WaitForTheBasket;
          return;
        }
        case WaitForTheBasket:
          // A sure shot the rim or a block still kept out: the next holder tries again.
          if (h && f > shotAt + 30) step = Basket;
          return;
        case ShotInTheAir: {
          if (f < shotAt + 60 || ball.m_ai.m_holdMode != t_BallAI::HoldShot) return;
          t_Player *shooter = GameRules.m_lastPossession.m_player;
          ASSERT_NE(shooter, nullptr);
          ASSERT_TRUE(Fouls.DefensiveFoul(&Player[(shooter->m_team ^ 1) * 5], shooter, t_Fouls::DefTechnical, false, 0));
          GameState.InitStopPlay();
          stoppedAt = f;
          step = Done;
          return;
        }
        case Done:
          return;
      }
    });
  host::TraceCapture trace;
  launch(/*attract=*/true);
  run(kMatchFrames);
  ASSERT_EQ(step, Done) << "the script did not get through its stoppages";

  for (const auto &[from, to] : flow.Changes()) {
    static const std::set<std::pair<int, int>> kLegal = {
        {S::PreGame, S::TipOff},        {S::TipOff, S::TossBall},      {S::TossBall, S::InPlay},
        {S::TossBall, S::TipOff},       {S::InPlay, S::ShotMade},      {S::InPlay, S::FreeThrow},
        {S::InPlay, S::Inbound},        {S::InPlay, S::ShotPending},   {S::InPlay, S::PeriodOver},
        {S::ShotMade, S::Inbound},      {S::ShotMade, S::PeriodOver},  {S::ShotPending, S::FreeThrow},
        {S::ShotPending, S::Inbound},   {S::FreeThrow, S::InPlay},     {S::FreeThrow, S::Inbound},
        {S::Inbound, S::InPlay},        {S::Inbound, S::Inbound},      {S::Inbound, S::PeriodOver},
        {S::PeriodOver, S::PeriodOver},
    };
    EXPECT_TRUE(kLegal.count({from, to})) << "from " << from << " to " << to;
  }

  // From the frame a stoppage was made, the states it went through until live play again.
  auto after = [&flow](uint64_t frame) {
    std::vector<int> out;
    for (size_t i = frame - 1; i < flow.frames.size(); ++i) {
      if (out.empty() || out.back() != flow.frames[i]) out.push_back(flow.frames[i]);
      if (out.size() > 1 && out.back() == S::InPlay) break;
    }
    return out;
  };
  EXPECT_EQ(after(fouledAt + 1), (std::vector<int>{S::FreeThrow, S::InPlay}));
  const std::vector<int> basket = after(shotAt);
  EXPECT_EQ(basket, (std::vector<int>{S::InPlay, S::ShotMade, S::Inbound, S::InPlay}));
  EXPECT_GT(GameGlobals::GetPoints(scoringSide), pointsBefore);
  const auto made = flow.StaysIn(S::ShotMade);
  ASSERT_FALSE(made.empty());
  for (const auto &[length, next] : made)
    if (next == S::Inbound) EXPECT_EQ(length, kShotMadeFrames);
  EXPECT_EQ(after(stoppedAt + 1), (std::vector<int>{S::ShotPending, S::FreeThrow, S::Inbound, S::InPlay}));

  // One trace of it all: each stoppage's change of state is there.
  const std::vector<std::string> lines = trace.linesStartingWith("gamestate ");
  auto seen = [&lines](const std::string &change) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.find(change) != std::string::npos; });
  };
  EXPECT_TRUE(seen("InPlay -> FreeThrow"));
  EXPECT_TRUE(seen("InPlay -> ShotMade"));
  EXPECT_TRUE(seen("InPlay -> ShotPending"));
  EXPECT_TRUE(seen("ShotPending -> FreeThrow"));
  EXPECT_EQ(endCode(), 1);
}

}  // namespace
