// The ball handler's moves other than shots and passes: the alley-oop start, the post-up shot, the
// pump fake, the pivot, fakes and special dribbles, the freestyle dribble, ball protection, the
// ease-away from a leaning defender, the sideline curb and the play call.
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/fatigue.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/sound/Comment.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

namespace {

// Each kind below this bound is passed on to the action; SpecialDribble turns down the rest before
// anything changes.
constexpr int kDribbleKinds = 10;  // special dribble kinds 0..9

void FaceBasket(t_Player *p) { p->m_playerPhysic.SetTargetDirection(t_Basket::GetPlayerDirection(p)); }

bool InPlay() { return GameState.IsState(t_GameState::InPlay, 0); }

// The whole-number turn from heading a to heading b, normalised.
float Turn(float a, float b) { return t_Physic::GetNormalDirection(a, b); }

}  // namespace

// Clears everything Reset clears and also the freestyle state, the turbo latch and the remembered
// move kinds, which Reset itself does not touch.
void BallPlayerSkill::Init() {
  PlayerSkill::Init();
  m_pivotFoot = 0;
  m_freestyleWish = 0;
  m_freestyleKind = 0;
  m_turboLatch = 0;
  m_resetPosition = 0;
  m_sidelineArmed = m_sidelineHold = 0;
  m_nonCriticalTicks = m_stillTicks = 0;
  m_dribbleMoves = 0;
  // The value -1 means no move yet, because 0 is a real kind and a real octant; IsJuking relies on
  // that difference.
  m_fakeDribbleKind = m_specialDribbleKind = m_freestyleOctant = -1;
  m_timer.Clear();
  m_easeAwayTimer.Clear();
  m_sidelineTimer.Clear();
}

void BallPlayerSkill::Reset() {
  PlayerSkill::Reset();
  m_timer.Clear();
  m_easeAwayTimer.Clear();
  m_sidelineTimer.Clear();
  m_sidelineArmed = m_sidelineHold = 0;
  m_nonCriticalTicks = m_stillTicks = 0;
  m_resetPosition = 0;
  m_pivotFoot = 0;
  m_dribbleMoves = 0;
}

// Keeps the tick counts the other moves read: ProtectBall holds him still by m_nonCriticalTicks,
// which does not grow during a critical action. The count of still ticks starts again from 0 on a
// tick in which he is not standing.
void BallPlayerSkill::UpdateTimers() {
  PlayerSkill::UpdateTimers();
  if (!m_owner->m_action.IsActionCritical()) ++m_nonCriticalTicks;
  m_stillTicks = m_owner->m_playerPhysic.IsStanding() ? m_stillTicks + 1 : 0;
  m_easeAwayTimer.Decrement();
  m_sidelineTimer.Decrement();
  // A live dribble frees the pivot foot, so the next pivot or fake after he picks the ball up
  // chooses its foot anew.
  if (m_person->m_dribbling) m_pivotFoot = 0;
}

// Needs both the lock flag and the collision object, as the shot is started by the lock and not by
// his own action.
int BallPlayerSkill::PostupJumpShot() {
  LockedCollision *lock = m_player->m_lockedCollision;
  if (!m_person->m_locked || !lock) return 0;
  return lock->ShootBall(1);
}

// The action is asked first and the dribble is given up only once it has started, so a refused
// fake costs him nothing.
int BallPlayerSkill::FakePump(int kind) {
  t_Player *p = m_owner;
  if (m_person->m_locked) return 0;
  const SequenceInfo::Hand hand = p->m_record && p->m_record->m_hand ? SequenceInfo::Left : SequenceInfo::Right;
  if (!p->m_action.SetActionFakePump(kind, hand)) return 0;
  FaceBasket(p);
  // Out of a dribble the dribble is used up; from a hold it is not.
  if (m_person->m_dribbling) {
    m_person->m_mayDribble = 0;
    SetDribbleState(false);
  }
  Comment::HandleBall(Comment::HandlePumpFake, p->m_team, p->m_rosterSlot, -1);
  if (host::traceEnabled()) host::trace("pump fake player %d distance %.1f", p->m_index, t_Basket::GetPlayerDistance(p));
  return 1;
}

// The angle is a turn relative to him in degrees; a dribbling player and turns under 30 degrees
// are refused. The first pivot fixes the foot, and later ones keep that foot and use the angle as
// given.
int BallPlayerSkill::Pivot(float angle) {
  constexpr float kLeast = 30.0f;
  t_Player *p = m_owner;
  if (m_person->m_dribbling) return 0;
  float a = t_Physic::ClampDirection(angle);
  if (std::fabs(a) < kLeast) return 0;
  if (m_pivotFoot == 0) {
    m_pivotFoot = p->m_action.InRightHand() ? 2 : 1;
    // The first pivot snaps to a quarter turn, a shortened turn or an about-turn.
    const float m = std::fabs(a);
    // Only the middle and last bands change the turn much: 70 stays 70, 95 becomes 90, 130 becomes
    // 60, -130 becomes -60, and both 170 and -170 become 180.
    if (m < 100.0f)
      a = std::fmax(-90.0f, std::fmin(90.0f, a));
    else if (m < 160.0f)
      a = a > 0.0f ? a - 70.0f : a + 70.0f;
    else
      a = 180.0f;
  }
  if (!p->m_action.SetActionPivot(m_pivotFoot, a)) return 0;
  m_person->m_mayDribble = 0;
  t_PlayerPhysic &ph = p->m_playerPhysic;
  // Aiming at the heading he already has leaves no earlier turn request to work against the pivot.
  ph.SetTargetDirection(ph.m_facing);
  return 1;
}

// Works only from a hold with the dribble still unused. A planted foot decides the hand and rules
// out one side unless the move is a spin; with no foot planted, the side chosen decides both hand
// and foot.
int BallPlayerSkill::FakeDribble(int q, bool spin) {
  t_Player *p = m_owner;
  if (!m_person->m_mayDribble || m_person->m_dribbling) return 0;
  SequenceInfo::Hand hand = SequenceInfo::Right;
  if (m_pivotFoot == 1) {
    if (q == 3 && !spin) return 0;
  } else if (m_pivotFoot == 2) {
    hand = SequenceInfo::Left;
    if (q == 1 && !spin) return 0;
  } else {
    const bool right = p->m_playerPhysic.m_hand == 0;
    // He keeps his present hand for 0, for his own side (1 right, 3 left) and for a spin, and
    // otherwise changes over. A right-hander asked for 3 without a spin gets the left hand and
    // foot 2, which also lets a second 3 through.
    const bool keep = q == 0 || q == (right ? 1 : 3) || spin;
    const bool useRight = keep ? right : !right;
    hand = useRight ? SequenceInfo::Right : SequenceInfo::Left;
    m_pivotFoot = useRight ? 1 : 2;
  }
  const int started = p->m_action.SetActionFakeDribble(q, hand, spin);
  if (started) {
    m_fakeDribbleKind = q;
    FaceBasket(p);
  }
  return started;
}

int BallPlayerSkill::SpecialDribble(int kind) {
  t_Player *p = m_owner;
  // A kind the action has no move for is refused before the action is touched.
  if (kind < 0 || kind >= kDribbleKinds) return 0;
  if (!m_person->m_mayDribble) return 0;
  if (!p->m_action.SetActionSpecialDribble(kind)) return 0;
  // Only a standing player is turned to the basket; a moving one keeps the heading he is running
  // toward.
  if (p->m_playerPhysic.IsStanding()) FaceBasket(p);
  m_specialDribbleKind = kind;
  return 1;
}

// Returns 1 while a freestyle move runs or has just started, and 0 once it is stopped. The turbo
// is checked first, since running out of it ends the move whatever the wish.
int BallPlayerSkill::FreestyleDribble(bool wish, float magnitude, float heading) {
  constexpr float kStill = 0.2f, kTurboBack = 0.2f;
  t_Player *p = m_owner;
  t_PlayerPhysic &ph = p->m_playerPhysic;
  m_freestyleWish = wish;
  bool blocked = false;
  if (!ph.IsTurboAvailable()) {
    // The latch keeps the move from flickering on and off at the edge of an empty turbo: once it
    // has run out, a reading of 0.1 still blocks him and 0.2 frees him.
    m_turboLatch = 1;
    blocked = true;
  } else if (m_turboLatch) {
    if (Fatigue.GetTurbo(p) < kTurboBack)
      blocked = true;
    else
      m_turboLatch = 0;
  }
  // The physics are touched only if a freestyle kind was active, so calling this while idle merely
  // clears the record. It returns 0 so that callers can return it directly.
  auto stop = [&] {
    if (m_freestyleKind) {
      if (p->IsHumanPlayer()) ph.ForceAction(PersonPhysic::PhysRun);
      ph.GetModelOrientation();
    }
    m_freestyleKind = 0;
    m_freestyleOctant = -1;
    return 0;
  };
  auto start = [&](int octant, int kind) {
    ph.GetModelOrientation();
    // A refused start goes through stop, so no old kind or octant is left standing for a move that
    // is not running.
    if (!p->m_action.SetActionFreestyleDribble(octant, kind)) return stop();
    m_freestyleKind = kind;
    m_freestyleOctant = octant;
    SetDribbleState(true);
    return 1;
  };
  if (blocked) return stop();
  const bool running = p->m_action.IsActionFreestyleDribble();
  if (wish) {
    // A weak stick gives the move on the spot, kind 1. A move that already matches is left alone,
    // because starting it again each tick would keep it at its beginning.
    if (magnitude < kStill) return running && m_freestyleKind == 1 ? 1 : start(0, 1);
    const int o = ph.GetNormalOctant(heading);
    return running && m_freestyleKind == 4 && m_freestyleOctant == o ? 1 : start(o, 4);
  }
  if (!running) return stop();
  const int o = ph.GetNormalOctant(heading);
  // With the wish gone, a running move goes over to kind 32 in octants 1, 2, 6 and 7; in the
  // remaining octants it ends.
  if (o == 1 || o == 2 || o == 6 || o == 7)
    return m_freestyleKind == 32 && m_freestyleOctant == o ? 1 : start(o, 32);
  return stop();
}

void BallPlayerSkill::ProtectBall(int protectAction, bool faceBasket) {
  constexpr int kFirstTicks = 10;
  constexpr uint32_t kMovingMask = 0x2A3E;
  t_Player *p = m_owner;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // During his first ten non-critical ticks, counts 0 to 9, he is held at speed 0, and the dribble
  // is changed only if the action has none of the mask's bits.
  if (m_nonCriticalTicks < kFirstTicks) {
    physic.m_targetSpeed = 0.0f;
    if (!(uint32_t(protectAction) & kMovingMask)) ChangeDribbleState(false);
  }
  if (faceBasket) {
    FaceBasket(p);
    // Only octants 5 and 2 ask for a certain hand; in the others the hand target stays as it was.
    const int octant = t_Basket::GetPlayerOctant(p);
    if (octant == 5) physic.SetHandTarget(1);
    if (octant == 2) physic.SetHandTarget(0);
  }
  physic.SetTargetAction(protectAction);
}

// Returns 1 on ticks when his target heading is replaced to slide him off a defender. Contact
// starts a window of 60 ticks, and the slide lasts while he keeps the stick near where it pointed
// at the start.
int BallPlayerSkill::CheckEaseAway(float heading) {
  constexpr float kContact = 3.0f, kCone = 30.0f;
  constexpr int kTicks = 60;
  t_Player *p = m_owner;
  t_PlayerPhysic &ph = p->m_playerPhysic;
  const bool running = !m_easeAwayTimer.IsExpired() && m_easeAwayTimer.GetCount() > 0;
  t_Player *defender = p->GetPlayerDefendingMe();
  if (!running && defender &&
      t_Physic::GetPlayerDistance(p, defender) < p->m_radius + defender->m_radius + kContact &&
      std::fabs(Turn(ph.m_facing, ph.m_targetDirection)) < kCone) {
    const float g = t_Physic::GetPlayerDirection(p, defender);
    const float r = Turn(ph.m_targetDirection, g);
    // The defender must be to one side of his path, not straight ahead or behind. The new heading
    // is square to the defender and away from his side: with a target of 0 and a defender at 45,
    // he goes to -45.
    if (std::fabs(r) > 20.0f && std::fabs(r) <= 90.0f) {
      m_easeAwayHeading = t_Physic::ClampDirection(r > 0.0f ? g - 90.0f : g + 90.0f);
      m_easeAwayStick = heading;
      m_easeAwayTimer.Set(kTicks, true);
    }
  }
  if (m_easeAwayTimer.IsExpired() || m_easeAwayTimer.GetCount() <= 0) return 0;
  // Moving the stick 30 degrees or more from its first heading, a shot, a task or a movement lock
  // ends the window early.
  if (!ph.m_movingLock && !p->m_tasks.IsInTask() && !p->m_action.IsActionShooting() &&
      std::fabs(Turn(m_easeAwayStick, heading)) < kCone) {
    ph.SetTargetDirection(m_easeAwayHeading);
    return 1;
  }
  m_easeAwayTimer.Clear();
  return 0;
}

// Finds whether he is past the curb, the place to put him back to, and the outward heading of the
// line. On 0 neither output is written.
int BallPlayerSkill::CheckSidelineProximity(Vec3 &curb, float &line) {
  const t_PlayerPhysic &ph = m_owner->m_playerPhysic;
  const float margin = m_owner->Height() < 78 ? 36.0f : 42.0f;
  float X = 564.0f - margin, Z = 336.0f - margin;
  const float x = ph.m_position.x, z = ph.m_position.z;
  if (std::fabs(x) <= X && std::fabs(z) <= Z) return 0;
  // The place he is put back to lies one inch inside the limit just tested, so he does not trip
  // the same test again there. A player under 78 at x 530 is past 528 and goes back to 527.
  X -= 1.0f;
  Z -= 1.0f;
  const float beyondX = std::fabs(x) - X, beyondZ = std::fabs(z) - Z;
  curb = ph.m_position;
  const float lineX = x > 0.0f ? 90.0f : -90.0f, lineZ = z > 0.0f ? 0.0f : 180.0f;
  if (beyondX > 0.0f) curb.x = std::copysign(X, x);
  if (beyondZ > 0.0f) curb.z = std::copysign(Z, z);
  // In a corner the line he has overstepped further gives the heading.
  if (beyondX > 0.0f && beyondZ > 0.0f)
    line = beyondX > beyondZ ? lineX : lineZ;
  else
    line = beyondX > 0.0f ? lineX : lineZ;
  return 1;
}

bool BallPlayerSkill::CheckSidelineDirection(float line, bool &parallel) {
  const t_PlayerPhysic &ph = m_owner->m_playerPhysic;
  const float d = ph.m_movingLock ? ph.m_movingDirection : ph.m_facing;
  const float off = std::fabs(Turn(d, line));
  const bool toward = off < 90.0f;
  // Outward headings more than 80 degrees off the line's normal count as running along it.
  parallel = toward && 90.0f - off < 10.0f;
  return toward;
}

int BallPlayerSkill::CheckSidelineCurbs() {
  constexpr int kHoldTicks = 30;
  auto release = [&] {
    m_sidelineHold = 0;
    m_sidelineTimer.Clear();
    return 0;
  };
  if (!InPlay()) return release();
  Vec3 curb;
  float line = 0.0f;
  if (!CheckSidelineProximity(curb, line)) {
    // The curb works only after he has been seen inside it during play, so a player who begins out
    // of bounds is not pulled in.
    m_sidelineArmed = 1;
    return release();
  }
  bool parallel = false;
  const bool toward = CheckSidelineDirection(line, parallel);
  if (!m_sidelineArmed) return 0;
  const bool holding = !m_sidelineTimer.IsExpired() && m_sidelineTimer.GetCount() > 0;
  // When the hold has run out he is let over the line; going back inside clears the hold and the
  // curb works again.
  if (m_sidelineHold && !holding) return 0;
  t_PlayerPhysic &ph = m_owner->m_playerPhysic;
  ph.m_position.x = curb.x;
  ph.m_position.z = curb.z;
  ph.SetModelPosition();
  if (parallel) {
    release();
  } else if (toward && !m_sidelineHold) {
    m_sidelineHold = 1;
    m_sidelineTimer.Set(kHoldTicks, true);
  } else if (holding && (ph.m_currentPhysAction & PersonPhysic::PhysDecel)) {
    // Adding a tick makes up for the one UpdateTimers takes off, so the hold does not run down
    // while he is braking.
    m_sidelineTimer.Set(m_sidelineTimer.GetCount() + 1, true);
  }
  return 1;
}

int BallPlayerSkill::CallPlay() {
  constexpr float kRoom = 120.0f;
  constexpr int kCallPlayClip = 12;
  t_Player *p = m_owner;
  // Calling a play needs a live dribble, and a defender nearer than 120 inches prevents it.
  if (!m_person->m_dribbling) return 0;
  // With nobody guarding him there is nothing to keep him from calling it.
  if (const t_Player *defender = p->GetPlayerDefendingMe())
    if (p->m_playerPhysic.CalcDistance(&defender->m_playerPhysic) < kRoom) return 0;
  if (!p->m_action.SetActionCallPlay(kCallPlayClip)) return 0;
  FaceBasket(p);
  return 1;
}

bool BallPlayerSkill::IsJuking() const {
  const t_Player *p = m_owner;
  if (t_Ball::g_gameBall.m_ai.m_holder != p) return false;
  const int type = p->m_action.m_type;
  if (type != t_Action::ActionSpecial && type != t_Action::ActionFakeDribble) return false;
  // The kinds keep their last value after a move ends, so they count only together with the action
  // type tested above.
  return m_fakeDribbleKind != -1 || m_specialDribbleKind != -1;
}
