// The referees' AI: acting out a pending call or signal, the set-up each match state needs, and in
// live play the three-official positioning around the ball.
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/setpiecepos.h"
#include "platform/host/trace.h"

bool RefereeAI::m_bBallInNearCourt = false;

// Rows 0 to 2 are indexed by zone; rows 3 and 4 are the lead spots of zones 1 and 2. The
// positioning task takes x and z from here and turns him toward the ball or its holder instead of
// the heading.
const RefereeSpot RefereeInGamePosition[5] = {
    {336, 368, 180}, {336, -368, 0}, {-336, -368, 0}, {-596, -180, 90}, {596, -180, -90},
};

namespace {

constexpr float kNearCourtBand = 60.0f;  // inches either side of the half-way line along z
constexpr float kSettle = 36.0f;         // a settled referee moves on once the ball is this far
constexpr float kClearance = 48.0f;      // from an out-of-bounds ball
constexpr float kBaseline = 564.0f;
constexpr float kDroppedTossHeight = 40.0f;

t_Ball &GameBall() { return t_Ball::g_gameBall; }

// He turns toward the violator, else the ball holder, else the ball; and stands.
void FaceAndStand(t_Referee *r, t_Player *violator, bool holderToo) {
  PersonPhysic &physic = r->m_refPhysic;
  // With no violator and holderToo false, no branch below applies and the direction he was already
  // turning to is kept.
  t_Player *holder = GameBall().m_ai.m_holder;
  if (violator)
    physic.SetTargetDirection(physic.CalcDirection(violator->m_physic));
  else if (holderToo && holder)
    physic.SetTargetDirection(physic.CalcDirection(holder->m_physic));
  else if (holderToo)
    physic.SetTargetDirection(physic.CalcDirection(&GameBall().m_physic));
  physic.SetTargetToPosition();
}

// The tip-off: the zone-0 referee watches for a toss that falls untouched.
void WatchToss(t_Referee *r) {
  if (r->m_refZone != 0) return;
  t_Ball &ball = GameBall();
  if (ball.m_physic.IsBallDropping() && ball.m_physic.m_position.y < kDroppedTossHeight && !r->HasBall() &&
      ball.m_ai.m_holdMode == t_BallAI::HoldTipOffToss) {
    if (host::traceEnabled()) host::trace("referee %d: the toss fell untouched; the tip-off again", r->m_index);
    GameState.BypassIntro(true);
    ball.m_physic.ResetGravity();
    // Leaving HoldTipOffToss makes the test above fail on the next tick, so one dropped toss asks
    // for one restart.
    ball.m_ai.m_holdMode = t_BallAI::HoldDroppedToss;
  }
}

}  // namespace

// Inside the band the last answer stands, which keeps the referees from switching plans while the
// ball hovers near z = 0. From true, z = -50 changes nothing and z = -61 gives false; after that
// it takes z above 60 to give true again.
void RefereeAI::CheckIfBallIsInNearCourt() {
  const float z = GameBall().m_physic.m_position.z;
  if (m_bBallInNearCourt && z < -kNearCourtBand)
    m_bBallInNearCourt = false;
  else if (!m_bBallInNearCourt && z > kNearCourtBand)
    m_bBallInNearCourt = true;
}

// The order is the priority: a signal, then a violation call, then an installed task, then the
// match state. The first two return early and leave the task installed, so he resumes it once the
// call is cleared.
void RefereeAI::Update() {
  t_Referee *r = m_pParent;
  if (r == RefereeMgr::m_pCallSignalRef) {
    r->m_pRefereeSkill->CallSignal();
    FaceAndStand(r, RefereeMgr::m_pViolationPlayer, true);
    return;
  }
  if (r == RefereeMgr::m_pCallViolationRef) {
    r->m_pRefereeSkill->CallViolation();
    FaceAndStand(r, RefereeMgr::m_pViolationPlayer, false);
    return;
  }
  if (r->m_refTask.m_cpuSequence) {
    r->m_refTask.m_cpuSequence(r);
    return;
  }
  // This word remembers which set-up he last received, so the free-throw and inbound managers are
  // asked once per state and not on every tick. Returning it to 0 makes the same state set him up
  // again.
  int32_t &setUp = r->m_state[2];
  switch (GameState.m_state) {
    case t_GameState::TipOff:
    case t_GameState::TossBall:
      WatchToss(r);
      break;
    case t_GameState::InPlay:
      m_bIsAtTarget = false;
      setUp = 3;
      // From the next tick the task test above catches him first, so this case is not reached
      // again until his task is cleared.
      r->m_refTask.SetCPUSequence(RefTaskGotoPosition);
      break;
    case t_GameState::FreeThrow:
      if (setUp != 4) {
        setUp = 4;
        FreeThrowManager.SetPlayerTask(r);
      }
      break;
    case t_GameState::Inbound:
      if (setUp != 2) {
        m_bIsAtTarget = false;
        setUp = 2;
        InboundManager.SetRefereeForInbound(r);
      }
      break;
    case t_GameState::PeriodOver:
    case t_GameState::GameOver:
      SendRefereeToBench(r);
      break;
    default:
      break;
  }
}

// On false *out is left unwritten, and the caller must keep the old target. Settled at 100 with
// the ball at 130, he stays; at 140 the gap of 40 exceeds 36, so he is unsettled and sent to 140.
bool FollowBallAlongSideline(t_Referee *referee, float current, float wanted, float *out) {
  RefereeAI &ai = *referee->m_pRefereeAI;
  if (ai.GetIsAtTarget()) {
    if (std::fabs(current - wanted) <= kSettle) return false;
    *out = wanted;
    ai.SetIsAtTarget(false);
    return true;
  }
  if (referee->m_refPhysic.IsAtTarget()) {
    ai.SetIsAtTarget(true);
    return false;
  }
  *out = wanted;
  return true;
}

// A held ball is judged by where its holder stands, a loose one by its own position; the distance
// is measured from the ball in both cases.
bool AdjustRefereePos(Vec3 *target) {
  t_Ball &ball = GameBall();
  if (t_Player *holder = ball.m_ai.m_holder) {
    if (t_Court::IsOnCourt(holder)) return false;
  } else if (t_Court::IsOnCourt(ball.m_physic.m_position)) {
    return false;
  }
  const Vec3 &b = ball.m_physic.m_position;
  if (std::hypot(target->x - b.x, target->z - b.z) >= kClearance) return false;
  // The push runs along the line he stands on: z behind a baseline, x beside a sideline. Target
  // (336, 368) with the ball at (320, 380) is 20 in away, so x becomes 384. The gap is then at
  // least 48, and a second call leaves the target alone.
  if (std::fabs(target->x) >= kBaseline)
    target->z += b.z < target->z ? kClearance : -kClearance;
  else
    target->x += b.x < target->x ? kClearance : -kClearance;
  return true;
}

void RefTaskGotoPosition(t_Referee *r) {
  if (r->m_refAction.IsActionCritical()) return;
  t_RefereePhysic &physic = r->m_refPhysic;
  // The sign of the attacked direction swaps the roles of zones 1 and 2: when it is not negative,
  // zone 1 trails and zone 2 leads; when negative, the reverse.
  const bool neg = t_Basket::GetDirection() < 0;
  bool moved = false;
  float tx = 0.0f, tz = 0.0f;

  t_Ball &ball = GameBall();
  t_Player *holder = ball.m_ai.m_holder;
  const float bx = holder ? holder->m_physic->m_position.x : ball.m_physic.m_position.x;
  const float face = holder ? physic.CalcDirection(holder->m_physic) : physic.CalcDirection(&ball.m_physic);
  const bool backCourt = t_Court::IsInBackCourt(ball);
  const int zone = r->m_refZone;
  const float rx = physic.m_position.x;

  if (zone == 0) {
    // Zone 0 is worked out on distances from the half-way line, and the sign is put back below.
    // Attacking -x with the ball at x = -200, he follows 200 and is sent to -200.
    const float a = std::fabs(bx), rAbs = std::fabs(rx);
    if (backCourt) {
      if (rAbs > kSettle || t_Court::IsOnCourt(physic.m_position)) {
        tx = 0.0f;
        moved = true;
      }
    } else if (RefereeAI::IsBallInNearCourt() && a <= 336.0f) {
      moved = FollowBallAlongSideline(r, rAbs, a, &tx);
    } else if (std::fabs(rAbs - 336.0f) > kSettle) {
      tx = 336.0f;
      moved = true;
    }
    if (neg && tx != 0.0f) tx = -tx;
    tz = RefereeInGamePosition[0].z;
  } else if ((zone == 1 && !neg) || (zone == 2 && neg)) {
    // The trail, on the -z sideline.
    const float X = RefereeInGamePosition[zone].x;
    // Once the ball is past his spot toward the baseline, the trail stops following and holds at
    // X, 336 or -336.
    const bool deeper = neg ? bx < X : bx > X;
    if (backCourt) {
      moved = FollowBallAlongSideline(r, rx, bx, &tx);
    } else if (RefereeAI::IsBallInNearCourt() || deeper) {
      if (std::fabs(rx - X) > kSettle) {
        tx = X;
        moved = true;
      }
    } else {
      moved = FollowBallAlongSideline(r, rx, bx, &tx);
    }
    tz = RefereeInGamePosition[zone].z;
  } else {
    // The lead, beyond the attacked baseline.
    const float rz = physic.m_position.z;
    const float s = zone == 2 ? 1.0f : -1.0f;
    // His own position picks the leg of the route. From mid-court he heads for a sideline, along
    // it toward the baseline, and then to the lead spot. In zone 2 at (0, -368) the target is
    // (552, -368); at x = 500 this test fails and he gets (596, -180).
    if (std::fabs(rz) > 216.0f && std::fabs(rx) < 492.0f) {
      tx = 552.0f * s;
      tz = rz > 0.0f ? 368.0f : -368.0f;
    } else if ((zone == 1 && rx > -324.0f) || (zone == 2 && rx < 324.0f)) {
      tx = rx + 120.0f * s;
      tz = InboundManager.m_spot.z > 0.0f ? -368.0f : 368.0f;
    } else {
      const RefereeSpot &spot = RefereeInGamePosition[zone == 1 ? 3 : 4];
      tx = spot.x;
      tz = spot.z;
    }
    moved = true;
  }

  // Without a move the earlier target stays in force, so he finishes a walk already begun.
  if (moved) physic.SetTargetPosition(tx, tz, false);
  // This edits the stored target in place, whether or not it was renewed this tick. Clearing the
  // settled flag lets him walk to the shifted spot; a referee holding the ball is exempt, since he
  // must be able to stay beside it.
  if (!r->HasBall() && AdjustRefereePos(&physic.m_target)) r->m_pRefereeAI->SetIsAtTarget(false);
  physic.GetCPUGotoActionType();
  physic.SetDestDirection(face);
  physic.GotoStop(7, true);
}
