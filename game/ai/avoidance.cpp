// Avoidance: bending a person's path around the other twelve people on court and away from the
// court edges.
#include <cmath>

#include "game/ai/person.h"
#include "game/ai/personphys.h"
#include "game/ai/physic.h"
#include "game/ai/skill.h"

namespace {

constexpr float kLookAhead = 96.0f;
constexpr float kCloseRange = 28.0f;
constexpr float kRadians = 0.01745329f;

float Dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.z * b.z; }

// A vector of almost no length gives the zero vector, which avoids a division by zero.
Vec3 UnitXZ(const Vec3 &v) {
  const float l = std::sqrt(v.x * v.x + v.z * v.z);
  return l <= 1e-6f ? Vec3() : Vec3(v.x / l, 0.0f, v.z / l);
}

bool IsPlayer(const Person *p) { return p->m_type == Person::PersonPlayer; }

bool InTable(const Person *p) { return IsPlayer(p) && p->m_index >= 0 && p->m_index < kTablePlayers; }

// The tick's table between two players (a player never set up has no row), else the direct
// distance.
float DistanceBetween(const Person *a, const Person *b) {
  if (InTable(a) && InTable(b)) return t_Physic::GetPlayerDistance(a->m_index, b->m_index);
  return t_Physic::CalcDistance(a->m_physic->m_position, b->m_physic->m_position);
}

}  // namespace

void PersonPhysic::ResetAvoidance() {
  m_obstacleId = -1;
  m_speedFactor = 1.0f;
  m_avoidFlags = 0;
  m_currentObstacle = nullptr;
  // The stuck statistics outlive short gaps between obstacles and are dropped only after 11 ticks
  // without one.
  if (m_ticksWithoutObstacle >= 11) {
    m_summedDistance = 0.0f;
    m_countedTicks = 0;
  }
}

void PersonPhysic::DoAvoidance(unsigned int flags) {
  m_avoidFlags = flags;
  if (flags == 0 || IsAtTarget()) {
    ResetAvoidance();
    ++m_ticksWithoutObstacle;
    return;
  }
  const float dist = CalcDistanceToTarget();
  Vec3 dir = dist <= 1e-6f ? Vec3() : UnitXZ(m_target - m_position);
  // Nobody farther away than the target can be in the way, so the search range ends there.
  float range = std::fmin(dist, kLookAhead);

  Person *closest = nullptr;
  // Each accepted person shrinks the range to his distance, so the last one accepted is the
  // nearest, and the fields FindClosest stored belong to him. m_currentObstacle must keep last
  // tick's value until the loop ends, because FindClosest favours that person.
  for (Person *p : g_PersonArray) {
    float pd;
    if (!DoPreliminaryCheck(p, int(flags), range, pd) || !FindClosest(pd, p, dir)) continue;
    closest = p;
    range = pd;
    m_obstacleId = IsPlayer(p) ? p->m_index : p->m_index + 10;
  }
  if (closest) {
    AdjustDirectionVec(dir, closest, dist);
    m_currentObstacle = closest;
    m_summedDistance += dist;
    ++m_countedTicks;
    m_ticksWithoutObstacle = 0;
  } else {
    m_currentObstacle = nullptr;
    if (m_ticksWithoutObstacle >= 11) {
      m_summedDistance = 0.0f;
      m_countedTicks = 0;
    }
    ++m_ticksWithoutObstacle;
  }
  // A stuck person has just been told to stand, so his direction is left alone.
  if (CheckIfStuck(dist)) return;

  Vec3 steer = dir;
  if (flags & AvoidCourtEdges) steer += GetBoundsSteering();
  const float h = t_Physic::CalcDirection(steer);
  if (m_movingLock)
    SetMovingTargetDirection(h);
  else
    m_targetDirection = h;
}

// With neither player flag set, players fall under AvoidOthers like everyone else. The team
// matters only when the mover is a player himself.
bool PersonPhysic::DoPreliminaryCheck(Person *p, int flags, float range, float &distance) {
  if (!p || !p->m_active || p == m_owner || !p->m_physic) return false;
  if (IsPlayer(p) && (flags & (AvoidOpponents | AvoidTeammates))) {
    if (m_playerFlag) {
      const bool opponent = p->m_physic->m_team != m_team;
      if (!(opponent ? flags & AvoidOpponents : flags & AvoidTeammates)) return false;
      distance = t_Physic::GetPlayerDistance(m_personIndex, p->m_index);
    } else {
      distance = CalcDistance(p->m_physic);
    }
  } else {
    if (!(flags & AvoidOthers)) return false;
    distance = CalcDistance(p->m_physic);
  }
  return distance <= range;
}

bool PersonPhysic::FindClosest(float distance, Person *p, Vec3 &dir) {
  const Vec3 o = UnitVector(p->m_physic->m_position);
  const Vec3 f = t_Physic::UnitVector(m_facing);
  // Runs from 0 at 28 inches to 1 at 96; at 62 inches it is 0.5 and the half angle 60 degrees.
  // Below 28 it turns negative, which AdjustDirectionVec takes as the sign to back off.
  const float t = (distance - kCloseRange) / (kLookAhead - kCloseRange);
  // 90 degrees at 28 in, narrowing to 30 degrees at 96 in.
  const float half = t <= 0.0f ? 90.0f : 30.0f * t + 90.0f * (1.0f - t);
  // Last tick's obstacle is kept more easily.
  const bool kept = p == m_currentObstacle;
  const float front = kept ? -0.2f : 0.0f;
  const float cone = kept ? -0.2f : std::cos(half * kRadians);
  const float fd = Dot(f, dir);
  // While the person faces away from his path (fd not above 0), everyone in range is accepted,
  // whatever the angle.
  const bool accepted = (fd > front && Dot(f, o) > front && Dot(dir, o) > cone) || fd <= 0.0f;
  if (!accepted) return false;
  m_avoidRange = distance;
  m_blendFactor = t;
  m_obstacleDirection = o;
  m_minimumRange = kCloseRange;
  m_coneAngle = half;
  return true;
}

void PersonPhysic::AdjustDirectionVec(Vec3 &dir, Person *obstacle, float dist) {
  m_sideFlag = 0;
  const Vec3 &o = m_obstacleDirection;
  Vec3 perp(o.z, 0.0f, -o.x);  // toward increasing heading
  const PersonPhysic *op = obstacle->m_physic;
  const float du = op->CalcDistanceToTarget() < 1e-6f ? 0.0f : op->CalcDistanceToTarget();
  const Vec3 u = UnitXZ(op->m_target - op->m_position);

  int right = 0, left = 0;
  const bool crowded = CheckForNeighbor(obstacle, dir, dist, right, left);
  const bool obstacleAtTarget = op->IsAtTarget();
  // Someone right on the path counts for both sides and cancels out. With right 2 and left 1 the
  // flag is set and perp is reversed.
  if (crowded && right != left) {
    m_sideFlag = left < right;
  } else if (obstacleAtTarget || du < m_minimumRange || Dot(u, -o) < 0.2f) {
    // Takes the side needing the smaller bend: perp is reversed when it points against the wanted
    // direction.
    m_sideFlag = Dot(dir, perp) < 0.0f;
  } else if (op->m_obstacleId == AvoidanceId()) {
    // He is avoiding us too: pass on the side he chose.
    m_sideFlag = op->m_sideFlag;
  } else {
    m_sideFlag = Dot(dir, perp) < 0.0f;
  }
  if (m_sideFlag) perp = -perp;

  const float t = m_blendFactor;
  if (t < 0.0f) {
    // Inside 28 inches the push turns from sideways to straight back: at 24.5 inches w is 0.5, at
    // 21 or less it is 1.
    const float w = std::fmin(1.0f, 4.0f * (1.0f - m_avoidRange / kCloseRange));
    dir = perp * (1.0f - w) - o * w;
    m_speedFactor = 0.9f;
  } else {
    dir = dir * t + perp * (1.0f - t);
    // Slows down more the closer the obstacle is. At t 0.5 the factor is 0.95, then 1.045 if this
    // person is nearer his target than the obstacle is to his own, else 0.855, so one of them
    // clears the spot first.
    m_speedFactor = 0.9f * (1.0f - t) + t;
    if (!obstacleAtTarget) m_speedFactor *= dist < du ? 1.1f : 0.9f;
  }
  dir = UnitXZ(dir);
}

bool PersonPhysic::CheckForNeighbor(Person *obstacle, Vec3 &dir, float dist, int &right, int &left) {
  Plane plane = MakeAvoidancePlane(m_position, m_target);
  const float ownRadius = m_owner ? m_owner->m_radius : 0.0f;
  const float r = ownRadius + obstacle->m_radius;
  right = left = 0;
  auto count = [&](Person *p) {
    int side;
    if (!CheckAvoidancePath(plane, p, dir, dist, side)) return;
    if (side <= 0) ++right;
    if (side >= 0) ++left;
  };
  count(obstacle);
  bool neighbour = false;
  for (Person *q : g_PersonArray) {
    if (!q || q == obstacle || q == m_owner || !q->m_physic) continue;
    count(q);
    // Too narrow to pass between: with all three radii at 12, centres less than 42 inches apart
    // count as neighbours.
    if (DistanceBetween(obstacle, q) < r + q->m_radius + 6.0f) neighbour = true;
  }
  return neighbour;
}

// Leaves side unset when it returns false, so callers must test the result first.
bool PersonPhysic::CheckAvoidancePath(Plane &plane, Person *p, Vec3 &dir, float dist, int &side) {
  const Vec3 &at = p->m_physic->m_position;
  const Vec3 v(at.x - m_position.x, 0.0f, at.z - m_position.z);
  const float l = std::sqrt(v.x * v.x + v.z * v.z);
  const Vec3 n = UnitXZ(v);
  if (Dot(dir, n) <= -0.5f) return false;
  const Vec3 flat(at.x, 0.0f, at.z);
  const float s = plane.distance(flat);
  if (std::fabs(s) >= 36.0f) return false;
  // The root is the distance along the path: 50 inches away and 30 off the line gives 40, which is
  // ignored if the target is 40 or nearer. fmax keeps rounding from producing a negative root.
  if (std::sqrt(std::fmax(0.0f, l * l - s * s)) >= dist) return false;
  side = std::fabs(s) < p->m_radius ? 0 : plane.whichSide(flat);
  return true;
}

Plane PersonPhysic::MakeAvoidancePlane(const Vec3 &position, const Vec3 &target) const {
  const Vec3 a(position.x, 0.0f, position.z), b(target.x, 0.0f, target.z);
  // The third point lies straight above the first, so the plane stands upright along the path and
  // its distance is the sideways offset.
  return Plane(a, b, a + Vec3(0.0f, 100.0f, 0.0f));
}

bool PersonPhysic::CheckIfStuck(float dist) {
  const bool locked = m_owner && m_owner->m_skill && m_owner->m_skill->m_person->m_locked;
  if (m_step < 3.5f && !locked) {
    // Stuck means more than 150 counted ticks whose average target distance is within an inch of
    // the present one: a sum of 15100 over 151 ticks averages 100, so 100.4 now qualifies. The
    // flag then holds until a step reaches 3.5 or the person is locked.
    if (m_countedTicks > 150 && std::fabs(m_summedDistance / float(m_countedTicks) - dist) < 1.0f) {
      m_stuck = 1;
      SetTargetToPosition();
      SetTargetAction(PhysStand);
    }
    return m_stuck != 0;
  }
  m_stuck = 0;
  m_summedDistance = 0.0f;
  m_countedTicks = 0;
  return false;
}

Vec3 PersonPhysic::GetBoundsSteering() const {
  return CalcBoundsSteering(m_position.x, 564.0f, Vec3(1.0f, 0.0f, 0.0f)) +
         CalcBoundsSteering(m_position.z, 336.0f, Vec3(0.0f, 0.0f, 1.0f));
}

Vec3 PersonPhysic::CalcBoundsSteering(float c, float limit, const Vec3 &axis) {
  const float gap = limit - std::fabs(c);
  if (gap >= 12.0f) return Vec3();
  float weight = 10.0f;
  // Grows with the inverse square of the gap: 6 inches gives 4, and below about 3.8 the cap of 10
  // applies. On or past the limit the weight stays 10, which also avoids dividing by zero. Next to
  // a unit path direction, such a push dominates.
  if (gap > 0.0f) weight = std::fmin(10.0f, 1.0f / ((gap / 12.0f) * (gap / 12.0f)));
  return (c > 0.0f ? -axis : axis) * weight;
}
