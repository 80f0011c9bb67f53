// A locked post-up: an attacker near the basket with his back to it and the defender leaning on
// him, the two bodies tied together. Every player's skills share one; in a lock the attacker's
// drives and the defender's mirrors it.
#pragma once
#include <cstdint>

class t_Player;

class LockedCollision {
 public:
  // The lock phase.
  enum Phase { PhaseNone = 0, PhaseLocked = 1, PhasePassingOut = 2, PhaseCatchingIn = 3 };

  explicit LockedCollision(t_Player *owner) : m_owner(owner) {}
  virtual ~LockedCollision() {}

  int32_t m_phase = PhaseNone;
  t_Player *m_owner;
  t_Player *m_partner = nullptr;
};

// The end callback of the post-up clips that lead into the lock or out of a pass or catch in it.
void fe_LockTransitionEndFrame(t_Player *player);
