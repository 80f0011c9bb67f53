// The rules of play: the per-frame violation checks, the ball's last touch and possessions, the
// back-court records, the pending violation, and where the ball goes back in after one.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;

// Who touched or had the ball: team, roster slot, the player, how long he had held it (ticks; 0 for
// a touch), where he was.
struct t_Possession {
  int32_t m_team = -1;
  int32_t m_rosterSlot = -1;
  t_Player *m_player = nullptr;
  int32_t m_holdTicks = 0;
  float m_x = 0.0f, m_z = 0.0f;
};

class t_GameRules {
 public:
  // Per match: the back-court records and the touch and possession records cleared.
  void Init();
  // The rule checks the setup block switches on, between the balls' pre- and post-update; at most
  // one violation a frame. Nothing while the match is paused.
  void Update();
  void UpdateLastTouched(t_Player *player);
  // The last possession becomes the previous one.
  void UpdateLastPossession(t_Player *player);
  void ClearLastTouched() { m_lastTouched = t_Possession(); }
  void ClearLastPossession();
  // One team's back-court records (a change of possession), or both teams'.
  void ClearBackCourtViolation(int team);
  void ClearAllBackCourtViolation();

  // The checks; each reports whether it called a violation (and stopped play).
  bool CheckUpCourt();
  bool CheckBackCourt();
  bool CheckShotClock();
  bool CheckOutOfBounds();
  bool CheckBackToBasket();
  bool CheckOffInKey();
  bool CheckDefInKey();
  bool CheckInbound();

  t_Possession m_lastTouched;
  t_Possession m_lastPossession;
  t_Possession m_previousPossession;
  int32_t m_frontCourt[2] = {};                  // the team has held the ball in its front court
  t_Player *m_backCourtPasser[2] = {};           // passed the ball from its front court into its back court
};
extern t_GameRules GameRules;

// The kinds of violation as the commentary and the sound hub name them.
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
    DefensiveInKey = 2,  // a technical: one free throw, the ball kept
    FiveSecondInbound = 3,
    BackToBasket = 4,
    EightSecond = 5,
    ShotClock = 6,
    OutOfBounds = 7,
    Backcourt = 8,
    OffensiveFoul = 9,
    DefensiveFoul = 10,
    Goaltending = 11,
    TechnicalKind14 = 14,
    TechnicalFoul = 15,
    Travelling = 16,
  };

  // Per match: nothing pending, no technical, no saved throw-in spot.
  void Init();
  // Records the violator, the kind and where he stands; a technical kind is remembered.
  void SetViolation(t_Player *violator, int kind, bool shooting);
  // Nothing pending any more; the technical kind and the saved throw-in spot stay.
  void ClearViolation();
  // A violator of either team is recorded.
  bool IsViolationPending() const;
  void SetViolationLocation(const Vec3 &p) {
    m_location.x = p.x;
    m_location.z = p.z;
  }
  void SetSaveInboundLocation(const Vec3 &p) {
    m_savedInboundLocation.x = p.x;
    m_savedInboundLocation.z = p.z;
  }
  // Where the throw-in is measured from: the last throw-in spot for a five-second violation.
  const Vec3 &GetLocation() const { return m_kind == FiveSecondInbound ? m_savedInboundLocation : m_location; }
  // The free-throw shooter for a technical: the best free-throw shooter of the side (the side
  // opposite the violator), the side's first player when none is rated above 0.
  void SetTechnicalShooter(int side);

  int32_t m_shooting = 0;  // the foul was on a shot
  int32_t m_freeThrows = 0;
  int32_t m_violatorIndex = -1;
  int32_t m_kind = None;
  int32_t m_technical = 0;  // the kind of a technical that gives a free throw and keeps the ball
  t_Player *m_violator = nullptr;
  t_Player *m_shooter = nullptr;
  Vec3 m_location;
  Vec3 m_savedInboundLocation;
};
extern t_Violation Violation;

// A violation called on the culprit: recorded, his face and hot streak, a team turnover, the
// commentary's call and play stopped.
bool CallViolation(t_Player *culprit, int kind, ViolationType sound);

// The throw-in after a violation, for the side that throws in: the thrower (the side's player
// nearest the ball who is not being substituted) and the spot (off the court, y 0).
t_Player *GetViolationInboundPlayer(int side);
Vec3 GetViolationInboundPosition(int side);
