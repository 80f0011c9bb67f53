// The arena crowd: its reactions to match events and its mood. CrowdAI turns crowd events into loop
// targets and reaction one-shots of the sound manager and holds the background beds every frame;
// CrowdMood keeps the excitement (0 normal, 1 excited, 2 wild) from the clock, the score situation
// and home scoring runs.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class CrowdAI {
 public:
  enum EventType {
    FreeThrowAtLine = 0,
    FreeThrowMade = 1,
    FreeThrowMissed = 2,
    FreeThrowAttempt = 3,
    LastFreeThrowDone = 4,
    Basket = 5,
    ShotMissed = 6,
    DunkMade = 7,
    DunkMissed = 8,
    DunkAttempt = 9,
    ThreeMade = 10,
    ThreeMissed = 11,
    ThreeAttempt = 12,
    PreGame = 13,
    Chant = 14,
    Block = 15,
    TipOffWon = 16,
    OffensiveRebound = 17,
    DefensiveRebound = 18,
    LooseBall = 19,
    Interception = 20,
    Steal = 21,
    Violation = 22,
    Foul = 23,
    ShootingFoul = 24,
    Event25 = 25,
    Event26 = 26,
    Band = 27,
    PeriodStart = 28,
    PeriodOver = 29,
    GameOver = 30,
  };
  // Reaction bits.
  enum { ReactNone = 0, ReactGroan = 1, ReactBigCheer = 2, ReactCheer = 4, ReactBoo = 8 };

  static void Init();
  static void Reset();
  // One crowd event; team 0 the home side, 1 the away side.
  static void Event(EventType e, int team);
  // Every frame, before the sound manager's update.
  static void Update();
  // The score situation 0..5 (see the definition).
  static int CalcScoreDiff();
  static void FadeCrowdLoops(bool betweenPeriods);
  static bool IsCrowdNoisy();
  // The arena crowd's animation level 0..2.
  static int GetMoodLevel();
  static bool ChangeReaction(EventType e, int team, int situation, int *reaction);
  static bool IncreaseReactionVolume(EventType e, int team);

  static int32_t g_bEnableCrowdReaction;
  static int32_t g_bAttemptTriggered;
  static int32_t g_bHomeBasket, g_bAwayBasket;
  static int32_t g_bHome3PtrDunk, g_bAway3PtrDunk;
  static int32_t g_bHomeSteal, g_bAwaySteal;
  static int32_t g_bHomeBlock, g_bAwayBlock;
  static int32_t g_bScoreChange;
  static int32_t g_iScoreDiffSave;  // survives a restart
  static int32_t g_crowdMood;
  static t_Timer m_fadeCrowdLoopsTimer;
};

class CrowdMood {
 public:
  static void Init();
  static void Event(CrowdAI::EventType e, int team);
  // Every frame while the game runs.
  static void Update();
  static bool IsAngry();
  static bool IsExcited() { return s_crowdMood == 1; }
  static bool IsWild() { return s_crowdMood == 2; }

  static int32_t s_crowdMood;
  static int32_t s_bNailBiter;
  static int32_t s_iCrowdVolAdjust;       // 0, 50 or 100: added to music, one-shot and shout volumes
  static int32_t s_nAdjustStreakCounter;  // survives a restart
  static float s_fStartTimeAdjustSeconds;

 private:
  static void Decrement();
};
