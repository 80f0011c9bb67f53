// A locked post-up: an attacker near the basket with his back to it and the defender leaning on
// him, the two bodies tied together. Every player's skills share one; in a lock the attacker's
// drives and the defender's mirrors it. One lock runs in the game at a time.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class t_Player;

class LockedCollision {
 public:
  // The lock phase.
  enum Phase { PhaseNone = 0, PhaseLocked = 1, PhasePassingOut = 2, PhaseCatchingIn = 3 };
  // The pair of clips: transitions into the lock, base locks (straight and the two sides), end
  // variants moving the defender between base locks, and the end sequences out of it.
  enum LockType {
    TransitionStraight = 1,
    TransitionRight = 2,
    TransitionLeft = 4,
    TransitionOther = 8,
    BaseStraight = 16,
    BaseRight = 32,
    BaseLeft = 64,
    EndStraightToRight = 256,
    EndRightToStraight = 512,
    EndStraightToLeft = 1024,
    EndLeftToStraight = 2048,
    EndSequence = 4096,
    EndSequenceFade = 8192,
  };
  static constexpr int kTransitions = 0x0f, kBaseLocks = 0x70, kEndVariants = 0xf00;

  explicit LockedCollision(t_Player *owner) : m_owner(owner) {}
  virtual ~LockedCollision() {}

  // Per match: flags clear (enabled too), straight base lock, no partner, no lock in the game.
  void Init();
  // The skill's collision-pass hook: phase 0 clears the updated flag, phase 1 drives the lock.
  void CollisionAccounting(int phase);
  // Every player of the lock is a computer player.
  bool IsLockTimed() const;

  // Starts a lock between the owner (the attacker) and the defender; with test set it only
  // answers whether it could.
  int GetIntoLockedCollision(t_Player *defender, bool test);
  bool IsOffenseLinedUp() const;
  bool IsOffensePositionPostup() const;
  bool IsOffensePositionMoveable() const;
  static void GetLockedDistances(float &nearest, float &farthest) {
    nearest = kNearest;
    farthest = kFarthest;
  }

  // The ending moves: the post-up shot, an end sequence (256 only lets go), the person's shoot
  // button by his stick, and his turbo spin.
  int ShootBall(int kind);
  int ShootBall();
  int GetOutOfLock(int endType);
  int CheckForSpinOff();
  // Where the attacker goes when he leaves the lock.
  Vec3 GetUnlockPosition() const;
  // Ends the lock; deferred while the owner passes out of it or catches into it.
  void ClearLockCollision();

  // One tick of the lock, on the attacker's object.
  int UpdateLockCollision();
  int SetupLockCollision(t_Player *defender, int type);
  int CheckDefensivePositioning(t_Player *defender);
  int CheckHumanDefensivePositioning(t_Player *defender);
  void UpdateLockForce();
  int CheckForDribblingIn(bool in);
  void UpdatePosition();
  void ProcessTransition();
  void GetInputs();
  void SetInputs(float force, int quadrant);

  static int GetBaseLockType(int type);
  static int GetNextLockType(int type);
  static bool IsTransition(int type) { return (type & kTransitions) != 0; }
  static bool IsBaseLock(int type) { return (type & kBaseLocks) != 0; }
  static bool IsEndVariant(int type) { return (type & kEndVariants) != 0; }

  LockedCollision *PartnerLock() const;

  int32_t m_enabled = 0;  // the player may lock (set each tick by his skill)
  int32_t m_pendingExit = 0;
  int32_t m_updated = 0;
  int32_t m_offenseSide = 0;
  int32_t m_releasePending = 0;
  int32_t m_ballRequest = 0;
  int32_t m_lockType = BaseStraight;
  int32_t m_previousLockType = BaseStraight;
  int32_t m_phase = PhaseNone;
  Vec3 m_lockPosition;
  Vec3 m_basketVector;
  Vec3 m_defensiveOffset;
  float m_separation = 0.0f;
  t_Timer m_timer;
  int32_t m_dribblingIn = 0;
  float m_stickForce = 0.0f;
  float m_inputAngle = 0.0f;
  int32_t m_inputQuadrant = 0;
  int32_t m_blendPending = 0;
  float m_blendWeight = 0.0f;
  Vec3 m_defenderStart;
  t_Player *m_owner;
  t_Player *m_partner = nullptr;

  static bool s_lockInProgress;  // one lock in the game at a time
  static t_Timer s_positioningTimer;

  static constexpr float kNearest = 42.0f, kFarthest = 180.0f;
  static constexpr int kLockTicks = 20;
};

// The end callback of the post-up clips that lead into the lock or out of a pass or catch in it.
void fe_LockTransitionEndFrame(t_Player *player);
// The end callback of the moves out of a lock.
void fe_LockDefaultEndFrame(t_Player *player);
