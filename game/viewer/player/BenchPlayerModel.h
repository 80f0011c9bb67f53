// The bench players' character models: the court players' skeleton, a seat on the team bench and
// idle ("fluff") animations played in pairs while nothing else is asked of them.
#pragma once

#include <cstdint>

#include "game/viewer/player/PlayerModel.h"

class BenchPlayerBoneInfo : public HumanBoneInfo {
 public:
  BenchPlayerBoneInfo();
};

class BenchPlayerModel : public HumanModel {
 public:
  static constexpr int kNoPair = -1;
  static constexpr short kNoClip = 999;  // an idle pair without a second clip
  static constexpr int kIdlePairs = 12;  // per animation set

  BenchPlayerModel();

  // Every bench model on the big-player set.
  static void Init();
  // A seat on side's bench for the bench player with that index; the body moves to it.
  void AssignSeat(int side, int player);
  void UnassignSeat();
  // Every bench model leaves its seat, and its idle countdown is cleared.
  static void ResetSeats();

  // An explicit request (a reaction) interrupts the idle behaviour until PlayFluffAnimations runs
  // again.
  void PlayAnimation(short id, short flags, bool queue);
  // One step of the idle behaviour: the second clip of a pair, then its first, then a pause.
  void PlayFluffAnimations();
  void Update(float dt);

  int GetSeat() const { return m_seat; }
  int GetIdleCountdown() const { return m_idleCountdown; }
  int GetPendingPair() const { return m_pendingPair; }
  bool IsIdleActive() const { return m_idleActive != 0; }

  static BenchPlayerBoneInfo s_boneInfo;
  static BenchPlayerModel s_benchPlayer[14];  // side * 7 + i
  static int s_numPlayers;
  static int s_numPlayersPerTeam;
  // The pause between idles, frames.
  static int fluff_delay_min;
  static int fluff_delay_max;
  // Pairs {first, second}: the big-player set's twelve, then the guard set's.
  static const short s_idleAnims[2 * kIdlePairs][2];

 private:
  // Puts the body (and the anchor of its root motion) at the seat's centre.
  void MoveToSeat();

  int32_t m_seat = -1;
  int32_t m_idleCountdown = 0;  // frames
  int32_t m_pendingPair = kNoPair;
  int32_t m_idleActive = 0;
};
