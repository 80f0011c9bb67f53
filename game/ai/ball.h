// The balls: the game ball and the extra balls of the warm-up.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class BallModel;
class HumanModel;
class t_Player;
class t_Referee;

// The ball's motion.
class t_BallPhysic {
 public:
  Vec3 m_position;  // inches
};

// Who has the ball.
class t_BallAI {
 public:
  t_Player *m_holder = nullptr;
  t_Referee *m_refereeHolder = nullptr;
};

class t_Ball {
 public:
  static constexpr int kExtraBalls = 9;
  static t_Ball g_gameBall;
  static t_Ball g_extraBalls[kExtraBalls];
  // The highest ball index in use (0 the game ball, i > 0 extra ball i - 1).
  static int32_t g_maxActive;

  // Binds the drawn ball; no anchor; active.
  void Init(BallModel *model);
  void PreUpdate() {}
  void PostUpdate() {}
  // The model of the person the ball belongs to, null when none.
  HumanModel *GetBallAnchor() const { return m_anchor; }

  BallModel *m_model = nullptr;
  t_BallPhysic m_physic;
  t_BallAI m_ai;
  HumanModel *m_anchor = nullptr;
  int32_t m_active = 0;
};
