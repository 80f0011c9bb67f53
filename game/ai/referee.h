// The three referees and their manager: their zones, the two per-tick passes, the queries for the
// referee in a zone or nearest a point, and the pending call and signal one chosen referee acts out.
#pragma once

#include "game/ai/ball.h"
#include "game/ai/person.h"
#include "game/ai/personai.h"
#include "game/ai/refaction.h"
#include "game/ai/refphys.h"
#include "game/ai/skill.h"
#include "game/ai/task.h"

class RefereeModel;
class t_Player;
class t_Referee;

// What a referee does with the ball: takes it, bounces or holds it, passes it to a player or to
// another referee, and acts out the whistle call and the signals.
class RefereeSkill : public PersonSkill {
 public:
  RefereeSkill(t_Referee *referee, PersonSkillSharedData *shared);
  void Init();
  // Once a tick before his AI: a referee without the ball stops dribbling.
  void Update();
  // The record's state, then the action's, so that the stand and walk clips match.
  void SetDribbleState(bool on) override;
  // He takes the ball and holds it without bouncing it.
  void AttachBall(t_Ball *ball);
  void GiveBallToPlayer(t_Ball *ball) { AttachBall(ball); }
  // Starts a pass to a player or a referee: 1 when the pass action started.
  int PassBall(Person *receiver);
  // At the pass clip's release frame: a bounce pass to the pass target.
  void PassBallRelease(t_Ball *ball);
  // The flight to the receiver's hands, timed to his catch clip's first ball frame.
  void PassToPerson(t_Ball *ball, t_Ball::PassToExecute kind, t_BallAI::HoldMode mode);
  // The gestures; the action refuses to restart one that plays, so they may be asked every tick.
  void CallViolation();
  void CallSignal();

  t_Referee *m_referee;
  Person *m_passTarget = nullptr;
  t_RefereePhysic *m_physic;
};

// A referee's per-tick AI: the pending call or signal, his task, or the set-up the match state needs.
class RefereeAI : public PersonAI {
 public:
  explicit RefereeAI(t_Referee *referee) : m_pParent(referee) {}
  void Update() override;
  void DoAI() {}
  t_Referee *GetParent() const { return m_pParent; }
  bool GetIsAtTarget() const { return m_bIsAtTarget; }
  void SetIsAtTarget(bool at) { m_bIsAtTarget = at; }

  // Once a tick before the referees' updates: the ball's side of the court, with a 60-in band.
  static void CheckIfBallIsInNearCourt();
  static bool IsBallInNearCourt() { return m_bBallInNearCourt; }

  bool m_bIsAtTarget = false;  // settled on his sideline spot
  t_Referee *m_pParent;
  static bool m_bBallInNearCourt;
};

// The in-play spots {x, z, heading}: zone 0's on the +z sideline, zones 1 and 2 on the -z
// sideline, then the two lead spots beyond the -x and +x baselines.
struct RefereeSpot {
  float x, z, heading;
};
extern const RefereeSpot RefereeInGamePosition[5];

// The live-play positioning task: the three-official pattern around the ball.
void RefTaskGotoPosition(t_Referee *referee);
// Follows the ball along a sideline, settling on arrival until the ball is more than 36 in away:
// whether to move, and where (into *out).
bool FollowBallAlongSideline(t_Referee *referee, float current, float wanted, float *out);
// Keeps a target 48 in clear of an out-of-bounds ball; whether it moved the target.
bool AdjustRefereePos(Vec3 *target);

class t_Referee : public Person {
 public:
  t_Referee();
  ~t_Referee() override;
  t_Referee(const t_Referee &) = delete;
  t_Referee &operator=(const t_Referee &) = delete;

  void Init(RefereeModel *model, int index);
  // Installs the change-action callback.
  void Setup();
  int GetRefZone() const { return m_refZone; }
  void SetRefZone(int zone) { m_refZone = zone; }
  RefereeAI *GetRefereeAI() const { return m_pRefereeAI; }
  RefereeSkill *GetRefereeSkill() const { return m_pRefereeSkill; }
  t_Ball *GetBall() const { return m_skillData.m_ball; }
  bool HasBall() const { return m_skillData.m_ball != nullptr; }

  int32_t m_refZone = 0;  // the court zone he covers, 0..2
  RefereeAI *m_pRefereeAI = nullptr;
  RefereeSkill *m_pRefereeSkill = nullptr;
  t_Referee *m_pNextReferee = nullptr;
  t_RefAction m_refAction;
  t_RefereePhysic m_refPhysic;
  t_Event<t_Referee, int> m_refEvent;
  t_Task<t_Referee> m_refTask;
  PersonSkillSharedData m_skillData;
};

class RefereeMgr {
 public:
  static constexpr int kReferees = 3;
  // The layouts of ResetRefZones.
  enum RefereeZoneReset { ZonesOvertime = 0, ZonesHomeTip = 1, ZonesAwayTip = 2, ZonesViolation = 4, ZonesTimeout = 5 };
  static t_Referee Referee[kReferees];

  // Referee i on referee model i, linked in index order.
  static void InitReferees();
  // The two per-tick passes; nothing while paused.
  static void ProcessReferees(bool firstPass);
  static void UpdateTimers();
  static void UpdateEvent();
  static void UpdatePhysic();
  static void UpdateCollision(int phase);
  static void UpdateTurbo();
  static void UpdateAI();
  static void SetAllCollisionModes(int mode);
  static void AddToCollision();
  static void ClearAllRefereeTasks();
  // Every referee's set-up word back to 0, so that the AI sets each up again.
  static void ResetRefGameStates();
  // Layouts 0 and 1 assign the zones (true); the others keep them (false).
  static bool ResetRefZones(int layout);
  // The referee covering zone 0..2, or null.
  static t_Referee *GetRefInZone(int zone);
  // Nearest in x/z, ties to the later referee; never the excluded one.
  static t_Referee *GetClosestRefToPos(const Vec3 &point, t_Referee *excluded);
  // Nearest to the ball now, or to where its predicted flight comes to rest.
  static t_Referee *GetClosestRefToBall(bool predicted, t_Referee *excluded);
  // True: a call by the referee nearest the violation, unless one is pending. False: cleared.
  static void SetCallViolation(bool call);
  // Non-zero: a signal unless one is pending; 6 and 7 by the referee beyond the attacked
  // baseline, others by the one nearest the ball. Zero: cleared.
  static void SetCallSignal(int signal);

  static int32_t m_violation;
  static int32_t m_signal;
  static t_Referee *m_pCallViolationRef;
  static t_Referee *m_pCallSignalRef;
  static t_Player *m_pViolationPlayer;
};

// The end of a signal, call or catch clip: back to the locomotion the physics asks for, and the
// call or signal this referee acted out is over.
void fe_DefaultEndFrame(t_Referee *referee);
