/*
 * Picks the goal list for a computer player who has the ball, and scores his team-mates as pass
 * targets. Each job pairs a ShouldDoJob test on ball possession, game state or position with a set
 * of pointers to the global goal objects, which the job does not own. Update refreshes the play
 * timer, steering and shooting bias before handing over to AIJob::Update. The pass search filters
 * the team, then scores each remaining mate by his position, his distance and the defenders in the
 * lane. Part of that score comes from the mate's own ball-handler job, so it depends on state kept
 * there as well as on the holder's.
 */
#include "game/ai/ballhandlerjob.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/ballhandlergoals.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/lockcollision.h"
#include "game/ai/playcoach.h"
#include "game/ai/offense.h"
#include "game/ai/physic.h"
#include "game/ai/team.h"
#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "game/ai/zonemgr.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

bool InState(t_GameState::State s) { return GameState.IsState(s, 0); }

bool Holds(const t_Player *p) { return p->m_personRecord.m_ball != nullptr; }

// Reads the ball's own record, whereas Holds reads the player's pointer. The jobs below use one or
// the other, so code that moves the ball has to keep both in step.
bool IsRecordedHolder(const t_Player *p) { return t_Ball::g_gameBall.m_ai.m_holder == p; }

// A player without a ball skill reads as 0, which the callers treat as having just received the
// ball.
int NonCriticalTicks(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_nonCriticalTicks : 0; }

}  // namespace

// Virtual calls made here would not reach a derived class, so each derived constructor fills its
// own goal list afterwards.
BallHandlerJob::BallHandlerJob(PlayerAI *ai) : AIJob(ai) {
  BaseInit();
  BaseReset();
}

void BallHandlerJob::BaseInit() {
  // The generic list: its goals come with the ball-handler goals.
  m_goals.clear();
}

// Clears the per-possession state but leaves m_goals alone, so a reset job keeps its list.
void BallHandlerJob::BaseReset() {
  m_destinationSet = m_pumpFaked = m_shootingBias = m_shotDistanceType = 0;
  m_playTimer = float(Random.Get(60u));
  m_frames = 0;
  m_pCurrentGoal = nullptr;
}

void BallHandlerJob::Init() { BaseInit(); }
void BallHandlerJob::Reset() { BaseReset(); }

// A tick count of exactly 1 is refused here, while JustRecievedBallHandlerJob accepts both 0 and
// 1.
bool BallHandlerJob::ShouldDoJob() {
  return Holds(m_pPlayer) && !InState(t_GameState::Inbound) && NonCriticalTicks(m_pPlayer) != 1;
}

void BallHandlerJob::Update() {
  t_Player *p = m_pPlayer;
  m_justReceivedBall = NonCriticalTicks(p) < 2;
  if (PlayCoach.IsPlayRunning()) {
    // Reloads only from exactly zero. A timer still above zero is held unchanged while the play
    // runs.
    if (m_playTimer == 0.0f) m_playTimer = 900.0f + float(Random.Get(60u));
  } else {
    m_playTimer -= 1.0f / 30.0f;
    // The clamp makes the timer land on exactly 0, which the equality test above relies on.
    if (m_playTimer < 0.0f) m_playTimer = 0.0f;
    // Face the rim and steer as a ball handler toward the goals' target.
    t_PlayerPhysic &ph = p->m_playerPhysic;
    ph.SetDestDirection(t_Basket::GetPlayerDirection(p));
    const t_Player *def = p->m_myDefender;
    // The defence job is read only for a computer-controlled defender, so the order of these tests
    // matters.
    const bool pressed = def && def->m_computerAI && def->GetDefenseJob()->m_pressureDistance > 0.0f;
    ph.GotoPlayerWithBall(pressed ? 7u : 2u, false);
    if (ph.m_cpuGotoAction == PersonPhysic::PhysStand) ph.GetCPUGotoActionType();
  }
  // Has to come before AIJob::Update, so that call works with this update's bias.
  CalculateShootingBias();
  // Easing away from contact comes with the ball-handler moves.
  AIJob::Update();
}

namespace {

const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
float Dist(const Vec3 &a, const Vec3 &b) { return t_Physic::CalcDistance(a, b); }
// The ball-handler chain head of a team-mate: his own evaluations run there.
BallHandlerJob *HeadOf(t_Player *p) { return p->GetBallHandlerJob(); }

}  // namespace

// Scores how good a spot m stands in, seen from the holder; higher is better and -100 means off
// the court. With passDistance set, the distance between the two players counts; otherwise m's
// distance to the basket does.
int BallHandlerJob::EvaluatePlayerPosition(t_Player *m, bool passDistance) {
  t_Player *h = m_pPlayer;
  if (!t_Court::IsOnCourt(m)) return -100;
  int s = GetNumberOpponentsLineOfSightColumn(Pos(m), 42.0f) == 0 ? 10 : 0;
  if (std::fabs(Pos(m).x) < 528.0f && std::fabs(Pos(m).z) < 300.0f) s += 2;
  const float hx = std::fabs(Pos(h).x), mx = std::fabs(Pos(m).x);
  const bool back = t_Court::IsInBackCourt(h);
  if (t_Court::IsInSameHalf(h, m)) {
    // Rewards a mate who is further up the court: nearer the centre line while the holder is in
    // the back court, nearer the baseline once he is past it.
    if ((back && mx < hx) || (!back && hx < mx)) s += 10;
  } else if (back) {
    s += 10;
  }
  if (m->m_position == 0) s += 20;
  BallHandlerJob *head = HeadOf(m);
  const int t = head ? head->m_shotDistanceType : 0;
  // Maps the mate's shot distance type to an index into his ranks; -1 skips the bonus. Rank 0
  // earns 25 points, ranks 1 and 2 earn 10.
  const int byte = t == 1 ? 3 : t == 2 ? 4 : t == 3 ? 10 : -1;
  if (byte >= 0 && m->m_ranks) {
    const int k = m->m_ranks[byte];
    if (k < 3) s += k == 0 ? 25 : 10;
  }
  if (passDistance) {
    s += GetPassDistancePercentage(m);
  } else {
    const float r = t == 1 ? 140.0f : t == 2 ? 280.0f : 328.0f;
    const float b = Dist(Pos(m), t_Basket::GetPosition(m));
    // Gives 10 points at the basket, 0 at range r and negative beyond it. With r = 280, a mate at
    // 140 gets 5 and one at 560 gets -10.
    s += int((r - b) * 10.0f / r);
  }
  if (head) {
    const float c = head->GetClosestOpponentDistance();
    if (c < 150.0f) s -= int(c) * 15 / 150;
    s -= head->PlayerCrowdedPenalty();
  }
  return s;
}

int BallHandlerJob::PlayerCrowdedPenalty() {
  if (overlay->m_gameType == 4) return 0;
  t_Player *p = m_pPlayer;
  const float r = t_Court::IsInKey(p) || t_Court::IsInOutsideLane(p) ? 48.0f : 84.0f;
  const Vec3 &basket = t_Basket::GetPosition(p);
  const float mine = Dist(Pos(p), basket);
  int pen = 0;
  for (t_Player *q = t_Player::FirstOfTeam(p->m_team ^ 1); q; q = q->m_nextTeammate) {
    // Opponents who are no nearer the basket than this player do not count as crowding him.
    if (Dist(Pos(q), basket) >= mine) continue;
    const float d = Dist(Pos(q), Pos(p));
    if (d < r) pen += 5 + int(d * 10.0f / r);
  }
  const int r15 = p->m_ratings ? t_Player::AdjustRating(p->m_ratings[15]) : 0;
  // A low rating enlarges the penalty. A sum of 10 stays 10 at rating 100, becomes 25 at 50 and 40
  // at 0; missing ratings count as 0.
  return pen + pen * (100 - r15) * 300 / 10000;
}

// Works on the distance beyond 96 units. A clear lane gives 15 up to an excess of 300, and closer
// than 96 the value turns negative: at 48 units it is 30 * -48 / 96 = -15. Each opponent in the
// lane costs a further 10.
int BallHandlerJob::GetPassDistancePercentage(t_Player *m) {
  if (m == m_pPlayer) return 0;
  const int n = GetNumberOpponentsLineOfSightColumn(Pos(m), 42.0f);
  const float e = Dist(Pos(m_pPlayer), Pos(m)) - 96.0f;
  if (e > 300.0f) return 0;
  int v;
  if (e < 0.0f)
    v = int(30.0f * e / 96.0f);
  else if (e < 300.0f)
    v = n == 0 ? 15 : int((204.0f - e) * 15.0f / 204.0f);
  else
    v = -int((e - 204.0f) * 60.0f / 924.0f);
  return v - 10 * n;
}

int BallHandlerJob::EvaluatePlayerPass(t_Player *m) {
  t_Player *h = m_pPlayer;
  // The last test rejects a pass back over the centre line.
  if (m->m_action.IsActionCritical() || GetNumberOpponentsLineOfSightColumn(Pos(m), 28.0f) > 0 ||
      (t_Court::IsInBackCourt(m) && !t_Court::IsInSameHalf(h, m)))
    return -100;
  // For a mate in the back court the pass distance counts twice, once inside the position score
  // and once here.
  int s = EvaluatePlayerPosition(m, t_Court::IsInBackCourt(m)) + GetPassDistancePercentage(m);
  OffenseManager *om = GetOffenseManager();
  if (om && m->m_team >= 0 && m->m_team < 2 && om->m_cutter[m->m_team] == m) s += 12;
  if (m->m_personRecord.m_locked) s += 12;
  if (m->m_streak.m_hot) s += 12;
  if (m->m_streak.m_cold) s -= 12;
  if (m->m_position == 0) s += 20;
  if ((!t_Court::IsInSameSide(h, Pos(m)) && t_Court::IsInKey(h)) || t_Court::IsInKey(m) || t_Court::IsInOutsideLane(m))
    s -= 7;
  // Discards everything gathered so far, penalties included. Only the shooting and best-player
  // bonuses below can still add to it, so a moving mate ends between 0 and 40.
  if (m->m_playerPhysic.IsMoving()) s = 0;
  if (m->m_shotPercentage >= 91)
    s += 20;
  else if (m->m_shotPercentage >= 81)
    s += 10;
  if (m == Team[m->m_team].GetBestShooter())
    s += 20;
  else if (m == Team[m->m_team].GetBestPasser())
    s += 10;
  return s;
}

// Returns the best-scoring mate between 48 and 360 units away, the nearer one on a tie, and stores
// his score in the holder's m_bestPassScore. A mate scoring exactly -100 can still be chosen, so
// test the returned pointer, not the score, to learn whether there is one.
t_Player *BallHandlerJob::GetBestComputerPass(bool inPosition) {
  t_Player *h = m_pPlayer;
  int bestScore = -100;
  t_Player *best = nullptr;
  float bestDist = 100000.0f;
  const bool front = t_Court::IsInFrontCourt(h);
  const bool back = t_Court::IsInBackCourt(h);
  const float mine = Dist(Pos(h), t_Basket::GetPosition(h));
  for (t_Player *m = t_Player::FirstOfTeam(h->m_team); m; m = m->m_nextTeammate) {
    if (m == h) continue;
    if (front && t_Court::IsInBackCourt(m)) continue;
    if (back && Dist(Pos(m), t_Basket::GetPosition(h)) > mine) continue;
    if (m->m_action.IsActionCritical()) continue;
    if (inPosition && !m->m_inPosition) continue;
    const float d = Dist(Pos(h), Pos(m));
    if (d > 360.0f || d < 48.0f) continue;
    const int s = EvaluatePlayerPass(m);
    if (s > bestScore || (s == bestScore && d < bestDist)) {
      bestScore = s;
      best = m;
      bestDist = d;
    }
  }
  h->m_bestPassScore = best ? bestScore : -100;
  return best;
}

// Chooses the unobstructed mate closest to the basket along the court's length, ignoring sideways
// distance. True means a receiver was found; PassBall is called only if the holder has a ball
// skill and holds the ball.
bool BallHandlerJob::DoFastBreakPass() {
  t_Player *h = m_pPlayer;
  const float bx = t_Basket::GetPosition(h).x;
  t_Player *best = nullptr;
  float bestGap = 100000.0f;
  for (t_Player *m = t_Player::FirstOfTeam(h->m_team); m; m = m->m_nextTeammate) {
    if (m == h || m->m_action.IsActionCritical() || GetNumberOpponentsLineOfSightColumn(Pos(m), 36.0f) > 0) continue;
    const float gap = std::fabs(bx - Pos(m).x);
    if (gap < bestGap) bestGap = gap, best = m;
  }
  if (!best) return false;
  if (h->m_ballSkill && h->HoldsBall()) h->m_ballSkill->PassBall(best);
  return true;
}

// Returns the point 280 + extra from b in the direction of a, at b's height. With b at the origin,
// a at (300, 0, 400) and extra 20, the result is (180, 0, 240). If a lies directly above or below
// b there is no direction, and b itself comes back.
Vec3 BallHandlerJob::MoveTargetCloserTo3PointLine(const Vec3 &a, const Vec3 &b, float extra) {
  float dx = a.x - b.x, dz = a.z - b.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  if (len > 0.0f) dx /= len, dz /= len;
  const float r = 280.0f + extra;
  return Vec3(b.x + dx * r, b.y, b.z + dz * r);
}

bool BallHandlerJob::ExitKey() {
  t_Player *p = m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const int still = p->m_ballSkill ? p->m_ballSkill->m_stillTicks : 0;
  // After 61 ticks of standing still or colliding, the search for an open spot is skipped and he
  // is sent to a fixed target.
  if (std::max(still, p->m_personRecord.m_collisionTicks) >= 61) {
    if (LockedCollision *lock = p->m_playerRecord.m_lockedCollision; lock && p->m_personRecord.m_locked) {
      // The unlock position is read before the lock is cleared.
      physic.SetTargetPosition(lock->GetUnlockPosition(), true);
      lock->ClearLockCollision();
      return true;
    }
    Vec3 spot = ZoneManager.GetPlayerDefaultOffenseZoneTarget(p);
    // Mirrors the zone spot so that he stays on his own side of the court.
    if ((spot.z < 0.0f) != (Pos(p).z < 0.0f)) spot.z = -spot.z;
    physic.SetTargetPosition(spot, true);
    return true;
  }
  const float dir = float(t_Basket::GetDirection(p));
  const float X = 325.0f * dir;
  int bestCount = 10;
  float bestDistance = 1128.0f;
  Vec3 best;
  auto consider = [&](float x, float z, const Vec3 &kept) {
    const Vec3 spot(x, 0.0f, z);
    const int n = GetNumberOpponentsAtTarget(spot, 36.0f);
    const float d = Dist(Pos(p), spot);
    // A later spot wins only if it is no more crowded and also strictly nearer. The point stored
    // is kept, which lies 18 units further out than the one tested for opponents.
    if (n <= bestCount && d < bestDistance) bestCount = n, bestDistance = d, best = kept;
  };
  for (int i = 0; i < 6; ++i) {
    const float x = X + dir * 36.0f * float(i);
    consider(x, 72.0f, Vec3(x, 0.0f, 90.0f));
    consider(x, -72.0f, Vec3(x, 0.0f, -90.0f));
  }
  for (int j = 0; j < 4; ++j) {
    const float z = -72.0f + 36.0f * float(j);
    consider(X, z, Vec3(X - 18.0f * dir, 0.0f, z));
  }
  if (bestCount >= 10) return false;
  physic.SetTargetPosition(best, true);
  return true;
}

int BallHandlerJob::GetNumberOpponentsLineOfSightColumn(const Vec3 &point, float width) {
  if (overlay->m_gameType == 4) return 0;
  // The exclusive or with 1 turns team 0 into 1 and back, so teams must be numbered 0 and 1.
  return m_pPlayer->GetNumberPlayersInLineOfSightColumn(m_pPlayer->m_team ^ 1, point, width);
}

InboundBallHandlerJob::InboundBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Inbnd Ball Handler");
  InboundBallHandlerJob::Init();
}
void InboundBallHandlerJob::Init() {
  m_goals.clear();
  m_goals.push_back(&GoalInbound);
}
bool InboundBallHandlerJob::ShouldDoJob() { return Holds(m_pPlayer) && InState(t_GameState::Inbound); }

JustRecievedBallHandlerJob::JustRecievedBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("JRec Ball Handler");
  JustRecievedBallHandlerJob::Init();
}
void JustRecievedBallHandlerJob::Init() { m_goals = {&GoalLastDitchShot, &GoalPause, &GoalResetPosition, &GoalDunk, &GoalLayup, &GoalDrive, &GoalContinuePlay, &GoalOpportunityOverride, &GoalFastBreak, &GoalBackCourt, &GoalGenericShot, &GoalJRDribble, &GoalDefaultBall}; }
// Not a pure test: whenever it succeeds it also zeroes the count of dribble moves.
bool JustRecievedBallHandlerJob::ShouldDoJob() {
  if (!Holds(m_pPlayer) || InState(t_GameState::Inbound) || NonCriticalTicks(m_pPlayer) >= 2) return false;
  if (m_pPlayer->m_ballSkill) m_pPlayer->m_ballSkill->m_dribbleMoves = 0;
  return true;
}

OOPBallHandlerJob::OOPBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("OOP Ball Handler");
  OOPBallHandlerJob::Init();
  // The base constructor has already reset once, so this draws the random play timer a second
  // time.
  BaseReset();
}
void OOPBallHandlerJob::Init() { m_goals = {&GoalLastDitchShot, &GoalPause, &GoalResetPosition, &GoalDunk, &GoalLayup, &GoalDrive, &GoalFastBreak, &GoalBackCourt, &GoalOpportunityOverride, &GoalContinuePlay, &GoalPumpFake, &GoalOOPShot, &GoalOOPPass, &GoalLongHold, &GoalInsideDribble, &GoalOutsideDribble}; }
// Can hold together with the inside or outside test below, as neither of those looks at
// m_inPosition.
bool OOPBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->m_inPosition; }

InsideBallHandlerJob::InsideBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Inside Ball Handler");
  InsideBallHandlerJob::Init();
  BaseReset();
}
void InsideBallHandlerJob::Init() { m_goals = {&GoalLastDitchShot, &GoalPause, &GoalResetPosition, &GoalDunk, &GoalLayup, &GoalDrive, &GoalFastBreak, &GoalOpportunityOverride, &GoalLongHold, &GoalPumpFakeShot, &GoalGenericShot, &GoalOffPass, &GoalInsideDribble, &GoalDefaultBall}; }
// Tests for not being an outside player, so someone who is neither inside nor outside passes both
// this and the outside job's test.
bool InsideBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->IsOutsidePlayer(); }

OutsideBallHandlerJob::OutsideBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("OutSd Ball Handler");
  OutsideBallHandlerJob::Init();
  BaseReset();
}
void OutsideBallHandlerJob::Init() { m_goals = {&GoalLastDitchShot, &GoalPause, &GoalResetPosition, &GoalDunk, &GoalLayup, &GoalDrive, &GoalJumper, &GoalFastBreak, &GoalOpportunityOverride, &GoalContinuePlay, &GoalBackCourt, &GoalLongHold, &GoalPumpFakeShot, &GoalGenericShot, &GoalOffPass, &GoalOutsideDribble, &GoalDefaultBall}; }
bool OutsideBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->IsInsidePlayer(); }

NullBallHandlerJob::NullBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Null Ball Handler");
  m_goals.clear();
  BaseReset();
}
// Possession matters only for the first condition. In the other three states the job, which has no
// goals, applies even to a player without the ball.
bool NullBallHandlerJob::ShouldDoJob() {
  return (Holds(m_pPlayer) && !InState(t_GameState::InPlay)) || InState(t_GameState::ShotPending) ||
         InState(t_GameState::Timeout) || InState(t_GameState::ShotMade);
}
