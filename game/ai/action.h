// A player's body action: what he is doing (a type and a 64-bit flag word), which clip he plays
// and for which hand, and during which frames he may not be interrupted.
#pragma once
#include <cstdint>

class t_Player;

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
  };
  // The types that may not be interrupted (within the clip's critical window) and those that may
  // not be interrupted at all.
  static constexpr uint64_t kCriticalMask = 0x11dff360;
  static constexpr uint64_t kSubCriticalMask = 0x68000400;

  void Init(t_Player *owner);
  void ClearAction();
  // Type n with flag bit n, no clip.
  void SetActionFlag(int type);
  bool IsAction(int bit) const { return (m_flags >> (bit & 63)) & 1; }
  bool IsActionCritical() const;
  bool IsActionShooting() const { return m_type == ActionShot || m_type == ActionLayup || m_type == ActionDunk; }
  bool IsActionSubCritical() const { return (m_flags & kSubCriticalMask) != 0; }
  // The rate scaled by the player's energy while he runs; stored and returned.
  float GetPlayerAdjustedFrameRate(float rate);

  // What the physics hands over each tick: the ball hand, the dribble, a hand change and the
  // per-tick step.
  void SetHand(int hand) { m_hand = hand; }
  void SetDribbleState(bool on) { m_dribbling = on; }
  void UpdateDribbleState(int blend) {}
  void ChangeHand(int blend) {}
  void Update() {}
  // The stand; returns whether it started.
  int SetActionStand(int blend) {
    SetActionFlag(ActionStand);
    return 1;
  }

  t_Player *m_owner = nullptr;
  int32_t m_animation = 286;
  int32_t m_hand = 0;
  int32_t m_dribbling = 0;
  int32_t m_xzTranslation = 0;
  int32_t m_footLocked = 0;
  int32_t m_type = ActionNone;
  uint64_t m_flags = 0;
  float m_adjustedFrameRate = 1.0f;
  int16_t m_criticalFirst = -1;
  int16_t m_criticalLast = -1;
};
