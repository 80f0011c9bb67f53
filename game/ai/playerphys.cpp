/*
 * Moves a player's body tick by tick and passes changes of gait, dribble and hand to the action
 * layer. Requests and targets such as m_requestedPhysAction, m_handTarget and m_dribbleTarget are
 * set beforehand; Update then settles direction, state, speed and position in that order, between
 * two optional callbacks. UpdateState turns the requests into current values, but a gait change
 * takes the new hand and dribble over only when the m_changeAction callback accepts it. Init has
 * to run first, since Update does nothing without m_player.
 */
#include "game/ai/playerphys.h"

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/basket.h"
#include "game/ai/fatigue.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/animation/Kinematics.h"

Vec3 t_PlayerPhysic::ProjectPosition(int ticks, float heading, int clip) const {
  Vec3 at = m_position;
  if (m_player && ticks > 0) {
    // The clip's travel is turned by the heading before it is added to the position, and its
    // height is dropped.
    const Vec3 travel = t_Physic::Rotate2DVector(t_AnimPhysic::GetProjectedPosition(m_player, t_GameFrame(ticks), clip), heading);
    at.x += travel.x;
    at.z += travel.z;
  }
  at.y = 0.0f;
  return at;
}

float t_PlayerPhysic::Scale() const { return m_player ? m_player->GetScale().x : 1.0f; }

float t_PlayerPhysic::GetStopRadius() {
  // The result is stored as well, which is why Init can call this once without using the return
  // value.
  m_stopRadius = 18.0f * Scale();
  return m_stopRadius;
}
float t_PlayerPhysic::GetDecelRadius() { return 80.0f * Scale(); }
bool t_PlayerPhysic::InDecelRunRadius(float d) {
  // A band 12 inches deep: at scale 1 it holds for 108 < d < 120, both ends excluded.
  const float s = Scale();
  return 120.0f * s - 12.0f < d && d < 120.0f * s;
}
float t_PlayerPhysic::GetBackInRadius() { return 264.0f * Scale(); }

void t_PlayerPhysic::Init(t_Player *player) {
  PersonPhysic::Init();
  m_backInTargetSpeed = 1.0f;
  m_controlledBackInSpeed = 4.0f;
  m_acceleration = 1.0f;
  m_deceleration = 2.0f;
  m_movementMode = 0;
  m_turnRate = 540.0f / Kinematics::s_updateRate;
  m_transitionTarget = Vec3();
  m_parent = m_owner = player;
  // Set before the GetStopRadius calls below, which read the scale through this pointer.
  m_player = player;
  m_transitionStart = 0.0f;
  GetStopRadius();
  m_personIndex = player->m_index;
  m_playerFlag = 1;
  m_team = player->m_team;
  m_screenStopRadius = GetStopRadius();
  m_changeAction = nullptr;
  m_postUpdate = m_preUpdate = nullptr;
  m_skillStep = Vec3();
}

void t_PlayerPhysic::Update() {
  if (!m_active || !m_player || !m_player->m_model) return;
  if (m_preUpdate) m_preUpdate(this);
  UpdateDirection();
  UpdateState();
  UpdateSpeed();
  UpdatePosition();
  EndTick();
  // Last in the tick, so a skill's callback can replace the position that the steps above worked
  // out.
  if (m_postUpdate) m_postUpdate(this);
}

void t_PlayerPhysic::UpdateState() {
  t_Action &action = m_player->m_action;
  if (m_movingLock) {
    m_movingQuadrantRequested = t_Physic::GetQuadrant(t_Physic::GetNormalDirection(m_facing, m_movingDirection));
  } else if (m_movingQuadrantRequested != -1) {
    m_movingQuadrantRequested = -1;
    // A sideways or backward quadrant stays current, so the change re-plays the forward gait.
    if (m_movingQuadrant == 0) m_movingQuadrant = -1;
  }
  // The turbo bit is rebuilt from m_turbo and granted only to a moving gait. Without this a
  // standing player holding turbo would differ from his current action and ask for a change.
  const uint32_t given = m_requestedPhysAction;
  m_requestedPhysAction &= ~uint32_t(PhysTurbo);
  if (m_turbo && (given & PhysMovingMask)) m_requestedPhysAction |= PhysTurbo;

  if (m_currentPhysAction != m_requestedPhysAction || m_movingQuadrant != m_movingQuadrantRequested) {
    if (m_changeAction) {
      // The action layer gets the wanted hand and dribble before the callback, so the new gait can
      // start with them. The body's own copies follow only on acceptance; after a refusal a moving
      // quadrant that still differs brings the request back next tick.
      action.SetHand(m_handTarget);
      action.SetDribbleState(m_dribbleTarget);
      if (m_changeAction(m_player, int(m_requestedPhysAction))) {
        m_hand = m_handTarget;
        m_dribble = m_dribbleTarget;
        m_movingQuadrant = m_movingQuadrantRequested;
      }
    }
  } else {
    // With the gait unchanged, one correction at most is made in a tick: a new dribble state for a
    // holder, an ended dribble for a player who lost the ball, or else a plain change of hand.
    const bool holds = m_player->HoldsBall();
    if (holds && m_dribble != m_dribbleTarget) {
      m_dribble = m_dribbleTarget;
      m_hand = m_handTarget;
      action.SetHand(m_hand);
      action.SetDribbleState(m_dribble);
      action.UpdateDribbleState(6);
    } else if (!holds && m_dribble) {
      m_dribble = m_dribbleTarget = 0;
      m_hand = m_handTarget;
      action.SetHand(m_hand);
      action.SetDribbleState(m_dribble);
      action.UpdateDribbleState(6);
    } else if (m_hand != m_handTarget) {
      // The increment at the end of this method makes it 1 in the same tick, so GetDribbleHand
      // keeps the hand for the next 60 ticks.
      m_handChangeTicks = 0;
      m_hand = m_handTarget;
      action.SetHand(m_hand);
      action.ChangeHand(4);
    }
  }
  ++m_handChangeTicks;
  action.Update();
}

void t_PlayerPhysic::SetTurbo(bool on) { m_turbo = on && IsTurboAvailable(); }

bool t_PlayerPhysic::IsTurboAvailable() const { return Fatigue.GetTurbo(m_player) > 0.0f; }

int t_PlayerPhysic::GetCPUGotoActionType() {
  const float d = CalcDistanceToTarget();
  m_cpuGotoAction = d < 84.0f ? PhysWalk : d < 240.0f ? PhysJog : PhysRun;
  return int(m_cpuGotoAction);
}

int t_PlayerPhysic::GetDefenseCPUGotoActionType() {
  const float d = CalcDistanceToTarget();
  // Closer limits than in GetCPUGotoActionType: at 100 inches a defender runs where the other rule
  // gives a jog.
  m_cpuGotoAction = d < 48.0f ? PhysWalk : d < 96.0f ? PhysJog : PhysRun;
  return int(m_cpuGotoAction);
}

void t_PlayerPhysic::SetDestDirection(float heading) {
  const float h = t_Physic::ClampDirection(heading);
  // A defender keeps his heading through small changes; the difference is taken as it stands.
  if (m_player && m_player->m_team == GameState.m_defenseTeam && std::fabs(h - m_destDirection) < 10.0f) return;
  m_destDirection = h;
}

float t_PlayerPhysic::GetNormalDirection(const t_PlayerPhysic *other) const {
  if (other == this) return 0.0f;
  return t_Physic::GetNormalDirection(m_facing, t_Physic::GetPlayerDirection(m_player, other->m_player));
}

float t_PlayerPhysic::GetNormalDirection(const t_BallPhysic *) const {
  return t_Physic::GetNormalDirection(m_facing, t_Physic::GetBallDirection(m_player));
}

int t_PlayerPhysic::GetShotDistanceType() const {
  const float d = t_Basket::GetPlayerDistance(m_player);
  return d < 140.0f ? 1 : d < 280.0f ? 2 : d < 328.0f ? 3 : 4;
}

int t_PlayerPhysic::GetDribbleHand() {
  if (m_handChangeTicks < 61) return m_hand;
  const float a = t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(m_player), m_facing);
  // Between -11.25 and 11.25 degrees the hand stays as it is, so small wobbles about the line to
  // the basket do not flip it.
  if (m_hand == 0 && a > 11.25f) return 1;
  if (m_hand == 1 && a < -11.25f) return 0;
  return m_hand;
}

void t_PlayerPhysic::ForceHand(int hand) {
  // Compared before the base call, which may replace m_hand.
  if (hand != m_hand) m_handChangeTicks = 0;
  PersonPhysic::ForceHand(hand);
}

float t_PlayerPhysic::GetStrafeTargetSpeed(bool slow, bool turbo) {
  const float r = float(m_player && m_player->m_ratings ? m_player->m_ratings[14] : 0);
  const bool sideways = m_movingQuadrantRequested == 1 || m_movingQuadrantRequested == 3;
  // With a rating of 80, fast sideways turbo gives 1.2 + 8 = 9.2. Slow movement scales wholly with
  // the rating: 4.0 sideways with turbo, 3.2 forward or back, where turbo adds nothing.
  if (!slow) return (turbo ? 1.5f * r * 0.01f : 0.0f) + (sideways ? 8.0f : 6.0f);
  return sideways ? ((turbo ? 2.0f : 0.0f) + 3.0f) * r * 0.01f : 4.0f * r * 0.01f;
}

bool t_PlayerPhysic::SetTargetPositionBallHandler(Vec3 &p) { return SetTargetPositionBallHandler(p.x, p.z); }

bool t_PlayerPhysic::SetTargetPositionBallHandler(float &x, float &z) {
  // True means the new target was not taken.
  if (m_player->CheckForCharging(x, z)) return true;
  SetTargetPosition(x, z, true);
  return false;
}

void t_PlayerPhysic::SnapToPosition(Vec3 &p, float heading) {
  m_scale = Vec3::ONES;
  m_player->SetTranslationScale(m_scale);
  m_player->m_tasks.ClearAllSequence();
  m_player->m_action.ClearAction();
  m_player->m_currentSkill->SetCollisionMode(1);
  ForceAction(PhysStand);
  m_position = p;
  // Target and position are made equal so that no earlier goto pulls him away from the new spot.
  m_target = m_position;
  SetAllDirection(heading);
  SetModelPosition();
  m_player->m_action.SetActionStand(0);
}
