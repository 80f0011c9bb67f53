// The starters of the scoring moves, passes, catches and defensive moves. The skills choose the
// clip and call these; each arms the frame at which the skill acts and the end of the move, and
// reads the clip's critical window where the move may not be interrupted.
#include "game/ai/action.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/skill.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

using P = PersonPhysic;

// Pass and catch kinds of a move inside a locked post-up.
constexpr int kPassOutOfLock = 4;
constexpr int kCatchInLock = 1;
// The personality byte of the chance (percent) that a computer dunker celebrates.
constexpr int kDunkCelebration = 23;

// These four helpers turn a clip's marked frame into t_Frame units, the ones m_triggerFrame uses.
// A negative result means the clip has no such frame, which is what ArmRebound tests for.
int FirstJump(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::FirstJumpFrame(p, clip)).Value(); }
int LastJump(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::LastJumpFrame(p, clip)).Value(); }
int FirstBall(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::FirstBallFrame(p, clip)).Value(); }
int LastBall(t_Player *p, int clip) { return t_Frame(t_SemanticsFrame::LastBallFrame(p, clip)).Value(); }

// The player record's shooting hand.
int HandOfShot(const t_Player *p) { return p->m_record && p->m_record->m_hand ? 1 : 0; }

// Does nothing when the player is in no lock, so callers need not check first.
void SetLockPhase(t_Player *p, int phase) {
  if (LockedCollision *lock = p->m_playerRecord.m_lockedCollision) lock->m_phase = phase;
}

}  // namespace

// The common start of nearly all moves here. Callers work out the trigger in the argument list, so
// it is known before ClearAction runs. Callers also make their own refusal checks first, because
// this function goes ahead unconditionally and reports nothing.
void t_Action::StartMove(int clip, int hand, int blend, short flags, bool xz, int trigger, MoveEvent frameEvent,
                         MoveEvent endEvent, int physAction, bool critical, int type) {
  ClearAction();
  m_xzTranslation = xz;
  Play(clip, hand, blend, flags);
  t_Event<t_Player, int> &events = m_owner->m_events;
  events.m_eventAnimation = clip;
  // Without a frame event the trigger is forced to -1, whatever the caller passed, so no frame
  // from an earlier move stays armed.
  events.m_triggerFrame = frameEvent ? trigger : -1;
  events.m_frameEvent = frameEvent;
  events.m_endEvent = endEvent;
  Physic().ForceAction(physAction);
  Physic().ForceHand(m_hand);
  // Must follow Play, since the window belongs to the clip just started. A move started with
  // critical false skips this and opens no window of its own.
  if (critical) GetCriticalFrames();
  SetActionFlag(type);
}

// Call it after StartMove, which would otherwise overwrite the trigger and frame event set here. A
// clip whose first jump is at 12 arms the jump event at 12; one without a jump goes straight to
// the catch event at its first ball frame.
void t_Action::ArmRebound(int clip) {
  t_Event<t_Player, int> &events = m_owner->m_events;
  const int jump = FirstJump(m_owner, clip);
  if (jump >= 0) {
    events.m_triggerFrame = jump;
    events.m_frameEvent = fe_ReboundBallJumpFrame;
  } else {
    events.m_triggerFrame = FirstBall(m_owner, clip);
    events.m_frameEvent = fe_ReboundBallCatchFrame;
  }
}

// ---- Shots ----

int t_Action::SetActionJumpShot(int kind, SequenceInfo::Hand hand) {
  // A special move may be cut short by the shot even inside its critical window; other critical
  // actions refuse it.
  if (IsActionCritical() && !IsAction(ActionSpecial)) return 0;
  BallPlayerSkill *skill = m_owner->m_ballSkill;
  // Cleared first so that a value from an earlier shot cannot survive; only the default kind sets
  // it to 1. That is how the skill can tell a default shot from a kind 3 shot, as both may play
  // clip 60.
  if (skill) skill->m_jumpShot = 0;
  int clip;
  switch (kind) {
    case 2: clip = 18; break;
    case 7: clip = 96; break;
    // The fade-away chance reuses the random number of the decision that led here.
    case 3: clip = Random.PercentLast(40) ? 60 : 95; break;
    default:
      clip = 60;
      if (skill) skill->m_jumpShot = 1;
      break;
  }
  ClearAction();
  // This shot goes through PlayJumpShotMotion instead of StartMove, so the clip, hand, events and
  // physics are set by hand. The clip and hand have to be in place before the motion starts.
  m_animation = clip;
  m_hand = hand ? SequenceInfo::Left : SequenceInfo::Right;
  m_xzTranslation = 1;
  t_Event<t_Player, int> &events = m_owner->m_events;
  events.m_eventAnimation = clip;
  events.m_triggerFrame = FirstJump(m_owner, clip);
  events.m_frameEvent = fe_JumpShotFirstJumpFrame;
  events.m_endEvent = fe_JumpShotEndFrame;
  PlayJumpShotMotion(clip);
  SetActionFlag(ActionShot);
  Physic().ForceAction(P::PhysStand);
  Physic().ForceHand(m_hand);
  // The shot meter holds the arms; the held ball follows them.
  const t_Ball *ball = m_owner->m_personRecord.m_ball;
  if (m_owner->IsHumanPlayer() && ball && ball->m_model) ball->m_model->DoingJumpshot(&m_splitMotion);
  GetCriticalFrames();
  return 1;
}

int t_Action::SetActionHookShot(int, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  constexpr int kHook = 29;
  // Shares both callbacks with the jump shot, so the hook runs through the same jump and end
  // handling.
  StartMove(kHook, hand, 9, 0, true, FirstJump(m_owner, kHook), fe_JumpShotFirstJumpFrame, fe_JumpShotEndFrame,
            P::PhysStand, true, ActionShot);
  return 1;
}

int t_Action::SetActionFakePump(int, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  // No frame event and no critical window: the fake has no moment at which the ball leaves, and it
  // blocks no later move by a window of its own.
  StartMove(57, hand, 0, 0, true, -1, nullptr, fe_DefaultEndFrame, P::PhysStand, false, ActionPumpFake);
  return 1;
}

int t_Action::SetActionDunk(int clip, SequenceInfo::Hand hand) {
  if (IsActionCriticalOrMorphing()) {
    // A refused dunk puts both translation scales back to one, so a scale set for its flight does
    // not stretch the motion that goes on playing.
    Physic().SetScale(Vec3::ONES);
    if (m_owner->m_model) m_owner->m_model->GetKinematics()->SetTranslationScale(Vec3::ONES);
    return 0;
  }
  // The tests run left to right, so a human player or one without a personality draws no random
  // number. That matters because PercentLast elsewhere reuses the latest draw. Game types 4 and 5
  // have no celebration.
  const bool celebrate = m_owner->IsComputerPlayer() && m_owner->m_personality &&
                         Random.Percent(m_owner->m_personality[kDunkCelebration]) && overlay &&
                         overlay->m_gameType != 4 && overlay->m_gameType != 5;
  // Celebrating swaps the end event and also leaves out the critical window.
  StartMove(clip, hand, 6, AnimAction::FlagSegueNewTranslation, true, FirstJump(m_owner, clip), fe_DunkBallJumpFrame,
            celebrate ? fe_SpecialCelebrationEndFrame : fe_DunkBallEndFrame, P::PhysJog, !celebrate, ActionDunk);
  return 1;
}

int t_Action::SetActionLayup(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  // The release is armed at the last frame with the ball in hand. The end event is null, so the
  // release callback is the only follow-up armed here.
  StartMove(clip, hand, 6, AnimAction::FlagSegueNewTranslation, true, LastBall(m_owner, clip),
            fe_LayupBallReleaseFrame, nullptr, P::PhysJog, true, ActionLayup);
  return 1;
}

int t_Action::SetActionAlleyOopPass(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  StartMove(clip, hand, 9, 0, true, LastBall(m_owner, clip), fe_AlleyOopPassBallReleaseFrame, nullptr, P::PhysStand,
            true, ActionPass);
  return 1;
}

int t_Action::SetActionAlleyOopDunk(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  StartMove(clip, hand, 0, 0, true, FirstJump(m_owner, clip), fe_AlleyOopDunkJumpFrame, nullptr, P::PhysJog, true,
            ActionDunk);
  return 1;
}

int t_Action::SetActionFollowUpDunk(SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  // Only the big players' set has the put-back dunk.
  if (m_owner->Height() < 78) {
    // Height 78 itself qualifies. This refusal, unlike the critical one above, still ends the
    // current action.
    ClearAction();
    return 0;
  }
  // The trigger is the converted frame 0, so the jump is due as the clip starts and no jump frame
  // is looked up.
  StartMove(0, hand, 0, 0, true, t_Frame(t_AnimFrame(0)).Value(), fe_FollowUpDunkJumpFrame, nullptr, P::PhysStand,
            true, ActionDunk);
  return 1;
}

int t_Action::SetActionTipIn(SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  constexpr int kTipIn = 229;
  // Filed as a dunk, so code that tests for ActionDunk also matches tip-ins.
  StartMove(kTipIn, hand, 0, 0, true, FirstJump(m_owner, kTipIn), fe_TipInJumpFrame, nullptr, P::PhysStand, true,
            ActionDunk);
  return 1;
}

// ---- Passes and catches ----

int t_Action::SetActionPass(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical() && !IsAction(ActionSpecial)) return 0;
  // A pass out of a locked post-up keeps the lock until the ball is away.
  const bool outOfLock = m_owner->m_personRecord.m_passKind == kPassOutOfLock;
  // The pass out of a lock gets no critical window, whereas an ordinary pass does.
  StartMove(clip, hand, 5, 0, true, LastBall(m_owner, clip), fe_PassBallReleaseFrame, nullptr, P::PhysStand,
            !outOfLock, ActionPass);
  // SetActionLockCollision checks this phase to let a lock clip in even over a critical action.
  if (outOfLock) SetLockPhase(m_owner, LockedCollision::PhasePassingOut);
  return 1;
}

int t_Action::SetActionJumpShotPass(int clip, SequenceInfo::Hand hand, t_Frame) {
  if (IsActionCritical()) return 0;
  // Differs from the ordinary pass in keeping m_xzTranslation off and in refusing over a critical
  // special move. The frame argument is not used.
  StartMove(clip, hand, 9, 0, false, LastBall(m_owner, clip), fe_PassBallReleaseFrame, nullptr, P::PhysStand, true,
            ActionPass);
  return 1;
}

int t_Action::SetActionCatchBall(int clip, SequenceInfo::Hand hand, int physAction) {
  if (IsActionCritical()) return 0;
  const int kind = m_owner->m_personRecord.m_catchKind;
  if (kind == kCatchInLock) {
    // A catch in the lock arms no catch frame; its end event is the lock transition's, the same
    // one that the lock's own moves use.
    StartMove(clip, hand, 4, 0, true, -1, nullptr, fe_LockTransitionEndFrame, physAction, false, ActionCatch);
    SetLockPhase(m_owner, LockedCollision::PhaseCatchingIn);
  } else {
    // The ball counts as caught at the first frame in which the clip has it in hand.
    StartMove(clip, hand, 4, 0, true, FirstBall(m_owner, clip), fe_CaughtBallFrame, fe_DefaultEndFrame, physAction,
              false, ActionCatch);
  }
  // At the line the shooter catches with his pivot foot planted.
  if (kind == 0 && GameState.m_state == t_GameState::FreeThrow) LockFoot(!m_hand);
  return 1;
}

// ---- Defence and rebounds ----

int t_Action::SetActionStealBall(int clip, SequenceInfo::Hand hand) {
  constexpr int kRunningSteal = 215;
  // A steal already under way refuses a second one, so a repeated request cannot restart the clip.
  if (IsActionCritical() || IsActionSubCritical() || IsAction(ActionSteal)) return 0;
  StartMove(clip, hand, 2, 0, true, FirstBall(m_owner, clip), fe_StealBallCheckFrame, fe_StealBallEndFrame,
            clip == kRunningSteal ? P::PhysRun : P::PhysStand, true, ActionSteal);
  return 1;
}

int t_Action::SetActionBlockShot(int clip, SequenceInfo::Hand hand, int physAction) {
  if (IsActionCritical()) return 0;
  // The block starts at once, not blended out of a running clip.
  if (m_owner->m_model) m_owner->m_model->StopAnimation();
  // The jump frame triggers an expression callback here, and the end is the default one.
  StartMove(clip, hand, 3, 0, true, FirstJump(m_owner, clip), fe_BlockShotExpression, fe_DefaultEndFrame, physAction,
            true, ActionBlockShot);
  return 1;
}

int t_Action::SetActionBoxout() {
  if (IsActionCritical()) return 0;
  constexpr int kBoxout = 252;
  // Starts with no events, then ArmRebound adds the rebound's, so a box-out can turn into a
  // rebound. Unlike the real rebound it has no critical window.
  StartMove(kBoxout, 0, 9, 0, true, -1, nullptr, nullptr, P::PhysStand, false, ActionBoxout);
  ArmRebound(kBoxout);
  return 1;
}

int t_Action::SetActionReboundBall(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  StartMove(clip, hand, 9, 0, true, -1, nullptr, nullptr, P::PhysStand, true, ActionRebound);
  ArmRebound(clip);
  return 1;
}

int t_Action::SetActionFakeRebound() {
  if (IsActionCritical()) return 0;
  const int clip = Random.Get(2u) == 0 ? 177 : 179;
  // The landing event is armed at the clip's last jump frame.
  StartMove(clip, HandOfShot(m_owner), 9, 0, false, LastJump(m_owner, clip), fe_LandFrame, fe_DefaultEndFrame,
            P::PhysStand, false, ActionFakeRebound);
  return 1;
}

int t_Action::SetActionInboundJump() {
  if (IsActionCritical()) return 0;
  // Reuses the latest random number instead of drawing one, so the choice is tied to whatever
  // decision drew it.
  const int clip = Random.PercentLast(50) ? 264 : 288;
  StartMove(clip, HandOfShot(m_owner), 9, 0, false, -1, nullptr, fe_DefaultEndFrame, P::PhysStand, false, ActionSpecial);
  return 1;
}

int t_Action::SetActionPush() {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  // Read before StartMove, because ForceAction changes the gait. A moving player fouls with clip
  // 190 and keeps jogging; a standing one uses 205.
  const bool moving = Physic().IsMoving();
  StartMove(moving ? 190 : 205, m_hand, 9, 0, true, -1, nullptr, fe_IntentionalFoulEndFrame,
            moving ? P::PhysJog : P::PhysStand, true, ActionPush);
  return 1;
}

int t_Action::SetActionPick(int kind, SequenceInfo::Hand hand) {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  static const int kScreens[] = {330, 331, 292};
  // A kind outside 0..2 keeps the current clip, and like the held screen gets no end event.
  const int clip = kind >= 0 && kind < 3 ? kScreens[kind] : m_animation;
  // The held screen (kind 2) lasts until another action replaces it.
  StartMove(clip, hand, 9, 0, false, -1, nullptr, kind == 0 || kind == 1 ? fe_PickEndFrame : nullptr, P::PhysStand,
            false, ActionPick);
  return 1;
}
