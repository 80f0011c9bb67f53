/*
 * Drives the sound hub one game event at a time and checks what it asked of the crowd, the
 * announcer, the commentary, the panels and the whistle. The hub leaves the last event as text in
 * SoundAI::s_fanOut: Event() returns the part before the first colon, and Steps() splits the rest
 * at its commas. Each test first sets the globals the hub reads, such as the shot kind, the ball's
 * flight, the distance table or the holder, then calls the hub and compares the text, the panel
 * region or the whistle counter. These globals outlive a test, so the fixture gives every test the
 * same starting values and random seed.
 */
#include "game/ai/soundai.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/physic.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// What the hub's last event asked for, step by step.
std::vector<std::string> Steps() {
  // "Pass 0 1 2: pass 8" comes back as the single step "pass 8". The next event overwrites the
  // buffer, so read it before calling the hub again.
  const std::string all = SoundAI::s_fanOut;
  std::vector<std::string> steps;
  // The search needs the space after the colon, so an event with no steps gives an empty list.
  // Callers that index the result rely on there being a step.
  const size_t colon = all.find(": ");
  if (colon == std::string::npos) return steps;
  std::string rest = all.substr(colon + 2);
  size_t at = 0;
  // The last step has no comma after it, so its end is taken as the text's size and the next start
  // lands past the end, which stops the loop. For "a, b" the starts are 0, 3 and then 6, against a
  // size of 4.
  while (at <= rest.size()) {
    size_t comma = rest.find(", ", at);
    if (comma == std::string::npos) comma = rest.size();
    steps.push_back(rest.substr(at, comma - at));
    at = comma + 2;
  }
  return steps;
}

// Matches from the start of a step, so "result" finds "result 3", while "timeout" does not find
// "popup timeout".
bool HasStep(const std::string &prefix) {
  for (const std::string &s : Steps())
    if (s.rfind(prefix, 0) == 0) return true;
  return false;
}

// With no colon in the text, find gives npos and the whole text is returned.
std::string Event() {
  const std::string all = SoundAI::s_fanOut;
  return all.substr(0, all.find(':'));
}

// Saves the shared state the tests overwrite, and starts each test with no panel up, no event
// text, the up-court trigger unarmed and a jumper by side 0, position 0, as the shot.
class SoundAITest : public PlayersTest {
 protected:
  // The saving comes after the base class's set-up, and TearDown restores before the base class's,
  // so the two nest.
  void SetUp() override {
    PlayersTest::SetUp();
    m_random = Random.GetState();
    m_flight = t_Ball::g_gameBall.m_flight;
    m_holder = t_Ball::g_gameBall.m_ai.m_holder;
    m_possession = t_Ball::g_gameBall.m_ai.m_possessionTeam;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kTablePlayers; ++i) m_distances[t][i] = BasketDistanceTable[t][i];
    soundFX = SoundFX();
    // An empty region matters to Timeout, which leaves out its popup step when a panel is already
    // up.
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    SoundAI::s_fanOut[0] = 0;
    SoundAI::m_bTimelineTrigger = 0;
    Comment::g_eshot = Comment::ShotJumper;
    Comment::g_iTeamIndex = Comment::g_iPosition = 0;
    // Without contacts a miss reads as result 0 and a basket as result 5, until a test sets
    // others.
    t_Ball::g_gameBall.m_flight.m_rim = t_Ball::g_gameBall.m_flight.m_board = 0;
    Random.SetState(1);
  }
  void TearDown() override {
    Random.SetState(m_random);
    t_Ball::g_gameBall.m_flight = m_flight;
    t_Ball::g_gameBall.m_ai.m_holder = m_holder;
    t_Ball::g_gameBall.m_ai.m_possessionTeam = m_possession;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kTablePlayers; ++i) BasketDistanceTable[t][i] = m_distances[t][i];
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    SoundAI::m_bTimelineTrigger = 0;
    Comment::g_eshot = 0;
    Comment::g_iTeamIndex = Comment::g_iPosition = 0;
    GameGlobals::g_anTimeoutsRemaining[0] = GameGlobals::g_anTimeoutsRemaining[1] = 0;
    PlayersTest::TearDown();
  }

  // The values found at set-up, put back by TearDown.
  uint32_t m_random = 0;
  t_BallFlight m_flight;
  t_Player *m_holder = nullptr;
  int m_possession = -1;
  // Indexed like BasketDistanceTable: the basket first, then the player's m_index.
  float m_distances[2][kTablePlayers];
};

// A home three with a passer: the crowd, the ditty and the announcer first, then in about a quarter
// of the draws the assist call instead of the result call, never both.
TEST_F(SoundAITest, AMadeHomeThreeWithAPasserEarnsTheAssistOrTheResultCall) {
  Comment::g_eshot = Comment::ShotThree;
  Comment::g_iTeamIndex = 0;
  Comment::g_iPosition = 1;
  int assists = 0;
  constexpr int kRuns = 400;
  for (uint32_t seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE(seed);
    // The multiplier spreads the seeds, so that successive runs do not start from neighbouring
    // generator states.
    Random.SetState(seed * 7919u);
    // The second argument is the passer's position, which comes back in "assist 0 2"; the call
    // further down passes -1 for a basket without a passer.
    SoundAI::ShotResult(true, 2);
    const std::vector<std::string> steps = Steps();
    // steps[3] is read below, so a shorter list must end the test here.
    ASSERT_GE(steps.size(), 4u) << SoundAI::s_fanOut;
    EXPECT_EQ(steps[0], "crowd 10 0");
    EXPECT_EQ(steps[1], "ditty");
    EXPECT_EQ(steps[2], "announce name 0 1 excited");
    const bool assist = steps[3] == "assist 0 2";
    // Two booleans that must differ: both calls together fail, and so does neither.
    EXPECT_NE(assist, HasStep("result")) << SoundAI::s_fanOut;
    assists += assist;
  }
  // 400 runs at one in four give 100 assists, and 61 to 139 pass. The standard deviation is about
  // 8.7, so the margin is more than four of them.
  EXPECT_GT(assists, kRuns / 4 - 40);
  EXPECT_LT(assists, kRuns / 4 + 40);

  // An away basket: the announcer names the scorer plainly, and no ditty plays.
  Comment::g_eshot = Comment::ShotJumper;
  // The position stays 1 from the first half, which is why the announcer's step reads "1 1".
  Comment::g_iTeamIndex = 1;
  SoundAI::ShotResult(true, -1);
  const std::vector<std::string> steps = Steps();
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[0], "crowd 5 1");
  EXPECT_EQ(steps[1], "announce name 1 1");
}

// The result kind comes from the prediction's first rim and board contacts: with both, the later one.
TEST_F(SoundAITest, TheResultKindFollowsTheLaterFirstContact) {
  // Misses give 0 for no contact, 1 for the rim and 2 for the board; baskets give 5, 3 and 4 in
  // the same order. The ticks decide when both were touched: rim at 10 and board at 20 is a board
  // result, 2 for a miss and 4 for a basket.
  const struct {
    bool made;
    int rim, board, rimTick, boardTick;
    int kind;
  } cases[] = {
      {false, 1, 1, 20, 10, 1},  // board then rim: off the rim
      {false, 1, 1, 10, 20, 2},  // rim then board: off the board
      {false, 0, 0, 0, 0, 0},    {false, 1, 0, 5, 0, 1}, {false, 0, 1, 0, 5, 2},
      {true, 0, 0, 0, 0, 5},     {true, 1, 0, 5, 0, 3},  {true, 0, 1, 0, 5, 4}, {true, 1, 1, 10, 20, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.made << c.rim << c.board << c.rimTick << c.boardTick);
    t_BallFlight &f = t_Ball::g_gameBall.m_flight;
    f.m_rim = c.rim, f.m_board = c.board, f.m_rimTick = c.rimTick, f.m_boardTick = c.boardTick;
    SoundAI::ShotResult(c.made, -1);
    EXPECT_TRUE(HasStep("result " + std::to_string(c.kind))) << SoundAI::s_fanOut;
    EXPECT_EQ(Steps()[0], c.made ? "crowd 5 0" : "crowd 6 0");
  }
}

// A passer at 90 with a receiver at 130 is a kick-out, kind 2; a receiver at 80 fed from 130 is an
// inside pass, kind 1. Other generic passes give 8. The passer's limit is strict, as exactly 100
// already fails.
TEST_F(SoundAITest, GenericPassesAreInsideOrKickOutsByTheDistancesToTheRim) {
  t_Player *passer = &Player[0], *receiver = &Player[1], *opponent = &Player[5];
  // The distances go into the row of the basket that t_Basket::GetIndex() names; in the other row
  // they would not steer the result.
  const int rim = t_Basket::GetIndex();
  const struct {
    float dp, dr;
    Comment::PassType kind;
    int expected;
  } cases[] = {
      {90, 130, Comment::PassGeneric, 2}, {130, 80, Comment::PassGeneric, 1},
      {100, 130, Comment::PassGeneric, 8},  // the passer is not inside
      {90, 110, Comment::PassGeneric, 8},   // the receiver is not far enough out
      {130, 80, Comment::PassInbound, 0},   // only generic passes are classified
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dp << " " << c.dr);
    BasketDistanceTable[rim][passer->m_index] = c.dp;
    BasketDistanceTable[rim][receiver->m_index] = c.dr;
    SoundAI::Pass(passer, receiver, c.kind);
    EXPECT_EQ(Event(), "Pass 0 " + std::to_string(passer->m_position) + " " + std::to_string(receiver->m_position));
    // The whole list is compared, so a pass must cause exactly one step.
    EXPECT_EQ(Steps(), std::vector<std::string>{"pass " + std::to_string(c.expected)});
  }
  // A receiver on the other side is reported as position -1.
  SoundAI::Pass(passer, opponent, Comment::PassGeneric);
  EXPECT_EQ(Event(), "Pass 0 " + std::to_string(passer->m_position) + " -1");
}

TEST_F(SoundAITest, ViolationsWhistleAnnounceAndBanterByKind) {
  const struct {
    ViolationType type;
    // -1 stands for a violation by the side as a whole, and is handed on as such in the banter
    // step.
    int player;
    bool whistle, announce, banter;
  } cases[] = {
      {ViolationShotClock, -1, false, false, true},  // the shot clock has its own buzzer
      {ViolationGoaltending, 3, true, false, false},
      {ViolationOutOfBounds, 2, true, true, true},
      {ViolationTravelling, 4, true, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.type));
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    // The counter keeps adding up over the cases, so each one compares the growth since this
    // reading.
    const uint32_t whistles = soundFX.m_triggered[SfxWhistle];
    SoundAI::Violation(c.type, 1, c.player);
    EXPECT_EQ(Steps()[0], "crowd 22 1");
    EXPECT_EQ(HasStep("whistle"), c.whistle);
    EXPECT_EQ(soundFX.m_triggered[SfxWhistle] - whistles, c.whistle ? 1u : 0u);
    EXPECT_EQ(HasStep("announce"), c.announce);
    // The player closes the step: out of bounds by player 2 must give "banter 3 1 1 2".
    EXPECT_EQ(HasStep("banter 3 1 1 " + std::to_string(c.player)), c.banter) << SoundAI::s_fanOut;
    EXPECT_TRUE(HasStep("violation"));
  }
  // A team violation shows the side's panel, a player's his own.
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_PlayerStat::g_osdplayerstat);
  // Empties the region, so the panel found next can only come from the shot clock violation.
  for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
  SoundAI::Violation(ViolationShotClock, 0, -1);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_TeamInfo::g_osdteaminfo);
  EXPECT_STREQ(OSD_TeamInfo::g_pszInfo, "24 second violation");
}

// The time-out panel shows the side's time-outs left for 5 s (150 frames), from text the hub keeps;
// with a panel already up only the whistle and the lines run.
TEST_F(SoundAITest, ATimeoutShowsTheTimeoutsLeftUnlessAPanelIsUp) {
  // One time-out left asks for the singular wording; the count of 3 further down asks for the
  // plural.
  GameGlobals::g_anTimeoutsRemaining[1] = 1;
  SoundAI::Timeout(Comment::TimeoutGeneral, 1);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"popup timeout \"1 timeout left\"", "whistle", "announce timeout",
                                               "timeout"}));
  ASSERT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_TeamInfo::g_osdteaminfo);
  EXPECT_EQ(OSD_TeamInfo::g_iHomeAway, 1);
  EXPECT_STREQ(OSD_TeamInfo::g_pszTitle, "Timeout Called");
  // Compares pointers, not text: the panel reads the hub's own buffer, which must therefore
  // outlast the call and stay unchanged while the panel is up.
  EXPECT_EQ(OSD_TeamInfo::g_pszInfo, SoundAI::s_timeoutText);
  EXPECT_STREQ(OSD_TeamInfo::g_pszInfo, "1 timeout left");
  // 149 draws leave the panel up, and the one after the loop is the 150th, which takes it down.
  for (int frame = 1; frame < 150; ++frame) OSD_Manager::Draw();
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_TeamInfo::g_osdteaminfo);
  OSD_Manager::Draw();
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), nullptr);

  GameGlobals::g_anTimeoutsRemaining[0] = 3;
  SoundAI::Timeout(Comment::TimeoutStopRun, 0);
  EXPECT_STREQ(OSD_TeamInfo::g_pszInfo, "3 timeouts left");

  // Another panel now holds the region. The time-out must leave it there and drop its popup step,
  // while the whistle still sounds once.
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_MediumScoreboard::g_osdmediumscoreboard, OSD_Manager::SetReplace);
  const uint32_t whistles = soundFX.m_triggered[SfxWhistle];
  SoundAI::Timeout(Comment::TimeoutGeneral, 0);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"whistle", "announce timeout", "timeout"}));
  EXPECT_EQ(soundFX.m_triggered[SfxWhistle] - whistles, 1u);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_MediumScoreboard::g_osdmediumscoreboard);
}

TEST_F(SoundAITest, FoulsReachTheCrowdPanelWhistleAnnouncerAndCommentaryInOrder) {
  // The full list is compared, so a step that is missing, added or out of order fails.
  SoundAI::Foul(FoulBlocking, 1, 2, 3, true);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"crowd 24 1", "popup foul", "whistle", "announce foul", "foul"}));
  SoundAI::Foul(FoulReachIn, 0, 1, 1, false);
  EXPECT_EQ(Steps()[0], "crowd 23 0");
}

// The up-court call fires once per arming, in the back court's trigger band during play; a ball
// handler who is in the front court first disarms it.
TEST_F(SoundAITest, TheUpCourtCallFiresAtMostOncePerArming) {
  // Players 0 to 4 are side 0 and 5 to 9 side 1, so this is the first player of the side on
  // offence.
  t_Player *h = &Player[GameState.m_offenseTeam * 5 + 0];
  // Multiplying x by this sign makes negative values the back court whichever end is attacked.
  const float dir = t_Court::GetIndex() == 1 ? 1.0f : -1.0f;  // toward the attacked end
  t_Ball::g_gameBall.m_ai.m_holder = h;

  h->m_playerPhysic.m_position = Vec3(-100.0f * dir, 0.0f, 0.0f);  // in the band
  SoundAI::m_bTimelineTrigger = 1;
  SoundAI::Update();
  EXPECT_EQ(Event(), "UpCourt " + std::to_string(h->m_team) + " " + std::to_string(h->m_position));
  EXPECT_EQ(Steps()[0], "chant " + std::to_string(h->m_team));
  EXPECT_EQ(SoundAI::m_bTimelineTrigger, 0);
  // Emptied by hand, so that text found after the next Update could only come from a second call.
  SoundAI::s_fanOut[0] = 0;
  SoundAI::Update();
  EXPECT_STREQ(SoundAI::s_fanOut, "");

  SoundAI::m_bTimelineTrigger = 1;
  h->m_playerPhysic.m_position = Vec3(60.0f * dir, 0.0f, 0.0f);  // past the front-court margin
  // Crossing the margin clears the trigger without a call, so going back into the band afterwards
  // stays silent.
  SoundAI::Update();
  EXPECT_EQ(SoundAI::m_bTimelineTrigger, 0);
  h->m_playerPhysic.m_position = Vec3(-100.0f * dir, 0.0f, 0.0f);
  SoundAI::Update();
  EXPECT_STREQ(SoundAI::s_fanOut, "");

  // Outside play the trigger waits.
  SoundAI::m_bTimelineTrigger = 1;
  // The handler still stands in the band, so the state is the one thing that holds the call back,
  // and the trigger must stay armed.
  GameState.m_state = t_GameState::Inbound;
  SoundAI::Update();
  EXPECT_EQ(SoundAI::m_bTimelineTrigger, 1);
}

TEST_F(SoundAITest, ReboundsAreOffensiveForThePossessingSide) {
  t_Player *home = &Player[3], *away = &Player[7];
  // Possession decides offensive or defensive, and the comment globals name the shooter, here the
  // home player himself. He gets rebound 2, his team-mate 0 and the away player 1.
  t_Ball::g_gameBall.m_ai.m_possessionTeam = 0;
  Comment::g_iTeamIndex = 0;
  Comment::g_iPosition = home->m_position;
  SoundAI::Rebound(home);
  EXPECT_EQ(Steps()[0], "crowd 17 0");
  EXPECT_EQ(Steps()[1], "rebound 2");  // his own shot
  SoundAI::Rebound(&Player[1]);
  EXPECT_EQ(Steps()[1], "rebound 0");
  SoundAI::Rebound(away);
  EXPECT_EQ(Steps()[0], "crowd 18 1");
  EXPECT_EQ(Steps()[1], "rebound 1");
  EXPECT_TRUE(HasStep("banter 4 1 0 0"));  // the other side's poor rebounding
}

// The period-over lines, then the band and the scoreboard screen; the computer's substitution panel
// always, its line only when asked.
TEST_F(SoundAITest, PeriodEndsAndSubstitutions) {
  // The period and the menu stack are outside the fixture's care, and QuarterOverBanter opens a
  // screen, so the test saves both and puts them back itself.
  const int saved = GameGlobals::g_eendperiod;
  const MenuSystem menus = g_menuSystem;
  for (int end : {1, 3}) {
    GameGlobals::g_eendperiod = end;
    SoundAI::QuarterOverBanter();
    EXPECT_EQ(Steps(), (std::vector<std::string>{end == 3 ? "game over" : "quarter over", "crowd 27 0",
                                                 "screen scoreboard"}));
    ASSERT_NE(g_menuSystem.TopTitle(), nullptr);
    EXPECT_STREQ(g_menuSystem.TopTitle(), "scoreboard");
  }
  g_menuSystem = menus;
  GameGlobals::g_eendperiod = saved;

  // Side, position and roster slot, then whether the line is spoken: false leaves the popup as the
  // single step.
  SoundAI::CPUSubstitution(1, 2, 4, false);
  EXPECT_EQ(Steps(), std::vector<std::string>{"popup substitution"});
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_CPUSubstitution::g_osdcpusubstitution);
  EXPECT_EQ(OSD_CPUSubstitution::g_iPosition, 2);
  EXPECT_EQ(OSD_CPUSubstitution::g_iRoster, 4);
  // It takes the region from another panel.
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_MediumScoreboard::g_osdmediumscoreboard, OSD_Manager::SetReplace);
  // Unlike a time-out, a substitution replaces the panel that is up.
  SoundAI::CPUSubstitution(0, 1, 3, true);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"popup substitution", "substitution"}));
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_CPUSubstitution::g_osdcpusubstitution);
}

}  // namespace
