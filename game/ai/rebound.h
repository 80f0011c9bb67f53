// Rebounds: who goes for a missed shot (the rebound manager marks two rebounders a side and hands
// out tasks and floor targets once a shot goes up), and the rebound jump itself (the clip that fits
// the ball's predicted flight, stretched and slid so that the hands meet the ball, the catch and
// its credit, the landing). Inches, ticks, headings in degrees.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;
class t_PlayerPhysic;

class t_ReboundManager {
 public:
  // What a rebounder slot's player was given.
  enum ReboundType { TypeNone = 0, TypeTipIn = 1, TypePutBack = 2, TypeOffensive = 3, TypeDefensive = 4 };

  // Every slot empty, nobody designated, inactive and suspended until the first shot's set-up.
  bool Init();
  void SetActive(bool active) { m_bActive = active; }
  // Marks the two computer players nearest the offence's rim on each side while a missed shot
  // comes off the rim high enough.
  void Update();
  // Tasks and targets for the marked rebounders of a shot just predicted; one player goes for the
  // ball.
  void SetupPlayersForRebound();
  // Where the player should go: his slot's jump target while it has a type, else its spot target;
  // team 0 slot 0's spot for a player in no slot.
  Vec3 GetReboundTarget(const t_Player *player) const;

  int32_t m_bActive = 0;
  int32_t m_reboundType[2][2] = {};
  t_Player *m_pRebounder[2][2] = {};
  Vec3 m_jumpTarget[2][2];
  Vec3 m_spotTarget[2][2];
  t_Player *m_pReboundPlayer = nullptr;
  int32_t m_bSuspended = 1;
};
extern t_ReboundManager ReboundManager;

// An offensive player out of the rebound heads back toward the other rim while the shot is up.
void TaskWatchRebound(t_Player *player);

// The rebound jump: which row of the player's rebound table fits the ball, the fit of the jump, the
// catch and the box-out.
class t_ReboundSkill {
 public:
  // Any of the ten players is in a rebound jump.
  static bool IsAnyPlayerInRebound();
  // 1.1875 for a player ranked 0 or 1 on his side in the rebounding rating of his role, else 1.
  static float GetReboundJumpEnhancement(const t_Player *player);
  // The row of his rebound group to jump with now (the hand is always 0, unmirrored); -1 none.
  static int GetReboundIndex(t_Player *player);
  // GetReboundIndex, remembered in his rebound row and animation: whether a row fits.
  static bool CanPlayerReboundBall(t_Player *player);
  // Fits a started jump to the ball: his target, facing and the jump's height scale.
  static void CalculateRebound(t_Player *player, int row, int hand);
  // The drift that carries him onto the target between the jump and the catch.
  static void CalcReboundJump(t_Player *player);
  static bool ShouldPlayerBoxout(t_Player *player);
};
extern t_ReboundSkill ReboundSkill;

// (The jump and catch frame events are declared with the other skills' frame events.)
void fe_ReboundBallLandFrame(t_Player *player);
void fe_ReboundBallEndFrame(t_Player *player);
void pcb_ReboundProcessScaleXZ(t_PlayerPhysic *physic);

// The computer rebounders' tasks: the real jump, and the fake of those who only go through the
// motion while the designated player goes for the ball.
void TaskReboundBall(t_Player *player);
void TaskFakeReboundBall(t_Player *player);
// The put-back dunk and the tip-in the assignment hands out; until the off-ball skills come they
// go for the rebound (temporary).
void TaskFollowUpDunkBall(t_Player *player);
void TaskTipInBall(t_Player *player);
