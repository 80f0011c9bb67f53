// The players' spatial questions, their man-to-man links with switches and the rotation after a
// pass out of a double team, and the operations over all players or one side.
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"

namespace {

constexpr uint32_t kGameTypeNoDefense = 4;

const Vec3 &PositionOf(const t_Player *p) { return p->m_playerPhysic.m_position; }

// The opponent at a court position of the other team.
t_Player *OpponentAt(const t_Player *p, int position) {
  // A matchup entry outside the starters' positions yields null, so callers must be ready for a
  // player with no man.
  if (position < 0 || position >= kStarters) return nullptr;
  for (t_Player *q = t_Player::FirstOfTeam(p->m_team ^ 1); q; q = q->m_nextTeammate)
    if (q->m_position == position) return q;
  return nullptr;
}

// The free player nearest by the distance given, strictly smaller winning; the asker when none.
template <class Distance>
t_Player *Closest(t_Player *self, int team, bool skipRotating, Distance distance) {
  // Starting from the asker means the result is never null; callers detect "nobody free" by
  // comparing it with the asker. Players under a controller are passed over, and on equal
  // distances the earlier one in the team list stays.
  t_Player *best = self;
  float bestDistance = 0.0f;
  bool found = false;
  for (t_Player *q = t_Player::FirstOfTeam(team); q; q = q->m_nextTeammate) {
    if (q == self || q->HasController() || (skipRotating && q->m_rotating)) continue;
    const float d = distance(q);
    if (!found || d < bestDistance) {
      best = q;
      bestDistance = d;
      found = true;
    }
  }
  return best;
}

float TurnTo(const t_Player *self, const Vec3 &target, const t_Player *other) {
  // The angle is measured at the player, between the line to the target and the line to the other
  // man. The way he is facing plays no part.
  const float d = self->m_playerPhysic.CalcDirection(target);
  return t_Physic::GetNormalDirection(d, t_Physic::GetPlayerDirection(self, other));
}

}  // namespace

t_Player *t_Player::GetMatchupPlayerIDefend() const {
  // The table is indexed by the defender's own position and holds the position of the opponent he
  // takes: entry 4 at index 2 sends position 2 to guard the other side's position 4.
  return OpponentAt(this, overlay->m_teamSettings[m_team].m_matchup[m_position]);
}

t_Player *t_Player::GetMatchupPlayerDefendingMe() const {
  const int other = m_team ^ 1;
  // The same table read backwards, so it needs a search: the first opponent whose entry names this
  // position wins, and null means that no entry does.
  for (t_Player *q = FirstOfTeam(other); q; q = q->m_nextTeammate)
    if (overlay->m_teamSettings[other].m_matchup[q->m_position] == m_position) return q;
  return nullptr;
}

t_Player *t_Player::GetPlayerIDefend() const {
  // The double-team defender is tested first, because his link overrides a switch, and a switch
  // overrides the matchup table. GetPlayerDefendingMe knows no double team, so the two lookups
  // need not mirror each other while one is on.
  if (this == m_pDoubleTeamDefender) return m_pDoubledOffPlayer;
  return m_switchedManIGuard ? m_switchedManIGuard : GetMatchupPlayerIDefend();
}

t_Player *t_Player::GetPlayerDefendingMe() const {
  return m_switchedManGuardingMe ? m_switchedManGuardingMe : GetMatchupPlayerDefendingMe();
}

void t_Player::ResetSwitchedPlayers() {
  for (t_Player &p : Player) p.m_switchedManIGuard = p.m_switchedManGuardingMe = nullptr;
}

void t_Player::ResetRotatingToOpenPlayer() {
  for (t_Player &p : Player) p.m_rotating = 0;
}

t_Player *t_Player::RotateToOpenPlayerOnPass(bool keepSavedDefender) {
  // Saved before the test below, so it is updated even when this player turns out not to be the
  // open man.
  if (!keepSavedDefender) m_pSaveDoubleTeamDefender = m_pDoubleTeamDefender;
  if (!m_pOpenOffPlayer || m_pOpenOffPlayer != this) return nullptr;

  const int defence = m_team ^ 1;
  // Limits the chain to three rotations.
  int budget = 3;
  // This first search runs before the two marks below, so the double-team defender himself can
  // still be found here. Later searches skip him as rotating.
  t_Player *cand = GetClosestPlayerToPlayer(defence, true);
  if (m_pDoubleTeamDefender) m_pDoubleTeamDefender->m_rotating = 1;
  if (m_pDoubledOffPlayer && m_pDoubledOffPlayer->m_myDefender) m_pDoubledOffPlayer->m_myDefender->m_rotating = 1;
  t_Player *cur = this;
  bool done = false;
  while (!done && budget > 0) {
    // The search returned the asker, so no free defender is left.
    if (cand == cur) break;
    t_Player *guarded = cand->GetPlayerIDefend();
    if (cand == m_pDoubleTeamDefender) {
      done = true;
    } else if (guarded == m_pDoubledOffPlayer) {
      // The candidate leaves the man the double-team defender had come from, so one exchange
      // between those two closes the chain.
      cur = guarded;
      done = true;
      DefenseJob::SwitchAssignments(cand, m_pDoubleTeamDefender);
    } else if (guarded && t_Court::IsInRotateToArea(guarded)) {
      // His man stands in the rotation area and cannot be left alone. The mark keeps this defender
      // from being picked twice, and the next search starts from the man he leaves.
      cand->m_rotating = 1;
      cur = guarded;
      --budget;
      DefenseJob::SwitchAssignments(cand, m_pDoubleTeamDefender);
      cand = cur->GetClosestPlayerToPlayer(defence, true);
    } else {
      // His man is outside the rotation area, so the chain ends by exchanging with the defender of
      // the last uncovered player.
      DefenseJob::SwitchAssignments(cand, cur->m_myDefender);
      cur = guarded;
      done = true;
    }
  }
  ResetRotatingToOpenPlayer();
  // Clearing it makes a second call for the same pass return null.
  m_pOpenOffPlayer = nullptr;
  // The last player a rotating defender left, or the receiver himself when nobody moved or the
  // double-team defender was nearest.
  return cur;
}

t_Player *t_Player::GetClosestPlayerToBasket(int team, bool skipRotating) {
  return Closest(this, team, skipRotating, [](const t_Player *q) { return t_Basket::GetPlayerDistance(q); });
}

t_Player *t_Player::GetClosestPlayerToPlayer(int team, bool skipRotating) {
  return Closest(this, team, skipRotating, [this](const t_Player *q) { return t_Physic::GetPlayerDistance(this, q); });
}

t_Player *t_Player::GetClosestRebounder(int team) {
  const float bounceZ = t_Ball::g_gameBall.m_flight.GetBouncePosition().z;
  // Takes the first match in list order, not the nearest: within 48 inches of the basket and not
  // across the z axis from the bounce. A z of exactly 0 fits both sides. The asker may qualify
  // even with a controller, and is the answer when nobody does.
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate) {
    if (q != this && q->HasController()) continue;
    if (t_Basket::GetPlayerDistance(q) >= 48.0f) continue;
    const float z = PositionOf(q).z;
    if ((bounceZ < 0.0f && z > 0.0f) || (bounceZ > 0.0f && z < 0.0f)) continue;
    return q;
  }
  return this;
}

float t_Player::GetClosestPlayerDistance(int team) const {
  // This is the result for an empty team. The asker is not skipped, so his own team gives his zero
  // distance to himself.
  float best = 100000.0f;
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate) {
    const float d = t_Physic::GetPlayerDistance(this, q);
    if (d < best) best = d;
  }
  return best;
}

bool t_Player::IsPlayerInMyLineOfSightCone(const t_Player *other, const Vec3 &target, float angle) const {
  // The angle counts to either side, so 25 means a cone 50 degrees wide, with no limit on depth.
  return std::fabs(TurnTo(this, target, other)) < angle;
}

bool t_Player::IsPlayerInMyLineOfSightColumn(const t_Player *other, const Vec3 &target, float width) const {
  if (std::fabs(TurnTo(this, target, other)) >= 90.0f) return false;
  const Vec3 &me = PositionOf(this), &p = PositionOf(other);
  // The box stops the column near its ends, since the line test below takes no account of length.
  // With a width of 42 the box grows by 42 on each side, while the man must be within 21 of the
  // line itself.
  const Vec3 lo(std::fmin(me.x, target.x) - width, 0.0f, std::fmin(me.z, target.z) - width);
  const Vec3 hi(std::fmax(me.x, target.x) + width, 0.0f, std::fmax(me.z, target.z) + width);
  if (!t_Physic::PointInBoundingBox(lo, hi, p)) return false;
  return t_Physic::PointToUnitVectorDistance(t_Physic::UnitVector(me, target), me, p) < width * 0.5f;
}

bool t_Player::IsPlayerAtTarget(const Vec3 &point, float radius) const {
  return t_Physic::CalcDistance(PositionOf(this), point) < radius;
}

int t_Player::GetNumberPlayersInLineOfSightCone(int team, const Vec3 &target, float angle, float distance) const {
  int n = 0;
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate)
    n += IsPlayerInMyLineOfSightCone(q, target, angle) && t_Physic::GetPlayerDistance(this, q) < distance;
  return n;
}

int t_Player::GetNumberPlayersInLineOfSightColumn(int team, const Vec3 &target, float width) const {
  int n = 0;
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate) n += IsPlayerInMyLineOfSightColumn(q, target, width);
  return n;
}

int t_Player::GetNumberPlayersInKey(int team) const {
  int n = 0;
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate) n += t_Court::IsInKey(q);
  return n;
}

int t_Player::GetNumberPlayersAtTarget(int team, const Vec3 &point, float radius) const {
  int n = 0;
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate) n += q != this && q->IsPlayerAtTarget(point, radius);
  return n;
}

int t_Player::GetNumberPlayersWithTarget(int team, const Vec3 &point, float radius) const {
  int n = 0;
  // Counts where computer players are heading, not where they stand, so a spot can be seen as
  // taken before anybody arrives.
  for (t_Player *q = FirstOfTeam(team); q; q = q->m_nextTeammate)
    n += q != this && q->IsComputerPlayer() && t_Physic::CalcDistance(q->m_playerPhysic.m_target, point) < radius;
  return n;
}

Vec3 t_Player::GetPlayerProjectedPosition(int ticks, float factor) const {
  Vec3 offset = t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, m_playerPhysic.m_step * float(ticks)), m_playerPhysic.m_facing);
  if (factor != 1.0f) {
    const Vec3 u = t_Physic::UnitVector(t_Basket::GetPlayerDirection(this));
    const float along = offset.x * u.x + offset.z * u.z;
    // Only the part of the movement along the line to the basket is scaled. With factor 0.5, 10
    // inches straight at the rim become 5, while movement across that line is unchanged.
    offset += u * (along * (factor - 1.0f));
  }
  Vec3 p = PositionOf(this) + offset;
  p.y = 0.0f;
  return p;
}

bool t_Player::ClearRunToBasket() const {
  if (t_Court::IsBehindBackboard(this)) return false;
  const Vec3 &rim = t_Basket::GetPosition();
  for (t_Player *q = FirstOfTeam(m_team ^ 1); q; q = q->m_nextTeammate)
    if (IsPlayerInMyLineOfSightColumn(q, rim, 42.0f) || IsPlayerInMyLineOfSightCone(q, rim, 25.0f)) return false;
  return true;
}

bool t_Player::IsPlayerDrivingToBasket() const {
  // Tested first, so even a shot or dunk from beyond 276 inches is no drive.
  if (t_Basket::GetPlayerDistance(this) > 276.0f) return false;
  const float turn =
      t_Physic::GetNormalDirection(m_playerPhysic.m_movingDirection, t_Basket::GetPlayerDirection(this));
  if (m_playerPhysic.IsMoving() && std::fabs(turn) < 25.25f) return true;
  return m_action.IsAction(t_Action::ActionDunk) || m_action.IsAction(t_Action::ActionLayup) ||
         m_action.IsAction(t_Action::ActionShot);
}

t_Player *t_Player::IsOpponentInMyFace(float distance, float angle) const {
  if (overlay->m_gameType == kGameTypeNoDefense) return nullptr;
  const Vec3 &rim = t_Basket::GetPosition();
  for (t_Player *q = FirstOfTeam(m_team ^ 1); q; q = q->m_nextTeammate)
    if (IsPlayerInMyLineOfSightCone(q, rim, angle) && t_Physic::GetPlayerDistance(this, q) < distance) return q;
  return nullptr;
}

bool t_Player::CheckForCharging(float &, float &) {
  t_Player *defender = m_myDefender;
  if (!defender) return false;
  DefenseJob &job = *defender->GetDefenseJob();
  if (job.IsDefenderBiting()) return false;
  // A blocked carrier is stopped at once and keeps his old target. In the gap case below his
  // target becomes his own position. Either way SetTargetPositionBallHandler drops the new point.
  if (m_blocked) return true;
  if (!m_faceOpponent) return false;
  const float a = t_Physic::ClampDirection(t_Physic::GetPlayerDirection(this, defender) - m_playerPhysic.m_targetDirection);
  if (job.m_gap < m_radius && std::fabs(a) < 25.0f) {
    m_playerPhysic.SetTargetToPosition();
    return true;
  }
  return false;
}

bool t_Player::CheckToesOutside3PtLine() {
  Vec3 left, right;
  if (m_model) {
    m_model->GetJointWorldLocation(17, left);
    m_model->GetJointWorldLocation(21, right);
  } else {
    left = right = PositionOf(this);
  }
  // Both joints must be beyond 286 inches. Failing that, the second test accepts a place by its
  // coordinates: x of 400 and 395 with both z at 270 counts, as one x is enough but both z are
  // needed.
  if (t_Basket::GetPointDistance(left) > 286.0f && t_Basket::GetPointDistance(right) > 286.0f)
    m_behindArc = 1;
  else
    m_behindArc = (std::fabs(left.x) >= 399.0f || std::fabs(right.x) >= 399.0f) && std::fabs(left.z) > 269.0f &&
                  std::fabs(right.z) > 269.0f;
  return m_behindArc != 0;
}

void t_Player::ResetStreaks(int team) {
  for (t_Player *p = FirstOfTeam(team); p; p = p->m_nextTeammate) {
    p->m_streak.ResetHot();
    p->m_streak.ResetCold();
  }
}

void t_Player::TimeoutHotStreaks(int team) {
  for (t_Player *p = FirstOfTeam(team); p; p = p->m_nextTeammate) p->m_streak.TimeoutHotReset();
}

void t_Player::TimeoutColdStreaks(int team) {
  for (t_Player *p = FirstOfTeam(team); p; p = p->m_nextTeammate) p->m_streak.TimeoutColdReset();
}

int t_Player::GetNumHotStreakPlayers(int team) {
  int n = 0;
  for (t_Player *p = FirstOfTeam(team); p; p = p->m_nextTeammate) n += p->m_streak.m_hot != 0;
  return n;
}

int t_Player::GetNumColdStreakPlayers(int team) {
  int n = 0;
  for (t_Player *p = FirstOfTeam(team); p; p = p->m_nextTeammate) n += p->m_streak.m_cold != 0;
  return n;
}

void t_Player::SetAllCollisionModes(int mode) {
  // Walks the list of players on both sides through m_nextPlayer, and needs a current skill on
  // every one of them.
  for (t_Player *p = anchorPlayer; p; p = p->m_nextPlayer) p->m_currentSkill->SetCollisionMode(mode);
}
