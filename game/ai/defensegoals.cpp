/*
 * Decides and steers what a computer defender does in a tick. A goal's GetPriority says whether it
 * wants to run, and its Update sets a floor target, a facing and sometimes a gait or an action.
 * Several goals do their work while being asked: the block, the inbound jump and the steal start
 * from inside GetPriority. Goals are shared between defenders, so memory such as the bite state
 * sits in the DefenseJob and links between players sit in the players. Team-wide choices, such as
 * who helps or doubles, are read from statics of DefenseJob and t_Player.
 */
#include "game/ai/defensegoals.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/blockshot.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/steal.h"
#include "game/ai/team.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/timer.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

gBiteJuke GoalBiteJuke;
gIntentionalFoul GoalIntentionalFoul;
gBlockShot GoalBlockShot;
gFBHelp GoalFBHelp;
gCutoff GoalCutoff;
gDefaultDef GoalDefaultDef;
gPassCutoff GoalPassCutoff;
gInboundJump GoalInboundJump;
gSteal GoalSteal;
gCollapse GoalCollapse;
gHelp GoalHelp;
gHelpDownLow GoalHelpDownLow;
gDoubleTeam GoalDoubleTeam;
gHandoffZone GoalHandoffZone;
gRotateZone GoalRotateZone;
gPositionZone GoalPositionZone;
gResetZone GoalResetZone;
gSwitchDefenseType GoalSwitchDefenseType;
gStealPass GoalStealPass;

namespace {

// The cast is unchecked, so these goals may only be listed by DefenseJob or a class derived from
// it.
DefenseJob *DJ(AIJob *job) { return static_cast<DefenseJob *>(job); }
const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }
const Vec3 &BallPos() { return t_Ball::g_gameBall.m_physic.m_position; }
int Now() { return MasterTimer.GetCount(); }
// A missing player or rating table reads as 0, which lets BiteChance work without checks of its
// own.
int Rating(const t_Player *p, int k) { return p && p->m_ratings ? p->m_ratings[k] : 0; }
int Difficulty() { return overlay->m_options.m_option[LowmemGameOptions::Difficulty]; }

bool PassInFlight() {
  const int mode = t_Ball::g_gameBall.m_ai.m_holdMode;
  return mode == t_BallAI::HoldPass || mode == t_BallAI::HoldInboundPass;
}

// The holder, or the receiver of a pass in flight.
t_Player *BallAttacker() {
  if (t_Player *h = Holder()) return h;
  return PassInFlight() ? PassingCoach.m_receiver : nullptr;
}

// Unlike BallAttacker, this does not look at the hold mode: whoever PassingCoach names as receiver
// counts.
bool HasBall(const t_Player *p) { return p && (p->HoldsBall() || PassingCoach.m_receiver == p); }

// Heading 0 points along +z; the offset is turned from there and added to p.
Vec3 Along(const Vec3 &p, float d, float heading) { return p + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, d), heading); }

// Used as a facing, this makes a defender on the line between rim and attacker look outward with
// his back to the basket.
float FromRim(const Vec3 &p) { return t_Physic::CalcDirection(t_Basket::GetPosition(), p); }
float MeanHeading(float a, float b) { return t_Physic::ClampDirection((a + b) * 0.5f); }
// The ball's heading seen from the centre of the court.
float BallFromCentre() { return t_Physic::CalcDirection(Vec3(), BallPos()); }

void Target(AIJob *job, Vec3 spot) { job->m_pPlayer->m_playerPhysic.SetTargetPositionDefense(spot, true); }
void Face(AIJob *job, float heading) { job->m_pPlayer->m_playerPhysic.SetDestDirection(heading); }

// Guarding a player with a pressure level: the spot on his line to the rim.
void Guard(AIJob *job, t_Player *man, int pressure) {
  Target(job, DJ(job)->GetDefensivePositionBetweenPlayerAndBasket(man, pressure));
}

// The -1 asks IsDefenderBeat for its default margin. No defender at all counts as not beaten, so
// callers that care must test for null themselves.
bool Beaten(const t_Player *defender) { return defender && defender->GetDefenseJob()->IsDefenderBeat(-1.0f); }

// The man fakes: he holds the game ball in a fake dribble or a special move with a kind chosen.
bool IsJuking(const t_Player *man) { return man && man->m_ballSkill && man->m_ballSkill->IsJuking(); }

// Bite chance in percent by difficulty, from the defender's awareness against the man's moves.
int BiteChance(const t_Player *defender, const t_Player *man) {
  // Each row is one difficulty: the chance at a rating difference of -50, then at +50. A
  // difficulty outside the table uses the second row.
  static const int kRange[4][2] = {{70, 30}, {40, 10}, {25, 5}, {15, 1}};
  const int diff = Difficulty();
  const int *r = diff >= 0 && diff < 4 ? kRange[diff] : kRange[1];
  const int d = Rating(defender, 17) - Rating(man, 5);
  // Linear between the two ends. With equal ratings in the second row, 40 + (10 - 40) * 50 / 100
  // gives 25 percent.
  return int(float(r[0]) + float(r[1] - r[0]) * float(d + 50) / 100.0f);
}

// The rim moved along its heading to the point by the defender's own rim distance.
Vec3 RimLineSpot(const t_Player *self, const t_Player *toward, float atLeast) {
  // He keeps his own depth and only slides sideways onto the attacker's line. With a minimum of
  // 48, a defender 100 units out stays at 100, while one 30 units out is sent to 48. The rim's
  // height is dropped so the spot lies on the floor.
  const Vec3 &rim = t_Basket::GetPosition();
  return Along(Vec3(rim.x, 0.0f, rim.z), std::fmax(t_Basket::GetPlayerDistance(self), atLeast), FromRim(Pos(toward)));
}

}  // namespace

// ---- Bite on a fake ----

int gBiteJuke::GetPriority(AIJob *job) {
  DefenseJob *dj = DJ(job);
  // A bite in progress keeps the goal wanted without another roll.
  if (dj->m_biteTick > 0) return 1;
  t_Player *self = job->m_pPlayer;
  t_Player *man = self->GetPlayerIDefend();
  t_Player *holder = Holder();
  // He can be fooled only by his own man, with the ball in hand and less than 96 units away.
  if (!holder || holder != man || t_Physic::GetPlayerDistance(self, man) >= 96.0f) return 0;
  const bool juking = IsJuking(man);
  // One fake gets one roll. While the fake already seen goes on the answer is 0; once it has ended
  // the mark is dropped, and the next fake counts as new.
  if (dj->m_bJukeSeen) {
    if (juking) return 0;
    dj->m_bJukeSeen = 0;
  }
  if (!juking) return 0;
  // Marked before the roll, so a fake he resisted is used up too. Otherwise a long fake would be
  // rolled again on each tick and nearly every defender would bite in the end.
  dj->m_bJukeSeen = 1;
  return Random.Percent(BiteChance(self, man)) ? 1 : 0;
}

void gBiteJuke::Update(AIJob *job) {
  DefenseJob *dj = DJ(job);
  t_Player *self = job->m_pPlayer;
  t_Player *man = self->GetPlayerIDefend();
  if (!man) {
    if (!dj->CheckHelpDefend()) return;
    man = DefenseJob::m_pHelpDefender;
  }
  // A reaction other than -1 was chosen by an earlier Update, so this bite is over and the state
  // is cleared for the next one.
  if (dj->m_biteReaction != -1) {
    Exit(job);
    return;
  }
  const unsigned r = Random.Get(100u);
  // Three bands of one draw: below 40 he freezes, 40 to 89 he shuffles (2), from 90 he lunges (1).
  // A draw of 57 gives the shuffle.
  dj->m_biteReaction = r < 40 ? 0 : r < 90 ? 2 : 1;
  if (host::traceEnabled()) host::trace("defence player %d bites (reaction %d)", self->m_index, dj->m_biteReaction);
  if (self->m_action.IsAction(t_Action::ActionSpecial)) return;
  // The side follows the hand the man dribbles with; 3 and 1 are also the only quadrants Step
  // accepts.
  const QuadrantType quadrant = QuadrantType(man->m_action.InRightHand() ? 3 : 1);
  if (dj->m_biteReaction == 0)
    dj->m_biteTick = Now() + 12;
  else
    self->m_defenseSkill->Step(dj->m_biteReaction == 1 ? DefenseSkill::StepType(1) : DefenseSkill::StepType(0),
                               quadrant);
}

// Puts the job's bite fields back to the values DefenseJob::Reset gives them. Update calls this
// directly as well, and it also ends whatever action the player was in.
void gBiteJuke::Exit(AIJob *job) {
  DefenseJob *dj = DJ(job);
  job->m_pPlayer->m_action.ClearAction();
  dj->m_bJukeSeen = 0;
  dj->m_biteReaction = -1;
  dj->m_biteTick = 0;
}

// ---- The late-game foul ----

int gIntentionalFoul::GetPriority(AIJob *job) {
  // The job's own test limits this to the defender ranked nearest the ball, so the team does not
  // foul in a crowd.
  return Holder() && DJ(job)->PlayerShouldFoulIntentionally() ? 1 : 0;
}

void gIntentionalFoul::Update(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *holder = Holder();
  if (!holder) return;
  t_PlayerPhysic &physic = self->m_playerPhysic;
  const float d = t_Physic::GetPlayerDistance(self, holder);
  physic.SetCPUGotoAction(d < 72.0f ? PersonPhysic::PhysWalk : PersonPhysic::PhysRun);
  const float toHim = t_Physic::GetPlayerDirection(self, holder);
  // The heading runs from him to the holder, so the target lies 10 units beyond the holder. He
  // therefore walks into the man and does not stop short of him.
  Target(job, Along(Pos(holder), 10.0f, toHim));
  Face(job, toHim);
  // The order of the conditions matters: IntentionalFoul starts the push, so it must come after
  // the range and action tests. The trace test must stay last, or fouling would depend on tracing
  // being on.
  if (d < 30.0f && !self->m_action.IsAction(t_Action::ActionPush) && self->m_defenseSkill->IntentionalFoul() &&
      host::traceEnabled())
    host::trace("defence player %d fouls player %d on purpose", self->m_index, holder->m_index);
}

// ---- Block ----

// The block skill's attempt test decides; until it is built no computer defender jumps at a shot.
int gBlockShot::GetPriority(AIJob *job) {
  // There is no Update: the jump is started by this question itself, and BlockShot's result
  // becomes the priority. Calling it just to look would therefore have an effect.
  t_Player *self = job->m_pPlayer;
  t_Ball *ball = &t_Ball::g_gameBall;
  if (!t_BlockShotSkill::GetBlockShotAttempt(self, ball)) return 0;
  return self->m_defenseSkill->BlockShot(ball);
}

// ---- Fast-break pick-up ----

int gFBHelp::GetPriority(AIJob *job) {
  if (!GameState.m_fastBreak) return 0;
  t_Player *self = job->m_pPlayer;
  // Once a man is picked up the goal stays wanted until Exit drops him or the fast break ends.
  if (self->m_fastBreakHelpTarget) return 1;
  const int attack = GameState.m_offenseTeam;
  // The offence team is used as an array index just below, so a value other than 0 or 1 ends the
  // search.
  if (attack != 0 && attack != 1) return 0;
  t_Player *u = Team[attack].GetFarthestUnguardedPlayer();
  t_Player *man = self->GetPlayerIDefend();
  if (!u || !man) return 0;
  const float ru = t_Basket::GetPlayerDistance(u);
  // He takes the free man only if he is still between him and the rim, and only if that man is a
  // nearer threat than his own. At 200 units from the rim, with the free man at 260 and his own at
  // 400, he switches over.
  if (ru > t_Basket::GetPlayerDistance(self) && ru < t_Basket::GetPlayerDistance(man)) {
    // The two links form a pair: Exit finds the attacker through the first to clear the second.
    self->m_fastBreakHelpTarget = u;
    u->m_fastBreakCover = self;
    if (host::traceEnabled()) host::trace("defence player %d picks up player %d on the break", self->m_index, u->m_index);
    return 1;
  }
  return 0;
}

void gFBHelp::Update(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *f = self->m_fastBreakHelpTarget;
  if (!f) return;
  const float awayFromRim = FromRim(Pos(self));
  // While he is still in front, a free man who gets the ball becomes his by a real switch, and the
  // temporary pick-up ends. Until then he just guards him at pressure 1.
  if (!DJ(job)->IsDefenderBeat(-1.0f)) {
    if (f->HoldsBall()) {
      DefenseJob::SwitchAssignments(f->GetPlayerDefendingMe(), self);
      Exit(job);
      return;
    }
    Guard(job, f, 1);
    Face(job, awayFromRim);
    return;
  }
  if (f->HoldsBall()) {
    Guard(job, f, 1);
    Face(job, awayFromRim);
    return;
  }
  t_Player *b = Holder();
  // During a pass the passer stands in for the ball, so the lane can still be judged.
  if (!b && PassInFlight()) b = PassingCoach.m_passer;
  if (!b) return;
  const float toF = t_Physic::GetPlayerDirection(b, f);
  const float toMe = t_Physic::GetPlayerDirection(b, self);
  const float fToB = t_Physic::GetPlayerDirection(f, b);
  // Angles are seen from the ball. Less than 10 degrees apart means he already stands in the
  // passing lane, or beyond the man on the same line, and he runs straight at the man.
  if (std::fabs(t_Physic::GetNormalDirection(toF, toMe)) < 10.0f) {
    self->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysRun);
    Target(job, Pos(f));
  } else {
    // Outside the lane he aims for a point on it, as far from the man as he is now: 60 units away
    // from him means 60 units from him towards the ball.
    Target(job, Along(Pos(f), t_Physic::GetPlayerDistance(self, f), fToB));
  }
  Face(job, fToB);
}

void gFBHelp::Exit(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  // The attacker's link has to go first, while the pointer to him is still there.
  if (self->m_fastBreakHelpTarget) self->m_fastBreakHelpTarget->m_fastBreakCover = nullptr;
  self->m_fastBreakHelpTarget = nullptr;
}

// ---- Cut off a beaten team-mate's man ----

int gCutoff::GetPriority(AIJob *job) {
  const t_Player *holder = Holder();
  // Help is dropped when the holder is locked or within 24 units of the rim. Having no holder is
  // no obstacle, since CheckHelpDefend also accepts the receiver of a pass in flight.
  if (holder && (holder->m_personRecord.m_locked || t_Basket::GetPlayerDistance(holder) < 24.0f)) return 0;
  return DJ(job)->CheckHelpDefend() ? 1 : 0;
}

void gCutoff::Update(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *a = BallAttacker();
  // The pass can end between the question and this Update, so with no attacker left he falls back
  // on his own man.
  if (!a) {
    GoalDefaultDef.Update(job);
    return;
  }
  const float h = FromRim(Pos(a));
  Target(job, RimLineSpot(self, a, 0.0f));
  Face(job, h);
  const float aToRim = t_Basket::GetPlayerDirection(a);
  const float meToRim = t_Basket::GetPlayerDirection(self);
  // Both headings run to the rim, so a difference under 10 degrees means he has reached the
  // attacker's line. Only then does he take the man over; until then the beaten defender keeps
  // him.
  if (std::fabs(t_Physic::GetNormalDirection(aToRim, meToRim)) < 10.0f) SwitchAssignments(a, job);
}

void gCutoff::SwitchAssignments(t_Player *attacker, AIJob *job) {
  if (attacker->GetPlayerDefendingMe() != job->m_pPlayer && host::traceEnabled())
    host::trace("defence player %d cuts off player %d", job->m_pPlayer->m_index, attacker->m_index);
  // The beaten defender gets the helper's old man in exchange. Clearing the help defender makes
  // CheckHelpDefend false, which ends this goal.
  DefenseJob::SwitchAssignments(attacker->GetPlayerDefendingMe(), job->m_pPlayer);
  DefenseJob::m_pHelpDefender = nullptr;
}

// ---- Man to man ----

void gDefaultDef::Update(AIJob *job) {
  // The work comes in three steps: undo a switch if possible, choose a spot, then choose a facing.
  // The facing is set even when the spot is left alone.
  DefenseJob *dj = DJ(job);
  t_Player *self = job->m_pPlayer;
  t_Player *m = self->GetPlayerIDefend();
  if (!m) return;
  const int pressure = dj->GetDefensivePressure();
  t_Player *a = Holder() ? Holder() : PassingCoach.m_receiver;

  // A switched defender goes back to his own man once the two stand together away from the ball.
  if (self->m_switchedManIGuard && m != a) {
    t_Player *other = m->GetMatchupPlayerDefendingMe();
    // The matchup defender must be within 12 units and not be guarding the ball himself, so
    // swapping back leaves nobody open.
    if (other && other != self && other->GetPlayerIDefend() != a && t_Physic::GetPlayerDistance(other, self) < 12.0f) {
      DefenseJob::SwitchAssignments(self, other);
      // The switch has just changed whom he defends, so the man must be fetched again before he is
      // used below.
      m = self->GetPlayerIDefend();
      if (!m) return;
    }
  }

  const bool still = m->m_playerPhysic.m_step < 0.000001f;
  // If his man stands still and the ball is loose or its defender beaten, the old target is kept;
  // elsewhere a new spot is set.
  if (!(still && (!a || Beaten(a->m_myDefender)))) {
    // Against the ball, a drive sets the pressure to 2 whatever the team setting says.
    if (m == a) {
      Guard(job, m, m->IsPlayerDrivingToBasket() ? 2 : pressure);
    } else if (t_Court::IsInBackCourt(t_Ball::g_gameBall) && t_Court::IsInBackCourt(m)) {
      // With ball and man both in the back court he plays the passing line instead of the line to
      // the rim.
      Target(job, dj->GetDefensivePositionBetweenPlayerAndBall(m, pressure));
    } else {
      Guard(job, m, pressure);
    }
  }

  // Away from the ball in the front court he splits the view between man and ball: rim headings of
  // 30 and 70 give 50. On the ball he turns his back to the rim, unless the man is behind the
  // backboard.
  float heading;
  if (t_Court::IsInBackCourt(m))
    heading = a ? t_Physic::GetPlayerDirection(self, a) : BallFromCentre();
  else if (HasBall(m))
    heading = t_Court::IsBehindBackboard(m) ? t_Physic::GetPlayerDirection(self, m) : FromRim(Pos(self));
  else if (!a)
    heading = t_Physic::GetPlayerDirection(self, m);
  else
    heading = MeanHeading(FromRim(Pos(m)), FromRim(Pos(a)));
  Face(job, heading);
}

// ---- Inbounds ----

int gPassCutoff::GetPriority(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *r = PassingCoach.m_receiver;
  // The first defender to ask picks the helper for the whole team and stores him on the receiver.
  // Later askers find him set and only compare themselves with him.
  if (t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldShot && r && Beaten(r->m_myDefender) && !r->m_cutOffDefender)
    r->m_cutOffDefender = r->GetClosestPlayerToPlayer(self->m_team, true);
  return r && r->m_cutOffDefender == self ? 1 : 0;
}

void gPassCutoff::Update(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *r = PassingCoach.m_receiver;
  if (!r) return;
  // Once the catch is made the help becomes a lasting switch. A missing defender, or being that
  // defender already, is ignored by SwitchAssignments.
  if (r->HoldsBall()) DefenseJob::SwitchAssignments(r->GetPlayerDefendingMe(), self);
  Guard(job, r, 1);
  Face(job, FromRim(Pos(self)));
}

void gPassCutoff::Exit(AIJob *) {
  // Frees the mark so that another helper can be picked; without a receiver there is nothing to
  // clear.
  if (t_Player *r = PassingCoach.m_receiver) r->m_cutOffDefender = nullptr;
}

int gInboundJump::GetPriority(AIJob *job) {
  t_Player *holder = Holder();
  if (!holder) return 0;
  t_Player *self = job->m_pPlayer;
  // The roll comes before the distance test, so a random number is used up at any range. The 5
  // percent applies to each question, not to the whole inbound.
  if (!Random.Percent(5) || t_Physic::GetPlayerDistance(self, holder) >= 144.0f) return 0;
  return self->m_defenseSkill->InboundJump();
}

// ---- Listed by no job a match runs ----

int gSteal::GetPriority(AIJob *job) {
  // Only 15 percent of the questions get as far as StealCoach, and StealBall then starts the reach
  // at once.
  if (Random.Percent(85)) return 0;
  t_Player *self = job->m_pPlayer;
  return StealCoach.GetStealAttempt(self) ? self->m_defenseSkill->StealBall() : 0;
}

int gCollapse::GetPriority(AIJob *job) { return Holder() && job->m_pPlayer == DefenseJob::m_pCollapseDefender; }

void gCollapse::Update(AIJob *job) {
  t_Player *holder = Holder();
  if (!holder) return;
  job->m_pPlayer->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysRun);
  // The spot is taken from the holder's projected position, so the defender heads for where the
  // drive is going.
  Target(job, DJ(job)->GetDefensivePositionToBasket(holder->GetPlayerProjectedPosition(6, 1.0f), 0, 0.0f));
  Face(job, FromRim(Pos(holder)));
}

int gHelp::GetPriority(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *holder = Holder();
  if (!holder || holder->m_personRecord.m_locked || !t_Court::IsInside(self)) return 0;
  // A second line of help: it applies only when the holder's defender is beaten or absent and the
  // help defender is beaten as well.
  if (holder->m_myDefender && !Beaten(holder->m_myDefender)) return 0;
  return Beaten(DefenseJob::m_pHelpDefender) ? 1 : 0;
}

void gHelp::Update(AIJob *job) {
  t_Player *holder = Holder();
  if (!holder) return;
  Target(job, RimLineSpot(job->m_pPlayer, holder, 48.0f));
  Face(job, FromRim(Pos(holder)));
}

int gHelpDownLow::GetPriority(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  bool human = false;
  // The goal is for teams with a person on them; a side made up of computer players does not use
  // it.
  for (t_Player *q = t_Player::FirstOfTeam(self->m_team); q; q = q->m_nextTeammate) human = human || q->IsHumanPlayer();
  const int attack = self->m_team ^ 1;
  const t_Player *shooter = Team[attack].m_pBestShooter;
  return human && self->GetPlayerIDefend() != Holder() && self != DefenseJob::m_pHelpDefender && shooter &&
         shooter->m_shotPercentage >= 76;
}

void gHelpDownLow::Update(AIJob *job) {
  const t_Player *shooter = Team[job->m_pPlayer->m_team ^ 1].m_pBestShooter;
  if (!shooter) return;
  Target(job, RimLineSpot(job->m_pPlayer, shooter, 48.0f));
  Face(job, FromRim(Pos(shooter)));
}

int gDoubleTeam::GetPriority(AIJob *job) {
  // CheckDoubleTeam is more than a test: it can enlist this player as the doubler or call the
  // double team off.
  return t_Player::m_pDoubledOffPlayer && DJ(job)->CheckDoubleTeam(job->m_pPlayer->GetPlayerIDefend());
}

void gDoubleTeam::Update(AIJob *job) {
  t_Player *self = job->m_pPlayer;
  t_Player *doubled = t_Player::m_pDoubledOffPlayer;
  t_Player *doubler = t_Player::m_pDoubleTeamDefender;
  if (!doubled || !doubler) return;
  DefenseJob *dj = DJ(job);
  // A driving man is met where he is; otherwise his projected position is used.
  Vec3 p = doubled->IsPlayerDrivingToBasket() ? Pos(doubled) : doubled->GetPlayerProjectedPosition(6, 1.0f);
  float offset = 0.0f;
  // The two defenders are spread apart only once the doubler is within 96 units. Each one takes
  // his offset from the other: the man's own defender from the doubler, the doubler from that
  // defender.
  if (t_Physic::GetPlayerDistance(doubled, doubler) < 96.0f) {
    const bool wide = DefenseJob::GetStrategy(self->m_team) == DefenseJob::StrategyTrap;
    if (doubled == self->GetPlayerIDefend()) {
      offset = dj->AdjustDoubleDir(doubler, p, wide);
    } else if (t_Player *own = doubled->GetPlayerDefendingMe();
               own && t_Physic::GetPlayerDistance(doubled, own) < 96.0f) {
      offset = dj->AdjustDoubleDir(own, p, wide);
    }
  }
  Target(job, DefenseJob::ClampDefenseTarget(dj->GetDefensivePositionToBasket(p, 0, offset), true));
  Face(job, t_Physic::GetPlayerDirection(self, doubled));
  self->m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysRun);
}

int gHandoffZone::GetPriority(AIJob *job) {
  DefenseJob *dj = DJ(job);
  // A defender without a man has nobody to hand over, so the zone test is not made.
  return job->m_pPlayer->GetPlayerIDefend() && t_Court::IsLeavingZone(dj->m_pZonePlayer, dj->m_zone);
}

int gPositionZone::GetPriority(AIJob *job) {
  return t_Court::GetNumOffensePlayersInDefenseZone(DJ(job)->m_zone) == 0;
}

// The zone's reset follows the ball's flight predictor, which the zone defence never builds.
int gResetZone::GetPriority(AIJob *) { return 0; }
void gResetZone::Update(AIJob *job) { job->Reset(); }

int gStealPass::GetPriority(AIJob *) {
  // The result is dropped, but the draw still advances the shared generator; removing it would
  // shift the draws that follow.
  Random.Percent(50);
  return 0;
}
