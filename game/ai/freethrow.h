// The free-throw set piece: the shooter, everybody's spot and facing at the line, the trip there,
// the waiting, the referees' hand-overs, and the aiming and launch of each attempt.
#pragma once
#include <cstdint>

struct AnimSemantics;

#include "game/ai/handler.h"
#include "libraries/math/Vec3.h"
#include "libraries/math/springPhys.h"
#include "libraries/utilities/timer.h"

class t_Player;
class t_Referee;

class CFreeThrowManager {
 public:
  // Shot phases of an attempt.
  enum Phase { PhaseWait = 0, PhaseAim = 1, PhaseRestart = 2, PhaseRelease = 3, PhaseNone = 4 };
  static constexpr int kReleaseTicks = 300;  // a person's time to let go

  // Per attempt set-up and per match.
  void Init();
  // The current attempt's result recorded, once: false when it already is.
  bool IncrementRecordedShots() {
    if (m_shotsTaken < m_shotsRecorded) return false;
    ++m_shotsRecorded;
    return true;
  }
  // The referee's and the players' part in the trip to the line.
  void SetPlayerTask(t_Referee *referee);
  void SetPlayerTask(t_Player *player);
  // The pending violation gives free throws: a technical, or a foul in the penalty or on a shot.
  bool IsFreeThrowViolation() const;
  // Shooter, number of shots, spots and facings for the trip to the line.
  void InitPlayersForFreeThrow();
  void SetShooter(t_Player *shooter);
  void ReleaseShooter();
  void SetNumberShots(int n);
  void SetPlayerPositions();
  Vec3 GetPlayerPosition(const t_Player *player) const;
  float GetPlayerDirection(const t_Player *player) const;
  Vec3 GetRefereePosition(const t_Referee *referee) const;
  float GetRefereeDirection(const t_Referee *referee) const;
  bool InLastShot() const { return m_shotsTaken >= m_shotsAwarded - 1; }
  bool InFirstShot() const { return m_shotsTaken == 0; }
  // The near-target test of his physics, kept as his at-target flag.
  bool IsPlayerAtTarget(t_Player *player, float radius);
  bool IsAllPlayersAtPositions(bool requireBall) const;
  // His waiting fluff drawn and started (-1 none).
  void SetFreeThrowFluffType(t_Player *player);
  // The under-basket referee: zone 2 for a shooter attacking +x, zone 1 for -x.
  t_Referee *UnderBasketReferee() const;

  // The trip begins: false while the camera settles, true at the line.
  void Begin(bool atLine);
  // The trip is over: the flags cleared, the shooter's d-pad his left stick again.
  void Stop();
  // A person takes or leaves the shot: the display and the camera follow.
  void SetHuman(bool human);
  // While a person shoots, his d-pad does not drive his left stick: only the sticks aim.
  void DisableLeftDpad();
  // The current shot is prepared again from its start.
  void Reset();
  // The next attempt; the ball is on its way back.
  void IncrementShot();
  void SnapBallToRef();
  void SnapEveryoneToPosition();
  void SnapPlayersToPosition(bool includeShooter);
  // The ball thrown back to the referee under the basket between attempts.
  void CalculateBallReturnToRef();

  // The aim: a person's sticks each tick, the history of his steps, the release.
  void ReleaseControl(t_Player *player, float left, float right);
  // SELECT flips the trajectory view.
  void TrajectoryControl(t_Player *player, int pad);
  void ModifyShot(float power, float aim);
  // The scrubbed set clip at its last moment, playing again.
  void SetClipToEnd();
  void ReleaseShot();
  // The arc: cleared for a new attempt, shaped for a person, the computer's perfect one.
  void SetDisplay(bool on);
  void ResetArc();
  void ReshapeArc();
  void DefaultCpuArc();
  // The launch at the release frame: the release point (mirrored toward +x, in the caller's
  // vector too) and the trajectory of the arc, a person's or the computer's.
  void SetReleasePos(Vec3 &point);
  float GetXZVelocity() const;
  float GetYVelocity() const;
  float GetXZDirection() const;
  // The computer's shot: the perfect arc's trajectory kept by a rating roll, else perturbed.
  void ComputerTrajectory();
  // Pull x to power with exponent e; within 0.018 of 1 it is exactly 1.
  static float AdjustPower(float x, float e);

  t_Player *m_shooter = nullptr;
  t_Referee *m_ballReferee = nullptr;
  int32_t m_phase = PhaseNone;
  int32_t m_shotsTaken = 0;     // the current attempt (0-based)
  int32_t m_shotsRecorded = 0;  // whose result is recorded
  int32_t m_human = 0;          // a controller drives the shooter
  int32_t m_shotsAwarded = 0;
  int32_t m_begun = 0;          // the players stood at their places
  int32_t m_atLine = 0;         // the camera settled: the shooter is at the line
  int32_t m_prepared = 0;       // the current shot is prepared
  int32_t m_preparedHuman = 0;  // who shot at the preparation: a person
  int32_t m_allowShot = 0;      // ready: the shooter holds the ball and nothing blocks the attempt
  int32_t m_shotPending = 0;    // an attempt may be taken
  int32_t m_display = 0;        // the aiming display is on
  int32_t m_snapAllowed = 0;    // CROSS may snap everybody into place
  int32_t m_countdown = 0;      // ticks a computer shooter waits before the trip begins
  int32_t m_missRecorded = 0;   // the floor touch of the current earlier shot was handled
  int32_t m_ballReturned = 0;
  int32_t m_ballAtShooter = 0;
  int32_t m_otherEnd = 0;  // the shooter attacks the -x basket
  float m_direction = 1.0f;  // the shooter's attack direction, +1 or -1
  Vec3 m_playerSpot[10];
  float m_playerFacing[10] = {};
  int32_t m_atTarget[10] = {};
  int32_t m_fluffType[10] = {};
  Vec3 m_refereeSpot[3];
  float m_refereeFacing[3] = {};
  // The shot.
  float m_rating = 0.0f;  // his free-throw rating / 100
  float m_speed = 0.0f, m_angle = 0.0f, m_headingCorrection = 0.0f;
  Vec3 m_release;
  float m_apex = 12.5f, m_cutoff = 1.0f;  // a person's arc
  float m_h1 = 0.0f, m_h2 = 0.0f, m_a1 = 90.0f, m_aim = 90.0f, m_h3 = 0.0f, m_h4 = 0.0f, m_a2 = 90.0f;
  t_Timer m_releaseTimer;
  // The person's set clip, stood still and scrubbed by the pull through the spring.
  const AnimSemantics *m_clipRecord = nullptr;
  float m_clipLength = 0.0f;
  SpringPhys1 m_spring;
  int16_t m_trajectoryView = 0;

  static float s_strig;  // the power level the last click announced
};
extern CFreeThrowManager FreeThrowManager;

// A person's free throw: both analog sticks pulled back aim and release the shot.
class FreeThrowControlHandler : public HumanControlHandler {
 public:
  // Every pad; the shooter keeps only his computer task, and gets his pad.
  void Setup();
  bool PreUpdate(t_Player *player) override;
  bool Update(t_Player *player, int pad) override;
};
extern FreeThrowControlHandler g_freeThrowControlHandler;

// The aim held within 3.5 degrees of straight at the basket (+-90), and the power within what that
// aim lets drop: 0.96 to 1.15 straight, 1.025 to 1.03 at the limit.
void ClampShotToRim(float &aim, float &power);

// The players' tasks of the trip; each clears itself outside the free throws.
void TaskGotoFreeThrowPosition(t_Player *player);
void TaskGotoFreeThrowLine(t_Player *player);
void TaskWaitForFreeThrow(t_Player *player);
void TaskFreeThrowShoot(t_Player *player);
void TaskFoulerReaction(t_Player *player);
void TaskFouleeReaction(t_Player *player);
void TaskGotoFreeThrowPosition(t_Referee *referee);
void TaskWaitForFreeThrow(t_Referee *referee);
// The referee under the basket takes the ball back after an attempt and passes it to the shooter.
void RefTaskReturnBallAfterFreeThrow(t_Referee *referee);

// The free-throw routine's clips: the stand, the set-up (a person's and the second one), the
// release, the stretch, the dribbles (a person's and the computer's) and the lane fluffs.
void fe_FreeThrowStandEndFrame(t_Player *player);
void fe_freeThrowSetEnd(t_Player *player);
void fe_FreeThrowSetEndFrame(t_Player *player);
void fe_FreeThrowReleaseFrame(t_Player *player);
void fe_FreeThrowStretchEndFrame(t_Player *player);
void fe_FreeThrowDribbleEndFrame(t_Player *player);
void fe_FreeThrowDribbleEndFrameCPU(t_Player *player);
void fe_FreeThrowFluffEndFrame(t_Player *player);
