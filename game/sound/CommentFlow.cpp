// The play-by-play of the match flow: the welcome, the pre-game profile and its answer, the tip-off,
// substitutions, time-outs, the ends of periods, the breaks' banter, the final call and the sign-off.
// League ids 0..28 are the league's clubs, 29 and 30 the two all-star sides.
#include <cstdlib>

#include "game/ai/gameglobals.h"
#include "game/sound/ColorCommentary.h"
#include "game/sound/Comment.h"
#include "game/sound/CommentChoice.h"
#include "game/viewer/ScoreHistory.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "platform/host/frame_shares.h"
#include "platform/host/trace.h"

using namespace commentline;

namespace {

// Ids from here up take the all-star branches: the welcome skips the league club blocks,
// ProfileIntro skips the player profile, and GameOver compares the winner with this id to tell the
// two sides apart.
constexpr int kAllStar = 29;
// Each base is the phrase of league id 0, so club 5 is phrase 372 at home and 225 away. The
// generic welcome also indexes these with 29 and 30.
constexpr int kHomeClub = 367, kAwayClub = 220;  // the welcome's club phrases, + league id
// Two neighbouring phrases belong to each id, hence the doubled id in ResponseTeamIntro: club 5
// answers with 6022 or 6023.
constexpr int kTeamResponse = 6012;              // two answers a club
constexpr int kAllStarFinal[2] = {1197, 1195};   // by the draw; the next phrase when side 29 won

// Both sides must be all-star. With a single all-star side the final call uses the league lines,
// and the welcome uses the generic opening with club phrases.
bool AllStarGame() { return Comment::GetTeam(0) >= kAllStar && Comment::GetTeam(1) >= kAllStar; }

// 1 when the away side is level or ahead.
int Winner() { return GameGlobals::GetPoints(1) >= GameGlobals::GetPoints(0) ? 1 : 0; }

}  // namespace

// Builds the opening sentence in one of three forms: an all-star welcome without club names, a
// generic welcome followed by both club phrases, or a home and an away phrase that already belong
// to the clubs. The colour commentator's thanks close it.
void Comment::WelcomeIntro() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_WelcomeIntro);
  if (host::traceEnabled()) host::trace("sound Comment::WelcomeIntro");
  if (!CanBuildSentence()) return;
  const int home = GetTeam(0), away = GetTeam(1);
  bool clubs = Random.Percent(25);
  g_nPhrase = 0;
  if (AllStarGame()) {
    AddPhrase(g_randcycleAllStarWelcome.GetNext());
    // Cancels the 25 percent draw made above, or the club phrases would follow the all-star
    // welcome as well.
    clubs = false;
  } else if (clubs || home >= kAllStar || away >= kAllStar) {
    AddPhrase(g_randcycleGenericWelcome.GetNext());
    // The generic opening names nobody, so the club phrases must follow even when the draw failed
    // and an all-star side forced this branch.
    clubs = true;
  } else {
    // Each entry starts a block of phrases, one a league club.
    AddPhrase(g_randcycleTeamHomeWelcome.GetNext() + home);
    AddPhrase(g_randcycleTeamAwayWelcome.GetNext() + away);
  }
  if (clubs) {
    AddPhrase(kHomeClub + home);
    AddPhrase(kAwayClub + away);
  }
  g_colorCommentary.ThanksIntro();
  // Arms ProfileIntro, which does nothing while this flag is clear. A welcome stopped by
  // CanBuildSentence returns before reaching this line.
  g_bTriggerPlayerProfile = 1;
  TriggerCommentary(false);
}

// Builds one sentence in three steps: the colour commentator's player or team profile, the
// matching answer, then his line on the kind of game. The order matters because the buffer holds
// seven phrases and later ones are dropped.
void Comment::ProfileIntro(int side, int slot) {
  host::ShareScope share(host::Share::Commentary);
  if (!CanBuildSentence() || !g_bTriggerPlayerProfile) return;
  // Cleared once a sentence is certain to be attempted, so a call blocked by CanBuildSentence
  // leaves the profile armed for another try.
  g_bTriggerPlayerProfile = 0;
  g_nPhrase = 0;
  const GamePlayerData *p = CommentPlayer(side, slot);
  bool profile = false;
  // The chance is drawn last, after the player is known to exist, to have bit 4 of m_speechFlags
  // set and to be on a league club. PlayerProfilesIntro can still report false, and then the team
  // profile is used.
  if (p && (p->m_speechFlags & 4) && GetTeam(side) < kAllStar && Random.Percent(75))
    profile = g_colorCommentary.PlayerProfilesIntro(side, slot);
  if (profile) {
    ResponsePlayerIntro(side, slot);
  } else {
    g_colorCommentary.TeamProfilesIntro(side);
    ResponseTeamIntro(side);
  }
  g_colorCommentary.StartGameIntro(AllStarGame() ? ColorAllStarGame : ColorLeagueGame);
  TriggerCommentary(false);
}

// Appends to the sentence the caller has open: it neither resets g_nPhrase nor triggers, so the
// caller must do both. A quarter of the answers come from the general group, the rest from the
// club's own pair.
void Comment::ResponseTeamIntro(int team) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_ResponseTeamIntro);
  if (Random.Percent(25))
    AddPhrase(g_randcycleGenTeamReponse.GetNext());
  else
    AddPhrase(kTeamResponse + 2 * GetTeam(team) + int(Random.Get(2u)));
}

// Like ResponseTeamIntro it only appends. The side and slot are ignored, so one group of answers
// serves whichever player was profiled.
void Comment::ResponsePlayerIntro(int team, int slot) {
  host::ShareScope share(host::Share::Commentary);
  (void)team, (void)slot;
  InitPhraseGroups(PhraseOwner_Comment_ResponsePlayerIntro);
  AddPhrase(g_randcyclePlayerReponse.GetNext());
}

void Comment::Tipoff(int team) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Tipoff);
  if (!CanBuildSentence()) return;
  g_nPhrase = 0;
  TeamName(TeamName0, team);
  AddPhrase(g_randcycleTipoffS.GetNext());
  TriggerCommentary(false);
}

void Comment::CPUSubstitution(int team, int out, int in) {
  host::ShareScope share(host::Share::Commentary);
  (void)in;
  InitPhraseGroups(PhraseOwner_Comment_CPUSubstitution);
  if (!CanBuildSentence()) return;
  // Zero, whether from missing rules or from the rule itself, means no foul limit and rules out
  // the foul-trouble line below.
  const int limit = Rules ? Rules->m_rule[LowmemRules::FoulOutLimit] : 0;
  int fouls = 0;
  // Reads the fouls of whoever holds slot `out` when this runs. A bad side, slot or roster number,
  // or missing tables, leaves the count at 0.
  if (team >= 0 && team < kTeams && out >= 0 && out < kStarters && TeamInfo && PlayerGameStat) {
    const int roster = TeamInfo[team].m_lineup[out];
    if (roster >= 0 && roster < kRosterSize) fouls = PlayerGameStat[team][roster].add(StatPersonalFouls, 0);
  }
  g_nPhrase = 0;
  // Foul trouble starts two short of the limit: with a limit of 6, a player on 4 or more fouls
  // gets that line.
  AddPhrase((limit != 0 && fouls >= limit - 2 ? g_randcycleSubFoulTrouble : g_randcycleSub).GetNext());
  TriggerCommentary(false);
}

// Appends the colour commentator's history and then the reply to it. BetweenQuarterBanter shows
// the expected use: reset g_nPhrase first, call this, then trigger.
void Comment::TeamHistory(int team) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_TeamHistory);
  if (!CanBuildSentence()) return;
  g_colorCommentary.TeamHistory(team);
  AddPhrase(g_randcycleHistoryResponse.GetNext());
}

void Comment::Timeout(TimeoutType type, int team) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Timeout);
  if (!CanBuildSentence() || type != TimeoutGeneral) return;
  // An invalid side gives -1, which fails the range test below and leads to the general lines
  // instead of reading outside the array.
  const int n = team >= 0 && team < 2 ? GameGlobals::g_anTimeoutsRemaining[team] : -1;
  PhraseGroup *g = nullptr;
  bool club = false;
  // Half of the calls with a usable count speak about the time-outs remaining. Counts 3, 4, 5 and
  // 7 share the default group.
  if (n >= 0 && n <= 7 && Random.Percent(50)) {
    switch (n) {
      case 0: g = &g_randcycleTimeoutFinal; break;
      case 1: g = &g_randcycleTimeoutRemaining1; break;
      case 2: g = &g_randcycleTimeoutRemaining2; break;
      case 6: g = &g_randcycleFirst; break;
      default: g = &g_randcycleThirdOrFourth; break;
    }
  } else if (Even()) {
    g = &g_randcycleTimeoutGen;
  } else {
    g = &g_randcycleTimeoutGenS;
    club = true;
  }
  g_nPhrase = 0;
  if (club) TeamName(TeamName0, team);
  AddPhrase(g->GetNext());
  g_colorCommentary.Timeout(type);
  TriggerCommentary(false);
}

bool Comment::QuarterOver() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_QuarterOver);
  if (!CanBuildSentence()) return true;
  // Counts from zero: 0 to 3 are the regulation periods, 4 and up are overtimes.
  const int q = GameGlobals::g_iQuarter;
  const int home = GameGlobals::GetPoints(0), away = GameGlobals::GetPoints(1);
  const bool tied = home == away;
  PhraseGroup *g = nullptr;
  bool score = true;  // else the colour commentator's line
  // A generic line may replace the specific one after the first three periods. It keeps `score`
  // set, so the score follows even at a tied half.
  if (q < 3 && Random.Percent(25)) {
    g = &g_randcycleQtrOverGeneric;
  } else if (q == 0) {
    g = &g_randcycleQtrOverFirst;
  } else if (q == 1) {
    g = tied ? &g_randcycleQuarterHalfTied : &g_randcycleQtrOverSecond;
    score = !tied;
  } else if (q == 2) {
    g = &g_randcycleQtrOverThird;
  } else if (tied) {
    // Regulation or an overtime ended level: the match goes on.
    g = q == 3 ? (Even() ? &g_randcycleQuarter4th : &g_randcycleQtrOverFourth) : &g_randcycleQuarterNth;
    score = false;
  }
  // No group was chosen because the fourth period or an overtime ended with a leader. That ends
  // the match, and the call belongs to GameOver.
  if (!g) return true;
  g_nPhrase = 0;
  AddPhrase(g->GetNext());
  if (score)
    Score();
  else
    g_colorCommentary.QuarterOver(home, away, q);
  TriggerCommentary(false);
  return true;
}

void Comment::BetweenQuarterBanter() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_BetweenQuarterBanter);
  if (!CanBuildSentence()) return;
  const int q = GameGlobals::g_iQuarter;
  if (q < 0 || q > 2) return;
  const int m = std::abs(GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1));
  g_nPhrase = 0;
  if (q == 1) {
    // At half-time a margin of 0 to 9 counts as close and 21 or more as one-sided; margins from 10
    // to 20 add no phrase.
    if (m < 10) {
      AddPhrase(g_randcycleQuarterHalfClose.GetNext());
      g_colorCommentary.BetweenQuarterBanter(ScoringClose, q);
    } else if (m >= 21) {
      AddPhrase(g_randcycleQuarterHalfNotClose.GetNext());
      g_colorCommentary.BetweenQuarterBanter(ScoringOneSided, q);
    }
  } else {
    // After the first period the visitors' history, after the third the hosts'.
    TeamHistory(q == 0 ? 1 : 0);
  }
  TriggerCommentary(false);
  g_bTriggerBanter = 1;
}

void Comment::VictoryBanter() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_VictoryBanter);
  if (!CanBuildSentence()) return;
  // The margin comes from ScoreHistory, not from the current points as in BetweenQuarterBanter.
  // Below 6 is close, 6 to 15 medium, 16 and up large.
  const int d = ScoreHistory::g_iDelScore;
  PhraseGroup *g = &g_randcycleVictoryMedium;
  CommentScoring scoring = ScoringMedium;
  if (d >= 16) {
    g = &g_randcycleVictoryLarge;
    scoring = ScoringLarge;
  } else if (d < 6) {
    g = &g_randcycleVictoryClose;
    scoring = ScoringClose;
  }
  g_nPhrase = 0;
  AddPhrase(g->GetNext());
  g_colorCommentary.VictoryBanter(scoring, Winner());
  TriggerCommentary(false);
  g_bTriggerBanter = 1;
}

// No series is recorded in the game-setup block, so no game clinches one: every final call is a
// league or all-star game's.
bool Comment::GameOver() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_GameOver);
  if (!CanBuildSentence()) return true;
  const int w = Winner();
  g_nPhrase = 0;
  TeamName(TeamName7, w);
  if (!AllStarGame()) {
    // Quarter 3 is the last of regulation, so 4 or more selects the overtime group.
    AddPhrase((GameGlobals::g_iQuarter < 4 ? g_randcycleGameOverGameS : g_randcycleGameOverOverTimeS).GetNext());
  } else {
    // A draw of 1 gives phrase 1195, otherwise 1197. If side 29 won, 1196 or 1198 follows
    // directly; if side 30 won, the first phrase stands alone.
    const int first = kAllStarFinal[Random.Get(2u) == 1 ? 1 : 0];
    AddPhrase(first);
    if (GetTeam(w) == kAllStar) AddPhrase(first + 1);
  }
  g_colorCommentary.GameOver(GameType(overlay->m_gameType), false, 0);
  TriggerCommentary(false);
  return true;
}

void Comment::SignOff() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_SignOff);
  if (g_bSignedOff || !CanBuildSentence()) return;
  g_nPhrase = 0;
  AddPhrase(g_randcycleSignOff.GetNext());
  TriggerCommentary(false);
  // Set after the sentence is handed over, so a sign-off blocked by CanBuildSentence can be tried
  // again later.
  g_bSignedOff = 1;
}
