#include "game/ai/lockcollision.h"

#include "game/ai/player.h"
#include "game/ai/playerevent.h"

bool LockedCollision::s_lockInProgress = false;

void LockedCollision::Init() {
  m_enabled = m_updated = 0;
  m_lockType = 16;
  m_phase = PhaseNone;
  m_partner = nullptr;
  s_lockInProgress = false;
}

void LockedCollision::CollisionAccounting(int phase) {
  if (phase == 0) m_updated = 0;
}

bool LockedCollision::IsLockTimed() const {
  return m_owner && m_owner->IsComputerPlayer() && (!m_partner || m_partner->IsComputerPlayer());
}

// Until the lock itself is driven, its clips end in the standard return.
void fe_LockTransitionEndFrame(t_Player *player) { StandardReturn(player); }
void fe_LockDefaultEndFrame(t_Player *player) { StandardReturn(player); }
