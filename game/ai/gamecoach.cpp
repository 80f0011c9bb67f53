// The match state's deciders: one per phase, called once an unpaused frame through the phase's
// sequence. Each watches its set piece (people reaching their places, the ball caught, a shot
// resolved, the state timer, the camera) and enters the next phase; CROSS hurries a set piece.
#include <algorithm>

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/ai/inbound.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/referee.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/screentrans.h"
#include "game/ai/soundai.h"
#include "game/ai/zonemgr.h"
#include "game/sound/Comment.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

// One latch for each place in the player list. Once a player has been seen at his target he stays
// counted, even if he drifts off while the others are still walking.
int32_t AtTargLatch[10] = {};
// Scored baskets since the last replay began; it feeds the replay chance in CoachShotMade.
int32_t sNumShots = 0;

namespace {

constexpr unsigned kCross = 0x40;
// The scorer's rating that decides an instant replay.
constexpr int kReplayRating = 18;
// A ball dropped from this height or higher cannot be snapped into the throw-in.
constexpr float kSnapDropHeight = 60.0f;
constexpr int kShotTicks = 120;

t_Ball &gameBall() { return t_Ball::g_gameBall; }
t_BallAI &ballAI() { return t_Ball::g_gameBall.m_ai; }

bool crossPressed() { return soPadMgr::CheckForPadDepress(kCross) != -1; }

bool commentaryAllowed() { return overlay->m_gameType != 9 || overlay->m_subType == 4; }

// Returns true when the intro was skipped, so the caller leaves at once and does not run its
// normal decision on top of the state change.
bool skipIntroOnCross() {
  if (!crossPressed()) return false;
  CameraMgr.PostEvent(CamEvGameCut);
  GameState.BypassIntro(false);
  return true;
}

bool refereeHoldsBall() { return ballAI().m_refereeHolder != nullptr; }

void detachGameBall() { gameBall().DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone); }

// The substitution camera, once the focus player is set and the phase's 30 ticks have passed.
void substitutionCamera() {
  if (CameraMgr.m_focus >= 0 && GameState.m_stateTimer.IsTriggered()) CameraMgr.PostEvent(CamEvSubstitution);
}

void gatheredToss() {
  if (AllAtTipoff() && CameraMgr.IsGameCam() && refereeHoldsBall()) GameState.InitTossBall();
}

}  // namespace

// Answers whether the active players and referees have arrived. Players are latched, while a
// referee must be at his target in this very call. A true answer clears the latches, so the next
// gathering starts fresh and a second call may well return false.
bool AllAtTipoff() {
  int counted = 0, arrived = 0, slot = 0;
  for (t_Player *p = t_Player::anchorPlayer; p && slot < 10; p = p->m_nextPlayer, ++slot) {
    // An inactive player is not counted, but the loop still advances the slot, so the latches keep
    // matching the list order.
    if (!p->m_active) continue;
    if (p->m_playerPhysic.IsAtTarget()) AtTargLatch[slot] = 1;
    ++counted;
    if (AtTargLatch[slot]) ++arrived;
  }
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) {
    if (!r->m_active) continue;
    ++counted;
    if (r->m_refPhysic.IsAtTarget()) ++arrived;
  }
  if (arrived != counted) return false;
  std::fill(std::begin(AtTargLatch), std::end(AtTargLatch), 0);
  return true;
}

void CoachPregame() {
  if (skipIntroOnCross()) return;
  if (GameState.m_stateTimer.IsTriggered() && commentaryAllowed()) {
    // Commentary is switched on just for the welcome line and off again straight after it.
    Comment::Enable(true);
    Comment::WelcomeIntro();
    Comment::Enable(false);
  }
  if (CameraMgr.IsTipoffCam() || CameraMgr.IsGameCam()) GameState.InitTipOff();
}

void CoachTipOff() {
  if (skipIntroOnCross()) return;
  if (AllAtTipoff() && CameraMgr.IsGameCam()) GameState.InitTossBall();
}

void CoachBypassIntro() { gatheredToss(); }

void CoachOvertimeTipOff() { gatheredToss(); }

void CoachTossBall() {
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerTipOff);
  // A holder means the toss is won: play begins and the three clocks start together. With neither
  // a player nor a referee holding the ball it is still in the air, and the toss camera is
  // requested.
  t_Player *holder = ballAI().m_holder;
  if (holder) {
    const int side = holder->m_team;
    if (GameState.m_period == 0) SoundAI::Tipoff(side);
    GameState.InitInPlay();
    GameState.m_gameClock.Start();
    GameState.m_upCourtClock.Start();
    GameState.m_shotClock.Start();
    CameraMgr.PostEvent(CamEvTipoffWon);
    RefereeMgr::ResetRefZones(side == 1 ? 2 : 1);
  } else if (!refereeHoldsBall()) {
    CameraMgr.PostEvent(CamEvBallToss);
  }
}

void CoachInPlay() {
  // The zones are not updated while a shot is in the air.
  if (ballAI().m_holdMode != t_BallAI::HoldShot) ZoneManager.Update();
}

void CoachShotMade() {
  if (!GameState.m_stateTimer.IsTriggered()) return;
  // The throw-in state is entered before the scorer is examined, so the early returns below give
  // up just the camera, the referee's signal and the replay, not the restart of play.
  GameState.InitInbound();
  detachGameBall();
  const int shotType = ballAI().m_shotType;
  if (!ballAI().m_made) return;

  t_Player *scorer = GameRules.m_lastPossession.m_player;
  if (!scorer) return;
  const int side = scorer->m_team;
  const bool special = scorer->m_events.m_endEvent == fe_SpecialCelebrationEndFrame;
  const bool three = scorer->m_behindArc != 0;
  const bool dunk = shotType == t_BallAI::ShotDunk;
  CameraMgr.SetFocusPlayer(scorer->m_index);
  if (three) {
    CameraMgr.PostEvent(CamEvReplayJumper);
    RefereeMgr::SetCallSignal(t_RefAction::SignalThreePoints);
  } else {
    if (dunk) CameraMgr.PostEvent(CamEvReplayDunk);
    RefereeMgr::SetCallSignal(t_RefAction::SignalTwoPoints);
  }

  // The chance grows by a fifth of the scorer's rating with every basket since the last replay.
  const int rating = scorer->m_ratings ? scorer->m_ratings[kReplayRating] : 0;
  // sNumShots does not yet include this basket. With a rating of 60 and two earlier baskets the
  // chance is 60 * 0.4 = 24 percent; from five earlier baskets on it is the full rating.
  bool replay = Random.Percent(int(float(rating) * std::min(1.0f, 0.2f * float(sNumShots))));
  ++sNumShots;
  if (CameraMgr.IsDebugCam()) replay = false;

  bool started = false;
  // A winning roll starts a replay for a dunk without the special celebration or for a
  // three-pointer. For another basket nothing starts, and the count is kept, so the chance goes on
  // growing.
  if (Options->m_option[LowmemGameOptions::Replays] && replay) {
    if (dunk && !special) {
      transition.Start(true);
      voices.TriggerVoice(VoiceDunkHighlight, side);
      Comment::SetReplayShotType(12);
      started = true;
    } else if (three) {
      transition.Start(true);
      voices.TriggerVoice(VoiceHighlight, side);
      Comment::SetReplayShotType(8);
      started = true;
    }
    if (started) sNumShots = 0;
  }

  if (special) {
    CameraMgr.PostEvent(CamEvHeroShot);
    voices.TriggerVoice(VoiceHighlight, side);
  } else if (!started && GameGlobals::g_bStatsPanelUp) {
    CameraMgr.PostEvent(CamEvHeroWait);
    voices.TriggerVoice(VoiceHighlight, side);
  }
}

// Holds a decided stoppage back until the shot in progress is settled, then enters the period's
// end or the stopped play. Until then each call returns without changing the state.
void CoachShotPending() {
  t_Ball &ball = gameBall();
  t_BallAI &ai = ball.m_ai;
  bool resolved;
  if (ai.m_holdMode == t_BallAI::HoldShot && ball.m_flight.m_valid) {
    if (ball.m_flight.m_made && ball.m_physic.m_throughRim) {
      // The basket counts here: the ball's own made-basket path only runs in live play.
      BallShotMade(&ball);
      // A basket scored with a violation pending leaves a single free throw to take.
      if (Violation.IsViolationPending()) Violation.m_freeThrows = 1;
      resolved = true;
    } else {
      // A shot that has not gone through the rim stays open until the ball touches the floor.
      resolved = ball.m_physic.m_onFloor != 0;
    }
  } else {
    // With no valid shot in flight, a player still in his shooting action is waited for. After
    // that the ball on the floor, or a holder whose action is not critical, settles it; a loose
    // ball in the air does not.
    t_Player *holder = ai.m_holder;
    if (holder && holder->m_action.IsActionShooting()) return;
    resolved = ball.m_physic.m_onFloor != 0 || (holder && !holder->m_action.IsActionCritical());
  }
  if (!resolved) return;
  detachGameBall();
  if (GameState.IsState(t_GameState::PeriodOver, 0))
    GameState.InitPeriodOver();
  else
    GameState.InitStopPlay();
}

// Runs the set piece in stages: gathering until m_begun, the camera's move until m_atLine, then
// one pass for each attempt. Most stages return early, so a later one sees the flags of the
// earlier ones already set.
void CoachFreeThrow() {
  CFreeThrowManager &ft = FreeThrowManager;
  t_BallAI &ai = ballAI();
  t_Player *shooter = ft.m_shooter;
  const bool human = shooter && shooter->IsHumanPlayer();
  auto armShooter = [&] {
    if (shooter && shooter->m_ballSkill) shooter->m_ballSkill->m_timer.Set(kShotTicks, false);
  };

  if (!ft.m_begun) {
    // A pending substitution comes first: neither the start of the trip nor the CROSS snap is
    // tried until it is done.
    if (Substitute.IsSubstitutionPending()) {
      substitutionCamera();
    } else if (ft.IsAllPlayersAtPositions(true)) {
      // The countdown runs down just in frames where everybody is in place with the ball. A
      // person's shooter skips it.
      if (!human && ft.m_countdown > 0) {
        --ft.m_countdown;
        return;
      }
      ft.Begin(false);
      ft.SetHuman(human);
      CameraMgr.PostEvent(CamEvHumanFreeThrow);
    } else if (ft.m_snapAllowed && crossPressed()) {
      ft.SnapBallToRef();
      ft.SnapEveryoneToPosition();
    }
    return;
  }

  if (!ft.m_atLine) {
    ft.m_display = human;
    if (CameraMgr.IsInTransit()) return;
    HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerFreeThrow);
    ft.Begin(true);
    if (shooter) SoundAI::AtTheLine(shooter->m_team, shooter->m_position, ft.m_shotsAwarded);
    armShooter();
    return;
  }

  // Preparation depends on who shoots, so a change between person and computer prepares the same
  // attempt again and restarts the shot timer.
  if (ft.m_prepared && ft.m_preparedHuman != int(human)) {
    // A controller took the shooter over, or let him go, since the shot was prepared.
    ft.SetHuman(human);
    ft.Reset();
    armShooter();
    if (human) ft.m_display = 1;
    ft.m_preparedHuman = human;
    CameraMgr.PostEvent(CamEvFreeThrow);
    return;
  }
  if (crossPressed()) ft.SnapPlayersToPosition(false);

  if (shooter && ai.m_holder == shooter) {
    // The first frame with the ball prepares the attempt; m_allowShot is raised on a later frame,
    // once no substitution is pending.
    if (!ft.m_prepared) {
      // He has the ball for this attempt: it may be taken (a person's shooter runs no task that
      // would say so).
      ft.m_shotPending = 1;
      armShooter();
      ft.Reset();
      if (human) ft.m_display = 1;
      // This is the last attempt: with two shots awarded it holds when m_shotsTaken is 1.
      if (ft.m_shotsTaken + 1 >= ft.m_shotsAwarded) Substitute.UpdateSubstitution(shooter, false);
      ft.m_prepared = 1;
      ft.m_preparedHuman = human;
      ft.m_ballReturned = 0;
    } else if (Substitute.IsSubstitutionPending()) {
      ft.m_display = 0;
      ft.m_allowShot = 0;
    } else {
      ft.m_allowShot = 1;
    }
    if (human) ft.m_display = 1;
    return;
  }
  // A ball held by another player or a referee is on its way to the shooter, so there is nothing
  // to judge yet.
  if (ai.m_holder || ai.m_refereeHolder) return;

  ft.m_allowShot = 0;
  if (ai.m_holdMode == t_BallAI::HoldLastFreeThrow) {
    // After a technical foul this step leaves the match state alone; otherwise live play resumes
    // with the last attempt.
    if (!Violation.m_technical) GameState.InitInPlay();
    if (human) CameraMgr.PostEvent(CamEvFreeThrowDone);
    ft.m_display = 0;
    ft.Stop();
  } else if (ai.m_holdMode == t_BallAI::HoldFreeThrow && gameBall().m_physic.m_onFloor && !ft.m_ballReturned) {
    // An earlier free throw is down: a miss is recorded, and the ball goes back to the referee.
    ft.m_ballReturned = 1;
    // The result is recorded before IncrementShot, because the record compares m_shotsTaken with
    // m_shotsRecorded. For attempt 0 the first call raises the record to 1, and a second call
    // would return false. m_made is also read before the ball is detached.
    if (!ai.m_made && ft.IncrementRecordedShots()) SoundAI::FreeThrowResult(false);
    detachGameBall();
    ft.CalculateBallReturnToRef();
    ft.IncrementShot();
    ft.m_prepared = 0;
    CameraMgr.PostEvent(CamEvHumanFreeThrow);
    if (human) ft.m_display = 1;
  }
}

void CoachInbound() {
  if (Substitute.IsSubstitutionPending()) {
    substitutionCamera();
    return;
  }
  if (!InboundManager.m_deadBall) return;
  const t_Ball &ball = gameBall();
  // CROSS is ignored while the ball is falling from 60 or higher; below that, or when it is not
  // dropping, everybody may be snapped into place.
  const bool dropping = ball.m_physic.IsBallDropping() && ball.m_physic.m_position.y >= kSnapDropHeight;
  if (!dropping && crossPressed()) InboundManager.SnapEveryoneToPosition();
}

void CoachTimeout() {
  const t_Timer &timer = GameState.m_stateTimer;
  if (!timer.IsExpired() && timer.GetCount() != 0) return;
  t_Player *holder = ballAI().m_holder;
  // The time-out is over, but a holder in a critical action finishes it before the throw-in is set
  // up.
  if (holder && holder->m_action.IsActionCritical()) return;
  GameState.InitInbound();
}

void CoachPeriodStart() {
  if (!CameraMgr.IsInTransit()) GameState.InitInbound();
}

void CoachPeriodOver() {
  // The result is written once; a nonzero value stops this decider from then on. It is 2 when
  // m_period is 1 and 1 for the other periods.
  if (GameState.m_periodOverResult) return;
  t_Timer &timer = GameState.m_stateTimer;
  if (timer.IsTriggered()) {
    GameState.m_periodOverShown = 1;
    CameraMgr.PostEvent(CamEvPeriodEnd);
  }
  if (timer.IsExpired() || timer.GetCount() == 0) GameState.m_periodOverResult = GameState.m_period == 1 ? 2 : 1;
}

void CoachGameOver() {
  if (GameState.m_periodOverResult) return;
  t_Timer &timer = GameState.m_stateTimer;
  if (timer.IsTriggered()) CameraMgr.PostEvent(CamEvGameEnd);
  // The game's end uses the same result field as the period's end, with the value 3.
  if (timer.IsExpired() || timer.GetCount() == 0) GameState.m_periodOverResult = 3;
}
