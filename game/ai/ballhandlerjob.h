// The jobs of a computer player who holds the ball: the base with the ball handler's evaluations,
// and the six jobs of the ball-handler chain (inbounder, just received, out of position, inside,
// outside, null). Their goals hang on these lists as they come.
#pragma once
#include <cstdint>

#include "game/ai/aijob.h"
#include "libraries/math/Vec3.h"

class BallHandlerJob : public AIJob {
 public:
  explicit BallHandlerJob(PlayerAI *ai);
  // The generic goal list (only the unchained generic job keeps it).
  void Init() override;
  // He holds the ball outside an inbound and has not counted exactly one non-critical tick.
  bool ShouldDoJob() override;
  void Update() override;
  // Flags and bias cleared; a new random play timer (one draw).
  void Reset() override;

  // A change of possession: the side's set-play roll (none until the plays come).
  static bool SetupTeamPossession(int team);
  // The make percentage of a shot from where he stands (150 for a clear size advantage).
  int GetShotPercentage() const;
  // How eager he is to shoot by the score and the clocks (stored in m_shootingBias).
  int CalculateShootingBias();
  // Take the shot or pass (a point guard who should not shoot passes): true when a move started.
  bool MakeShot(int unused);
  // A close shot worth taking now: it passes the take-the-shot tests and a dunk or lay-up fits.
  bool IsShotPossible();
  // A dunk, else a lay-up, else a jump shot; true when one started.
  bool DoShootBall();
  // A dunk (often refused at low difficulty), a lay-up; true when started.
  bool DoDunkBall();
  bool DoLayupBall();
  // A hook shot when one fits, else a jump shot in the style the defence allows.
  bool DoJumpShot();
  // Opponents in the cone toward the point, at the point (0 in game type 4); the nearest
  // opponent's distance (100000 in game type 4).
  int GetNumberOpponentsLineOfSightCone(const Vec3 &point, float angle, float distance) const;
  int GetNumberOpponentsAtTarget(const Vec3 &point, float radius) const;
  float GetClosestOpponentDistance() const;
  // The best team-mate to pass to, or null; the value found (-100 none) goes to his best-pass score.
  t_Player *GetBestComputerPass(bool inPosition);
  // Opponents inside a column of the width from the ball handler to the point (0 in game type 4).
  int GetNumberOpponentsLineOfSightColumn(const Vec3 &point, float width);
  // How well placed a team-mate is (with the pass-distance term when passDistance is set).
  int EvaluatePlayerPosition(t_Player *mate, bool passDistance);
  int GetPassDistancePercentage(t_Player *mate);
  // Opponents crowding this job's player nearer the basket than he is.
  int PlayerCrowdedPenalty();
  // The score of a pass to the team-mate; -100 rules it out.
  int EvaluatePlayerPass(t_Player *mate);
  // An outlet up the court: true when one was found (whether or not the pass started).
  bool DoFastBreakPass();
  // The point 280 + extra in from b toward a, at b's height.
  static Vec3 MoveTargetCloserTo3PointLine(const Vec3 &a, const Vec3 &b, float extra);
  // An attacker about to break the three-seconds rule leaves the key: to the least crowded spot
  // just outside it (straight to his zone spot when he has stood or been held for two seconds);
  // true when a new target was set.
  bool ExitKey();

  int32_t m_shootingBias = 0;
  int32_t m_justReceivedBall = 0;
  int32_t m_pumpFaked = 0;
  int32_t m_destinationSet = 0;
  int32_t m_shotDistanceType = 0;
  float m_playTimer = 0.0f;  // seconds

 protected:
  // The construction steps every ball-handler job shares.
  void BaseInit();
  void BaseReset();
};

class InboundBallHandlerJob : public BallHandlerJob {
 public:
  explicit InboundBallHandlerJob(PlayerAI *ai);
  void Init() override;
  // He holds the ball in an inbound.
  bool ShouldDoJob() override;
  void Update() override { AIJob::Update(); }
};

class JustRecievedBallHandlerJob : public BallHandlerJob {
 public:
  explicit JustRecievedBallHandlerJob(PlayerAI *ai);
  void Init() override;
  // He holds the ball outside an inbound and has had it for fewer than two non-critical ticks.
  bool ShouldDoJob() override;
};

class OOPBallHandlerJob : public BallHandlerJob {
 public:
  explicit OOPBallHandlerJob(PlayerAI *ai);
  void Init() override;
  // The ball's recorded holder, out of his position.
  bool ShouldDoJob() override;
};

class InsideBallHandlerJob : public BallHandlerJob {
 public:
  explicit InsideBallHandlerJob(PlayerAI *ai);
  void Init() override;
  bool ShouldDoJob() override;
};

class OutsideBallHandlerJob : public BallHandlerJob {
 public:
  explicit OutsideBallHandlerJob(PlayerAI *ai);
  void Init() override;
  bool ShouldDoJob() override;
};

class NullBallHandlerJob : public BallHandlerJob {
 public:
  explicit NullBallHandlerJob(PlayerAI *ai);
  // He holds the ball outside live play, or the ball is dead (shot pending, time-out, made basket).
  bool ShouldDoJob() override;
  void Update() override { AIJob::Update(); }
};
