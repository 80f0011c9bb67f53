// A referee's animation action: the clip he plays (stand, walk, jog, run, pace, sideways step),
// which kind of action runs, and whether he is busy.
#pragma once
#include <cstdint>

class t_Referee;

class t_RefAction {
 public:
  enum Kind { KindNone = 0, KindStand = 1, KindWalk = 2, KindJog = 3, KindRun = 4, KindPace = 5, KindStrafeMove = 6 };
  enum Signals { SignalNone = 0, SignalPlayStopped = 1, SignalTwoPoints = 6, SignalThreePoints = 7 };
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
  // The centre referee's toss of the jump ball.
  bool SetActionTipOffIntro();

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
  bool Holding() const;
};

// The referee's change-action callback: phys-action bits to a locomotion starter, blend 6.
bool ChangeAction(t_Referee *referee, int bits);
