/*
 * Decides whether contacts are called as fouls, keeps the team-foul and foul-out counts, runs both
 * sides' time-outs and loads injuries into the game statistics. OffensiveFoul and DefensiveFoul
 * filter a contact, usually roll against GetFoulProbability, fill the shared Violation and then
 * call SubstituteFouler, which reads that violation to pick the statistic, so the order matters.
 * Foul-outs are judged from those statistics, then recorded per roster slot. Time-outs left are
 * held twice, in m_remaining and in GameGlobals, and a difference between the two is how a
 * person's request reaches CheckForHumanTimeout.
 */
#include "game/ai/fouls.h"

#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/soundai.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_Fouls Fouls;
t_Timeout Timeout;

namespace {

constexpr int kNoChargeRadius = 48;  // inches from the attacked rim
constexpr int kOvertime = 4;         // periods 0..3 are the quarters

int foulLevel() { return Rules->m_rule[LowmemRules::FoulLevel]; }
int foulOutLimit() { return Rules->m_rule[LowmemRules::FoulOutLimit]; }
bool inPlay() { return GameState.IsState(t_GameState::InPlay, 0); }
// Adding 0 reads a statistic without changing it; a player without game statistics reads as 0.
int statOf(const t_Player *p, int id) { return p->m_gameStats ? p->m_gameStats->add(id, 0) : 0; }
// The cast gives a value from 0 to 255 even if the stored byte is signed.
int personality(const t_Player *p, int k) { return p->m_personality ? uint8_t(p->m_personality[k]) : 0; }

// The sound hub's foul kind for each defensive kind.
FoulType soundKind(t_Fouls::DefensiveFoulType kind) {
  // The on-holder foul shares the intentional sound; a block attempt has no sound kind of its own
  // and falls to the general defensive one.
  switch (kind) {
    case t_Fouls::DefReachIn: return FoulReachIn;
    case t_Fouls::DefBlocking: return FoulBlocking;
    case t_Fouls::DefIntentional:
    case t_Fouls::DefOnHolder: return FoulIntentional;
    default: return FoulDefensive;
  }
}

// The kind is the raw value from either foul enum, so 3 is an offensive technical or an
// intentional defensive foul; the text in `what` tells them apart. The fouler must not be null,
// while a missing fouled player prints as -1.
void traceFoul(const char *what, const t_Player *fouler, const t_Player *fouled, int kind) {
  if (host::traceEnabled())
    host::trace("foul %s kind %d by player %d on player %d team fouls %d %d", what, kind, fouler->m_index,
                fouled ? fouled->m_index : -1, Fouls.m_teamFouls[0], Fouls.m_teamFouls[1]);
}

}  // namespace

void t_Fouls::Init() {
  std::memset(m_foulOutHappened, 0, sizeof m_foulOutHappened);
  std::memset(m_teamFouls, 0, sizeof m_teamFouls);
  std::memset(m_fouledOutOrder, 0, sizeof m_fouledOutOrder);
  std::memset(m_foulOuts, 0, sizeof m_foulOuts);
  m_fouled = m_fouler = nullptr;
}

bool t_Fouls::IsPlayerFouledOut(const t_Player *player) const {
  const int limit = foulOutLimit();
  if (limit == 0 || !player) return false;
  return statOf(player, StatPersonalFouls) >= limit || statOf(player, StatTechnicalFouls) >= 2;
}

bool t_Fouls::IsPlayerFouledOut(int side, int rosterIndex) const {
  if (side < 0 || side >= kTeams || rosterIndex < 0 || rosterIndex >= kRosterSize) return false;
  // Reads the order SubstituteFouler recorded, so a roster slot is enough and no t_Player is
  // needed.
  return m_fouledOutOrder[side][rosterIndex] > 0;
}

bool t_Fouls::IsPlayerInFoulTrouble(const t_Player *player) const {
  if (foulOutLimit() == 0 || !player) return false;
  const int period = GameState.m_period;
  // The threshold rises with the period: 2 personal fouls in period 0, 3 in period 1, 4 in period
  // 2 and 5 in period 3.
  if (statOf(player, StatPersonalFouls) < period + 2) return false;
  if (period >= kOvertime) return false;
  if (period == 3 && GameState.m_gameClock.GetTime() < 9001) return false;
  const int margin = GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1);
  // With the score within 19 points he is in trouble in any period that got this far; in a wider
  // game only in periods 0 and 1.
  if (margin > -20 && margin < 20) return true;
  return period <= 1;
}

bool t_Fouls::IsTeamInPenalty(int side) const {
  if (side < 0 || side >= kTeams) return false;
  return m_teamFouls[side] >= (GameState.m_period < kOvertime ? 5 : 4);
}

int t_Fouls::GetFoulProbability(const t_Player *a, const t_Player *b, int s) const {
  // The base is the mean of one personality value from each player, and the foul level scales both
  // it and s. With p = 60 and s = 10, level 1 gives 12 + 5 = 17, level 2 gives 39 + 10 = 49 and
  // level 3 gives 51 + 15 = 66. Any other level gives 0.
  const int p = (personality(a, 22) + personality(b, 21)) / 2;
  int chance;
  switch (foulLevel()) {
    case 1: chance = p / 5 + s / 2; break;
    case 2: chance = p * 65 / 100 + s; break;
    case 3: chance = p * 85 / 100 + 3 * s / 2; break;
    default: chance = 0; break;
  }
  return chance > 100 ? 100 : chance;
}

bool t_Fouls::OffensiveFoul(t_Player *fouler, t_Player *fouled, OffensiveFoulType kind, int s) {
  if (!fouler || foulLevel() == 0 || !inPlay()) return false;
  if (fouled && fouled->m_action.IsActionBlockShot()) return false;
  if (kind == OffTechnical) {
    // A technical returns from this branch, so it needs no roll and adds nothing to m_teamFouls.
    Violation.SetViolation(fouler, t_Violation::TechnicalFoul, false);
    Violation.m_freeThrows = 1;
    // The technical is shot by the side that was fouled, not by the fouler's own.
    Violation.SetTechnicalShooter(fouler->m_team ^ 1);
    SubstituteFouler(fouler, fouled, true);
    traceFoul("technical", fouler, fouled, kind);
    return true;
  }
  // Tested before the roll, so a charge this close to the rim is refused whatever the chance; at
  // exactly 48 inches it can still be called.
  if (kind == OffCharge && fouled && t_Basket::GetPlayerDistance(fouled) < float(kNoChargeRadius)) return false;
  if (!Random.Percent(GetFoulProbability(fouler, fouled, s))) return false;

  const int side = fouler->m_team;
  Violation.SetViolation(fouler, t_Violation::OffensiveFoul, false);
  Violation.m_shooter = fouled;
  SubstituteFouler(fouler, fouled, true);
  fouler->m_streak.ResetHot();
  // A charge counts among the side's fouls in the statistics, never toward the penalty.
  if (kind != OffCharge) ++m_teamFouls[side];
  TeamGameStat[side].add(StatPersonalFouls, 1);
  SoundAI::Foul(kind == OffCharge ? FoulCharging : FoulOffensive, side, fouler->m_position, m_teamFouls[side], false);
  voices.TriggerVoice(VoiceFoul2, side);
  traceFoul("offensive", fouler, fouled, kind);
  return true;
}

bool t_Fouls::DefensiveFoul(t_Player *fouler, t_Player *fouled, DefensiveFoulType kind, bool forced, int s) {
  if (!fouler || foulLevel() == 0 || !inPlay()) return false;
  if (kind == DefTechnical) {
    Violation.SetViolation(fouler, t_Violation::TechnicalFoul, false);
    Violation.m_freeThrows = 1;
    Violation.SetTechnicalShooter(fouler->m_team ^ 1);
    SubstituteFouler(fouler, fouled, false);
    traceFoul("technical", fouler, fouled, kind);
    return true;
  }
  const t_BallAI &ball = t_Ball::g_gameBall.m_ai;
  const bool holds = fouled && (fouled->HoldsBall() || ball.IsHolder(fouled));
  // `forced` only makes the foul count as a shooting foul; the roll below still applies to it.
  bool shooting = forced;
  if (!shooting && fouled) {
    const bool shootingHolder = holds && fouled->m_action.IsActionShooting();
    // Once the shot is released the shooter no longer holds the ball, so the last possession is
    // what ties the flying ball to him.
    const bool hisShotInFlight = ball.m_holdMode == t_BallAI::HoldShot && GameRules.m_lastPossession.m_player == fouled;
    shooting = shootingHolder || hisShotInFlight;
    // Two shots, taken only when the side is in the penalty; a shot's own value comes from the shot.
    if (!shooting) Violation.m_freeThrows = 2;
  }
  // This case skips the roll. The same kind against a player without the ball has to pass it like
  // the others.
  const bool onHolder = kind == DefOnHolder && holds;
  if (!onHolder && !Random.Percent(GetFoulProbability(fouler, fouled, s))) return false;

  const int side = fouler->m_team;
  Violation.SetViolation(fouler, t_Violation::DefensiveFoul, shooting);
  Violation.m_shooter = fouled;
  ++m_teamFouls[side];
  TeamGameStat[side].add(StatPersonalFouls, 1);
  SubstituteFouler(fouler, fouled, false);
  voices.TriggerVoice(shooting ? VoiceFoul : VoiceFoul2, side);
  SoundAI::Foul(soundKind(kind), side, fouler->m_position, m_teamFouls[side], shooting);
  traceFoul(shooting ? "shooting" : "defensive", fouler, fouled, kind);
  return true;
}

// Both players are remembered even when the foul ends up uncounted, because the bench test comes
// later. With a limit of 6 and an empty bench, a fouler on 5 personal fouls returns there: his
// statistics stay as they are and no substitution is asked for, though the caller has already
// raised any team count.
void t_Fouls::SubstituteFouler(t_Player *fouler, t_Player *fouled, bool offensive) {
  m_fouled = fouled;
  m_fouler = fouler;
  if (!fouler) return;
  const int side = fouler->m_team;
  const int limit = foulOutLimit();
  // A side with nobody left on the bench never loses a player to fouls: the foul is not counted.
  if (!Substitute.IsBenchPlayerAvailable(side) && limit != 0 && statOf(fouler, StatPersonalFouls) >= limit - 1)
    return;
  if (fouler->m_gameStats) {
    // The violation the caller has just set chooses the statistic: three kinds count as
    // technicals, the rest as personal fouls.
    const int k = Violation.m_technical;
    const bool technical = k == t_Violation::DefensiveInKey || k == 14 || k == t_Violation::TechnicalFoul;
    fouler->m_gameStats->add(technical ? StatTechnicalFouls : StatPersonalFouls, 1);
  }
  // Runs after the statistic is raised, so the foul that reaches the limit is seen at once. The
  // test for 0 records each player once, keeping his place in the order if he is charged again.
  if (IsPlayerFouledOut(fouler) && side >= 0 && side < kTeams && fouler->m_rosterSlot >= 0 &&
      fouler->m_rosterSlot < kRosterSize && m_fouledOutOrder[side][fouler->m_rosterSlot] == 0) {
    // The increment comes first, so the side's first foul-out stores 1 and 0 keeps meaning not
    // fouled out.
    m_fouledOutOrder[side][fouler->m_rosterSlot] = ++m_foulOuts[side];
    m_foulOutHappened[side] = 1;
    if (host::traceEnabled()) host::trace("foul player %d fouled out", fouler->m_index);
  }
  if (m_fouled) Substitute.UpdateSubstitution(offensive ? nullptr : fouled, IsPlayerFouledOut(fouler));
}

// ---- Time-outs ----

void t_Timeout::Mirror() {
  // Makes both copies equal, which also means that no request from a person is pending.
  for (int side = 0; side < 2; ++side) {
    GameGlobals::g_abCanCallTimeout[side] = m_mayCall[side];
    GameGlobals::g_anTimeoutsRemaining[side] = int16_t(m_remaining[side]);
  }
}

void t_Timeout::Init() {
  m_mayCall[0] = m_mayCall[1] = 0;
  const int period = GameState.m_period;
  // Only period 0 and each overtime set a new allowance; periods 1 to 3 carry over what is left.
  if (period == 0 || period >= kOvertime) {
    const int allowance = period == 0 ? 7 : 3;
    m_remaining[0] = m_remaining[1] = allowance;
    GameGlobals::g_nMaxTimeouts = int16_t(allowance);
  }
  Mirror();
  m_called = 0;
}

void t_Timeout::SetCallMode(int side, bool on) {
  if (side < 0 || side > 1) return;
  // Permission needs a time-out in hand, so turning it on for a side with none leaves it off.
  m_mayCall[side] = on && m_remaining[side] > 0;
  GameGlobals::g_abCanCallTimeout[side] = m_mayCall[side];
}

bool t_Timeout::CanCallTimeOut(int side) const {
  return side >= 0 && side <= 1 && m_mayCall[side] && m_remaining[side] > 0;
}

bool t_Timeout::CallTimeOutCPU(int side) {
  if (!CanCallTimeOut(side)) return false;
  // Both copies go down together; otherwise CheckForHumanTimeout would take the computer's call
  // for a person's request.
  --m_remaining[side];
  GameGlobals::g_anTimeoutsRemaining[side] = int16_t(m_remaining[side]);
  m_called = 1;
  if (host::traceEnabled()) host::trace("timeout called by the computer for team %d, %d left", side, m_remaining[side]);
  return true;
}

bool t_Timeout::CallTimeOutHuman(int side) {
  if (!CanCallTimeOut(side)) return false;
  // Only the global copy goes down, and that gap is the request. With 5 left it becomes 4 against
  // 5 until CheckForHumanTimeout brings m_remaining to 4.
  --GameGlobals::g_anTimeoutsRemaining[side];
  m_called = 1;
  return true;
}

bool t_Timeout::CheckForHumanTimeout(int side) {
  if (side < 0 || side > 1) return false;
  if (GameGlobals::g_anTimeoutsRemaining[side] == m_remaining[side]) return false;
  m_remaining[side] = GameGlobals::g_anTimeoutsRemaining[side];
  m_called = 1;
  return true;
}

void t_Timeout::Update() {
  if (GameState.m_period == 3) {
    // The cap tightens as the clock runs down: a side with 6 left drops to 4 at 3601 ticks or
    // more, and to 3 below that. Unused time-outs above the cap are lost.
    const int cap = GameState.m_gameClock.GetTime() >= 3601 ? 4 : 3;
    for (int side = 0; side < 2; ++side)
      if (m_remaining[side] > cap) m_remaining[side] = cap;
    GameGlobals::g_nMaxTimeouts = int16_t(cap);
    for (int side = 0; side < 2; ++side) GameGlobals::g_anTimeoutsRemaining[side] = int16_t(m_remaining[side]);
  }

  const int offense = GameState.m_offenseTeam, defense = GameState.m_defenseTeam;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  // Without a holder or two valid sides nobody may call, so permission is withdrawn from both.
  if (offense < 0 || offense > 1 || defense < 0 || defense > 1 || !holder) {
    SetCallMode(0, false);
    SetCallMode(1, false);
    return;
  }
  const t_GameState::State state = GameState.m_state;
  // After a call, the inbound leaves permissions and m_called as they are, so the flag lasts until
  // play goes on. Free throws, time-outs and a holder's shot also keep the permissions already
  // given.
  if (state == t_GameState::Inbound) {
    if (m_called) return;
  } else if (state == t_GameState::FreeThrow || state == t_GameState::Timeout || holder->m_action.IsActionShooting()) {
    return;
  } else {
    m_called = 0;
  }
  // Permission follows possession: the side with the ball gains it and the other loses it.
  SetCallMode(offense, true);
  SetCallMode(defense, false);
}

bool t_Timeout::CheckForCpuTimeout(int side) {
  if (overlay->m_gameType == GameTypeAttract) return false;
  // Refreshes permissions first, since CanCallTimeOut below depends on them.
  Update();
  if (side < 0 || side > 1 || Controller.IsControllersOnTeam(side) || !CanCallTimeOut(side)) return false;
  const int other = side ^ 1;
  // Each coin is tossed only when its run is on.
  if (t_Player::GetNumHotStreakPlayers(other) >= 2 && Random.Percent(50)) return true;
  if (t_Player::GetNumColdStreakPlayers(side) >= 2 && Random.Percent(50)) return true;
  const t_GameClock &clock = GameState.m_gameClock;
  if (!clock.IsRunning()) return false;
  // Positive when this side trails.
  const int d = GameGlobals::GetPoints(other) - GameGlobals::GetPoints(side);
  const int ticks = clock.GetTime();
  // Late in period 3 or an overtime, a side that is level or behind by up to 7 calls without a
  // coin toss.
  if (GameState.m_period >= 3 && ticks < 1801 && d >= 0 && d < 8) return true;
  if (!GameState.IsState(t_GameState::ShotMade, 0)) return false;
  const int unanswered = GameState.m_teamStreak[other].m_unanswered;
  // A run of 3 is enough when this side's lead is down to 1 to 3 points; a run of 5 is enough at
  // any score.
  if ((unanswered >= 3 && d >= -3 && d < 0) || unanswered >= 5) return true;
  return GameState.m_period == 3 && d >= 1 && d <= 14 && ticks < 5401;
}

// ---- Injuries ----

void t_Injury::Init() {
  for (int side = 0; side < kTeams; ++side) {
    const int n = TeamInfo[side].m_rosterCount;
    // Clamped so that a longer roster cannot index past the per-side arrays.
    const int count = n > kRosterSize ? kRosterSize : n;
    const InjuryValues &v = overlay->m_injury[side];
    // A negative value means fit, as zero does; only 1 and more keep a player out.
    for (int i = 0; i < count; ++i)
      PlayerGameStat[side][i].SetInjury(v.m_kind[i] > 0 ? v.m_kind[i] : 0, v.m_gamesOut[i] > 0 ? v.m_gamesOut[i] : 0);
  }
}
