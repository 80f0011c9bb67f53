// The throw-in set piece: where the ball goes back in and the referees who bring it there.
#pragma once

#include "libraries/math/Vec3.h"

class t_Referee;

class t_InboundManager {
 public:
  // A referee's part in the throw-in.
  void SetRefereeForInbound(t_Referee *referee) {}

  Vec3 m_inboundSpot;  // of the last throw-in
};
extern t_InboundManager InboundManager;
