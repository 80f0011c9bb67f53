/*
 * Sets up a score, shooter and period, calls the shot commentary, and compares the resulting
 * sentence with expected phrase numbers. A phrase is a table and an id: table 0 holds the
 * play-by-play voice, and the other tables hold the colour commentator. Calls append to one shared
 * phrase buffer counted by g_nPhrase, so a test that builds several sentences zeroes the count
 * between them. ShotAttempt or Shooter has to come before ShotResult, which reads the shot kind
 * and attempt state left in Comment's statics. Whether anything was handed over is read from
 * "comment sentence" lines in a trace capture, since the buffer alone cannot tell.
 */
#include "game/sound/Comment.h"

#include <gtest/gtest.h>

#include "game/ai/player.h"
#include "game/viewer/ScoreHistory.h"
#include "platform/host/trace.h"
#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

using ScoreCase = struct {
  Comment::ScoreNumberType type;
  int points;
  // Ids in table 0, in spoken order; an empty list means the number gets no phrase at all.
  std::vector<int> phrases;
};

// Up to 200 the id is a base plus the points: 4584 for ScoreFirst, 4380 for ScoreSecond. Above
// that the hundreds are one phrase and the remainder another, so 245 as ScoreFirst is 4784
// followed by 4584 + 45 = 4629. An exact 300 drops the remainder, and 400 is past the range and
// says nothing.
TEST_F(CommentTest, ScoreNumbersAboveTwoHundredSayTheHundredsFirst) {
  const ScoreCase cases[] = {
      {Comment::ScoreFirst, 0, {4584}},           {Comment::ScoreFirst, 102, {4686}},
      {Comment::ScoreFirst, 200, {4784}},         {Comment::ScoreFirst, 201, {4784, 4585}},
      {Comment::ScoreFirst, 245, {4784, 4629}},   {Comment::ScoreFirst, 299, {4784, 4683}},
      {Comment::ScoreFirst, 300, {4786}},         {Comment::ScoreFirst, 345, {4786, 4629}},
      {Comment::ScoreFirst, 399, {4786, 4683}},   {Comment::ScoreFirst, 400, {}},
      {Comment::ScoreSecond, 99, {4479}},         {Comment::ScoreSecond, 245, {4580, 4425}},
      {Comment::ScoreSecond, 300, {4582}},
  };
  for (const ScoreCase &c : cases) {
    SetPoints(1, c.points);
    // Without this the next number would be appended to the previous case's phrases.
    Comment::g_nPhrase = 0;
    Comment::ScoreNumber(c.type, 1);
    Sentence want;
    for (int id : c.phrases) want.push_back({0, id});
    EXPECT_EQ(Said(), want) << "type " << c.type << " points " << c.points;
  }
}

// The order is leader, leader's points, other club, other points. For 99-102 the away side leads,
// giving 4584 + 102 = 4686 for the first number and 4380 + 99 = 4479 for the second. At 88-88 the
// away side takes the leader's place.
TEST_F(CommentTest, ScoreNamesTheLeaderFirstAndTheAwaySideOnATie) {
  struct {
    int home, away;
    int first;  // the side named first
  } cases[] = {{99, 102, 1}, {88, 88, 1}, {70, 64, 0}};
  for (auto &c : cases) {
    SetPoints(0, c.home);
    SetPoints(1, c.away);
    Comment::g_nPhrase = 0;
    Comment::Score();
    const Sentence s = Said();
    ASSERT_EQ(s.size(), 4u);
    // Phrase ids are offset by club number, not by side, so the side has to be mapped through
    // kClub first.
    const int leader = kClub[c.first], other = kClub[1 - c.first];
    // The leader's name has two recordings and either may be drawn; the other club's name below
    // has a single id.
    EXPECT_TRUE(s[0] == (Phrase{0, 6143 + leader}) || s[0] == (Phrase{0, 5919 + leader})) << s[0];
    EXPECT_EQ(s[1], (Phrase{0, 4584 + (c.first ? c.away : c.home)}));
    EXPECT_EQ(s[2], (Phrase{0, 5950 + other}));
    EXPECT_EQ(s[3], (Phrase{0, 4380 + (c.first ? c.home : c.away)}));
  }
}

TEST_F(CommentTest, PlayerNamesFollowTheNameKindAndAreNotRepeated) {
  // A recorded name in each reading; the plain one has two recordings.
  Comment::PlayerNameByPosition(Comment::NameRecorded, 1, 2);
  Comment::PlayerNameByPosition(Comment::NameExcited, 1, 2);
  // Three direct calls for one player give three phrases: PlayerNameByPosition does not suppress
  // repeats. That check belongs to TriggerPlayerName, exercised further down.
  Comment::PlayerNameByPosition(Comment::NameNormal, 1, 2);
  Sentence s = Said();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], (Phrase{0, 3672 + NameOf(1, 2)}));
  EXPECT_EQ(s[1], (Phrase{0, 1778 + NameOf(1, 2)}));
  EXPECT_TRUE(s[2] == (Phrase{0, 2197 + NameOf(1, 2)}) || s[2] == (Phrase{0, 3253 + NameOf(1, 2)}));
  EXPECT_EQ(Comment::g_iLastPlayerSaid, NameOf(1, 2));

  // Without a recorded name, his line-up position is said (slot 3: 4110, excited 4115).
  Comment::g_nPhrase = 0;
  Comment::PlayerNameByPosition(Comment::NameNormal, kNamelessSide, kNamelessPosition);
  Comment::g_iLastPlayerSaid = -1;
  Comment::PlayerNameByPosition(Comment::NameExcited, kNamelessSide, kNamelessPosition);
  EXPECT_EQ(Said(), (Sentence{{0, 4110}, {0, 4115}}));

  // Not the same player twice in a row, unless forced; another player in between names him again.
  Comment::g_nPhrase = 0;
  Comment::TriggerPlayerName(Comment::NameRecorded, 0, 1, false);
  Comment::TriggerPlayerName(Comment::NameRecorded, 0, 1, false);
  Comment::TriggerPlayerName(Comment::NameRecorded, 0, 1, true);
  Comment::TriggerPlayerName(Comment::NameRecorded, 1, 4, false);
  Comment::TriggerPlayerName(Comment::NameRecorded, 0, 1, false);
  // Position -1 adds nothing even when forced, so these six calls leave four phrases: the second
  // is dropped as a repeat and this one for having no player.
  Comment::TriggerPlayerName(Comment::NameRecorded, 0, -1, true);
  const int a = 3672 + NameOf(0, 1), b = 3672 + NameOf(1, 4);
  EXPECT_EQ(Said(), (Sentence{{0, a}, {0, a}, {0, b}, {0, a}}));
}

// An id without a recording takes a slot with sector and offset 0. With 7000 in the first slot,
// six of the nine phrases 10 to 18 still fit, which is why the last one kept is 15. Further
// phrases are dropped, including those from the colour commentator, who writes to the same buffer.
TEST_F(CommentTest, SentenceKeepsSevenPhrasesAndUnknownPhrasesStillCount) {
  Comment::AddPhrase(7000);
  ASSERT_EQ(Comment::g_nPhrase, 1);
  EXPECT_EQ(Comment::m_phraseBuffer[0].m_sector, 0);
  EXPECT_EQ(Comment::m_phraseBuffer[0].m_offset, 0);
  for (int i = 0; i < 9; ++i) Comment::AddPhrase(10 + i);
  EXPECT_EQ(Comment::g_nPhrase, Comment::kSentence);
  EXPECT_EQ(Said().back(), (Phrase{0, 15}));
  g_colorCommentary.AddPhrase(3, 1);
  EXPECT_EQ(Comment::g_nPhrase, Comment::kSentence);
}

// The pending-attempt flag may be cleared only when a sentence really goes out: the empty call
// leaves it at 1, and the call with phrase 685 sets it to 0.
TEST_F(CommentTest, AnEmptySentenceIsNotHandedOver) {
  host::TraceCapture cap;
  Comment::g_bShotAttemptTriggered = 1;
  Comment::TriggerCommentary(false);
  EXPECT_EQ(Comment::g_bShotAttemptTriggered, 1);
  EXPECT_TRUE(cap.linesStartingWith("comment sentence").empty());
  Comment::AddPhrase(685);
  Comment::TriggerCommentary(false);
  EXPECT_EQ(Comment::g_bShotAttemptTriggered, 0);
  EXPECT_EQ(cap.linesStartingWith("comment sentence"), std::vector<std::string>{"comment sentence 0:685"});
}

// The attempt and result calls over many seeds: what may and may not be said.
class ShotCalls : public CommentTest {
 protected:
  // Runs fn once for each of n seeds with the shooter and score as set, collecting the sentences handed
  // over (an empty one when nothing was).
  template <class F>
  std::vector<Sentence> OverSeeds(int n, F fn) {
    std::vector<Sentence> out;
    const std::vector<uint8_t> state(reinterpret_cast<uint8_t *>(&Comment::g_eshot),
                                     reinterpret_cast<uint8_t *>(&Comment::g_eshot) + sizeof Comment::g_eshot);
    // ShotResult can overwrite these; the game-winner test sees g_eshot change. They are put back
    // before each run so that one seed's outcome cannot leak into the next. Nothing is restored
    // after the last run, and callers rely on that to inspect g_eshot afterwards.
    const int shot = Comment::g_eshot, call = Comment::g_eshotcall, last = Comment::g_iLastPlayerSaid;
    for (int seed = 1; seed <= n; ++seed) {
      // The multiplication wraps in 32 bits and spreads neighbouring seeds far apart in the
      // generator's state.
      Random.SetState(uint32_t(seed) * 2654435761u);
      Comment::g_eshot = shot, Comment::g_eshotcall = call, Comment::g_iLastPlayerSaid = last;
      host::TraceCapture cap;
      Comment::g_nPhrase = 0;
      fn();
      // The buffer may hold phrases that were not handed over, so the trace decides whether the
      // run counts as silent.
      out.push_back(cap.linesStartingWith("comment sentence").empty() ? Sentence{} : Said());
    }
    return out;
  }
  static bool AnyTable0(const Sentence &s) {
    for (const Phrase &p : s)
      if (p.table == 0) return true;
    return false;
  }
};

TEST_F(ShotCalls, DunksGetNoAttemptCallAndAMadeDunkIsAlwaysCalled) {
  host::TraceCapture cap;
  Comment::ShotAttempt(0, 2, Comment::ShotDunk, Comment::AttemptOpen);
  EXPECT_TRUE(cap.linesStartingWith("comment sentence").empty());
  EXPECT_EQ(Comment::g_eshot, Comment::ShotDunk);
  EXPECT_EQ(Comment::g_eshotcall, 0);
  for (const Sentence &s : OverSeeds(30, [] { Comment::ShotResult(Comment::ResultMadeRim, -1); })) EXPECT_FALSE(s.empty());
}

TEST_F(ShotCalls, ADescribedJumpShotGetsOnlyTheColourLine) {
  // Naming the shooter as the last player said keeps his name out of the attempt call, which
  // leaves a single descriptive phrase. That sets g_eshotcall to 1, and the result call then adds
  // no play-by-play.
  Comment::g_iLastPlayerSaid = NameOf(0, 1);  // not a new name: the attempt call describes the shot
  Comment::ShotAttempt(0, 1, Comment::ShotInside, Comment::AttemptOpen);
  ASSERT_EQ(Comment::g_eshotcall, 1);
  ASSERT_EQ(Said().size(), 1u);
  EXPECT_TRUE(In(g_randcycleAttemptInside, Said()[0]));
  EXPECT_EQ(Comment::g_bShotAttemptTriggered, 1);
  for (const Sentence &s : OverSeeds(30, [] { Comment::ShotResult(Comment::ResultMadeClean, -1); }))
    EXPECT_FALSE(AnyTable0(s));
}

// The points already include the basket: 80-77 means the three broke a 77-77 tie. Period index 3
// is the fourth period.
TEST_F(ShotCalls, AThreeAtTheBuzzerToLeadByThreeIsTheGameWinner) {
  GameGlobals::g_iQuarter = 3;
  SetPoints(0, 80);
  SetPoints(1, 77);
  Shooter(0, 4, Comment::ShotThree, Comment::AttemptBuzzer, 2);
  for (const Sentence &s : OverSeeds(30, [] { Comment::ShotResult(Comment::ResultMadeClean, -1); })) {
    // Reads what the last of the 30 runs left behind, as the loop's sentences were all collected
    // beforehand.
    EXPECT_EQ(Comment::g_eshot, Comment::ShotGameWinner);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(In(g_randcycleMadeGameWinW, s.back())) << s.back();
    // Player names start at id 1778 and club names lie higher still, so the bound limits the check
    // to the calls themselves.
    for (const Phrase &p : s)
      if (p.table == 0 && p.id < 1778)
        EXPECT_TRUE(In(g_randcycleShotResultGameWinMadeSX, p) || In(g_randcycleShotResultGameWinMadeX, p)) << p;
  }
  // Trailing after the basket is no game winner.
  SetPoints(1, 82);
  Shooter(0, 4, Comment::ShotThree, Comment::AttemptBuzzer, 2);
  OverSeeds(10, [] { Comment::ShotResult(Comment::ResultMadeClean, -1); });
  EXPECT_EQ(Comment::g_eshot, Comment::ShotThree);
}

// Classifies a phrase by the name of a group containing it: the name must begin with "ShotResult"
// and contain Tie, Lead or Trail. Renaming those groups would make this return false, and the
// early-period check below would then pass without testing anything; the count of built situations
// guards against that.
bool IsScoreSituation(const Phrase &p) {
  int n;
  PhraseGroup *const *all = AllPhraseGroups(n);
  for (int i = 0; i < n; ++i)
    if (std::string(all[i]->m_name).rfind("ShotResult", 0) == 0 && In(*all[i], p)) {
      const std::string name = all[i]->m_name;
      for (const char *k : {"Tie", "Lead", "Trail"})
        if (name.find(k) != std::string::npos) return true;
    }
  return false;
}

TEST_F(ShotCalls, ScoreSituationsComeFromTheThirdPeriodOn) {
  SetPoints(0, 55);
  SetPoints(1, 52);
  CrowdAI::g_bHomeBasket = 1;
  Shooter(0, 0, Comment::ShotJumper, Comment::AttemptOpen, 2);
  GameGlobals::g_iQuarter = 1;
  for (const Sentence &s : OverSeeds(40, [] { Comment::ShotResult(Comment::ResultMadeClean, -1); }))
    for (const Phrase &p : s) EXPECT_FALSE(IsScoreSituation(p)) << p;

  // In the third period, home leading 55-52 after a two is close [2]: a close-lead line, the club name reading 4
  // before its S form, and the colour commentator's close lead.
  GameGlobals::g_iQuarter = 2;
  // Counts the runs that reached a situation line, so the checks inside the loop cannot pass
  // merely by being skipped.
  int built = 0;
  for (const Sentence &s : OverSeeds(40, [] { Comment::ShotResult(Comment::ResultMadeClean, -1); })) {
    bool situation = false;
    for (const Phrase &p : s) situation = situation || IsScoreSituation(p);
    if (!situation) continue;
    ++built;
    // Three phrases mean club name, S form and colour line; two mean the plain form, which needs
    // no club name, and the colour line.
    if (s.size() == 3) {
      EXPECT_EQ(s[0], (Phrase{0, 6081 + kClub[0]}));
      EXPECT_TRUE(In(g_randcycleShotResultCloseLeadS, s[1])) << s[1];
    } else {
      ASSERT_EQ(s.size(), 2u);
      EXPECT_TRUE(In(g_randcycleShotResultCloseLead, s[0])) << s[0];
    }
    EXPECT_TRUE(In(g_randcycleCloseLeadW, s.back())) << s.back();
  }
  EXPECT_GT(built, 5);
}

TEST_F(ShotCalls, AMissedLayupIsTheColourLineAloneOrNothing) {
  Shooter(1, 3, Comment::ShotLayup, Comment::AttemptContested, 2);
  int said = 0;
  for (const Sentence &s : OverSeeds(40, [] { Comment::ShotResult(Comment::ResultMissedRim, -1); })) {
    if (s.empty()) continue;
    ++said;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(In(g_randcycleMissedLayupW, s[0])) << s[0];
  }
  // Both bounds matter: the line must come in more than half of the 40 runs, yet at least one run
  // must stay silent. The seeds are fixed, so the count is repeatable.
  EXPECT_GT(said, 20);
  EXPECT_LT(said, 40);
}

TEST_F(ShotCalls, NothingAtAllWithoutASentence) {
  Comment::Enable(false);
  Shooter(0, 0, Comment::ShotJumper, Comment::AttemptOpen, 2);
  // A planted value that has to survive the call, showing that disabled commentary does not record
  // the result.
  Comment::g_shotResultType = 4;
  const int changes = ScoreHistory::g_nScores;
  // The score changes after the history count was taken, so a history update during the call would
  // show up.
  SetPoints(0, 2);
  host::TraceCapture cap;
  const uint32_t before = Random.GetState();
  Comment::ShotResult(Comment::ResultMadeClean, 1);
  EXPECT_EQ(Comment::g_shotResultType, 4);
  EXPECT_EQ(ScoreHistory::g_nScores, changes);
  // Zero draws matters because the generator is shared: a draw here would shift the random choices
  // of whatever uses it next.
  EXPECT_EQ(DrawsSince(before), 0);
  EXPECT_TRUE(cap.linesStartingWith("comment sentence").empty());
}

TEST_F(ShotCalls, AnAndOneIsTheFoulCallNotTheResult) {
  // A pending violation: a violator of either side is recorded.
  const int team = Player[0].m_team;
  // The violator is put on the side opposite the shooter. The player array and Violation are
  // globals, so the team is saved first and both are put back at the end.
  Player[0].m_team = 1;
  Violation.m_violator = &Player[0];
  Shooter(0, 0, Comment::ShotJumper, Comment::AttemptOpen, 2);
  host::TraceCapture cap;
  Comment::ShotResult(Comment::ResultMadeClean, -1);
  ASSERT_EQ(cap.linesStartingWith("comment sentence").size(), 1u);
  const Sentence said = Said();
  bool foulCall = false;
  for (const Phrase &p : said) foulCall |= In(g_randcycleFoulAnd1, p) || In(g_randcycleFoulAnd1S, p);
  EXPECT_TRUE(foulCall);
  Violation.Init();
  Player[0].m_team = team;
}

// A scripted run of shots from a fresh start (no group initialised yet) with a fixed seed: how many
// draws each call takes from the shared generator and what it says. A change in the order or number of
// draws changes every later line.
TEST_F(CommentTest, DrawsOfAScriptedRunOfShots) {
  // Groups initialised by an earlier test would change the draw counts, so they are reset before
  // the seed is set.
  ResetPhraseGroups();
  Random.SetState(20261219);
  SetPoints(0, 40);
  SetPoints(1, 38);
  GameGlobals::g_iQuarter = 2;
  struct Step {
    int team, position;
    Comment::ShotType shot;
    Comment::AttemptType attempt;
    Comment::ShotResultType result;
    int passer;
    int mood;
  };
  const Step script[] = {
      {0, 1, Comment::ShotJumper, Comment::AttemptOpen, Comment::ResultMadeRim, -1, 0},
      {1, 2, Comment::ShotThree, Comment::AttemptContested, Comment::ResultMissedRim, -1, 0},
      {0, 4, Comment::ShotDunk, Comment::AttemptOpen, Comment::ResultMadeClean, 2, 1},
      {1, 0, Comment::ShotLayup, Comment::AttemptOpen, Comment::ResultMadeBoard, 3, 0},
      {0, 3, Comment::ShotHook, Comment::AttemptShotBlocker, Comment::ResultMissedBoard, -1, 2},
      {1, 4, Comment::ShotThree, Comment::AttemptOpen, Comment::ResultMadeClean, 1, 2},
      {0, 0, Comment::ShotTipIn, Comment::AttemptOpen, Comment::ResultMadeRim, -1, 0},
      {1, 1, Comment::ShotDesperation, Comment::AttemptBuzzer, Comment::ResultMissedClean, -1, 1},
  };
  std::vector<std::string> got;
  host::TraceCapture cap;
  for (const Step &s : script) {
    CrowdMood::s_crowdMood = s.mood;
    CrowdAI::g_bHomeBasket = s.team == 0;
    // Each step yields two entries, attempt then result, so the eight steps fill the sixteen
    // strings below.
    for (int phase = 0; phase < 2; ++phase) {
      cap.clear();
      const uint32_t before = Random.GetState();
      if (phase == 0)
        Comment::ShotAttempt(s.team, s.position, s.shot, s.attempt);
      else
        Comment::ShotResult(s.result, s.passer);
      got.push_back(DrawsAndSentence(before, cap));
    }
    // Points are added after the result call, so ShotResult sees the score without the basket. The
    // test for a made shot relies on made results being numbered from ResultMadeRim upward. The
    // run goes from 40-38 to 46-43.
    if (s.result >= Comment::ResultMadeRim) SetPoints(s.team, GameGlobals::GetPoints(s.team) + (s.shot == 8 ? 3 : 2));
  }
  // An entry is the number of draws followed by the phrases, with "-" for silence. The dunk
  // attempt reads "0 -": no draw and no call.
  const std::vector<std::string> want = {
      "34 (attempt) 0:3354", "101 0:1306 1:263",     "1 (attempt) 0:1163",    "2 1:290",
      "0 -",                 "13 0:2299 0:1469 1:137", "1 (attempt) 0:1187",  "1 -",
      "1 (attempt) 0:1182",  "1 1:268",               "1 (attempt) 0:1162",    "80 0:6097 0:1419 1:388",
      "2 (attempt) 0:3353",  "3 0:5837 0:1371 1:351", "1 (attempt) 0:1210",   "1 -",
  };
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace commenttest
