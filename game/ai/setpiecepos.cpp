#include "game/ai/setpiecepos.h"

#include "game/ai/referee.h"
#include "platform/host/trace.h"

namespace {

// {x, z, facing}, inches and degrees, by zone. Zone 0 tosses the jump ball.
const RefereeSpot RefereeTipOffPosition[RefereeMgr::kReferees] = {{-13, -44.5f, 0}, {-228, -288, 0}, {228, 288, 180}};
// Beside the scorer's table on the -z sideline.
const RefereeSpot RefereeBenchPosition[RefereeMgr::kReferees] = {{0, -368, 0}, {-36, -368, 0}, {36, -368, 0}};

const RefereeSpot &Row(const RefereeSpot *table, const t_Referee *r) {
  return table[r->m_refZone >= 0 && r->m_refZone < RefereeMgr::kReferees ? r->m_refZone : 0];
}

void Place(t_Referee *r, const RefereeSpot &spot, int mode) {
  t_RefereePhysic &physic = r->m_refPhysic;
  if (mode == 1) {
    physic.SetTargetPosition(spot.x, spot.z, false);
  } else {
    physic.SetPosition(spot.x, spot.z);
    physic.SetTargetPosition(spot.x, spot.z, false);
    physic.SetModelPosition();
    physic.UpdateMotion();
    physic.SetAllDirection(spot.heading);
    if (host::traceEnabled()) host::trace("referee %d placed at %.1f %.1f zone %d", r->m_index, spot.x, spot.z, r->m_refZone);
  }
  physic.SetDestDirection(spot.heading);
}

void RefTaskGotoBenchPosition(t_Referee *r) { r->m_refPhysic.GotoStop(7, true); }

}  // namespace

void ForceAllPlayersToWarmup() {}
void ForceAllPlayersToTipOff() {}

void SetTipOffPosition(t_Referee *referee, int mode) { Place(referee, Row(RefereeTipOffPosition, referee), mode); }
void SetBenchPosition(t_Referee *referee, int mode) { Place(referee, Row(RefereeBenchPosition, referee), mode); }

void ForceAllRefereesToBench() {
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) SetBenchPosition(r, 0);
}

void ForceAllRefereesToTipOff() {
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) SetTipOffPosition(r, 0);
}

void SendRefereeToBench(t_Referee *referee) {
  SetBenchPosition(referee, 1);
  referee->m_refTask.SetCPUSequence(RefTaskGotoBenchPosition);
  referee->m_refPhysic.GetCPUGotoActionType();
  referee->m_state[2] = Person::SetPieceToBench;
}
