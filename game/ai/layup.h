// The lay-up: a clip chosen for the ball holder's gait, distance and side of the rim, fitted so
// that the ball leaves his hand just in front of (or beside) the rim; the shot decision launches it.
#pragma once
#include <cstdint>

#include "game/ai/animtables.h"
#include "libraries/animation/HumanModel.h"

class t_Player;

class t_LayupSkill {
 public:
  virtual ~t_LayupSkill() = default;
  // Chooses a lay-up; forced: no reach or facing test, and a fallback row when none fits.
  int GetRandomLayup(t_Player *player, bool forced);
  // Fits the chosen lay-up once its action started.
  void CalculateLayup(t_Player *player);

  int32_t m_found = 0;
  SequenceInfo::Hand m_hand = SequenceInfo::Left;
  int32_t m_anim = 0;
  t_SpecialAnimInfo m_info;
};
extern t_LayupSkill LayupSkill;

void fe_LayupBallLandFrame(t_Player *player);
void fe_LayupBallEndFrame(t_Player *player);
