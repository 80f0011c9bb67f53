// The jobs of a computer defender: in live play, during an inbound, and the default that always
// applies; with the team-wide defence state they share. Their goals hang on these lists as they
// come.
#pragma once
#include <cstdint>

#include "game/ai/aijob.h"
#include "libraries/math/Vec3.h"

class DefenseJob : public AIJob {
 public:
  explicit DefenseJob(PlayerAI *ai);
  void Init() override;
  // His team defends in live play.
  bool ShouldDoJob() override;
  void Reset() override;

  // Once a tick before the players' AI: the double team and the collapse defender.
  static void CheckDefense() {}
  bool IsDefenderBiting() const { return false; }
  // The ball holder has beaten this defender: nearer the rim than he is by the margin (inches; -1
  // the default 4), or gone past his side.
  bool IsDefenderBeat(float margin) const;
  // Whether this defender's job wants a foul now; nobody fouls on purpose until the defence
  // decides it (temporary).
  bool PlayerShouldFoulIntentionally() const { return false; }
  // The two defenders trade the men they guard; the men's back-links follow.
  static void SwitchAssignments(t_Player *a, t_Player *b);
  // A change of possession or a dead ball: the match-ups back to the team's settings, and the
  // defending team's strategy (a person's chosen one, or the computer's).
  static void ResetDefense() {}
  static void ResetStrategy(int team) {}
  static void ResetCPUStrategy(int team) {}
  // The guarding spot on the man's line to the rim his side attacks; the higher the pressure (0..3)
  // the nearer the man.
  Vec3 GetDefensivePositionBetweenPlayerAndBasket(t_Player *man, int pressure) const;
  // Every side plays its men loose until the strategies are read.
  int GetDefensivePressure() const { return 0; }

  float m_pressureDistance = 0.0f;
  int32_t m_bZoneDefense = 0;
  int32_t m_zone = 0;
  t_Player *m_pZonePlayer = nullptr;
  float m_lastDirection = 0.0f;
  Vec3 m_lastTarget;
  int32_t m_biteTick = 0;
  int32_t m_biteReaction = -1;
  int32_t m_bJukeSeen = 0;
  float m_gap = 0.0f;  // from the defender to the opponent he tracks, inches (AI data)
  // The defending team's help defender.
  static t_Player *m_pHelpDefender;
};

class InboundDefenseJob : public DefenseJob {
 public:
  explicit InboundDefenseJob(PlayerAI *ai);
  void Init() override;
  // His team defends an inbound.
  bool ShouldDoJob() override;
};

class DefaultDefenseJob : public DefenseJob {
 public:
  explicit DefaultDefenseJob(PlayerAI *ai);
  void Init() override;
  bool ShouldDoJob() override { return true; }
};
