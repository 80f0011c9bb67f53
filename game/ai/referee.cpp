/*
 * Builds the referees, links them into a list, runs their updates in two passes and picks who
 * makes a call. InitReferees must run first, since the walks follow the links it sets.
 * SetCallViolation and SetCallSignal each reserve one referee in static state; fe_DefaultEndFrame,
 * at the end of his clip, releases him and puts him back into his gait.
 */
#include "game/ai/referee.h"

#include <cfloat>

#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/ai/rules.h"
#include "game/viewer/extras/RefereeModel.h"
#include "platform/host/trace.h"

t_Referee RefereeMgr::Referee[RefereeMgr::kReferees];
int32_t RefereeMgr::m_violation = 0;
int32_t RefereeMgr::m_signal = 0;
t_Referee *RefereeMgr::m_pCallViolationRef = nullptr;
t_Referee *RefereeMgr::m_pCallSignalRef = nullptr;
t_Player *RefereeMgr::m_pViolationPlayer = nullptr;

t_Referee::t_Referee() : Person(PersonReferee) {
  // The Person pointers are aliases of the referee's own parts: m_skill and m_pRefereeSkill are
  // one object, as are m_ai and m_pRefereeAI.
  m_physic = &m_refPhysic;
  m_pRefereeAI = new RefereeAI(this);
  m_ai = m_pRefereeAI;
  m_pRefereeSkill = new RefereeSkill(this, &m_skillData);
  m_skill = m_pRefereeSkill;
}

t_Referee::~t_Referee() {
  delete m_pRefereeAI;
  delete m_pRefereeSkill;
}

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
    // With three models the links run 0, 1, 2, null. With two, referee 1 ends the list and the
    // walks do not reach slot 2.
    r.m_pNextReferee = i < n - 1 ? &Referee[i + 1] : nullptr;
    r.m_pRefereeAI->SetIsAtTarget(false);
    r.m_state[2] = 0;
    if (host::traceEnabled()) host::trace("referee %d on model %d zone %d", i, i, r.m_refZone);
  }
}

// Every per-referee step walks the list from referee 0.
#define FOR_EACH_REFEREE(r) for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee)

void RefereeMgr::UpdateTimers() {
  FOR_EACH_REFEREE(r) r->m_skill->UpdateTimers();
}
void RefereeMgr::UpdateEvent() {
  FOR_EACH_REFEREE(r) r->m_refEvent.Update();
}
void RefereeMgr::UpdatePhysic() {
  FOR_EACH_REFEREE(r) r->m_refPhysic.Update();
}
void RefereeMgr::UpdateCollision(int phase) {
  FOR_EACH_REFEREE(r) r->m_skill->CollisionAccounting(phase);
}
void RefereeMgr::UpdateTurbo() {
  FOR_EACH_REFEREE(r) r->m_refPhysic.UpdateTurbo();
}
void RefereeMgr::UpdateAI() {
  RefereeAI::CheckIfBallIsInNearCourt();
  FOR_EACH_REFEREE(r) {
    r->m_pRefereeSkill->Update();
    r->m_pRefereeAI->Update();
  }
}

void RefereeMgr::ProcessReferees(bool firstPass) {
  // The walk takes referee 0 without looking at the count, so the case of no referees has to be
  // stopped here.
  if (GameState.IsGamePaused() || RefereeModel::s_numReferees <= 0) return;
  if (firstPass) {
    UpdateTimers();
    UpdateEvent();
    UpdatePhysic();
    UpdateCollision(0);
    UpdateCollision(1);
    return;
  }
  // The AI comes last, once physics and all three collision phases are through for the whole list.
  UpdateCollision(2);
  UpdateTurbo();
  UpdateAI();
}

void RefereeMgr::SetAllCollisionModes(int mode) {
  FOR_EACH_REFEREE(r) r->m_skill->SetCollisionMode(mode);
}

void RefereeMgr::AddToCollision() {
  FOR_EACH_REFEREE(r) g_collisionDetection.AddPerson(r, Person::CollisionCallBack);
}

void RefereeMgr::ClearAllRefereeTasks() {
  FOR_EACH_REFEREE(r) r->m_refTask.ClearAllSequence();
}

void RefereeMgr::ResetRefGameStates() {
  FOR_EACH_REFEREE(r) r->m_state[2] = 0;
}

bool RefereeMgr::ResetRefZones(int layout) {
  static const int kZones[2][kReferees] = {{0, 1, 2}, {2, 1, 0}};
  // An unknown layout returns before it can index the table, and the zones stay as they were. The
  // second row swaps the outer two: referee 0 gets zone 2, referee 2 gets zone 0.
  if (layout != ZonesOvertime && layout != ZonesHomeTip) return false;
  for (int i = 0; i < kReferees; ++i) Referee[i].m_refZone = kZones[layout][i];
  return true;
}

t_Referee *RefereeMgr::GetRefInZone(int zone) {
  if (zone < 0 || zone >= 3) return nullptr;
  // If two referees share a zone, the earlier in the list is returned; an empty zone gives null,
  // so callers must check.
  FOR_EACH_REFEREE(r) if (r->m_refZone == zone) return r;
  return nullptr;
}

namespace {
// Nearest by a distance, ties to the later referee.
template <typename Distance>
t_Referee *Closest(t_Referee *excluded, Distance distance) {
  // Stays null when the list holds nobody but the excluded referee.
  t_Referee *best = nullptr;
  float bestDistance = FLT_MAX;
  FOR_EACH_REFEREE(r) {
    if (r == excluded) continue;
    const float d = distance(r);
    if (d <= bestDistance) {
      bestDistance = d;
      best = r;
    }
  }
  return best;
}
}  // namespace

t_Referee *RefereeMgr::GetClosestRefToPos(const Vec3 &point, t_Referee *excluded) {
  return Closest(excluded, [&](t_Referee *r) { return r->m_refPhysic.CalcDistance(point); });
}

t_Referee *RefereeMgr::GetClosestRefToBall(bool predicted, t_Referee *excluded) {
  t_Ball &ball = t_Ball::g_gameBall;
  if (!predicted) return Closest(excluded, [&](t_Referee *r) { return r->m_refPhysic.CalcDistance(&ball.m_physic); });
  // Where the ball comes to rest: the last tick of its predicted flight.
  ball.m_flight.CopyPhysic(&ball.m_physic);
  // The table is built from the physics copied just above, so the order matters. Entries count
  // from 0: with 40 ticks remaining the last is 39. The ball's own m_flight is overwritten.
  ball.m_flight.BuildFlightTable(false);
  const Vec3 rest = ball.m_flight.GetPosition(ball.m_flight.m_ticksRemaining - 1, t_BallFlight::kCurrentTick);
  return GetClosestRefToPos(rest, excluded);
}

void RefereeMgr::SetCallViolation(bool call) {
  if (!call) {
    m_pCallViolationRef = nullptr;
    m_violation = 0;
    m_pViolationPlayer = nullptr;
    return;
  }
  if (m_pCallViolationRef) return;  // the first call wins
  // Location, kind and violator are read from Violation at this moment, so it has to be filled in
  // before the call.
  m_pCallViolationRef = GetClosestRefToPos(Violation.GetLocation(), nullptr);
  m_violation = Violation.m_kind;
  m_pViolationPlayer = Violation.m_violator;
}

void RefereeMgr::SetCallSignal(int signal) {
  if (signal == 0) {
    m_pCallSignalRef = nullptr;
    m_signal = 0;
    return;
  }
  if (m_pCallSignalRef) return;
  t_Referee *by;
  if (signal == t_RefAction::SignalTwoPoints || signal == t_RefAction::SignalThreePoints)
    by = GetRefInZone(t_Basket::GetDirection() >= 0 ? 2 : 1);  // beyond the attacked baseline
  else
    by = GetClosestRefToBall(false, nullptr);
  m_pCallSignalRef = by;
  // With nobody in the wanted zone both referee and signal stay empty, which leaves the slot open
  // for a later request.
  m_signal = by ? signal : 0;
}

void fe_DefaultEndFrame(t_Referee *referee) {
  t_RefereePhysic &physic = referee->m_refPhysic;
  // Has to precede ChangeAction: a critical bit left from the finished clip would make the
  // locomotion starters refuse.
  referee->m_refAction.ClearAction();
  const uint32_t gait = physic.m_currentPhysAction;
  if (referee->HasBall() && gait != PersonPhysic::PhysStand) referee->m_skill->SetDribbleState(true);
  ChangeAction(referee, int(gait));
  if (gait == PersonPhysic::PhysStand) physic.SetTargetToPosition();
  physic.GetModelOrientation();
  // Only the referee who holds the call frees it; another referee's clip ending leaves it
  // reserved. Until then SetCallViolation ignores new calls.
  if (referee == RefereeMgr::m_pCallViolationRef) RefereeMgr::SetCallViolation(false);
  if (referee == RefereeMgr::m_pCallSignalRef) RefereeMgr::SetCallSignal(0);
}
