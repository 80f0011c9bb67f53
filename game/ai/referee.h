// The three referees and their manager.
#pragma once

#include "game/ai/person.h"
#include "game/ai/refaction.h"
#include "game/ai/refphys.h"
#include "game/ai/skill.h"
#include "game/ai/task.h"

class RefereeModel;
class t_Referee;

// What a referee does with the ball.
class RefereeSkill : public PersonSkill {
 public:
  RefereeSkill(t_Referee *referee, PersonSkillSharedData *shared);
  void Init() {}
  void SetDribbleState(bool on) override;

  t_Referee *m_referee;
};

class t_Referee : public Person {
 public:
  t_Referee();
  ~t_Referee() override;
  t_Referee(const t_Referee &) = delete;
  t_Referee &operator=(const t_Referee &) = delete;

  void Init(RefereeModel *model, int index);
  // Installs the change-action callback.
  void Setup();
  t_Ball *GetBall() const { return m_skillData.m_ball; }
  bool HasBall() const { return m_skillData.m_ball != nullptr; }

  int32_t m_refZone = 0;  // the court zone he covers, 0..2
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
  static t_Referee Referee[kReferees];

  // Referee i on referee model i, linked in index order.
  static void InitReferees();
  // The two per-tick passes; nothing while paused.
  static void ProcessReferees(bool firstPass);
  static void AddToCollision();
  // The referee covering zone 0..2, or null.
  static t_Referee *GetRefInZone(int zone);
  // With false and 0: clear a pending call.
  static void SetCallViolation(bool call) {}
  static void SetCallSignal(int signal) {}
  // Every referee's skill in the collision mode.
  static void SetAllCollisionModes(int mode);
  // Every referee's computer task dropped.
  static void ClearAllTasks();
  // The zones for the layout; true when any referee changed zone. Until the layouts exist nobody
  // moves.
  static bool ResetRefZones(int layout) { return false; }
  // The referees' in-game roles back to their zones' defaults.
  static void ResetRefGameStates() {}
};
