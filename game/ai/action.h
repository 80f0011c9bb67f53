// A player's body action: what he is doing (a type and a 64-bit flag word), which clip he plays
// and for which hand, whether he dribbles, and during which frames he may not be interrupted.
// Every decision that moves a body ends in one of the starters (SetAction...): it picks the clip,
// plays it through the player's model, arms the clip's frame events, tells the physics which
// movement it now performs and records the new type. Starters return 1 when they started (or kept)
// the action and 0 when they refused. Speeds are inches per second, blends frames of 1/30 s.
#pragma once
#include <cstdint>

#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Motion.h"

class t_Player;
class t_PlayerPhysic;

// A quadrant of a heading against the facing: -1 none, 0 ahead, 1 at +90, 2 behind, 3 at -90.
using QuadrantType = int;
// The same in eighths.
using OctantType = int;

class t_Action {
 public:
  enum ActionType {
    ActionNone = 0,
    ActionStand = 1,
    ActionWalk = 2,
    ActionMove = 3,
    ActionRun = 4,
    ActionTipOff = 5,
    ActionPass = 6,
    ActionCatch = 7,
    ActionFreeThrow = 8,
    ActionFreeThrowRoutine = 9,
    ActionPick = 11,
    ActionShot = 12,
    ActionPumpFake = 13,
    ActionLayup = 14,
    ActionDunk = 15,
    ActionPush = 16,
    ActionSteal = 17,
    ActionBlockShot = 18,
    ActionRebound = 19,
    ActionFakeRebound = 20,
    ActionBoxout = 21,
    ActionFall = 22,
    ActionGetUp = 23,
    ActionReaction = 24,
    ActionFluff = 25,
    ActionLockCollision = 27,
    ActionPostupEndSequence = 28,
    ActionSpecial = 29,
    ActionReboundCatch = 30,
    ActionPivot = 31,
    ActionBendMove = 32,
    ActionFreestyleDribble = 33,
    ActionStrafeMove = 34,
    ActionBreakdown = 35,
    ActionTrot = 36,
    ActionTransition = 37,
    ActionFakeDribble = 38,
  };
  // The locomotion that takes over after a special move.
  enum SpecialEndType { SpecialEndStand = 0, SpecialEndWalk = 1, SpecialEndJog = 2, SpecialEndRun = 3,
                        SpecialEndCelebrate = 4 };

  // The types that may not be interrupted inside the clip's critical window, and those that may
  // not be interrupted at all. Both lie in the low 32 bits of the flag word.
  static constexpr uint64_t kCriticalMask = 0x11dff360;
  static constexpr uint64_t kSubCriticalMask = 0x68000400;
  // Locomotion speeds, inches per second.
  static constexpr float kWalkSpeed = 100.0f;
  static constexpr float kJogSpeed = 210.0f;
  static constexpr float kRunSpeedMin = 215.0f;
  static constexpr float kRunSpeedSpan = 85.0f;

  // State and queries.
  void Init(t_Player *owner);
  void ClearAction();
  // The critical window of the current clip from its semantics (-1/-1 when it has none).
  void GetCriticalFrames();
  bool IsActionCritical() const;
  bool IsActionSubCritical() const { return (m_flags & kSubCriticalMask) != 0; }
  bool IsActionCriticalOrMorphing() const { return IsActionCritical() || InTransition(); }
  // Type n with flag bit n, no clip.
  void SetActionFlag(int type);
  bool IsAction(int bit) const { return (m_flags >> (bit & 63)) & 1; }
  bool IsActionStarted() const;
  bool IsActionStanding() const { return m_type == ActionStand; }
  bool IsActionCatching() const { return m_type == ActionCatch; }
  bool IsActionPassing() const { return m_type == ActionPass; }
  bool IsActionPick() const { return m_type == ActionPick; }
  bool IsActionShooting() const { return m_type == ActionShot || m_type == ActionLayup || m_type == ActionDunk; }
  bool IsActionFalling() const { return m_type == ActionFall; }
  bool IsActionBlockShot() const { return m_type == ActionBlockShot; }
  bool IsActionBoxout() const { return m_type == ActionBoxout; }
  bool IsActionFluff() const { return m_type == ActionFluff; }
  bool IsActionFreestyleDribble() const { return m_type == ActionFreestyleDribble; }
  bool IsActionBreakdown() const { return m_type == ActionBreakdown; }
  bool IsActionTransition() const { return m_type == ActionTransition; }
  bool IsActionWalking() const;
  bool IsActionJogging() const;
  bool IsActionRunning() const;
  // Moving through the loco motion, or the clip is one of the walk, jog and run cycles.
  bool IsActionMoving(int clip) const { return m_type == ActionMove || IsGaitClip(clip); }
  // The walk, jog and run cycles, with and without the ball.
  static bool IsGaitClip(int clip);
  bool IsActionMoving() const { return IsActionMoving(m_animation); }
  bool IsActionTipin() const { return m_animation == 229; }
  bool IsActionTipoff() const { return m_animation == 58 || m_animation == 59; }
  bool IsActionSpinDribble() const { return m_animation == 148 || m_animation == 149; }
  bool IsActionFollowup() const { return m_animation == 0; }
  bool IsActionPostupEndSequence() const { return IsAction(ActionPostupEndSequence); }
  // The commentary's pass refinements; no pass of this game is one of them.
  bool IsActionBouncePass() const { return false; }
  bool IsActionBehindBackPass() const { return false; }
  bool IsActionNoLookPass() const { return false; }

  // Hand (0 right, 1 left; left clips play mirrored).
  bool InRightHand() const { return m_hand == SequenceInfo::Right; }
  bool InLeftHand() const { return m_hand == SequenceInfo::Left; }
  // Stores the hand; nothing is replayed.
  int SetHand(int hand) {
    m_hand = hand ? SequenceInfo::Left : SequenceInfo::Right;
    return 1;
  }
  int SwitchHand() { return SetHand(!m_hand); }
  // Replays the current action for the stored hand.
  int ChangeHand(int blend);
  int SetDribbleState(bool on) {
    m_dribbling = on;
    return 1;
  }
  // Restarts the current gait after the dribble state changed; 0 when it is no gait.
  int UpdateDribbleState(int blend);

  int GetModelType() const;
  float GetPlayerAdjustedFrameRate(float rate);
  void SetPlayerAdjustedFrameRate(float rate);
  bool EnableXZTranslation(bool on) {
    const bool was = m_xzTranslation != 0;
    m_xzTranslation = on;
    return was;
  }
  void LockFoot(int hand);
  void UnlockFoot(int hand);
  // The body is blending one clip into another.
  bool InTransition() const;
  // Inches per tick of a phys action.
  static float GetPhysActionSpeed(int physAction);
  float GetFrameGoalSpeed() const { return m_targetSpeed / 30.0f; }
  bool IsChargePossible() const;
  // Once a tick, from the physics.
  void Update();

  // The jump shot's upper body, held by the shot meter (seconds).
  void SetJumpShotUpperBodyTime(float t) { m_splitMotion.SetUpperBodyTime(t); }
  void SetJumpShotUpperBodyToAnimTime() { m_splitMotion.SetUpperBodyToAnimTime(); }
  float GetJumpShotUpperBodyTime() const { return m_splitMotion.GetUpperBodyTime(); }

  // Locomotion, stance and turn starters.
  int SetActionStand(int blend);
  int SetActionBackinStand(int blend);
  int SetActionBendStand(int blend);
  int SetActionStrafeStand(int blend);
  int SetActionWalk(int blend);
  int SetActionWalkLimp(int blend);
  int SetActionMove(float speed, int blend);
  int SetActionJog(int blend) { return SetActionMove(kJogSpeed, blend); }
  int SetActionRun(int blend);
  int SetActionTrot(int blend);
  int SetActionDecel(int blend);
  int SetActionBreakdown(int blend);
  int SetActionStrafeMove(int blend);
  int SetActionBendMove(int blend);
  int SetActionPivot(int kind, float angle);
  int SetActionStep(int kind, QuadrantType quadrant);
  // No strafe stand clip exists: the fake strafe always answers true.
  bool IsActionFakeStrafing() const { return true; }

  // The physics bridge's turn and start transitions.
  bool HaveTransition(int physAction);
  int SetActionTransition(int physAction);

  // The loose-ball pick-up and the dribble moves.
  int SetActionPickupBall(int clip, SequenceInfo::Hand hand);
  int SetActionFakeDribble(QuadrantType quadrant, SequenceInfo::Hand hand, bool alternate);
  int SetActionSpecialDribble(int kind);
  int SetActionFreestyleDribble(OctantType octant, int kind);
  int SetSpecialEndAction(SpecialEndType type);
  // The post-up clips of a locked collision: the ball request and the lock's pair of clips by lock
  // type; `segue` blends over 9 frames, else the clip cuts in.
  int SetActionPostupBallRequest(int lockType, bool offense, bool segue);
  int SetActionLockCollision(int lockType, bool offense, bool holdsBall, bool dribbling, bool dribblingIn,
                             bool segue);
  // The post-up shot from a base lock (kind 2: the hook) and the moves out of a lock.
  int SetActionPostupShot(int baseLockType, int kind);
  int SetActionPostupEndSequence(int endType, int baseLockType);
  // The lock type's clip and hand for this side; the hand is set to 0 first and a lock type without
  // clips keeps the clip field.
  SequenceInfo GetLockCollisionAnim(int lockType, bool offense, bool holdsBall, bool dribbling, bool dribblingIn);
  // Shots, passes, catches and defence. A clip argument is the clip the skill chose.
  int SetActionJumpShot(int kind, SequenceInfo::Hand hand);
  int SetActionHookShot(int kind, SequenceInfo::Hand hand);
  int SetActionFakePump(int kind, SequenceInfo::Hand hand);
  int SetActionLayup(int clip, SequenceInfo::Hand hand);
  int SetActionDunk(int clip, SequenceInfo::Hand hand);
  int SetActionAlleyOopDunk(int clip, SequenceInfo::Hand hand);
  int SetActionAlleyOopPass(int clip, SequenceInfo::Hand hand);
  int SetActionFollowUpDunk(SequenceInfo::Hand hand);
  int SetActionTipIn(SequenceInfo::Hand hand);
  int SetActionPass(int clip, SequenceInfo::Hand hand);
  int SetActionJumpShotPass(int clip, SequenceInfo::Hand hand, t_Frame frame);
  // The int is the phys action the catch is played under.
  int SetActionCatchBall(int clip, SequenceInfo::Hand hand, int physAction);
  int SetActionPick(int kind, SequenceInfo::Hand hand);
  int SetActionStealBall(int clip, SequenceInfo::Hand hand);
  // The int is the phys action the block is played under.
  int SetActionBlockShot(int clip, SequenceInfo::Hand hand, int physAction);
  int SetActionReboundBall(int clip, SequenceInfo::Hand hand);
  int SetActionFakeRebound();
  int SetActionBoxout();
  int SetActionPush();
  int SetActionInboundJump();

 private:
  using MoveEvent = void (*)(t_Player *);
  // The shared steps of the clip starters of the moves: cleared, the clip played for the hand with
  // the blend and flags, the frame event at `trigger` (a t_Frame value, -1 none) and the end
  // callback armed, the phys action forced with the hand, then type and flag bit. The critical
  // window is read when `critical` is set.
  void StartMove(int clip, int hand, int blend, short flags, bool xz, int trigger, MoveEvent frameEvent,
                 MoveEvent endEvent, int physAction, bool critical, int type);
  // The box-out's and rebound's frame event: the first jump frame, or the first ball frame of a
  // clip without a jump.
  void ArmRebound(int clip);
  // A post-up clip at the lock's own rate (body size and fatigue ignored), blended or cut in.
  void PlayLockClip(int clip, int hand, short flags, bool segue);
  // The jump shot's clip through the split motion of the player's clip set, blended in over 0.2 s.
  void PlayJumpShotMotion(int clip);

 public:
  // Set pieces, idles and reactions. The tip-off stance always answers 0; the free-throw set-piece
  // clips are never refused (the routine only while critical, unless forced); a fluff is refused
  // while another plays; a stumble is refused to a ball holder.
  int SetActionTipOffIdle();
  int SetActionTipOff();
  int SetActionTipOffFluff(int index);
  int SetActionWarmupIdle();
  int SetActionFreeThrowStand();
  int SetActionFreeThrowSetHuman();
  int SetActionFreeThrowSet2();
  int SetActionFreeThrowShoot();
  int SetActionFreeThrow(bool force);
  int SetActionFreeThrowDribble(bool human);
  int SetActionFreeThrowFluff(int index);
  int SetActionFoulReaction(bool fouler);
  int SetCelebrationEndAction();
  int SetActionStumble(QuadrantType quadrant);
  int SetActionFall(QuadrantType quadrant);
  int SetActionGetUp(int quadrant);
  // The ball handler's play call plays nothing and changes nothing.
  int SetActionCallPlay(int play) { return 0; }

  t_Player *m_owner = nullptr;
  int32_t m_animation = 286;
  SequenceInfo::Hand m_hand = SequenceInfo::Right;
  int32_t m_dribbling = 0;
  int32_t m_xzTranslation = 0;
  int32_t m_footLocked = 0;
  int32_t m_type = ActionNone;
  uint64_t m_flags = 0;
  float m_adjustedFrameRate = 1.0f;
  float m_transitionTurn = 0.0f;  // degrees: 90, -90 or 180
  // The transition clip and hand chosen by HaveTransition, played by SetActionTransition.
  int32_t m_transitionClip = -1;
  SequenceInfo::Hand m_transitionHand = SequenceInfo::Right;
  LocoMotion m_locoMotion;
  RadialMotion m_radialMotion;
  SplitTimeMotion m_splitMotion;
  float m_targetSpeed = 0.0f;   // inches per second
  float m_acceleration = 0.0f;  // inches per second per second
  int16_t m_criticalFirst = -1;
  int16_t m_criticalLast = -1;
  uint32_t m_lastStandingTick = 0;

 private:
  // The starter protocol's shared steps: the clip and hand stored and played with the blend and
  // flags (queued), then the rate.
  void Play(int clip, int hand, int blend, short flags);
  void PlayMotion(Motion &motion, short flags, float blendSeconds, float start);
  t_PlayerPhysic &Physic() const;
  bool HoldsBall() const;
  // Index 1 for players under 78 in (the guards' clips), else 0.
  int StyleIndex() const;
  void SetSkillDribble(bool on) const;
  void SetCollisionMode(int mode) const;
  // The stand's clip: the ball, the energy, a rebound and the defensive stances; may change the
  // hand and the blend.
  int ChooseStandClip(int &blend);
  // The set-piece starters' shared steps.
  int StartSetPiece(int clip, int hand, int blend, short flags, int physAction, int type);
  void PlayKeepingAction(int clip, int hand, int blend);
  void LockOtherFoot();
  void MarkDown();
};

// The physics' change-action callback: the starter for a new phys-action word. 1 when one
// accepted it (the physics' current word is then that word).
bool ChangeAction(t_Player *player, int physAction);
// The transition clip's end callback and its physics pre-update.
void TransitionEnded(t_Player *player);
void TransitionUpdate(t_PlayerPhysic *physic);
