// The block: whether a computer defender jumps at a shot now (timed so that the middle of his
// block clip meets the release), which block clip he plays, how his jump is stretched or slid to
// get his hand to the ball, and each tick of the block window whether the hand touches the ball: a
// block, or goaltending on a ball already dropping or over the rim. The per-blocker state lives in
// his defence skill. Inches, ticks, headings in degrees.
#pragma once

#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class t_Ball;
class t_Player;
class t_PlayerPhysic;

class t_BlockShotSkill {
 public:
  // The block flags.
  enum BlockFlags {
    BlockBehind = 1,      // he stands behind the shooter
    BlockFront = 2,       // slid toward the ball by the jump assistance
    BlockCanTurn = 4,     // he can face the shooter before the clip's jump frame
    BlockFollowsBall = 16,  // the fit follows the ball's flight prediction
    BlockFrontTimed = 32,  // set with BlockFront
    BlockBeaten = 0x2000,  // the shot beats the block
  };
  // The block clips.
  enum { ClipStanding = 7, ClipBehind = 8, ClipRunning = 61 };

  static bool GetBlockShotAttempt(t_Player *blocker, t_Ball *ball);
  // The clip; `phys` receives the phys action the block forces, `flags` the block flags.
  static int GetBlockType(t_Player *blocker, t_Ball *ball, int &phys, int &flags);
  // The middle of the clip's first and last ball frames (rounded down).
  static t_Frame GetBlockFrame(t_Player *blocker, int clip);
  static void SetHandRootAnimInfo(t_Player *blocker, int clip, t_Frame frame, SequenceInfo::Hand hand);
  static void GetHandRootAnimInfo(t_Player *blocker, float heading, Vec3 &hand, Vec3 &root);
  // The shot's roll against a front block.
  static void DefineSuccess(t_Player *blocker);
  // One tick of the block window: whether the hand touched the ball (a block or goaltending).
  static bool CalculateBlockShot(t_Player *blocker, t_Ball *ball);

  static bool CanCompleteTurn(t_Player *blocker, int clip, float heading);
  static bool IsBlockerBehindShooter(const t_Player *blocker, const t_Player *shooter);
  static bool CheckPlayerPosition(t_Player *blocker, t_Player *shooter);
  static bool GetFakeBlockAttempt(t_Player *blocker);
  static bool CheckBallApproachToBlocker(t_Player *blocker, t_Player *shooter);
  // Vertical above, vertical below, horizontal: inches beyond the ball's radius.
  static void GetBallContactThesholds(float &above, float &below, float &across);
  static void CalculateScale(t_Player *blocker, t_Ball *ball, t_Player *shooter);
  static void CalculateJumpAssistance(t_Player *blocker, t_Ball *ball, t_Player *shooter);
  // Where the shooter's ball will be `ticks` from now.
  static Vec3 PredictBallLocation(t_Player *shooter, int ticks);
  static float CalculateHighestTarget(t_Player *blocker, float hand, float root);
  static float CalculateHeightEnhancement(t_Player *blocker);
  static float CalculateHorizontalSpeed(t_Player *blocker);
  // Within 8.9 in (x/z) of the rim on the ball's side of the court and above y 120.
  static bool IsBallInCylinder(const t_Ball *ball);
};
extern t_BlockShotSkill BlockShotSkill;

// The block clip's frame events (the expression at the first jump frame arms the check) and the
// blocker's step along the jump assistance.
void fe_BlockShotCheckFrame(t_Player *player);
void fe_BlockShotLastJumpFrame(t_Player *player);
void pcb_BlockingProcessScaleXZ(t_PlayerPhysic *physic);
void TaskBlockShot(t_Player *player);
