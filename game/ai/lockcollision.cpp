/*
 * Runs the post-up, in which an attacker backs toward the rim against his defender and the two
 * move as a pair. Each player has his own LockedCollision, linked through m_partner; the
 * attacker's object does the work and writes to both. GetIntoLockedCollision tests and starts the
 * lock, SetupLockCollision sets or changes the hold, and UpdateLockCollision reads the sticks,
 * decides on release and places the bodies every tick. ClearLockCollision frees both players and
 * must come before any shot or end move. Static state allows one lock at a time.
 */
#include "game/ai/lockcollision.h"

#include <algorithm>
#include <cmath>

#include "game/ai/action.h"
#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/fouls.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/skill.h"
#include "game/sound/Comment.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

// Shared by all players: while it is set, GetIntoLockedCollision refuses every other pair.
bool LockedCollision::s_lockInProgress = false;
// Spaces out a computer defender's changes of hold.
t_Timer LockedCollision::s_positioningTimer;

namespace {

const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.m_position; }
Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  return v;
}
const Vec3 &Rim(const t_Player *p) { return t_Basket::GetPosition(p); }
// Headings between the attacker's rim and a player, from this tick's positions.
float ToRim(const t_Player *p, const t_Player *attacker) { return t_Physic::CalcDirection(Pos(p), Rim(attacker)); }
// The reverse of ToRim; a player given this heading has his back to the rim.
float FromRim(const t_Player *p, const t_Player *attacker) { return t_Physic::CalcDirection(Rim(attacker), Pos(p)); }
float RimDistance(const t_Player *p, const t_Player *attacker) { return t_Physic::CalcDistance(Pos(p), Rim(attacker)); }
bool Critical(const t_Player *p) { return p->m_action.IsActionCritical(); }
bool BallInPass() {
  const int hold = t_Ball::g_gameBall.m_ai.m_holdMode;
  return hold == t_BallAI::HoldPass || hold == t_BallAI::HoldInboundPass;
}
// Accepts null, so a lock without a partner can be asked for its partner's lock.
LockedCollision *LockOf(const t_Player *p) { return p ? p->m_playerRecord.m_lockedCollision : nullptr; }

// A player's headings: the physics' four and the collision heading.
void SetHeadings(t_Player *p, float h) {
  p->m_playerPhysic.SetAllDirection(h);
  p->m_playerPhysic.SetCollisionDirection(h);
}

// The clamp bounds the weight ratios in UpdateLockForce and keeps their divisors above zero. A
// player without a record counts as 150.
float Weight(const t_Player *p) {
  const float w = p->m_record ? float(p->m_record->m_weight) : 0.0f;
  return std::clamp(w, 150.0f, 350.0f);
}

// The player out of the lock: scales back to one, flags down, standing where the lock left him.
void ReleasePlayer(t_Player *p, LockedCollision *lock, t_Player *attacker) {
  p->SetTranslationScale(Vec3::ONES);
  p->m_personRecord.m_locked = 0;
  if (lock) {
    lock->m_releasePending = 0;
    lock->m_partner = nullptr;
    lock->m_pendingExit = 0;
    lock->m_timer.Clear();
  }
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetModelPosition();
  // The attacker keeps his target for now, because it may be a real destination; the case of the
  // rim is handled below.
  if (p != attacker) physic.SetTargetToPosition();
  // A critical action goes on playing; clearing it here would cut it off.
  if (Critical(p)) return;
  physic.GetModelOrientation();
  SetHeadings(p, FromRim(attacker, attacker));
  // SetupLockCollision forced his target onto the rim. If it is still there he would walk to it
  // once free, so it is moved to where he stands.
  if (p == attacker && t_Physic::CalcDistance(physic.m_target, Rim(attacker)) <= 1.0f) physic.SetTargetToPosition();
  p->m_action.ClearAction();
  p->m_action.SetActionStand(0);
  physic.ForceAction(PersonPhysic::PhysStand);
}

void Trace(const char *what, const t_Player *o, const t_Player *d, int type) {
  if (host::traceEnabled())
    host::trace("post-up lock %s player %d with %d type %d", what, o ? o->m_index : -1, d ? d->m_index : -1, type);
}

}  // namespace

LockedCollision *LockedCollision::PartnerLock() const { return LockOf(m_partner); }

void LockedCollision::Init() {
  m_enabled = m_pendingExit = m_updated = m_offenseSide = m_releasePending = m_ballRequest = 0;
  m_lockType = m_previousLockType = BaseStraight;
  m_phase = PhaseNone;
  m_lockPosition = m_basketVector = m_defensiveOffset = m_defenderStart = Vec3();
  m_separation = 0.0f;
  m_timer.Clear();
  m_dribblingIn = m_blendPending = 0;
  m_stickForce = m_inputAngle = m_blendWeight = 0.0f;
  m_inputQuadrant = 0;
  m_partner = nullptr;
  s_lockInProgress = false;
  s_positioningTimer.Clear();
}

// Phase 0 opens a new tick and phase 1 runs it. Both players of a pair pass through here, but the
// defender's update returns at once.
void LockedCollision::CollisionAccounting(int phase) {
  if (phase == 0) m_updated = 0;
  if (phase == 1 && m_owner && m_owner->m_personRecord.m_locked) UpdateLockCollision();
}

bool LockedCollision::IsLockTimed() const {
  return m_owner && m_owner->IsComputerPlayer() && (!m_partner || m_partner->IsComputerPlayer());
}

// Maps a transition or a change of hold to the hold it leads to: right-to-straight gives straight,
// straight-to-right gives right. Base types come back unchanged.
int LockedCollision::GetBaseLockType(int type) {
  switch (type) {
    case TransitionStraight:
    case TransitionOther:
    case EndRightToStraight:
    case EndLeftToStraight: return BaseStraight;
    case TransitionRight:
    case EndStraightToRight: return BaseRight;
    case TransitionLeft:
    case EndStraightToLeft: return BaseLeft;
    default: return type;
  }
}

int LockedCollision::GetNextLockType(int type) {
  if (IsTransition(type) || IsEndVariant(type)) return GetBaseLockType(type);
  return type;
}

// ---- Entry ---------------------------------------------------------------------------------------

bool LockedCollision::IsOffensePositionPostup() const {
  const t_Player *o = m_owner;
  const float d = RimDistance(o, o);
  // The minimum distance applies to entry alone. Once locked he may back in to the rim without
  // losing the hold.
  const float nearest = o->m_personRecord.m_locked ? 0.0f : kNearest;
  if (d <= nearest || d >= kFarthest || t_Court::IsBehindBackboard(o)) return false;
  return t_Ball::g_gameBall.m_ai.m_holder || BallInPass();
}

bool LockedCollision::IsOffenseLinedUp() const {
  const t_Player *o = m_owner;
  if (o->HoldsBall()) return true;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  if (!holder) return BallInPass();
  // Rim, attacker and ball holder must lie roughly on one line, with the holder on the far side
  // from the rim. Someone 30 degrees off that line still counts; a pass in flight counts without
  // this check.
  const float line = t_Physic::GetNormalDirection(FromRim(o, o), t_Physic::CalcDirection(Pos(o), Pos(holder)));
  return std::fabs(line) <= 30.0f;
}

// Closer than this he is no longer pushed forward, so the pair stops short of the rim.
bool LockedCollision::IsOffensePositionMoveable() const { return RimDistance(m_owner, m_owner) > 18.0f; }

// Attempts to lock the owner, as attacker, with defender d. With test set it answers whether the
// lock is possible and changes nothing. The pair must be on the court, at most 72 apart, and not
// in critical actions.
int LockedCollision::GetIntoLockedCollision(t_Player *d, bool test) {
  t_Player *o = m_owner;
  LockedCollision *dl = LockOf(d);
  if (!o || !d || !dl || !m_enabled || !dl->m_enabled || s_lockInProgress) return 0;
  if (o->IsComputerPlayer() && o->IsOutsidePlayer()) return 0;
  if (Critical(o) || Critical(d)) return 0;
  if (!t_Court::IsOnCourt(o) || !t_Court::IsOnCourt(d)) return 0;
  if (t_Physic::CalcDistance(Pos(o), Pos(d)) > 72.0f) return 0;
  if (!IsOffensePositionPostup() || !IsOffenseLinedUp()) return 0;
  // The defender has to stand between the attacker and the rim, within 67.5 degrees of the direct
  // line.
  if (std::fabs(t_Physic::GetNormalDirection(ToRim(o, o), t_Physic::CalcDirection(Pos(o), Pos(d)))) > 67.5f) return 0;
  const int octant = o->m_playerPhysic.GetNormalOctant(&d->m_playerPhysic);
  if (octant >= 3 && octant <= 5) return 0;
  if (test) return 1;
  // This stands after the test exit because it can call a foul and stop play.
  if (auto *job = dynamic_cast<DefenseJob *>(d->m_computerAI ? d->m_computerAI->GetCurrentJob() : nullptr);
      job && job->PlayerShouldFoulIntentionally() &&
      Fouls.DefensiveFoul(d, o, t_Fouls::DefIntentional, false, 100))
    GameState.InitStopPlay();
  if (!SetupLockCollision(d, CheckDefensivePositioning(d))) return 0;
  // Marked once the setup has succeeded; a refused setup must not block later locks.
  s_lockInProgress = true;
  s_positioningTimer.Set(22, false);
  Comment::HandleBall(Comment::HandleBackIn, o->m_team, o->m_rosterSlot, -1);
  Trace("starts", o, d, m_lockType);
  return 1;
}

// Chooses the side a computer defender takes, from where the attacker stands around the rim and,
// in the middle, from where the defender's team-mate at position 2 can help.
int LockedCollision::CheckDefensivePositioning(t_Player *d) {
  const t_Player *o = m_owner;
  int type = BaseStraight;
  float a = FromRim(o, o);
  // Folds both halves of the circle onto 0 to 180, so -150 becomes 30 and gives left, while 160
  // gives right.
  if (a < 0.0f) a += 180.0f;
  if (a < 45.0f) {
    type = BaseLeft;
  } else if (a > 135.0f) {
    type = BaseRight;
  } else {
    const t_Player *anchor = nullptr;
    for (t_Player *p = t_Player::FirstOfTeam(d->m_team); p; p = p->m_nextTeammate)
      if (p->m_position == 2) {
        anchor = p;
        break;
      }
    // In the middle he leans to one side if the helper is near the rim and 22.5 to 45 degrees off
    // the attacker's line to it. An offset of -30 gives left.
    if (d->m_position != 2 && anchor && RimDistance(anchor, o) < kFarthest) {
      const float diff = t_Physic::GetNormalDirection(ToRim(o, o), t_Physic::CalcDirection(Pos(o), Pos(anchor)));
      if (std::fabs(diff) >= 22.5f && std::fabs(diff) <= 45.0f) type = diff < 0.0f ? BaseLeft : BaseRight;
    }
  }
  // From a side hold, half of the changes go to straight first. SetupLockCollision has no direct
  // step from right to left, so such a wish takes effect through this choice.
  if (type != m_lockType && m_lockType != BaseStraight && Random.Percent(50)) return BaseStraight;
  return type;
}

// A human defender moves the hold one step at a time along left, straight, right with a sideways
// stick. At either end, or with the stick at half or less, the hold stays.
int LockedCollision::CheckHumanDefensivePositioning(t_Player *d) {
  const LockedCollision *dl = LockOf(d);
  if (!dl || dl->m_stickForce <= 0.5f) return m_lockType;
  if (dl->m_inputQuadrant == 1) {
    if (m_lockType == BaseStraight) return BaseRight;
    if (m_lockType == BaseLeft) return BaseStraight;
  } else if (dl->m_inputQuadrant == 3) {
    if (m_lockType == BaseStraight) return BaseLeft;
    if (m_lockType == BaseRight) return BaseStraight;
  }
  return m_lockType;
}

// Serves both the entry and a change of hold during the lock. Returns 0 before anything is written
// if the defender has no lock object or the change has no clip of its own.
int LockedCollision::SetupLockCollision(t_Player *d, int type) {
  t_Player *o = m_owner;
  LockedCollision *dl = LockOf(d);
  if (!dl) return 0;
  const float dirTo = ToRim(o, o), dirFrom = FromRim(o, o);
  Vec3 at;
  if (o->m_personRecord.m_locked) {
    const int base = GetBaseLockType(m_lockType);
    int variant = 0;
    if (base == BaseRight && type == BaseStraight) variant = EndRightToStraight;
    else if (base == BaseLeft && type == BaseStraight) variant = EndLeftToStraight;
    else if (base == BaseStraight && type == BaseRight) variant = EndStraightToRight;
    else if (base == BaseStraight && type == BaseLeft) variant = EndStraightToLeft;
    if (!variant) return 0;
    m_lockType = dl->m_lockType = variant;
    at = Pos(o);
  } else {
    // At entry the meeting point lies half their distance toward the rim: players 40 apart meet 20
    // in front of the attacker.
    at = Pos(o) + t_Physic::UnitVector(dirTo) * (0.5f * t_Physic::CalcDistance(Pos(o), Pos(d)));
    if (o->m_playerPhysic.GetNormalQuadrant(at) != 0 && d->m_playerPhysic.GetNormalQuadrant(at) != 2) {
      // The direct entry goes straight to the base hold, and UpdatePosition blends the defender
      // from his present spot over about ten ticks. The other branch plays a transition clip
      // first.
      m_lockType = dl->m_lockType = type;
      m_blendWeight = dl->m_blendWeight = 1.0f;
      m_blendPending = dl->m_blendPending = 1;
      m_defenderStart = dl->m_defenderStart = Pos(d);
    } else {
      m_lockType = dl->m_lockType =
          type == BaseRight ? TransitionRight : type == BaseLeft ? TransitionLeft : TransitionStraight;
    }
  }

  m_partner = d;
  dl->m_partner = o;
  o->m_personRecord.m_locked = d->m_personRecord.m_locked = 1;
  m_timer.Set(kLockTicks, false);
  dl->m_timer.Set(kLockTicks, false);
  m_offenseSide = 1;
  dl->m_offenseSide = 0;
  const Vec3 &so = o->m_playerPhysic.m_scale, &sd = d->m_playerPhysic.m_scale;
  // The defender takes the average size of both plus 2.5 percent, so the paired clips meet: 1.0
  // and 1.1 give about 1.076.
  const Vec3 scale(0.5f * (so.x + sd.x) * 1.025f, 1.0f, 0.5f * (so.z + sd.z) * 1.025f);
  d->m_playerPhysic.SetScale(scale);
  d->SetTranslationScale(scale);
  m_ballRequest = dl->m_ballRequest = 0;

  const bool holds = o->HoldsBall(), dribbling = o->m_personRecord.m_dribbling != 0;
  if (IsTransition(m_lockType)) {
    // The defender's clip starts where it was authored relative to the attacker.
    t_Action &da = d->m_action;
    // The lookup can change the action's clip and hand. Both are put back, because the clip is
    // properly started further down.
    const int keepClip = da.m_animation, keepHand = da.m_hand;
    const SequenceInfo clip = da.GetLockCollisionAnim(m_lockType, false, holds, dribbling, false);
    da.m_animation = keepClip;
    da.m_hand = SequenceInfo::Hand(keepHand);
    // Frame 0 of the defender's clip tells how far from the attacker he was authored. That offset,
    // turned to the attacker's heading, is where UpdatePosition leads him.
    const Vec3 root = t_AnimPhysic::GetFullRootTrans(d, clip.m_animation, t_Frame(t_SemanticsFrame(0)), clip.m_hand, 0.0f, true);
    m_defensiveOffset = Flat(t_Physic::ScaleVectorByVector(root, d->m_playerPhysic.m_scale));
    m_separation = t_Physic::CalcDistance(m_defensiveOffset);
    dl->m_defensiveOffset = m_defensiveOffset;
    dl->m_separation = m_separation;
    m_lockPosition = Flat(at);
    dl->m_lockPosition = Flat(at + t_Physic::Rotate2DVector(m_defensiveOffset, dirFrom));
    // Half of the time an attacker without the ball will call for it; ProcessTransition plays the
    // request when the entry clip ends.
    if (!holds && Random.Percent(50)) m_ballRequest = dl->m_ballRequest = 1;
    // A transition begins facing the rim; ProcessTransition later sets the heading with his back
    // to it.
    SetHeadings(o, dirTo);
  } else {
    SetHeadings(o, dirFrom);
  }

  o->m_playerPhysic.ForceTargetPosition(Rim(o));
  SetHeadings(d, dirFrom);
  m_basketVector = t_Physic::UnitVector(dirTo);
  dl->m_basketVector = Vec3() - m_basketVector;
  m_dribblingIn = dl->m_dribblingIn = 0;

  o->m_action.SetActionLockCollision(m_lockType, true, holds, dribbling, false, true);
  d->m_action.SetActionLockCollision(dl->m_lockType, false, holds, dribbling, false, true);
  m_phase = dl->m_phase = PhaseLocked;
  // Both start as leaning fully into each other, until GetInputs reads the real sticks.
  SetInputs(1.0f, 0);
  dl->SetInputs(1.0f, 0);
  return 1;
}

// ---- The locked tick -----------------------------------------------------------------------------

void LockedCollision::SetInputs(float force, int quadrant) {
  // Quadrant 0 is forward, 1 and 3 are the sides, 2 is back. The stored angle is that of the
  // quadrant, not the exact stick angle.
  static constexpr float kAngles[4] = {0.0f, 90.0f, 180.0f, -90.0f};
  m_stickForce = std::clamp(force, 0.0f, 1.0f);
  m_inputQuadrant = quadrant & 3;
  m_inputAngle = kAngles[m_inputQuadrant];
}

// The stick is measured against the direction each player pushes in: toward the rim for the
// attacker, away from it for the defender. Quadrant 0 therefore means leaning into the other for
// both. A computer player leans at full force every tick.
void LockedCollision::GetInputs() {
  t_Player *p = m_owner;
  const t_Player *attacker = m_offenseSide ? p : m_partner;
  if (!attacker) return;
  const float base = m_offenseSide ? ToRim(p, attacker) : FromRim(p, attacker);
  float force = 1.0f, angle = 0.0f;
  if (p->IsHumanPlayer()) {
    // Without a pad he keeps last tick's input.
    if (!p->HasController()) return;
    const ulPad &pad = ulpadMgr.m_pad[p->m_pad];
    force = pad.m_leftMag;
    angle = t_Physic::GetNormalDirection(base, CameraMgr.GetRelDir(pad.m_leftDir));
  }
  SetInputs(force, t_Physic::GetQuadrant(angle));

  PersonSkillSharedData &r = p->m_personRecord;
  // Pushing with a ball he may still dribble starts the dribble. Both clips are started again
  // together, so that they stay a matching pair.
  if (m_offenseSide && p->HoldsBall() && m_stickForce > 0.1f && IsBaseLock(m_lockType) && m_phase != PhasePassingOut &&
      m_phase != PhaseCatchingIn && r.m_mayDribble && !r.m_dribbling) {
    p->m_currentSkill->SetDribbleState(true);
    p->m_action.SetActionLockCollision(m_lockType, true, true, true, m_dribblingIn, true);
    if (LockedCollision *dl = PartnerLock())
      m_partner->m_action.SetActionLockCollision(dl->m_lockType, false, true, true, dl->m_dribblingIn, true);
  }
}

int LockedCollision::UpdateLockCollision() {
  // The attacker's object updates both players, so the defender's has nothing to do.
  if (!m_offenseSide) return 0;
  t_Player *o = m_owner;
  // A release put off by ClearLockCollision is tried again here every tick until it goes through.
  if (m_releasePending || !m_partner || o->m_team != GameState.m_offenseTeam) {
    ClearLockCollision();
    return 0;
  }
  if (m_updated) return 0;
  t_Player *d = m_partner;
  LockedCollision *dl = PartnerLock();
  const bool ballInPlay = t_Ball::g_gameBall.m_ai.m_holder || BallInPass();
  if ((Critical(o) && m_phase != PhasePassingOut) || Critical(d) || !ballInPlay || !GameState.IsState(t_GameState::InPlay, 0)) {
    ClearLockCollision();
    return 0;
  }
  // Marks both objects, so that a second call in the same tick does not move the pair twice.
  m_updated = dl->m_updated = 1;
  GetInputs();
  dl->GetInputs();
  // A spin-off has already cleared the lock, so m_partner and the rest must not be used after it.
  if (o->IsHumanPlayer() && CheckForSpinOff()) return 0;

  bool release = o->m_personRecord.m_collisionMode == PersonSkill::CollisionOff ||
                 d->m_personRecord.m_collisionMode == PersonSkill::CollisionOff;
  if (!release) {
    // The clocks stand still while a transition or a change of hold plays.
    if (IsBaseLock(m_lockType)) {
      m_timer.Decrement();
      dl->m_timer.Decrement();
      s_positioningTimer.Decrement();
    }
    // During a pass out or a catch the position and line-up tests are skipped, because the ball is
    // on its way and they could break the lock halfway.
    const bool exiting = m_pendingExit || dl->m_pendingExit || m_phase == PhasePassingOut || m_phase == PhaseCatchingIn;
    if (!exiting) {
      if (!m_enabled || !dl->m_enabled || !t_Court::IsOnCourt(o) || !t_Court::IsOnCourt(d) ||
          !IsOffensePositionPostup() || !IsOffenseLinedUp()) {
        release = true;
      } else {
        // Either player can pull away with the stick almost fully back, but not before the minimum
        // lock time has run out.
        auto pulls = [](const LockedCollision *l) { return l->m_inputQuadrant == 2 && l->m_stickForce > 0.95f; };
        if (pulls(this) || pulls(dl)) release = m_timer.IsExpired() || m_timer.GetCount() == 0;
      }
    }
  }

  if (!release) {
    o->m_playerPhysic.SetScale(Vec3::ONES);
    if (!IsBaseLock(m_lockType)) {
      o->SetTranslationScale(Vec3::ONES);
    } else {
      int wanted = m_lockType;
      // A human defender is asked every tick; a computer defender reconsiders when the timer has
      // expired, then waits another 15 ticks.
      if (d->IsHumanPlayer()) {
        wanted = CheckHumanDefensivePositioning(d);
      } else if (s_positioningTimer.IsExpired()) {
        wanted = CheckDefensivePositioning(d);
        s_positioningTimer.Set(15, false);
      }
      if (wanted != m_lockType && SetupLockCollision(d, wanted)) Trace("moves", o, d, m_lockType);
      // Tested again, because the setup above may just have replaced the base hold with a change
      // of hold.
      if (IsBaseLock(m_lockType)) {
        if (IsOffensePositionMoveable() && o->HoldsBall() && o->m_personRecord.m_dribbling) {
          UpdateLockForce();
        } else {
          o->m_playerPhysic.SetScale(Vec3::ONES);
          o->SetTranslationScale(Vec3::ONES);
          CheckForDribblingIn(false);
        }
      }
    }
    // Comes after the hold and push are settled, since it places the bodies according to the
    // current lock type.
    UpdatePosition();
    const bool rumble = overlay->m_options.m_option[LowmemGameOptions::Vibration] != 0;
    for (t_Player *p : {o, d}) {
      p->m_personRecord.m_contact = p->m_personRecord.m_locked = 1;
      if (rumble && p->HasController()) ulpadMgr.m_pad[p->m_pad].SetRumble(false, 96, 2);
    }
  } else {
    Trace("released", o, d, m_lockType);
    ClearLockCollision();
  }
  m_previousLockType = m_lockType;
  return 1;
}

void LockedCollision::UpdateLockForce() {
  t_Player *o = m_owner, *d = m_partner;
  const LockedCollision *dl = PartnerLock();
  if (!d || !dl) return;
  float push = 0.0f;
  if (m_inputQuadrant == 0 && m_stickForce > 0.5f) push = o->m_playerPhysic.IsTurbo() ? 1.125f : 0.875f;
  float resist = 0.8f;
  if (dl->m_inputQuadrant == 0 && dl->m_stickForce > 0.5f) {
    resist += 0.125f;
    if (d->m_playerPhysic.IsTurbo()) resist += 0.25f;
  }
  const float wo = Weight(o), wd = Weight(d);
  const float net = push * wo / wd - resist * wd / wo;
  // The gain is capped at half again the clip's own speed.
  const float s = 1.0f + std::min(net, 0.5f);
  o->SetTranslationScale(net > 0.0f ? Vec3(s, 1.0f, s) : Vec3::ONES);
  CheckForDribblingIn(net > 0.0f);
}

// Acts just when the state changes; restarting the clips every tick would hold them at their
// beginning.
int LockedCollision::CheckForDribblingIn(bool in) {
  if (int(in) == m_dribblingIn || m_phase == PhasePassingOut) return 0;
  m_dribblingIn = in;
  t_Player *o = m_owner;
  o->m_action.SetActionLockCollision(m_lockType, true, o->HoldsBall(), o->m_personRecord.m_dribbling != 0, in, true);
  if (LockedCollision *dl = PartnerLock()) {
    m_partner->m_action.SetActionLockCollision(dl->m_lockType, false, o->HoldsBall(),
                                               o->m_personRecord.m_dribbling != 0, in, true);
    dl->m_dribblingIn = in;
  }
  return 1;
}

// Places both bodies for this tick from the attacker's object. In a transition each closes in on
// his lock position; in a hold the defender is tied to the attacker.
void LockedCollision::UpdatePosition() {
  t_Player *o = m_owner, *d = m_partner;
  LockedCollision *dl = PartnerLock();
  if (!d || !dl) return;
  t_PlayerPhysic &op = o->m_playerPhysic, &dp = d->m_playerPhysic;
  if (IsTransition(m_lockType)) {
    const Vec3 r = t_AnimPhysic::GetCurrRootTrans(d, true);
    // Half of the remaining way per tick, so a gap of 16 shrinks to 8, 4 and 2 without a jump. The
    // defender's target leaves out what his clip's root motion adds by itself.
    const Vec3 oStep = Flat(m_lockPosition - op.m_position) * 0.5f;
    const Vec3 dStep = Flat(dl->m_lockPosition - r - dp.m_position) * 0.5f;
    op.SetPosition(op.m_position.x + oStep.x, op.m_position.z + oStep.z);
    dp.SetPosition(dp.m_position.x + dStep.x, dp.m_position.z + dStep.z);
    for (t_PlayerPhysic *p : {&op, &dp}) {
      p->SetModelPosition();
      p->UpdateMotion();
    }
  } else {
    m_lockPosition = Flat(op.m_position);
    const Vec3 r = Flat(t_AnimPhysic::GetCurrRootTrans(d, true));
    const Vec3 at = Flat(op.m_position);
    if (m_blendPending) {
      m_blendWeight -= 0.1f;
      if (m_blendWeight <= 0.0f) {
        m_blendWeight = 0.0f;
        m_blendPending = 0;
      }
      const float k = m_blendWeight;
      // At weight 1 this is the defender's starting spot and at 0 the attacker's position, which
      // is what the branch without blending uses, so the end of the blend shows no step.
      const Vec3 model = (at - r * k) * (1.0f - k) + Flat(m_defenderStart) * k;
      dp.SetPosition(model.x, model.z);
      dp.SetModelPosition();
      dp.SetPosition(model.x + (1.0f - k) * r.x, model.z + (1.0f - k) * r.z);
    } else {
      dp.SetPosition(at.x, at.z);
      // The model is placed between the two position calls on purpose: the body is anchored at the
      // attacker's spot, while the physics position includes the clip's root offset.
      dp.SetModelPosition();
      dp.SetPosition(at.x + r.x, at.z + r.z);
    }
    dp.UpdateMotion();
    dl->m_lockPosition = Flat(dp.m_position);
  }
  // GetUnlockPosition measures its distance by this.
  m_separation = dl->m_separation = t_Physic::CalcDistance(m_lockPosition, dl->m_lockPosition);
}

// Called when a lock clip of this player ends: moves his object on to the base hold and starts
// that hold's clip. Each of the pair has his own call.
void LockedCollision::ProcessTransition() {
  t_Player *o = m_owner;
  const t_Player *attacker = m_offenseSide ? o : m_partner;
  bool holds = false, dribbling = false, segue = true;
  if (m_offenseSide) {
    if (m_phase == PhaseCatchingIn || m_phase == PhasePassingOut) {
      // After a catch he may go into the dribble; after a pass out the dribble is over.
      o->m_currentSkill->SetDribbleState(m_phase == PhaseCatchingIn);
      m_pendingExit = 0;
    }
  } else {
    // A defender coming out of a transition starts the hold clip without a segue.
    segue = !IsTransition(m_lockType);
  }
  if (attacker) {
    // Ball and dribble are read from the attacker for both players, so that the two clips match.
    holds = attacker->HoldsBall();
    dribbling = attacker->m_personRecord.m_dribbling != 0;
  }
  m_lockType = GetNextLockType(m_lockType);
  // A defender's object without a partner has no attacker to face: his headings stay.
  if (attacker) SetHeadings(o, FromRim(attacker, attacker));
  if (o->m_personRecord.m_locked) {
    if (m_ballRequest)
      o->m_action.SetActionPostupBallRequest(m_lockType, m_offenseSide != 0, segue);
    else
      o->m_action.SetActionLockCollision(m_lockType, m_offenseSide != 0, holds, dribbling, m_dribblingIn, segue);
  }
  m_phase = PhaseLocked;
  // The request is played once; the next clip end goes back to the normal hold.
  m_ballRequest = 0;
  o->m_events.m_endEvent = nullptr;
}

// ---- Ending --------------------------------------------------------------------------------------

int LockedCollision::ShootBall(int kind) {
  // Shots start from a settled hold. The lock is cleared before the shot action starts, because
  // the release clears his action and sets him standing, which would wipe out the shot.
  if (m_phase != PhaseLocked || Critical(m_owner)) return 0;
  const int base = GetBaseLockType(m_lockType);
  ClearLockCollision();
  Trace("shot", m_owner, nullptr, base);
  return m_owner->m_action.SetActionPostupShot(base, kind);
}

// Leaves the lock with an end move. As with the shot, the hold is noted and the lock cleared
// before the clip starts. Codes without a bit in the mask are refused and leave the lock as it is.
int LockedCollision::GetOutOfLock(int endType) {
  if (!(endType & 0x3f00) || m_phase != PhaseLocked || Critical(m_owner)) return 0;
  const int base = GetBaseLockType(m_lockType);
  ClearLockCollision();
  Trace("end move", m_owner, nullptr, endType);
  // This end type has no clip here: being released is the whole move.
  if (endType == EndStraightToRight) return 1;
  return m_owner->m_action.SetActionPostupEndSequence(endType, base);
}

int LockedCollision::ShootBall() {
  // The stick picks the move: at half or less a fade, toward the rim shot kind 1, away from it
  // kind 2, and to the sides an end sequence that differs with turbo.
  const bool turbo = m_owner->m_playerPhysic.IsTurbo();
  if (m_stickForce <= 0.5f) return GetOutOfLock(EndSequenceFade);
  switch (m_inputQuadrant) {
    case 0: return ShootBall(1);
    case 2: return ShootBall(2);
    case 1: return GetOutOfLock(turbo ? EndStraightToLeft : EndSequence);
    default: return GetOutOfLock(turbo ? EndRightToStraight : EndLeftToStraight);
  }
}

// A sideways stick with turbo spins him out of the lock. A nonzero result tells
// UpdateLockCollision to stop for this tick.
int LockedCollision::CheckForSpinOff() {
  if (m_stickForce <= 0.5f || !m_owner->m_playerPhysic.IsTurbo()) return 0;
  if (m_inputQuadrant == 1) return GetOutOfLock(EndStraightToLeft);
  if (m_inputQuadrant == 3) return GetOutOfLock(EndRightToStraight);
  return 0;
}

// A spot straight out from the rim at six times the pair's separation, kept on the court: a
// separation of 5 gives 30.
Vec3 LockedCollision::GetUnlockPosition() const {
  const t_Player *o = m_owner;
  return t_Court::ClampPosition(Pos(o) + t_Physic::UnitVector(FromRim(o, o)) * (6.0f * m_separation));
}

// Ends the lock for both players and may be called on either one's object. While the owner is
// passing or catching, the release is put off instead, so that his clip can finish.
void LockedCollision::ClearLockCollision() {
  t_Player *o = m_owner;
  const t_Action &a = o->m_action;
  const bool defer = (m_phase == PhasePassingOut && a.IsActionPassing()) ||
                     (m_phase == PhaseCatchingIn && a.IsActionCatching()) ||
                     (m_phase != PhasePassingOut && m_phase != PhaseCatchingIn && a.IsActionPassing());
  if (defer) {
    m_releasePending = 1;
    return;
  }
  m_releasePending = 0;
  if (m_phase == PhasePassingOut || m_phase == PhaseCatchingIn) m_phase = PhaseLocked;
  // Partner and attacker are read up front, because ReleasePlayer cuts the links between the two
  // objects.
  t_Player *p = m_partner;
  LockedCollision *pl = PartnerLock();
  t_Player *attacker = m_offenseSide || !p ? o : p;
  // One last placement, so that both are let go from the positions the lock gives them in this
  // tick.
  if (LockedCollision *offense = m_offenseSide ? this : pl) offense->UpdatePosition();
  if (p) ReleasePlayer(p, pl, attacker);
  ReleasePlayer(o, this, attacker);
  s_lockInProgress = false;
  s_positioningTimer.Clear();
}

// The attacker's clip end also moves the defender on. The defender's does the same for the
// attacker, unless he is passing out or catching, where his own clip must finish first.
void fe_LockTransitionEndFrame(t_Player *player) {
  LockedCollision *lock = LockOf(player);
  if (!lock) return StandardReturn(player);
  lock->ProcessTransition();
  LockedCollision *other = lock->PartnerLock();
  if (!other) return;
  if (lock->m_offenseSide || (other->m_phase != LockedCollision::PhasePassingOut &&
                              other->m_phase != LockedCollision::PhaseCatchingIn))
    other->ProcessTransition();
}

// End of an ordinary clip. A free player returns to the action his physics is in; one still locked
// has left the paired clips, so the lock is ended.
void fe_LockDefaultEndFrame(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.GetModelOrientation();
  player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  player->m_currentSkill->SetDribbleState(player->m_personRecord.m_mayDribble != 0);
  if (!player->m_personRecord.m_locked) {
    player->m_action.ClearAction();
    ChangeAction(player, int(physic.m_currentPhysAction));
    physic.ForceAction(int(physic.m_currentPhysAction));
  } else if (LockedCollision *lock = LockOf(player)) {
    lock->ClearLockCollision();
  }
}
