#include "game/ai/tipoff.h"

#include "game/ai/ball.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"

// No jumper reaches the ball until the tip-off set piece decides the jumps.
bool AwardBallToWinner(t_Ball *) { return false; }

int CalculateTipOffJumpFrame(t_Ball *, int) { return -1; }

void InitPlayersForTipOff(bool) {}

void InitRefereesForTipOff(bool) {}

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
