// The steal: a defender reaches in for the holder's ball. The steal coach decides when a computer
// defender may try, picks the steal clip whose reach fits the distance to the ball, turns him so
// that the clip's hand sweeps through it, and at the clip's ball frames decides what happens:
// nothing, a reach-in foul, the ball knocked loose, or the ball taken.
#pragma once
#include <cstdint>

#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class t_Player;

// One steal clip, and where its hand carries the ball between its ball frames.
struct t_StealAnimInfo {
  t_StealAnimInfo(int anim, int modelType, SequenceInfo::Hand hand);
  // Measures the ball frames and the near and far reaches from the model set's clip.
  void Init();

  int32_t m_anim;
  int32_t m_modelType;  // 1 the big players' set, 2 the guards'
  SequenceInfo::Hand m_hand;
  t_Frame m_firstBallFrame;
  t_Frame m_lastBallFrame;
  Vec3 m_nearBallTrans;  // the ball from the clip's start where it is horizontally nearest
  Vec3 m_farBallTrans;   // and farthest
  float m_nearDistance = 0.0f, m_farDistance = 0.0f;
  float m_nearDirection = 0.0f, m_farDirection = 0.0f;  // headings of the two, degrees
};

struct t_StealAnimGroup {
  void Init(t_StealAnimInfo *rows, int count);
  void Init();

  int32_t m_count = 0;
  t_StealAnimInfo *m_pInfo = nullptr;
};

class t_StealCoach {
 public:
  // Once a match (and before every choice): the tables measured the first time.
  void Init();
  // May this computer defender try now? At most once a delay, whatever the answer.
  bool GetStealAttempt(t_Player *defender);
  void SetPlayerStealDelay(t_Player *defender);
  // The first row of his model set whose reach fits the distance to the ball becomes current;
  // none fits: the set's first row, and false.
  bool GetBestStealInfo(t_Player *defender);
  // The clip, the hand and the turn of his steal, and whether it whiffs.
  bool GetSteal(t_Player *defender);
  // At the clip's ball frames: the reach-in foul, or the ball knocked loose or taken.
  bool CalculateStealBall(t_Player *defender);
  void KnockBallFree(t_Player *defender, const Vec3 &hand);
  void TakeBall(t_Player *defender);

  t_StealAnimGroup m_stand;
  t_StealAnimGroup m_run;
  t_StealAnimInfo *m_pCurrent = nullptr;
  int32_t m_anim = -1;
  SequenceInfo::Hand m_hand = SequenceInfo::Right;
  float m_turn = 0.0f;
  int32_t m_bInitialized = 0;
};

extern t_StealCoach StealCoach;
extern t_StealAnimInfo StealStandAnimInfo[6];
extern t_StealAnimInfo StealRunAnimInfo[2];
