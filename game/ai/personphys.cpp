/*
 * Steers a person's body: it turns a target point into a requested action and heading, and moves
 * facing, speed and position a step at a time. GotoStop and GotoContinue compare the distance to
 * the target with the stop radius and set the request; the Update methods carry out the movement.
 * The translation mode decides who leads: when set, the position is read from the animated model,
 * and when clear, it is worked out from speed and written to the model. Headings are degrees here
 * and radians in the model, so values are converted wherever the two meet.
 */
#include "game/ai/personphys.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/person.h"
#include "game/ai/player.h"
#include "game/ai/physic.h"
#include "game/viewer/BaseViewer.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"

// Seconds per tick, shared by all bodies; Init replaces this starting value with one taken from
// the viewer's frame rate.
float PersonPhysic::s_frameTime = 1.0f / 30.0f;

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.01745329f;

// Returns null for a missing person or model, so callers test the result before touching the body.
Kinematics *BodyOf(const Person *p) { return p && p->m_model ? p->m_model->GetKinematics() : nullptr; }

}  // namespace

PersonPhysic::PersonPhysic() {}

void PersonPhysic::Init() {
  m_translationMode = 1;
  m_active = 1;
  m_parent = nullptr;
  m_movingLock = 0;
  m_turningLeft = m_turningRight = 0;
  SetAllDirection(180.0f);
  m_hand = m_handTarget = 1;
  m_movingQuadrant = m_movingQuadrantRequested = -1;
  m_skipOrientation = m_dribble = m_dribbleTarget = 0;
  m_position = m_previousPosition = m_target = m_motionDelta = m_modelPosition = m_scale = Vec3();
  m_step = m_speed = m_targetSpeed = m_acceleration = m_deceleration = 0.0f;
  m_currentPhysAction = m_requestedPhysAction = m_cpuGotoAction = 0;
  m_atTarget = 0;
  m_stopRadius = 0.0f;
  m_turbo = 0;
  m_stuck = 0;
  m_summedDistance = 0.0f;
  m_countedTicks = m_ticksWithoutObstacle = 0;
  ResetAvoidance();
  m_personIndex = m_team = m_playerFlag = m_occupancyHits = 0;
  // Lies far outside the court limits, so the first ordinary target cannot match it and gets a
  // real search.
  m_occupancyInput = Vec3(-1000.0f, -1000.0f, -1000.0f);
  // A frame rate of zero or less falls back to 30, which also avoids a division by zero.
  s_frameTime = 1.0f / float(BaseViewer::s_frameRate > 0 ? BaseViewer::s_frameRate : 30);
}

// Turns the facing toward the target direction by at most m_turnRate a call and leans the body
// into the turn. A positive difference is a turn to the right and gets a negative lean.
void PersonPhysic::UpdateDirection() {
  m_facing = t_Physic::ClampDirection(m_facing);
  m_targetDirection = t_Physic::ClampDirection(m_targetDirection);
  const float d = t_Physic::GetNormalDirection(m_facing, m_targetDirection);
  m_turningLeft = m_turningRight = 0;
  // The lean grows with the ground covered last tick: a step of 5 allows 4 degrees, and steps of
  // 10 or more allow the full 8.
  const float limit = std::fmin(0.8f * m_step, 8.0f);
  Kinematics *body = BodyOf(m_owner);
  const float lean = body ? body->m_orientation.z * kDegrees : 0.0f;

  float goal, rate;
  bool turnedByRate = false;
  const float a = std::fabs(d);
  if (a > m_turnRate) {
    // With a turn rate of 10, facing 0 and target 50, this call ends at 10. Clamping keeps the
    // heading in range when the step crosses the wrap.
    m_facing = t_Physic::ClampDirection(d > 0.0f ? m_facing + m_turnRate : m_facing - m_turnRate);
    (d > 0.0f ? m_turningRight : m_turningLeft) = 1;
    goal = d > 0.0f ? -limit : limit;
    // Degrees per second times the tick length: at 30 ticks a second the lean changes by about
    // 1.33 degrees a tick here, and by 1.75 when he straightens up below.
    rate = 40.0f * s_frameTime;
    turnedByRate = true;
  } else {
    // The rest of the turn fits in one step, so the facing lands exactly on the target; a
    // difference of one degree or less raises no turning flag.
    if (a > 1.0f) (d > 0.0f ? m_turningRight : m_turningLeft) = 1;
    m_facing = m_targetDirection;
    goal = 0.0f;
    rate = 52.5f * s_frameTime;
  }
  // A standing turn does not lean.
  if (body && !(turnedByRate && m_step < 1e-6f)) body->m_orientation.z = clamp(goal, lean - rate, lean + rate) * kRadians;
  // The skip lasts for one call. GetModelOrientation sets it so that a heading just read from the
  // model is not written straight back.
  if (!m_skipOrientation && body) body->SetOrientation(t_Physic::ClampDirection(m_facing) * kRadians);
  m_skipOrientation = 0;
}

void PersonPhysic::UpdateSpeed() {
  if (m_translationMode) {
    // The animation moves him in this mode, so a leftover speed must not carry over when the mode
    // is cleared.
    m_speed = m_targetSpeed = 0.0f;
    return;
  }
  if (m_speed < m_targetSpeed) {
    // The change is per call, not per second, and stops at the target: from 3 toward 5 with an
    // acceleration of 1.5 it goes 4.5, then 5.
    m_speed = std::fmin(m_speed + m_acceleration, m_targetSpeed);
  } else if (m_speed > m_targetSpeed) {
    m_speed = std::fmax(m_speed - m_deceleration, m_targetSpeed);
  }
}

void PersonPhysic::UpdatePosition() {
  m_previousPosition = m_position;
  Kinematics *body = BodyOf(m_owner);
  if (!m_translationMode) {
    // Height still comes from the model; without this, SetModelPosition below would write an old
    // height over the animation's.
    if (body) m_position.y = body->m_location.y;
    if (std::fabs(m_speed) >= 1e-6f) {
      // With the moving lock on he travels along the moving direction while facing elsewhere.
      // Heading 0 points along +z and 90 along +x, hence sine for x and cosine for z.
      const float h = (m_movingLock ? m_movingDirection : m_facing) * kRadians;
      m_position.x += std::sin(h) * m_speed;
      m_position.z += std::cos(h) * m_speed;
    }
    SetModelPosition();
  } else {
    GetModelPosition();
  }
  // Has to follow both branches, since it measures against the position saved at the top.
  UpdateMotion();
}

void PersonPhysic::UpdateMotion() {
  m_motionDelta = m_position - m_previousPosition;
  m_step = t_Physic::CalcDistance(m_motionDelta);
}

void PersonPhysic::SetTargetAction(int action) {
  const uint32_t a = uint32_t(action);
  if (a & PhysRun) {
    // Played as a turbo jog; the modifier bits stay, so a braking request reaches the action layer.
    m_requestedPhysAction = (a & ~uint32_t(PhysRun)) | PhysJog;
    SetTurbo(true);
    return;
  }
  if (a != m_requestedPhysAction) m_requestedPhysAction = a;
}

// Sets the requested and the current action together, so no change is left pending between them.
// The turbo bit is added to moving actions alone.
void PersonPhysic::ForceAction(int action) {
  uint32_t a = uint32_t(action);
  if (m_turbo && (a & PhysMovingMask)) a |= PhysTurbo;
  m_requestedPhysAction = m_currentPhysAction = a;
}

void PersonPhysic::SetDestDirection(float h) { m_destDirection = t_Physic::ClampDirection(h); }
void PersonPhysic::SetDirection(float h) { m_facing = t_Physic::ClampDirection(h); }
void PersonPhysic::SetTargetDirection(float h) { m_targetDirection = t_Physic::ClampDirection(h); }
void PersonPhysic::SetCollisionDirection(float h) { m_collisionDirection = t_Physic::ClampDirection(h); }
void PersonPhysic::SetMovingDirection(float h) { m_movingDirection = t_Physic::ClampDirection(h); }

// Sets the travel heading and turns the body by the least that lets him move sideways or backward
// along it. With facing 0, heading 100 and quadrant 1, the body turns to 10 and he side-steps.
void PersonPhysic::SetMovingTargetDirection(float h) {
  m_movingDirection = t_Physic::ClampDirection(h);
  const int q = t_Physic::GetQuadrant(t_Physic::GetNormalDirection(m_facing, h));
  m_targetDirection = t_Physic::ClampDirection(h - 90.0f * float(q));
}

void PersonPhysic::SetAllDirection(float h) {
  m_facing = m_targetDirection = m_destDirection = m_movingDirection = t_Physic::ClampDirection(h);
}

void PersonPhysic::GetModelOrientation() {
  const Kinematics *body = BodyOf(m_owner);
  if (body) SetAllDirection(body->m_orientation.y * kDegrees);
  m_skipOrientation = 1;
}

void PersonPhysic::SetTargetPosition(float x, float z, bool clampToCourt) {
  // The occupancy push comes before the clamp; the other way round, a push could leave the target
  // outside the court.
  if (GameState.IsState(t_GameState::InPlay, 0)) AdjustTargetForOccupance(x, z);
  if (clampToCourt) ClampTargetToCourt(x, z);
  m_target.x = x;
  m_target.z = z;
  m_atTarget = IsAtTarget();
}

// Skips both the occupancy push and the court clamp, so the point is taken as given.
void PersonPhysic::ForceTargetPosition(const Vec3 &p) {
  m_target.x = p.x;
  m_target.z = p.z;
  m_atTarget = IsAtTarget();
}

void PersonPhysic::SetTargetToPosition() {
  m_target = Vec3(m_position.x, 0.0f, m_position.z);
  m_atTarget = 1;
}

// The model is not moved here. With the translation mode set, the next UpdatePosition reads the
// model's place back over this one unless SetModelPosition is called first.
void PersonPhysic::SetPositionToTarget() {
  m_position.x = m_target.x;
  m_position.z = m_target.z;
  UpdateMotion();
}

// Everyone else stays 12 inches inside a 564 by 336 half-court box, while the ball holder stays
// inside it by his own radius: a radius of 14 gives limits of 550 and 322.
void PersonPhysic::ClampTargetToCourt(float &x, float &z) {
  float limitX = 552.0f, limitZ = 324.0f;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  if (m_owner && holder && static_cast<const Person *>(holder) == m_owner) {
    limitX = 564.0f - m_owner->m_radius;
    limitZ = 336.0f - m_owner->m_radius;
  }
  x = clamp(x, -limitX, limitX);
  z = clamp(z, -limitZ, limitZ);
}

void PersonPhysic::SetModelPosition() {
  Kinematics *body = BodyOf(m_owner);
  if (!body) return;
  body->SetModelLocation(m_position);
  body->m_location = m_position;
}

void PersonPhysic::GetModelPosition() {
  const Kinematics *body = BodyOf(m_owner);
  if (!body) return;
  m_position = m_modelPosition = body->m_location;
}

void PersonPhysic::GetModelPosition_Y() {
  const Kinematics *body = BodyOf(m_owner);
  if (body) m_position.y = body->m_location.y;
}

// Covers a share of the remaining gap, so repeated calls close in ever more slowly: 10 inches at a
// tenth leaves 9, then 8.1. The model is moved along, which keeps the next read from undoing the
// slide.
float PersonPhysic::SlideToTarget(float fraction) {
  m_position.x += (m_target.x - m_position.x) * fraction;
  m_position.z += (m_target.z - m_position.z) * fraction;
  SetModelPosition();
  UpdateMotion();
  return CalcDistanceToTarget();
}

// Moves a target that lies on another person along the line joining it to the mover until it is
// clear of him. Both coordinates are changed in place.
void PersonPhysic::AdjustTargetForOccupance(float &x, float &z) {
  const Vec3 u = t_Physic::UnitVector(x, z, m_position.x, m_position.z);
  // A target on the mover himself is never pushed.
  if (u.x == 0.0f && u.z == 0.0f) return;
  // A repeated target reuses the stored answer six times before a new search, which saves work but
  // lets the result follow people who have moved.
  if (m_occupancyHits >= 6) {
    m_occupancyHits = 0;
    m_occupancyInput = Vec3(-1000.0f, -1000.0f, -1000.0f);
  }
  if (x == m_occupancyInput.x && z == m_occupancyInput.z) {
    x = m_occupancyResult.x;
    z = m_occupancyResult.z;
    ++m_occupancyHits;
    return;
  }
  m_occupancyHits = 0;
  m_occupancyInput = Vec3(x, 0.0f, z);
  const float ownRadius = m_owner ? m_owner->m_radius : 0.0f;
  for (Person *p : g_PersonArray) {
    if (!p || p == m_owner || !p->m_physic) continue;
    const Vec3 &at = p->m_physic->m_position;
    const float r = p->m_radius + ownRadius;
    for (int pushes = 0;; ++pushes) {
      const float d = t_Physic::CalcDistance(at.x, at.z, x, z);
      // Compared in whole inches, so a gap of 27.1 against radii of 27.9 already counts as clear
      // and needs no tiny push.
      if (int(d) >= int(r)) break;
      // After twenty pushes the search gives up on a free spot and makes the mover's own position
      // the target.
      if (pushes == 20) {
        x = m_position.x;
        z = m_position.z;
        break;
      }
      // The first push covers the overlap and later ones add whole radii: with r 30 and d 20 it
      // moves 10, and a second push adds 30 to whatever is still lacking.
      const float move = (r - d) + r * float(pushes);
      x += u.x * move;
      z += u.z * move;
    }
  }
  m_occupancyResult = Vec3(x, 0.0f, z);
}

float PersonPhysic::CalcDistance(float x, float z) const { return t_Physic::CalcDistance(m_position.x, m_position.z, x, z); }
float PersonPhysic::CalcDistance(const Vec3 &p) const { return t_Physic::CalcDistance(m_position, p); }
float PersonPhysic::CalcDistance(const PersonPhysic *o) const { return t_Physic::CalcDistance(m_position, o->m_position); }
float PersonPhysic::CalcDistance(const t_BallPhysic *b) const { return t_Physic::CalcDistance(m_position, b->m_position); }
float PersonPhysic::CalcDistanceToTarget() const { return t_Physic::CalcDistance(m_position, m_target); }
float PersonPhysic::CalcDirection(float x, float z) const { return t_Physic::CalcDirection(m_position.x, m_position.z, x, z); }
float PersonPhysic::CalcDirection(const Vec3 &p) const { return t_Physic::CalcDirection(m_position, p); }
float PersonPhysic::CalcDirection(const PersonPhysic *o) const { return t_Physic::CalcDirection(m_position, o->m_position); }
float PersonPhysic::CalcDirection(const t_BallPhysic *b) const { return t_Physic::CalcDirection(m_position, b->m_position); }
float PersonPhysic::CalcDirectionToTarget() const { return t_Physic::CalcDirection(m_position, m_target); }
Vec3 PersonPhysic::UnitVector(const Vec3 &p) const { return t_Physic::UnitVector(m_position, p); }

float PersonPhysic::GetNormalDirection(float h) const { return t_Physic::GetNormalDirection(m_facing, h); }
float PersonPhysic::GetNormalDirection(float x, float z) const { return GetNormalDirection(CalcDirection(x, z)); }
float PersonPhysic::GetNormalDirection(const Vec3 &p) const { return GetNormalDirection(CalcDirection(p)); }
// A body has no direction to itself, so its own pointer gives 0, straight ahead; the quadrant and
// octant forms do the same.
float PersonPhysic::GetNormalDirection(const PersonPhysic *o) const {
  return o == this ? 0.0f : GetNormalDirection(CalcDirection(o));
}
float PersonPhysic::GetNormalDirection(const t_BallPhysic *b) const { return GetNormalDirection(CalcDirection(b)); }
int PersonPhysic::GetNormalQuadrant(float h) const { return t_Physic::GetQuadrant(GetNormalDirection(h)); }
int PersonPhysic::GetNormalQuadrant(const Vec3 &p) const { return t_Physic::GetQuadrant(GetNormalDirection(p)); }
int PersonPhysic::GetNormalQuadrant(const PersonPhysic *o) const {
  return o == this ? 0 : t_Physic::GetQuadrant(GetNormalDirection(o));
}
int PersonPhysic::GetNormalOctant(float h) const { return t_Physic::GetOctant(GetNormalDirection(h)); }
int PersonPhysic::GetNormalOctant(const PersonPhysic *o) const {
  return o == this ? 0 : t_Physic::GetOctant(GetNormalDirection(o));
}

// An inactive body counts as arrived everywhere, so a caller waiting for arrival is not held up by
// it.
bool PersonPhysic::IsAtPoint(float x, float z) const { return !m_active || CalcDistance(x, z) < m_stopRadius; }

// Moves toward the target with braking and, once inside the stop radius, stands and turns to the
// destination direction. Returns the distance left, or 0 on arrival. It depends on m_target,
// m_destDirection and m_cpuGotoAction having been set beforehand.
float PersonPhysic::GotoStop(unsigned int avoid, bool slide) {
  m_movingLock = 0;
  m_translationMode = 1;
  const float d = CalcDistanceToTarget();
  if (d < GetStopRadius()) {
    m_atTarget = 1;
    m_targetDirection = m_destDirection;
    SetTargetAction(PhysStand);
    // Arrival is anywhere within the stop radius, so the slide takes out a tenth of the remaining
    // error on each call.
    if (slide) SlideToTarget(0.1f);
    return 0.0f;
  }
  m_atTarget = 0;
  const uint32_t g = m_cpuGotoAction;
  uint32_t request;
  // The order matters: close in, a jog or run brakes, but a man already standing keeps his go
  // action so that he can set off. Farther out a run gets the breakdown bit, and the third test
  // keeps that bit on while the current action still has it.
  if ((g & (PhysJog | PhysRun)) && d < GetDecelRadius())
    request = IsMoving() ? uint32_t(PhysDecel) : g;
  else if ((g & PhysRun) && InDecelRunRadius(d))
    request = g | PhysBreakdown;
  else if ((m_currentPhysAction & PhysBreakdown) && InDecelRunRadius(d))
    request = g | PhysBreakdown;
  else
    request = g;
  SetTargetAction(int(request));
  // The comparison is exact, so a walk with any modifier bit turns to face his target as usual;
  // 144 inches is twelve feet.
  if (request == PhysWalk && d <= 144.0f && m_playerFlag) {
    // The last stretch is side-stepped or back-pedalled.
    m_movingLock = 1;
    SetMovingTargetDirection(CalcDirectionToTarget());
  } else {
    m_targetDirection = CalcDirectionToTarget();
  }
  DoAvoidance(avoid);
  return d;
}

// Heads for the target without braking. On arrival it keeps the heading and still requests the go
// action, so he runs on through the point while the return value of 0 tells the caller he has
// reached it.
float PersonPhysic::GotoContinue(unsigned int avoid) {
  m_movingLock = 0;
  m_translationMode = 1;
  const float d = CalcDistanceToTarget();
  float result = 0.0f;
  if (d < GetStopRadius()) {
    m_atTarget = 1;
  } else {
    m_atTarget = 0;
    m_targetDirection = CalcDirectionToTarget();
    DoAvoidance(avoid);
    result = d;
  }
  SetTargetAction(int(m_cpuGotoAction));
  return result;
}
