/*
 * Runs a match as a state machine. Each Init function prepares the clocks, players, referees,
 * ball, camera and sound for one state, records the state through Enter and installs in m_sequence
 * the function that Update then calls on every unpaused tick. Dead balls pass through
 * InitStopPlay, InitShotMade or InitTimeout to a free throw or an inbound. Nearly all of it shares
 * m_offenseTeam and m_defenseTeam, so a setup must settle these two before it calls the zone,
 * inbound or free-throw managers.
 */
#include "game/ai/gamestate.h"

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/crowdai.h"
#include "game/ai/fatigue.h"
#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/handler.h"
#include "game/ai/inbound.h"
#include "game/ai/offense.h"
#include "game/ai/padmgr.h"
#include "game/ai/personai.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/replayaction.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/screentrans.h"
#include "game/ai/setpiecepos.h"
#include "game/ai/shooting.h"
#include "game/ai/soundai.h"
#include "game/ai/tipoff.h"
#include "game/ai/warmup.h"
#include "game/ai/zonemgr.h"
#include "game/main/model.h"
#include "game/sound/Announce.h"
#include "game/sound/AmbientFX.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/Replay.h"
#include "game/viewer/StatMgr.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_GameState GameState;

namespace {

// This is 30 ticks a second, the unit of the clock and timer values in this file.
constexpr int kTicksPerMinute = 1800;
// The tip-off jump clip; its tip meets the ball two frames before its last ball frame.
constexpr int kTipOffJumpClip = 58;
// A made basket in the last minute of the first three quarters, or the last two of the fourth and
// of overtime, stops the period clock.
constexpr int kLateBasketTicks = 1801;
constexpr int kLateBasketTicksLastPeriod = 3601;
// Players closer than this to the rim the offence attacks count as back on defence (inches).
constexpr float kFastBreakBackDistance = 284.004f;

// Indexed by the State value, so the names must stay in the order of that enumeration. Only the
// trace in Enter reads them.
const char *const kStateNames[] = {"None",  "PreGame",     "TipOff",  "TossBall",    "InPlay",     "ShotMade", "FreeThrow",
                                   "Inbound", "ShotPending", "Timeout", "PeriodStart", "PeriodOver", "GameOver"};

t_Ball &gameBall() { return t_Ball::g_gameBall; }

// A five-minute period, for example, gives 5 x 1800 = 9000 ticks.
int periodTicks() { return int(float(Options->m_option[LowmemGameOptions::PeriodMinutes]) * float(kTicksPerMinute)); }

// Play-by-play is allowed except in a type-9 game of another sub-type than 4.
bool commentaryAllowed() { return overlay->m_gameType != 9 || overlay->m_subType == 4; }

void setSoundReactions(bool on) {
  voices.m_bEnabled = on;
  soundFX.m_bEnabled = on;
  CrowdAI::g_bEnableCrowdReaction = on;
}

// InitInbound calls this alone, because it has already cleared the referees' tasks on entry.
void clearTeamTasks() {
  ClearAllPlayerTasks(0);
  ClearAllPlayerTasks(1);
}

void clearAllTasks() {
  clearTeamTasks();
  RefereeMgr::ClearAllRefereeTasks();
}

void detachGameBall() { gameBall().DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone); }

}  // namespace

// The previous state serves only the trace. InitInbound passes it explicitly, since its
// made-basket path has already overwritten m_state by then.
void t_GameState::Enter(State state, State from) {
  if (host::traceEnabled())
    host::trace("gamestate %s -> %s period %d clock %d shot %d upcourt %d", kStateNames[from], kStateNames[state],
                m_period, m_gameClock.GetTime(), m_shotClock.GetTime(), m_upCourtClock.GetTime());
  m_state = state;
}

void t_GameState::Init() {
  overlay->m_gameOver = 0;
  m_period = m_restart = m_quit = m_pause = m_replayPause = m_possessionChanged = m_periodOverShown = 0;
  m_periodOverResult = 0;
  // -1 means no side yet, which is why Update and InitTimeout test for 0 or 1 before they index a
  // per-team array.
  m_openingTipWinner = m_offenseTeam = m_defenseTeam = -1;
  m_stateTimer.Clear();
  m_gameClock.Init(periodTicks());
  // At 30 ticks a second these are 8 seconds to cross half court, 6 for the inbound, 24 for the
  // shot and 10 after the period's end.
  m_upCourtClock.Init(240);
  m_inboundClock.Init(180);
  m_shotClock.Init(720);
  m_periodEndClock.Init(300);
  m_possessionTicks[0] = m_possessionTicks[1] = 0;
  for (t_Streak &s : m_teamStreak) s.ResetHot();
  for (t_Streak &s : m_teamStreak) s.ResetContinuous();
  // A new match owes nothing to the last one: its unanswered baskets and cold runs go too.
  for (t_Streak &s : m_teamStreak) s = t_Streak();
  ::Timeout.Init();
  Substitute.Init();
  Announce::InitQuarter();
  t_TeamShootingStrategy::Init(m_period);
  InitPreGame();
}

// The order matters: the clocks move first, then a period end may replace m_sequence, and only
// then does the sequence run, so a new state's sequence already runs on the tick that installed
// it.
void t_GameState::Update() {
  if (IsGamePaused()) return;
  m_stateTimer.Decrement();
  // Possession time and players' minutes advance only on ticks the game clock counted, so
  // dead-ball time is left out. The test on the side keeps -1 from indexing the array.
  if (m_gameClock.Update()) {
    if (m_offenseTeam == 0 || m_offenseTeam == 1) ++m_possessionTicks[m_offenseTeam];
    t_Player::UpdateMinutes();
  }
  // Stopping the clock makes this test fail on the next tick, so the buzzer sounds and the period
  // ends once.
  if (m_gameClock.IsRunning() && m_gameClock.IsExpired()) {
    soundFX.TriggerSoundFX(SfxBuzzer);
    m_gameClock.Stop();
    InitPeriodOver();
  }
  Announce::Update();
  if (m_sequence) m_sequence();
  // Cleared after the sequence has run, so a change of possession flagged between two updates is
  // visible to one run of it.
  m_possessionChanged = 0;
  if (::Timeout.CheckForHumanTimeout(m_offenseTeam)) InitTimeout();
  ::Timeout.Update();

  if (!m_fastBreak) return;
  // The break is over once the ball handler has settled, or once the defence is back.
  t_Player *holder = gameBall().m_ai.m_holder;
  // The draw comes first, so a random number is used on every tick of a fast break. A settled
  // handler ends the break on about half the ticks, which spreads the end over a few ticks.
  if (Random.Percent(50) && holder && holder->m_ballSkill && holder->m_ballSkill->m_nonCriticalTicks == 0) m_fastBreak = 0;
  int back = 0;
  // Counts the defenders within about 23.7 feet of the rim. Three are enough to end the break,
  // unless the handler has a clear path; with nobody holding the ball the break goes on.
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer)
    if (p->m_team != m_offenseTeam && t_Basket::GetPlayerDistance(p) < kFastBreakBackDistance) ++back;
  if (back >= 3 && holder && !holder->m_clearPath) m_fastBreak = 0;
}

// Pausing also cuts off a running action replay and a screen transition, and resuming does not
// bring them back. Replay recording is off meanwhile, and on resuming the remembered pad ports
// return to -1, meaning none.
void t_GameState::SetGamePause(bool pause) {
  m_pause = pause ? 1 : 0;
  SetPlayerPause(pause);
  if (pause) {
    vlsoundMgr.Pause();
    Replay::g_replay.m_recordEnabled = 0;
    if (ReplayAction::active) {
      ReplayAction::active = ReplayAction::setCamera = 0;
      CameraMgr.PostEvent(CamEvPause);
    }
    if (transition.m_active) transition.Stop(false);
  } else {
    vlsoundMgr.Continue();
    Controller.m_startPressedPort = Controller.m_lostPad = -1;
    Replay::g_replay.m_recordEnabled = 1;
  }
}

// Unlike SetGamePause, this leaves sound and recording alone. Both flags move together, so ending
// the replay pause clears m_pause too.
void t_GameState::SetReplayActionPause(bool pause) {
  m_replayPause = m_pause = pause ? 1 : 0;
  SetPlayerPause(pause);
}

// The period-end clock is not included; InitPeriodOver starts that one over by itself.
void t_GameState::StopAllClocks() {
  m_gameClock.Stop();
  m_upCourtClock.Stop();
  m_inboundClock.Stop();
  m_shotClock.Stop();
}

// The change of possession during play. It returns at once when the side is the same, so a team
// that recovers its own ball gets no fresh clocks. The dead-ball setups write the two team fields
// directly and do their own resets.
void t_GameState::SetOffenseTeam(int team) {
  if (team == m_offenseTeam) return;
  m_offenseTeam = team;
  // Flips 0 and 1, so the team passed in must be one of these.
  m_defenseTeam = team ^ 1;
  DefenseJob::ResetDefense();
  m_possessionChanged = 1;
  if (Controller.IsControllersOnTeam(m_defenseTeam))
    DefenseJob::ResetStrategy(m_defenseTeam);
  else
    DefenseJob::ResetCPUStrategy(m_defenseTeam);
  ZoneManager.SetOffensiveSet(m_offenseTeam);
  ZoneManager.SetTeamIndex(m_offenseTeam);
  BallHandlerJob::SetupTeamPossession(m_offenseTeam);
  GetOffenseManager()->Init();
  if (PlayCoach.IsPlayRunning()) PlayCoach.EndPlay();
  SoundAI::m_bTimelineTrigger = 1;
  // Outside live play the setup of the next state decides what happens to the clocks, so the rest
  // is skipped.
  if (!IsState(InPlay, 0)) return;
  GameRules.ClearBackCourtViolation(m_offenseTeam);
  m_upCourtClock.Reset(true);
  m_shotClock.Reset(true);
  Comment::ResetSaidShotClock();
  // The side that has just gained the ball may call time at once; InitTimeout then stops the
  // clocks that were reset above.
  if (::Timeout.CheckForCpuTimeout(m_offenseTeam)) {
    ::Timeout.CallTimeOutCPU(m_offenseTeam);
    InitTimeout();
  }
}

void t_GameState::InitPreGame() {
  m_stateTimer.Set(15, false);
  m_sequence = CoachPregame;
  Enter(PreGame);
  // Substitution calls are switched on in the dead-ball setups and off again by InitTossBall and
  // InitInPlay.
  Substitute.SetCallMode(true);
  gWarmupMgr.Init();
  ForceAllPlayersToWarmup();
  InitPlayersForWarmup(true);
  // The tip-off setups turn commentary back on only where commentaryAllowed agrees, so a type-9
  // game of a sub-type other than 4 stays without it.
  if (overlay->m_gameType == 9) Comment::Enable(false);
  setSoundReactions(false);
  ForceAllRefereesToBench();
  CameraMgr.PostEvent(CamEvPeriodStart);
  ambientFX.TriggerDitty(2);
  CrowdAI::Event(CrowdAI::PreGame, 0);
}

namespace {

// The gathering at the centre circle, shared by the tip-off after the introduction and the one
// that skips it.
void gatherForTipOff(bool snapPlayers) {
  gWarmupMgr.Stop();
  ForceAllPlayersToTipOff();
  ForceAllRefereesToTipOff();
  InitPlayersForTipOff(snapPlayers);
  InitRefereesForTipOff(true);
}

}  // namespace

void t_GameState::InitTipOff() {
  gatherForTipOff(false);
  m_stateTimer.Set(45, false);
  if (commentaryAllowed()) Comment::Enable(true);
  setSoundReactions(true);
  m_sequence = CoachTipOff;
  Enter(TipOff);
  OSD_Manager::ClearPopUps();
}

// Enters the same TipOff state as InitTipOff but leaves the state timer as it was and installs
// another sequence. The caller chooses whether the players are snapped into place.
void t_GameState::BypassIntro(bool snap) {
  gatherForTipOff(snap);
  if (commentaryAllowed()) Comment::Enable(true);
  setSoundReactions(true);
  m_sequence = CoachBypassIntro;
  Enter(TipOff);
  OSD_Manager::ClearPopUps();
}

void t_GameState::InitTossBall() {
  // The referees' collisions stay off during the toss; InitInPlay puts them back to normal.
  RefereeMgr::SetAllCollisionModes(PersonSkill::CollisionOff);
  t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
  t_Player::EnableAllCollisionLocking(false);
  if (t_Referee *tosser = RefereeMgr::GetRefInZone(0)) {
    tosser->m_refTask.ClearAllSequence();
    tosser->m_refAction.SetActionTipOffIntro();
  }
  for (int zone = 1; zone <= 2; ++zone)
    if (t_Referee *r = RefereeMgr::GetRefInZone(zone)) r->m_refAction.SetActionStand(9);
  // Works out for each jumper the clip frame that should meet the ball: a last ball frame of 20
  // gives 18, converted to a clip frame. -1 marks a clip without a ball frame.
  for (int i : {2, 7}) {
    const t_SemanticsFrame last = t_SemanticsFrame::LastBallFrame(&Player[i], kTipOffJumpClip);
    Player[i].m_playerRecord.m_tipOffJumpFrame =
        last.m_frame < 0 ? -1 : t_Frame(t_SemanticsFrame(last.m_frame - 2)).Value();
  }
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerTipOff);
  gameBall().m_ai.SetSequence(BallTipOffToss);
  Enter(TossBall);
  m_sequence = CoachTossBall;
  m_stateTimer.Set(180, false);
  Substitute.SetCallMode(false);
  Comment::ResetSaidShotClock();
}

// Restores the collisions, locking and pad handler that the toss and the inbound changed. It
// starts no clock itself.
void t_GameState::InitInPlay() {
  t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
  RefereeMgr::SetAllCollisionModes(PersonSkill::CollisionNormal);
  t_Player::EnableAllCollisionLocking(true);
  clearAllTasks();
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerInGame);
  m_sequence = CoachInPlay;
  Enter(InPlay);
  Substitute.SetCallMode(false);
  ZoneManager.m_zoneTimer.Clear();
}

void t_GameState::InitShotMade() {
  // A basket with a defensive foul pending goes straight to the free throw, before the clock rules
  // for a made basket apply.
  if (Violation.IsViolationPending() && Violation.m_kind == t_Violation::DefensiveFoul) {
    InitFreeThrow();
    return;
  }
  const int late = m_period < 3 ? kLateBasketTicks : kLateBasketTicksLastPeriod;
  // With 1800 ticks left in the first quarter, 1800 < 1801 stops the clock; with 1801 left it runs
  // on. From the fourth quarter the limit is 3601, just over two minutes.
  if (m_gameClock.GetTime() < late) m_gameClock.Stop();
  m_upCourtClock.Reset(false);
  m_inboundClock.Reset(false);
  m_shotClock.Reset(false);
  Comment::ResetSaidShotClock();
  m_stateTimer.Set(9, false);
  // The offence is still the side that scored; InitInbound swaps the teams when it finds this
  // state.
  Enter(ShotMade);
  m_sequence = CoachShotMade;
}

void t_GameState::InitStopPlay() {
  StopAllClocks();
  PlayCoach.EndPlay();
  clearAllTasks();
  t_Player::ClearAllCollisionLocking();
  t_BallAI &ball = gameBall().m_ai;
  // A shot in flight or a shooter in mid-action has to play out before the ball is given to
  // anyone, so the free throw or inbound is not set up yet.
  if (ball.m_holdMode == t_BallAI::HoldShot || (ball.m_holder && ball.m_holder->m_action.IsActionShooting())) {
    Enter(ShotPending);
    m_sequence = CoachShotPending;
  } else {
    HumanControlHandler::ClearMovementModes();
    RefereeMgr::SetAllCollisionModes(PersonSkill::CollisionAnchored);
    if (FreeThrowManager.IsFreeThrowViolation())
      InitFreeThrow();
    else
      InitInbound();
  }
  Substitute.SetCallMode(true);
}

void t_GameState::InitFreeThrow() {
  t_Player *violator = Violation.m_violator;
  // The violator's side defends and the other side shoots. Without a violator the teams stay as
  // they are.
  if (violator) {
    m_defenseTeam = violator->m_team;
    m_offenseTeam = m_defenseTeam ^ 1;
  }
  DefenseJob::ResetDefense();
  ZoneManager.SetTeamIndex(m_offenseTeam);
  detachGameBall();
  m_upCourtClock.Reset(false);
  m_inboundClock.Reset(false);
  // Here the shot clock keeps its time but gets at least 420 ticks, 14 seconds: 300 left becomes
  // 420, while 600 stays 600. The expired flag is cleared by hand because the clock is not reset.
  if (Violation.m_kind == t_Violation::DefensiveInKey) {
    m_shotClock.Stop();
    m_shotClock.m_expired = 0;
    const int left = m_shotClock.GetTime();
    m_shotClock.SetTime(left > 420 ? left : 420);
  } else {
    m_shotClock.Reset(false);
  }
  Comment::ResetSaidShotClock();
  RefereeMgr::SetCallViolation(true);
  FreeThrowManager.InitPlayersForFreeThrow();
  const bool forced = violator && (Fouls.IsPlayerFouledOut(violator) || Fouls.IsPlayerInFoulTrouble(violator));
  // Substitutes come in when one free throw is left, or straight away when the violator has fouled
  // out or is in foul trouble.
  if (Violation.m_freeThrows == 1 || forced) {
    CameraMgr.SetFocusPlayer(violator ? violator->m_index : -1);
    Substitute.UpdateSubstitution(FreeThrowManager.m_shooter, forced);
    Substitute.SendPlayersToBench(violator ? violator->m_index : -1);
  }
  m_stateTimer.Set(30, false);
  // Must follow the last use of the violation's kind, player and free-throw count above.
  Violation.ClearViolation();
  GameRules.ClearAllBackCourtViolation();
  Substitute.SetCallMode(true);
  Enter(FreeThrow);
  m_sequence = CoachFreeThrow;
}

// Picks its setup by the way play stopped: made basket, period start, time-out, pending violation,
// then technical. The state is tested before the violation, so the first match wins. All but the
// early time-out share the closing steps.
void t_GameState::InitInbound() {
  // Kept because the branches overwrite m_offenseTeam, and the violation branch needs to know
  // whether the ball changed sides.
  const int offenseAtEntry = m_offenseTeam;
  const State entry = m_state;
  RefereeMgr::ClearAllRefereeTasks();
  // With a substitution to walk first, the decider waits 30 ticks for its camera.
  auto substitutionFocus = [this](int focus) {
    Substitute.UpdateSubstitution(nullptr, false);
    if (Substitute.IsSubstitutionPending()) {
      m_stateTimer.Set(30, false);
      CameraMgr.SetFocusPlayer(focus);
    }
  };

  if (IsState(ShotMade, 0)) {
    m_offenseTeam = m_offenseTeam ^ 1;
    m_defenseTeam = m_offenseTeam ^ 1;
    DefenseJob::ResetDefense();
    detachGameBall();
    m_state = Inbound;
    if (::Timeout.CheckForCpuTimeout(m_offenseTeam)) {
      // The teams are already swapped here, so after the time-out the inbound goes through the
      // Timeout branch without another swap.
      Enter(Inbound, entry);
      ::Timeout.CallTimeOutCPU(m_offenseTeam);
      InitTimeout();
      return;
    }
    InboundManager.InitShotMadeInbound(m_offenseTeam);
  } else if (IsState(PeriodStart, 0)) {
    detachGameBall();
    InboundManager.InitPeriodStartInbound(m_offenseTeam);
  } else if (IsState(Timeout, 0)) {
    substitutionFocus(-1);
    detachGameBall();
    RefereeMgr::ResetRefGameStates();
    clearTeamTasks();
    InboundManager.InitTimeoutInbound(m_offenseTeam, m_period, m_gameClock.GetTime());
    RefereeMgr::ResetRefZones(5);
    // Only the inbound clock starts over after a time-out; the shot and up-court clocks keep what
    // they had.
    m_inboundClock.Reset(false);
  } else if (Violation.IsViolationPending()) {
    t_Player *violator = Violation.m_violator;
    const int kind = Violation.m_kind;
    // Goaltending gives the ball to the violator's side, every other violation to the others.
    m_offenseTeam = kind == t_Violation::Goaltending ? violator->m_team : violator->m_team ^ 1;
    m_defenseTeam = m_offenseTeam ^ 1;
    DefenseJob::ResetDefense();
    RefereeMgr::SetCallViolation(true);
    Substitute.UpdateSubstitution(nullptr, false);
    if (Substitute.IsSubstitutionPending()) {
      m_stateTimer.Set(30, false);
      CameraMgr.SetFocusPlayer(violator->m_index);
    }
    detachGameBall();
    RefereeMgr::ResetRefGameStates();
    InboundManager.InitViolationInbound(m_offenseTeam);
    if (m_offenseTeam != offenseAtEntry && RefereeMgr::ResetRefZones(4))
      InboundManager.m_retrievingReferee = InboundManager.m_inboundReferee;
    m_inboundClock.Reset(false);
    m_upCourtClock.Reset(false);
    // A side that keeps the ball after it went out of bounds also keeps its shot clock: offence 1
    // on entry and a last touch by team 0 leaves 1 on offence. Every other violation gives a full
    // clock.
    if (!(kind == t_Violation::OutOfBounds && m_offenseTeam == offenseAtEntry)) m_shotClock.Reset(false);
    Comment::ResetSaidShotClock();
    Violation.ClearViolation();
    t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
  } else if (Violation.m_technical) {
    DefenseJob::ResetDefense();
    substitutionFocus(-1);
    clearTeamTasks();
    InboundManager.InitViolationInbound(m_offenseTeam);
    Violation.ClearViolation();
    Violation.m_technical = 0;
    t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
  }

  ZoneManager.SetTeamIndex(m_offenseTeam);
  ZoneManager.SetTeamIndex(m_offenseTeam);
  Substitute.SendPlayersToBench(CameraMgr.m_focus);
  GameRules.ClearAllBackCourtViolation();
  t_Player::EnableAllCollisionLocking(false);
  SoundAI::m_bTimelineTrigger = 1;
  Enter(Inbound, entry);
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerInbound);
  CameraMgr.PostEvent(CamEvInbound);
  // Has to come after the branches above, whose SetAllCollisionModes would put the inbounder back
  // to normal.
  if (t_Player *inbounder = InboundManager.m_inbounder; inbounder && inbounder->m_currentSkill)
    inbounder->m_currentSkill->SetCollisionMode(PersonSkill::CollisionAnchored);
  m_sequence = CoachInbound;
}

void t_GameState::InitTimeout() {
  StopAllClocks();
  PlayCoach.EndPlay();
  // The time-out counts as the offence's: it is the defence whose hot streaks are handled and the
  // offence whose cold ones are.
  t_Player::TimeoutHotStreaks(m_defenseTeam);
  t_Player::TimeoutColdStreaks(m_offenseTeam);
  if (m_defenseTeam == 0 || m_defenseTeam == 1) m_teamStreak[m_defenseTeam].ResetHot();
  RefereeMgr::SetCallSignal(t_RefAction::SignalPlayStopped);
  SoundAI::Timeout(Comment::TimeoutGeneral, m_offenseTeam);
  Fatigue.Timeout();
  m_stateTimer.Set(15, false);
  Enter(Timeout);
  m_sequence = CoachTimeout;
}

void t_GameState::InitPeriodStart() {
  // A result of 2 selects the half-time treatment of streaks, fatigue and line-ups. It must be
  // read before the field is zeroed below.
  if (m_periodOverResult == 2) {
    t_Player::ResetStreaks(0);
    t_Player::ResetStreaks(1);
    for (t_Streak &s : m_teamStreak) s.ResetHot();
    Fatigue.HalfOver();
    Substitute.UpdateHalfSubstitution();
    Substitute.ExecuteSubstitution();
  } else {
    Fatigue.PeriodOver();
  }
  for (t_Streak &s : m_teamStreak) s.ResetContinuous();
  // Raised before the shooting strategy and the choice of sides, which both need the new period's
  // index: 1 is the second quarter, 4 the first overtime.
  ++m_period;
  m_periodOverResult = 0;
  m_inboundClock.Reset(false);
  m_upCourtClock.Reset(false);
  m_shotClock.Reset(false);
  Comment::ResetSaidShotClock();
  Fouls.ResetTeamFouls();
  ::Timeout.Init();
  Substitute.SetCallMode(true);
  t_TeamShootingStrategy::Init(m_period);
  clearAllTasks();
  t_Player::ClearAllCollisionLocking();
  if (m_period <= 3) {
    // The second and third quarters go to the side that lost the opening tip, the fourth to the
    // side that won it.
    const int winner = m_openingTipWinner == 1 ? 1 : 0;
    // If team 0 won the tip, periods 1 and 2 start with team 1 and period 3 with team 0. An unset
    // winner of -1 counts as 0.
    m_offenseTeam = m_period == 3 ? winner : winner ^ 1;
    m_defenseTeam = m_offenseTeam ^ 1;
    DefenseJob::ResetDefense();
    ZoneManager.SetTeamIndex(m_offenseTeam);
    ZoneManager.SetTeamIndex(m_offenseTeam);
    m_gameClock.Reset(false);
    CameraMgr.PostEvent(CamEvPeriodResume);
    m_sequence = CoachPeriodStart;
    Enter(PeriodStart);
  } else {
    InitOvertimeStart();
  }
  SoundAI::QuarterStart();
  Announce::InitQuarter();
}

void t_GameState::InitOvertimeStart() {
  int minutes = Options->m_option[LowmemGameOptions::PeriodMinutes];
  // Keeps the index within the overtime table, which therefore needs entries for 0 to 12.
  if (minutes < 0 || minutes > 12) minutes = 12;
  // Init replaces the regular period length, so any further overtime also gets its length here.
  m_gameClock.Init(t_GameClock::OverTimeLenghts[minutes] * kTicksPerMinute);
  m_gameClock.Reset(false);
  GameRules.ClearAllBackCourtViolation();
  RefereeMgr::ResetRefZones(0);
  ForceAllPlayersToTipOff();
  ForceAllRefereesToTipOff();
  InitPlayersForTipOff(false);
  InitRefereesForTipOff(true);
  CameraMgr.PostEvent(CamEvPeriodStart);
  m_sequence = CoachOvertimeTipOff;
  Enter(TipOff);
}

void t_GameState::InitPeriodOver() {
  PlayCoach.EndPlay();
  m_periodEndClock.Reset(true);
  RefereeMgr::ClearAllRefereeTasks();
  // A shot in the air at the buzzer can still change the score, so the state becomes PeriodOver
  // but the choice between game over and another period waits.
  if (gameBall().m_ai.m_holdMode == t_BallAI::HoldShot) {
    Enter(PeriodOver);
    m_sequence = CoachShotPending;
    return;
  }
  Substitute.SetCallMode(true);
  // From the fourth quarter on, a lead ends the game: 98-96 does, while 98-98 falls through to the
  // ordinary period end and leads to overtime.
  if (m_period >= 3 && GameGlobals::GetPoints(0) != GameGlobals::GetPoints(1)) {
    SoundAI::GameOver();
    InitGameOver();
    return;
  }
  SoundAI::QuarterOver();
  if (!gameBall().m_ai.m_holder) detachGameBall();
  m_stateTimer.Set(60, false);
  Enter(PeriodOver);
  m_sequence = CoachPeriodOver;
}

void t_GameState::InitGameOver() {
  // This flag stays set until Init clears it for the next match.
  overlay->m_gameOver = 1;
  m_stateTimer.Set(60, false);
  Enter(GameOver);
  m_sequence = CoachGameOver;
  RefereeMgr::ClearAllRefereeTasks();
}
