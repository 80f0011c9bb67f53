// The defence team's skill: the defender's actions (steal, block, push, side step), the steering
// of a person's defender who lets go of the stick, the pad moves between team-mates, and the two
// questions asked every tick: is he in the ball's path, and should he crouch into his stance.
#include <cfloat>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/ai/steal.h"
#include "platform/host/trace.h"

namespace {

// Serves two purposes: how long IsPlayerInBallPath keeps an answer, and how long a defender must
// have stood still before he takes a stance against a man without the ball.
constexpr int kHoldTicks = 15;
constexpr int kStanceBit = 26;  // the defensive strafe move or back-in stance

t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }

// Needs both tests: a timer at zero holds no answer even if it is not flagged as expired.
bool Counting(const t_Timer &t) { return !t.IsExpired() && t.GetCount() > 0; }

// The heading from a to the basket a's side attacks against the heading from a to b.
float OffLine(const t_Player *a, const t_Player *b) {
  // The sign is dropped, so 0 means b stands exactly on a's line to the basket and 30 means he is
  // that many degrees to either side.
  return std::fabs(t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(a), t_Physic::GetPlayerDirection(a, b)));
}

}  // namespace

// ResetDefense is team-wide: setting up one player's skill also drops the double team, the help
// and the switched assignments of everyone.
void DefenseSkill::Init() {
  PlayerSkill::Init();
  m_stealDelay.Clear();
  m_blockDelay.Clear();
  DefenseJob::ResetDefense();
}

// Standing time is an unbroken run of ticks; a single tick on the move sends it back to zero.
void DefenseSkill::UpdateTimers() {
  PlayerSkill::UpdateTimers();
  m_stealDelay.Decrement();
  m_blockDelay.Decrement();
  if (m_owner->m_playerPhysic.IsStanding())
    m_standingTime.Increment();
  else
    m_standingTime.Clear();
}

// StealCoach is shared, so its clip, hand and turn must be used straight after GetSteal accepts
// this player. The result is 1 only if the action layer also takes the reach.
int DefenseSkill::StealBall() {
  t_Player *self = m_owner;
  if (!StealCoach.GetSteal(self)) return 0;
  if (!self->m_action.SetActionStealBall(StealCoach.m_anim, StealCoach.m_hand)) return 0;
  t_PlayerPhysic &physic = self->m_playerPhysic;
  physic.SetTargetDirection(t_Physic::ClampDirection(physic.m_facing + StealCoach.m_turn));
  if (host::traceEnabled())
    host::trace("steal player %d reaches (clip %d hand %d turn %.1f%s)", self->m_index, StealCoach.m_anim,
                int(StealCoach.m_hand), StealCoach.m_turn, m_stealRoll ? ", whiff rolled" : "");
  return 1;
}

int DefenseSkill::IntentionalFoul() { return m_owner->m_action.SetActionPush(); }

// Only the two sideways quadrants, 1 and 3, are accepted. The action gets 0 for a shuffle and 1
// for a lunge; other input returns 0 and starts nothing.
int DefenseSkill::Step(StepType type, int quadrant) {
  if ((quadrant != 1 && quadrant != 3) || (type != StepShuffle && type != StepLunge)) return 0;
  return m_owner->m_action.SetActionStep(type != StepShuffle ? 1 : 0, quadrant);
}

// A holder driving to the basket takes precedence over the defender's own man, even when a
// team-mate guards that holder.
void DefenseSkill::AutoDefend() {
  t_Player *self = m_owner;
  t_Player *holder = Holder();
  t_Player *target = holder && holder->IsPlayerDrivingToBasket() ? holder : self->GetPlayerIDefend();
  if (!target) return;
  t_PlayerPhysic &physic = self->m_playerPhysic;
  int gait = PersonPhysic::PhysRun;
  // Close to the target and turned more than 67.5 degrees away from the target's own heading to
  // the rim, he jogs instead of running.
  if (t_Physic::GetPlayerDistance(self, target) < 72.0f &&
      std::fabs(t_Physic::GetNormalDirection(physic.m_facing, t_Basket::GetPlayerDirection(target))) > 67.5f)
    gait = PersonPhysic::PhysJog;
  physic.SetCPUGotoAction(gait);
  const bool hasBall = target->m_currentSkill && target->m_currentSkill->m_person->m_ball;
  physic.GotoDefense(hasBall ? 0u : 7u);
}

namespace {

// The person's pad goes to the candidate when he is a team-mate without one.
bool MovePad(t_Player *self, t_Player *candidate) {
  // A candidate who already has a controller is refused, so a pad is not moved onto another
  // person's player.
  if (!candidate || candidate == self || candidate->HasController()) return false;
  return Controller.AssignPlayerController(candidate, self->m_pad);
}

}  // namespace

// The player found is returned whether or not the pad moved, so the result is no proof of a
// change.
t_Player *DefenseSkill::ChangeToClosestPlayerToBasket() {
  t_Player *c = m_owner->GetClosestPlayerToBasket(m_owner->m_team, false);
  MovePad(m_owner, c);
  return c;
}

t_Player *DefenseSkill::ChangeToClosestDefenderToPlayer(t_Player *opponent) {
  if (!opponent) return nullptr;
  t_Player *c = opponent->GetClosestPlayerToPlayer(m_owner->m_team, false);
  MovePad(m_owner, c);
  return c;
}

// The nearest-rebounder query answers the asker himself when nobody qualifies: no move, and 0.
int DefenseSkill::ChangeToRebounder() {
  t_Player *c = m_owner->GetClosestRebounder(m_owner->m_team);
  return c && MovePad(m_owner, c) ? 1 : 0;
}

// Team-mates with a pad are skipped in the search itself, so a taken nearest man gives way to the
// next free one. If nobody is free, best stays null and MovePad refuses.
void DefenseSkill::ChangeToClosestPlayerToBall() {
  t_Player *best = nullptr;
  float bestDistance = FLT_MAX;
  for (t_Player *q = t_Player::FirstOfTeam(m_owner->m_team); q; q = q->m_nextTeammate) {
    if (q == m_owner || q->HasController()) continue;
    const float d = t_Physic::GetBallDistance(q);
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  MovePad(m_owner, best);
}

// The index counts along the team list from 0 and includes the asker; an index past the end
// changes nothing.
void DefenseSkill::ChangeToIconPlayer(int index) {
  int i = 0;
  for (t_Player *q = t_Player::FirstOfTeam(m_owner->m_team); q; q = q->m_nextTeammate, ++i)
    if (i == index) {
      MovePad(m_owner, q);
      return;
    }
}

// The first timer keeps a yes and the second a no. While either runs, the geometry is not looked
// at, which stops the stance from flickering at the limits.
bool DefenseSkill::IsPlayerInBallPath() {
  t_Timer *hold = m_player->m_ballPathTimer;
  if (Counting(hold[0])) return true;
  if (Counting(hold[1])) return false;
  t_Player *self = m_owner;
  t_Player *h = Holder();
  const bool stance = self->m_action.IsAction(kStanceBit);
  bool in;
  if (!h || h == self) {
    in = false;
  } else if ((t_Court::IsInKey(h) && t_Court::IsInKey(self)) ||
             (t_Court::IsInOutsideLane(h) && t_Court::IsInOutsideLane(self))) {
    in = true;
  } else if (std::fabs(self->m_playerPhysic.GetNormalDirection(&h->m_playerPhysic)) > 67.5f) {
    in = false;
  } else {
    // The limits are wider once he is in the stance. At 180 units and 60 degrees off the line a
    // crouched defender stays in the path, while an upright one is not yet in it.
    const float range = stance ? 204.0f : 168.0f, cone = stance ? 90.0f : 45.0f;
    in = !(t_Physic::GetPlayerDistance(h, self) > range || OffLine(h, self) > cone);
  }
  // Only an answer that calls for a change of stance is held: a yes while upright, a no while
  // crouched.
  if (in && !stance) hold[0].Set(kHoldTicks, false);
  if (!in && stance) hold[1].Set(kHoldTicks, false);
  return in;
}

// The tests run from cheap and certain to geometric; a forced stance skips them all.
bool DefenseSkill::ShouldPlayerBeInDefenseStance(bool forced) {
  if (forced || m_forceStance) return true;
  t_Player *self = m_owner;
  t_Player *man = self->GetPlayerIDefend();
  const bool manHasBall = man && (man->HoldsBall() || PassingCoach.m_receiver == man);
  // Against the ball there is no waiting time, and being within 120 units of the rim is enough.
  // Off the ball he must first have stood for kHoldTicks.
  if (manHasBall) {
    if (t_Basket::GetPlayerDistance(self) < 120.0f) return true;
  } else if (m_standingTime.GetCount() < kHoldTicks) {
    return false;
  }
  if (man && t_Physic::GetPlayerDistance(self, man) < 144.0f && OffLine(man, self) < 85.0f) return true;
  // Checked before the path test because a yes still held there would otherwise answer true with
  // nobody holding the ball.
  if (!Holder()) return false;
  if (IsPlayerInBallPath()) return true;
  return self == t_Player::m_pDoubleTeamDefender;
}
