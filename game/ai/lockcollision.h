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

  // Per match: flags clear (enabled too), straight base lock, no partner, no lock in the game.
  void Init();
  // The skill's collision-pass hook: phase 0 clears the updated flag.
  void CollisionAccounting(int phase);
  // Every player of the lock is a computer player.
  bool IsLockTimed() const;
  // The lock between the owner and the defender, and its end moves; until the lock is driven
  // nobody gets into one (temporary).
  int GetIntoLockedCollision(t_Player *defender, bool test) { return 0; }
  int GetOutOfLock(int endType) { return 0; }
  // The post-up shot of the lock's attacker; none until the lock is driven (temporary).
  int ShootBall(int kind) { return 0; }

  int32_t m_enabled = 0;  // the player may lock (set each tick by his skill)
  int32_t m_updated = 0;
  int32_t m_lockType = 16;
  int32_t m_phase = PhaseNone;
  t_Player *m_owner;
  t_Player *m_partner = nullptr;

  static bool s_lockInProgress;  // one lock in the game at a time
};

// The end callback of the post-up clips that lead into the lock or out of a pass or catch in it.
void fe_LockTransitionEndFrame(t_Player *player);
// The end callback of the moves out of a lock.
void fe_LockDefaultEndFrame(t_Player *player);
