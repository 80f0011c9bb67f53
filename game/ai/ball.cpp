#include "game/ai/ball.h"

t_Ball t_Ball::g_gameBall;
t_Ball t_Ball::g_extraBalls[t_Ball::kExtraBalls];
int32_t t_Ball::g_maxActive = 0;

void t_Ball::Init(BallModel *model) {
  m_model = model;
  m_anchor = nullptr;
  m_active = 1;
}
