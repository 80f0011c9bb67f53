// The jobs of a computer defender: in live play, during an inbound, and the default that always
// applies; with the team-wide defence state they share (each side's strategy, the help and collapse
// defenders, the double team, switches, the late-game foul) and the geometry of the guarding spots.
// Distances are x/z inches, headings degrees (0 along +z, 90 along +x).
#pragma once
#include <cstdint>

#include "game/ai/aijob.h"
#include "libraries/math/Vec3.h"

class DefenseJob : public AIJob {
 public:
  // Defensive strategies: 0 presses the whole floor, 1 packs the half court, 2 and 3 in between
  // (3 also traps the ball at the lines).
  enum Strategy { StrategyFullPress = 0, StrategyHalfCourt = 1, StrategyThreeQuarter = 2, StrategyTrap = 3 };
  static constexpr int kStrategies = 4;
  static constexpr int kPressureLevels = 4;

  explicit DefenseJob(PlayerAI *ai);
  // The goals in priority order: bite on a fake, foul on purpose, block, fast-break pick-up,
  // cut off a beaten team-mate's man, guard his own man.
  void Init() override;
  // His team defends in live play.
  bool ShouldDoJob() override;
  // The gait, the goal's work, the steering and, standing, the facing.
  void Update() override;
  void Reset() override;

  // ---- Team-wide, once a tick or at dead balls ----
  // Once a tick before the players' AI: the double team and the collapse defender.
  static void CheckDefense();
  // A change of possession or a dead ball: help, collapse, double team, switches and the
  // fast-break pick-ups all cleared.
  static void ResetDefense();
  // A side's strategy; a value outside 0..3 (from the set-up) is refused and changes nothing.
  static int GetStrategy(int team);
  static void SetStrategy(int team, int choice);
  // A side with a controller: its set-up's default strategy.
  static void ResetStrategy(int team);
  // A computer side: the strategy from the score and the clock.
  static void ResetCPUStrategy(int team);
  static t_Player *GetHelpDefender() { return m_pHelpDefender; }
  static t_Player *GetCollapseDefender() { return m_pCollapseDefender; }
  // The two defenders trade the men they guard; the men's back-links follow.
  static void SwitchAssignments(t_Player *a, t_Player *b);

  // ---- This defender ----
  // The attacker (his fast-break cover, the holder, or the receiver of a pass in flight) has
  // beaten him: nearer the rim by more than the margin (-1: 4 in), past his side, freed by a
  // screen, or he bites on a fake.
  bool IsDefenderBeat(float margin) const;
  // He bites on a fake or is in a block.
  bool IsDefenderBiting() const;
  // He is the help defender and the attacker's own defender is beaten.
  bool CheckHelpDefend() const;
  // His pressure level 0..3 (2 under the trap strategy); a set-up byte outside 0..3 gives 0.
  int GetDefensivePressure() const;
  // The fourth period's last 18 s, his side ahead by 0..3 and out of the penalty, the holder not
  // shooting.
  static bool IntentionalFoulNeeded(t_Player *holder);
  // The defender nearest the ball fouls when the foul is needed.
  bool PlayerShouldFoulIntentionally() const;
  // May he leave his man (the argument) to double the doubled man?
  bool CheckDoubleTeam(t_Player *myMan);
  // The steering during an inbound: a transition run up the floor while nothing is in the front
  // court, else the guarding steer.
  void CheckBackCourt();

  // ---- Where he stands ----
  static bool IsPositionInPressDistance(int team, const Vec3 &point);
  float AdjustDoubleDir(t_Player *man, Vec3 &projected, bool wide) const;
  Vec3 GetBlockingPositionToBasket(const Vec3 &projected, int pressure, float offset);
  Vec3 GetDefensivePositionToBasket(const Vec3 &projected, int pressure, float offset);
  Vec3 GetDefensivePositionToBall(const Vec3 &projected, int pressure, float offset);
  void AdjustPosition(t_Player *man, Vec3 *spot) const;
  static Vec3 ClampDefenseTarget(const Vec3 &spot, bool fullCourt);
  // The usual guarding spot on the man's line to the rim; the higher the pressure the nearer him.
  Vec3 GetDefensivePositionBetweenPlayerAndBasket(t_Player *man, int pressure);
  // Man and ball both in the back court: between the man and the ball.
  Vec3 GetDefensivePositionBetweenPlayerAndBall(t_Player *man, int pressure);

  float m_pressureDistance = 0.0f;  // from the man's projected spot to the guarding spot
  int32_t m_bZoneDefense = 0;
  int32_t m_zone = 0;
  t_Player *m_pZonePlayer = nullptr;
  float m_lastDirection = 0.0f;
  Vec3 m_lastTarget;
  int32_t m_biteTick = 0;       // tick stamp of a stand-still bite on a fake
  int32_t m_biteReaction = -1;  // -1 none, 0 stand, 1 and 2 the two side steps
  int32_t m_bJukeSeen = 0;      // the man's present fake is judged
  float m_gap = 0.0f;  // from the defender to the opponent he tracks, inches (AI data)

  static int32_t m_currentStrategy[2];
  // The defending side's help defender, published by the team update.
  static t_Player *m_pHelpDefender;
  static t_Player *m_pCollapseDefender;
  // The press circle around the attacked rim by strategy, and the guarding distance in front of
  // the man by pressure level (its z).
  static const float courtPressDistance[kStrategies];
  static const Vec3 defensePressureDistance[kPressureLevels];
  static Vec3 s_defenseProjection;
  static const Vec3 zoneDefenseDefaultPositions[5];

 private:
  // The man the spot is worked out for (his guarded man unless a goal names another).
  t_Player *PositionMan() const;
  t_Player *m_pPositionMan = nullptr;
};

class InboundDefenseJob : public DefenseJob {
 public:
  explicit InboundDefenseJob(PlayerAI *ai);
  void Init() override;
  // His team defends an inbound.
  bool ShouldDoJob() override;
  void Update() override;
};

class DefaultDefenseJob : public DefenseJob {
 public:
  explicit DefaultDefenseJob(PlayerAI *ai);
  void Init() override;
  bool ShouldDoJob() override { return true; }
  void Update() override { AIJob::Update(); }
};

// Never built in a match: kept for the zone defence's goals.
class NullDefenseJob : public DefenseJob {
 public:
  explicit NullDefenseJob(PlayerAI *ai);
  void Init() override { m_goals.clear(); }
  bool ShouldDoJob() override;
  void Update() override;
};

class ZoneDefenseJob : public DefenseJob {
 public:
  explicit ZoneDefenseJob(PlayerAI *ai);
  void Init() override;
  bool ShouldDoJob() override;
  void Reset() override;
};
