/*
 * Turns a person's pad input during a throw-in into movement, passes, jumps and player switches.
 * PreUpdate first makes sure the player has his part from InboundManager; Update then runs the
 * stick handler and the button handler, each split by whether he holds the ball. The holder can't
 * move and just chooses a receiver, while the others move freely until they come close to the
 * ball.
 */
#include "game/ai/inboundcontrol.h"

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/padinput.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/screentrans.h"
#include "game/ai/team.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

InboundControlHandler g_inboundControlHandler;

namespace {

using P = PersonPhysic;

t_Ball &gameBall() { return t_Ball::g_gameBall; }

}  // namespace

void InboundControlHandler::Setup() { Controller.SetHandler(this); }

bool InboundControlHandler::PreUpdate(t_Player *p) {
  // A critical action blocks the set-up, except for a special one.
  if (p->m_action.IsActionCritical() && !p->m_action.IsAction(t_Action::ActionSpecial)) return false;
  // Hands out the part once per throw-in; it happens again after the word has been reset.
  if (p->m_state[2] != Person::SetPieceInbound) {
    if (p->m_team == GameState.m_offenseTeam)
      InboundManager.SetOffensePlayerForInbound(p);
    else
      InboundManager.SetDefensePlayerForInbound(p);
  }
  return true;
}

bool InboundControlHandler::Update(t_Player *p, int pad) {
  // Both run before the results are joined, so a false from the stick does not skip the buttons.
  const bool stick = InboundLDHandler(p, pad);
  const bool buttons = InboundRDHandler(p, pad);
  return stick && buttons;
}

bool InboundControlHandler::InboundLDHandler(t_Player *p, int pad) {
  return p->HoldsBall() ? InboundLDPlayerWithBall(p, pad) : InboundLDPlayerWithOutBall(p, pad);
}

bool InboundControlHandler::InboundRDHandler(t_Player *p, int pad) {
  return p->HoldsBall() ? InboundRDPlayerWithBall(p, pad) : InboundRDPlayerWithOutBall(p, pad);
}

bool InboundControlHandler::InboundLDPlayerWithBall(t_Player *p, int) {
  if (p->m_action.IsActionCritical()) return true;
  // He faces into the court from his spot; the stick does not move him.
  const Vec3 &at = p->m_playerPhysic.m_position;
  // The end lines are tested before the sidelines: x 596 gives -90, x -596 gives 90, z 368 gives
  // 180, and z -368 falls to the final 0.
  const float facing = at.x > 564.0f ? -90.0f : at.x < -564.0f ? 90.0f : at.z > 336.0f ? 180.0f : 0.0f;
  p->m_playerPhysic.SetDestDirection(facing);
  p->m_playerPhysic.GotoStop(0, false);
  return true;
}

bool InboundControlHandler::InboundRDPlayerWithBall(t_Player *p, int pad) {
  if (p->m_action.IsActionCritical() || transition.m_active) return false;
  PadRead in(pad);
  t_Player *receiver = nullptr;
  // While L2 is held without L1 the icons choose the receiver and CROSS is not read.
  if (in.Held(PAD_L2) && !in.Held(PAD_L1)) {
    if (!CameraMgr.IsInboundCam() && t_Court::IsInInboundCameraArea(p) &&
        Options->m_option[LowmemGameOptions::CameraPreset] != 6)
      CameraMgr.PostEvent(CamEvHumanInbound);
    t_IconManager::UpdateIconPassing(p);
    const int icon = IconPressed(in);
    if (icon >= 0) receiver = PassingCoach.GetPassReceiverByIcon(p, icon);
  } else if (in.Pressed(PAD_CROSS)) {
    // A pushed stick picks the receiver by its heading; a centred one picks by distance. Either
    // search may leave the receiver null, and then no pass is made.
    receiver = in.Mag() > 0.000001f ? PassingCoach.FindPassReceiverByDirection(p, in.Heading())
                                    : PassingCoach.FindPassReceiverByDistance(p);
  }
  if (receiver) {
    if (host::traceEnabled()) host::trace("human %d pad %d: inbound pass to %d", p->m_index, pad, receiver->m_index);
    p->m_ballSkill->InboundPassBall(receiver);
  }
  return true;
}

bool InboundControlHandler::InboundRDPlayerWithOutBall(t_Player *p, int pad) {
  if (transition.m_active) return false;
  PadRead in(pad);
  if (in.Held(PAD_L2) && !in.Held(PAD_L1)) {
    IconSwitch(p, pad, in);
    return true;
  }
  if (in.Pressed(PAD_TRIANGLE)) {
    // The jump needs a player holding the ball; before that the press does nothing.
    if (gameBall().m_ai.m_holder) p->m_currentSkill->InboundJump();
  } else if (in.Pressed(PAD_CROSS)) {
    p->m_defenseSkill->ChangeToClosestPlayerToBall();
    in.Consume();
  }
  return true;
}

bool InboundControlHandler::InboundLDPlayerWithOutBall(t_Player *p, int pad) {
  if (transition.m_active) return false;
  PadRead in(pad);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  PlayerSkill &skill = *p->m_currentSkill;
  // Counts the ticks in a row with the stick below half, kept on the skill between calls.
  int32_t &idle = skill.m_handlerWord[0];
  const float m = in.Mag(), h = in.Heading();
  const float d = t_Physic::GetBallDistance(p);
  bool turbo = false;
  if (in.Held(PAD_R1)) {
    physic.SetTurbo(true);
    // Read back rather than assumed, since asking for turbo need not grant it.
    turbo = physic.IsTurbo();
  }
  float facing;
  bool inPath = false;
  if (t_Player *holder = gameBall().m_ai.m_holder) {
    facing = t_Physic::GetPlayerDirection(p, holder);
    if (holder->m_team != p->m_team) inPath = p->m_defenseSkill->IsPlayerInBallPath();
  } else {
    facing = t_Physic::GetBallDirection(p);
  }
  physic.SetMovingLock(false);
  // Cleared each tick, so the lock of the shuffle below lasts no longer than the stick calls for
  // it.
  physic.SetTranslationMode(true);
  if (!p->m_action.IsActionCritical() && !p->m_action.IsActionSubCritical()) {
    if (d > 84.0f) {
      // In the path of an opponent's ball he shuffles: he keeps facing the holder while moving
      // along the stick, and half a push gives half the strafe speed. Turbo breaks out of it.
      if (inPath && !turbo) {
        physic.SetTargetDirection(facing);
        if (m > 0.1f) {
          physic.SetMovingLock(true);
          physic.SetMovingDirection(h);
          physic.SetTargetAction(P::PhysBackInMove);
          // The shuffle takes the in-play handler's strafe speed.
          physic.m_targetSpeed = physic.GetStrafeTargetSpeed(false, false) * m;
        } else {
          physic.SetTargetAction(P::PhysBackInStand);
          physic.m_targetSpeed = 0.0f;
        }
      } else if (m > 0.75f) {
        if (!turbo && skill.IsDampingCollision())
          physic.SetTargetAction(P::PhysWalk);
        else
          physic.SetTargetAction(P::PhysJog);
        physic.SetTargetDirection(h);
      } else if (m >= 0.1f) {
        if (skill.IsDampingCollision()) physic.SetTurbo(false);
        physic.SetTargetAction(P::PhysWalk);
        physic.SetMovingTargetDirection(h);
      } else {
        physic.SetTargetAction(P::PhysStand);
        // He turns to the ball after standing idle for 61 ticks, not at once.
        if (idle >= 61) physic.SetTargetDirection(facing);
      }
    } else {
      // Off the ball: toward the court's middle from beyond a line.
      const Vec3 &ball = gameBall().m_physic.m_position;
      // Within 84 inches the stick is overruled and he is led back into the court, 96 inches
      // inside the line: a ball at x 596, z 150 sends him to (468, 0, 150).
      Vec3 target;
      if (ball.x > 564.0f || ball.x < -564.0f)
        target = Vec3(ball.x > 0.0f ? 468.0f : -468.0f, 0.0f, ball.z);
      else if (ball.z > 336.0f || ball.z < -336.0f)
        target = Vec3(ball.x, 0.0f, ball.z > 0.0f ? 240.0f : -240.0f);
      physic.SetTargetPosition(target, true);
      physic.GetCPUGotoActionType();
      physic.GotoStop(0, false);
      idle = 0;
    }
  }
  if (m >= 0.5f) {
    physic.m_postupDirection = t_Physic::UnitVector(h);
    idle = 0;
  } else {
    ++idle;
  }
  // Comes last so that a locked player's collision heading replaces whichever one was chosen
  // above.
  if (p->m_personRecord.m_locked) physic.SetTargetDirection(physic.m_collisionDirection);
  return true;
}
