#include "game/ai/setpiecepos.h"

#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"

namespace {

struct Spot {
  float x, z, facing;
};

// By player index (team x 5 + position): the home side on the +x half, the away side mirrored.
constexpr Spot TipOffPosition[kPlayers] = {
    {180.0f, -80.0f, -66.1f}, {-36.0f, -100.0f, 0.0f},  {35.0f, -20.0f, -95.0f}, {180.0f, 80.0f, -113.9f},
    {-36.0f, 100.0f, 180.0f}, {-180.0f, -80.0f, 66.1f}, {36.0f, -100.0f, 0.0f},  {-35.0f, 20.0f, 95.0f},
    {-180.0f, 80.0f, 113.9f}, {36.0f, 100.0f, 180.0f}};
// By zone: the referee who tosses the ball, then the two on the wings.
constexpr Spot RefereeTipOffPosition[RefereeMgr::kReferees] = {
    {-13.0f, -44.5f, 0.0f}, {-228.0f, -288.0f, 0.0f}, {228.0f, 288.0f, 180.0f}};

float wrapHeading(float h) {
  while (h > 180.0f) h -= 360.0f;
  while (h <= -180.0f) h += 360.0f;
  return h;
}

}  // namespace

void SetTipOffPosition(t_Player *player, int mode) {
  if (player->m_index < 0 || player->m_index >= kPlayers) return;
  Spot s = TipOffPosition[player->m_index];
  // Overtime tips off the other way round.
  if (GameState.m_period >= 4) s = {-s.x, -s.z, wrapHeading(s.facing + 180.0f)};
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.SetDestDirection(s.facing);
  if (mode == 1) {
    physic.SetTargetPosition(s.x, s.z, true);
    return;
  }
  // A spread-out spot from which the players walk in.
  Vec3 at(2.0f * s.x, 0.0f, 1.5f * s.z);
  physic.SnapToPosition(at, s.facing);
  physic.SetDestDirection(s.facing);
}

void SetTipOffPosition(t_Referee *referee, int mode) {
  const int zone = referee->m_refZone;
  if (zone < 0 || zone >= RefereeMgr::kReferees) return;
  const Spot &s = RefereeTipOffPosition[zone];
  t_RefereePhysic &physic = referee->m_refPhysic;
  if (mode == 1) {
    physic.SetTargetPosition(s.x, s.z, false);
  } else {
    physic.SetPosition(s.x, s.z);
    physic.SetTargetPosition(s.x, s.z, false);
    physic.SetModelPosition();
    physic.UpdateMotion();
    physic.SetAllDirection(s.facing);
  }
  physic.SetDestDirection(s.facing);
}

// The warm-up and bench spots come with the warm-up; until then the people stay where they are.
void ForceAllPlayersToWarmup() {}
void ForceAllRefereesToBench() {}

void ForceAllPlayersToTipOff() {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) SetTipOffPosition(p, 0);
}

void ForceAllRefereesToTipOff() {
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) SetTipOffPosition(r, 0);
}

void TaskGotoPosition(t_Player *player) { player->m_playerPhysic.GotoStop(7, false); }
