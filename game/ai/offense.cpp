/*
 * Runs the moves attackers make around the ball: screens, cuts to the basket, called picks and
 * post-ups, plus checks on the ball handler's charge, special move and path. A starting method
 * such as CallPick sets a target position and installs a task function, which then runs repeatedly
 * until it clears itself or hands over to another task. The moves meet through two pieces of
 * shared state: the manager's one screener per team, and the screener's own m_screenTarget, the
 * defender he blocks. A screen goes from SetScreenPosition through TaskSetScreen to TaskScreening,
 * and ClearScreen wipes both pieces.
 */
#include "game/ai/offense.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/shotpossible.h"
#include "game/ai/team.h"
#include "game/sound/Comment.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

namespace {

constexpr unsigned kAvoidAll = 15;  // opponents, team-mates, referees, court bounds
constexpr int kScreenTicks = 90;
constexpr float kScreenContact = 60.0f;   // inches: the screener has reached his man
constexpr float kScreenDrift = 96.0f;     // a screener farther than this from his man lets go
constexpr float kScreenCallRange = 132.0f;
constexpr float kRunDistance = 180.0f;    // beyond it a computer player runs, else jogs
constexpr int kPickPatience = 106;        // ball-handler ticks a pick is waited for
constexpr uint32_t kGameTypeNoDefense = 4;

bool InPlay() { return GameState.IsState(t_GameState::InPlay, 0); }
t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }
const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
bool TeamHasBall(const t_Player *p) {
  const t_Player *h = Holder();
  return h && h->m_team == p->m_team;
}
bool Locked(const t_Player *p) { return p->m_personRecord.m_locked != 0; }
bool Running(const t_Timer &t) { return !t.IsExpired() && t.GetCount() != 0; }
OffenseSkill &Skill(t_Player *p) { return *p->m_offenseSkill; }
bool Moving(const t_Player *p) { return p->m_playerPhysic.IsMoving(); }
int NonCriticalTicks(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_nonCriticalTicks : 0; }

void Trace(const char *what, const t_Player *p, const t_Player *other) {
  if (host::traceEnabled())
    host::trace("offense player %d %s %d at %.1f %.1f", p->m_index, what, other ? other->m_index : -1, Pos(p).x, Pos(p).z);
}

// The point `length` inches from `from` along the heading.
Vec3 Along(const Vec3 &from, float heading, float length) {
  return from + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, length), t_Physic::ClampDirection(heading));
}

int RunOrJog(float distance) { return distance > kRunDistance ? PersonPhysic::PhysRun : PersonPhysic::PhysJog; }

}  // namespace

// ---- The offence manager -------------------------------------------------------------------------

namespace {
OffenseManager *s_offenseManager = nullptr;
}

OffenseManager::~OffenseManager() {
  if (s_offenseManager == this) s_offenseManager = nullptr;
}

OffenseManager *OffenseManager::GetInstance() {
  if (!s_offenseManager) s_offenseManager = new OffenseManager;
  return s_offenseManager;
}

OffenseManager *GetOffenseManager() { return OffenseManager::GetInstance(); }

int OffenseManager::SetCuttingPlayer(t_Player *player) {
  if (!player || player->m_team < 0 || player->m_team > 1) return 0;
  m_cutter[player->m_team] = player;
  return 1;
}

// An occupied slot is kept unless force is set, so asking again without force returns 0 even for
// the player already recorded. The team check keeps the index within the two-entry array.
int OffenseManager::SetScreenPlayer(t_Player *player, bool force) {
  if (!player || player->m_team < 0 || player->m_team > 1) return 0;
  if (m_screener[player->m_team] && !force) return 0;
  m_screener[player->m_team] = player;
  return 1;
}

// ---- The skill -------------------------------------------------------------------------------------

OffenseSkill::OffenseSkill(t_Player *owner) : PlayerSkill(owner) {
  m_zoneDuration.Clear();
  m_screenTimer.Clear();
  m_alleyOopCatch.Clear();
}

void OffenseSkill::Init() {
  PlayerSkill::Init();
  m_zoneDuration.Clear();
  m_screenTimer.Clear();
  m_alleyOopCatch.Clear();
  m_screenTarget = nullptr;
  m_screenContact = 0;
}

// m_screenTimer does not count here: UpdateScreen decrements it, so it runs only while a screen is
// being held.
void OffenseSkill::UpdateTimers() {
  PlayerSkill::UpdateTimers();
  if (m_owner->m_playerPhysic.IsAtTarget()) m_zoneDuration.Decrement();
  m_alleyOopCatch.Decrement();
}

void OffenseSkill::SetOffenseDuration() {
  const Vec3 &target = m_owner->m_playerPhysic.m_target;
  float seconds;
  // At 30 ticks a second, a draw of 25 in the key gives 0.48 seconds, cut down to 14 ticks; a draw
  // of 50 elsewhere gives 2 seconds, or 60 ticks.
  if (t_Court::IsInKey(target.x, target.z))
    seconds = float(Random.Get(50u)) * 0.01f + 0.233333f;
  else
    seconds = float(Random.Get(100u)) * 0.02f + 1.0f;
  m_zoneDuration.Set(int(seconds * 30.0f), false);
}

// ---- Screens ---------------------------------------------------------------------------------------

void OffenseSkill::SetScreenPosition(t_Player *screened, t_Player *defender) {
  // Does not claim the manager's screener slot itself, yet UpdateScreen ends any screen whose
  // player is not in that slot.
  t_Player *S = m_owner;
  if (!screened || !defender || S->m_action.IsAction(11)) return;
  t_PlayerPhysic &physic = S->m_playerPhysic;
  // The stand-off grows for a defender on the move: with radii adding up to 36 it is 39.6 from a
  // standing man and 59.4 from a moving one.
  const float r = (defender->m_radius + S->m_radius) * (Moving(defender) ? 1.65f : 1.1f);
  const float g = t_Physic::GetPlayerDirection(defender, screened);
  const Vec3 a = Along(Pos(defender), g + 90.0f, r);
  const Vec3 b = Along(Pos(defender), g - 90.0f, r);
  // A side the court's edge would move is a worse place to stand.
  auto unclamped = [&](const Vec3 &c) {
    float x = c.x, z = c.z;
    screened->m_playerPhysic.ClampTargetToCourt(x, z);
    return x == c.x && z == c.z;
  };
  const bool aFree = unclamped(a), bFree = unclamped(b);
  const float dA = t_Physic::CalcDistance(Pos(S), a), dB = t_Physic::CalcDistance(Pos(S), b);
  // Side a is the default, also when neither side is free. Side b needs to be free and, if a is
  // free too, strictly nearer: 80 against 100 takes b, a tie keeps a.
  const bool takeB = bFree && (!aFree || dB < dA);
  const Vec3 &spot = takeB ? b : a;
  physic.SetTargetPosition(spot, false);
  physic.SetCPUGotoAction(RunOrJog(takeB ? dB : dA));
  physic.SetDestDirection(t_Physic::CalcDirection(spot, Pos(defender)));
  physic.CalcPickStopRadius(defender);
  S->m_tasks.SetCPUSequence(TaskSetScreen);
  m_screenTarget = defender;
  Trace("screen for", S, screened);
}

void OffenseSkill::SetScreenClosestPlayer() {
  t_Player *P = m_owner;
  t_Player *D = P->m_myDefender ? P->m_myDefender : P->GetPlayerDefendingMe();
  if (!D || t_Physic::GetPlayerDistance(P, D) > kScreenCallRange) return;
  t_Player *best = nullptr;
  float bestDistance = 0.0f;
  // The nearest is measured to the defender, not to the caller, since that is where the screener
  // has to go. Team-mates under a controller or locked are passed over, and on a tie the first
  // found stays.
  for (t_Player *m = t_Player::FirstOfTeam(P->m_team); m; m = m->m_nextTeammate) {
    if (m == P || m->HasController() || Locked(m)) continue;
    const float d = t_Physic::GetPlayerDistance(m, D);
    if (!best || d < bestDistance) best = m, bestDistance = d;
  }
  if (!best) return;
  GetOffenseManager()->SetScreenPlayer(best, true);
  Team[best->m_team].SetPick(best);
  best->m_offenseSkill->SetScreenPosition(P, D);
}

void TaskSetScreen(t_Player *S) {
  OffenseSkill &skill = Skill(S);
  if (!InPlay()) return skill.ClearScreen(S, true);
  t_PlayerPhysic &physic = S->m_playerPhysic;
  if (skill.m_screenTarget) physic.SetDestDirection(t_Physic::GetPlayerDirection(S, skill.m_screenTarget));
  physic.GotoPick(skill.m_screenTarget, kAvoidAll);
  if (Locked(S) || !TeamHasBall(S)) return skill.ClearScreen(S, true);
  if (!physic.IsAtTarget()) return;
  // Arriving is not enough: the screen counts as set only if he is in a pick action by then.
  // Otherwise the attempt is wiped like a failed one.
  if (S->m_action.IsActionPick()) {
    skill.SetCollisionMode(PersonSkill::CollisionNormal);
    S->m_tasks.SetCPUSequence(TaskScreening);
    skill.m_screenTimer.Set(kScreenTicks, false);
    Comment::Screens();
    Trace("screen set on", S, skill.m_screenTarget);
    return;
  }
  skill.ClearScreen(S, true);
}

void TaskScreening(t_Player *S) { Skill(S).UpdateScreen(S, true); }

void OffenseSkill::UpdateScreen(t_Player *S, bool clearTasks) {
  if (GetOffenseManager()->GetScreenPlayer(S->m_team) != S || !InPlay()) return ClearScreen(S, clearTasks);
  // Counted before the test below, so the screen ends on the very run that brings the timer to
  // zero.
  m_screenTimer.Decrement();
  if (Locked(S) || !TeamHasBall(S) || !Running(m_screenTimer)) return ClearScreen(S, clearTasks);
  // After contact the attacker's direction no longer matters; besides the checks above, only a
  // missing target or a drift beyond 96 inches ends the screen. Contact needs less than 60, so at
  // 80 an established contact holds but a new one is not made.
  if (m_screenContact) {
    if (!m_screenTarget || t_Physic::GetPlayerDistance(S, m_screenTarget) > kScreenDrift) ClearScreen(S, clearTasks);
    return;
  }
  if (m_screenTarget && t_Physic::GetPlayerDistance(S, m_screenTarget) < kScreenContact) {
    m_screenContact = 1;
    m_screenTimer.Set(kScreenTicks, false);
  }
  if (!m_screenTarget) return ClearScreen(S, clearTasks);
  t_Player *attacker = m_screenTarget->GetPlayerIDefend();
  if (!attacker) return ClearScreen(S, clearTasks);
  if (!Moving(attacker)) return;
  const t_PlayerPhysic &ap = attacker->m_playerPhysic;
  // Compares where the attacker is going with where the screener stands. Heading 10 with the
  // screener at 70 is 60 off and the screen holds; with the screener at 100 it is 90 off, the
  // attacker is going elsewhere, and it ends.
  const float off = std::fabs(t_Physic::GetNormalDirection(ap.CalcDirectionToTarget(), t_Physic::GetPlayerDirection(attacker, S)));
  if (off > 75.0f) ClearScreen(S, clearTasks);
}

// Ends a screen and leaves the player standing. The fields reset belong to this skill, while the
// tasks, action and movement are those of S, so S must be the skill's owner. With clearTasks false
// his task sequence is left alone.
void OffenseSkill::ClearScreen(t_Player *S, bool clearTasks) {
  if (m_screenTarget && host::traceEnabled()) Trace("screen ends on", S, m_screenTarget);
  m_zoneDuration.Clear();
  m_screenTimer.Clear();
  if (clearTasks) S->m_tasks.ClearAllSequence();
  m_screenContact = 0;
  m_screenTarget = nullptr;
  GetOffenseManager()->ClearScreenPlayer(S->m_team);
  S->m_action.ClearAction();
  t_PlayerPhysic &physic = S->m_playerPhysic;
  physic.ForceAction(PersonPhysic::PhysStand);
  S->m_action.SetActionStand(9);
  // Without a new target at his own position he would still have the old screen spot as his
  // destination.
  physic.SetTargetToPosition();
  physic.GetModelOrientation();
  SetCollisionMode(CollisionNormal);
}

// ---- Cuts ------------------------------------------------------------------------------------------

namespace {
Vec3 CutTarget(const t_Player *k) {
  Vec3 t = t_Basket::GetPosition(k);
  t.x -= 48.0f * float(t_Basket::GetDirection(k));
  return t;
}
}  // namespace

void OffenseSkill::CutToBasket() {
  t_Player *K = m_owner;
  t_Player *H = Holder();
  if (!H) return;
  Team[K->m_team].SetCut(K);
  t_PlayerPhysic &physic = K->m_playerPhysic;
  physic.SetDestDirection(t_Physic::GetPlayerDirection(K, H));
  physic.SetTargetPosition(CutTarget(K), true);
  K->m_tasks.SetAllSequence(TaskCutToBasket);
  Trace("cuts, holder", K, H);
}

void TaskCutToBasket(t_Player *K) {
  if (!InPlay()) return K->m_tasks.ClearAllSequence();
  ++K->m_tasks.m_step;
  t_PlayerPhysic &physic = K->m_playerPhysic;
  if (t_Player *H = Holder()) {
    if (t_Court::IsInside(H)) return K->m_tasks.ClearAllSequence();
    physic.SetDestDirection(t_Physic::GetPlayerDirection(K, H));
  } else {
    physic.SetDestDirection(t_Physic::GetBallDirection(K));
  }
  float left;
  t_Player *S = GetOffenseManager()->GetScreenPlayer(K->m_team);
  t_Player *mine = K->GetPlayerDefendingMe();
  // The detour applies only when another player's screen is on this cutter's own defender, the
  // path is not already clear, and the screener is at least as near the basket as the cutter. In
  // other cases he goes straight for the target.
  if (S && S != K && mine && Skill(S).m_screenTarget == mine && !K->m_clearPath &&
      t_Basket::GetPlayerDistance(S) <= t_Basket::GetPlayerDistance(K)) {
    // Rub his man off on the screen: pass 60 in beside the screener, away from the defender.
    const float a = t_Physic::GetPlayerDirection(K, mine), b = t_Physic::GetPlayerDirection(K, S);
    const Vec3 rub = Along(Pos(S), t_Physic::GetNormalDirection(a, b) > 0.0f ? b + 90.0f : b - 90.0f, 60.0f);
    physic.SetTargetPosition(rub, false);
    physic.GotoStop(kAvoidAll, false);
    // GotoStop has just steered him at the rub point; the basket goes back in as the target so the
    // next run and ClearCut see the real destination. Setting left to 1 keeps the detour from
    // passing for an arrival.
    physic.SetTargetPosition(CutTarget(K), true);
    left = 1.0f;
  } else {
    left = physic.GotoStop(kAvoidAll, false);
  }
  // The cut goes on only while he is unlocked, his team has the ball, distance is left and his
  // collision count is under 31 ticks. Failing one of these falls through to ClearCut.
  if (!Locked(K) && TeamHasBall(K)) {
    physic.SetCPUGotoAction(int(PersonPhysic::PhysRun | (1u << 25)));
    physic.SetHandTarget(physic.GetNormalDirection(&t_Ball::g_gameBall.m_physic) > 0.0f ? 1 : 0);
    if (left > 0.0f && K->m_personRecord.m_collisionTicks < 31) return;
  }
  Skill(K).ClearCut(K);
}

void OffenseSkill::ClearCut(t_Player *K) {
  m_zoneDuration.Clear();
  t_PlayerPhysic &physic = K->m_playerPhysic;
  physic.SetCPUGotoAction(RunOrJog(physic.CalcDistanceToTarget()));
  physic.SetTurbo(true);
  K->m_action.SetActionStand(9);
  K->m_tasks.ClearAllSequence();
  GetOffenseManager()->ClearCuttingPlayer(K->m_team);
}

// ---- The called pick -------------------------------------------------------------------------------

void OffenseSkill::CallPick() {
  t_Player *P = m_owner;
  t_PlayerPhysic &physic = P->m_playerPhysic;
  physic.SetTargetToPosition();
  if (P->m_ballSkill) P->m_ballSkill->ProtectBall(0x400, true);
  SetScreenClosestPlayer();
  const float g = t_Basket::GetDirectionToPlayer(P);
  // Read after SetScreenClosestPlayer, which may just have filled the slot. With no screener s
  // equals g, he turns to g - 90, and TaskWaitForPick then gives up on its first run.
  t_Player *S = GetOffenseManager()->GetScreenPlayer(P->m_team);
  const float s = S ? t_Basket::GetDirectionToPlayer(S) : g;
  physic.SetDestDirection(t_Physic::ClampDirection(g < s ? g + 90.0f : g - 90.0f));
  P->m_tasks.SetAllSequence(TaskWaitForPick);
  Trace("calls a pick, screener", P, S);
}

void TaskWaitForPick(t_Player *P) {
  if (!P->HoldsBall()) return P->m_tasks.ClearAllSequence();
  t_Player *S = GetOffenseManager()->GetScreenPlayer(P->m_team);
  if (NonCriticalTicks(P) >= kPickPatience) {
    if (S) Skill(S).ClearScreen(S, true);
    P->m_tasks.ClearAllSequence();
    return;
  }
  if (!S) return P->m_tasks.ClearAllSequence();
  const OffenseSkill &screen = Skill(S);
  // Waits until the screen is on his present defender and the screener has arrived and stopped. If
  // the defender changes, the match fails and the wait can last until patience runs out.
  if (screen.m_screenTarget != P->GetPlayerDefendingMe() || !S->m_playerPhysic.IsAtTarget() || Moving(S)) return;
  // UsePick has to come before ClearScreen, since it reads the slot and m_screenTarget that
  // ClearScreen empties.
  Skill(P).UsePick();
  if (Random.Percent(50)) {
    // The screen is cleared before the cut starts; in the other order ClearScreen would wipe the
    // cut's task and target. With the slot empty, TaskUsePick stops following the pick and, unless
    // he is stuck, sends the ball handler at the basket.
    Skill(S).ClearScreen(S, true);
    Skill(S).CutToBasket();
    Trace("rolls after the pick for", S, P);
  }
}

void OffenseSkill::UsePick() {
  t_Player *P = m_owner;
  t_Player *S = GetOffenseManager()->GetScreenPlayer(P->m_team);
  if (!S) return;
  t_Player *mine = P->GetPlayerDefendingMe();
  const float a = mine ? t_Physic::GetPlayerDirection(P, mine) : P->m_playerPhysic.m_facing;
  const float b = t_Physic::GetPlayerDirection(P, S);
  const float q = t_Physic::GetNormalDirection(a, b);
  const t_Player *man = Skill(S).m_screenTarget;
  const float reach = (man ? t_Physic::GetPlayerDistance(S, man) : 0.0f) + 96.0f;
  const Vec3 spot = Along(Pos(S), q > 0.0f ? b + 90.0f : b - 90.0f, reach);
  const Vec3 &basket = t_Basket::GetPosition(P);
  const Vec3 target = BallHandlerJob::MoveTargetCloserTo3PointLine(spot, basket, t_Basket::GetPlayerDistance(P) - 280.0f);
  P->m_playerPhysic.SetTargetPosition(target, true);
  P->m_tasks.SetAllSequence(TaskUsePick);
  Trace("uses the pick of", P, S);
}

void TaskUsePick(t_Player *P) {
  t_PlayerPhysic &physic = P->m_playerPhysic;
  if (GetOffenseManager()->GetScreenPlayer(P->m_team) && !P->m_clearPath) {
    physic.SetCPUGotoAction(PersonPhysic::PhysRun);
    physic.GotoContinue(kAvoidAll);
    return;
  }
  if (physic.m_stuck) {
    physic.SetCPUGotoAction(PersonPhysic::PhysRun);
    physic.GotoContinue(kAvoidAll);
    return;
  }
  P->m_tasks.ClearAllSequence();
  physic.SetTargetPosition(t_Basket::GetPosition(P), true);
}

// ---- Post-up move ----------------------------------------------------------------------------------

void TaskMoveToPostup(t_Player *A) {
  t_Player *H = Holder();
  if (!InPlay() || A->HoldsBall() || !H || H->m_team != A->m_team) return A->m_tasks.ClearAllSequence();
  t_PlayerPhysic &physic = A->m_playerPhysic;
  LockedCollision *lock = A->m_playerRecord.m_lockedCollision;
  if (lock && lock->IsOffenseLinedUp() && lock->IsOffensePositionPostup()) {
    if (physic.GotoStop(kAvoidAll, false) > 0.0f) return;
    A->m_currentSkill->Postup(t_Basket::GetPlayerDirection(A));
    A->m_tasks.ClearAllSequence();
    return;
  }
  float m = 0.0f, far = 0.0f;
  LockedCollision::GetLockedDistances(m, far);
  if (t_Basket::GetPlayerDistance(H) > 108.0f && !H->IsPlayerDrivingToBasket()) {
    // The spot is on the line from the basket to the holder, three quarters of the way from the
    // locked distance m out to 108: with m at 60 it is 96 inches out.
    const Vec3 target = Along(t_Basket::GetPosition(A), t_Physic::CalcDirection(t_Basket::GetPosition(A), Pos(H)),
                              m + 0.75f * (108.0f - m));
    physic.SetTargetPosition(target, true);
    physic.SetDestDirection(t_Physic::GetPlayerDirection(A, H));
    physic.GetCPUGotoActionType();
    if (physic.GotoStop(kAvoidAll, false) <= 0.0f) A->m_tasks.ClearAllSequence();
    return;
  }
  A->m_action.SetActionStand(9);
  A->m_tasks.ClearAllSequence();
}

// ---- The ball handler's tasks ----------------------------------------------------------------------

void TaskDoChargeMove(t_Player *P) {
  const int clip = t_Anim::CurrentAnim(P);
  const t_Frame jump(t_SemanticsFrame::FirstJumpFrame(P, clip));
  // Charging is tested only up to the clip's first jump frame. A negative jump frame skips this
  // exit, so the test goes on for as long as the task runs.
  if (jump.Value() >= 0 && t_Frame(t_AnimFrame::CurrentFrame(P)).GetGame() >= jump.GetGame()) {
    P->m_tasks.ClearAllSequence();
    return;
  }
  float x = t_Basket::GetPosition(P).x, z = t_Basket::GetPosition(P).z;
  if (!P->CheckForCharging(x, z)) return;
  P->SetTranslationScale(Vec3(1.0f, 1.0f, 1.0f));
  P->m_action.ClearAction();
  P->m_tasks.ClearAllSequence();
  // Half the time the ball handler brings the ball back out (the reset-position goal).
  if (Random.Percent(50) && P->m_ballSkill) P->m_ballSkill->m_resetPosition = 1;
}

void TaskDoSpecialMove(t_Player *P) {
  const int type = P->m_action.m_type;
  if (type != t_Action::ActionSpecial && type != t_Action::ActionFakeDribble) return P->m_tasks.ClearAllSequence();
  if (!P->m_model || P->m_model->GetAnimTime() < 0.33f) return;
  t_PlayerPhysic &physic = P->m_playerPhysic;
  float x = physic.m_target.x, z = physic.m_target.z;
  // Heading out of bounds: his target off the court.
  const bool outOfBounds = t_Court::IsOutOfBounds(physic.m_target);
  // Ends the task when going on is pointless or something better is open: a charge, a position
  // already inside, a stuck player, or a dunk or layup. The running action is not cleared.
  if (outOfBounds || P->CheckForCharging(x, z) || t_Court::IsInside(P) || physic.m_stuck ||
      IsDunkPossible(P, false) || IsLayupPossible(P, false))
    P->m_tasks.ClearAllSequence();
}

// ---- The ball handler's way ------------------------------------------------------------------------

int OffenseSkill::IsPlayerInBallPath() {
  constexpr float kLaneLength = 120.0f, kLaneAngle = 25.0f;
  constexpr int kSettledTicks = 15;
  t_Player *P = m_owner;
  if (!P->HoldsBall() || NonCriticalTicks(P) < kSettledTicks) return 0;
  if (Running(m_player->m_ballPathTimer[0]) || Running(m_player->m_ballPathTimer[1])) return 0;
  if (P->m_action.IsAction(31) || P->m_clearPath || GameState.m_fastBreak) return 0;
  int result = 0;
  if (overlay->m_gameType != kGameTypeNoDefense) {
    const float toBasket = t_Basket::GetPlayerDirection(P);
    for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
      if (p->m_team == P->m_team || p->m_index < 0) continue;
      if (t_Physic::GetPlayerDistance(P, p) >= kLaneLength) continue;
      // The lane is a wedge toward the basket, under 120 inches deep and under 25 degrees to each
      // side. With the basket at 10, an opponent at 30 is 20 off and blocks; one at 40 is 30 off
      // and does not.
      if (std::fabs(t_Physic::GetNormalDirection(toBasket, t_Physic::GetPlayerDirection(P, p))) < kLaneAngle) {
        result = 2;
        break;
      }
    }
  }
  // Armed after the scan, so this call still gives its answer and later calls return 0 while the
  // timer runs.
  if (P->IsComputerPlayer() && P->m_action.IsAction(26)) m_player->m_ballPathTimer[1].Set(30, false);
  return result;
}

