/*
 * Steers a referee's body one tick at a time: direction first, then the gait request, speed and
 * position. Gait changes are requests to a callback, and a refused one leaves the old state in
 * place, so it is asked again next tick. Init clears that callback, so it has to be installed
 * afterwards; until then no gait change goes through.
 */
#include "game/ai/refphys.h"

#include "game/ai/physic.h"
#include "game/ai/referee.h"
#include "libraries/animation/Kinematics.h"

float t_RefereePhysic::Scale() const { return m_referee ? m_referee->GetScale().x : 1.0f; }

float t_RefereePhysic::GetStopRadius() {
  m_stopRadius = 18.0f * Scale();
  return m_stopRadius;
}
float t_RefereePhysic::GetDecelRadius() { return 80.0f * Scale(); }

void t_RefereePhysic::Init(t_Referee *referee) {
  PersonPhysic::Init();
  m_acceleration = 1.0f;
  m_deceleration = 2.0f;
  // The quotient is stored here, so the update rate must be set before Init; at a rate of 60 it
  // gives 9 per tick.
  m_turnRate = 540.0f / Kinematics::s_updateRate;
  m_parent = m_owner = referee;
  m_referee = referee;
  // Needs m_referee, set just above, or the radius would be taken at scale 1.
  GetStopRadius();
  m_personIndex = referee->m_index;
  m_team = -1;
  m_playerFlag = 0;
  m_changeAction = nullptr;
  m_postUpdate = nullptr;
}

void t_RefereePhysic::Update() {
  if (!m_active || !m_referee || !m_referee->m_model) return;
  UpdateDirection();
  UpdateState();
  UpdateSpeed();
  UpdatePosition();
  EndTick();
  if (m_postUpdate) m_postUpdate(this);
}

void t_RefereePhysic::UpdateState() {
  t_RefAction &action = m_referee->m_refAction;
  if (m_movingLock) {
    m_movingQuadrantRequested = t_Physic::GetQuadrant(t_Physic::GetNormalDirection(m_facing, m_movingDirection));
  } else {
    m_movingQuadrant = m_movingQuadrantRequested = -1;
  }
  if (m_currentPhysAction != m_requestedPhysAction || m_movingQuadrant != m_movingQuadrantRequested) {
    if (!m_changeAction) return;
    action.SetHand(m_handTarget);
    // No turbo bit: the request goes over as it stands.
    if (m_changeAction(m_referee, int(m_requestedPhysAction))) {
      m_hand = m_handTarget;
      m_dribble = m_dribbleTarget;
      m_movingQuadrant = m_movingQuadrantRequested;
    }
    return;
  }
  const bool holds = m_referee->HasBall();
  if (holds && m_dribble != m_dribbleTarget) {
    m_dribble = m_dribbleTarget;
    m_hand = m_handTarget;
    action.SetHand(m_hand);
  } else if (!holds && m_dribble) {
    // Without the ball the dribble and its target both fall to 0, so a stale request cannot revive
    // it.
    m_dribble = m_dribbleTarget = 0;
    m_hand = m_handTarget;
    action.SetHand(m_hand);
  } else if (m_hand != m_handTarget) {
    m_hand = m_handTarget;
    action.SetHand(m_hand);
    action.ChangeHand(9);
  }
}

int t_RefereePhysic::GetCPUGotoActionType() {
  const float d = CalcDistanceToTarget();
  m_cpuGotoAction = d < 72.0f ? PhysWalk : d < 192.0f ? PhysJog : PhysRun;
  return int(m_cpuGotoAction);
}
