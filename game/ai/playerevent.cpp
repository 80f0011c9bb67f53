/*
 * Hands a player's body from a finished or triggered clip to whatever follows it. The usual ending
 * clears t_Action, picks a new clip from the physics' current action and then takes the facing
 * from the model, so physics and animation agree again. Some callbacks chain instead: a catch arms
 * the landing sound, a fall starts a get-up, and a special celebration starts its end action.
 * Callbacks set dribble state, hand, target and collision mode only where their clip calls for it,
 * so the differences between similar bodies matter.
 */
#include "game/ai/playerevent.h"

#include "game/ai/action.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/sound/SoundFX.h"
#include "libraries/animation/Kinematics.h"

namespace {

using P = PersonPhysic;

bool StandsStill(const t_Player *p) { return p->m_playerPhysic.m_currentPhysAction & (P::PhysStand | P::PhysStrafeStand); }

// Restarts the animation from the physics' current action, so a forced action must be set before
// this call to have any effect on the clip.
void ChangeToPhysAction(t_Player *p) { ChangeAction(p, int(p->m_playerPhysic.m_currentPhysAction)); }

// Back on his feet after a stumble or a get-up: standing, root motion at full length.
void BackOnFeet(t_Player *p, int blend) {
  p->m_action.ClearAction();
  // The stand is forced rather than taken from the current action, so he stands up even if the
  // physics was moving him before the fall or stumble.
  p->m_playerPhysic.ForceAction(P::PhysStand);
  p->m_action.SetActionStand(blend);
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
  ResetScale(p);
  p->m_state[2] = 3;
}

}  // namespace

void StandardReturn(t_Player *p) {
  p->m_action.ClearAction();
  ChangeToPhysAction(p);
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}

void ResetScale(t_Player *p) {
  p->m_playerPhysic.SetScale(Vec3::ONES);
  p->SetTranslationScale(Vec3::ONES);
}

void fe_DefaultEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  // Tested once, before the new clip starts, so the dribble state and the target reset below rest
  // on the same answer.
  const bool still = StandsStill(p);
  if (p->HoldsBall()) p->m_currentSkill->SetDribbleState(!still);
  ChangeToPhysAction(p);
  // A standing player gives up his old target; a moving one keeps it and runs on.
  if (still) p->m_playerPhysic.SetTargetToPosition();
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_PickEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  p->m_playerPhysic.ForceAction(P::PhysStand);
  p->m_playerPhysic.SetTargetToPosition();
  p->m_action.SetActionPick(2, SequenceInfo::Right);  // holds the screen
  p->m_playerPhysic.GetModelOrientation();
  // A set screen keeps mode 2 while he holds it, where the ordinary return restores 1.
  p->m_currentSkill->SetCollisionMode(2);
}

void fe_CaughtBallFrame(t_Player *p) {
  t_Event<t_Player, int> &events = p->m_events;
  if ((p->m_playerPhysic.m_currentPhysAction & P::PhysJog) && p->HoldsBall()) {
    // He runs on dribbling without waiting for the catch to end.
    p->m_action.ClearAction();
    p->m_currentSkill->SetDribbleState(true);
    ChangeToPhysAction(p);
    p->m_playerPhysic.GetModelOrientation();
    p->m_currentSkill->SetCollisionMode(1);
    return;
  }
  const t_SemanticsFrame land = t_SemanticsFrame::LastJumpFrame(p, p->m_action.m_animation);
  if (land.m_frame < 0) return;  // stays armed: the jog test runs again next tick
  // Re-arms the watcher from the catch to the landing: the same event slot now waits for the
  // clip's last jump frame.
  events.m_frameEvent = fe_LandFrame;
  events.m_triggerFrame = t_Frame(land).Value();
}

void fe_LandFrame(t_Player *p) {
  soundFX.TriggerSoundFX(SfxLanding);
  // Clearing the slot makes the landing sound play once per catch.
  p->m_events.m_frameEvent = nullptr;
}

void fe_EndPivotFrame(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  if (p->m_model) p->m_model->GetKinematics()->SetOrientationScale(1.0f);
  if (p->HoldsBall()) p->m_currentSkill->SetDribbleState(false);
  p->m_action.SetHand(physic.m_hand);
  ChangeToPhysAction(p);
  p->m_action.LockFoot(p->m_action.InRightHand() ? 1 : 0);
  // The position is read from the model before the target is set to it, so the target is where the
  // pivot left him.
  physic.GetModelPosition();
  physic.GetModelOrientation();
  physic.SetTargetToPosition();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_IntentionalFoulEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  ChangeToPhysAction(p);
  // Only a plain stand drops the target here; a strafe stand keeps it, unlike in
  // fe_DefaultEndFrame.
  if (p->m_playerPhysic.m_currentPhysAction & P::PhysStand) p->m_playerPhysic.SetTargetToPosition();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_StumbleEndFrame(t_Player *p) { BackOnFeet(p, 10); }

void fe_FallSoundFrame(t_Player *p) {
  p->m_events.m_frameEvent = nullptr;
  soundFX.TriggerSoundFX(SfxFall);
}

// The four fall endings differ only in the get-up they start, 0 to 3. Collision mode and scale
// stay as they are until BackOnFeet resets them.
void fe_FallEndFrameFrontRight(t_Player *p) {
  p->m_action.ClearAction();
  p->m_action.SetActionGetUp(0);
}
void fe_FallEndFrameSideLeft(t_Player *p) {
  p->m_action.ClearAction();
  p->m_action.SetActionGetUp(1);
}
void fe_FallEndFrameBackRight(t_Player *p) {
  p->m_action.ClearAction();
  p->m_action.SetActionGetUp(2);
}
void fe_FallEndFrameSideRight(t_Player *p) {
  p->m_action.ClearAction();
  p->m_action.SetActionGetUp(3);
}

void fe_GetupEndFrame(t_Player *p) { BackOnFeet(p, 9); }

void fe_FakeDribbleEndFrame(t_Player *p) {
  BallPlayerSkill &ball = *p->m_ballSkill;
  p->m_action.ClearAction();
  p->m_action.SetHand(p->m_playerPhysic.m_hand);
  ball.m_fakeDribbleKind = -1;
  ChangeToPhysAction(p);
  // Pivot foot 1 locks foot 0 and pivot foot 2 locks foot 1; any other value leaves the feet
  // unlocked.
  if (ball.m_pivotFoot == 1 || ball.m_pivotFoot == 2) p->m_action.LockFoot(ball.m_pivotFoot != 1);
  ball.m_specialDribbleKind = -1;
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_CrossoverDribbleEndFrame(t_Player *p) {
  // The ball has crossed to the other hand.
  const int hand = p->m_playerPhysic.m_hand ? 0 : 1;
  // Physics and action each keep a hand, so both must change together before the next clip is
  // chosen.
  p->m_playerPhysic.ForceHand(hand);
  p->m_action.SetHand(hand);
  p->m_action.ClearAction();
  p->m_ballSkill->m_specialDribbleKind = -1;
  ChangeToPhysAction(p);
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_SpecialDribbleEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  p->m_ballSkill->m_specialDribbleKind = -1;
  ChangeToPhysAction(p);
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}

void fe_FreestyleDribbleEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  p->m_playerPhysic.GetModelOrientation();
  // Forced before ChangeToPhysAction, so he always leaves the move running.
  p->m_playerPhysic.ForceAction(P::PhysRun);
  p->m_currentSkill->SetDribbleState(p->HoldsBall());
  p->m_action.SwitchHand();
  ChangeToPhysAction(p);
}

void fe_SpecialEndFrame(t_Player *p) { StandardReturn(p); }

void fe_SpecialCelebrationEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  p->m_action.SetCelebrationEndAction();
  // No return to the physics' action here, because the celebration's end action follows; only the
  // scales are reset.
  ResetScale(p);
}

void fe_CelebrationEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  ChangeToPhysAction(p);
  p->m_playerPhysic.SetTargetToPosition();
  p->m_playerPhysic.GetModelOrientation();
  p->m_currentSkill->SetCollisionMode(1);
}
