/*
 * Runs a throw-in from set-up to the moment the inbounder may pass. An Init method fixes the spot,
 * the inbounder and the referees in the shared InboundManager, the SetXForInbound methods hand out
 * tasks from that state, and the tasks move people and ball tick by tick. A dead ball goes from
 * the retrieving referee to the inbound referee to the inbounder; after a made basket the
 * inbounder fetches it himself. Order matters: the spot decides the referee, spot and referee
 * decide m_side, and the standing positions are worked out from all of these. The tasks clear
 * themselves once the game leaves the inbound state.
 */
#include "game/ai/inbound.h"

#include <cfloat>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/personai.h"
#include "game/ai/referee.h"
#include "game/ai/replayaction.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/setpiecepos.h"
#include "game/ai/zonemgr.h"
#include "platform/host/trace.h"

t_InboundManager InboundManager;

namespace {

constexpr float kEndSpot = 596.0f, kSideSpot = 368.0f;
constexpr float kShotMadeSpotZ = 150.0f;  // beside the basket, off the long axis
constexpr float kTimeoutSpotLimit = 528.0f;
constexpr float kFrontCourtSpot = 36.0f;  // a late time-out puts the ball in just past mid-court
constexpr int kLateTimeoutTicks = 3600;
constexpr float kRefereeAlongLine = 120.0f;
// Serves both as the radius within which the ball counts as near the spot and as the distance the
// inbounder then moves aside.
constexpr float kBallNearSpot = 60.0f;
constexpr float kRefereeMiddleBand = 156.0f;  // of an end-line spot, from the long axis
constexpr float kSidelineMiddleBand = 384.0f;
constexpr float kWalkToBall = 144.0f;
constexpr int kPeriodStartWait = 20;
constexpr int kInbounderWait = 20;
constexpr int kRefHoldClip = 6;  // the referee's stand holding the ball (his stand while he holds it)
constexpr unsigned kAvoidAll = 7;
// The players pick a ball up by hand until their pickup clips are measured: near enough and low
// enough, it is his.
constexpr float kHandPickupReach = 30.0f, kHandPickupHeight = 40.0f;

t_Ball &gameBall() { return t_Ball::g_gameBall; }
bool inInbound() { return GameState.IsState(t_GameState::Inbound, 0); }
// The exact float compare works because an end-line spot gets its x straight from kEndSpot. A spot
// worked out any other way would be taken for a sideline one.
bool isEndLine(const Vec3 &spot) { return std::fabs(spot.x) == kEndSpot; }
float signOf(float v) { return v > 0.0f ? 1.0f : -1.0f; }
bool heroCamera() { return ReplayAction::active != 0; }

// Moves a point along the spot's boundary line: along z on an end line, along x on a sideline.
Vec3 alongLine(const Vec3 &spot, float by) {
  Vec3 p = spot;
  if (isEndLine(spot))
    p.z += by;
  else
    p.x += by;
  p.y = 0.0f;
  return p;
}

// Position and target become the same point, and current and wanted heading the same angle, so
// nothing is left for him to walk or turn to.
void snapReferee(t_Referee *r, const Vec3 &at, float heading) {
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.SetCPUGotoAction(PersonPhysic::PhysStand);
  physic.SetTargetAction(PersonPhysic::PhysStand);
  physic.SetPosition(at.x, at.z);
  physic.SetTargetPosition(at.x, at.z, false);
  physic.SetModelPosition();
  physic.SetAllDirection(heading);
  physic.SetDestDirection(heading);
}

// Position and headings at once; tasks installed afterwards survive (the snap clears them).
void snapPlayer(t_Player *p, const Vec3 &at, float heading) {
  Vec3 where(at.x, 0.0f, at.z);
  p->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysStand);
  p->m_playerPhysic.SnapToPosition(where, heading);
  p->m_playerPhysic.SetDestDirection(heading);
}

void gotoTarget(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}

void gotoTarget(t_Referee *r) {
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}

// Takes the ball for the player without a clip, provided neither a player nor a referee has it.
// Both limits must hold: a ball 10 inches away but 45 high is left alone until it drops to 40.
void handPickup(t_Player *p) {
  t_Ball &ball = gameBall();
  if (ball.m_ai.m_holder || ball.m_ai.m_refereeHolder) return;
  if (ball.m_physic.m_position.y > kHandPickupHeight) return;
  if (p->m_playerPhysic.CalcDistance(&ball.m_physic) > kHandPickupReach) return;
  p->m_ballSkill->GiveBallToPlayer(&ball);
}

// Marks the person as having his part. The pad handler's PreUpdate looks at this word and hands
// out a part again when it is anything else, which is why the Init methods reset it to 0.
void setSetPiece(Person *p) { p->m_state[2] = Person::SetPieceInbound; }

// The flag stays 0 until InboundPlayerReady raises it, so each inbounder variant clears what an
// earlier throw-in left.
void clearInbounderReady(t_Player *p) { p->m_playerRecord.m_inboundJump = 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The four kinds of throw-in

void t_InboundManager::InitPeriodStartInbound(int team) {
  CameraMgr.ResetTeamPossession(team);
  m_periodStart = 1;
  m_deadBall = 0;
  // Slot 2 throws in at a period start, wherever the ball is; without one, the first of the team
  // does. The inbounder stays null if the team has nobody, hence the checks below.
  m_inbounder = nullptr;
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate)
    if (p->m_position == 2) m_inbounder = p;
  if (m_inbounder == nullptr) m_inbounder = t_Player::FirstOfTeam(team);
  const int d = t_Basket::GetDirection(team);
  // Zone 1 goes with the end line at negative x and zone 2 with the one at positive x, as in
  // GetBestInboundReferee.
  m_inboundReferee = RefereeMgr::GetRefInZone(t_Basket::GetDirection() > 0 ? 1 : 2);
  m_retrievingReferee = nullptr;
  // A team with direction 1 gets the spot (-596, 0, -150), and one with direction -1 gets (596, 0,
  // -150).
  m_spot = Vec3(-kEndSpot * float(d), 0.0f, -kShotMadeSpotZ);
  // Passing true compares the spot with the long axis instead of referee with ball; z -150 alone
  // is inside the 156 band and would not do so. Here 0 is not below -150, so m_side is 1 and the
  // referee stands at z -30, toward the middle.
  SetRefInboundSideOfBall(true);
  // The zone comes before the players' parts, since the offense takes its targets from the
  // ZoneManager.
  if (m_inbounder) ZoneManager.SetInboundZone(m_inbounder, m_spot);
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) SetOffensePlayerForInbound(p);
  for (t_Player *p = t_Player::FirstOfTeam(team ^ 1); p; p = p->m_nextTeammate) SetDefensePlayerForInbound(p);
}

void t_InboundManager::InitShotMadeInbound(int team) {
  CameraMgr.ResetTeamPossession(team);
  m_periodStart = m_deadBall = 0;
  // Having no inbound referee is what later makes SetOffensePlayerForInbound choose the after-shot
  // variant, so this must stay null for a made basket.
  m_inboundReferee = m_retrievingReferee = nullptr;
  m_inbounder = GetBestInboundPlayer(team);
  if (m_inbounder) m_inbounder->m_state[2] = 0;
  const float d = float(t_Basket::GetDirection(team));
  // The spot is on the ball's side of the basket; a ball at exactly z 0 goes to -150.
  const float z = gameBall().m_physic.m_position.z > 0.0f ? kShotMadeSpotZ : -kShotMadeSpotZ;
  m_spot = Vec3(-kEndSpot * d, 0.0f, z);
  if (m_inbounder) ZoneManager.SetInboundZone(m_inbounder, m_spot);
}

void t_InboundManager::InitTimeoutInbound(int team, int period, int gameClockTicks) {
  CameraMgr.ResetTeamPossession(team);
  m_periodStart = 0;
  m_deadBall = 1;
  m_inbounder = GetBestInboundPlayer(team);
  if (m_inbounder) m_inbounder->m_state[2] = 0;
  const Vec3 &ball = gameBall().m_physic.m_position;
  float x = ball.x;
  // From period 4 on, or in period 3 with fewer than 3600 ticks left, the ball's own x is dropped
  // for a point 36 inches past mid-court on the side of the team's basket.
  if ((period == 3 && gameClockTicks < kLateTimeoutTicks) || period >= 4)
    x = t_Basket::GetPosition(team).x > 0.0f ? kFrontCourtSpot : -kFrontCourtSpot;
  // Keeps the spot on a sideline and away from the corners: a ball at x 560, z -20 gives (528, 0,
  // -368). As 528 is less than 596, a time-out spot is never taken for an end-line one.
  x = std::fmin(std::fmax(x, -kTimeoutSpotLimit), kTimeoutSpotLimit);
  m_spot = Vec3(x, 0.0f, ball.z > 0.0f ? kSideSpot : -kSideSpot);
  // Needs m_spot, and SetRefInboundSideOfBall needs this referee, so the three steps can't be
  // swapped. The same man may also be the closest to the ball and so hold both referee roles.
  m_inboundReferee = GetBestInboundReferee();
  m_retrievingReferee = RefereeMgr::GetClosestRefToBall(false, nullptr);
  SetRefInboundSideOfBall(false);
  if (m_inbounder) ZoneManager.SetInboundZone(m_inbounder, m_spot);
}

void t_InboundManager::InitViolationInbound(int team) {
  CameraMgr.ResetTeamPossession(team);
  m_periodStart = 0;
  m_deadBall = 1;
  m_spot = GetViolationInboundPosition(team);
  m_inbounder = GetViolationInboundPlayer(team);
  m_inboundReferee = GetBestInboundReferee();
  m_retrievingReferee = RefereeMgr::GetClosestRefToBall(true, nullptr);
  SetRefInboundSideOfBall(false);
  // Every player's set-piece word is reset, not just the inbounder's, so that parts left from
  // before the violation are handed out anew.
  for (t_Player &p : Player) p.m_state[2] = 0;
  if (m_inbounder) ZoneManager.SetInboundZone(m_inbounder, m_spot);
  if (host::traceEnabled())
    host::trace("inbound violation team %d spot %.1f %.1f inbounder %d", team, m_spot.x, m_spot.z,
                m_inbounder ? m_inbounder->m_index : -1);
}

// ---------------------------------------------------------------------------------------------
// Choices

t_Player *t_InboundManager::GetBestInboundPlayer(int team) {
  // The distance must be strictly smaller to win, so on a tie the slot tried first stays: 0 before
  // 4 before 2.
  t_Player *best = nullptr;
  float nearest = FLT_MAX;
  for (int slot : {0, 4, 2}) {
    for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) {
      if (p->m_position != slot || Substitute.IsPlayerInSubstitution(p->m_team, p->m_position)) continue;
      const float d = t_Physic::GetBallDistance(p);
      if (d < nearest) {
        nearest = d;
        best = p;
      }
    }
  }
  // When all three slots are being substituted or empty, slot 0 is taken even if he is leaving,
  // then anyone. Null comes back just for a team without players.
  if (best) return best;
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate)
    if (p->m_position == 0) return p;
  return t_Player::FirstOfTeam(team);
}

// Reads m_spot by exact comparison, so the spot must be set first. The sideline at z 368 has zone
// 0 to itself; a spot at z -368 falls through to an end zone picked by the direction of play.
t_Referee *t_InboundManager::GetBestInboundReferee() {
  int zone;
  if (m_spot.x == kEndSpot)
    zone = 2;
  else if (m_spot.x == -kEndSpot)
    zone = 1;
  else if (m_spot.z == kSideSpot)
    zone = 0;
  else
    zone = t_Basket::GetDirection() > 0 ? 1 : 2;
  return RefereeMgr::GetRefInZone(zone);
}

// Near a corner the referee goes on the side toward the middle of the line: a sideline spot at x
// 450 compares 0 with 450, giving -1, and he stands at x 330. In the middle band he keeps the side
// of the ball he is already on: referee at x -50 and ball at x 80 also give -1.
void t_InboundManager::SetRefInboundSideOfBall(bool atSpot) {
  const Vec3 &ball = gameBall().m_physic.m_position;
  // Without a referee the ball stands in for him, both values are equal and the side comes out as
  // 1.
  const Vec3 referee = m_inboundReferee ? m_inboundReferee->m_refPhysic.m_position : ball;
  float a, b;
  if (isEndLine(m_spot)) {
    if (std::fabs(m_spot.z) > kRefereeMiddleBand || atSpot) {
      a = 0.0f;
      b = m_spot.z;
    } else {
      a = referee.z;
      b = ball.z;
    }
  } else if (std::fabs(m_spot.x) > kSidelineMiddleBand) {
    a = 0.0f;
    b = m_spot.x;
  } else {
    a = referee.x;
    b = ball.x;
  }
  m_side = a < b ? -1.0f : 1.0f;
}

Vec3 t_InboundManager::CalcInboundRefereePos() const { return alongLine(m_spot, kRefereeAlongLine * m_side); }

// With the ball within 60 inches of the spot, height ignored, he stands 60 to the side away from
// the referee, leaving 180 between them; otherwise he stands on the spot, 120 from the referee.
// The answer changes as the ball is brought in, so TaskInboundDeadBall asks again each tick.
Vec3 t_InboundManager::CalcInboundPlayerPos() const {
  const Vec3 &ball = gameBall().m_physic.m_position;
  if (std::hypot(ball.x - m_spot.x, ball.z - m_spot.z) < kBallNearSpot) return alongLine(m_spot, -kBallNearSpot * m_side);
  return alongLine(m_spot, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The players' roles

void t_InboundManager::SetOffensePlayerForInbound(t_Player *p) {
  if (p == nullptr) return;
  // The order of the tests tells the kinds apart: the period-start flag first, then the presence
  // of an inbound referee, and what is left is a made basket.
  if (p == m_inbounder) {
    if (m_periodStart)
      SetInboundPlayerForPeriodStartInbound(p);
    else if (m_inboundReferee)
      SetInboundPlayerForDeadBallInbound(p);
    else
      SetInboundPlayerForAfterShotInbound(p);
    return;
  }
  setSetPiece(p);
  ZoneManager.SetPlayerInboundZoneTarget(p);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.GetCPUGotoActionType();
  if (p->m_offenseSkill) p->m_offenseSkill->m_zoneDuration.Clear();
  if (m_periodStart) {
    // The target just set from his zone is where he is put, facing the spot. His task has to
    // follow the snap, which would clear it.
    const Vec3 target = physic.m_target;
    snapPlayer(p, target, physic.CalcDirection(m_spot));
    p->m_tasks.SetAllSequence(TaskGotoPosition);
  } else if (p->IsHumanPlayer()) {
    p->m_tasks.SetHumanSequence(TaskInboundHumanOffense);
  }
}

void t_InboundManager::SetDefensePlayerForInbound(t_Player *p) {
  // The inbounder is skipped so that a defender's part can't overwrite his own.
  if (p == nullptr || p == m_inbounder) return;
  setSetPiece(p);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // A defender with nobody to guard keeps the target he had; otherwise he goes between his man and
  // the basket, held inside the court.
  if (t_Player *man = p->GetPlayerIDefend()) {
    DefenseJob &job = *p->GetDefenseJob();
    const Vec3 spot = t_Court::ClampPosition(job.GetDefensivePositionBetweenPlayerAndBasket(man, job.GetDefensivePressure()));
    physic.SetTargetPosition(spot, true);
  }
  physic.GetCPUGotoActionType();
  if (m_periodStart) {
    const Vec3 target = physic.m_target;
    snapPlayer(p, target, physic.CalcDirection(m_spot));
  } else if (p->IsHumanPlayer()) {
    p->m_tasks.SetHumanSequence(TaskInboundHumanDefense);
  }
}

void t_InboundManager::SetInboundPlayerForPeriodStartInbound(t_Player *p) {
  if (p != m_inbounder) return;
  setSetPiece(p);
  clearInbounderReady(p);
  // He faces the referee's place, which depends on m_side, so SetRefInboundSideOfBall must have
  // run. The snap comes before the task because it clears tasks.
  snapPlayer(p, m_spot, t_Physic::CalcDirection(m_spot, CalcInboundRefereePos()));
  p->m_tasks.SetAllSequence(TaskInboundPeriodStart);
  ZoneManager.SetInboundZone(p, m_spot);
}

void t_InboundManager::SetInboundPlayerForAfterShotInbound(t_Player *p) {
  if (p != m_inbounder) return;
  const t_Ball *ball = p->m_personRecord.m_targetBall ? p->m_personRecord.m_targetBall : &gameBall();
  // The ball is already in the hold of an inbound pass, so sending him after it again would upset
  // the throw; even his set-piece word is left as it is.
  if (ball->m_ai.m_holdMode == t_BallAI::HoldInboundPass) return;
  setSetPiece(p);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetTargetPosition(ball->m_physic.m_position, false);
  clearInbounderReady(p);
  // He walks to a ball nearer than 144 inches and jogs to one farther off.
  physic.SetCPUGotoAction(physic.CalcDistance(&ball->m_physic) < kWalkToBall ? PersonPhysic::PhysWalk : PersonPhysic::PhysJog);
  p->m_tasks.SetAllSequence(TaskInboundAfterShotBall);
  ZoneManager.SetInboundZone(p, m_spot);
}

void t_InboundManager::SetInboundPlayerForDeadBallInbound(t_Player *p) {
  if (p != m_inbounder) return;
  setSetPiece(p);
  p->m_playerPhysic.SetTargetPosition(CalcInboundPlayerPos(), false);
  clearInbounderReady(p);
  p->m_playerPhysic.GetCPUGotoActionType();
  p->m_tasks.SetAllSequence(TaskInboundDeadBall);
  ZoneManager.SetInboundZone(p, m_spot);
}

// The tasks call this once he has the ball, and after a made basket once he has also reached his
// spot. Clearing his tasks here keeps it from running again next tick, which would restart the
// 20-tick wait and the inbound clock.
void t_InboundManager::InboundPlayerReady(t_Player *p) {
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetDestDirection(t_Basket::GetPlayerDirection(p));
  p->m_personRecord.m_mayDribble = 0;
  p->m_ballSkill->SetDribbleState(false);
  p->m_tasks.ClearAllSequence();
  p->m_ballSkill->m_timer.Set(kInbounderWait, false);
  p->m_playerRecord.m_inboundJump = 1;
  GameState.m_inboundClock.Start();
  t_Player::EnableAllCollisionLocking(true);
  t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
  if (host::traceEnabled()) host::trace("inbound player %d ready at %.1f %.1f", p->m_index, physic.m_position.x, physic.m_position.z);
}

// ---------------------------------------------------------------------------------------------
// The referees' roles

void t_InboundManager::SetRefereeForInbound(t_Referee *r) {
  if (r == nullptr) return;
  // Tested before the retrieving role, so a referee who holds both gets the inbound task, which
  // also knows how to fetch the ball.
  if (r == m_inboundReferee) {
    if (m_periodStart)
      SetInboundRefereeForPeriodStartInbound(r);
    else
      SetInboundRefereeForDeadBallInbound(r);
    return;
  }
  if (r == m_retrievingReferee) {
    SetInboundRefereeForRetrieveDeadBallInbound(r);
    return;
  }
  setSetPiece(r);
  r->m_refTask.SetCPUSequence(RefTaskGotoPosition);
  // In other throw-ins the remaining referees walk to their places; at a period start they are put
  // there at once, on row 3 for zone 1, row 4 for zone 2 and row 0 for any other.
  if (!m_periodStart) return;
  const int row = r->m_refZone == 1 ? 3 : r->m_refZone == 2 ? 4 : 0;
  const RefereeSpot &s = RefereeInGamePosition[row];
  snapReferee(r, Vec3(s.x, 0.0f, s.z), s.heading);
}

void t_InboundManager::SetInboundRefereeForPeriodStartInbound(t_Referee *r) {
  setSetPiece(r);
  const Vec3 at = CalcInboundRefereePos();
  r->m_refTask.SetCPUSequence(RefTaskInboundPeriodStart);
  m_timer.Set(kPeriodStartWait, false);
  // Uses where the inbounder stands now, so he must be snapped to the spot before this runs, as
  // InitPeriodStartInbound does. Without an inbounder the heading is 0.
  const float heading = m_inbounder ? t_Physic::CalcDirection(at, m_inbounder->m_playerPhysic.m_position) : 0.0f;
  snapReferee(r, at, heading);
  // The ball where his hand holds it at the clip's first ball frame.
  const t_Frame first(t_SemanticsFrame::FirstBallFrame(r, kRefHoldClip));
  const Vec3 hand = t_AnimPhysic::GetFullBallTrans(r, kRefHoldClip, first, SequenceInfo::Right, heading, true);
  t_Ball &ball = gameBall();
  // The hand's offset is turned by the same heading the referee was snapped to. Just x and z are
  // moved here, before the ball is attached and given to him.
  ball.m_physic.m_position.x = at.x + hand.x;
  ball.m_physic.m_position.z = at.z + hand.z;
  ball.AttachBall(r);
  r->m_pRefereeSkill->GiveBallToPlayer(&ball);
  // Holding the ball, his stand is the hold clip, unblended.
  r->m_refAction.ClearAction();
  r->m_refAction.SetActionStand(0);
}

void t_InboundManager::SetInboundRefereeForDeadBallInbound(t_Referee *r) {
  setSetPiece(r);
  r->m_refTask.SetCPUSequence(RefTaskInboundDeadBall);
}

void t_InboundManager::SetInboundRefereeForRetrieveDeadBallInbound(t_Referee *r) {
  setSetPiece(r);
  r->m_refTask.SetCPUSequence(RefTaskRetrieveInboundDeadBall);
}

// ---------------------------------------------------------------------------------------------
// CROSS: everybody at once

void t_InboundManager::SnapEveryoneToPosition() {
  t_Ball &ball = gameBall();
  // The ball is taken from whoever has it before anyone moves, since it ends with the inbound
  // referee.
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  // The dead-ball flag is what permits this snap, so clearing it prevents a second one in the same
  // throw-in.
  m_deadBall = 0;
  // Both places are worked out before the ball is moved to the spot. Afterwards the ball would
  // count as near, and the inbounder would be shifted 60 inches aside in every case.
  const Vec3 playerSpot = CalcInboundPlayerPos(), refereeSpot = CalcInboundRefereePos();
  if (m_inbounder) {
    // Set ahead of the loop, which puts each player on his own current target.
    m_inbounder->m_playerPhysic.SetTargetPosition(playerSpot, false);
    m_inbounder->m_playerPhysic.SetAllDirection(t_Physic::CalcDirection(playerSpot, refereeSpot));
  }
  for (t_Player &p : Player) {
    t_PlayerPhysic &physic = p.m_playerPhysic;
    const Vec3 target = physic.m_target;
    const float heading = physic.m_targetDirection;
    snapPlayer(&p, target, heading);
    physic.SetDirectionToTarget();
  }
  for (t_Referee &r : RefereeMgr::Referee) {
    t_RefereePhysic &physic = r.m_refPhysic;
    if (&r == m_inboundReferee) {
      physic.SetTargetPosition(refereeSpot.x, refereeSpot.z, false);
      physic.SetAllDirection(t_Physic::CalcDirection(refereeSpot, playerSpot));
      r.m_refAction.ClearAction();
      r.m_refTask.SetCPUSequence(RefTaskInboundDeadBall);
    } else {
      r.m_refTask.SetCPUSequence(RefTaskGotoPosition);
    }
    const Vec3 target = physic.m_target;
    snapReferee(&r, target, physic.m_targetDirection);
  }
  // Nobody has to fetch the ball now. With an inbound referee it goes to him and
  // RefTaskInboundDeadBall carries on from there; without one it is left at the spot.
  m_retrievingReferee = nullptr;
  ball.m_physic.m_position.x = m_spot.x;
  ball.m_physic.m_position.z = m_spot.z;
  if (m_inboundReferee) {
    ball.AttachBall(m_inboundReferee);
    m_inboundReferee->m_pRefereeSkill->GiveBallToPlayer(&ball);
  }
}

// ---------------------------------------------------------------------------------------------
// The players' tasks

void TaskInboundAfterShotBall(t_Player *p) {
  if (!inInbound()) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  t_InboundManager &m = InboundManager;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // First half of the task: he is guided to the ball until he holds it. From then on the same task
  // takes him to the spot.
  if (!p->HoldsBall()) {
    t_PickupSkill::GuidePersonToPickup(p);
    gotoTarget(p);
    handPickup(p);
    return;
  }
  physic.SetTargetPosition(m.m_spot, false);
  physic.GetCPUGotoActionType();
  // Any result of 0.1 or more, of either sign, counts as still on his way.
  if (std::fabs(physic.GotoStop(kAvoidAll, false)) >= 0.1f) return;
  physic.SetDestDirection(t_Basket::GetPlayerDirection(p));
  p->m_personRecord.m_mayDribble = 0;
  p->m_ballSkill->SetDribbleState(false);
  // He waits on his spot with the ball and this is tried again each tick, so neither the wait nor
  // the inbound clock starts during a substitution or a hero camera.
  if (Substitute.IsSubstitutionPending() || heroCamera()) return;
  m.InboundPlayerReady(p);
}

void TaskInboundPeriodStart(t_Player *p) {
  if (!inInbound()) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  // He was already snapped to the spot, so all he does is wait for the referee's pass to arrive.
  if (p->HoldsBall()) InboundManager.InboundPlayerReady(p);
}

void TaskInboundDeadBall(t_Player *p) {
  if (!inInbound()) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  if (p->HoldsBall()) {
    InboundManager.InboundPlayerReady(p);
    return;
  }
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetTargetPosition(InboundManager.CalcInboundPlayerPos(), false);
  physic.GetCPUGotoActionType();
  // He turns to the ball once he has come to a full stop, so as to face the coming pass.
  if (physic.GotoStop(kAvoidAll, false) == 0.0f) physic.SetDestDirection(physic.CalcDirection(&gameBall().m_physic));
}

// The people's players take up their places by themselves; the inbound goals that choose those
// places step nothing yet.
void TaskInboundHumanOffense(t_Player *p) {
  if (!inInbound()) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  gotoTarget(p);
}

void TaskInboundHumanDefense(t_Player *p) {
  if (!inInbound()) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  gotoTarget(p);
}

// ---------------------------------------------------------------------------------------------
// The referees' tasks

void RefTaskInboundPeriodStart(t_Referee *r) {
  if (!inInbound()) {
    r->m_refTask.ClearCPUSequence();
    return;
  }
  t_InboundManager &m = InboundManager;
  m.m_timer.Decrement();
  // The 20-tick wait was set along with this task. It goes on counting during a substitution, so
  // the pass can follow at once when that ends.
  if (!(m.m_timer.IsExpired() || m.m_timer.GetCount() == 0) || Substitute.IsSubstitutionPending()) return;
  if (r->HasBall()) {
    r->m_pRefereeSkill->PassBall(m.m_inbounder);
    return;
  }
  // After his pass he follows the ball, with his target kept inside the court.
  const Vec3 at = t_Court::ClampPosition(gameBall().m_physic.m_position);
  r->m_refPhysic.SetTargetPosition(at.x, at.z, false);
}

void RefTaskInboundDeadBall(t_Referee *r) {
  if (!inInbound()) {
    r->m_refTask.ClearAllSequence();
    return;
  }
  t_InboundManager &m = InboundManager;
  t_RefereePhysic &physic = r->m_refPhysic;
  const Vec3 spot = m.CalcInboundRefereePos();
  if (!r->HasBall()) {
    // He has both referee roles: the pickup takes over his sequence, and naming this task as its
    // follow-up brings him back here with the ball.
    if (r == m.m_retrievingReferee) {
      r->m_refTask.SetFollowUpSequence(RefTaskInboundDeadBall);
      t_PickupSkill::GuidePersonToPickup(r);
      return;
    }
    physic.SetTargetPosition(spot.x, spot.z, false);
    physic.GetCPUGotoActionType();
    physic.SetDestDirection(physic.CalcDirection(&gameBall().m_physic));
    physic.GotoStop(kAvoidAll, false);
    return;
  }
  physic.SetTargetPosition(spot.x, spot.z, false);
  physic.GetCPUGotoActionType();
  t_Player *inbounder = m.m_inbounder;
  if (inbounder) physic.SetDestDirection(physic.CalcDirection(inbounder->m_physic));
  physic.GotoStop(kAvoidAll, false);
  if (!physic.IsAtTarget()) return;
  // With the ball at its place there is nothing left to skip, so the snap is no longer offered,
  // even if the pass still has to wait.
  m.m_deadBall = 0;
  // The pass waits for an inbounder who stands still on his target and is free to catch; until
  // then the referee holds the ball and asks again each tick.
  if (!inbounder || !inbounder->m_playerPhysic.IsAtTarget() || inbounder->m_playerPhysic.IsMoving() ||
      inbounder->m_action.IsActionCritical() || Substitute.IsSubstitutionPending() || heroCamera())
    return;
  r->m_pRefereeSkill->PassBall(inbounder);
}

void RefTaskRetrieveInboundDeadBall(t_Referee *r) {
  if (!inInbound()) {
    r->m_refTask.ClearAllSequence();
    return;
  }
  t_InboundManager &m = InboundManager;
  if (!r->HasBall()) {
    r->m_refTask.SetFollowUpSequence(RefTaskRetrieveInboundDeadBall);
    t_PickupSkill::GuidePersonToPickup(r);
    return;
  }
  // With the ball in hand he walks to his own place first and throws from there, once the inbound
  // referee also stands still at his.
  RefTaskGotoPosition(r);
  t_RefereePhysic &physic = r->m_refPhysic;
  t_Referee *to = m.m_inboundReferee;
  if (!to || !physic.IsAtTarget()) return;
  physic.SetDestDirection(physic.CalcDirection(to->m_physic));
  if (!to->m_refPhysic.IsAtTarget() || to->m_refPhysic.IsMoving()) return;
  // Giving up the role before the pass keeps him from being sent after the ball again while it is
  // in the air.
  m.m_retrievingReferee = nullptr;
  r->m_pRefereeSkill->PassBall(to);
}
