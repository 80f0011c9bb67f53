// A referee's animation action: the clip he plays (stand, walk, jog, run, pace, sideways step,
// the tip-off introduction and toss, pickup, pass, catch, signal and whistle call), which kind of
// action runs, the frame and end callbacks it arms, and whether he is busy.
#pragma once
#include <cstdint>

#include "libraries/animation/HumanModel.h"

class t_Referee;

class t_RefAction {
 public:
  enum Kind {
    KindNone = 0,
    KindStand = 1,
    KindWalk = 2,
    KindJog = 3,
    KindRun = 4,
    KindPace = 5,
    KindStrafeMove = 6,
    KindPass = 8,
    KindCatch = 9,
    KindPickup = 10,
    KindTipOff = 11,
    KindTipOffIntro = 12,
    KindSignal = 15,
    KindCall = 16,
  };
  enum Signals { SignalNone = 0, SignalPlayStopped = 1, SignalTwoPoints = 6, SignalThreePoints = 7 };
  // The kind of a call; the gesture is the same for every one.
  using Violations = int;
  static constexpr uint32_t kCriticalBits = 128 | 256 | 512 | 2048 | 16384 | 32768 | 65536 | 524288;
  static constexpr uint32_t kSubCriticalBits = 262144 | 1048576;

  void Init(t_Referee *owner);
  void ClearAction();
  bool IsActionCritical() const { return (m_bits & kCriticalBits) != 0; }
  bool IsActionSubCritical() const { return (m_bits & kSubCriticalBits) != 0; }
  bool IsActionStarted() const;
  // Walk, jog, run or pace; the argument is not read.
  bool IsActionMoving(int = 0) const { return (m_bits & 60) != 0; }
  // Replays the requested clip with the stored hand.
  bool ChangeHand(int blend);
  bool SetHand(int hand) {
    m_hand = hand;
    return true;
  }
  bool SetDribbleState(bool on) {
    m_dribbling = on;
    return true;
  }
  float GetPlayerAdjustedFrameRate(float rate) {
    m_rate = rate;
    return rate;
  }

  // Locomotion starters (the argument is the blend in frames); true when the clip started.
  bool SetActionStand(int blend);
  bool SetActionWalk(int blend);
  bool SetActionJog(int blend);
  bool SetActionJogWave(int blend) { return false; }
  bool SetActionRun(int blend);
  bool SetActionPace(int blend);
  bool SetActionStrafeStand(int blend) { return SetActionPace(blend); }
  bool SetActionStrafeMove(int blend);

  // Set-piece and ball starters: they force the physics' action and hand and arm the callbacks.
  // Clip 11, then 12 on the next request; refused while 12 is the sequence. Never refused as
  // critical.
  bool SetActionTipOffIntro();
  // The toss (15): the ball leaves his hand at the clip's last ball frame.
  bool SetActionTipOff();
  bool SetActionPickupBall(int clip, SequenceInfo::Hand hand);
  // The ball is released at the pass clip's last ball frame.
  bool SetActionPass(int clip, SequenceInfo::Hand hand);
  bool SetActionCatchBall(int clip, SequenceInfo::Hand hand, int physAction);
  // The signal and the call interrupt anything but themselves; the kind does not change the clip.
  bool SetActionSignal(int signal, SequenceInfo::Hand hand);
  bool SetActionCallViolation(Violations kind, SequenceInfo::Hand hand);
  bool IsActionPassing() const { return m_kind == KindPass; }
  // His body blends between clips.
  bool InTransition() const;

  t_Referee *m_owner = nullptr;
  int32_t m_sequence = 23;
  int32_t m_hand = 0;
  float m_rate = 1.0f;
  int32_t m_started = 0;
  int32_t m_dribbling = 0;
  int32_t m_kind = KindNone;
  uint32_t m_bits = 0;

 private:
  // Clears, plays the clip at the rate and records the kind.
  bool Start(int clip, int hand, int blend, float rate, Kind kind, uint32_t bit);
  // A set-piece clip at blend 9: the physics' action and hand forced, the event clip armed.
  bool StartSetPiece(int clip, int hand, int physAction, Kind kind, uint32_t bit);
  bool Holding() const;
};

// The referee's change-action callback: phys-action bits to a locomotion starter, blend 6.
bool ChangeAction(t_Referee *referee, int bits);
