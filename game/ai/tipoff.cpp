#include "game/ai/tipoff.h"

#include "game/ai/ball.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/gamestate.h"
#include "game/ai/referee.h"
#include "game/ai/setpiecepos.h"
#include "platform/host/trace.h"

// No jumper reaches the ball until the tip-off set piece decides the jumps.
bool AwardBallToWinner(t_Ball *) { return false; }

int CalculateTipOffJumpFrame(t_Ball *, int) { return -1; }

// Until the tip-off set piece is built each player walks (or jogs) in from his spread-out spot as
// his computer task; placed ones stand on their spots at once.
void InitPlayersForTipOff(bool snap) {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
    SetTipOffPosition(p, 1);
    if (snap) {
      Vec3 at = p->m_playerPhysic.m_target;
      p->m_playerPhysic.SnapToPosition(at, p->m_playerPhysic.m_destDirection);
      continue;
    }
    p->m_playerPhysic.GetCPUGotoActionType();
    p->m_tasks.SetCPUSequence(TaskGotoPosition);
  }
}

namespace {

bool InTipOff() { return GameState.IsState(t_GameState::TipOff, 0); }

void PinToTarget(t_Referee *r) {
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.SetPositionToTarget();
  physic.SetModelPosition();
}

// He takes the game ball from wherever it lies and bounces it.
void TakeGameBall(t_Referee *r) {
  t_Ball &ball = t_Ball::g_gameBall;
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  r->m_pRefereeSkill->GiveBallToPlayer(&ball);
  if (host::traceEnabled()) host::trace("referee %d takes the ball for the toss", r->m_index);
  r->m_skillData.m_mayDribble = 1;
  r->m_skill->SetDribbleState(true);
}

void Stand(t_Referee *r) {
  r->m_refAction.ClearAction();
  r->m_refPhysic.ForceAction(PersonPhysic::PhysStand);
  r->m_refAction.SetActionStand(9);
}

}  // namespace

void TaskWaitForTipOff(t_Referee *referee) {
  if (GameState.IsState(t_GameState::InPlay, 0)) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  PinToTarget(referee);
  referee->m_refPhysic.GotoStop(7, true);
}

void TaskForcedTipOffPosition(t_Referee *referee) {
  if (referee->m_refAction.InTransition()) PinToTarget(referee);
  if (!InTipOff()) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  PinToTarget(referee);
  referee->m_refPhysic.GotoStop(7, true);
  if (!referee->m_refPhysic.IsAtTarget()) return;
  if (referee->m_refZone == 0) {
    if (referee->HasBall()) return;  // the tosser keeps his place with the ball
    TakeGameBall(referee);
  }
  Stand(referee);
  referee->m_refTask.SetCPUSequence(TaskWaitForTipOff);
}

void TaskGotoTipOffPosition(t_Referee *referee) {
  if (!InTipOff()) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  referee->m_refPhysic.GotoStop(7, true);
  if (!referee->m_refPhysic.IsAtTarget()) return;
  referee->m_refTask.ClearAllSequence();
  if (referee->HasBall()) return;
  if (!t_Ball::g_gameBall.m_ai.m_holder) TakeGameBall(referee);
  Stand(referee);
}

void InitRefereesForTipOff(bool forced) {
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) {
    t_RefereePhysic &physic = r->m_refPhysic;
    SetTipOffPosition(r, 1);
    r->m_refTask.SetCPUSequence(TaskGotoTipOffPosition);
    physic.GetCPUGotoActionType();
    if (!forced) continue;
    physic.SetCPUGotoAction(PersonPhysic::PhysStand);
    physic.m_requestedPhysAction = PersonPhysic::PhysStand;
    PinToTarget(r);
    physic.SetAllDirection(physic.m_destDirection);
    r->m_refTask.SetCPUSequence(TaskForcedTipOffPosition);
  }
  RefereeMgr::SetAllCollisionModes(PersonSkill::CollisionNormal);
}

void fe_TipOffIntroEndFrame(t_Referee *referee) {
  t_RefAction &action = referee->m_refAction;
  action.ClearAction();
  if (!action.SetActionTipOffIntro()) {
    action.SetActionTipOff();
    for (t_Player &p : Player) {
      if (p.m_index == 2 || p.m_index == 7)
        p.m_action.SetActionTipOffIdle();
      else
        p.m_action.SetActionStand(9);
      p.m_physic->GetModelOrientation();
    }
  }
  referee->m_refPhysic.GetModelOrientation();
}

void fe_RefReleaseBallOnTip(t_Referee *referee) {
  t_Ball *ball = referee->GetBall();
  if (ball && ball->m_ai.m_holdMode == t_BallAI::HoldReferee) ball->m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
}

void fe_TipOffEndFrame(t_Referee *referee) {
  t_RefereePhysic &physic = referee->m_refPhysic;
  referee->m_refAction.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  referee->m_refAction.SetActionStand(9);
  physic.GetModelOrientation();
  referee->m_refEvent.m_endEvent = nullptr;
}

// Until the tip-off set piece takes the jumpers on, the landing only disarms itself and the ends
// of the jump and of the fluffs hand the player back to the movement the physics asks for.
void fe_TipOffLandFrame(t_Player *player) { player->m_events.m_frameEvent = nullptr; }
void fe_TipOffEndFrame(t_Player *player) { StandardReturn(player); }
void fe_TipOffFluffEndFrame(t_Player *player) { StandardReturn(player); }
