// The drawn ball that a game ball moves.
#pragma once
#include <cstdint>

#include "libraries/animation/KinematicsModel.h"

class BallModel : public KinematicsModel {
 public:
  static constexpr int kBallModels = 10;  // the game ball's, then the practice balls'
  static BallModel s_ballmodel[kBallModels];

  int32_t m_inHand = 0;  // the holder has it in a hand (not dribbling)
};
