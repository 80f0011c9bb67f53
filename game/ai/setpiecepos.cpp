/*
 * Puts players and referees on fixed tip-off, warm-up and bench spots, either at once or by giving
 * them a target to walk to. Each spot is a table row picked by player index or referee zone, and
 * the mode argument chooses between moving the body and setting the target alone. The ForceAll
 * functions follow the linked lists and place everyone in them at once. The Send functions set the
 * target first and then install a task that keeps steering the person to his seat.
 */
#include "game/ai/setpiecepos.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "platform/host/trace.h"

namespace {

// {x, z, facing}, inches and degrees, by zone. Zone 0 tosses the jump ball.
const RefereeSpot RefereeTipOffPosition[RefereeMgr::kReferees] = {{-13, -44.5f, 0}, {-228, -288, 0}, {228, 288, 180}};
// Beside the scorer's table on the -z sideline.
const RefereeSpot RefereeBenchPosition[RefereeMgr::kReferees] = {{0, -368, 0}, {-36, -368, 0}, {36, -368, 0}};

// A zone outside the table falls back to row 0, so the lookup stays in bounds, but referees with
// bad zones then share one spot.
const RefereeSpot &Row(const RefereeSpot *table, const t_Referee *r) {
  return table[r->m_refZone >= 0 && r->m_refZone < RefereeMgr::kReferees ? r->m_refZone : 0];
}

void Place(t_Referee *r, const RefereeSpot &spot, int mode) {
  t_RefereePhysic &physic = r->m_refPhysic;
  if (mode == 1) {
    physic.SetTargetPosition(spot.x, spot.z, false);
  } else {
    physic.SetPosition(spot.x, spot.z);
    // The target moves along with the body; an older one left standing is where the next GotoStop
    // would steer him.
    physic.SetTargetPosition(spot.x, spot.z, false);
    physic.SetModelPosition();
    physic.UpdateMotion();
    physic.SetAllDirection(spot.heading);
    if (host::traceEnabled()) host::trace("referee %d placed at %.1f %.1f zone %d", r->m_index, spot.x, spot.z, r->m_refZone);
  }
  physic.SetDestDirection(spot.heading);
}

// Walks to the bench and gives the task up once there.
void RefTaskGotoBenchPosition(t_Referee *r) {
  // The target is set anew on each run, so the walk holds even if something else changed the
  // target in between.
  SetBenchPosition(r, 1);
  r->m_refPhysic.GotoStop(7, false);
  if (r->m_refPhysic.IsAtTarget()) r->m_refTask.ClearCPUSequence();
}

// {x, z, facing} by player index (team x 5 + position): the home side on the +x half.
struct PlayerSpot {
  float x, z, heading;
};
const PlayerSpot TipOffPosition[kPlayers] = {
    {180, -80, -66.1f}, {-36, -100, 0}, {35, -20, -95}, {180, 80, -113.9f}, {-36, 100, 180},
    {-180, -80, 66.1f}, {36, -100, 0},  {-35, 20, 95},  {-180, 80, 113.9f}, {36, 100, 180}};

// Brings a heading into the range above -180 up to and including 180: 293.9 becomes -66.1, and
// -180 becomes 180.
float WrapHeading(float h) {
  while (h > 180.0f) h -= 360.0f;
  while (h <= -180.0f) h += 360.0f;
  return h;
}

}  // namespace

void SetTipOffPosition(t_Player *player, int mode) {
  if (player->m_index < 0 || player->m_index >= kPlayers) return;
  // A copy, because overtime turns it half round: player 0 at (180, -80) facing -66.1 goes to
  // (-180, 80) facing 113.9, which is player 8's first-period spot.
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
  // Player 0 lands on (360, -120) instead of (180, -80), so a call with mode 1 has to follow to
  // bring him to his real spot.
  physic.SnapToPosition(at, s.heading);
  physic.SetDestDirection(s.heading);
}

// Reads the row as it stands, without the overtime turn or the spread of a placed player. A bad
// index gives the zero vector, which the caller can't tell from a real point at the origin.
Vec3 TipOffRow(int index) {
  if (index < 0 || index >= kPlayers) return Vec3::ZERO;
  return Vec3(TipOffPosition[index].x, 0.0f, TipOffPosition[index].z);
}

void TaskGotoPosition(t_Player *player) { player->m_playerPhysic.GotoStop(7, false); }

void ForceAllPlayersToWarmup() {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) SetWarmupPosition(p, 0);
}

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

// The target is already right before the task first runs; the task then repeats it until he
// arrives and clears itself.
void SendRefereeToBench(t_Referee *referee) {
  SetBenchPosition(referee, 1);
  referee->m_refTask.SetCPUSequence(RefTaskGotoBenchPosition);
  referee->m_refPhysic.GetCPUGotoActionType();
  referee->m_state[2] = Person::SetPieceToBench;
}

namespace {

// The warm-up spots, each side shooting at the rim it warms up on.
const PlayerSpot WarmupPosition[kPlayers] = {
    {264, 122, 100},   {264, -122, 80},   {474, 15, -70},  {444, 215, 170},  {444, -215.5f, 10},
    {-264, 122, -100}, {-264, -122, -80}, {-474, 15, 70},  {-444, 215, 170}, {-444, -215.5f, 10}};
// The bench seats beyond the -z sideline, one row of five per side.
const PlayerSpot BenchPosition[kPlayers] = {
    {328, -360, 135},   {360, -336, 157.5f},  {400, -322, 180}, {440, -336, -157.5f}, {472, -360, -135},
    {-328, -360, -135}, {-360, -336, -157.5f}, {-400, -322, 180}, {-440, -336, 157.5f}, {-472, -360, 135}};

bool ValidPlayer(const t_Player *p) { return p->m_index >= 0 && p->m_index < kPlayers; }

void TracePlaced(const t_Player *p, const char *spot) {
  if (!host::traceEnabled()) return;
  const Vec3 &at = p->m_playerPhysic.m_position;
  host::trace("player %d placed on his %s spot at %.1f %.1f facing %.1f", p->m_index, spot, at.x, at.z,
              p->m_playerPhysic.m_facing);
}

// He lets go of the game ball when he has it or it is anchored to him.
void FreeGameBall(t_Player *p) {
  t_Ball &ball = t_Ball::g_gameBall;
  // Any one of the three links is enough, since the player, the ball's holder record and the
  // anchor are separate state. Without the detach the ball could stay tied to a man leaving the
  // court.
  if (p->HoldsBall() || ball.m_ai.m_holder == p || ball.IsPlayerAnchor(p))
    ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
}

}  // namespace

void SetWarmupPosition(t_Player *player, int mode) {
  if (!ValidPlayer(player)) return;
  const PlayerSpot &s = WarmupPosition[player->m_index];
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.SetDestDirection(s.heading);
  if (mode == 1) {
    physic.SetTargetPosition(s.x, s.z, true);
    return;
  }
  Vec3 at(s.x, 0.0f, s.z);
  // Unlike the tip-off placement, the spot is used unscaled, so no walk has to follow.
  physic.SnapToPosition(at, s.heading);
  physic.SetDestDirection(s.heading);
  TracePlaced(player, "warm-up");
}

Vec3 WarmupRow(int index) {
  if (index < 0 || index >= kPlayers) return Vec3::ZERO;
  return Vec3(WarmupPosition[index].x, 0.0f, WarmupPosition[index].z);
}

void SetBenchPosition(t_Player *player, int mode) {
  if (!ValidPlayer(player)) return;
  const PlayerSpot &s = BenchPosition[player->m_index];
  t_PlayerPhysic &physic = player->m_playerPhysic;
  // The bench lies off the court: never clamped.
  if (mode == 1) {
    physic.SetTargetPosition(s.x, s.z, false);
  } else {
    physic.SetPosition(s.x, s.z);
    physic.SetTargetPosition(s.x, s.z, false);
    physic.SetModelPosition();
    physic.UpdateMotion();
    TracePlaced(player, "bench");
  }
  // Shared by both modes: this is the heading he is to take at the seat, and his current facing is
  // not set here.
  physic.SetDestDirection(s.heading);
}

// The ball is freed on each run as well, so he also lets go of one he gets on the way.
void TaskGotoBenchPosition(t_Player *player) {
  FreeGameBall(player);
  SetBenchPosition(player, 1);
  player->m_playerPhysic.GotoStop(7, false);
}

// Does the task's ball and target steps at once, so both hold before the task first runs. The
// player needs a current skill, as its collision mode is set without a null check.
void SendPlayerToBench(t_Player *player) {
  FreeGameBall(player);
  SetBenchPosition(player, 1);
  player->m_tasks.SetAllSequence(TaskGotoBenchPosition);
  player->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysWalk);
  player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  player->m_state[2] = Person::SetPieceToBench;
}
