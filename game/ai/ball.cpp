#include "game/ai/ball.h"

#include "game/ai/person.h"
#include "game/viewer/ball/BallModel.h"

t_Ball t_Ball::g_gameBall;
t_Ball t_Ball::g_extraBalls[t_Ball::kExtraBalls];
int32_t t_Ball::g_maxActive = 0;

t_BallAI::t_BallAI() {
  m_passTimer.Clear();
  m_knockTimer.Clear();
}

void t_BallAI::Init(t_Ball *ball) {
  m_holdMode = HoldNone;
  m_shotType = ShotNone;
  m_shotDistance = 0;
  m_looseType = LooseNone;
  m_made = 0;
  m_airBall = 0;
  m_possessionTeam = -1;
  m_passTimer.Clear();
  m_knockTimer.Clear();
  m_holder = nullptr;
  m_refereeHolder = nullptr;
  m_sequence = nullptr;
  m_ball = ball;
}

t_Ball::t_Ball() {
  // Real balls sound, spin and move the baskets; prediction copies clear both flags.
  m_physic.m_soundAndSpin = 1;
  m_physic.m_basketAnimation = 1;
}

void t_Ball::Init(BallModel *model) {
  m_model = model;
  m_anchor = nullptr;
  m_active = 1;
  m_physic.Init(this);
  m_ai.Init(this);
  m_flight.Init();
  m_advance = 0;
}

void t_Ball::AnchorBall(Person *person) { m_anchor = person ? person->m_model : nullptr; }

bool t_Ball::IsPlayerAnchor(Person *person) const { return person && m_anchor && m_anchor == person->m_model; }

void t_Ball::PreUpdate() {
  if (!m_active) return;
  m_physic.Update();
  m_physic.SetModelPosition();
}

void t_Ball::PostUpdate() {}
