// A person's AI controllers: the computer's (jobs and goals, or the computer task while one is set)
// and the human's (the human task while one is set, then the controller handling); and the jobs
// whose per-tick data the player refresh reads and writes.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Player;

class PersonAI {
 public:
  virtual ~PersonAI() {}
  virtual void Update() = 0;
};

class BallHandlerJob {
 public:
  explicit BallHandlerJob(t_Player *owner) : m_owner(owner) {}
  // A change of possession: the team's possession roll. Nothing is rolled until passes are
  // evaluated.
  static void SetupTeamPossession(int team) {}
  // The make percentage of his current shot.
  int GetShotPercentage() const { return 0; }
  // The best team-mate to pass to, or null; the value found (-100 none) goes to his best-pass score.
  t_Player *GetBestComputerPass(bool inPosition);
  // Opponents inside a column of the width from the ball handler to the point (0 in game type 4).
  int GetNumberOpponentsLineOfSightColumn(const Vec3 &point, float width);

  t_Player *m_owner;
  int32_t m_shotDistanceType = 0;
};

// The head of the ball-handler chain.
class InboundBallHandlerJob : public BallHandlerJob {
 public:
  using BallHandlerJob::BallHandlerJob;
};

class DefenseJob {
 public:
  explicit DefenseJob(t_Player *owner) : m_owner(owner) {}
  // Once a tick before the players' AI: the double team and the collapse defender.
  static void CheckDefense() {}
  bool IsDefenderBiting() const { return false; }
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

  t_Player *m_owner;
  float m_gap = 0.0f;  // from the defender to his man, inches
  // The defending team's help defender.
  static t_Player *m_pHelpDefender;
};

class PlayerAI : public PersonAI {
 public:
  explicit PlayerAI(t_Player *owner) : m_owner(owner), m_ballHandlerJob(owner), m_defenseJob(owner) {}
  // The computer task while one is set, else the job and goal AI.
  void Update() override;

  t_Player *m_owner;
  InboundBallHandlerJob m_ballHandlerJob;
  DefenseJob m_defenseJob;
};

class HumanAI : public PersonAI {
 public:
  explicit HumanAI(t_Player *owner) : m_owner(owner) {}
  // The human task while one is set, then the controller handling.
  void Update() override;

  t_Player *m_owner;
};
