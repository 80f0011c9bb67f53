// The rules of play: the per-frame violation checks, the ball's last touch and possessions, and
// the pending violation.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;

// Who had the ball: team, roster slot, the player, how long he had held it (ticks), where he was.
struct t_Possession {
  int32_t m_team = -1;
  int32_t m_rosterSlot = -1;
  t_Player *m_player = nullptr;
  int32_t m_holdTicks = 0;
  float m_x = 0.0f, m_z = 0.0f;
};

class t_GameRules {
 public:
  void Init();
  // The rule checks, between the balls' pre- and post-update.
  void Update() {}
  void UpdateLastTouched(t_Player *player) { m_lastTouched = player; }
  // The last possession becomes the previous one.
  void UpdateLastPossession(t_Player *player);
  // The team's back-court flags (both teams') cleared.
  void ClearBackCourtViolation(int team) {}
  void ClearAllBackCourtViolation() {}

  t_Player *m_lastTouched = nullptr;
  t_Possession m_lastPossession;
  t_Possession m_previousPossession;
};
extern t_GameRules GameRules;

// The kinds of violation as the commentary and the on-screen display name them.
enum ViolationType {
  ViolationShotClock = 0,
  ViolationUpCourt = 1,       // eight seconds
  ViolationInbound = 2,       // five seconds
  ViolationBackToBasket = 3,
  ViolationOffInKey = 4,      // offensive three seconds
  ViolationDefInKey = 5,      // defensive three seconds
  ViolationOutOfBounds = 7,
  ViolationOutOfBounds2 = 8,
  ViolationOverAndBack = 9,
  ViolationTravelling = 11,
  ViolationGoaltending = 12,
};

class t_Violation {
 public:
  enum VIOLATION {
    None = 0,
    OffensiveInKey = 1,
    DefensiveInKey = 2,
    FiveSecondInbound = 3,
    BackToBasket = 4,
    EightSecond = 5,
    ShotClock = 6,
    OutOfBounds = 7,
    Backcourt = 8,
    OffensiveFoul = 9,
    DefensiveFoul = 10,
    Goaltending = 11,
    TechnicalFoul = 15,
    Travelling = 16,
  };

  void Init() {
    m_technical = 0;
    ClearViolation();
  }
  // The violator and kind recorded, where he stands; a technical kind is kept, and a technical
  // forgets the last foul's players.
  void SetViolation(t_Player *violator, int kind, bool shooting);
  // The technical free throw's shooter: the side's best free-throw shooter (rating 9 above 0, the
  // first of equals), else its first player.
  void SetTechnicalShooter(int side);
  // A violating player is recorded.
  bool IsViolationPending() const { return m_violator != nullptr; }
  // Where it happened.
  const Vec3 &GetLocation() const { return m_location; }
  // Nothing pending any more; the technical kind stays.
  void ClearViolation() {
    m_violator = m_shooter = nullptr;
    m_kind = None;
    m_freeThrows = 0;
    m_shooting = 0;
  }

  t_Player *m_violator = nullptr;
  int32_t m_kind = None;
  int32_t m_shooting = 0;   // the foul was on a shot
  int32_t m_technical = 0;  // set for technical free throws
  Vec3 m_location;
  int32_t m_freeThrows = 0;  // awarded by the violation
  t_Player *m_shooter = nullptr;  // the fouled player, or the technical's shooter
};
extern t_Violation Violation;
