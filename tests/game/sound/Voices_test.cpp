#include "game/sound/Voices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "game/ai/gamestate.h"
#include "game/sound/AmbientFX.h"
#include "game/viewer/FrameViewer.h"
#include "platform/host/trace.h"
#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

struct Request {
  int table = -1, phrase = -1;
};

// The shouts, chants and arena one-shots requested while f runs: "voice T:P" and "ambient one-shot N".
template <class F>
std::vector<std::string> Requests(F f) {
  host::TraceCapture cap;
  f();
  std::vector<std::string> out;
  for (const std::string &l : cap.lines())
    if (l.rfind("voice ", 0) == 0 || l.rfind("ambient ", 0) == 0) out.push_back(l);
  return out;
}

Request Voice(const std::string &line) {
  Request r;
  std::sscanf(line.c_str(), "voice %d:%d", &r.table, &r.phrase);
  return r;
}

class VoicesTest : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    m_saved = {voices.m_bEnabled, voices.m_chantTeam, voices.m_coachVoice[0], voices.m_coachVoice[1]};
    voices.m_bEnabled = 1;
    overlay->m_gameType = GameTypeAttract;
    CrowdMood::s_bNailBiter = 0;
    CrowdMood::s_iCrowdVolAdjust = 0;
  }
  void TearDown() override {
    voices.m_bEnabled = m_saved[0];
    voices.m_chantTeam = m_saved[1];
    voices.m_coachVoice[0] = m_saved[2];
    voices.m_coachVoice[1] = m_saved[3];
    CrowdMood::s_bNailBiter = 0;
    CommentTest::TearDown();
  }
  std::array<int, 4> m_saved{};
};

TEST_F(VoicesTest, TheCoachesNeverShareAVoice) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random.SetState(seed);
    voices.Init(kClub[0]);
    EXPECT_NE(voices.m_coachVoice[0], voices.m_coachVoice[1]) << seed;
    EXPECT_GE(voices.m_coachVoice[0], 0);
    EXPECT_LE(voices.m_coachVoice[1], 2);
  }
}

// Only a league club's home crowd chants, and never in a special game.
TEST_F(VoicesTest, OnlyALeagueHomeClubIsChanted) {
  const struct {
    int club;
    uint32_t gameType, subType;
    int chant;
  } cases[] = {{11, GameTypeAttract, 0, 11},   {28, GameTypeMatch, 0, 28}, {29, GameTypeAttract, 0, -1},
               {30, GameTypeAttract, 0, -1},   {11, GameTypeSpecial, 1, -1}, {11, GameTypeSpecial, 4, 11}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.club << " " << c.gameType << " " << c.subType);
    overlay->m_gameType = c.gameType;
    overlay->m_subType = c.subType;
    voices.Init(c.club);
    EXPECT_EQ(voices.m_chantTeam, c.chant);
    const std::vector<std::string> req = Requests([] { voices.TriggerChant(); });
    if (c.chant < 0) {
      EXPECT_TRUE(req.empty());
    } else {
      ASSERT_EQ(req.size(), 1u);
      const Request r = Voice(req[0]);
      EXPECT_EQ(r.table, 4);
      EXPECT_TRUE(r.phrase == 1167 + c.chant || r.phrase == 1196 + c.chant) << r.phrase;
    }
  }
}

// A crowd voice has nothing for a basket (1) or an accepted call (8): the voice is still drawn, and
// nothing more.
TEST_F(VoicesTest, ACrowdShoutForABasketOrAnAcceptedCallRequestsNothing) {
  for (VoiceTrigger t : {VoiceHighlight, VoiceAccepted}) {
    const uint32_t before = Random.GetState();
    EXPECT_TRUE(Requests([&] { voices.TriggerCrowd(t); }).empty());
    EXPECT_EQ(DrawsSince(before), 1);
  }
  const std::vector<std::string> req = Requests([] { voices.TriggerCrowd(VoiceSteal); });
  ASSERT_EQ(req.size(), 1u);
  const int p = Voice(req[0]).phrase;
  bool inACrowdVoice = false;
  for (int base : Voices::kCrowdVoice) inACrowdVoice |= p >= base + 102 && p <= base + 116;
  EXPECT_TRUE(inACrowdVoice) << p;
}

// Which coach speaks: a steal is always answered by the other side's coach, a foul by the side's own.
TEST_F(VoicesTest, CoachesAnswerForTheirOwnOrTheOtherSide) {
  voices.Init(kClub[0]);
  const struct {
    VoiceTrigger trigger;
    int team, coach, first;
  } cases[] = {{VoiceSteal, 0, 1, 140}, {VoiceSteal, 1, 0, 140}, {VoiceFoul, 0, 0, 50}, {VoiceBlock, 1, 1, 65}};
  for (const auto &c : cases) {
    for (int n = 0; n < 20; ++n) {
      const std::vector<std::string> req = Requests([&] { voices.TriggerCoach(c.trigger, c.team); });
      ASSERT_EQ(req.size(), 1u);
      const int base = Voices::kCoachVoice[voices.m_coachVoice[c.coach]];
      const int p = Voice(req[0]).phrase;
      EXPECT_GE(p, base + c.first) << c.trigger;
      EXPECT_LT(p, base + c.first + 15) << c.trigger;
    }
  }
}

TEST_F(VoicesTest, PlayersShoutFromTheirBlocks) {
  const std::vector<std::string> req = Requests([] { voices.TriggerPlayer(VoiceShot); });
  ASSERT_EQ(req.size(), 1u);
  const int p = Voice(req[0]).phrase;
  bool found = false;
  for (int base : Voices::kPlayerVoice) found |= p >= base + 175 && p < base + 190;
  EXPECT_TRUE(found) << p;
  // A random shout draws from the seventy generic ones.
  const int q = Voice(Requests([] { voices.TriggerPlayer(VoiceRandom); })[0]).phrase;
  found = false;
  for (int base : Voices::kPlayerVoice) found |= q >= base + 30 && q < base + 100;
  EXPECT_TRUE(found) << q;
}

class AmbientTest : public VoicesTest {
 protected:
  void SetUp() override {
    VoicesTest::SetUp();
    voices.Init(kClub[0]);
    GameGlobals::g_iTimeRemainingMinutes = 3;
    GameGlobals::g_iTimeRemainingSeconds = 0;
    m_frame = FrameViewer::s_frame;
    m_periodOver = GameState.m_periodOverResult;
    m_pause = GameState.m_pause;
    m_inPlay = GameGlobals::g_bBallInPlay;
  }
  void TearDown() override {
    FrameViewer::s_frame = m_frame;
    GameState.m_periodOverResult = m_periodOver;
    GameState.m_pause = m_pause;
    GameGlobals::g_bBallInPlay = m_inPlay;
    VoicesTest::TearDown();
  }
  uint64_t m_frame = 0;
  int m_periodOver = 0, m_pause = 0, m_inPlay = 0;
};

bool IsOneShot(const std::string &line, int first, int last) {
  int n = -1;
  return std::sscanf(line.c_str(), "ambient one-shot %d", &n) == 1 && n >= first && n <= last;
}

// What the crowd gets up to when a side brings the ball up: by the side, the score, the clock and
// the nail-biter flag.
TEST_F(AmbientTest, TheChantAndTheStingersFollowTheScoreAndTheClock) {
  const struct {
    int team, home, away, seconds;
    bool nailBiter;
    bool never;  // nothing whatever the draws
  } quiet[] = {
      {0, 62, 50, 180, false, true},  // home up by 12
      {1, 62, 50, 180, false, true},
      {0, 50, 50, 5, false, true},    // home ball, 5 s left
      {0, 50, 50, 5, true, true},
  };
  for (const auto &c : quiet) {
    SCOPED_TRACE(testing::Message() << c.team << " " << c.home << "-" << c.away << " " << c.seconds);
    SetPoints(0, c.home);
    SetPoints(1, c.away);
    GameGlobals::g_iTimeRemainingMinutes = int16_t(c.seconds / 60);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(c.seconds % 60);
    CrowdMood::s_bNailBiter = c.nailBiter;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      Random.SetState(seed);
      EXPECT_TRUE(Requests([&] { ambientFX.TriggerChant(c.team); }).empty());
    }
  }

  // An away ball in a nail-biter, 3 s left: the heartbeat or the defence shout, every time.
  SetPoints(0, 50);
  SetPoints(1, 51);
  GameGlobals::g_iTimeRemainingMinutes = 0;
  GameGlobals::g_iTimeRemainingSeconds = 3;
  CrowdMood::s_bNailBiter = 1;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Random.SetState(seed);
    const std::vector<std::string> req = Requests([] { ambientFX.TriggerChant(1); });
    ASSERT_EQ(req.size(), 1u);
    EXPECT_TRUE(IsOneShot(req[0], 14, 19)) << req[0];
  }

  // A home ball in a close game mid-period: the organ, the charge, the chant or nothing.
  CrowdMood::s_bNailBiter = 0;
  GameGlobals::g_iTimeRemainingMinutes = 3;
  int chants = 0, stingers = 0, nothing = 0;
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    Random.SetState(seed);
    const std::vector<std::string> req = Requests([] { ambientFX.TriggerChant(0); });
    if (req.empty()) {
      ++nothing;
    } else if (req[0].rfind("voice 4:", 0) == 0) {
      ++chants;
    } else {
      EXPECT_TRUE(IsOneShot(req[0], 20, 30)) << req[0];
      ++stingers;
    }
  }
  EXPECT_GT(chants, 0);
  EXPECT_GT(stingers, 0);
  EXPECT_GT(nothing, chants + stingers / 2);
}

TEST_F(AmbientTest, OneShotsAndDittiesDrawFromTheirGroups) {
  EXPECT_TRUE(Requests([] { ambientFX.TriggerOneShot(5); }).empty());
  EXPECT_TRUE(IsOneShot(Requests([] { ambientFX.TriggerOneShot(0); })[0], 23, 25));
  EXPECT_TRUE(IsOneShot(Requests([] { ambientFX.TriggerOneShot(4); })[0], 14, 14));
  EXPECT_TRUE(IsOneShot(Requests([] { ambientFX.TriggerBandLoop(); })[0], 0, 9));
  // Every occasion draws the next ditty of the one group: eight in a row are all different.
  std::vector<int> ditties;
  for (int n = 0; n < 8; ++n) {
    const std::vector<std::string> req = Requests([&] { ambientFX.TriggerDitty(n % 2 ? DittyGameOver : DittyHomeBasket); });
    ASSERT_EQ(req.size(), 1u);
    int d = -1;
    ASSERT_EQ(std::sscanf(req[0].c_str(), "ambient ditty %d", &d), 1);
    EXPECT_GE(d, 1231);
    EXPECT_LE(d, 1238);
    for (int seen : ditties) EXPECT_NE(seen, d);
    ditties.push_back(d);
  }
}

// A random shout every 150 frames of play; none between periods, while paused or with a dead ball.
TEST_F(AmbientTest, RandomShoutsComeEveryHundredAndFiftyFramesOfPlay) {
  GameState.m_periodOverResult = 0;
  GameState.m_pause = 0;
  GameGlobals::g_bBallInPlay = 1;
  int shouts = 0;
  for (uint64_t f = 1; f <= 900; ++f) {
    FrameViewer::s_frame = f;
    shouts += int(Requests([] { ambientFX.Update(); }).size());
  }
  EXPECT_EQ(shouts, 6);
  for (int blocked = 0; blocked < 3; ++blocked) {
    GameState.m_periodOverResult = blocked == 0;
    GameState.m_pause = blocked == 1;
    GameGlobals::g_bBallInPlay = blocked != 2;
    FrameViewer::s_frame = 300;
    EXPECT_TRUE(Requests([] { ambientFX.Update(); }).empty()) << blocked;
  }
}

}  // namespace
}  // namespace commenttest
