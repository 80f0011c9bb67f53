// The play-by-play of fouls and free throws, of the ball handler's moves, passes, rebounds, steals,
// loose balls, blocks, screens, the shot clock running down and violations.
#include <cstdlib>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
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

// The game clock shows no whole minute and fewer than `seconds` seconds.
bool LastSeconds(int seconds) {
  // The comparison is strict: LastSeconds(25) holds from 0:24 down to 0:00, while 1:10 fails on
  // the minute.
  return GameGlobals::g_iTimeRemainingMinutes == 0 && GameGlobals::g_iTimeRemainingSeconds < seconds;
}

// A foul or block call may also replace a shot-attempt call still waiting in the stream's start delay.
bool CanCallOverAttempt() {
  // The second half goes round CanBuildSentence, so it checks g_bEnable itself. It needs both the
  // start delay and g_bShotAttemptTriggered, so a different kind of sentence waiting in the delay
  // is not replaced.
  return Comment::CanBuildSentence() ||
         (Comment::g_bEnable && vlsoundMgr.IsStreamDelayed(StreamCommentary) && Comment::g_bShotAttemptTriggered);
}

// Goes from line-up position to roster number to the player's statistics, where adding 0 serves as
// a read. An invalid index or missing table gives 0, which Foul treats as a player without a
// numbered foul line.
int PersonalFouls(int team, int position) {
  if (team < 0 || team >= kTeams || position < 0 || position >= kStarters || !TeamInfo || !PlayerGameStat) return 0;
  const int roster = TeamInfo[team].m_lineup[position];
  if (roster < 0 || roster >= kRosterSize) return 0;
  return PlayerGameStat[team][roster].add(StatPersonalFouls, 0);
}

// Foul takes 0 as no limit and then skips both the foul-out and the foul-trouble branches.
int FoulOutLimit() { return Rules ? Rules->m_rule[LowmemRules::FoulOutLimit] : 0; }

}  // namespace

// Picks the line by importance: fouling out, one foul short of it, an and-one, and then a draw
// between the foul's type, whether it was a shooting foul, and the player's foul count. A draw
// that finds no line falls back to the general foul group. The team penalty and the colour
// commentator's line then join the same sentence.
void Comment::Foul(int type, int team, int position, int count, bool shooting) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Foul);
  if (!CanCallOverAttempt()) return;
  // The personal total must already include this foul: with a limit of 6, the sixth foul is called
  // as a foul-out only if 6 is read here.
  const int limit = FoulOutLimit(), fouls = PersonalFouls(team, position);
  const bool excited = Excited();
  // What the colour commentator will be told. It starts as the given type and changes where the
  // code below settles on a narrower case, so that his line fits the call.
  int kind = type;
  bool trouble = false;
  Choice c;
  if (limit != 0 && fouls == limit) {
    kind = FoulOut;
    // The Foul6 groups are kept for a limit of exactly 6; with another limit the foul-out groups
    // are used.
    if (fouls == 6)
      c = excited ? Plain(g_randcycleFoul6X) : AfterName(g_randcycleFoul6S);
    else
      c = PlainOrAfterName(g_randcycleFoulOut, g_randcycleFoulOutS);
  } else if (limit != 0 && fouls == limit - 1) {
    c = PlainOrAfterName(g_randcycleFoulTrouble, g_randcycleFoulTroubleS);
    // Passed on separately from `kind`, so the colour commentator learns of the trouble and still
    // knows what sort of foul it was.
    trouble = true;
  } else if (type == FoulAndOne) {
    // For an and-one `count` holds the shot's points, so 3 means the three-pointer went in. In the
    // other branches it is the number of team fouls.
    if (count == 3)
      c = Plain(g_randcycleFoulAnd1_3PtrMade);
    else if (excited)
      c = AfterExcitedName(g_randcycleFoulAnd1SX);
    else
      c = PlainOrAfterName(g_randcycleFoulAnd1, g_randcycleFoulAnd1S);
  } else {
    // Draws 0 to 3, or 0 to 2 once the player has more than five fouls. Draw 3 has no case of its
    // own and ends in the general line, so up to five fouls about a quarter of the calls are
    // general by design of the draw.
    switch (Random.Get(fouls > 5 ? 3u : 4u)) {
      case 0:
        // A foul on a three-point or back-court shot outranks the foul's type. The test uses
        // g_eshot, the current shot kind, so it depends on the shot calls having set it.
        if (shooting && ThreeKind(g_eshot)) {
          c = Even() ? Plain(g_randcycleFoul3PtrX) : AfterExcitedName(g_randcycleFoul3PtrSX);
          break;
        }
        switch (type) {
          case FoulReachIn:
            c = excited ? AfterExcitedOrPlain(g_randcycleReachInSX, g_randcycleReachInX)
                        : PlainOrAfterName(g_randcycleReachIn, g_randcycleReachInS);
            break;
          case FoulCharging: c = AfterExcitedOrPlain(g_randcycleChargingSX, g_randcycleChargingX); break;
          case FoulBlocking: c = excited ? Plain(g_randcycleBlockingX) : AfterName(g_randcycleBlockingS); break;
          case FoulIntentional: {
            const int lead = GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1);
            if (count < 7 && GameGlobals::g_iTimeRemainingMinutes == 0 && lead < 7 && Random.Percent(75)) {
              // The line and the kind change together. When this branch is not taken, the kind
              // stays FoulIntentional and the general group supplies the words.
              kind = FoulStopClock;
              c = excited ? AfterExcitedOrPlain(g_randcycleStopClockSX, g_randcycleStopClockX)
                          : PlainOrAfterName(g_randcycleStopClock, g_randcycleStopClockS);
            }
            break;
          }
          case FoulOffensive: c = Even() ? Plain(g_randcycleFoulOffenseX) : AfterExcitedName(g_randcycleFoulOffenseSX); break;
          case FoulDefensive: c = PlainOrAfterName(g_randcycleFoulDefense, g_randcycleFoulDefenseS); break;
          default: break;
        }
        break;
      case 1:
        if (!shooting)
          c = PlainOrAfterName(g_randcycleNonShooting, g_randcycleNonShootingS);
        else if (excited)
          c = AfterExcitedOrPlain(g_randcycleShootingSX, g_randcycleShootingX);
        else
          c = PlainOrAfterName(g_randcycleShooting, g_randcycleShootingS);
        break;
      case 2:
        // Totals of 1 to 5 have their own groups. A total of 0, as from a failed lookup, or one
        // above 5 leaves the choice empty.
        switch (fouls) {
          case 1: c = PlainOrAfterName(g_randcycleFoul1, g_randcycleFoul1S); break;
          case 2: c = PlainOrAfterName(g_randcycleFoul2, g_randcycleFoul2S); break;
          case 3: c = PlainOrAfterName(g_randcycleFoul3, g_randcycleFoul3S); break;
          case 4: c = PlainOrAfterName(g_randcycleFoul4, g_randcycleFoul4S); break;
          case 5: c = excited ? Plain(g_randcycleFoul5X) : AfterName(g_randcycleFoul5S); break;
          default: break;
        }
        break;
      default: break;
    }
  }
  // Catches each path above that chose nothing, such as a foul type without a case, so a foul that
  // gets this far has a play-by-play line.
  if (!c.Any()) c = PlainOrAfterName(g_randcycleFoulGeneral, g_randcycleFoulGeneralS);

  g_nPhrase = 0;
  Say(c, team, position);
  // The side's seventh team foul puts the other side in the penalty.
  if (count == 7) {
    // The outer test is for exactly 7, so the eighth team foul does not repeat the call. The club
    // named is the fouling side, and the words go after the foul line in the same sentence.
    if (excited) {
      AddPhrase(g_randcycleTeamPenaltyX.GetNext());
    } else if (Even()) {
      AddPhrase(g_randcycleTeamPenalty.GetNext());
    } else {
      TeamName(TeamName4, team);
      AddPhrase(g_randcycleTeamPenaltyS.GetNext());
    }
  }
  // Comes last because the colour commentator appends to the same buffer; if it fills up, his
  // phrases are the ones lost.
  g_colorCommentary.Foul(FoulType(kind), trouble, shooting, team, position);
  TriggerCommentary(false);
}

// Opens a free-throw award: records the shooter and the number of shots for the FreeThrowResult
// calls that follow, then perhaps announces him.
void Comment::AtTheLine(int team, int position, int shots) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_AtTheLine);
  // Stored before the CanBuildSentence test, because FreeThrowResult needs the shooter and the
  // counters even when this call stays silent.
  g_iTeamIndex = team;
  g_iPosition = position;
  g_nFreeThrowsAwarded = shots;
  g_nFreeThrowsMade = g_nFreeThrowsTaken = 0;
  if (!CanBuildSentence()) return;
  Choice c;
  // One draw speaks of the number of shots, one is general, and the third says nothing. The first
  // is silent too when `shots` is not 1, 2 or 3.
  switch (Random.Get(3u)) {
    case 0:
      switch (shots) {
        case 1: c = PlainOrAfterName(g_randcycleAtTheLine1, g_randcycleAtTheLine1S); break;
        case 2: c = PlainOrAfterName(g_randcycleAtTheLine2, g_randcycleAtTheLine2S); break;
        case 3: c = PlainOrAfterName(g_randcycleAtTheLine3, g_randcycleAtTheLine3S); break;
        default: break;
      }
      break;
    case 1: c = PlainOrAfterName(g_randcycleAtTheLineGen, g_randcycleAtTheLineGenS); break;
    default: break;
  }
  if (!c.Any()) return;
  g_nPhrase = 0;
  Say(c, team, position);
  TriggerCommentary(false);
}

// Counts the throw, then tries the special line for a close game and falls back to a plain made or
// missed line. It relies on AtTheLine having set the shooter and zeroed the counters.
void Comment::FreeThrowResult(bool made) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_FreeThrowResult);
  // Counted before anything can decide against speaking, since the comparison with the award at
  // the end must see each throw.
  ++g_nFreeThrowsTaken;
  if (made) ++g_nFreeThrowsMade;
  const int home = GameGlobals::GetPoints(0), away = GameGlobals::GetPoints(1);
  bool said = false;
  // The points must already include this throw: one that turns 79-80 into 80-80 gives margin 0.
  // The special line also needs the third period or later, at least 10 points on both sides, and
  // an even chance.
  if (made && std::abs(home - away) < 2 && GameGlobals::g_iQuarter >= 2 && home >= 10 && away >= 10 &&
      Random.Percent(50))
    said = FreeThrowResultEx(std::abs(home - away));
  // `said` stops a second sentence from overwriting the one FreeThrowResultEx just built. It stays
  // false when that line was not drawn or was declined.
  if (!said && CanBuildSentence()) {
    Choice c;
    if (made)
      c = PlainOrAfterName(g_randcycleFreeThrowGood, g_randcycleFreeThrowGoodS);
    else if (Excited())
      c = Plain(g_randcycleFreeThrowNoGoodX);
    else
      c = PlainOrAfterName(g_randcycleFreeThrowNoGood, g_randcycleFreeThrowNoGoodS);
    g_nPhrase = 0;
    Say(c, g_iTeamIndex, g_iPosition);
    TriggerCommentary(false);
  }
  // The last free throw of the award: the score as it now stands.
  if (g_nFreeThrowsTaken == g_nFreeThrowsAwarded) ScoreHistory::Update();
}

// Returns false without touching the sentence when speech is not possible or the margin is not 0
// or 1, which lets FreeThrowResult use its ordinary line.
bool Comment::FreeThrowResultEx(int margin) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_FreeThrowResultEx);
  if (!CanBuildSentence() || margin < 0 || margin > 1) return false;
  const bool excited = Excited();
  Choice c;
  if (margin == 0)
    c = excited ? AfterExcitedOrPlain(g_randcycleFreeThrowTieSX, g_randcycleFreeThrowTieX)
                : PlainOrAfterName(g_randcycleFreeThrowTie, g_randcycleFreeThrowTieS);
  else
    c = excited ? AfterExcitedOrPlain(g_randcycleFreeThrowBreakTieSX, g_randcycleFreeThrowBreakTieX)
                : PlainOrAfterName(g_randcycleFreeThrowBreakTie, g_randcycleFreeThrowBreakTieS);
  g_nPhrase = 0;
  Say(c, g_iTeamIndex, g_iPosition);
  // The margin is turned into the scoring kind the colour commentator expects: 0 becomes
  // ScoringTie, 1 becomes ScoringTookLead.
  g_colorCommentary.FreeThrowEx(margin == 0 ? ScoringTie : ScoringTookLead);
  TriggerCommentary(false);
  return true;
}

// Chooses by the kind of move. Drives and backing in have separate groups for an excited crowd;
// the other moves use the same pair whatever the mood.
void Comment::HandleBall(HandleBallType type, int team, int position, int other) {
  host::ShareScope share(host::Share::Commentary);
  (void)other;
  InitPhraseGroups(PhraseOwner_Comment_HandleBall);
  if (!CanBuildSentence()) return;
  const bool excited = Excited();
  Choice c;
  switch (type) {
    case HandleUpCourt:
    case HandleUpCourtRunning:
      // Bringing the ball up goes unmentioned in the last 24 seconds of a period, while the other
      // moves may still be called then.
      if (LastSeconds(25)) return;
      c = PlainOrAfterName(g_randcycleUpCourt, g_randcycleUpCourtS);
      break;
    case HandleDrive:
      c = excited ? AfterExcitedOrPlain(g_randcycleDribDrivePastDefSX, g_randcycleDribDrivePastDefX)
                  : PlainOrAfterName(g_randcycleDribDrivePastDef, g_randcycleDribDrivePastDefS);
      break;
    case HandleBackIn:
      c = excited ? AfterExcitedOrPlain(g_randcycleDribBackPlayerInSX, g_randcycleDribBackPlayerInX)
                  : PlainOrAfterName(g_randcycleDribBackPlayerIn, g_randcycleDribBackPlayerInS);
      break;
    case HandlePumpFake: c = PlainOrAfterName(g_randcyclePumpFake, g_randcyclePumpFakeS); break;
    case HandleSpin: c = PlainOrAfterName(g_randcycleSpin, g_randcycleSpinS); break;
    case HandleCrossover: c = PlainOrAfterName(g_randcycleDribCrossover, g_randcycleDribCrossoverS); break;
    case HandleBehindBack: c = PlainOrAfterName(g_randcycleDribBehindBack, g_randcycleDribBehindBackS); break;
    case HandleBetweenLegs: c = PlainOrAfterName(g_randcycleDribBetweenLegs, g_randcycleDribBetweenLegsS); break;
    // Leaves before g_nPhrase is reset, so a move without a line does not disturb the buffer.
    default: return;
  }
  g_nPhrase = 0;
  Say(c, team, position);
  TriggerCommentary(false);
}

// Names the passer in the lines that ask for a name; the receiver is not used. Bounce and generic
// passes have no case and return silently.
void Comment::Pass(PassType type, int team, int passer, int receiver) {
  host::ShareScope share(host::Share::Commentary);
  (void)receiver;
  InitPhraseGroups(PhraseOwner_Comment_Pass);
  if (!CanBuildSentence()) return;
  Choice c;
  switch (type) {
    case PassInbound: c = PlainOrAfterName(g_randcyclePassInbound, g_randcyclePassInboundS); break;
    case PassInside: c = PlainOrAfterName(g_randcyclePassInside, g_randcyclePassInsideS); break;
    case PassKickOut: c = PlainOrAfterName(g_randcyclePassBackOut, g_randcyclePassBackOutS); break;
    case PassNoLook: c = PlainOrAfterName(g_randcyclePassNoLook, g_randcyclePassNoLookS); break;
    case PassBehindBack:
      c = Excited() ? AfterExcitedOrPlain(g_randcyclePassBehindBackSX, g_randcyclePassBehindBackX)
                    : PlainOrAfterName(g_randcyclePassBehindBack, g_randcyclePassBehindBackS);
      break;
    default: return;
  }
  g_nPhrase = 0;
  Say(c, team, passer);
  TriggerCommentary(false);
}

// Chooses a general or a type-specific line, then decides which of the two commentators speaks.
void Comment::Rebound(ReboundType type, int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Rebound);
  if (!CanBuildSentence()) return;
  Choice c;
  // A quarter of the rebounds use the general group whatever the type.
  if (Random.Percent(25)) {
    c = PlainOrAfterName(g_randcycleReboundGen, g_randcycleReboundGenS);
  } else {
    switch (type) {
      case ReboundOffensive: c = PlainOrAfterName(g_randcycleReboundOff, g_randcycleReboundOffS); break;
      case ReboundDefensive: c = PlainOrAfterName(g_randcycleReboundDef, g_randcycleReboundDefS); break;
      case ReboundOwnShot: c = PlainOrAfterName(g_randcycleReboundOwn, g_randcycleReboundOwnS); break;
    }
  }
  // With 0:01 or less left nothing is said. The choice so far holds just a group, and the phrase
  // is taken from it inside Say, so returning here uses up no phrase.
  if (LastSeconds(2)) return;
  g_nPhrase = 0;
  // Two separate draws share out the call: about 56 percent are the play-by-play line alone, 19
  // percent that line with the colour commentator after it, and 25 percent are left to him alone.
  if (Random.Percent(75)) {
    Say(c, team, position);
    if (!Random.Percent(75)) g_colorCommentary.Rebound(type, team, position);
  } else {
    g_colorCommentary.Rebound(type, team, position);
  }
  TriggerCommentary(false);
}

// Calls the player who took the ball and then gives the colour commentator his turn in the same
// sentence. The victim is not named.
void Comment::Steal(int team, int position, int victim) {
  host::ShareScope share(host::Share::Commentary);
  (void)victim;
  InitPhraseGroups(PhraseOwner_Comment_Steal);
  if (!CanBuildSentence()) return;
  g_nPhrase = 0;
  Say(PlainOrAfterName(g_randcycleSteal, g_randcycleStealS), team, position);
  g_colorCommentary.Steal(team, position);
  TriggerCommentary(false);
}

void Comment::LooseBallRecovery(int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_LooseBallRecovery);
  // Nothing is said while the game is in its inbound state, even if the stream is free.
  if (!CanBuildSentence() || GameState.IsState(t_GameState::Inbound, 0)) return;
  // The mood picks the pair and an even draw picks within it. A bare group is enough here, because
  // the name does not depend on the draw as it does in a Choice.
  PhraseGroup &g = Excited() ? (Even() ? g_randcycleLooseBallRecoverySX : g_randcycleLooseBallRecoveryX)
                             : (Even() ? g_randcycleLooseBallRecovery : g_randcycleLooseBallRecoveryS);
  g_nPhrase = 0;
  // Whichever group was drawn, his name comes first.
  TriggerPlayerName(NameNormal, team, position, false);
  AddPhrase(g.GetNext());
  TriggerCommentary(false);
}

// May replace a waiting shot-attempt call, as Foul may. An excited crowd allows the blocker's
// excited name; otherwise a single group is used and no name is said.
void Comment::Block(int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Block);
  if (!CanCallOverAttempt()) return;
  const Choice c = Excited() ? AfterExcitedOrPlain(g_randcycleBlockSX, g_randcycleBlockX) : Plain(g_randcycleBlock);
  g_nPhrase = 0;
  Say(c, team, position);
  g_colorCommentary.Block(team, position);
  TriggerCommentary(false);
}

void Comment::Screens() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Screens);
  if (!CanBuildSentence()) return;
  g_nPhrase = 0;
  AddPhrase(g_randcycleScreen.GetNext());
  TriggerCommentary(false);
}

// Starts a new shot-clock run by clearing the said flag and drawing the second below which the
// warning is due.
void Comment::ResetSaidShotClock() {
  host::ShareScope share(host::Share::Commentary);
  g_bSaidShotClock = 0;
  // Gives 7, 8, 9 or 10, so the warning does not come at the same second in each run. ShotClock
  // does not test this value; its caller has to.
  g_iShotClockTrigger = 7 + int(Random.Get(4u));
  if (host::traceEnabled()) host::trace("sound Comment::ResetSaidShotClock %d", g_iShotClockTrigger);
}

// Says the low shot-clock warning, at most once until ResetSaidShotClock clears the flag.
void Comment::ShotClock() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_ShotClock);
  if (g_bSaidShotClock || !CanBuildSentence()) return;
  g_nPhrase = 0;
  AddPhrase(g_randcycleShotClockLow.GetNext());
  TriggerCommentary(false);
  // Set after the sentence is handed over: if the stream was busy, a later call in the same run
  // can still give the warning.
  g_bSaidShotClock = 1;
}

// Team offences such as the shot clock, the inbound and the key may be introduced by the club's
// name, while travelling, over-and-back and goaltending may be introduced by the player's.
void Comment::Violation(int type, int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Violation);
  if (!CanBuildSentence()) return;
  const bool excited = Excited();
  Choice c;
  switch (type) {
    case ViolationShotClock:
      // With an excited crowd the line is said alone; the club's name can come first just in the
      // calm version.
      c = excited ? Plain(g_randcycleShotClockX) : PlainOrAfterClub(g_randcycleShotClock, g_randcycleShotClockS);
      break;
    case ViolationUpCourt: c = PlainOrAfterClub(g_randcycleCrossBackcourt, g_randcycleCrossBackcourtS); break;
    case ViolationInbound: c = PlainOrAfterClub(g_randcycleInbound, g_randcycleInboundS); break;
    case ViolationOffInKey: c = PlainOrAfterClub(g_randcycleOffInKey, g_randcycleOffInKeyS); break;
    case ViolationDefInKey: c = PlainOrAfterClub(g_randcycleDefInKey, g_randcycleDefInKeyS); break;
    case ViolationOutOfBounds: c = Plain(excited ? g_randcycleOutOfBoundsX : g_randcycleOutOfBounds); break;
    case ViolationOverAndBack:
      c = excited ? Plain(g_randcycleOverAndBackX) : PlainOrAfterName(g_randcycleOverAndBack, g_randcycleOverAndBackS);
      break;
    case ViolationTravelling:
      c = excited ? AfterExcitedOrPlain(g_randcycleTravellingSX, g_randcycleTravellingX)
                  : PlainOrAfterName(g_randcycleTravelling, g_randcycleTravellingS);
      break;
    case ViolationGoaltending: c = PlainOrAfterName(g_randcycleGoalTending, g_randcycleGoalTendingS); break;
    default: break;  // no play-by-play call; the colour commentator may still speak
  }
  g_nPhrase = 0;
  // An empty choice adds neither name nor phrase, so for a type without a case the sentence holds
  // just what the colour commentator appends next.
  Say(c, team, position);
  g_colorCommentary.Violation(ViolationType(type), team, position);
  TriggerCommentary(false);
}
