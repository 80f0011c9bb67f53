#include "game/ai/action.h"

#include "game/ai/frame.h"
#include "game/ai/player.h"
#include "libraries/animation/Kinematics.h"

void t_Action::Init(t_Player *owner) {
  m_owner = owner;
  m_animation = 286;
  m_criticalFirst = m_criticalLast = -1;
  m_hand = m_dribbling = m_xzTranslation = m_footLocked = 0;
  m_type = ActionNone;
  m_flags = 0;
}

void t_Action::ClearAction() {
  m_type = ActionNone;
  m_flags = 0;
  m_footLocked = 0;
  if (!m_owner) return;
  t_Event<t_Player, int> &events = m_owner->m_events;
  events.m_triggerFrame = -1;
  events.m_eventAnimation = -1;
  events.m_perTick = events.m_frameEvent = events.m_endEvent = nullptr;
  events.m_ballFree = events.m_ballInHand = nullptr;
}

void t_Action::SetActionFlag(int type) {
  m_type = type;
  m_flags = uint64_t(1) << (type & 63);
}

bool t_Action::IsActionCritical() const {
  if (!(m_flags & kCriticalMask)) return false;
  if (m_criticalFirst < 0) return true;
  const Kinematics *body = m_owner && m_owner->m_model ? m_owner->m_model->GetKinematics() : nullptr;
  // The new clip has not started yet.
  if (!body || body->GetAction().m_clip != m_animation) return true;
  const int frame = body->GetAction().GetFrame();
  return m_criticalFirst <= frame && frame < m_criticalLast;
}

float t_Action::GetPlayerAdjustedFrameRate(float rate) {
  m_adjustedFrameRate = rate;
  return rate;
}
