/*
 * Runs the defence at two levels. The static part keeps each team's strategy and names the man to
 * double and the defender who collapses on a drive; the rest answers one defender's questions,
 * such as whether he is beaten or should help. In live play Update lets the goals choose a target,
 * then turns it into movement and, once he stands, a facing. CheckDefense has to name the doubled
 * man before CheckDoubleTeam can enlist a second defender. The derived jobs reuse these answers
 * with goal lists for inbounds, shots and the zone.
 */
#include "game/ai/defensejob.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensegoals.h"
#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/offense.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/team.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

int32_t DefenseJob::m_currentStrategy[2] = {StrategyHalfCourt, StrategyHalfCourt};
t_Player *DefenseJob::m_pHelpDefender = nullptr;
t_Player *DefenseJob::m_pCollapseDefender = nullptr;
const float DefenseJob::courtPressDistance[kStrategies] = {950.0f, 300.0f, 600.0f, 400.0f};
// Higher levels stand closer: level 0 leaves 75 units and level 3 leaves 30. The offsets lie along
// z, ready to be turned to a heading.
const Vec3 DefenseJob::defensePressureDistance[kPressureLevels] = {Vec3(0.0f, 0.0f, 75.0f), Vec3(0.0f, 0.0f, 60.0f),
                                                                   Vec3(0.0f, 0.0f, 42.0f), Vec3(0.0f, 0.0f, 30.0f)};
Vec3 DefenseJob::s_defenseProjection(0.0f, 0.0f, 72.0f);
// Spots for the half of the court with positive x. Entries 0 and 3 mirror each other across z, as
// do 1 and 4, and entry 2 lies on the middle line.
const Vec3 DefenseJob::zoneDefenseDefaultPositions[5] = {
    Vec3(297.0f, 0.0f, 224.0f), Vec3(428.0f, 0.0f, 243.0f), Vec3(428.0f, 0.0f, 0.0f),
    Vec3(297.0f, 0.0f, -224.0f), Vec3(428.0f, 0.0f, -243.0f)};

namespace {

constexpr unsigned kAvoidAll = 7;
constexpr int kTrotAction = 8;
// Periods count from 0. ResetCPUStrategy includes the periods after this one, while the deliberate
// foul is limited to exactly this one.
constexpr int kFourthPeriod = 3;
constexpr int kFoulWindowTicks = 540;

t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }

bool PassInFlight() {
  const int mode = t_Ball::g_gameBall.m_ai.m_holdMode;
  return mode == t_BallAI::HoldPass || mode == t_BallAI::HoldInboundPass;
}

// The attacker a defender answers for: the holder, or the receiver of a pass in flight.
t_Player *BallAttacker() {
  if (t_Player *h = Holder()) return h;
  return PassInFlight() ? PassingCoach.m_receiver : nullptr;
}

const Vec3 &Pos(const t_Player *p) { return p->m_playerPhysic.GetPosition(); }

bool ValidTeam(int team) { return team == 0 || team == 1; }
bool ValidStrategy(int s) { return s >= 0 && s < DefenseJob::kStrategies; }

// The mask keeps the index at 0 or 1 even for a bad team number.
const TeamDefenseSettings &Settings(int team) { return overlay->m_teamSettings[team & 1]; }

bool InFrontCourt(const t_Player *p) { return p && t_Court::IsInFrontCourt(p); }

// He holds the ball or a pass to him is under way.
bool HasBall(const t_Player *p) { return p && (p->HoldsBall() || PassingCoach.m_receiver == p); }

float MeanHeading(float a, float b) { return t_Physic::ClampDirection((a + b) * 0.5f); }

// Bad teams or strategies are ignored, so values read from settings can be passed in unchecked.
// Only a real change is traced.
void ChangeStrategy(int team, int strategy, const char *why) {
  if (!ValidTeam(team) || !ValidStrategy(strategy)) return;
  if (DefenseJob::m_currentStrategy[team] != strategy && host::traceEnabled())
    host::trace("defence team %d strategy %d -> %d (%s)", team, DefenseJob::m_currentStrategy[team], strategy, why);
  DefenseJob::m_currentStrategy[team] = strategy;
}

// A null man is accepted and simply leaves nobody doubled.
void SetDoubled(t_Player *man, const char *why) {
  if (t_Player::m_pDoubledOffPlayer != man && man && host::traceEnabled())
    host::trace("defence double player %d (%s)", man->m_index, why);
  t_Player::m_pDoubledOffPlayer = man;
}

// The always-double flag is not touched here; callers that want it off clear it themselves.
void ClearDoubleTeam() {
  t_Player::m_pDoubledOffPlayer = t_Player::m_pOpenOffPlayer = nullptr;
  t_Player::m_pDoubleTeamDefender = t_Player::m_pSaveDoubleTeamDefender = nullptr;
}

// Positions 0 and 3 count as guards. CheckDefense uses this to spot a guard facing a bigger man,
// or the reverse.
bool IsGuard(const t_Player *p) { return p->m_position == 0 || p->m_position == 3; }

}  // namespace

// ---- The live-play job ----

DefenseJob::DefenseJob(PlayerAI *ai) : AIJob(ai) {
  SetLabel("Defense Job");
  // Virtual calls in a constructor do not reach a derived class. Naming the class makes that
  // plain, and each derived constructor calls its own Init afterwards to replace this list.
  DefenseJob::Init();
  DefenseJob::Reset();
}

void DefenseJob::Init() {
  m_goals = {&GoalBiteJuke, &GoalIntentionalFoul, &GoalBlockShot, &GoalFBHelp, &GoalCutoff, &GoalDefaultDef};
  m_pressureDistance = 0.0f;
}

bool DefenseJob::ShouldDoJob() {
  return m_pPlayer->m_team == GameState.m_defenseTeam && GameState.IsState(t_GameState::InPlay, 0);
}

void DefenseJob::Reset() {
  AIJob::Reset();
  m_bZoneDefense = 0;
  // The zone starts out as the player's position; without a player it is 0.
  m_zone = m_pPlayer ? m_pPlayer->m_position : 0;
  m_pZonePlayer = nullptr;
  m_biteTick = 0;
  m_biteReaction = -1;
  m_bJukeSeen = 0;
}

// The order matters: the gait is settled first, the goals then set target and facing, and only
// after that is the movement started from them.
void DefenseJob::Update() {
  t_Player *self = m_pPlayer;
  t_PlayerPhysic &physic = *m_pPhysic;
  physic.GetDefenseCPUGotoActionType();
  AIJob::Update();

  t_Player *man = self->GetPlayerIDefend();
  t_Player *holder = Holder();
  // A critical or sub-critical action is left to finish; a movement order would cut into it.
  if (!self->m_action.IsActionCritical() && !self->m_action.IsActionSubCritical()) {
    const unsigned flags = man && man->HoldsBall() ? 0u : kAvoidAll;
    // He trots back only while neither his man nor the holder has reached the front court. A
    // missing player counts as not there, so a loose ball does not prevent the transition.
    if (physic.TransitionInProgress() && !InFrontCourt(man) && !InFrontCourt(holder))
      physic.GotoTransition(kAvoidAll, 0, kTrotAction);
    else
      physic.GotoDefense(flags);
  }
  // On the move he keeps the facing the goals gave him; the rules below replace it only once he
  // stands.
  if (physic.IsMoving()) return;

  // Standing: the facing.
  const Vec3 &rim = t_Basket::GetPosition();
  const Vec3 &me = Pos(self);
  // The help defender watches the holder and not his own man, so that he sees the drive coming.
  t_Player *focus = self == m_pHelpDefender && holder ? holder : man;
  float heading;
  if (!focus || t_Court::IsInBackCourt(focus)) {
    heading = holder ? t_Physic::GetPlayerDirection(self, holder) : t_Physic::GetBallDirection(self);
  } else if (HasBall(focus)) {
    // Behind the backboard the line from the rim is no use, so he looks straight at the man. In
    // front he turns his back to the rim only if the man is within his 40-unit column; otherwise
    // he turns to him.
    if (t_Court::IsBehindBackboard(focus))
      heading = t_Physic::GetPlayerDirection(self, focus);
    else if (focus->IsPlayerInMyLineOfSightColumn(self, rim, 40.0f))
      heading = t_Physic::CalcDirection(rim, me);
    else
      heading = t_Physic::GetPlayerDirection(self, focus);
  } else if (!holder) {
    heading = t_Physic::GetPlayerDirection(self, focus);
  } else {
    // Halfway between the two lines from the rim: man at 20 degrees and ball at 60 gives 40.
    heading = MeanHeading(t_Physic::CalcDirection(rim, Pos(focus)), t_Physic::CalcDirection(rim, Pos(holder)));
  }
  physic.SetDestDirection(heading);
}

// ---- Team-wide ----

void DefenseJob::CheckDefense() {
  t_Player *holder = Holder();
  if (!holder) {
    // With no holder there is nobody to double, so even a standing always-double order is dropped
    // until someone has the ball again.
    t_Player::m_bAlwaysDoubledOffPlayer = 0;
    t_Player::m_pDoubledOffPlayer = t_Player::m_pOpenOffPlayer = t_Player::m_pDoubleTeamDefender = nullptr;
    return;
  }
  const int defence = holder->m_team ^ 1;
  const Vec3 &at = Pos(holder);
  // A trap is sprung only in bands of the court: within 96 units of 564 in x or of 336 in z, or
  // within 72 of the centre line. At x = -500 the gap is 64, so the holder is doubled. This comes
  // before the team settings and skips them.
  if (GetStrategy(defence) == StrategyTrap &&
      (std::fabs(std::fabs(at.x) - 564.0f) < 96.0f || std::fabs(std::fabs(at.z) - 336.0f) < 96.0f ||
       std::fabs(at.x) < 72.0f)) {
    if (t_Player::m_pDoubledOffPlayer != holder && host::traceEnabled())
      host::trace("defence trap player %d", holder->m_index);
    t_Player::m_pDoubledOffPlayer = holder;
    t_Player::m_bAlwaysDoubledOffPlayer = 0;
    return;
  }

  const TeamDefenseSettings &s = Settings(defence);
  bool doubled = false;
  const char *why = "setting";
  if (s.m_doubleBallHandler) {
    doubled = true;
  } else {
    for (int k = 0; k < kStarters; ++k) {
      // A setting of 2 doubles that man whether he has the ball or not, and the first such slot
      // ends the search. Other non-zero values count only while the man in that slot is the
      // holder.
      if (s.m_doubleTeam[k] == 2) {
        t_Player *always = nullptr;
        for (t_Player *q = t_Player::FirstOfTeam(holder->m_team); q; q = q->m_nextTeammate)
          if (q->m_position == s.m_matchup[k]) always = q;
        t_Player::m_bAlwaysDoubledOffPlayer = 1;
        SetDoubled(always, "always");
        if (always) t_Physic::BuildDistToPlayerTable(always);
        return;
      }
      if (s.m_matchup[k] == holder->m_position && s.m_doubleTeam[k] != 0) doubled = true;
    }
  }
  t_Player *guard = holder->m_myDefender;
  // Without an order from the settings, a guard covered by a non-guard, or the reverse, is reason
  // enough to double.
  if (!doubled && guard && IsGuard(holder) != IsGuard(guard)) {
    doubled = true;
    why = "mismatch";
  }

  if (holder->IsPlayerDrivingToBasket()) {
    // The collapsing defender is picked once, when the drive has beaten its defender, and kept
    // until the drive is over. Picking again each tick would make the help jump between players.
    if (!m_pCollapseDefender && guard && guard->GetDefenseJob()->IsDefenderBeat(-1.0f)) {
      m_pCollapseDefender = guard->GetClosestPlayerToBasket(guard->m_team, true);
      if (host::traceEnabled())
        host::trace("defence collapse player %d (beaten %d)", m_pCollapseDefender->m_index, guard->m_index);
    }
  } else {
    m_pCollapseDefender = nullptr;
  }

  t_Player::m_bAlwaysDoubledOffPlayer = 0;
  if (doubled)
    SetDoubled(holder, why);
  else
    ClearDoubleTeam();
}

// Clears what one play leaves behind for both teams: help, doubles, switches and fast-break
// pick-ups. The chosen strategies stay.
void DefenseJob::ResetDefense() {
  m_pHelpDefender = m_pCollapseDefender = nullptr;
  t_Player::m_bAlwaysDoubledOffPlayer = 0;
  ClearDoubleTeam();
  t_Player::ResetSwitchedPlayers();
  GameGlobals::g_bShowDefensePlaybook = 0;
  for (t_Player &p : Player) {
    p.m_state[0] = 0;  // the drive-block flag
    p.m_fastBreakHelpTarget = nullptr;
  }
}

int DefenseJob::GetStrategy(int team) { return ValidTeam(team) ? m_currentStrategy[team] : StrategyHalfCourt; }

void DefenseJob::SetStrategy(int team, int choice) {
  if (!ValidTeam(team) || choice < 0 || choice >= kStrategies) return;
  // The choice is a slot in the team's own list of defence plays, not a strategy number.
  // ChangeStrategy then checks the value found there.
  ChangeStrategy(team, overlay->m_teamPlaySettings[team].m_list[TeamPlaySettings::DefensePlays][choice], "chosen");
}

void DefenseJob::ResetStrategy(int team) {
  if (!ValidTeam(team)) return;
  ChangeStrategy(team, Settings(team).m_defaultStrategy, "default");
}

void DefenseJob::ResetCPUStrategy(int team) {
  if (!ValidTeam(team)) return;
  // Negative when this team trails. From -9 up it plays half court, and at -13 or worse it rolls
  // for a press. Between the two, -10 to -12, the strategy stays as it is unless the game is late.
  const int d = GameGlobals::GetPoints(team) - GameGlobals::GetPoints(team ^ 1);
  if (d >= -9) {
    ChangeStrategy(team, StrategyHalfCourt, "score");
  } else if (d <= -13) {
    int s = StrategyHalfCourt;
    if (Random.Percent(20))
      s = StrategyFullPress;
    else if (Random.PercentLast(40))
      s = StrategyThreeQuarter;
    ChangeStrategy(team, s, "score");
  } else if (GameState.m_period >= kFourthPeriod && GameState.m_gameClock.GetTime() < 3600) {
    ChangeStrategy(team, Random.Percent(50) ? StrategyFullPress : StrategyThreeQuarter, "late");
  }
}

void DefenseJob::SwitchAssignments(t_Player *a, t_Player *b) {
  if (!a || !b || a == b) return;
  // Both men are read before a link is written, because a switch changes whom GetPlayerIDefend
  // returns. If a had 3 and b had 7, a now has 7 and b has 3; a second call swaps them back.
  t_Player *manA = a->GetPlayerIDefend();
  t_Player *manB = b->GetPlayerIDefend();
  a->m_switchedManIGuard = manB;
  b->m_switchedManIGuard = manA;
  // The links on the attackers must follow those on the defenders, or the two directions would
  // disagree about who guards whom.
  if (manB) manB->m_switchedManGuardingMe = a;
  if (manA) manA->m_switchedManGuardingMe = b;
  if (host::traceEnabled())
    host::trace("defence switch player %d takes %d, player %d takes %d", a->m_index, manB ? manB->m_index : -1,
                b->m_index, manA ? manA->m_index : -1);
}

// ---- This defender ----

bool DefenseJob::IsDefenderBeat(float margin) const {
  // Four independent grounds, tried in turn: the attacker is nearer the rim, the defender is off
  // his line, a screen holds him, or he has bitten or jumped. With no attacker nobody is beaten.
  const t_Player *self = m_pPlayer;
  const t_Player *attacker = self->m_fastBreakCover ? self->m_fastBreakCover : BallAttacker();
  if (!attacker) return false;
  if (margin == -1.0f) margin = 4.0f;
  const float mine = t_Basket::GetPlayerDistance(self);
  // With the default margin of 4, a defender 100 units from the rim is beaten by an attacker at 95
  // but not at 97. The floor of 0 means that a defender closer in than the margin cannot be beaten
  // by distance.
  if (t_Basket::GetPlayerDistance(attacker) < std::max(0.0f, mine - margin)) return true;

  const Vec3 &at = Pos(attacker);
  const float toRim = t_Physic::CalcDirection(at, t_Basket::GetPosition());
  const float toDefender = t_Physic::CalcDirection(at, Pos(self));
  if (std::fabs(std::fabs(toRim) - std::fabs(toDefender)) >= 40.0f) return true;

  const int side = attacker->m_team;
  // Caught on a screen: he is the target of the pick, the screener is at about his depth and
  // within 48 units, and the attacker moves towards the side where the screener stands.
  const t_Player *screener = GetOffenseManager()->GetScreenPlayer(side);
  if (screener && ValidTeam(side) && Team[side].m_pPickTarget == self &&
      std::fabs(t_Basket::GetPlayerDistance(screener) - mine) < 24.0f &&
      t_Physic::CalcDistance(Pos(screener), Pos(self)) < 48.0f &&
      t_Physic::GetQuadrant(attacker->m_playerPhysic.m_movingDirection) ==
          t_Physic::GetQuadrant(t_Physic::CalcDirection(Pos(self), Pos(screener))))
    return true;
  return IsDefenderBiting();
}

bool DefenseJob::IsDefenderBiting() const {
  // Goals are single shared objects, so comparing the pointer is enough to know which one is
  // running.
  return m_pCurrentGoal == &GoalBiteJuke || m_pPlayer->m_action.IsActionBlockShot();
}

bool DefenseJob::CheckHelpDefend() const {
  const t_Player *attacker = BallAttacker();
  if (!attacker) return false;
  t_Player *beaten = attacker->m_myDefender;
  // Only the one named help defender can answer yes, and not for himself; this keeps the rest of
  // the team at home when a man is beaten.
  if (!beaten || beaten == m_pPlayer || m_pPlayer != m_pHelpDefender) return false;
  return beaten->GetDefenseJob()->IsDefenderBeat(-1.0f);
}

int DefenseJob::GetDefensivePressure() const {
  const int team = m_pPlayer->m_team;
  // A trap overrides the pressure set per position. Outside it, a bad position or level falls back
  // to 0, the loosest, and so stays inside defensePressureDistance.
  if (GetStrategy(team) == StrategyTrap) return 2;
  const int position = m_pPlayer->m_position;
  if (position < 0 || position >= kStarters) return 0;
  const int level = Settings(team).m_pressure[position];
  return level >= 0 && level < kPressureLevels ? level : 0;
}

bool DefenseJob::IntentionalFoulNeeded(t_Player *holder) {
  if (GameState.m_period != kFourthPeriod || !holder) return false;
  const int defence = holder->m_team ^ 1;
  const int lead = GameGlobals::GetPoints(defence) - GameGlobals::GetPoints(holder->m_team);
  // A team in the penalty or a holder already shooting rules the foul out, since either would put
  // him on the free-throw line.
  return lead >= 0 && lead <= 3 && GameState.m_gameClock.GetTime() < kFoulWindowTicks &&
         !Fouls.IsTeamInPenalty(defence) && !holder->m_action.IsActionShooting();
}

bool DefenseJob::PlayerShouldFoulIntentionally() const {
  // Rank 0 limits the foul to one defender.
  return m_pPlayer->m_ballRank == 0 && IntentionalFoulNeeded(Holder());
}

// Asked by each defender about his own man, this also hands out the doubler's role through the
// statics. The order in which defenders ask can therefore decide who gets it.
bool DefenseJob::CheckDoubleTeam(t_Player *myMan) {
  t_Player *self = m_pPlayer;
  if (!Holder()) return false;
  t_Player *doubled = t_Player::m_pDoubledOffPlayer;
  // The projected position is used, so the double team is called off as the man leaves the pressed
  // area. That ends it for the whole team.
  if (!doubled || !IsPositionInPressDistance(self->m_team, doubled->GetPlayerProjectedPosition(6, 1.0f))) {
    ClearDoubleTeam();
    return false;
  }
  if (doubled != myMan) {
    // Only ranks 0 and 1 may double: measured from the doubled man under an always order, from the
    // ball otherwise.
    const int rank = t_Player::m_bAlwaysDoubledOffPlayer ? self->m_doubleTeamRank : self->m_ballRank;
    if (rank >= 2) return false;
    if (doubled->GetPlayerDefendingMe() == self) return false;
    // The present doubler keeps the role while he ranks below 2. This prevents two close defenders
    // from taking it from each other.
    const t_Player *other = t_Player::m_pDoubleTeamDefender;
    if (other && other != self) {
      const int otherRank = t_Player::m_bAlwaysDoubledOffPlayer ? other->m_doubleTeamRank : other->m_ballRank;
      if (otherRank < 2) return false;
    }
    // An earlier doubler still on record swaps men with the new one first, and the record is
    // cleared so that the swap happens once.
    t_Player *saved = t_Player::m_pSaveDoubleTeamDefender;
    if (saved && saved != self) {
      SwitchAssignments(saved, self);
      t_Player::m_pSaveDoubleTeamDefender = nullptr;
    }
    // The man the doubler leaves is recorded as the open one; this must follow the swap above,
    // which may have changed him.
    t_Player::m_pOpenOffPlayer = self->GetPlayerIDefend();
    t_Player::m_pDoubleTeamDefender = self;
    return true;
  }
  // For the doubled man's own defender the answer is yes only if somebody else is doubling. If he
  // is the doubler himself, a switch has made the man his own and the double team is dissolved.
  if (!t_Player::m_pDoubleTeamDefender) return false;
  if (t_Player::m_pDoubleTeamDefender != self) return true;
  ClearDoubleTeam();
  return false;
}

void DefenseJob::CheckBackCourt() {
  t_Player *self = m_pPlayer;
  t_PlayerPhysic &physic = *m_pPhysic;
  t_Player *man = self->GetPlayerIDefend();
  t_Player *holder = Holder();
  const unsigned flags = man && man->HoldsBall() ? 0u : kAvoidAll;
  const bool nothingInFront = !InFrontCourt(man) && !InFrontCourt(holder);
  // In the back court he trots if his target lies in the front court; elsewhere only if a
  // transition is already under way. In both cases his man and the holder must still be short of
  // the front court.
  const bool run = t_Court::IsInBackCourt(self) ? t_Court::IsInFrontCourt(physic.m_target) && nothingInFront
                                                : physic.TransitionInProgress() && nothingInFront;
  if (run)
    physic.GotoTransition(kAvoidAll, 0, kTrotAction);
  else
    physic.GotoDefense(flags);
}

// ---- The other jobs ----

InboundDefenseJob::InboundDefenseJob(PlayerAI *ai) : DefenseJob(ai) {
  SetLabel("Inbnd Defense Job");
  InboundDefenseJob::Init();
}

void InboundDefenseJob::Init() {
  // Replaces the live-play list, so on an inbound nobody bites on fakes, fouls on purpose or cuts
  // off a drive.
  m_goals = {&GoalInboundJump, &GoalPassCutoff, &GoalInboundDefense, &GoalDefaultDef};
}

bool InboundDefenseJob::ShouldDoJob() {
  return m_pPlayer->m_team == GameState.m_defenseTeam && GameState.IsState(t_GameState::Inbound, 0);
}

void InboundDefenseJob::Update() {
  // The goals run before the gait is settled here, the reverse of live play, and no separate
  // facing is worked out for a standing defender.
  AIJob::Update();
  m_pPhysic->GetDefenseCPUGotoActionType();
  CheckBackCourt();
}

DefaultDefenseJob::DefaultDefenseJob(PlayerAI *ai) : DefenseJob(ai) {
  SetLabel("Def Defense Job");
  DefaultDefenseJob::Init();
}

void DefaultDefenseJob::Init() { m_goals = {&GoalDefaultDef}; }

NullDefenseJob::NullDefenseJob(PlayerAI *ai) : DefenseJob(ai) { NullDefenseJob::Init(); }

// Depends on the ball alone: neither the team nor the game state is asked.
bool NullDefenseJob::ShouldDoJob() {
  const int mode = t_Ball::g_gameBall.m_ai.m_holdMode;
  return mode == t_BallAI::HoldShot || mode == t_BallAI::HoldLastFreeThrow;
}

void NullDefenseJob::Update() {
  // The null behaviour comes first, so whatever the goals set afterwards takes effect on top of
  // it.
  m_pPlayerAI->DoNullAI();
  AIJob::Update();
}

ZoneDefenseJob::ZoneDefenseJob(PlayerAI *ai) : DefenseJob(ai) { ZoneDefenseJob::Init(); }

void ZoneDefenseJob::Init() {
  m_goals = {&GoalResetZone, &GoalHandoffZone, &GoalDoubleTeam, &GoalRotateZone, &GoalPositionZone, &GoalDefaultDef};
}

// The switch is read from the player's own defence job and not from this one. DefenseJob::Reset
// turns it off there.
bool ZoneDefenseJob::ShouldDoJob() { return m_pPlayer->GetDefenseJob()->m_bZoneDefense != 0; }

// The zone data of the player's own defence job is reset, not this object's. m_bZoneDefense is
// left alone, so a reset does not end the zone defence.
void ZoneDefenseJob::Reset() {
  DefenseJob *job = m_pPlayer->GetDefenseJob();
  job->m_pZonePlayer = nullptr;
  job->m_zone = m_pPlayer->m_position;
}
