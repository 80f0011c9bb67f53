// From the physics' phys-action word to the action: the starter for a new word, and the short turn
// and start clips played between two gaits, which steer the physics through the turn and then
// start the new gait.
#include <cmath>

#include "game/ai/action.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"

namespace {

// Pi divided by 180. Directions in the physics are in degrees, while the model's orientation takes
// radians: 180 becomes about 3.1416.
constexpr float kRadians = 0.017453292f;

}  // namespace

// Turns a physics word into an action. A word can carry several bits, so the order of the tests
// decides: the first match wins. Returns true only if a starter accepted.
bool ChangeAction(t_Player *player, int physAction) {
  t_Action &action = player->m_action;
  const uint32_t a = uint32_t(physAction);
  using P = PersonPhysic;
  int started = 0;
  // HaveTransition also stores the clip, turn and hand that SetActionTransition then plays, so the
  // two belong together with the same word. While a turn is playing, the first says yes and the
  // second returns 0, which makes the request wait.
  if (action.HaveTransition(physAction)) {
    started = action.SetActionTransition(physAction);
  } else if (a & P::PhysStand) {
    started = action.SetActionStand(6);
  } else if (a & P::PhysDecel) {
    started = action.SetActionDecel(0);
  } else if (a & P::PhysBreakdown) {
    started = action.SetActionBreakdown(player->IsOnOffense() ? 8 : 4);
  } else if (a & P::PhysWalk) {
    // Turbo is tested before the limp, so a turbo walk becomes a run even for a limping player.
    started = (a & P::PhysTurbo)  ? action.SetActionRun(6)
              : (a & P::PhysLimp) ? action.SetActionWalkLimp(6)
                                  : action.SetActionWalk(6);
  } else if (a & P::PhysJog) {
    started = (a & P::PhysTurbo)      ? action.SetActionRun(6)
              : (a & P::PhysFixedJog) ? action.SetActionMove(t_Action::kJogSpeed, 6)
                                      : action.SetActionJog(6);
  } else if (a & P::PhysRun) {
    started = action.SetActionRun(6);
  } else if (a & P::PhysTrot) {
    started = action.SetActionTrot(6);
  } else if (a & P::PhysBendStand) {
    started = action.SetActionBendStand(6);
  } else if (a & P::PhysBendMove) {
    started = action.SetActionBendMove(9);
  } else if (a & P::PhysBackInStand) {
    started = action.SetActionBackinStand(action.m_type == t_Action::ActionStrafeMove ? 3 : 6);
  } else if (a & P::PhysStrafeStand) {
    started = action.SetActionStrafeStand(action.m_type == t_Action::ActionStrafeMove ? 3 : 6);
  } else if (a & P::PhysStrafeMove) {
    started = action.SetActionStrafeMove(action.IsAction(1) || action.IsAction(32) ? 3 : 6);
  }
  // Recorded only on success, so a refused word still differs from the current one. For a turn
  // this stores the new gait while the clip is still playing; TransitionUpdate and TransitionEnded
  // read it to know where the turn leads.
  if (started) player->m_playerPhysic.m_currentPhysAction = a;
  return started != 0;
}

// True means that the caller should go through SetActionTransition, either to start a turn or to
// be held off by one already playing. False means that the plain starter for the gait is used.
bool t_Action::HaveTransition(int physAction) {
  using P = PersonPhysic;
  const uint32_t a = uint32_t(physAction);
  t_PlayerPhysic &physic = Physic();
  const uint32_t cur = physic.m_currentPhysAction;
  const float target = physic.m_targetDirection;
  // Quadrant 0 is ahead, 2 behind, and 1 and 3 are the sides, turned by -90 and 90 degrees.
  const int qT = physic.GetNormalQuadrant(target);
  // While a turn plays every request waits, except a stand or a strafe move.
  if (m_type == ActionTransition) return !(a & (P::PhysStand | P::PhysStrafeMove));

  // The choice is stored before the later checks have passed, so these members mean something only
  // after a true result.
  auto choose = [this](int clip, float turn, int hand) {
    m_transitionClip = clip;
    m_transitionTurn = turn;
    m_transitionHand = hand ? SequenceInfo::Left : SequenceInfo::Right;
  };
  if (HoldsBall()) {
    // Only a start from a stand into a jog toward a side.
    if (!(cur & P::PhysStand) || !(a & P::PhysJog)) return false;
    // A target ahead or behind gives no clip; the sides share clip 231, mirrored by the hand.
    if (qT == 3) {
      choose(231, 90.0f, 0);
    } else if (qT == 1) {
      choose(231, -90.0f, 1);
    } else {
      return false;
    }
  } else if (physic.m_movementMode != 0) {
    // Out of the defensive stance only a turbo turn-and-go to a target behind.
    if (!(a & P::PhysTurbo) || !(cur & (P::PhysStand | P::PhysWalk)) || qT != 2) return false;
    // The facing takes the final heading at once while the model is set the opposite way, to match
    // a clip that turns by 180. A target of 30 degrees puts the model at 210.
    physic.m_facing = target;
    if (Kinematics *body = m_owner->m_model ? m_owner->m_model->GetKinematics() : nullptr)
      body->SetOrientation(clampAngle((target + 180.0f) * kRadians));
    choose(354, 180.0f, m_hand);
  } else if (a & P::PhysJog) {
    const bool backCourt = t_Court::IsInBackCourt(m_owner);
    if (cur & P::PhysStand) {
      if (qT == 2) {
        choose(backCourt ? 349 : 354, 180.0f, m_hand);
      } else if (qT == 3) {
        choose(355, 90.0f, 0);
      } else if (qT == 1) {
        choose(355, -90.0f, 1);
      } else {
        return false;
      }
    } else if (cur & (P::PhysWalk | P::PhysTrot)) {
      // A player already walking or trotting turns by the direction he moves in, not by where the
      // target lies. With -1 or 0 no turn is needed.
      const int m = physic.m_movingQuadrant;
      if (m == -1 || m == 0) return false;
      if (cur & P::PhysWalk) {
        if (m == 2) {
          choose(backCourt ? 251 : 354, 180.0f, m_hand);
        } else if (m == 3) {
          choose(355, 90.0f, 0);
        } else {
          choose(355, -90.0f, 1);
        }
        // Computer defenders go from a walk into the jog without a clip. From a trot they can
        // still get one.
        if (m_owner->IsComputerPlayer() && m_owner->m_team == GameState.m_defenseTeam) return false;
      } else {
        // From a trot, quadrants 1, 2 and 3 share this one full turn.
        choose(250, 180.0f, m_hand);
      }
    } else {
      return false;
    }
  } else if ((cur & P::PhysJog) && (a & P::PhysTrot) && physic.m_movingLock) {
    // Jogging into a trot needs a clip only under the moving lock, where TransitionEnded sets up a
    // backward trot.
    choose(328, 180.0f, m_hand);
  } else {
    return false;
  }
  // A computer player close to his target goes there without the clip.
  if (m_owner->IsComputerPlayer()) {
    const Kinematics *body = m_owner->m_model ? m_owner->m_model->GetKinematics() : nullptr;
    const ClipLibrary *library = body ? body->GetClipLibrary() : nullptr;
    const AnimClip *clip = library && m_transitionClip < library->GetNumClips()
                               ? library->GetAnimationClip(short(m_transitionClip))
                               : nullptr;
    // The clip needs room to play out. One that covers 50 needs 74, so a player 70 away goes
    // without it. With no clip at hand, 60 stands in for the sum.
    const float needed = clip ? clip->GetDistance() + 24.0f : 60.0f;
    if (physic.CalcDistanceToTarget() < needed) return false;
  }
  return true;
}

int t_Action::SetActionTransition(int physAction) {
  using P = PersonPhysic;
  const uint32_t a = uint32_t(physAction);
  if (IsActionCritical() || m_type == ActionTransition) return 0;
  ClearAction();
  // Read after ClearAction, so ClearAction must leave the three m_transition members alone.
  const int clip = m_transitionClip;
  m_xzTranslation = 1;
  Play(clip, m_transitionHand, (a & P::PhysJog) || clip == 355 ? 6 : 0, 0);
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = TransitionEnded;
  t_PlayerPhysic &physic = Physic();
  // While the clip plays, this hook steers the physics.
  physic.m_preUpdate = TransitionUpdate;
  physic.ForceHand(m_hand);
  m_type = ActionTransition;
  // Bit 3 marks a turn into a jog and bit 36 one into a trot; the shift by 36 needs the 64-bit
  // one.
  m_flags = (a & P::PhysJog) ? uint64_t(1) << 3 : (a & P::PhysTrot) ? uint64_t(1) << 36 : 0;
  return 1;
}

void TransitionUpdate(t_PlayerPhysic *physic) {
  using P = PersonPhysic;
  const uint32_t cur = physic->m_currentPhysAction;
  // The current word is already the gait being turned into. For a trot the lock is lifted during
  // the turn, and TransitionEnded sets it again.
  if (cur & P::PhysTrot) {
    physic->SetMovingLock(false);
    physic->SetTranslationMode(true);
    physic->m_targetDirection = physic->m_movingDirection;
  } else {
    // The clip's turn is added to the target: 30 with a turn of 90 passes 120 on.
    physic->SetTargetDirection(physic->m_targetDirection + physic->m_player->m_action.m_transitionTurn);
    const uint32_t req = physic->m_requestedPhysAction;
    if (req != cur) {
      // A forward gait picking up speed keeps its heading written into the model.
      const int m = physic->m_movingQuadrant;
      const bool speedingUp = (m == -1 || m == 0) && (cur & 0x34) && (req & 0x30);
      // Skipped orientation applies only when a different word is waiting and the player is not
      // merely speeding up forwards.
      if (!speedingUp) physic->m_skipOrientation = 1;
    }
  }
  // Held at zero during the turn so that no hand change builds up.
  physic->m_handChangeTicks = 0;
}

void TransitionEnded(t_Player *player) {
  using P = PersonPhysic;
  t_Action &action = player->m_action;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  // Kept before ClearAction and the starters below, which may replace m_animation; it is tested
  // twice afterwards.
  const int clip = action.m_animation;
  action.ClearAction();
  // Taken before the model's orientation is read back and the lock changes, then restored in the
  // trot branch.
  const float dest = physic.m_destDirection;
  physic.GetModelOrientation();
  const uint32_t cur = physic.m_currentPhysAction;
  if (cur & P::PhysJog) {
    // The ball holder's start crosses the ball over to the other hand.
    if (clip == 231) {
      // Switched before the jog or run starts, so that the new gait plays for the new hand, and
      // the physics is told the same.
      action.SwitchHand();
      physic.ForceHand(action.m_hand);
    }
    const int blend = clip == 231 ? 2 : 0;
    if (cur & P::PhysTurbo) {
      action.SetActionRun(blend);
    } else {
      action.SetActionJog(blend);
    }
  } else if (cur & P::PhysTrot) {
    // A backward trot.
    physic.SetMovingLock(true);
    // The player keeps his facing and moves the other way: facing 30 heads for 210, clamped. Both
    // moving quadrants are set to 2 to agree with that.
    physic.m_targetDirection = physic.m_facing;
    physic.m_movingDirection = t_Physic::ClampDirection(physic.m_facing + 180.0f);
    physic.SetDestDirection(dest);
    physic.m_movingQuadrant = physic.m_movingQuadrantRequested = 2;
    action.SetActionTrot(0);
  }
  player->m_currentSkill->SetCollisionMode(1);
}
