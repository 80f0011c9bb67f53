// The throw-in set piece: where the ball goes back in, who throws it, and the referees who bring
// it there.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;
class t_Referee;
class PlayerSkill;

class t_InboundManager {
 public:
  // The set-up of each kind of throw-in for the team that throws it.
  void InitShotMadeInbound(int team) {}
  void InitPeriodStartInbound(int team) {}
  void InitTimeoutInbound(int team, int period, int gameClockTicks) {}
  void InitViolationInbound(int team) {}
  void SnapEveryoneToPosition() {}
  // A referee's part in the throw-in.
  void SetRefereeForInbound(t_Referee *referee) {}
  // A computer player of the throwing side takes his part (temporary until the set piece).
  void SetOffensePlayerForInbound(t_Player *player) {}

  PlayerSkill *m_inbounderSkill = nullptr;  // the inbounder's current skill, null before one is chosen
  int32_t m_snapAllowed = 0;                // CROSS may snap everybody into place
  int32_t m_inboundReferee = -1;            // zone of the referee at the spot
  int32_t m_retrievingReferee = -1;         // zone of the referee who fetches the ball
  Vec3 m_inboundSpot;                       // of the last throw-in
};
extern t_InboundManager InboundManager;
