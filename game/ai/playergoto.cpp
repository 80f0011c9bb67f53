// The players' goto behaviours: each chooses the facing, the movement request and, where needed,
// the moving lock, translation mode and target speed of the body, then steers around people.
#include <algorithm>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerphys.h"
#include "game/ai/skill.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kStrafeRange = 144.0f;     // a walk this close to the target is side-stepped
constexpr float kDefenseArrived = 18.0f;
constexpr float kInLineCosine = 0.985f;    // about 9.9 degrees off the man's line to the rim
constexpr float kProtectCone = 112.5f;     // beyond it a protected dribble becomes a normal one
// In inches, 25 feet: a shorter trip starts as an ordinary GotoStop.
constexpr float kTransitionMinimum = 300.0f;

enum BallPathMode { BallPathNone = 0, BallPathBackIn = 1, BallPathProtect = 2 };

bool Jogs(uint32_t g) { return (g & (PersonPhysic::PhysJog | PersonPhysic::PhysRun)) != 0; }

}  // namespace

// Returns true while the skill damps a collision, and drops turbo in that case. With requestWalk
// false the action is left to the caller. Without a player or skill it changes nothing.
bool t_PlayerPhysic::DampIfColliding(bool requestWalk) {
  PlayerSkill *skill = m_player ? m_player->m_currentSkill : nullptr;
  if (!skill || !skill->IsDampingCollision()) return false;
  if (requestWalk) SetTargetAction(PhysWalk);
  m_turbo = 0;
  return true;
}

// A locked or fallen player faces where the collision put him. The goto methods call this last,
// since anything setting m_targetDirection afterwards would undo it.
void t_PlayerPhysic::ApplyCollisionHeading() {
  const PersonSkillSharedData &r = m_player->m_personRecord;
  if (r.m_locked || r.m_collisionMode == PersonSkill::CollisionFallen) m_targetDirection = m_collisionDirection;
}

// The distance needed to brake from the current speed, to be compared with the distance left.
// Speed 6 with deceleration 1 gives 36 - 6 = 30; at speed 0.5 the result would be negative and
// becomes 0. A deceleration of zero or less also gives 0, which avoids the division.
float t_PlayerPhysic::StoppingDistance() const {
  if (m_deceleration <= 0.0f) return 0.0f;
  return std::max(0.0f, m_speed * m_speed / m_deceleration - m_speed);
}

float t_PlayerPhysic::GotoStop(unsigned int flags, bool slide) {
  // Any goto other than GotoTransition ends a running transition, so the next one must qualify
  // again.
  m_transitionStart = 0.0f;
  const float d = PersonPhysic::GotoStop(flags, slide);
  if (!m_atTarget) {
    DampIfColliding(true);
    SetPostupDirection(m_targetDirection);
  }
  ApplyCollisionHeading();
  return d;
}

float t_PlayerPhysic::GotoContinue(unsigned int flags) {
  m_transitionStart = 0.0f;
  const float d = PersonPhysic::GotoContinue(flags);
  if (!m_atTarget) SetPostupDirection(m_targetDirection);
  // Damping applies here even at the target, unlike in GotoStop, because he does not mean to stop
  // there.
  DampIfColliding(true);
  ApplyCollisionHeading();
  return d;
}

// Sets m_screenStopRadius, the distance at which GotoPick stops walking and sets the screen. It
// has to be computed for the current target before GotoPick relies on it.
void t_PlayerPhysic::CalcPickStopRadius(Person *screened) {
  m_targetDirection = CalcDirectionToTarget();
  // Already within the normal radius, there is no room for the approach clip, so the normal radius
  // serves.
  if (CalcDistanceToTarget() < GetStopRadius()) {
    m_screenStopRadius = m_stopRadius;
    return;
  }
  // The direction from the screen spot to the screened man; without one, his own approach
  // direction, which makes the angle below zero and selects clip 330.
  const float a = screened && screened->m_physic ? t_Physic::CalcDirection(m_target, screened->m_physic->GetPosition())
                                                 : m_targetDirection;
  const int clip = std::fabs(t_Physic::GetNormalDirection(m_targetDirection, a)) > 60.0f ? 331 : 330;
  const Vec3 root = t_AnimPhysic::GetRootTrans(m_player, clip, t_Frame(t_SemanticsFrame::LastFrame(m_player, clip)));
  // The clip's own root travel plus a quarter: a clip that moves him 40 inches gives a radius of
  // 50.
  m_screenStopRadius = 1.25f * t_Physic::CalcDistance(root);
}

float t_PlayerPhysic::GotoPick(Person *screened, unsigned int flags) {
  m_movingLock = 0;
  m_translationMode = 1;
  m_transitionStart = 0.0f;
  const float d = CalcDistanceToTarget();
  float result = d;
  // From here the result is 0 even while he is still turning; m_atTarget tells whether the screen
  // has really started.
  if (d < m_screenStopRadius) {
    result = 0.0f;
    // The target moves to his own spot, so he does not walk on toward the old one while he turns
    // or plays the clip.
    m_target = Vec3(m_position.x, 0.0f, m_position.z);
    const float n = t_Physic::GetNormalDirection(m_facing, m_destDirection);
    const bool side = std::fabs(n) > 60.0f;
    // More than 60 degrees off, he turns only to within 90 degrees of the wanted facing and lets
    // the side clip do the rest. With a wanted facing of 120 and a positive n, he turns to 30.
    if (side)
      m_targetDirection = t_Physic::ClampDirection(m_destDirection + (n < 0.0f ? 90.0f : -90.0f));
    else
      m_targetDirection = m_destDirection;
    // No screen clip starts until he faces within 20 degrees of the chosen direction; until then
    // m_atTarget stays 0 and this branch runs again.
    if (std::fabs(t_Physic::GetNormalDirection(m_facing, m_targetDirection)) <= 20.0f) {
      t_Action &action = m_player->m_action;
      if (side) {
        m_atTarget = action.SetActionPick(1, n < 0.0f ? SequenceInfo::Left : SequenceInfo::Right);
      } else if (screened && screened->m_physic &&
                 CalcDistance(screened->m_physic) < 0.9f * (m_screenStopRadius + m_player->m_radius + screened->m_radius)) {
        // Close to the screened man he skips the approach clip and takes the held screen at once,
        // the same pick that fe_PickEndFrame starts. With a stop radius of 30 and two body radii
        // of 15, that means under 0.9 x 60 = 54 inches.
        m_atTarget = action.SetActionPick(2, SequenceInfo::Right);
        GetModelOrientation();
        m_player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionAnchored);
      } else {
        m_atTarget = action.SetActionPick(0, SequenceInfo::Right);
      }
    } else {
      m_atTarget = 0;
    }
  } else {
    m_atTarget = 0;
    SetTargetAction(int(m_cpuGotoAction));
    // A walk over the last 144 inches locks the moving direction apart from the facing, so he can
    // side-step; otherwise he turns to face the target.
    if (m_cpuGotoAction == PhysWalk && d <= kStrafeRange) {
      m_movingLock = 1;
      SetMovingTargetDirection(CalcDirectionToTarget());
    } else {
      m_targetDirection = CalcDirectionToTarget();
    }
    DoAvoidance(flags);
  }
  ApplyCollisionHeading();
  return result;
}

// Steers a defender to his spot. Guarding the ball, he keeps a stance and paces himself on the
// holder; off the ball he moves with the ordinary goto action. Returns 0 on arrival, else the
// distance.
float t_PlayerPhysic::GotoDefense(unsigned int flags) {
  m_transitionStart = 0.0f;
  t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  const bool help = DefenseJob::m_pHelpDefender == m_player;
  // The help defender takes the ball holder as his man. With nobody holding the ball he falls back
  // to his own assignment, which may be null.
  t_Player *man = help && holder ? holder : m_player->GetPlayerIDefend();
  const bool manHasBall = man && man == holder;
  const float d = CalcDistanceToTarget();
  m_movingLock = 0;
  m_translationMode = 1;
  // The rim the offence attacks: every rim reference here, the alignment test included.
  const Vec3 &rim = t_Basket::GetPosition();

  if (manHasBall) {
    const float defenderX = std::fabs(m_position.x);
    const float holderX = std::fabs(man->m_playerPhysic.m_position.x);
    const float toHolder = t_Physic::GetPlayerDirection(m_player, man);
    // Absolute x makes the test work at both ends of the court. For a rim at 500, a defender at
    // 480 and a holder at 470 pass: 480 is under 488 and 474 is under 480.
    if (defenderX < std::fabs(rim.x) - 12.0f && holderX + 4.0f < defenderX) {
      // Nearer the baseline than the holder: turn from facing out from the rim toward the holder.
      const float b = t_Basket::GetDirectionToPlayer(m_player);
      // Blends by distance: at 240 inches or more he faces the holder fully, at 60 inches he has
      // turned a quarter of the way. With b 0 and toHolder 40 that gives 10.
      const float t = std::clamp(t_Physic::GetPlayerDistance(m_player, man) / 240.0f, 0.0f, 1.0f);
      m_targetDirection = std::clamp(b + (toHolder - b) * t, -180.0f, 180.0f);
    } else {
      m_targetDirection = toHolder;
    }
  } else {
    m_targetDirection = m_destDirection;
    m_movementMode = 0;
  }

  int atTarget = 0;
  if (d < kDefenseArrived) {
    atTarget = 1;
    // With no ball holder, or no need for a stance, arrival is a plain stand.
    if (!holder || !m_player->m_defenseSkill->ShouldPlayerBeInDefenseStance(help)) {
      SetTargetAction(PhysStand);
      m_movementMode = 0;
    } else {
      const Vec3 u1 = (m_position - rim).normalized();
      const Vec3 u2 = man ? (man->m_playerPhysic.m_position - rim).normalized() : u1;
      // The dot product of two unit vectors from the rim is the cosine of the angle between
      // defender and man. A missing or standing man counts as lined up, so the defender does not
      // shuffle for nothing.
      if (!man || man->m_playerPhysic.IsStanding() || u1.dot(u2) > kInLineCosine) {
        if (manHasBall) {
          m_translationMode = 0;
          SetTargetAction(PhysBackInStand);
          m_movementMode = 1;
        } else {
          SetTargetAction(PhysStand);
          m_movementMode = 0;
        }
      } else {
        // His man moves off the line to the rim: shuffle back onto it.
        atTarget = 0;
        m_movementMode = 1;
        m_movingLock = 1;
        SetMovingDirection(CalcDirectionToTarget());
        m_translationMode = 1;
        SetTargetAction(PhysStrafeMove);
        // Half the remaining distance, at most 3: 4 inches away he moves at 2, from 6 inches on at
        // 3.
        m_targetSpeed = std::min(0.5f * d, 3.0f);
        // The speed is set directly, so the short shuffle starts without building up. It survives
        // the reset at the end because atTarget is 0 again.
        m_speed = m_targetSpeed;
        SetPostupDirection(m_movingDirection);
      }
    }
  } else {
    // Nonzero only when his man has the ball, which is why man can be used without a null test in
    // the branch below.
    m_movementMode = manHasBall ? m_player->m_defenseSkill->ShouldPlayerBeInDefenseStance(false) : 0;
    if (m_movementMode) {
      m_movingLock = 1;
      SetMovingDirection(CalcDirectionToTarget());
      m_translationMode = 1;
      SetTargetAction(PhysStrafeMove);
      const float s = StoppingDistance();
      const PersonPhysic &his = man->m_playerPhysic;
      float v = his.m_step;
      bool beaten = false;
      const float hisRim = t_Basket::GetPlayerDistance(man);
      const float myRim = t_Basket::GetPlayerDistance(m_player);
      // Has the ball holder's step around the rim taken him past the defender?
      const float a = t_Basket::GetDirectionToPlayer(m_player);
      const float b = t_Basket::GetDirectionToPlayer(man);
      const float goal = man->m_action.GetFrameGoalSpeed();
      const float x = goal > 0.0f ? his.m_step / goal * 10.0f : 0.0f;
      // The angle the holder's scaled step covers around the rim. At full goal speed x is 10, so
      // 100 inches from the rim the sweep is about 5.7 degrees. The clamp keeps asin in its domain
      // when he is very near the rim.
      const float sweep = hisRim > 0.0f ? std::asin(std::clamp(x / hisRim, -1.0f, 1.0f)) * kDegreesPerRadian : 0.0f;
      // The holder's angular lead over the defender, its sign chosen by whether he faces toward
      // +z. A lead of 8 against a sweep of 5.7 means the defender is beaten.
      const float lead = std::fabs(his.m_facing) < 90.0f ? b - a : a - b;
      beaten = sweep < lead;
      // The same angular speed around the rim.
      v = hisRim > 0.0f ? his.m_step / hisRim * myRim : his.m_step;
      if (!beaten) {
        const uint32_t his_action = his.m_currentPhysAction;
        // Tested from the fastest gait down, so an action with both turbo and jog bits gets 1.3.
        // The extra lets a defender who is still in front stay there.
        if (his_action & PhysTurbo)
          v += 1.3f;
        else if (his_action & PhysJog)
          v += 1.1f;
        else if (his_action & (PhysWalk | PhysBendMove))
          v += 0.7f;
        v = std::min(v, 15.0f);
      } else {
        // A beaten defender gets slightly less than the matching speed, so the holder keeps his
        // advantage.
        v -= 0.5f;
      }
      // The minimum is higher against a man who is not moving, so the defender still closes up
      // when the matched speed is near zero.
      const float floor = his.IsMoving() ? 3.0f : 4.5f;
      // The minimum wins over the strafe limit: the limit is applied only to a beaten defender
      // whose speed already reaches the minimum.
      if (v < floor)
        v = floor;
      else if (beaten)
        v = std::min(v, GetStrafeTargetSpeed(false, m_turbo != 0));
      // Once the braking distance reaches the distance left, the target speed falls to 0; before
      // that it never exceeds the distance left.
      m_targetSpeed = s < d ? std::min(v, d) : 0.0f;
      SetPostupDirection(m_movingDirection);
    } else {
      // Here damping only takes away turbo; the action is set next whatever the result.
      DampIfColliding(false);
      SetTargetAction(int(m_cpuGotoAction));
      if (m_cpuGotoAction == PhysWalk) {
        m_movingLock = 1;
        SetMovingTargetDirection(CalcDirectionToTarget());
      } else {
        m_targetDirection = CalcDirectionToTarget();
      }
      DoAvoidance(flags);
      // Set after the avoidance, so it uses the heading the avoidance left.
      SetPostupDirection(m_targetDirection);
    }
  }
  m_atTarget = atTarget;
  // Only a real arrival stops him; the realigning shuffle above has cleared atTarget and keeps its
  // speed.
  if (atTarget) m_speed = m_targetSpeed = 0.0f;
  ApplyCollisionHeading();
  return atTarget ? 0.0f : d;
}

// Moves the ball holder by one of three dribbles: backing in, protecting the ball, or the normal
// one. The choice starts from whether a defender is in his path and is then limited by distance,
// direction and the right to dribble.
float t_PlayerPhysic::GotoPlayerWithBall(unsigned int flags, bool keepMoving) {
  m_transitionStart = 0.0f;
  m_movingLock = 0;
  m_translationMode = 1;
  int mode = m_player->m_offenseSkill ? m_player->m_offenseSkill->IsPlayerInBallPath() : BallPathNone;
  PlayerSkill *skill = m_player->m_currentSkill;
  const float d = CalcDistanceToTarget();
  float result = d;

  if (d < GetStopRadius()) {
    // With keepMoving set, nothing is changed inside the stop radius: the previous request goes on
    // and the result stays the distance.
    if (!keepMoving) {
      m_atTarget = 1;
      if (mode != BallPathNone) {
        // With a defender in the way he keeps the dribble alive while standing.
        skill->ChangeDribbleState(true);
        if (mode == BallPathBackIn) {
          m_translationMode = 0;
          SetTargetAction(PhysBackInStand);
          m_targetDirection = t_Basket::GetDirectionToPlayer(m_player);
        } else {
          m_player->m_ballSkill->ProtectBall(PhysBendStand, true);
          m_targetDirection = m_destDirection;
        }
      } else {
        SetTargetAction(PhysStand);
        m_targetDirection = m_destDirection;
      }
      m_speed = m_targetSpeed = 0.0f;
      result = 0.0f;
      SetModelPosition();
      m_target = Vec3(m_position.x, 0.0f, m_position.z);
    }
  } else if (!m_player->m_personRecord.m_mayDribble) {
    // He may not dribble, so he stands where he is. The target is pulled to his position, but the
    // result is still the distance measured on entry and m_atTarget is not set.
    if (mode == BallPathBackIn) {
      m_translationMode = 0;
      SetTargetAction(PhysBackInStand);
      m_targetDirection = t_Basket::GetDirectionToPlayer(m_player);
      m_targetSpeed = 0.0f;
    } else {
      SetTargetAction(PhysStand);
    }
    SetTargetToPosition();
    skill->ChangeDribbleState(false);
  } else {
    m_atTarget = 0;
    skill->ChangeDribbleState(true);
    const float toTarget = CalcDirectionToTarget();
    // Going away from the rim there is no point in shielding the ball. With the rim at 0 and the
    // target at 120 degrees he switches to the normal dribble; at 100 he keeps his mode.
    if (std::fabs(t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(m_player), toTarget)) > kProtectCone)
      mode = BallPathNone;
    if (mode == BallPathBackIn) {
      m_movingLock = 1;
      m_translationMode = 0;
      // He faces out from the rim, his back to it, while the moving lock lets him travel toward
      // the target.
      m_targetDirection = t_Basket::GetDirectionToPlayer(m_player);
      SetMovingDirection(toTarget);
      SetTargetAction(PhysBackInMove);
      m_targetSpeed = StoppingDistance() < d ? std::min(m_backInTargetSpeed, d) : 0.0f;
      SetPostupDirection(m_movingDirection);
    } else if (mode == BallPathProtect) {
      m_movingLock = 1;
      m_translationMode = 1;
      // Within 5 inches of the stop radius he keeps his present heading, since the direction to so
      // near a target swings with every small step.
      SetMovingTargetDirection(d - m_stopRadius > 5.0f ? toTarget : m_targetDirection);
      m_player->m_ballSkill->ProtectBall(PhysBendMove, true);
      m_targetSpeed = std::min(m_backInTargetSpeed, d);
      SetPostupDirection(m_movingDirection);
    } else {
      uint32_t request = PhysWalk;
      // While damped, the walk has already been requested and request stays PhysWalk, so the
      // facing below is handled as for a walk.
      if (!DampIfColliding(true)) {
        const uint32_t g = m_cpuGotoAction;
        // The order matters: slowing down near the target comes before the braking steps of a run.
        // A standing player is given the plain action instead of PhysDecel, so that he can start
        // moving at all.
        if (Jogs(g) && d < GetDecelRadius())
          request = IsMoving() ? uint32_t(PhysDecel) : g;
        else if ((g & PhysRun) && InDecelRunRadius(d))
          request = g | PhysBreakdown;
        else if (m_currentPhysAction & PhysBreakdown)
          request = m_requestedPhysAction;  // the braking steps go on
        else
          request = g;
        SetTargetAction(int(request));
      }
      SetHandTarget(GetDribbleHand());
      if (request == PhysWalk) {
        m_movingLock = 1;
        SetMovingTargetDirection(toTarget);
      } else {
        m_targetDirection = toTarget;
      }
      DoAvoidance(flags);
      SetPostupDirection(m_targetDirection);
    }
  }
  ApplyCollisionHeading();
  return result;
}

float t_PlayerPhysic::GotoTransition(unsigned int flags, int backPedal, int back) {
  const float d = CalcDistanceToTarget();
  // Zero means no transition is running. GotoStop leaves it at zero, so the conditions are tested
  // again on each call; once started, the transition goes on even when less than 300 inches
  // remain.
  if (m_transitionStart == 0.0f) {
    if (!(t_Court::IsInBackCourt(m_player) && t_Court::IsInFrontCourt(m_target) && d >= kTransitionMinimum))
      return GotoStop(flags, false);
    m_transitionStart = d;
    m_transitionTarget = m_target;
  }
  // The transition target follows m_target while he is in the back court and keeps its last value
  // once he has crossed.
  if (t_Court::IsInBackCourt(m_player)) m_transitionTarget = m_target;
  m_movingLock = 0;
  m_translationMode = 1;
  const float h = CalcDirectionToTarget();

  if (d < GetStopRadius()) {
    m_atTarget = 1;
    m_targetDirection = m_destDirection;
    SetTargetAction(PhysStand);
    SetModelPosition();
    // Clearing the start lets the next call judge a new transition from scratch.
    m_transitionStart = 0.0f;
    m_transitionTarget = Vec3();
    ApplyCollisionHeading();
    return 0.0f;
  }
  m_atTarget = 0;
  // Quadrant 2 is behind him. With a start of 400 and a deceleration radius of 60, he back-pedals
  // while more than 340 inches remain, then turns and runs. This path returns before the
  // avoidance.
  if (backPedal && GetNormalQuadrant(h) == 2 && m_transitionStart - d < GetDecelRadius()) {
    // The first steps back-pedal toward a target behind him.
    m_movingLock = 1;
    SetMovingTargetDirection(h);
    SetTargetAction(backPedal);
    ApplyCollisionHeading();
    return d;
  }
  const uint32_t g = m_cpuGotoAction;
  if (!back) {
    uint32_t request;
    // Unlike with the ball, a jog becomes PhysDecel here without asking whether he is moving.
    if (d < GetDecelRadius())
      request = Jogs(g) ? uint32_t(PhysDecel) : g;
    else if (((g & PhysRun) && InDecelRunRadius(d)) || (m_currentPhysAction & PhysBreakdown))
      request = g | PhysBreakdown;
    else
      request = g;
    SetTargetAction(int(request));
    m_targetDirection = h;
  } else if (d < GetBackInRadius()) {
    // Near the target he turns his back to it and keeps moving there, so he arrives facing the way
    // he came. The requested quadrant 2 matches this backward movement.
    m_movingLock = 1;
    m_targetDirection = t_Physic::ClampDirection(h + 180.0f);
    SetMovingDirection(h);
    m_movingQuadrantRequested = 2;
    // A run asked for here is a plain jog: turbo stays off.
    SetTargetAction(uint32_t(back) == PhysRun ? int(PhysJog) : back);
  } else {
    // Still outside the back-in radius, he runs facing the target with the ordinary action.
    m_targetDirection = h;
    SetTargetAction(int(g));
  }
  DoAvoidance(flags);
  SetPostupDirection(m_targetDirection);
  ApplyCollisionHeading();
  return d;
}
