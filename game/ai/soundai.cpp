/*
 * Turns game events into crowd noise, commentary, announcer calls, sound effects and statistics
 * pop-ups. A typical handler opens with Event, which restarts one shared text record, notes its
 * steps with Step as it calls the other systems, and closes with EndEvent, which traces the
 * record. Because that record is shared, one event must be closed before the next opens, and
 * helpers such as Assist and TriggerStatBanter write into their caller's event. Shot and
 * free-throw results take the shooter from Comment's globals, not from arguments, so those must
 * still describe the same shot. Milestones in the statistics and random draws decide much of the
 * extra talk and many of the panels.
 */
#include "game/ai/soundai.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/sound/AmbientFX.h"
#include "game/sound/Announce.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

int32_t SoundAI::m_bShowStatPanels = 1;
// Nonzero while the up-court call is still due; Update clears it once the call is made or the
// chance has passed.
int32_t SoundAI::m_bTimelineTrigger = 0;
// Read by ShotKind for jump shots. The starting -1 matches no style there and so gives the plain
// jumper.
int32_t SoundAI::m_iJumperShotStyleSave = -1;
char SoundAI::s_fanOut[SoundAI::kFanOut] = {};
// Static, so the text outlives the Timeout call that hands it to the overlay; the next timeout
// panel overwrites it.
char SoundAI::s_timeoutText[32] = {};

namespace {

// The fan-out record of the event in hand: "Event args:" then each step, comma-separated.
int s_fanOutUsed = 0;

void Append(const char *format, va_list args) {
  // Once the record is full, further text is dropped, so a long event loses its tail in the trace
  // while its sounds still play.
  if (s_fanOutUsed >= SoundAI::kFanOut - 1) return;
  const int n = std::vsnprintf(SoundAI::s_fanOut + s_fanOutUsed, size_t(SoundAI::kFanOut - s_fanOutUsed), format, args);
  // vsnprintf returns the length it wanted to write, not what fitted, so the sum is clamped. Were
  // kFanOut 256, a 20-character step at 250 would give 270 and be held at 255, the index of the
  // terminator. A negative result, an error, leaves the count alone.
  if (n > 0) s_fanOutUsed = std::min(s_fanOutUsed + n, SoundAI::kFanOut - 1);
}

void AppendText(const char *text, ...) {
  va_list args;
  va_start(args, text);
  Append(text, args);
  va_end(args);
}

// Drops whatever the previous event recorded, then writes the event's name and arguments and the
// colon that Step looks for.
void Event(const char *format, ...) {
  s_fanOutUsed = 0;
  SoundAI::s_fanOut[0] = 0;
  va_list args;
  va_start(args, format);
  Append(format, args);
  va_end(args);
  AppendText(":");
}

void Step(const char *format, ...) {
  // A trailing colon marks the first step, which gets a space in place of a comma. An up-court
  // call reads "UpCourt 1 2: chant 1, handle ball 2".
  AppendText(s_fanOutUsed > 0 && SoundAI::s_fanOut[s_fanOutUsed - 1] == ':' ? " " : ", ");
  va_list args;
  va_start(args, format);
  Append(format, args);
  va_end(args);
}

// The record is not cleared here; it can still be read from s_fanOut until the next Event.
void EndEvent() {
  if (host::traceEnabled()) host::trace("sound %s", SoundAI::s_fanOut);
}

void Crowd(CrowdAI::EventType e, int team) {
  Step("crowd %d %d", int(e), team);
  CrowdAI::Event(e, team);
}

void Whistle() {
  Step("whistle");
  soundFX.TriggerSoundFX(SfxWhistle);
}

// Called as each field-goal or free-throw attempt begins, so bounce offsets from the last shot do
// not carry into the new one.
void ResetBounceVolumes() { soundFX.m_hoopBounceVolOffset = soundFX.m_floorBounceVolOffset = 0; }

// The statistics pop-ups; each says what it asked for.
void PlayerPopUp(int team, int position, OffenseType type) {
  Step("popup player %d %d %d", team, position, int(type));
  OSD_PlayerStat::SetOffense(team, position, type, PeriodGame);
}

void PlayerDefensePopUp(int team, int position, DefenseType type) {
  Step("popup player defense %d %d %d", team, position, int(type));
  OSD_PlayerStat::SetDefense(team, position, type);
}

void TeamPopUp(OffenseType type) {
  Step("popup team %d", int(type));
  OSD_TeamStat::SetOffense(type, PeriodGame);
}

void MediumScoreboard() {
  Step("popup scoreboard");
  OSD_MediumScoreboard::Set();
}

// Gives the first of the two counts and drops the attempts. For turnovers, which have no attempts,
// that first count is the one compared in Steal.
int PlayerStatistic(OffenseType type, int team, int position) {
  int made = 0, attempts = 0;
  g_statMgr.GetOffensiveStat(type, SubjectPlayer, PeriodGame, team, position, &made, &attempts);
  return made;
}

int PlayerDefense(DefenseType type, int team, int position) {
  int value = 0;
  g_statMgr.GetDefensiveStat(type, SubjectPlayer, PeriodGame, team, position, &value);
  return value;
}

// ShotKind names a back-court jump shot ShotDesperation, so that one counts as a three for the
// crowd, the banter and the panels.
bool ThreeKind(int shot) { return shot == Comment::ShotThree || shot == Comment::ShotDesperation; }

// Where the shot in flight first met the rim and the board, as the ball's prediction saw it.
Comment::ShotResultType ResultKind(bool made) {
  const t_BallFlight &f = t_Ball::g_gameBall.m_flight;
  // Neither contact leaves Clean, and a single contact decides by itself. With both, the ticks are
  // compared: rim at 40 and board at 52 gives Board, and equal ticks give Rim.
  enum { Clean, Rim, Board } contact = Clean;
  if (f.m_board && !f.m_rim)
    contact = Board;
  else if (f.m_rim && !f.m_board)
    contact = Rim;
  else if (f.m_rim && f.m_board)
    contact = f.m_rimTick < f.m_boardTick ? Board : Rim;  // the later of the two first contacts
  if (made) return contact == Board ? Comment::ResultMadeBoard : contact == Rim ? Comment::ResultMadeRim : Comment::ResultMadeClean;
  return contact == Board ? Comment::ResultMissedBoard : contact == Rim ? Comment::ResultMissedRim : Comment::ResultMissedClean;
}

// Kinds 2 to 7 map straight to a shot type. ShotAttempt lets through 1 to 7, so from there only
// kind 1 reaches the tests on the shooter's position.
Comment::ShotType ShotKind(t_Player *shooter, int kind) {
  switch (kind) {
    case 2: return Comment::ShotHook;
    case 3: return Comment::ShotDunk;
    case 4: return Comment::ShotLayup;
    case 5: return Comment::ShotAlleyOop;
    case 6: return Comment::ShotTipIn;
    case 7: return Comment::ShotPutbackDunk;
    default: break;
  }
  // A jump shot: its style, unless where he shoots from says more.
  if (t_Court::IsInBackCourt(shooter)) return Comment::ShotDesperation;
  // The order of these tests matters: the back court wins over the arc, and the arc over the
  // distance and baseline tests. The saved style counts only for a shooter inside the arc, more
  // than 96 from the basket and not behind the backboard.
  if (shooter->m_behindArc) return Comment::ShotThree;
  if (t_Basket::GetPlayerDistance(shooter) <= 96.0f) return Comment::ShotInside;
  if (t_Court::IsBehindBackboard(shooter)) return Comment::ShotBaseline;
  switch (SoundAI::m_iJumperShotStyleSave) {
    case 2: return Comment::ShotFallawayJumper;
    case 3: return Comment::ShotJumperVariant;
    case 4: return Comment::ShotTurnaroundJumper;
    default: return Comment::ShotJumper;
  }
}

Comment::AttemptType AttemptKind(t_Player *shooter) {
  // The clock comes first, so a reading below 30 gives a buzzer attempt whether or not a defender
  // is close.
  if (GameState.m_gameClock.GetTime() < 30) return Comment::AttemptBuzzer;
  const t_Player *opponent = shooter->IsOpponentInMyFace(72.0f, 45.0f);
  if (!opponent) return Comment::AttemptOpen;
  // A defender in the shooter's face makes the shot contested, and one already in a block action
  // makes it a shot-blocker attempt.
  return opponent->m_action.IsActionBlockShot() ? Comment::AttemptShotBlocker : Comment::AttemptContested;
}

}  // namespace

// Returns 1 whenever a milestone is met, even for the poor team milestone that says nothing, so in
// ShotResult that silence also holds back the score update. It adds a step to the record, so call
// it inside an open event.
int SoundAI::TriggerStatBanter(OffenseType type, StatQualityType quality, int team, int player) {
  PeriodType period = PeriodGame;
  StatSubjectType subject = SubjectNone;
  Step("banter %d %d %d %d", int(type), int(quality), team, player);
  if (!g_statMgr.CheckStatMilestones(type, quality, team, player, &period, &subject)) return 0;
  if (subject == SubjectTeam) {
    // A poor team milestone says nothing.
    if (quality == QualityGood) Comment::GoodTeamOffense(type, period, team);
  } else if (quality == QualityGood) {
    Comment::GoodPlayerOffense(type, period, team, player);
  } else {
    Comment::PoorPlayerOffense(type, period, team, player);
  }
  return 1;
}

void SoundAI::ShotAttempt(t_Player *shooter, int kind, int style) {
  (void)style;  // a jump shot's style comes from m_iJumperShotStyleSave
  // Rejected before Event, so a missing shooter or unknown kind makes no sound and leaves the last
  // record untouched.
  if (!shooter || kind < 1 || kind > 7) return;
  const Comment::ShotType shot = ShotKind(shooter, kind);
  const Comment::AttemptType attempt = AttemptKind(shooter);
  const int team = shooter->m_team, position = shooter->m_position;
  Event("ShotAttempt %d %d kind %d", team, position, kind);
  ResetBounceVolumes();
  if (shot == Comment::ShotDunk) Crowd(CrowdAI::DunkAttempt, team);
  if (shot == Comment::ShotThree) Crowd(CrowdAI::ThreeAttempt, team);
  Step("attempt %d %d", int(shot), int(attempt));
  Comment::ShotAttempt(team, position, shot, attempt);
  EndEvent();
}

void SoundAI::ShotResult(bool made, int passer) {
  // Copied once at the top, so the whole result speaks of one shot and one shooter.
  const int shot = Comment::g_eshot, team = Comment::g_iTeamIndex, position = Comment::g_iPosition;
  // Alley-oops share the dunk reactions of the crowd. A putback dunk is not in this test and gets
  // the ordinary basket or miss reaction.
  const bool dunkLike = shot == Comment::ShotDunk || shot == Comment::ShotAlleyOop;
  const bool three = ThreeKind(shot);
  Event("ShotResult %d %d", made ? 1 : 0, passer);
  if (made)
    Crowd(dunkLike ? CrowdAI::DunkMade : three ? CrowdAI::ThreeMade : CrowdAI::Basket, team);
  else
    Crowd(dunkLike ? CrowdAI::DunkMissed : three ? CrowdAI::ThreeMissed : CrowdAI::ShotMissed, team);
  if (made) {
    // Team 0 gets the home ditty and the excited form of the name call; team 1 gets the plain name
    // alone.
    if (team == 1) {
      Step("announce name %d %d", team, position);
      Announce::NameByPosition(team, position, false);
    } else {
      Step("ditty");
      ambientFX.TriggerDitty(DittyHomeBasket);
      Step("announce name %d %d excited", 0, position);
      Announce::NameByPosition(0, position, true);
    }
  }
  // One shot earns either the assist call or the result call, never both.
  if (passer >= 0 && Random.Percent(25)) {
    // A negative passer means there is no assist to call. Taking this path skips the result call,
    // the banter, the score update and the shot panels below. Assist leaves the event open, so it
    // has to be closed here before returning.
    Assist(passer);
    EndEvent();
    return;
  }
  const Comment::ShotResultType result = ResultKind(made);
  Step("result %d", int(result));
  Comment::ShotResult(result, passer);

  const StatQualityType quality = made ? QualityGood : QualityBad;
  int spoke = TriggerStatBanter(three ? OffenseThrees : OffenseFieldGoals, quality, team, position);
  // The |= evaluates its right side every time, so the points milestone is checked even when the
  // shooting one has already spoken. The score is read out only if neither was met.
  spoke |= TriggerStatBanter(OffensePoints, quality, team, position);
  if (!spoke) Comment::ScoreUpdate(true);

  if (m_bShowStatPanels) {
    const OffenseType shots = three ? OffenseThrees : OffenseFieldGoals;
    if (!made) {
      // After a miss, draws other than 0 and 1 show no panel.
      switch (Random.Get(5u)) {
        case 0: PlayerPopUp(team, position, OffensePoints); break;
        case 1: PlayerPopUp(team, position, shots); break;
        default: break;
      }
    } else if (GameGlobals::g_iQuarter >= 3 && GameGlobals::g_iTimeRemainingMinutes < 2 &&
               std::abs(GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1)) <= 5) {
      // Late in a close game the scoreboard shows without a draw: g_iQuarter at 3 or above, the
      // minutes left below 2 and the scores at most 5 apart. So 88 to 83 qualifies and 88 to 82
      // does not.
      MediumScoreboard();
    } else {
      // Draws 0 and 1 bring the scoreboard, 2 and 3 a panel for the shooter, and the rest nothing.
      // Of these, only the player panels set g_bStatsPanelUp.
      switch (Random.Get(7u)) {
        case 0:
        case 1: MediumScoreboard(); break;
        case 2:
          PlayerPopUp(team, position, OffensePoints);
          GameGlobals::g_bStatsPanelUp = 1;
          break;
        case 3:
          PlayerPopUp(team, position, shots);
          GameGlobals::g_bStatsPanelUp = 1;
          break;
        default: break;
      }
    }
  }
  EndEvent();
}

// Within a shot result's event: the shooter's side is the passer's.
void SoundAI::Assist(int passer) {
  const int team = Comment::g_iTeamIndex;
  Step("assist %d %d", team, passer);
  Comment::Assist(team, passer);
  TriggerStatBanter(OffenseAssists, QualityGood, team, passer);
  if (!m_bShowStatPanels) return;
  // The draw picks between the passer's own assists and the team's, so with panels on one of the
  // two is always asked for.
  if (Random.Percent(25))
    PlayerPopUp(team, passer, OffenseAssists);
  else
    TeamPopUp(OffenseAssists);
}

void SoundAI::Rebound(t_Player *rebounder) {
  if (!rebounder) return;
  const int team = rebounder->m_team, position = rebounder->m_position;
  // Compares the rebounder with the side the ball still records as in possession, so this must run
  // before that record moves to him. Otherwise a defensive rebound would be called offensive.
  const bool offensive = t_Ball::g_gameBall.m_ai.m_possessionTeam == team;
  Event("Rebound %d %d", team, position);
  if (offensive) {
    Crowd(CrowdAI::OffensiveRebound, team);
    // It is his own shot only if both team and position match the shooter held in Comment; a
    // matching position on the other team does not count.
    const bool own = team == Comment::g_iTeamIndex && position == Comment::g_iPosition;
    const Comment::ReboundType kind = own ? Comment::ReboundOwnShot : Comment::ReboundOffensive;
    Step("rebound %d", int(kind));
    Comment::Rebound(kind, team, position);
    TriggerStatBanter(OffenseRebounds, QualityGood, team, position);
  } else {
    Crowd(CrowdAI::DefensiveRebound, team);
    Step("rebound %d", int(Comment::ReboundDefensive));
    Comment::Rebound(Comment::ReboundDefensive, team, position);
    // A defensive rebound is treated as poor rebounding by the other side, hence 1 - team and
    // QualityBad. The panel below still belongs to the rebounder or the team totals.
    TriggerStatBanter(OffenseRebounds, QualityBad, 1 - team, 0);
  }
  if (m_bShowStatPanels) {
    if (Random.Percent(25))
      PlayerPopUp(team, position, OffenseRebounds);
    else
      TeamPopUp(OffenseRebounds);
  }
  EndEvent();
}

void SoundAI::Pass(t_Player *passer, t_Player *receiver, Comment::PassType kind) {
  if (!passer || !receiver) return;
  // Only a generic pass is classified here; a caller that names another kind keeps it. The
  // passer's action is tried before the distances, so a bounce pass into the paint is still called
  // a bounce pass.
  if (kind == Comment::PassGeneric) {
    const float dp = t_Basket::GetPlayerDistance(passer), dr = t_Basket::GetPlayerDistance(receiver);
    const bool inside = dr < dp && dr < 96.0f;
    // From 200 out to a receiver at 80 is an inside pass, and from 80 to 150 a kick-out. From 80
    // to 110 is neither, since a kick-out must end beyond 120, so the pass stays generic.
    const bool kickOut = !inside && dp < dr && dp < 96.0f && dr > 120.0f;
    if (passer->m_action.IsActionBouncePass())
      kind = Comment::PassBounce;
    else if (passer->m_action.IsActionBehindBackPass())
      kind = Comment::PassBehindBack;
    else if (passer->m_action.IsActionNoLookPass())
      kind = Comment::PassNoLook;
    else if (inside)
      kind = Comment::PassInside;
    else if (kickOut)
      kind = Comment::PassKickOut;
  }
  // A receiver on the other team is reported as -1, because his position number would otherwise be
  // read as a teammate's.
  const int to = receiver->m_team == passer->m_team ? receiver->m_position : -1;
  Event("Pass %d %d %d", passer->m_team, passer->m_position, to);
  Step("pass %d", int(kind));
  Comment::Pass(kind, passer->m_team, passer->m_position, to);
  EndEvent();
}

// Here team is the side that took the ball and passer belongs to the other one, so his turnover is
// looked up under 1 - team. That needs team to be 0 or 1.
void SoundAI::Interception(int team, int player, int passer) {
  Event("Interception %d %d %d", team, player, passer);
  Crowd(CrowdAI::Interception, team);
  Step("steal");
  Comment::Steal(team, player, passer);
  TriggerStatBanter(OffenseTurnovers, QualityBad, 1 - team, passer);
  if (m_bShowStatPanels) {
    if (Random.Percent(25))
      PlayerPopUp(1 - team, passer, OffenseTurnovers);
    else
      TeamPopUp(OffenseTurnovers);
  }
  EndEvent();
}

void SoundAI::Steal(int team, int thief, int victim) {
  Event("Steal %d %d %d", team, thief, victim);
  Crowd(CrowdAI::Steal, team);
  Step("steal");
  Comment::Steal(team, thief, victim);
  TriggerStatBanter(OffenseTurnovers, QualityBad, 1 - team, victim);
  if (m_bShowStatPanels) {
    // The panel goes to the first that qualifies: a thief with two or more steals, then a victim
    // with two or more turnovers, then the team turnovers. A thief on 1 and a victim on 3 shows
    // the victim.
    if (PlayerDefense(DefenseSteals, team, thief) >= 2)
      PlayerDefensePopUp(team, thief, DefenseSteals);
    else if (PlayerStatistic(OffenseTurnovers, 1 - team, victim) >= 2)
      PlayerPopUp(1 - team, victim, OffenseTurnovers);
    else
      TeamPopUp(OffenseTurnovers);
  }
  EndEvent();
}

void SoundAI::LooseBallRecovery(int team, int player) {
  Event("LooseBallRecovery %d %d", team, player);
  Crowd(CrowdAI::LooseBall, team);
  Step("loose ball");
  Comment::LooseBallRecovery(team, player);
  EndEvent();
}

void SoundAI::Block(int team, int blocker) {
  Event("Block %d %d", team, blocker);
  Crowd(CrowdAI::Block, team);
  if (m_bShowStatPanels) {
    // One block is not enough for a personal panel; below two, the team's blocks are shown.
    if (PlayerDefense(DefenseBlocks, team, blocker) >= 2) {
      PlayerDefensePopUp(team, blocker, DefenseBlocks);
    } else {
      Step("popup team blocks");
      OSD_TeamStat::SetDefense(DefenseBlocks, PeriodGame);
    }
  }
  Step("block");
  Comment::Block(team, blocker);
  EndEvent();
}

void SoundAI::Foul(FoulType type, int team, int player, int count, bool shooting) {
  Event("Foul %d %d %d %d %d", int(type), team, player, count, shooting ? 1 : 0);
  // The crowd has a separate reaction for shooting fouls, and the commentary gets the same flag.
  // The announcer is given only the team, player and count.
  Crowd(shooting ? CrowdAI::ShootingFoul : CrowdAI::Foul, team);
  if (m_bShowStatPanels) {
    Step("popup foul");
    OSD_PlayerStat::SetFoul(type, team, player, count);
  }
  Whistle();
  Step("announce foul");
  Announce::Foul(team, player, count);
  Step("foul");
  Comment::Foul(type, team, player, count, shooting);
  EndEvent();
}

void SoundAI::Violation(ViolationType type, int team, int player) {
  Event("Violation %d %d %d", int(type), team, player);
  Crowd(CrowdAI::Violation, team);
  // The shot clock has its own buzzer.
  if (type != ViolationShotClock) Whistle();
  if (type == ViolationOutOfBounds || type == ViolationOutOfBounds2) {
    Step("announce out of bounds");
    // Here team is the side that committed the violation, and the announcer is handed the other
    // one.
    Announce::OutOfBounds(1 - team);
  }
  Step("violation");
  Comment::Violation(type, team, player);
  // Goaltending is left out because it does not count as a turnover.
  if (type != ViolationGoaltending) TriggerStatBanter(OffenseTurnovers, QualityBad, team, player);
  if (m_bShowStatPanels) {
    Step("popup violation");
    // A negative player stands for a violation charged to the whole team, which gets a team panel
    // instead of a player's.
    if (player >= 0)
      OSD_PlayerStat::SetViolation(team, player, type);
    else
      OSD_TeamInfo::SetViolation(team, type);
  }
  EndEvent();
}

void SoundAI::Timeout(Comment::TimeoutType type, int team) {
  Event("Timeout %d %d", int(type), team);
  // The team range is tested because team indexes g_anTimeoutsRemaining below. The panel also
  // waits for the general region to be empty, but the whistle, announcer and commentary follow in
  // any case.
  if (m_bShowStatPanels && !OSD_Manager::Get(OSD_Manager::RegionGeneral) && team >= 0 && team < 2) {
    const int left = GameGlobals::g_anTimeoutsRemaining[team];
    // Only a count of exactly 1 takes the singular, so none left reads "0 timeouts left".
    std::snprintf(s_timeoutText, sizeof s_timeoutText, left == 1 ? "%d timeout left" : "%d timeouts left", left);
    Step("popup timeout \"%s\"", s_timeoutText);
    OSD_TeamInfo::Set(team, "Timeout Called", s_timeoutText, 5.0f);
  }
  Whistle();
  Step("announce timeout");
  Announce::Timeout(team);
  Step("timeout");
  Comment::Timeout(type, team);
  EndEvent();
}

void SoundAI::AtTheLine(int team, int player, int shots) {
  Event("AtTheLine %d %d %d", team, player, shots);
  if (m_bShowStatPanels) PlayerPopUp(team, player, OffenseFreeThrows);
  Crowd(CrowdAI::FreeThrowAtLine, team);
  Step("at the line");
  Comment::AtTheLine(team, player, shots);
  Step("announce at the line");
  Announce::AtTheLine(team, player, shots);
  EndEvent();
}

void SoundAI::FreeThrowAttempt() {
  Event("FreeThrowAttempt");
  ResetBounceVolumes();
  Crowd(CrowdAI::FreeThrowAttempt, Comment::g_iTeamIndex);
  EndEvent();
}

void SoundAI::FreeThrowResult(bool made) {
  const int team = Comment::g_iTeamIndex, position = Comment::g_iPosition;
  Event("FreeThrowResult %d", made ? 1 : 0);
  Crowd(made ? CrowdAI::FreeThrowMade : CrowdAI::FreeThrowMissed, team);
  Step("free throw");
  Comment::FreeThrowResult(made);
  // The counters are read after the commentary call, as they stand then. The closing crowd
  // reaction and the free-throw banter come when taken equals awarded, as at 2 of 2; at 1 of 2
  // neither does.
  if (Comment::g_nFreeThrowsTaken == Comment::g_nFreeThrowsAwarded) {
    Crowd(CrowdAI::LastFreeThrowDone, team);
    TriggerStatBanter(OffenseFreeThrows, made ? QualityGood : QualityBad, team, position);
  }
  EndEvent();
}

void SoundAI::Tipoff(int team) {
  Event("Tipoff %d", team);
  Crowd(CrowdAI::TipOffWon, team);
  Step("tipoff");
  Comment::Tipoff(team);
  EndEvent();
}

// The pop-up appears whatever m_bShowStatPanels says, and say controls the commentary alone.
void SoundAI::CPUSubstitution(int team, int out, int in, bool say) {
  Event("CPUSubstitution %d %d %d %d", team, out, in, say ? 1 : 0);
  Step("popup substitution");
  OSD_CPUSubstitution::Set(team, out, in);
  if (say) {
    Step("substitution");
    Comment::CPUSubstitution(team, out, in);
  }
  EndEvent();
}

void SoundAI::QuarterStart() {
  Event("QuarterStart");
  Crowd(CrowdAI::PeriodStart, 0);
  EndEvent();
}

void SoundAI::QuarterOver() {
  Event("QuarterOver");
  Crowd(CrowdAI::PeriodOver, 0);
  // BetweenQuarterBanter stays silent while this flag is nonzero, so it is cleared here to let the
  // coming break have its talk.
  Comment::g_bTriggerBanter = 0;
  g_statMgr.SaveStats(PeriodQuarter);
  // Counting quarters from 0, 1 and 3 close the two halves. A later period saves its quarter
  // figures only.
  if (GameGlobals::g_iQuarter == 1 || GameGlobals::g_iQuarter == 3) g_statMgr.SaveStats(PeriodHalf);
  EndEvent();
}

void SoundAI::QuarterOverBanter() {
  Event("QuarterOverBanter");
  // The end-of-period value 3 selects the game-over commentary; the band and the scoreboard screen
  // follow either way.
  if (GameGlobals::g_eendperiod == 3) {
    Step("game over");
    Comment::GameOver();
  } else {
    Step("quarter over");
    Comment::QuarterOver();
  }
  Crowd(CrowdAI::Band, 0);
  Step("screen scoreboard");
  g_menuSystem.PushScreen("scoreboard");
  EndEvent();
}

void SoundAI::BetweenQuarterBanter() {
  // Opens no event, so nothing is traced and the last record stays as it was. The flag is only
  // tested here, not set.
  if (Comment::g_bTriggerBanter) return;
  if (GameState.m_periodOverResult == 3)
    Comment::VictoryBanter();
  else
    Comment::BetweenQuarterBanter();
}

void SoundAI::GameOver() {
  Event("GameOver");
  Crowd(CrowdAI::GameOver, 0);
  // Both commentary flags are reset for the end of the game, but the game-over speech itself comes
  // from QuarterOverBanter.
  Comment::g_bSignedOff = 0;
  Comment::g_bTriggerBanter = 0;
  EndEvent();
}

// Once a possession, when the ball handler brings the ball over the trigger band of his back court.
void SoundAI::Update() {
  t_Player *h = t_Ball::g_gameBall.m_ai.m_holder;
  if (!h || !m_bTimelineTrigger) return;
  // A handler who is already in the front court uses up the trigger without a word. One in neither
  // area, or outside normal play, leaves it set for a later update.
  if (t_Court::IsInFrontCourtSoft(h)) {
    m_bTimelineTrigger = 0;
  } else if (t_Court::IsInSoundTriggerArea(h) && GameState.IsState(t_GameState::InPlay, 0)) {
    Event("UpCourt %d %d", h->m_team, h->m_position);
    Step("chant %d", h->m_team);
    ambientFX.TriggerChant(h->m_team);
    // Cleared as the call is made, so the chant does not repeat on the next update while he is
    // still in the band.
    m_bTimelineTrigger = 0;
    const bool running = h->m_playerPhysic.IsRunning();
    Step("handle ball %d", running ? 2 : 1);
    Comment::HandleBall(running ? Comment::HandleUpCourtRunning : Comment::HandleUpCourt, h->m_team, h->m_position,
                        -1);
    EndEvent();
  }
}
