// The dunk: a table dunk or a user-made one chosen for the ball holder's distance and angle to the
// rim, fitted so that the ball goes down through the rim at the clip's release frame, then the
// hang on the rim and the landing.
#pragma once
#include <cstdint>

#include "game/ai/animtables.h"
#include "libraries/animation/HumanModel.h"

class t_Ball;
class t_Player;
class t_PlayerPhysic;
class CreateDunk;

class t_DunkSkill {
 public:
  t_DunkSkill();
  virtual ~t_DunkSkill() = default;

  // The longest distance from the rim at which the player can take a table dunk.
  static float GetMaxDunkDistance(const t_Player *player);
  // A table dunk among the categories (bits 1, 2, 4, 8, 16); 1 when one was found.
  int GetRandomNormalDunk(t_Player *player, int categories);
  // A user-made dunk at random, or slot 0..9; 1 when found (clip 188 then holds it).
  int GetRandomCreateDunk(t_Player *player);
  int GetCreateDunk(t_Player *player, int slot);
  // Fits the chosen dunk once its action started: the heading, the root target at the release and
  // the stretch of the root motion.
  void CalculateDunk(t_Player *player);
  // Keeps a hanging dunker's hand on the rim.
  void CalculateHang(t_Player *player);

  int32_t m_found = 0;
  SequenceInfo::Hand m_hand = SequenceInfo::Left;
  int32_t m_anim = 0;
  float m_hangDirection = 0.0f;  // above 360: not chosen yet
  t_SpecialAnimInfo m_info;
};
extern t_DunkSkill DunkSkill;

// The created-dunk assemblers of the big-player and the guard set.
extern CreateDunk pfDunk;
extern CreateDunk pgDunk;

// Holds a hanging player's hand on the rim for this tick: the direction from the rim centre is chosen
// on the first tick (above 360: not chosen yet); the hand is the higher of the two ball-in-hand
// points, or when they are level the given one (-1: always the higher). The body's height scale is
// reset so that the hand reaches the rim, except on the tick that chooses the direction when asked.
void HoldHandOnRim(t_Player *player, float &hangDirection, int hand, bool rescaleOnChoice);

// The dunked ball let go at the rim, once detached from the dunker: the miss test; a miss drops it
// (missDrop in per tick) ahead along his facing at missSpeed times his step, 9 in past its aim and a
// ball radius up; a make sends it down through the rim. Dunked either way, at its aim target with
// the model following. True when it missed.
bool ThrowDunkedBall(t_Player *player, t_Ball *ball, float missDrop, float missSpeed);
// One more dunk attempt of this game for the player in the game-setup block.
void CountDunkAttempt(const t_Player *player);

// The dunk's frame events after the jump, and the hang's physics callback.
void fe_DunkBallReleaseFrame(t_Player *player);
void fe_DunkBallLastHangFrame(t_Player *player);
void fe_DunkBallLandFrame(t_Player *player);
void pcb_DunkProcessHangOnRim(t_PlayerPhysic *physic);
