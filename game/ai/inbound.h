// The throw-in set piece: where the ball goes back in, who throws it, the referees who bring it
// there, and everybody's place; then the inbounder is readied for his pass in. Inches, headings in
// degrees. The end lines are at |x| 564, the sidelines at |z| 336; an end-line spot has |x| 596, a
// sideline spot |z| 368.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class t_Player;
class t_Referee;

class t_InboundManager {
 public:
  // The set-up of each kind of throw-in for the team that throws it.
  void InitPeriodStartInbound(int team);
  void InitShotMadeInbound(int team);
  void InitTimeoutInbound(int team, int period, int gameClockTicks);
  void InitViolationInbound(int team);

  // A person's part in the throw-in (his set-piece state word becomes 2).
  void SetOffensePlayerForInbound(t_Player *player);
  void SetDefensePlayerForInbound(t_Player *player);
  void SetRefereeForInbound(t_Referee *referee);
  // CROSS while the dead ball is brought in: everybody onto his spot, the ball to the inbound
  // referee.
  void SnapEveryoneToPosition();

  // The inbounder variants, by the kind of throw-in.
  void SetInboundPlayerForPeriodStartInbound(t_Player *player);
  void SetInboundPlayerForAfterShotInbound(t_Player *player);
  void SetInboundPlayerForDeadBallInbound(t_Player *player);
  void SetInboundRefereeForPeriodStartInbound(t_Referee *referee);
  void SetInboundRefereeForDeadBallInbound(t_Referee *referee);
  void SetInboundRefereeForRetrieveDeadBallInbound(t_Referee *referee);

  // Of the team's slots 0, 4 and 2, the one nearest the ball who is not being substituted.
  t_Player *GetBestInboundPlayer(int team);
  // The referee of the zone the spot lies in.
  t_Referee *GetBestInboundReferee();
  // On which side of the spot, along its line, the inbound referee stands.
  void SetRefInboundSideOfBall(bool atSpot);
  Vec3 CalcInboundRefereePos() const;
  Vec3 CalcInboundPlayerPos() const;
  // The inbounder holds the ball on his spot: he faces the court, his wait starts, the inbound
  // clock runs.
  void InboundPlayerReady(t_Player *player);

  t_Timer m_timer;                         // the period-start referee's wait before his pass
  int32_t m_periodStart = 0;
  int32_t m_deadBall = 0;                  // a person may snap everyone (CROSS)
  float m_side = 1.0f;                     // +1 or -1 along the line
  t_Player *m_inbounder = nullptr;
  t_Referee *m_inboundReferee = nullptr;   // none after a made basket
  t_Referee *m_retrievingReferee = nullptr;  // fetches a dead ball for the inbound referee
  Vec3 m_spot;
};
extern t_InboundManager InboundManager;

// The throw-in tasks of the players (either slot) and the referees (the computer slot).
void TaskInboundAfterShotBall(t_Player *player);
void TaskInboundPeriodStart(t_Player *player);
void TaskInboundDeadBall(t_Player *player);
void TaskInboundHumanOffense(t_Player *player);
void TaskInboundHumanDefense(t_Player *player);
void RefTaskInboundPeriodStart(t_Referee *referee);
void RefTaskInboundDeadBall(t_Referee *referee);
void RefTaskRetrieveInboundDeadBall(t_Referee *referee);
