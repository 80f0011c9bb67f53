#include "game/ai/setpiecepos.h"

#include "game/ai/gamestate.h"
#include "game/ai/player.h"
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

// {x, z, facing} by player index (team x 5 + position): the home side on the +x half.
struct PlayerSpot {
  float x, z, heading;
};
const PlayerSpot TipOffPosition[kPlayers] = {
    {180, -80, -66.1f}, {-36, -100, 0}, {35, -20, -95}, {180, 80, -113.9f}, {-36, 100, 180},
    {-180, -80, 66.1f}, {36, -100, 0},  {-35, 20, 95},  {-180, 80, 113.9f}, {36, 100, 180}};

float WrapHeading(float h) {
  while (h > 180.0f) h -= 360.0f;
  while (h <= -180.0f) h += 360.0f;
  return h;
}

}  // namespace

void SetTipOffPosition(t_Player *player, int mode) {
  if (player->m_index < 0 || player->m_index >= kPlayers) return;
  PlayerSpot s = TipOffPosition[player->m_index];
  // Overtime tips off the other way round.
  if (GameState.m_period >= 4) s = {-s.x, -s.z, WrapHeading(s.heading + 180.0f)};
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.SetDestDirection(s.heading);
  if (mode == 1) {
    physic.SetTargetPosition(s.x, s.z, true);
    return;
  }
  // A spread-out spot from which the players walk in.
  Vec3 at(2.0f * s.x, 0.0f, 1.5f * s.z);
  physic.SnapToPosition(at, s.heading);
  physic.SetDestDirection(s.heading);
}

void TaskGotoPosition(t_Player *player) { player->m_playerPhysic.GotoStop(7, false); }

// The warm-up spots come with the warm-up; until then the players stay where they are.
void ForceAllPlayersToWarmup() {}

void ForceAllPlayersToTipOff() {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) SetTipOffPosition(p, 0);
}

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
