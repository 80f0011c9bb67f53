/*
 * Decides and carries out what an attacker does next: keep to his zone, leave the key, get open,
 * come for a pass, post up, screen or move in. Each goal tests in GetPriority whether it applies
 * to the job's player and acts in Update, often by setting a movement target; those with an Exit
 * tidy up there. Some state lives in the goal and some in the player's offence skill, so
 * GetPriority can prepare what Update uses, and the soft-screen goal hands its screen to the
 * update-screen goal through m_screenTarget.
 */
#include "game/ai/offensegoals.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/offense.h"
#include "game/ai/offensejob.h"
#include "game/ai/physic.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/team.h"
#include "game/ai/zonemgr.h"
#include "libraries/utilities/timer.h"
#include "libraries/utilities/ul_rand.h"

gContinueOffensePlay GoalContinueOffensePlay("Continue Offense Play", 0);
gExitKey GoalExitKey("Exit Key", 15);
gCheckShotBall GoalCheckShotBall("Check Shot Ball", 15);
gBackCourtOffense GoalBackCourtOffense("Back Court Offense", 15);
gPostup GoalPostup("Postup", 15);
gUpdatePostup GoalUpdatePostup("Update Postup", 15);
gSoftScreen GoalSoftScreen("Soft Screen", 15);
gUpdateScreen GoalUpdateScreen("Update Screen", 15);
gOffenseCut GoalOffenseCut("Offense Cut", 0);
gOffensePick GoalOffensePick("Offense Pick", 0);
gDefaultZone GoalDefaultZone("Default Zone", 0);
gCheckLock GoalCheckLock("Check Lock", 15);
gKeepSpacing GoalKeepSpacing("Keep Spacing", 15);
gGetOpen GoalGetOpen("Get Open", 15);
gCheckForPass GoalCheckForPass("Check For Pass", 15);
gMoveIn GoalMoveIn("Move In", 15);

namespace {

constexpr unsigned kAvoidAll = 15;
constexpr int kKeyWarningTicks = 30;  // three-seconds clock ticks left when he starts to leave

t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }
bool InState(t_GameState::State s) { return GameState.IsState(s, 0); }
const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
int Rating(const t_Player *p, int k) { return p->m_ratings ? t_Player::AdjustRating(p->m_ratings[k]) : 0; }
int Tendency(const t_Player *p, int k) { return p->m_personality ? p->m_personality[k] : 0; }
int Now() { return MasterTimer.GetCount(); }
float FaceHolderOrBall(const t_Player *p) {
  const t_Player *h = Holder();
  return h ? t_Physic::GetPlayerDirection(p, h) : t_Physic::GetBallDirection(p);
}

}  // namespace

// ---- In the job lists ------------------------------------------------------------------------------

int gContinueOffensePlay::GetPriority(AIJob *job) {
  return job->m_pPlayer->m_playerRecord.m_inPlay != 0 && InState(t_GameState::InPlay);
}
void gContinueOffensePlay::Update(AIJob *job) { PlayCoach.UpdatePlayer(job->m_pPlayer); }

int gExitKey::GetPriority(AIJob *job) { return job->m_pPlayer->m_inKeyClock.GetTime() < kKeyWarningTicks; }
void gExitKey::Update(AIJob *job) { job->m_pPlayer->GetBallHandlerJob()->ExitKey(); }

int gCheckShotBall::GetPriority(AIJob *) {
  const t_Ball &ball = t_Ball::g_gameBall;
  const int hold = ball.m_ai.m_holdMode;
  return (hold == t_BallAI::HoldShot || hold == t_BallAI::HoldLastFreeThrow) && ball.m_flight.m_valid;
}
void gCheckShotBall::Update(AIJob *job) { job->m_pPlayer->m_playerPhysic.SetTargetToPosition(); }

int gBackCourtOffense::GetPriority(AIJob *) { return t_Court::IsInBackCourt(t_Ball::g_gameBall); }
void gBackCourtOffense::Update(AIJob *job) { ZoneManager.SetFullCourtPosition(job->m_pPlayer); }

// Applies only while the holder is driving, and then only as often as rating 16 allows: a value of
// 70 means a 70 percent roll at each check.
int gKeepSpacing::GetPriority(AIJob *job) {
  const t_Player *h = Holder();
  if (!h || !h->IsPlayerDrivingToBasket()) return 0;
  if (!Random.Percent(Rating(job->m_pPlayer, 16))) return 0;
  // The cast is unchecked, so this goal may be used only in a job that really is an OffenseJob.
  return static_cast<OffenseJob *>(job)->AmIBunched();
}
void gKeepSpacing::Update(AIJob *job) { GoalDefaultZone.Update(job); }

int gCheckForPass::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const t_Player *h = Holder();
  if (!h || !p->m_inPosition || h->m_playerPhysic.IsMoving() || p->IsInsidePlayer()) return 0;
  if (h->m_personRecord.m_mayDribble) return 0;
  if (!h->m_ballSkill || h->m_ballSkill->m_nonCriticalTicks < 30) return 0;
  return Team[p->m_team].m_pBestPasser == nullptr;
}
void gCheckForPass::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const t_Player *h = Holder();
  if (!h) return;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetDestDirection(t_Physic::GetPlayerDirection(p, h));
  // Coming to the midpoint halves the pass: from x 100 with the holder at x 0 he goes to 50.
  const Vec3 mid = (Pos(p) + Pos(h)) * 0.5f;
  physic.SetTargetPosition(mid, true);
}

int gDefaultZone::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // Either his time on the spot is up or he is off the court. Failing that, only an outside player
  // sharing the key with the holder is moved.
  if (p->m_offenseSkill->OffenseDurationRunOut() || t_Court::IsOutOfBounds(Pos(p))) return 1;
  const t_Player *h = Holder();
  if (!h) return 0;
  return t_Court::IsInKey(h) && t_Court::IsInKey(p) && p->IsOutsidePlayer();
}
void gDefaultZone::Update(AIJob *job) {
  if (!ZoneManager.IsPlayerWithBallInValidZone()) return;
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  ZoneManager.SetPlayerOffenseZoneTarget(p, false);
  if (t_Court::IsInBackCourt(p) && !p->HoldsBall())
    physic.SetCPUGotoAction(int(PersonPhysic::PhysTurbo));
  else
    physic.GetCPUGotoActionType();
  // The stay is timed only when there is some way to go. Already within the stop radius, he gets
  // no new time, so a run-out timer stays run out and the goal applies again at the next check.
  if (physic.CalcDistanceToTarget() >= physic.GetStopRadius()) p->m_offenseSkill->SetOffenseDuration();
}

// Never chosen: their priority is always 0.
int gOffenseCut::GetPriority(AIJob *) { return 0; }
void gOffenseCut::Update(AIJob *job) { job->m_pPlayer->m_offenseSkill->CutToBasket(); }
void gOffenseCut::Exit(AIJob *job) { job->m_pPlayer->m_offenseSkill->ClearCut(job->m_pPlayer); }

int gOffensePick::GetPriority(AIJob *) { return 0; }
void gOffensePick::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const t_Player *h = Holder();
  t_Team &team = Team[p->m_team];
  for (t_Player *m = t_Player::FirstOfTeam(p->m_team); m; m = m->m_nextTeammate) {
    // Only the first team-mate to pass this filter is considered. If nobody defends him the screen
    // target becomes null and no screen is set; the loop does not go on to the next man.
    if (m == p || m->IsInsidePlayer() || m == h || m == team.m_pPickTarget) continue;
    t_Player *defender = m->GetPlayerDefendingMe();
    p->m_offenseSkill->m_screenTarget = defender;
    if (defender) {
      team.SetPick(p);
      p->m_offenseSkill->SetScreenPosition(m, defender);
    }
    return;
  }
}
void gOffensePick::Exit(AIJob *job) { job->m_pPlayer->m_offenseSkill->ClearScreen(job->m_pPlayer, true); }

// ---- The get-open moves ----------------------------------------------------------------------------

int gGetOpen::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_Player *h = Holder();
  if (!h || !h->m_dribbleMove || !Random.Percent(Rating(p, 16))) return 0;
  const Vec3 mid = (Pos(p) + Pos(h)) * 0.5f;
  return p->GetBallHandlerJob()->GetNumberOpponentsLineOfSightColumn(mid, 36.0f) > 0;
}
void gGetOpen::Update(AIJob *job) { SideStep(job, job->m_pPlayer->GetPlayerDefendingMe()); }

void gGetOpen::SideStep(AIJob *job, t_Player *defender) {
  if (Now() < m_nextMoveTick || !defender) return;
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const float h = t_Physic::GetPlayerDirection(defender, p);
  // Steps across the line to the rim, on the side chosen by the sign of the defender's heading to
  // him: h 30 gives -90, so with the rim at 10 he steps 48 inches toward -80.
  const float side = h >= 0.0f ? -90.0f : 90.0f;
  const float toRim = t_Basket::GetPlayerDirection(p);
  const Vec3 target = Pos(p) + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, 48.0f), t_Physic::ClampDirection(toRim + side));
  physic.SetTargetPosition(target, true);
  physic.SetDestDirection(toRim);
  m_minFrames = 60;
  m_nextMoveTick = Now() + 60;
  // A target within the stop radius means no step worth waiting for, so the minimum time is
  // dropped; the 60-tick pause before the next step still stands.
  if (physic.CalcDistanceToTarget() < physic.GetStopRadius()) m_minFrames = 0;
}

void gGetOpen::RunPerpToBasket(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetCPUGotoAction(PersonPhysic::PhysRun);
  if (Now() < m_nextMoveTick) return;
  const Vec3 &rim = t_Basket::GetPosition(p);
  if (!t_Court::IsOutside(p)) {
    const Vec3 target = BallHandlerJob::MoveTargetCloserTo3PointLine(Pos(p), rim, 12.0f);
    physic.SetTargetPosition(target, true);
    physic.SetDestDirection(physic.CalcDirection(target));
    m_nextMoveTick = Now() + 60;
    return;
  }
  const float toRim = t_Basket::GetPlayerDirection(p);
  // The sign of z picks the way round, so he turns opposite ways on the two halves: with the rim
  // at 10 he heads 100 for negative z and -80 otherwise.
  const float d = t_Physic::ClampDirection(Pos(p).z < 0.0f ? toRim + 90.0f : toRim - 90.0f);
  const Vec3 along = Pos(p) + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, 120.0f), d);
  const Vec3 target = BallHandlerJob::MoveTargetCloserTo3PointLine(along, rim, p->m_radius);
  physic.SetTargetPosition(target, true);
  physic.SetDestDirection(d);
  m_minFrames = 60;
  m_nextMoveTick = Now() + 60;
}

void gGetOpen::Freestyle(AIJob *job) {
  if (Now() < m_nextMoveTick) return;
  t_Player *p = job->m_pPlayer;
  const t_Player *defender = p->GetPlayerDefendingMe();
  const float toDefender = defender ? t_Physic::GetPlayerDirection(p, defender) : p->m_playerPhysic.m_facing;
  const float side = t_Physic::ClampDirection(Pos(p).z < 0.0f ? toDefender + 90.0f : toDefender - 90.0f);
  const float toRim = t_Basket::GetPlayerDirection(p);
  // One draw sets the pause: 5 gives 15 ticks in phase 0 and 30 in the other two. A draw of 0
  // would give no pause, so the next call could go straight to the next phase.
  const int k = int(Random.Get(10u));
  BallPlayerSkill *skill = p->m_ballSkill;
  int wait;
  switch (m_freestylePhase) {
    case 0:
      if (skill) skill->FreestyleDribble(true, 0.1f, toRim);
      wait = int(float(k) * 0.1f * 30.0f);
      m_freestylePhase = 1;
      break;
    case 1:
      if (skill) skill->FreestyleDribble(true, 0.6f, side);
      wait = int(float(k) * 0.2f * 30.0f);
      m_freestylePhase = 2;
      break;
    default:
      if (skill) skill->FreestyleDribble(false, 1.0f, toRim);
      wait = int(float(k) * 0.2f * 30.0f);
      m_freestylePhase = 0;
      break;
  }
  m_minFrames = wait;
  m_nextMoveTick = Now() + wait;
}

void gGetOpen::Exit(AIJob *job) {
  // Resetting both lets the next use begin at phase 0 without waiting out the old pause. The
  // dribble is stopped only if it is a freestyle one, so another move is not broken off.
  m_freestylePhase = 0;
  m_nextMoveTick = 0;
  t_Player *p = job->m_pPlayer;
  if (p->m_ballSkill && p->m_action.IsActionFreestyleDribble()) p->m_ballSkill->FreestyleDribble(false, 0.0f, 0.0f);
}

// ---- Outside every job list ------------------------------------------------------------------------

int gPostup::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const bool centre = p->m_position == 2, power = p->m_position == 4;
  if (!(centre || power) || p->m_personRecord.m_locked || t_Basket::GetPlayerDistance(p) <= 24.0f || !p->m_inPosition)
    return 0;
  int chance = 20;
  if (p->m_ratings && p->m_ratings[3] >= 75) chance = centre ? 50 : 30;
  // Tested last so that it overrides the rating: a centre rated 80 drops from 50 to 10, a power
  // player from 30 to 0.
  if (p == t_Player::m_pDoubledOffPlayer) chance = centre ? 10 : 0;
  const bool tendency = Random.Percent(Tendency(p, 14));
  // Both rolls must succeed: a chance of 50 with a tendency of 40 comes to 20 percent.
  return Random.Percent(chance) && tendency;
}
void gPostup::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (p->m_tasks.IsInTask()) return;
  // Tries to post up where he stands. If that leaves him unlocked, the task walks him into place
  // and tries again there.
  p->m_offenseSkill->Postup(t_Basket::GetPlayerDirection(p));
  if (!p->m_personRecord.m_locked) p->m_tasks.SetCPUSequence(TaskMoveToPostup);
}

int gUpdatePostup::GetPriority(AIJob *job) { return job->m_pPlayer->m_personRecord.m_locked != 0; }
void gUpdatePostup::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (t_Basket::GetPlayerDistance(p) > 72.0f && !p->HoldsBall()) return;
  p->m_offenseSkill->PostupUpdate(Random.Percent(50) ? 512 : 2048);
}

int gSoftScreen::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (p->IsInsidePlayer() || !p->m_inPosition || !Random.Percent(Tendency(p, 12))) return 0;
  if (GetOffenseManager()->IsPlayerScreening(p->m_team)) return 0;
  t_Player *h = Holder();
  if (!h || h->m_team != p->m_team || !h->m_playerPhysic.IsMoving() || !h->GetPlayerDefendingMe()) return 0;
  if (t_Physic::GetPlayerDistance(p, h) > 180.0f || t_Court::IsInKey(p)) return 0;
  // He has to be standing already in the holder's way: within 25 degrees of his facing and 180
  // inches, but outside the key.
  if (std::fabs(t_Physic::GetNormalDirection(h->m_playerPhysic.m_facing, t_Physic::GetPlayerDirection(h, p))) > 25.0f)
    return 0;
  // Update depends on this field, so GetPriority has to have returned 1 before it runs.
  m_pScreenTarget = h;
  return 1;
}
void gSoftScreen::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_Player *defender = m_pScreenTarget ? m_pScreenTarget->GetPlayerDefendingMe() : nullptr;
  if (!defender) return GetOffenseManager()->ClearScreenPlayer(p->m_team);
  GetOffenseManager()->SetScreenPlayer(p, false);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.GotoPick(defender, 14);
  if (physic.IsAtTarget()) {
    p->m_offenseSkill->SetCollisionMode(PersonSkill::CollisionNormal);
    // Slot, timer and target together are what UpdateScreen needs, and a target that is not null
    // makes the update-screen goal apply. Before arrival the slot is given up again, so he does
    // not hold it on the way.
    p->m_offenseSkill->m_screenTimer.Set(90, false);
    p->m_offenseSkill->m_screenTarget = defender;
  } else {
    GetOffenseManager()->ClearScreenPlayer(p->m_team);
  }
}

int gUpdateScreen::GetPriority(AIJob *job) { return job->m_pPlayer->m_offenseSkill->m_screenTarget != nullptr; }
// False leaves his task sequence alone when the screen ends; here the goal, not a task, is driving
// the screen.
void gUpdateScreen::Update(AIJob *job) { job->m_pPlayer->m_offenseSkill->UpdateScreen(job->m_pPlayer, false); }
void gUpdateScreen::Exit(AIJob *job) { job->m_pPlayer->m_offenseSkill->ClearScreen(job->m_pPlayer, false); }

int gCheckLock::GetPriority(AIJob *job) { return !job->m_pPlayer->m_playerPhysic.IsAtTarget(); }
// A lock that has lasted walks out of it.
void gCheckLock::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const PersonSkillSharedData &r = p->m_personRecord;
  LockedCollision *lock = p->m_playerRecord.m_lockedCollision;
  // Acts from 121 collision ticks, about four seconds at 30 a second, and only with both lock and
  // contact; a shorter tangle is left alone.
  if (!lock || !r.m_locked || !r.m_contact || r.m_collisionTicks < 121) return;
  p->m_playerPhysic.SetTargetPosition(lock->GetUnlockPosition(), true);
  p->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysWalk);
}

int gMoveIn::GetPriority(AIJob *job) { return job->m_pPlayer->m_clearPath != 0; }
void gMoveIn::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (p->GetPlayerDefendingMe() && p->m_inPosition) return;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 &rim = t_Basket::GetPosition(p);
  physic.SetDestDirection(t_Basket::GetPlayerDirection(p));
  // The point lies 36 inches from the rim on the side he comes from, so he stops short of the rim
  // and does not cross under it.
  physic.SetTargetPosition(rim + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, 36.0f), t_Basket::GetDirectionToPlayer(p)), true);
}
