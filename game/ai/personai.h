// A person's AI controllers: the computer's (a task while one is set, else the match state's
// dispatch and the job chains) and the human's (the human task while one is set, then the
// controller handling).
#pragma once
#include <cstdint>

#include "game/ai/aijob.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/defensejob.h"
#include "game/ai/offensejob.h"

class Markers;
class t_Player;
class t_PlayerPhysic;

class PersonAI {
 public:
  virtual ~PersonAI() {}
  virtual void Update() {}
};

class PlayerAI : public PersonAI {
 public:
  explicit PlayerAI(t_Player *owner);
  ~PlayerAI() override;
  PlayerAI(const PlayerAI &) = delete;
  PlayerAI &operator=(const PlayerAI &) = delete;

  // Once a tick while the computer drives him: facing up with the ball, then his task, or the
  // match state's dispatch.
  void Update() override;
  // Live play and inbounds: the job his situation calls for, and its tick.
  virtual void DoAI();
  // A dead ball: he stands and watches it.
  void DoNullAI();
  void DetermineJob();
  // The first job of the chain that applies, or none.
  void PickJob(AIJob *head);

  t_Player *GetParent() const { return m_pPlayer; }
  t_PlayerPhysic *GetPhysics() const { return m_pPhysic; }
  AIJob *GetCurrentJob() const { return m_pCurrentJob; }
  BallHandlerJob *GetBallHandlerJob() const { return m_pBallHandlerJob; }
  DefenseJob *GetDefenseJob() const { return m_pDefenseJob; }
  OffenseJob *GetOffenseJob() const { return m_pOffenseJob; }

  t_Player *m_pPlayer;
  t_PlayerPhysic *m_pPhysic;
  int32_t m_stateHandled = 0;  // the state dispatch ran last tick (not cleared by a task tick)
  int32_t m_lastState = 0;
  AIJob *m_pCurrentJob = nullptr;
  BallHandlerJob *m_pGenericBallHandlerJob;  // in no chain
  JustRecievedBallHandlerJob *m_pJustRecievedBallHandlerJob;
  InboundBallHandlerJob *m_pBallHandlerJob;  // heads the ball-handler chain
  NullBallHandlerJob *m_pNullBallHandlerJob;
  OOPBallHandlerJob *m_pOOPBallHandlerJob;
  InsideBallHandlerJob *m_pInsideBallHandlerJob;
  OutsideBallHandlerJob *m_pOutsideBallHandlerJob;
  DefenseJob *m_pDefenseJob;  // heads the defence chain
  InboundDefenseJob *m_pInboundDefenseJob;
  DefaultDefenseJob *m_pDefaultDefenseJob;
  OffenseJob *m_pOffenseJob;  // heads the offence chain
  InPlayOffenseJob *m_pInPlayOffenseJob;
  ZoneOffenseJob *m_pZoneOffenseJob;
  Markers *m_pMarkers;
};

// The marker colours of the ten players (RGBA); filled when the first player is built.
extern float markerTeamColors[10][4];

class HumanAI : public PersonAI {
 public:
  explicit HumanAI(t_Player *owner);
  // The human task while one is set, then the controller handling by the match state.
  void Update() override;

  t_Player *m_owner;
  t_PlayerPhysic *m_physic;
  int32_t m_lastState = 0;  // the match state of the last tick on which no task ran

 private:
  // The handler of the player's pad, when he has a pad and the pad a handler.
  void RunHandler();
};
