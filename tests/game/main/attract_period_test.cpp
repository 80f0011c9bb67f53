// A whole attract period played by the game alone through the real loop: the warm-up, the walk to
// the centre circle, the toss, the jump and the tap, play with the clocks running, the buzzer and
// the period-over screen, and the end of the demonstration.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/gameglobals.h"
#include "game/ai/shothistory.h"
#include "game/ai/skill.h"
#include "tests/game/main/shell_fixture.h"

namespace {

struct PeriodRun {
  std::vector<int> phases;        // each state entered, in order
  std::vector<uint64_t> lengths;  // frames spent in it
  int firstHolder = -1;
  int droppedTosses = 0;
  int endCode = -1;
};

class AttractPeriod : public ShellTest {
 protected:
  // Enough for the period with its throw-ins and the period-over screen.
  static constexpr uint64_t kFrames = 20000;
  // One period from power-on, as seen before each frame. `holdJumpers`: the first toss's jumpers
  // never jump.
  PeriodRun Play(bool holdJumpers = false) {
    host::mutableSettings().seed = 7;
    withoutPictures();
    PeriodRun r;
    m_run = &r;
    m_held = holdJumpers;
    m_inPlay = false;
    m_lastHold = t_BallAI::HoldNone;
    // The loop's events stay registered for every run of the test.
    if (!m_registered)
      for (uint64_t f = 1; f < kFrames; ++f) at(f, [this] { Watch(); });
    m_registered = true;
    launch(/*attract=*/true);
    run(kFrames);
    r.endCode = endCode();
    m_run = nullptr;
    return r;
  }

 private:
  // Before each frame.
  void Watch() {
    PeriodRun &r = *m_run;
    const int s = GameState.m_state;
    if (r.phases.empty() || r.phases.back() != s) {
      r.phases.push_back(s);
      r.lengths.push_back(0);
    }
    ++r.lengths.back();
    t_Ball &ball = t_Ball::g_gameBall;
    if (ball.m_ai.m_holdMode == t_BallAI::HoldDroppedToss && m_lastHold != t_BallAI::HoldDroppedToss) {
      ++r.droppedTosses;
      m_held = false;
    }
    m_lastHold = ball.m_ai.m_holdMode;
    // Kept from jumping: no jump tick, and no reaction, since neither goes up.
    if (m_held && s == t_GameState::TossBall)
      for (int i : {2, 7}) Player[i].m_currentSkill->m_tipOffFrame = -1;
    if (!m_inPlay && s == t_GameState::InPlay) {
      m_inPlay = true;
      r.firstHolder = ball.m_ai.m_holder ? ball.m_ai.m_holder->m_index : -1;
    }
  }

  PeriodRun *m_run = nullptr;
  bool m_registered = false, m_held = false, m_inPlay = false;
  int m_lastHold = t_BallAI::HoldNone;
};

// The program itself, twice with one seed: the same trace byte for byte; the phases in order, none
// stalled, every violation followed by a throw-in and live play again; the tap to a team-mate behind
// the winning jumper; the end reason.
// More than the period with its stoppages and the period-over screen need.
constexpr uint64_t kProgramFrames = 20000;

TEST(AttractPeriodProgram, PlaysAPeriodByItselfTheSameWayForOneSeed) {
#if HOOP_SANITIZE
  // Two whole drawn periods of the instrumented program take far too long; the period itself is
  // proved in-process by the AttractPeriod tests, which the sanitizers do run.
  GTEST_SKIP() << "two whole periods of the program under the sanitizers";
#endif
  const std::string disc = HOOP_TEST_DISC;
  const std::string program = disc.substr(0, disc.rfind('/')) + "/hoopdemo";
  // A whole period's trace is tens of megabytes: each is read a line at a time, hashed, and only
  // the match flow's lines are kept.
  uint64_t hashes[2] = {};
  std::string flow[2], outputs[2];
  for (int k = 0; k < 2; ++k) {
    // One name for both: the trace shows the program's arguments.
    const std::string trace = ::testing::TempDir() + "period-" + std::to_string(getpid()) + ".trace";
    // Bound on frames, so that a stalled match ends the run (and fails below) instead of hanging.
    const std::string cmd = program + " --headless --mode attract --seed 7 --exit-with-reason --frames " +
                            std::to_string(kProgramFrames) + " --trace " + trace + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) outputs[k].append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 11) << outputs[k];
    std::ifstream in(trace, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    for (std::string line; std::getline(in, line);) {
      for (unsigned char c : line) h = (h ^ c) * 1099511628211ull;
      h = (h ^ '\n') * 1099511628211ull;
      if (line.find(" gamestate ") != std::string::npos || line.find(" tip-off: ") != std::string::npos ||
          line.find(" rules violation ") != std::string::npos)
        flow[k] += line + "\n";
    }
    hashes[k] = h;
    std::remove(trace.c_str());
  }
  EXPECT_NE(outputs[0].find("END_REASON 1"), std::string::npos);
  ASSERT_FALSE(flow[0].empty());
  EXPECT_EQ(hashes[0], hashes[1]) << "the two traces differ";

  // "F<frame> V<field> gamestate <from> -> <to> ...", the violations and the tap.
  std::vector<std::string> phases;
  std::vector<uint64_t> entered;
  std::vector<uint64_t> violations;
  int winner = -1, receiver = -1;
  std::istringstream lines(flow[0]);
  for (std::string line; std::getline(lines, line);) {
    unsigned long long frame = 0;
    char from[32], to[32];
    if (std::sscanf(line.c_str(), "F%llu V%*d gamestate %31s -> %31s", &frame, from, to) == 3) {
      phases.push_back(to);
      entered.push_back(frame);
    }
    if (line.find(" rules violation ") != std::string::npos && std::sscanf(line.c_str(), "F%llu", &frame) == 1)
      violations.push_back(frame);
    int jumper = -1, mate = -1;
    if (std::sscanf(line.c_str(), "F%*u V%*d tip-off: player %d taps the ball at height %*f to player %d", &jumper,
                    &mate) == 2) {
      winner = jumper / 5;
      receiver = mate;
    }
  }
  // The opening in this order (a toss that falls untouched is tossed again: the tip-off and the
  // toss repeat); after the tip only the phases of live play and its stoppages (no time-out, period
  // start or game over in an attract period); the buzzer last.
  ASSERT_GE(phases.size(), 5u);
  size_t tip = 3;
  while (tip + 1 < phases.size() && phases[tip] == "TipOff" && phases[tip + 1] == "TossBall") tip += 2;
  EXPECT_EQ(std::vector<std::string>(phases.begin(), phases.begin() + 3),
            (std::vector<std::string>{"PreGame", "TipOff", "TossBall"}));
  ASSERT_LT(tip, phases.size());
  EXPECT_EQ(phases[tip], "InPlay");
  EXPECT_EQ(phases.back(), "PeriodOver");
  const std::vector<std::string> live = {"InPlay", "ShotMade", "FreeThrow", "Inbound", "ShotPending"};
  // A shot in the air at the buzzer enters the period's end twice: at the buzzer and once it is
  // decided.
  size_t last = phases.size();
  while (last > tip + 2 && phases[last - 2] == "PeriodOver") --last;
  for (size_t i = tip + 1; i + 1 < last; ++i)
    EXPECT_NE(std::find(live.begin(), live.end(), phases[i]), live.end()) << phases[i];
  // No phase stalls: each phase of the opening within its bound, every later phase within the
  // period.
  auto bound = [](const std::string &phase) -> uint64_t {
    return phase == "PreGame" ? 900 : phase == "TipOff" ? 400 : phase == "TossBall" ? 200 : 9001;
  };
  for (size_t i = 1; i < entered.size(); ++i) EXPECT_LE(entered[i] - entered[i - 1], bound(phases[i - 1])) << phases[i - 1];
  // The game clock ran the whole period, from the catch of the tap to the buzzer: 9000 frames, and
  // more with the clock stopped at stoppages.
  EXPECT_GE(entered.back() - entered[tip], 9000u);
  // Every violation stops play on its frame.
  for (uint64_t f : violations)
    EXPECT_NE(std::find(entered.begin(), entered.end(), f), entered.end()) << "no stoppage at the violation of frame " << f;
  ASSERT_TRUE(winner == 0 || winner == 1);
  if (winner == 0)
    EXPECT_TRUE(receiver == 0 || receiver == 3) << receiver;
  else
    EXPECT_TRUE(receiver == 5 || receiver == 8) << receiver;
}

// Jumpers that never go up let the toss fall: the referee marks it dropped, everyone is placed on
// his spot at once, and a second toss is won.
TEST_F(AttractPeriod, ADroppedTossIsTossedAgain) {
  const PeriodRun r = Play(/*holdJumpers=*/true);
  EXPECT_EQ(r.droppedTosses, 1);
  ASSERT_GE(r.phases.size(), 7u);
  EXPECT_EQ(std::vector<int>(r.phases.begin(), r.phases.begin() + 6),
            (std::vector<int>{t_GameState::PreGame, t_GameState::TipOff, t_GameState::TossBall, t_GameState::TipOff,
                              t_GameState::TossBall, t_GameState::InPlay}));
  // With possessions played, stoppages (throw-ins) can carry the period past the run's frames.
  EXPECT_TRUE(r.phases.back() == t_GameState::PeriodOver || r.phases.back() == t_GameState::Inbound) << r.phases.back();
  // The placed players are at their spots at once: the second gathering takes a few frames only.
  ASSERT_GE(r.lengths.size(), 4u);
  EXPECT_LE(r.lengths[3], 5u);
  EXPECT_TRUE(r.firstHolder == 0 || r.firstHolder == 3 || r.firstHolder == 5 || r.firstHolder == 8);
  EXPECT_EQ(r.endCode, 1);
}

// The pre-game warm-up with its six practice balls: shots go up, and none of them is counted when
// the tip-off gathering starts.
TEST_F(AttractPeriod, TheWarmupShootsSixBallsAndCountsNothing) {
  host::mutableSettings().seed = 7;
  withoutPictures();
  int mostActive = 0, shotFrames = 0, shotsAtTipOff = -1, pointsAtTipOff = -1;
  bool practiceBallsAway = false, gameBallBack = false;
  for (uint64_t f = 1; f < 900; ++f)
    at(f, [&] {
      if (GameState.IsState(t_GameState::PreGame, 0)) {
        int active = 0;
        for (int n = 1; n <= 6; ++n) {
          const t_Ball &ball = t_Ball::g_extraBalls[n - 1];
          active += ball.m_active;
          if (ball.m_active && ball.m_ai.m_holdMode == t_BallAI::HoldShot) ++shotFrames;
        }
        mostActive = std::max(mostActive, active);
      } else if (shotsAtTipOff < 0 && GameState.IsState(t_GameState::TipOff, 0)) {
        shotsAtTipOff = ShotHistory.m_nShots;
        pointsAtTipOff = GameGlobals::GetPoints(0) + GameGlobals::GetPoints(1);
        practiceBallsAway = true;
        for (const t_Ball &ball : t_Ball::g_extraBalls) practiceBallsAway = practiceBallsAway && !ball.m_active;
        gameBallBack = t_Ball::g_gameBall.m_active != 0;
      }
    });
  launch(/*attract=*/true);
  run(900);
  endCode();
  EXPECT_EQ(mostActive, 6);
  EXPECT_GT(shotFrames, 0);
  EXPECT_EQ(shotsAtTipOff, 0);
  EXPECT_EQ(pointsAtTipOff, 0);
  EXPECT_TRUE(practiceBallsAway);
  EXPECT_TRUE(gameBallBack);
}

}  // namespace
