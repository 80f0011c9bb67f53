/*
 * Decides what the ball handler does next and carries it out, as a set of global goal objects.
 * GetPriority answers zero to decline and nonzero to volunteer, often after chance draws; Update
 * shows a label and may act; Exit clears what a goal remembers. Some GetPriority calls act
 * themselves, such as the last-ditch shot and the luck pass, so asking can have effects. A stored
 * roll, timer or counter belongs to the goal object, not to a player. Goals also call one another:
 * the dribbles hand over to the drive, and the generic shot falls back on the drive or a dribble.
 */
#include "game/ai/ballhandlergoals.h"

#include <cmath>
#include <cstdio>

#include "game/ai/ball.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/dunk.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/offense.h"
#include "game/ai/offensegoals.h"
#include "game/ai/physic.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "game/ai/team.h"
#include "game/ai/zonemgr.h"
#include "libraries/utilities/ul_rand.h"

// Definition order is the construction order.
gAlleyOop GoalAlleyOop("Alley Oop", 15);
gPostPumpFake GoalPostPumpFake("Post Pumpfake", 15);
gLastDitchShot GoalLastDitchShot("Last Ditch Shot", 15);
gSpecialMove GoalSpecialMove("Special Move", 15);
gFastBreak GoalFastBreak("Fast Break", 0);
gBackCourt GoalBackCourt("Back Court", 15);
gDrive GoalDrive("Drive", 0);
gNearDestination GoalNearDestination("Near Destination", 15);
gLongHold GoalLongHold("Long Hold", 15);
gOOPPass GoalOOPPass("OOP Pass", 15);
gOOPShot GoalOOPShot("OOP Shot", 0);
gOffPass GoalOffPass("Offense pass", 15);
gLuckPass GoalLuckPass("Luck Pass", 15);
gDunk GoalDunk("Dunk", 0);
gNewCourtPosition GoalNewCourtPosition("New Court Pos", 15);
gStartPlay GoalStartPlay("Start Play", 0);
gContinuePlay GoalContinuePlay("Continue Play", 0);
gPumpFake GoalPumpFake("Pump Fake", 0);
gDefaultBall GoalDefaultBall("Ball Default", 0);
// GoalInbound: the inbound set piece's goal (inboundgoals.cpp).
gCreepMove GoalCreepMove("Creep Move", 0);
gJumper GoalJumper("Jump Shot", 0);
gLayup GoalLayup("Layup", 0);
gWorkZone GoalWorkZone("Work Zone", 15);
gRandomMove GoalRandomMove("Random Move", 0);
gGenericShot GoalGenericShot("Generic Shot", 0);
gResetPosition GoalResetPosition("Reset Position", 0);
gOutsideDribble GoalOutsideDribble("Outside Dribble", 0);
gInsideDribble GoalInsideDribble("Inside Dribble", 0);
gJuke GoalJuke("Juke", 0);
gOpportunityOverride GoalOpportunityOverride("Opp Override", 0);
gPumpFakeShot GoalPumpFakeShot("Pump Fake Shot", 0);
gJumperPass GoalJumperPass("Jump Shot Pass", 0);
gJRDribble GoalJRDribble("JR Dribble", 0);
gPause GoalPause("Pause", 30);

// Same order as the definitions above, with GoalInbound in its place at index 19. The table holds
// addresses, so it does not matter whether that goal has been constructed yet.
AIGoal *const AllBallHandlerGoals[35] = {
    &GoalAlleyOop,      &GoalPostPumpFake,  &GoalLastDitchShot,      &GoalSpecialMove,     &GoalFastBreak,
    &GoalBackCourt,     &GoalDrive,         &GoalNearDestination,    &GoalLongHold,        &GoalOOPPass,
    &GoalOOPShot,       &GoalOffPass,       &GoalLuckPass,           &GoalDunk,            &GoalNewCourtPosition,
    &GoalStartPlay,     &GoalContinuePlay,  &GoalPumpFake,           &GoalDefaultBall,     &GoalInbound,
    &GoalCreepMove,     &GoalJumper,        &GoalLayup,              &GoalWorkZone,        &GoalRandomMove,
    &GoalGenericShot,   &GoalResetPosition, &GoalOutsideDribble,     &GoalInsideDribble,   &GoalJuke,
    &GoalOpportunityOverride, &GoalPumpFakeShot, &GoalJumperPass,    &GoalJRDribble,       &GoalPause,
};

namespace {

// An unchecked cast: these goals must be given a BallHandlerJob.
BallHandlerJob *BJ(AIJob *job) { return static_cast<BallHandlerJob *>(job); }
int Now() { return MasterTimer.GetCount(); }
bool Pct(int n) { return Random.Percent(n); }
const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }
float ToBasket(const t_Player *p) { return t_Physic::CalcDistance(Pos(p), t_Basket::GetPosition(p)); }
float Dist(const t_Player *a, const t_Player *b) { return t_Physic::CalcDistance(Pos(a), Pos(b)); }
int Personality(const t_Player *p, int k) { return p->m_personality ? p->m_personality[k] : 0; }
int RawRating(const t_Player *p, int k) { return p->m_ratings ? p->m_ratings[k] : 0; }
int NonCritical(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_nonCriticalTicks : 0; }
int StandingTicks(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_stillTicks : 0; }
int &DribbleMoves(t_Player *p) {
  static int none = 0;
  return p->m_ballSkill ? p->m_ballSkill->m_dribbleMoves : none;
}
bool InContact(const t_Player *p) { return p->m_personRecord.m_contact != 0; }
int ContactTicks(const t_Player *p) { return p->m_personRecord.m_collisionTicks; }
bool BallInHands(const t_Player *p) { return p->m_personRecord.m_mayDribble != 0; }
bool Open(const t_Player *p) { return p->m_clearPath != 0; }
bool Critical(const t_Player *p) { return p->m_action.IsActionCritical(); }
bool Special(const t_Player *p) { return p->m_action.m_type == t_Action::ActionSpecial; }
int GameTicks() { return GameState.m_gameClock.GetTime(); }
int ShotTicks() { return GameState.m_shotClock.GetTime(); }

// A pass to the team-mate, which may go astray or be intercepted: 1 when it started.
int PassTo(t_Player *p, t_Player *to) {
  // Refuses a null receiver, the passer himself and a player without the ball, so callers may hand
  // over a receiver they have not checked.
  if (to == nullptr || to == p || p->m_ballSkill == nullptr || !p->HoldsBall()) return 0;
  return p->m_ballSkill->PassBall(to);
}

// The job's shot starters.
int DoJumpShot(AIJob *job) { return BJ(job)->DoJumpShot(); }
int DoDunkBall(AIJob *job) { return BJ(job)->DoDunkBall(); }
int DoLayupBall(AIJob *job) { return BJ(job)->DoLayupBall(); }
int DoShootBall(AIJob *job) { return BJ(job)->DoShootBall(); }

// Run at the rim: the midpoint toward the basket.
void AttackRim(t_Player *p, int gotoAction, bool turbo) {
  t_PlayerPhysic &ph = p->m_playerPhysic;
  const Vec3 &b = t_Basket::GetPosition(p);
  // From x 100 with the basket at x 300 the target is x 200. Goals that call this on each update
  // see the target move on ahead of the player, so he keeps running toward the rim.
  Vec3 mid((Pos(p).x + b.x) * 0.5f, 0.0f, (Pos(p).z + b.z) * 0.5f);
  ph.SetDestDirection(t_Basket::GetPlayerDirection(p));
  ph.SetTargetPositionBallHandler(mid);
  ph.SetCPUGotoAction(gotoAction);
  // Passing false leaves the turbo as it was; it does not switch it off.
  if (turbo) ph.SetTurbo(true);
}

}  // namespace

bool DribbleRoll::Advance() {
  bool fresh = false;
  // A roll of -1 means no move is chosen. The first call then draws 0 to 99, restarts the clock
  // and answers true; later calls keep the roll and answer false, so callers can count a move
  // once.
  if (m_roll == -1) {
    m_stamp = Now();
    m_roll = int(Random.Get(100u));
    m_elapsed = 0;
    fresh = true;
  }
  // Adds the time since the last call, gaps included: calls at ticks 100, 101 and 105 give 0, 1
  // and 5.
  m_elapsed += Now() - m_stamp;
  m_stamp = Now();
  return fresh;
}

// ---- Scoring and driving

int gLastDitchShot::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (t_Court::IsBehindBackboard(p)) return 0;
  // The shot is started here, while the priority is being asked, and its result is the answer;
  // Update has nothing left to do but show the label.
  if (GameTicks() < 90 || ShotTicks() < 90) return DoShootBall(job);
  return 0;
}
void gLastDitchShot::Update(AIJob *job) { job->ShowGoalLabel(m_label); }

int gDunk::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // The tendency draw comes first, so it is spent even when distance or a closed lane then rules
  // the dunk out.
  if (!Pct(Personality(p, 10)) || ToBasket(p) > t_DunkSkill::GetMaxDunkDistance(p) || !Open(p)) return 0;
  return p->m_dunkPossible;
}
// A started dunk or lay-up drives on to the rim unless a set defender stands in the way.
void gDunk::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  // The charge sequence is set only when the dunk has really started; otherwise the goal may try
  // again on a later update.
  if (DoDunkBall(job)) job->m_pPlayer->m_tasks.SetCPUSequence(TaskDoChargeMove);
}

int gLayup::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (!Pct(Personality(p, 11)) || ToBasket(p) > 96.0f || !Open(p)) return 0;
  return p->m_layupPossible;
}
void gLayup::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  if (DoLayupBall(job)) job->m_pPlayer->m_tasks.SetCPUSequence(TaskDoChargeMove);
}

int gDrive::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // The back court is left to other goals, except on a fast break.
  if (t_Court::IsInBackCourt(p) && !GameState.m_fastBreak) return 0;
  if (!p->HoldsBall() || p->m_blocked) return 0;
  // A defender biting on a fake comes with the defence (temporary: never).
  const int d = Open(p) ? Pct(100) : Pct(Personality(p, 6));
  const int side = p->m_team, other = side ^ 1;
  // A side ahead in period 3 with 3600 ticks or fewer left does not start a drive.
  if (GameState.m_period == 3 && GameGlobals::GetPoints(side) > GameGlobals::GetPoints(other) && GameTicks() < 3601) return 0;
  // Within 36 of the basket there is no room left to drive.
  if (ToBasket(p) <= 36.0f) return 0;
  return d;
}
void gDrive::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  t_Player *p = job->m_pPlayer;
  // The run is set before the finishes are tried, so he keeps closing in on updates where neither
  // a dunk nor a lay-up starts.
  AttackRim(p, PersonPhysic::PhysRun, true);
  if (DoDunkBall(job) || DoLayupBall(job)) return;
  t_Player *def = p->m_myDefender;
  // The tick test lets one update in six through, so the personality draw is not made on each tick
  // a close defender is there.
  if (def && !Open(p) && !t_Court::IsInside(p) && Dist(p, def) < 144.0f && Now() % 6 == 0 &&
      Pct(Personality(p, 5)) && !Special(p))
    GoalJuke.Update(job);
}

int gJumper::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  return Pct(Personality(p, 7)) && ToBasket(p) <= 72.0f && p->m_faceOpponentBall == nullptr;
}
void gJumper::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  DoJumpShot(job);
}

int gGenericShot::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (t_Court::IsInBackCourt(p)) return 0;
  // Once a shot is chosen the goal keeps volunteering until Exit sets the roll back to -1, so the
  // decision is not drawn again each time it is asked.
  if (m_roll != -1) return 1;
  int a = 0, b = 0;
  const float dist = ToBasket(p);
  // Two chances are set from the situation: a for shooting at all and b for finishing close when a
  // dunk or lay-up is possible. Inside players are judged by distance, double teams and the
  // defender they face; the others by the defender and the open lane.
  if (p->IsInsidePlayer()) {
    const bool centre = p->m_position == 2;
    if (dist <= 24.0f) {
      a = b = 90;
    } else if (p == t_Player::m_pDoubledOffPlayer || p->GetNumberPlayersInKey(p->m_team ^ 1) > 0) {
      a = 20, b = 10;
    } else if (p->m_faceOpponent == nullptr) {
      a = b = 90;
    } else {
      if (BallInHands(p))
        a = RawRating(p, 3) < 75 ? (centre ? 20 : 30) : 30;
      else
        a = centre ? 50 : 30;
      b = centre ? 50 : 30;
    }
  } else if (!BallInHands(p)) {
    a = 50;
  } else if (p->m_faceOpponent) {
    a = 10;
  } else if (Open(p)) {
    a = 80, b = 90;
  } else {
    a = 60, b = 10;
  }
  m_close = 0;
  if (p->m_dunkPossible || p->m_layupPossible) m_close = Pct(b);
  // Beyond 276 the chance from the situation is replaced by one from the rating: 80 or more gives
  // 40, 65 to 79 gives 20, less gives 0. The job's bias is added afterwards, so it can still lift
  // a 0.
  if (!m_close && dist > 276.0f) {
    const int r = RawRating(p, 10);
    a = r >= 80 ? 40 : r >= 65 ? 20 : 0;
  }
  a += BJ(job)->m_shootingBias;
  const int pct = p->m_shotPercentage;
  // Two draws must succeed, one on the shot percentage and one on a. At close range with a
  // percentage of 45, a of 10 and no bias, that is about 4.5 in 100 for each time of asking. A
  // percentage of 20 or less, or 25 or less beyond 276, is refused outright.
  if (!(pct > (dist > 276.0f ? 25 : 20) && Pct(pct))) return 0;
  if (!Pct(a)) return 0;
  m_tick = Now();
  // For this goal the number itself is not used; a value other than -1 marks the shot as chosen.
  m_roll = int(Random.Get(100u));
  return 1;
}
void gGenericShot::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  job->ShowGoalLabel(m_label);
  // A shot that has not gone up within 180 ticks is abandoned. Exit comes first, so the lock is
  // released before the long hold tries a pass or a jump shot.
  if (m_tick != -1 && Now() - m_tick >= 181) {
    Exit(job);
    GoalLongHold.Update(job);
    return;
  }
  enum { Fallback, Jumper, Dunk, Layup } kind = Fallback;
  // m_close was drawn when the shot was chosen, so the dunk and lay-up flags may have gone since.
  // If neither choice fits now, the kind stays Fallback.
  if (m_close) {
    const float r = float(Random.Get(100u)) / 100.0f;
    // The dunk share of the player's dunk and lay-up tendencies; with neither, a lay-up when one
    // is possible.
    const int dunkT = Personality(p, 10), layT = Personality(p, 11);
    const float q = dunkT + layT > 0 ? float(dunkT) / float(dunkT + layT) : 1.0f;
    if (q <= r && p->m_dunkPossible)
      kind = Dunk;
    else if (p->m_layupPossible)
      kind = Layup;
  } else if (DoJumpShot(job)) {
    kind = Jumper;
  }
  switch (kind) {
    case Fallback:
      // No shot this time, but the choice stands: he drives or dribbles for this update and the
      // shot is tried again on the next.
      if (Open(p))
        GoalDrive.Update(job);
      else if (p->IsInsidePlayer())
        GoalInsideDribble.Update(job);
      else
        GoalOutsideDribble.Update(job);
      return;
    case Jumper:
      job->ShowGoalLabel("Generic Jumper");
      Exit(job);
      return;
    case Dunk:
      job->ShowGoalLabel("Generic Dunk");
      // Exit waits until the dunk starts; a refused attempt leaves the goal locked in for another
      // try.
      if (DoDunkBall(job)) Exit(job);
      return;
    case Layup:
      job->ShowGoalLabel("Generic Layup");
      if (DoLayupBall(job)) Exit(job);
      return;
  }
}
void gGenericShot::Exit(AIJob *job) {
  m_roll = m_tick = -1;
  m_close = 0;
  t_Player *p = job->m_pPlayer;
  p->m_dribbleMove = 0;
  // Both dribble goals are cleared as well, so the next dribble draws a new move with a full time
  // allowance.
  GoalOutsideDribble.m_move.m_elapsed = 0;
  GoalOutsideDribble.m_move.m_roll = -1;
  GoalInsideDribble.m_move.m_roll = -1;
  GoalInsideDribble.m_move.m_elapsed = 0;
  p->m_playerPhysic.SetTargetToPosition();
}

int gOOPShot::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // This goal has no state of its own; it works through the generic shot's roll, and a shot
  // already chosen there is carried on.
  if (GoalGenericShot.m_roll != -1) return 1;
  const int c = (Open(p) ? 90 : 10) + BJ(job)->m_shootingBias;
  if (!Pct(p->m_shotPercentage)) return 0;
  return Pct(c);
}
void gOOPShot::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // Fills in what GoalGenericShot.GetPriority would have set, so its Update can run without having
  // been asked. An open player goes for the close finish 90 times in 100, a covered one 10.
  if (GoalGenericShot.m_roll == -1) {
    GoalGenericShot.m_roll = int(Random.Get(100u));
    GoalGenericShot.m_close = Open(p) ? Pct(90) : Pct(10);
    GoalGenericShot.m_tick = Now();
  }
  GoalGenericShot.Update(job);
  // Shown last, so that it replaces the label the generic shot has just set.
  job->ShowGoalLabel(m_label);
}
void gOOPShot::Exit(AIJob *job) { GoalGenericShot.Exit(job); }

int gPumpFake::GetPriority(AIJob *job) {
  BallHandlerJob *b = BJ(job);
  t_Player *p = job->m_pPlayer;
  // A fake makes sense against a defender in front, so an open lane or nobody facing him rules it
  // out.
  return b->m_justReceivedBall && !b->m_pumpFaked && Pct(10) && p->m_faceOpponent && !Open(p) && ToBasket(p) < 300.0f;
}
void gPumpFake::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  // Set even if there is no skill to do the fake. Both pump-fake goals test it, so neither
  // volunteers again until it is cleared.
  BJ(job)->m_pumpFaked = 1;
  if (BallPlayerSkill *skill = job->m_pPlayer->m_ballSkill) skill->FakePump(0);
}

// A close shot on that would go up now, fenced in by a defender: fake it first, while the close
// flags (which need a few ticks inside) have not come on yet.
int gPumpFakeShot::GetPriority(AIJob *job) {
  BallHandlerJob *b = BJ(job);
  t_Player *p = job->m_pPlayer;
  if (b->m_pumpFaked || !p->m_faceOpponent || !b->IsShotPossible() || !Pct(10)) return 0;
  return !p->m_dunkPossible && !p->m_layupPossible && ToBasket(p) < 300.0f;
}
void gPumpFakeShot::Update(AIJob *job) { GoalPumpFake.Update(job); }

int gFastBreak::GetPriority(AIJob *job) { return GameState.m_fastBreak && !InContact(job->m_pPlayer); }
void gFastBreak::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  // The pass is tried first and its result is not looked at; the run to the rim is ordered either
  // way.
  BJ(job)->DoFastBreakPass();
  AttackRim(job->m_pPlayer, int(PersonPhysic::PhysTurbo), false);
}

int gJuke::GetPriority(AIJob *) { return 1; }
void gJuke::Exit(AIJob *job) {
  job->m_pPlayer->m_playerPhysic.SetTurbo(false);
  job->m_pPlayer->m_playerPhysic.SetTargetToPosition();
}
void gJuke::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  job->ShowGoalLabel(m_label);
  // A special move or fake dribble already under way is left to finish.
  if (Special(p) || p->m_action.m_type == t_Action::ActionFakeDribble) return;
  t_PlayerPhysic &ph = p->m_playerPhysic;
  const int walk = PersonPhysic::PhysWalk, jog = PersonPhysic::PhysJog, run = PersonPhysic::PhysRun,
            stand = PersonPhysic::PhysStand;
  const int c = int(ph.m_currentPhysAction);
  // The new pace depends on the current one, so he speeds up and slows down in steps. The second
  // draw is made only if the first fails: from a walk that is 33 in 100 to jog, about 22 to stand
  // and 45 to keep walking.
  int g;
  if (c == walk)
    g = Pct(33) ? jog : Pct(33) ? stand : walk;
  else if (c == stand)
    g = p->m_faceOpponent ? stand : run;
  else if (c < 5)
    g = stand;
  else if (c == jog)
    g = Pct(33) ? walk : Pct(33) ? run : jog;
  else if (c == run)
    g = Pct(33) ? jog : run;
  else
    g = stand;
  ph.SetTargetDirection(t_Basket::GetPlayerDirection(p));
  // Both calls are needed for the change to show at once and last: one forces the present action,
  // the other sets the one he goes on with.
  ph.ForceAction(g);
  ph.SetCPUGotoAction(g);
  // The special dribble moves come with the ball-handler moves (temporary: the change of pace only).
}
void gJuke::Spin(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  job->ShowGoalLabel("Spin");
  t_PlayerPhysic &ph = p->m_playerPhysic;
  ph.SetCPUGotoAction(PersonPhysic::PhysRun);
  ph.SetTurbo(true);
  ph.SetTargetDirection(t_Basket::GetPlayerDirection(p));
  ph.ForceAction(PersonPhysic::PhysRun);
}

// ---- Holding, restarting, bringing the ball up

int gPause::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // A pause once begun keeps volunteering until its end tick, with no new draw.
  if (Now() < m_pauseEnd) return 1;
  if (!Pct(80)) return 0;
  // The pause can begin only while the non-critical count is at zero.
  if (NonCritical(p) > 0) return 0;
  int len;
  if (t_Court::IsInBackCourt(p))
    len = GameTicks() < 600 ? 0 : 15;
  else
    len = t_Court::IsInKey(p) ? 7 : 30;
  m_pauseEnd = Now() + len;
  return 1;
}
void gPause::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
void gPause::Exit(AIJob *) { m_pauseEnd = 0; }

int gResetPosition::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  BallPlayerSkill *skill = p->m_ballSkill;
  const t_Player *h = t_Ball::g_gameBall.m_ai.m_holder;
  if (!skill || !skill->m_resetPosition || !h || !h->IsComputerPlayer()) return 0;
  // Players other than position 0 volunteer for as long as they hold the ball, and Update passes
  // it on.
  if (p->m_position != 0) return p->HoldsBall();
  if (!t_Court::IsAtPoint(p) && p->HoldsBall()) return 1;
  // Position 0 has reached the point or no longer has the ball, so the request is dropped here
  // while the priority is asked.
  skill->m_resetPosition = 0;
  return 0;
}
// Back out to the point: the point guard takes the ball there himself, anybody else gives it up.
void gResetPosition::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  t_Player *p = job->m_pPlayer;
  t_Player *h = t_Ball::g_gameBall.m_ai.m_holder;
  if (p->m_position == 0 && h) {
    Vec3 t = t_Basket::GetPosition(h->m_team);
    // The point is 336 from the basket toward midcourt, on the centre line: a basket at x -500
    // gives x -164, one at x 500 gives x 164.
    t = Vec3(t.x < 0.0f ? t.x + 336.0f : t.x - 336.0f, 0.0f, 0.0f);
    t_PlayerPhysic &physic = p->m_playerPhysic;
    physic.SetTargetDirection(t_Physic::CalcDirection(t));
    physic.SetTargetPositionBallHandler(t);
    if (physic.IsAtTarget() && p->m_ballSkill) p->m_ballSkill->m_resetPosition = 0;
    return;
  }
  t_Player *g = t_Player::FirstOfTeam(p->m_team);
  t_Player *n = g ? g->GetClosestPlayerToPlayer(p->m_team, true) : nullptr;
  // The closest team-mate may be the ball handler himself, who cannot pass to himself, so his
  // receiver is taken instead.
  if (n == p) n = p->m_passReceiver;
  BallHandlerJob *bj = BJ(job);
  // n gets the ball if he rates at least as well as g. Otherwise g is tried first, and n is the
  // second choice if that pass does not start.
  if (n && bj->EvaluatePlayerPass(n) >= bj->EvaluatePlayerPass(g)) {
    PassTo(p, n);
    return;
  }
  if (!PassTo(p, g) && n) PassTo(p, n);
}

int gContinuePlay::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // Open and this close to the basket, he leaves the play so that a finishing goal can take over.
  if (Open(p) && ToBasket(p) < 48.0f) return 0;
  return p->m_playerRecord.m_inPlay != 0;
}
void gContinuePlay::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (!p->m_playerRecord.m_inPlay) return;
  job->ShowGoalLabel(m_label);
  PlayCoach.UpdatePlayer(p);
  // Held up by a contact for two seconds, the play is given up.
  if (p->m_personRecord.m_contact && p->m_personRecord.m_collisionTicks >= 61) PlayCoach.EndPlay();
}
void gContinuePlay::Exit(AIJob *) {
  // Leaving this goal ends the whole running play, not just this player's part in it.
  if (PlayCoach.IsPlayRunning()) PlayCoach.EndPlay();
}

int gBackCourt::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // A nonzero hold counter keeps the goal alive past midcourt while he is covered and there is no
  // fast break.
  if (m_holdCounter != 0 && !Open(p) && !GameState.m_fastBreak) return 1;
  return t_Court::IsInBackCourt(p);
}
void gBackCourt::Exit(AIJob *) { m_holdCounter = 0; }
void gBackCourt::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &ph = p->m_playerPhysic;
  t_Player *def = p->m_myDefender;
  if (m_holdCounter > 0 && t_Court::IsInFrontCourt(p) && def) {
    // With an opponent facing him he stands still and the counter runs down by one per update.
    if (p->m_faceOpponent) {
      --m_holdCounter;
      p->m_action.ClearAction();
      ph.SetCPUGotoAction(PersonPhysic::PhysStand);
      ph.SetTargetToPosition();
      return;
    }
    // Nobody faces him yet, so he walks up to a computer defender; against a human one he walks
    // toward the basket instead.
    if (def->IsComputerPlayer()) {
      ph.SetTargetDirection(t_Physic::CalcDirection(Pos(p).x, Pos(p).z, Pos(def).x, Pos(def).z));
      ph.SetTargetPosition(Pos(def), true);
    } else {
      ph.SetTargetDirection(t_Basket::GetPlayerDirection(p));
      ph.SetTargetPosition(t_Basket::GetPosition(p), true);
    }
    ph.SetCPUGotoAction(PersonPhysic::PhysWalk);
    if (!Open(p) && Dist(p, def) < 144.0f && Now() % 6 == 0 && Pct(Personality(p, 5)) && !Special(p)) {
      GoalJuke.Update(job);
      GoalOutsideDribble.SetMinDuration(job);
      // The juke is charged to the hold as well, by the goal's minimum frames.
      m_holdCounter -= m_minFrames;
    }
    return;
  }
  if (InContact(p)) {
    // In contact he gives the ball up when under 90 ticks remain to get up court or the contact
    // has lasted 31; before that he waits it out.
    if (GameState.m_upCourtClock.GetTime() < 90 || ContactTicks(p) >= 31) PassTo(p, p->m_passReceiver);
    return;
  }
  if (p->m_blocked && p->m_blockedTicks >= 31) {
    PassTo(p, p->m_passReceiver);
    return;
  }
  auto zoneSpot = [&] {
    Vec3 t = ZoneManager.GetPlayerDefaultOffenseZoneTarget(p);
    // The zone spot is mirrored across the court's long axis when it lies on the other side from
    // him, so he does not cut across.
    if (!t_Court::IsInSameSide(p, t)) t.z = -t.z;
    const Vec3 &b = t_Basket::GetPosition(p);
    // A spot more than 328 from the basket is drawn in toward the three-point line, by an amount
    // that varies at random.
    if (t_Physic::CalcDistance(t, b) > 328.0f) t = BallHandlerJob::MoveTargetCloserTo3PointLine(t, b, float(Random.Get(48u)));
    return t;
  };
  // Positions 0 and 3 bring the ball up themselves; the others look for one of them to pass to.
  if (p->m_position == 0 || p->m_position == 3) {
    ph.SetTargetDirection(t_Basket::GetPlayerDirection(p));
    // A new spot is picked just after he receives the ball or while his target is still in the
    // back court. Otherwise the target is kept, so the random part does not make him waver.
    if (BJ(job)->m_justReceivedBall || t_Court::IsInBackCourt(ph.m_target)) {
      Vec3 t = zoneSpot();
      ph.SetTargetPositionBallHandler(t);
      // The condition covers both tests: a fast break runs without fail, and otherwise he runs 25
      // times in 100 and jogs the rest.
      ph.SetCPUGotoAction(Pct(25) || GameState.m_fastBreak ? PersonPhysic::PhysRun : PersonPhysic::PhysJog);
    }
    // A pressing defence makes him wait for his team-mates; the defence's strategies come with the
    // defence (temporary: strategy 0 never waits).
    return;
  }
  t_Player *a = nullptr, *b = nullptr;
  for (t_Player *q = t_Player::FirstOfTeam(p->m_team); q; q = q->m_nextTeammate) {
    if (q->m_position == 3) a = q;
    if (q->m_position == 0) b = q;
  }
  auto score = [&](t_Player *q) {
    // -100 marks a team-mate who is no candidate: missing, the passer himself, in the other half,
    // off the court, or not nearer to midcourt than the passer.
    if (!q || q == p || !t_Court::IsInSameHalf(q, p) || !(std::fabs(Pos(q).x) < std::fabs(Pos(p).x)) || !t_Court::IsOnCourt(q))
      return -100;
    return BJ(job)->EvaluatePlayerPosition(q, true);
  };
  const int ea = score(a), eb = score(b);
  t_Player *chosen = nullptr;
  // The better rating wins and a tie goes to the nearer man. Two marks of -100 also tie, but leave
  // nobody chosen.
  if (ea > eb)
    chosen = a;
  else if (eb > ea)
    chosen = b;
  else if (ea != -100)
    chosen = a && b && Dist(a, p) < Dist(b, p) ? a : b;
  // During a critical action no pass is tried, and he moves on toward his own spot.
  if (chosen && !Critical(p)) {
    PassTo(p, chosen);
    return;
  }
  const float prevX = ph.m_previousPosition.x;
  Vec3 t = zoneSpot();
  ph.SetTargetPositionBallHandler(t);
  // True on the step that crosses 200 from midcourt: from x 203 to x 198, for example, but not
  // from 198 to 195.
  if (std::fabs(Pos(p).x) < 200.0f && std::fabs(prevX) > 200.0f && std::fabs(Pos(p).z) < 200.0f &&
      Pct(t_Player::AdjustRating(RawRating(p, 5))) && !Special(p))
    (void)Random.Get(15u);  // the special dribble kind; the moves come with the ball-handler moves (temporary)
}

// ---- Passing

int gOffPass::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // The team's best passer does not volunteer here, nor does anyone without a receiver.
  if (p->m_passReceiver == nullptr || p == Team[p->m_team].GetBestPasser()) return 0;
  int chance = 0;
  const bool centre = p->m_position == 2;
  // The chance rises with pressure: an inside player passes most when double-teamed or faced, and
  // an outside player who may no longer dribble has a chance of 100.
  if (p->IsInsidePlayer()) {
    if (ToBasket(p) <= 24.0f)
      chance = 10;
    else if (p == t_Player::m_pDoubledOffPlayer)
      chance = centre ? 70 : 80;
    else if (p->m_faceOpponent == nullptr)
      chance = 10;
    else if (BallInHands(p))
      chance = RawRating(p, 3) < 75 ? (centre ? 60 : 50) : (centre ? 20 : 40);
    else
      chance = centre ? 50 : 70;
  } else {
    if (!BallInHands(p))
      chance = 100;
    else if (p->m_faceOpponentBall)
      chance = 30;
    else
      chance = Open(p) ? 10 : 30;
    // The remainder adds 0 to 2, so the chance shifts a little from tick to tick.
    if (BallInHands(p)) chance += NonCritical(p) % 3;
  }
  m_chance = chance;
  // The first draw is on willingness, raised by 20 for each dribble move already made. A tendency
  // of 30 with two moves gives 70; with a chance of 30 after it, about 21 in 100 pass.
  if (!Pct(Personality(p, 4) + 20 * DribbleMoves(p))) return 0;
  return Pct(chance);
}
void gOffPass::Update(AIJob *job) {
  char label[40];
  std::snprintf(label, sizeof label, "Offense pass, chance:%d", m_chance);
  job->ShowGoalLabel(label);
  t_Player *p = job->m_pPlayer;
  t_Player *x = p->m_passReceiver;
  // GoalOpportunityOverride calls this without checking the receiver, so the best shooter stands
  // in when there is none.
  if (!x) {
    x = Team[p->m_team].GetBestShooter();
    if (x == p) x = nullptr;
  }
  if (!x) return;
  // The last possession is the man who had the ball before him. Passing straight back waits for 61
  // non-critical ticks, which keeps two players from trading the ball.
  if (x == GameRules.m_lastPossession.m_player && NonCritical(p) < 61) return;
  PassTo(p, x);
  p->m_offenseSkill->m_zoneDuration.Clear();
}

int gOpportunityOverride::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (t_Court::IsInBackCourt(p)) return 0;
  t_Player *s = Team[p->m_team].GetBestShooter();
  // Applies when his own shot is at 50 or less and the best shooter is another man within 216 of
  // the basket. The answer then needs that shooter at 96 or better.
  if (!s || s == p || ToBasket(s) > 216.0f || p->m_shotPercentage >= 51 || !Pct(Personality(p, 4))) return 0;
  return s->m_shotPercentage >= 96;
}
void gOpportunityOverride::Update(AIJob *job) {
  t_Player *s = Team[job->m_pPlayer->m_team].GetBestShooter();
  // Goes into the label alone; no draw is made on it here.
  GoalOffPass.m_chance = s ? s->m_shotPercentage : 0;
  GoalOffPass.Update(job);
  job->ShowGoalLabel(m_label);
}

int gOOPPass::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_Player *t = p->m_passReceiver;
  if (!t) return 0;
  BallHandlerJob *b = BJ(job);
  // The receiver must stand at least as well placed as the ball handler himself before any draw is
  // made.
  if (b->EvaluatePlayerPosition(t, false) < b->EvaluatePlayerPosition(p, false)) return 0;
  if (!Pct(Personality(p, 4))) return 0;
  return Pct(Open(p) ? 10 : p->IsInsidePlayer() ? 60 : 20);
}
void gOOPPass::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  t_Player *p = job->m_pPlayer;
  t_Player *x = p->m_passReceiver;
  // As in gOffPass, the man who last had the ball must wait, here for 31 ticks. A null receiver is
  // turned away by PassTo.
  if (x == GameRules.m_lastPossession.m_player && NonCritical(p) < 31) return;
  PassTo(p, x);
}

int gLongHold::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // The longest of three waits counts, blocked, standing or in contact, so one of them is enough.
  // The limit is 45 ticks in the key and 90 elsewhere.
  int h = p->m_blockedTicks;
  if (StandingTicks(p) > h) h = StandingTicks(p);
  if (ContactTicks(p) > h) h = ContactTicks(p);
  return h > (t_Court::IsInKey(p) ? 45 : 90);
}
void gLongHold::Update(AIJob *job) {
  job->ShowGoalLabel(m_label);
  t_Player *p = job->m_pPlayer;
  const int chance = ToBasket(p) > 180.0f && p->m_faceOpponent ? 90 : Personality(p, 4);
  // Drawn before the receiver is looked at, so one number is spent on each update with or without
  // a receiver.
  const bool draw = Pct(chance);
  if (p->m_passReceiver && draw && PassTo(p, p->m_passReceiver)) return;
  if (t_Court::IsInBackCourt(p) || t_Court::IsBehindBackboard(p)) return;
  // The last resort when no pass started, ruled out above in the back court and behind the
  // backboard.
  DoJumpShot(job);
}

// ---- Dribbling

namespace {

// Hands the dribble goal over to the drive when the lane is open.
bool DriveWhenOpen(AIJob *job, AIGoal *goal) {
  // True tells the caller that the drive has had this update and it should return at once. The
  // dribble's minimum frames are cleared so that it does not hold on.
  if (!Open(job->m_pPlayer)) return false;
  GoalDrive.Update(job);
  goal->m_minFrames = 0;
  return true;
}

void DribbleExit(AIJob *job, DribbleRoll &move) {
  // The count of dribble moves is left alone, so a player who has used two stays out of the
  // dribble goals until it is reset elsewhere.
  move.m_roll = -1;
  move.m_elapsed = 0;
  job->m_pPlayer->m_dribbleMove = 0;
  GoalGetOpen.Exit(job);
  job->m_pPlayer->m_playerPhysic.SetTargetToPosition();
}

}  // namespace

int gOutsideDribble::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // Ends after 121 ticks or two counted moves, and gives way when the lane opens.
  if (m_move.m_elapsed >= 121 || DribbleMoves(p) >= 2 || Open(p)) return 0;
  return !t_Court::IsInside(p);
}
void gOutsideDribble::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (DriveWhenOpen(job, this)) return;
  // Update repeats the limits because other goals call it without asking the priority first.
  if (t_Court::IsInside(p) || m_move.m_elapsed >= 121 || DribbleMoves(p) >= 2) {
    Exit(job);
    return;
  }
  const bool fresh = m_move.Advance();
  p->m_dribbleMove = 1;
  // The bands share out 100: 30 run across, 20 juke, 10 spin, 5 freestyle, 15 wait and 20 call a
  // pick. A kept roll repeats the same move on later updates.
  const int r = m_move.m_roll;
  const char *suffix;
  int length = 0;
  bool counted = true;
  if (r < 30) {
    suffix = "-Run Perp", length = 60;
    GoalGetOpen.RunPerpToBasket(job);
  } else if (r < 50) {
    suffix = "-Juke";
    GoalJuke.Update(job);
    // Draws a new roll, so the next update may fall in another band. The roll is no longer -1, so
    // Advance does not call that fresh and it is not counted as a second move.
    CheckForSwitch(job);
  } else if (r < 60) {
    suffix = "-Spin";
    GoalJuke.Spin(job);
    CheckForSwitch(job);
  } else if (r < 65) {
    suffix = "-Freestyle", length = 60;
    GoalGetOpen.Freestyle(job);
  } else if (r < 80) {
    suffix = "-Wait", counted = false;
    if (p->m_ballSkill) p->m_ballSkill->ProtectBall(1024, true);
    m_minFrames = 0;
  } else {
    suffix = "-Call Pick", counted = false;
    p->m_offenseSkill->CallPick();
    m_minFrames = 0;
  }
  // Waiting and calling a pick are not counted, so they do not use up the two moves.
  if (fresh && counted) {
    ++DribbleMoves(p);
    m_minFrames = length;
    if (p->m_action.m_type == t_Action::ActionFakeDribble) SetMinDuration(job);
  }
  char label[40];
  std::snprintf(label, sizeof label, "Outside Dribble%s", suffix);
  job->ShowGoalLabel(label);
}
void gOutsideDribble::Exit(AIJob *job) { DribbleExit(job, m_move); }
float gOutsideDribble::FaceAwayDir(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  const float a = t_Basket::GetDirectionToPlayer(p);
  const float b = p->m_myDefender ? t_Basket::GetDirectionToPlayer(p->m_myDefender) : a;
  // Directions of 40 for the player and 60 for his defender give 130. Without a defender the two
  // are equal and 90 is taken off.
  return t_Physic::ClampDirection(a < b ? a + 90.0f : a - 90.0f);
}
void gOutsideDribble::SetMinDuration(AIJob *) {
  // The clip's length in ticks comes with the ball-handler moves (temporary: unchanged).
}
void gOutsideDribble::CheckForSwitch(AIJob *) {
  // Until the clip lengths are read, every call re-draws the move (temporary).
  m_move.m_roll = int(Random.Get(100u));
}

int gInsideDribble::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (m_move.m_elapsed >= 61) return 0;
  // The allowance of 61 ticks shrinks to 31 while he is in the key.
  if (t_Court::IsInKey(p) && m_move.m_elapsed >= 31) return 0;
  if (DribbleMoves(p) >= 2 || Open(p)) return 0;
  if (t_Court::IsOutside(p) || t_Court::IsBehindBackboard(p)) return 0;
  return 1;
}
void gInsideDribble::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (DriveWhenOpen(job, this)) return;
  if (m_move.m_elapsed >= 61 || DribbleMoves(p) >= 2) {
    Exit(job);
    return;
  }
  const bool fresh = m_move.Advance();
  // One roll in five protects the ball for the whole stay, as the roll is kept; this does not
  // count as a move.
  if (m_move.m_roll >= 80) {
    job->ShowGoalLabel("Inside Dribble-Wait");
    if (p->m_ballSkill) p->m_ballSkill->ProtectBall(1024, true);
    return;
  }
  GoalGetOpen.SideStep(job, p->m_myDefender);
  GoalOutsideDribble.CheckForSwitch(job);
  job->ShowGoalLabel("Inside Dribble-Get Open");
  if (fresh) {
    ++DribbleMoves(p);
    GoalOutsideDribble.SetMinDuration(job);
  }
}
void gInsideDribble::Exit(AIJob *job) { DribbleExit(job, m_move); }

int gJRDribble::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // Half the inside dribble's allowance: 31 ticks, or 16 in the key.
  if (m_move.m_elapsed >= 31) return 0;
  if (t_Court::IsInKey(p) && m_move.m_elapsed >= 16) return 0;
  if (DribbleMoves(p) >= 2 || Open(p) || t_Court::IsBehindBackboard(p)) return 0;
  return !t_Court::IsInBackCourt(p);
}
void gJRDribble::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (DriveWhenOpen(job, this)) return;
  if (m_move.m_elapsed >= 31 || DribbleMoves(p) >= 2) {
    Exit(job);
    return;
  }
  m_move.Advance();
  // The rating as a fraction; a higher one shifts the bands below.
  const float R = float(t_Player::AdjustRating(RawRating(p, 14))) / 100.0f;
  const int roll = m_move.m_roll;
  if (!t_Court::IsOutside(p)) {
    // Not outside, there is no fake dribble. At R 0.5 the limit is 80: rolls 0 to 79 pump fake, 80
    // and up protect, and with nobody facing him he protects in either case.
    if (roll >= int(90.0f - 20.0f * R) || !p->m_faceOpponent) {
      ProtectDribble(job);
    } else {
      PumpFake(job);
      ++DribbleMoves(p);
    }
    return;
  }
  // At R 0.5, k is 17 and the pump-fake band is 22 wide: rolls 0 to 16 are the fake dribble, 17 to
  // 38 the pump fake and 39 to 99 protect the ball.
  const int k = int(25.0f * R + 5.0f);
  if (roll < k) {
    job->ShowGoalLabel("JR Dribble-fake drib");
    // The fake dribble comes with the ball-handler moves (temporary: counted only).
    ++DribbleMoves(p);
  } else if (roll >= k + int(15.0f * R + 15.0f) || !p->m_faceOpponent) {
    ProtectDribble(job);
  } else {
    PumpFake(job);
    ++DribbleMoves(p);
  }
}
void gJRDribble::PumpFake(AIJob *job) {
  job->ShowGoalLabel("JR Dribble-pump fake");
  BJ(job)->m_pumpFaked = 1;
  if (BallPlayerSkill *skill = job->m_pPlayer->m_ballSkill) skill->FakePump(0);
  m_minFrames = 0;
  // Pushes the elapsed time past the limit of 31, so the next update leaves the goal: one pump
  // fake ends this dribble.
  m_move.m_elapsed += 45;
}
void gJRDribble::ProtectDribble(AIJob *job) {
  job->ShowGoalLabel("JR Dribble-protect");
  t_Player *p = job->m_pPlayer;
  if (p->m_ballSkill) p->m_ballSkill->ProtectBall(1024, true);
  if (m_move.m_elapsed >= 30) {
    m_minFrames = 0;
    // After 30 ticks of protecting, the next Advance draws a new move and restarts the clock.
    // Until then the same roll goes on protecting.
    m_move.m_roll = -1;
  } else {
    m_minFrames = 30;
  }
}
void gJRDribble::Exit(AIJob *job) { DribbleExit(job, m_move); }

// Volunteers without conditions, so something can be chosen when the other goals decline.
int gDefaultBall::GetPriority(AIJob *) { return 1; }
void gDefaultBall::Update(AIJob *job) { job->ShowGoalLabel(m_label); }

// ---- In no chain: never asked in a match. Where they reach skills not built yet they answer 0.

int gAlleyOop::GetPriority(AIJob *) { return 0; }
void gAlleyOop::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gPostPumpFake::GetPriority(AIJob *) { return 0; }
void gPostPumpFake::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gSpecialMove::GetPriority(AIJob *) { return 0; }
void gSpecialMove::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gCreepMove::GetPriority(AIJob *) { return 0; }
void gCreepMove::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gStartPlay::GetPriority(AIJob *) { return 0; }
void gStartPlay::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gRandomMove::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // The longer of the two counts decides, so either one passing 74 is enough.
  return (NonCritical(p) > ContactTicks(p) ? NonCritical(p) : ContactTicks(p)) > 74;
}
void gRandomMove::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gWorkZone::GetPriority(AIJob *) { return 0; }
void gWorkZone::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gNearDestination::GetPriority(AIJob *) { return 0; }
void gNearDestination::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gLuckPass::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  // From 16 non-critical ticks on no draw is needed; before that he tries 40 times in 100.
  if (NonCritical(p) < 16 && !Pct(40)) return 0;
  m_target = p->m_passReceiver;
  if (!m_target) return 0;
  if (m_target == GameRules.m_lastPossession.m_player && NonCritical(p) < 31) return 0;
  // The pass starts here, while the priority is asked, and its result is the answer.
  return PassTo(p, m_target);
}
void gLuckPass::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gNewCourtPosition::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (BJ(job)->m_shootingBias >= 101 || p->m_atTarget || InContact(p)) return 0;
  // Needs a target with no opponent within 36 of it.
  return BJ(job)->GetNumberOpponentsAtTarget(p->m_playerPhysic.m_target, 36.0f) == 0;
}
void gNewCourtPosition::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
int gJumperPass::GetPriority(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (!Pct(RawRating(p, 16))) return 0;
  t_Player *s = Team[p->m_team].GetBestShooter();
  if (!s || s == p || ToBasket(s) > 216.0f || p->m_shotPercentage >= 51) return 0;
  // A laxer form of the test in gOpportunityOverride: the shooter needs 86 here instead of 96, and
  // the draw is on a rating instead of a personality.
  return s->m_shotPercentage >= 86;
}
void gJumperPass::Update(AIJob *job) { job->ShowGoalLabel(m_label); }
