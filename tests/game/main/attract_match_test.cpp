// The whole attract match without pictures: only legal changes of the match state, an end by
// itself within a bound on frames, a box score whose figures agree with each other and with the
// scoreboard, the same box score for one seed and another for another seed, and every seed of a
// sweep reaching the buzzer with both sides scoring.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/boxscore.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using S = t_GameState;

// More than a period with its stoppages, the period-over screen and the demonstration's end need;
// a stalled match runs into it.
constexpr uint64_t kMatchFrames = 16000;

// The attract period's game clock: five minutes of 30 ticks a second.
constexpr int kPeriodTicks = 5 * 60 * 30;

// The changes of the match state an attract period may show; any other is a fault.
const std::set<std::pair<int, int>> kLegal = {
    {S::PreGame, S::TipOff},      {S::TipOff, S::TossBall},       {S::TossBall, S::InPlay},
    {S::TossBall, S::TipOff},     {S::InPlay, S::ShotMade},       {S::InPlay, S::FreeThrow},
    {S::InPlay, S::Inbound},      {S::InPlay, S::ShotPending},    {S::InPlay, S::Timeout},
    {S::InPlay, S::PeriodOver},   {S::InPlay, S::GameOver},       {S::ShotMade, S::Inbound},
    {S::ShotMade, S::Timeout},    {S::ShotMade, S::PeriodOver},   {S::ShotPending, S::FreeThrow},
    {S::ShotPending, S::Inbound}, {S::FreeThrow, S::InPlay},      {S::FreeThrow, S::Inbound},
    {S::Inbound, S::InPlay},      {S::Inbound, S::Timeout},       {S::Inbound, S::Inbound},
    {S::Inbound, S::PeriodOver},  {S::Timeout, S::Inbound},       {S::PeriodStart, S::Inbound},
    {S::PeriodOver, S::PeriodStart}, {S::PeriodOver, S::TipOff},  {S::PeriodOver, S::GameOver},
    {S::PeriodOver, S::PeriodOver},  // a shot in the air at the buzzer, decided after it
};

// What the box score's figures must say of each other, for one side; the broken rules.
std::vector<std::string> BoxScoreFaults(int side) {
  std::vector<std::string> faults;
  auto expect = [&](bool ok, const std::string &what) {
    if (!ok) faults.push_back("side " + std::to_string(side) + ": " + what);
  };
  TeamStats &team = TeamGameStat[side];
  auto t = [&](int id) { return team.add(id, 0); };
  expect(t(StatPoints) == 2 * t(StatTwoMade) + 3 * t(StatThreeMade) + t(StatFreeThrowsMade), "points by kind");
  expect(t(StatPoints) == GameGlobals::GetPoints(side), "points = the scoreboard");
  expect(t(StatTwoMade) <= t(StatTwoAttempts), "twos made <= attempted");
  expect(t(StatThreeMade) <= t(StatThreeAttempts), "threes made <= attempted");
  expect(t(StatFreeThrowsMade) <= t(StatFreeThrowAttempts), "free throws made <= attempted");
  expect(t(StatFieldGoalsMade) == t(StatTwoMade) + t(StatThreeMade), "field goals = twos + threes");
  expect(t(StatFieldGoalAttempts) == t(StatTwoAttempts) + t(StatThreeAttempts), "field-goal attempts");
  expect(t(StatRebounds) == t(StatOffensiveRebounds) + t(StatDefensiveRebounds), "rebounds add up");
  const BoxLine line = TeamBoxLine(side);
  expect(line.points == t(StatPoints), "the team's line shows its points");

  // The players' sums against the team's.
  for (int id : {StatTwoMade, StatTwoAttempts, StatThreeMade, StatThreeAttempts, StatFreeThrowsMade,
                 StatFreeThrowAttempts, StatOffensiveRebounds, StatDefensiveRebounds, StatAssists, StatSteals,
                 StatBlocks, StatTurnovers, StatPersonalFouls}) {
    int sum = 0;
    for (int slot = 0; slot < kRosterSize; ++slot) {
      PlayerStats &p = PlayerGameStat[side][slot];
      sum += p.add(id, 0);
      expect(p.add(StatPoints, 0) == 2 * p.add(StatTwoMade, 0) + 3 * p.add(StatThreeMade, 0) +
                                         p.add(StatFreeThrowsMade, 0),
             "player points by kind");
    }
    // Violations charge the side and usually no player; so can a foul.
    if (id == StatTurnovers || id == StatPersonalFouls)
      expect(t(id) >= sum, "team statistic " + std::to_string(id) + " >= the players' " + std::to_string(sum));
    else
      expect(t(id) == sum, "team statistic " + std::to_string(id) + " = the players' " + std::to_string(sum));
  }
  return faults;
}

class AttractMatch : public ShellTest {
 protected:
  struct Run {
    std::vector<std::pair<int, int>> changes;  // every change of state seen between frames
    uint64_t frames = 0;
    int endCode = -1;
    int possessionTicks = 0;
    std::vector<std::string> faults[2];
    int minutes[2][kRosterSize] = {};
    int ticks[2][kRosterSize] = {};  // clock ticks on the court
    int points[2] = {};
    int fieldGoals[2] = {};
    // Missed shots off the rim: taken in hand (a rebound), or lost to a stoppage
    // (out of bounds, a violation, the buzzer) before anybody took them.
    int missesTaken = 0, missesLost = 0;
    int rebounds = 0;  // both sides'
    // Per side: field goals made by jump shot and by lay-up or dunk, passes caught by a team-mate
    // in live play, offensive and defensive rebounds, free throws attempted.
    int jumpShotsMade[2] = {}, insideMade[2] = {}, passesCaught[2] = {};
    int offensiveRebounds[2] = {}, defensiveRebounds[2] = {}, freeThrows[2] = {};
  };

  Run Play(uint32_t seed) {
    host::mutableSettings().seed = seed;
    withoutPictures();
    Run r;
    int last = -1;
    bool offTheRim = false;
    int reboundsBefore = 0;
    auto rebounds = [] {
      int n = 0;
      for (int side = 0; side < 2; ++side) n += TeamBoxLine(side).offensiveRebounds + TeamBoxLine(side).defensiveRebounds;
      return n;
    };
    int points[2] = {}, heldMode = t_BallAI::HoldNone, heldTeam = -1;
    for (uint64_t f = 1; f <= kMatchFrames; ++f)
      at(f, [&r, &last, &offTheRim, &reboundsBefore, &rebounds, &points, &heldMode, &heldTeam] {
        const int s = GameState.m_state;
        if (last >= 0 && s != last) r.changes.emplace_back(last, s);
        last = s;
        const t_BallAI &ai = t_Ball::g_gameBall.m_ai;
        // A field goal shows as two or three points more for a side; the ball still tells its kind.
        for (int side = 0; side < 2; ++side) {
          const int now = GameGlobals::GetPoints(side), gained = now - points[side];
          points[side] = now;
          if (gained != 2 && gained != 3) continue;
          if (ai.m_shotType == t_BallAI::ShotJumpShot) ++r.jumpShotsMade[side];
          if (ai.m_shotType == t_BallAI::ShotLayup || ai.m_shotType == t_BallAI::ShotDunk) ++r.insideMade[side];
        }
        // A pass in live play taken in hand by one of the passer's side.
        if (s == S::InPlay && heldMode == t_BallAI::HoldPass && ai.m_holdMode == t_BallAI::HoldPlayer && ai.m_holder &&
            ai.m_holder->m_team == heldTeam && heldTeam >= 0 && heldTeam < 2)
          ++r.passesCaught[heldTeam];
        heldMode = ai.m_holdMode;
        heldTeam = ai.m_possessionTeam;
        const bool free = ai.m_holdMode == t_BallAI::HoldMissedShot ||
                          (ai.m_holdMode == t_BallAI::HoldLoose && ai.m_looseType == t_BallAI::LooseFloor);
        if (s == S::InPlay && free && !ai.m_holder) {
          if (!offTheRim) reboundsBefore = rebounds();
          offTheRim = true;
        } else if (offTheRim) {
          // A player who takes the ball as it crosses the line has his rebound, then the stoppage.
          offTheRim = false;
          if (ai.m_holder || rebounds() > reboundsBefore)
            ++r.missesTaken;
          else if (s != S::InPlay)
            ++r.missesLost;
        }
      });
    launch(/*attract=*/true);
    r.frames = run(kMatchFrames);
    if (last != GameState.m_state) r.changes.emplace_back(last, GameState.m_state);
    r.possessionTicks = GameState.m_possessionTicks[0] + GameState.m_possessionTicks[1];
    r.endCode = endCode();  // the minutes are recorded at the end
    for (int side = 0; side < 2; ++side) {
      r.faults[side] = BoxScoreFaults(side);
      for (int slot = 0; slot < kRosterSize; ++slot) {
        r.minutes[side][slot] = PlayerBoxLine(side, slot).minutes;
        r.ticks[side][slot] = t_Player::PlayerMinutes[side][slot];
      }
      r.points[side] = GameGlobals::GetPoints(side);
      r.fieldGoals[side] = TeamBoxLine(side).fieldGoalsMade;
      r.rebounds += TeamBoxLine(side).offensiveRebounds + TeamBoxLine(side).defensiveRebounds;
      r.offensiveRebounds[side] = TeamBoxLine(side).offensiveRebounds;
      r.defensiveRebounds[side] = TeamBoxLine(side).defensiveRebounds;
      r.freeThrows[side] = TeamBoxLine(side).freeThrowAttempts;
    }
    return r;
  }
};

// A seed whose period shows every kind of play the match has: both sides score with jump shots
// and with lay-ups or dunks, catch passes and take rebounds at both ends, and a foul sends a
// player to the line. Attract fouls are rare (between two computer sides only a fall is judged a
// foul), so few seeds have them all.
constexpr uint32_t kShowcaseSeed = 114;

TEST_F(AttractMatch, APeriodEndsByItselfWithLegalPhasesAndABoxScoreThatAddsUp) {
  const Run r = Play(kShowcaseSeed);
  EXPECT_LT(r.frames, kMatchFrames) << "the match did not end by itself";
  EXPECT_EQ(r.endCode, 1);
  ASSERT_FALSE(r.changes.empty());
  EXPECT_EQ(r.changes.front(), std::make_pair(int(S::PreGame), int(S::TipOff)));
  EXPECT_EQ(r.changes.back().second, S::PeriodOver);
  for (const auto &[from, to] : r.changes) {
    EXPECT_TRUE(kLegal.count({from, to})) << "from " << from << " to " << to;
    // An attract period has no time-out, no second period and no game over.
    EXPECT_TRUE(to != S::Timeout && to != S::PeriodStart && to != S::GameOver) << to;
  }
  // The game clock counted every tick of the period but the last for one side or the other.
  EXPECT_EQ(r.possessionTicks, kPeriodTicks - 1);
  for (int side = 0; side < 2; ++side) {
    for (const std::string &fault : r.faults[side]) ADD_FAILURE() << fault;
    // Substitutions may come, but five stand on the court for every counted tick of the period: the
    // side's ticks add up to five times the clock's. The starters play, nobody plays longer than the
    // period, and the box score shows a player's minutes exactly when he played.
    int onCourt = 0;
    for (int slot = 0; slot < kRosterSize; ++slot) {
      const int ticks = r.ticks[side][slot];
      onCourt += ticks;
      if (slot < 5) {
        EXPECT_GT(ticks, 0) << "starter " << side << " " << slot << " never played";
      }
      EXPECT_LE(ticks, kPeriodTicks) << side << " " << slot;
      EXPECT_EQ(r.minutes[side][slot] > 0, ticks > 0) << side << " " << slot;
      EXPECT_LE(r.minutes[side][slot], 5) << side << " " << slot;
    }
    EXPECT_EQ(onCourt, 5 * (kPeriodTicks - 1)) << "side " << side;
    EXPECT_GT(r.fieldGoals[side], 0) << "side " << side << " scored no field goal";
  }
  // Every miss a player took in hand is one rebound in the box score, and no other is counted.
  EXPECT_GT(r.missesTaken, 0);
  EXPECT_EQ(r.rebounds, r.missesTaken) << r.missesTaken << " misses taken, " << r.missesLost << " lost";

  // Every kind of play, for both sides.
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE("side " + std::to_string(side));
    EXPECT_GT(r.jumpShotsMade[side], 0) << "no jump shot made";
    EXPECT_GT(r.insideMade[side], 0) << "no lay-up or dunk made";
    EXPECT_GT(r.passesCaught[side], 0) << "no pass caught";
    EXPECT_GT(r.offensiveRebounds[side], 0) << "no offensive rebound";
    EXPECT_GT(r.defensiveRebounds[side], 0) << "no defensive rebound";
  }
  // A foul stopped live play (or the shot in the air) for free throws, and they were shot.
  bool toTheLine = false;
  for (const auto &[from, to] : r.changes) toTheLine |= to == S::FreeThrow && (from == S::InPlay || from == S::ShotPending);
  EXPECT_TRUE(toTheLine) << "no foul led to free throws";
  EXPECT_GT(r.freeThrows[0] + r.freeThrows[1], 0);
}

// The program's box score, read from its error stream.
struct ProgramRun {
  int status = -1;
  std::string boxScore;  // the lines from "box score:" on
  std::string output;
};

// Starts the program on a seed; Finish reads what it wrote. Several can run at once: each writes
// far less than a pipe holds.
FILE *StartProgram(uint32_t seed) {
  const std::string disc = HOOP_TEST_DISC;
  const std::string program = disc.substr(0, disc.rfind('/')) + "/hoopdemo";
  const std::string cmd = program + " --headless --mode attract --seed " + std::to_string(seed) +
                          " --exit-with-reason --frames " + std::to_string(kMatchFrames) + " 2>&1";
  return popen(cmd.c_str(), "r");
}

ProgramRun Finish(FILE *p) {
  ProgramRun r;
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const size_t at = r.output.find("box score:");
  if (at != std::string::npos) r.boxScore = r.output.substr(at, r.output.find("END_REASON", at) - at);
  return r;
}

// The score and each side's field goals made, from the box score's text.
struct Score {
  int points[2] = {-1, -1};
  int fieldGoals[2] = {-1, -1};
};

Score ReadScore(const std::string &box) {
  Score s;
  std::istringstream in(box);
  int side = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.rfind(',');
    if (line.rfind("box score:", 0) == 0 && comma != std::string::npos) {
      std::sscanf(line.c_str() + line.rfind(' ', comma) + 1, "%d", &s.points[0]);
      std::sscanf(line.c_str() + line.rfind(' ') + 1, "%d", &s.points[1]);
    }
    const size_t team = line.find(" team ");
    if (team != std::string::npos && side < 2) {
      int minutes = 0;
      std::sscanf(line.c_str() + team + 6, "%d %d", &minutes, &s.fieldGoals[side]);
      ++side;
    }
  }
  return s;
}

TEST(AttractMatchProgram, OneSeedGivesOneBoxScoreAndAnotherSeedAnother) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "three whole matches of the instrumented program; the in-process match runs instead";
#endif
  FILE *runs[3] = {StartProgram(11), StartProgram(11), StartProgram(12)};
  const ProgramRun a = Finish(runs[0]), b = Finish(runs[1]), c = Finish(runs[2]);
  for (const ProgramRun *r : {&a, &b, &c}) {
    EXPECT_EQ(r->status, 11) << r->output;
    ASSERT_FALSE(r->boxScore.empty()) << r->output;
  }
  // After the timing report.
  EXPECT_LT(a.output.find("frames a second"), a.output.find("box score:"));
  EXPECT_EQ(a.boxScore, b.boxScore);
  EXPECT_NE(a.boxScore, c.boxScore);
  const Score s = ReadScore(a.boxScore);
  EXPECT_GE(s.points[0], 0);
  EXPECT_GE(s.points[1], 0);
}

// Every seed of the sweep reaches the buzzer and the demonstration's end, both sides scoring from
// the floor; a stall runs into the bound on frames and fails here.
TEST(AttractMatchProgram, TwentySeedsEachReachTheBuzzerWithBothSidesScoring) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "twenty whole matches of the instrumented program";
#endif
  // Four at a time: the rest of the test suite runs beside them.
  constexpr uint32_t kSeeds = 20, kAtOnce = 4;
  FILE *runs[kSeeds];
  for (uint32_t seed = 1; seed <= kAtOnce; ++seed) runs[seed - 1] = StartProgram(seed);
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    const ProgramRun r = Finish(runs[seed - 1]);
    if (seed + kAtOnce <= kSeeds) runs[seed + kAtOnce - 1] = StartProgram(seed + kAtOnce);
    EXPECT_EQ(r.status, 11) << "seed " << seed << "\n" << r.output;
    const Score s = ReadScore(r.boxScore);
    for (int side = 0; side < 2; ++side) {
      EXPECT_GT(s.points[side], 0) << "seed " << seed << " side " << side << "\n" << r.boxScore;
      EXPECT_GT(s.fieldGoals[side], 0) << "seed " << seed << " side " << side << "\n" << r.boxScore;
    }
  }
}

// Playable: controller 0 joins the home side on the controllers screen and starts the match, then
// pushes the stick round, shoots and passes now and then. The pad drives home players, its shots go
// up and are the home side's in the box score, and the run ends at the period's end.
TEST(PlayableMatchProgram, AScriptedControllerPlaysThePeriodToItsEnd) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a whole match of the instrumented program";
#endif
  std::string script = "0 0 connect pressure\n5 0 press RIGHT 2\n20 0 press CROSS 2\n";
  for (int k = 0; k < 140; ++k) {
    const int f = 1100 + 90 * k;
    const int x = (k * 53) % 256, y = (k * 97) % 256;
    script += std::to_string(f) + " 0 stick L " + std::to_string(x) + " " + std::to_string(y) + "\n";
    script += std::to_string(f + 30) + " 0 press CIRCLE 12\n";
    script += std::to_string(f + 60) + " 0 press CROSS 2\n";
  }
  const std::string dir = ::testing::TempDir() + "playable-" + std::to_string(getpid());
  const std::string scriptFile = dir + ".script", trace = dir + ".trace";
  FILE *f = std::fopen(scriptFile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string disc = HOOP_TEST_DISC;
  const std::string program = disc.substr(0, disc.rfind('/')) + "/hoopdemo";
  const std::string cmd = program + " --headless --mode playable --input script:" + scriptFile +
                          " --seed 11 --exit-with-reason --frames " + std::to_string(kMatchFrames + 4000) +
                          " --trace " + trace + " 2>&1";
  ProgramRun r = Finish(popen(cmd.c_str(), "r"));
  EXPECT_EQ(r.status, 14) << r.output;  // 10 + playable complete
  int drives = 0, presses = 0, homeShots = 0;
  std::set<int> driven;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    int player = -1, pad = -1;
    if (const size_t at = line.find(" pad 0 -> player "); at != std::string::npos) {
      ++drives;
      driven.insert(std::atoi(line.c_str() + at + 17));
    }
    if (const size_t at = line.find(" human "); at != std::string::npos &&
        std::sscanf(line.c_str() + at, " human %d pad %d:", &player, &pad) == 2 &&
        line.find(": shot press") != std::string::npos)
      ++presses;
    if (const size_t at = line.find(" shot player "); at != std::string::npos &&
        std::sscanf(line.c_str() + at, " shot player %d", &player) == 1 && presses > 0 && player < 5)
      ++homeShots;
  }
  std::remove(scriptFile.c_str());
  std::remove(trace.c_str());
  EXPECT_GT(drives, 0);
  for (int p : driven) EXPECT_TRUE(p >= 0 && p < 5) << "pad 0 drove player " << p << " of the away side";
  EXPECT_GT(presses, 0);
  EXPECT_GT(homeShots, 0);
  // The home side's attempts in the box score hold the pad's shots.
  std::istringstream box(r.boxScore);
  int attempts = -1;
  for (std::string line; std::getline(box, line);)
    if (const size_t at = line.find(" team "); at != std::string::npos && attempts < 0) {
      int minutes = 0, made = 0;
      std::sscanf(line.c_str() + at + 6, "%d %d-%d", &minutes, &made, &attempts);
    }
  EXPECT_GT(attempts, 0) << r.boxScore;
}

}  // namespace
