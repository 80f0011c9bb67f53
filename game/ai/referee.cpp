#include "game/ai/referee.h"

#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/viewer/extras/RefereeModel.h"
#include "platform/host/trace.h"

t_Referee RefereeMgr::Referee[RefereeMgr::kReferees];

RefereeSkill::RefereeSkill(t_Referee *referee, PersonSkillSharedData *shared)
    : PersonSkill(referee, shared), m_referee(referee) {}

void RefereeSkill::SetDribbleState(bool on) {
  PersonSkill::SetDribbleState(on);
  m_referee->m_refAction.SetDribbleState(on);
}

t_Referee::t_Referee() : Person(PersonReferee) {
  m_physic = &m_refPhysic;
  m_pRefereeSkill = new RefereeSkill(this, &m_skillData);
  m_skill = m_pRefereeSkill;
}

t_Referee::~t_Referee() { delete m_pRefereeSkill; }

void t_Referee::Init(RefereeModel *model, int index) {
  Person::Init(model, index);
  m_refPhysic.Init(this);
  m_refAction.Init(this);
  m_refEvent.Init(this);
  m_refTask.Init(this);
  m_pRefereeSkill->Init();
  m_head.Init(this);
  m_refZone = index;
}

void t_Referee::Setup() {
  Person::Setup();
  m_refPhysic.SetChangeAction(ChangeAction);
}

void RefereeMgr::InitReferees() {
  int n = RefereeModel::s_numReferees;
  if (n > kReferees) n = kReferees;
  for (int i = 0; i < n; ++i) {
    t_Referee &r = Referee[i];
    r.Init(&RefereeModel::s_refereeModel[i], i);
    r.Setup();
    r.m_pNextReferee = i < n - 1 ? &Referee[i + 1] : nullptr;
    if (host::traceEnabled()) host::trace("referee %d on model %d zone %d", i, i, r.m_refZone);
  }
}

void RefereeMgr::ProcessReferees(bool firstPass) {
  if (GameState.IsGamePaused() || RefereeModel::s_numReferees <= 0) return;
  t_Referee *const first = &Referee[0];
  if (firstPass) {
    for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_skill->UpdateTimers();
    for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_refEvent.Update();
    for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_refPhysic.Update();
    for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_skill->CollisionAccounting(0);
    for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_skill->CollisionAccounting(1);
    return;
  }
  for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_skill->CollisionAccounting(2);
  for (t_Referee *r = first; r; r = r->m_pNextReferee) r->m_refPhysic.UpdateTurbo();
  // The referee AI: his computer task while one is set.
  for (t_Referee *r = first; r; r = r->m_pNextReferee)
    if (r->m_refTask.m_cpuSequence) r->m_refTask.m_cpuSequence(r);
}

void RefereeMgr::AddToCollision() {
  for (t_Referee *r = &Referee[0]; r; r = r->m_pNextReferee)
    g_collisionDetection.AddPerson(r, Person::CollisionCallBack);
}

t_Referee *RefereeMgr::GetRefInZone(int zone) {
  if (zone < 0 || zone >= 3) return nullptr;
  for (t_Referee *r = &Referee[0]; r; r = r->m_pNextReferee)
    if (r->m_refZone == zone) return r;
  return nullptr;
}

void RefereeMgr::SetAllCollisionModes(int mode) {
  for (t_Referee *r = &Referee[0]; r; r = r->m_pNextReferee)
    if (r->m_skill) r->m_skill->SetCollisionMode(mode);
}

void RefereeMgr::ClearAllTasks() {
  for (t_Referee *r = &Referee[0]; r; r = r->m_pNextReferee) r->m_refTask.ClearAllSequence();
}
