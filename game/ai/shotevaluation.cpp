// The ball handler's shot evaluation: the make percentage of his spot, his eagerness to shoot, the
// opponent counts and the side's set-play roll at a change of possession.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ai/ball.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/gamestate.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/shotpossible.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

// Rates the ball handler's chance from his spot and turns it into a choice of shot.
// GetShotPercentage works out the make percentage, and CalculateShootingBias stores an eagerness
// drawn from score and clocks in m_shootingBias. MakeShot and IsShotPossible add that bias to the
// percentage held in the player's m_shotPercentage, so both values should be fresh before either
// is called. DoShootBall then tries a dunk, a lay-up and a jump shot in that order. A player
// without ratings is treated as having raw ratings of 0.
float Rk(const t_Player *p, int byte) { return float(t_Player::AdjustRating(p->m_ratings ? p->m_ratings[byte] : 0)) / 100.0f; }

}  // namespace

// Interpolates from n at the near edge of a distance band to f at its far edge, then corrects for
// defenders, streak, open path and height. For a person at 160 in with a factor of 0.8, f is 80 *
// 0.8 = 64 and the value is 95 - 31 * 124 / 248.04, about 79.5.
int BallHandlerJob::GetShotPercentage() const {
  t_Player *p = m_pPlayer;
  const float d = t_Basket::GetPlayerDistance(p);
  const bool cpu = p->IsComputerPlayer();
  float n, f, len, o;
  if (t_Court::IsBehindBackboard(p)) {
    n = f = 0.0f;
    len = 1.0f;
    o = d;
  } else if (d <= 36.0f) {
    n = 95.0f, f = cpu ? 90.0f : 95.0f, len = 36.0f, o = d;
  } else if (d < 284.04f) {
    n = 95.0f, f = cpu ? 70.0f : 80.0f, len = 248.04f, o = d - 36.0f;
  } else if (d < 320.04f) {
    n = cpu ? 70.0f : 80.0f, f = cpu ? 50.0f : 65.0f, len = 36.0f, o = d - 284.04f;
  } else {
    // Falls to 0 over the 36 in past 320.04 and turns negative farther out; the return line lifts
    // that to 0.
    n = cpu ? 50.0f : 65.0f, f = 0.0f, len = 36.0f, o = d - 320.04f;
  }
  // Within 36 in the ratings play no part. The next two bands scale the far end alone; from 284.04
  // in on, both ends are scaled.
  if (d < 36.0f) {
  } else if (d > 36.0f && d < 96.0f) {
    f *= Rk(p, 3);
  } else if (d < 284.04f) {
    f *= Rk(p, 4);
  } else {
    n *= Rk(p, 10);
    f *= Rk(p, 10);
  }
  float value = n + (f - n) * o / len;
  t_Player *defender = p->m_myDefender;
  if (defender) {
    const int opponents = GetNumberOpponentsLineOfSightCone(t_Basket::GetPosition(p), 45.0f, 48.0f);
    // An opponent in the cone costs 10 points plus up to 30 more at a factor of 1. The assigned
    // defender also costs up to 35, growing with distance. With a factor of 0.5, two opponents and
    // 142 in, that is 2 * -25 - 17 = -67. None of it applies while the defender is biting.
    const int k = int(Rk(p, 16) * -30.0f - 10.0f);
    const float s = d > 284.004f ? 1.0f : d / 284.004f;
    const int m = int(s * -35.0f);
    if (!defender->GetDefenseJob()->IsDefenderBiting()) value += float(k * opponents + m);
  }
  if (p->m_streak.m_hot) value += 15.0f;
  if (p->m_streak.m_cold) value -= 15.0f;
  if (p->m_clearPath) value += d > 240.0f ? 10.0f : d > 120.0f ? 20.0f : 40.0f;
  if (defender) {
    // A height edge of 5 with a value above 70 gives 150, beyond the 100 of a percentage. The
    // reverse edge sets a flat 30, which can raise a low value as well as cut a high one.
    if (p->Height() >= defender->Height() + 5 && value > 70.0f) return 150;
    if (defender->Height() >= p->Height() + 5) value = 30.0f;
  }
  return value < 0.0f ? 0 : int(value);
}

// Eagerness grows as the nearer of the two clocks runs down and, from period 3 on, with the
// deficit as well. A side 8 points behind has factor 2, a side 8 ahead -0.125. Adding 0 to the
// statistic reads the score without changing it.
int BallHandlerJob::CalculateShootingBias() {
  t_Player *p = m_pPlayer;
  const int team = p->m_team & 1;
  const int lead = std::clamp(TeamGameStat[team].add(StatPoints, 0) - TeamGameStat[team ^ 1].add(StatPoints, 0), -16, 16);
  const float f = float(std::abs(lead)) / 16.0f;
  const float factor = lead >= 0 ? -f * 0.25f : f * 4.0f;
  const int g = GameState.m_gameClock.GetTime();
  const float t = float(std::min(g, GameState.m_shotClock.GetTime()));
  // The period length is refused below 1 where the setup block is read; a zero here still never
  // divides.
  const float q = float(std::max(1, int(overlay->m_options.m_option[LowmemGameOptions::PeriodMinutes]))) * 1800.0f;
  float b = q;
  // Late in the match the remaining time is rounded up to steps. With 12-minute periods q is
  // 21600; a clock of 3000 gives b = 3600 and r = 0.83. In earlier periods b stays q and r is 0.
  if (GameState.m_period >= 3) b = g >= 9001 ? 21600.0f : g >= 3601 ? 9000.0f : g >= 1801 ? 3600.0f : g > 720 ? 1800.0f : float(g);
  const float r = (q - b) / q;
  // With r at 0 the score drops out and the result stays within -5 to 35. The other branch is
  // unclamped: t = 360, factor 2 and r = 0.83 give about 116.
  if (std::fabs(r) < 0.000001f)
    m_shootingBias = std::clamp(int(((720.0f - t) / 600.0f + factor * r) * 40.0f - 5.0f), -5, 35);
  else
    m_shootingBias = int(((720.0f - t) / 720.0f + factor * r) * 70.0f - 35.0f);
  return m_shootingBias;
}

int BallHandlerJob::GetNumberOpponentsLineOfSightCone(const Vec3 &point, float angle, float distance) const {
  if (overlay->m_gameType == 4) return 0;
  return m_pPlayer->GetNumberPlayersInLineOfSightCone(m_pPlayer->m_team ^ 1, point, angle, distance);
}

int BallHandlerJob::GetNumberOpponentsAtTarget(const Vec3 &point, float radius) const {
  if (overlay->m_gameType == 4) return 0;
  return m_pPlayer->GetNumberPlayersAtTarget(m_pPlayer->m_team ^ 1, point, radius);
}

// Game type 4 leaves opponents out of account; the huge distance reads as nobody near, matching
// the 0 of the two counts.
float BallHandlerJob::GetClosestOpponentDistance() const {
  if (overlay->m_gameType == 4) return 100000.0f;
  return m_pPlayer->GetClosestPlayerDistance(m_pPlayer->m_team ^ 1);
}

// A change of possession: the side's set-play roll readies the play coach for a play.
bool BallHandlerJob::SetupTeamPossession(int team) {
  if (team < 0 || team > 1) return false;
  if (!Random.Percent(overlay->m_teamInfo[team].m_setPlayPercent)) return false;
  PlayCoach.m_playReady = 1;
  return true;
}

// ---- Taking the shot

namespace {

// Below this the shot is not worth it: 25 beyond 276 in, else 20.
bool WorthShooting(int pct, float d) { return pct > (d > 276.0f ? 25 : 20); }
int RawRk(const t_Player *p, int byte) { return t_Player::AdjustRating(p->m_ratings ? p->m_ratings[byte] : 0); }
int Difficulty() { return overlay->m_options.m_option[LowmemGameOptions::Difficulty]; }

}  // namespace

// Returns true when a shot or a pass was started. The roll uses percentage plus bias, so 55 with a
// bias of 35 shoots at 90.
bool BallHandlerJob::MakeShot(int) {
  t_Player *p = m_pPlayer;
  const int pct = p->m_shotPercentage;
  const float d = t_Basket::GetPlayerDistance(p);
  if (!WorthShooting(pct, d)) return false;
  // A player at position 0 with a weak spot looks for his pass receiver first. If no pass starts,
  // he is told to stay where he is and does not shoot this time.
  if (p->m_position == 0 && ((RawRk(p, 18) < 61 && pct < 90) || (d > 276.0f && pct < 70) || (d > 156.0f && pct < 60))) {
    if (p->m_ballSkill && p->m_passReceiver && p->m_ballSkill->PassBall(p->m_passReceiver)) return true;
    p->m_playerPhysic.SetTargetToPosition();
    return false;
  }
  if (!Random.Percent(pct + m_shootingBias)) return false;
  if (t_Court::IsBehindBackboard(p)) return false;
  return DoShootBall();
}

// Has stricter limits for an outside player and accepts a dunk or lay-up alone. It starts nothing,
// but its random rolls mean that two calls may differ.
bool BallHandlerJob::IsShotPossible() {
  t_Player *p = m_pPlayer;
  const int pct = p->m_shotPercentage;
  const float d = t_Basket::GetPlayerDistance(p);
  if (!WorthShooting(pct, d)) return false;
  if (p->IsOutsidePlayer() && ((RawRk(p, 18) < 61 && pct < 60) || (d > 276.0f && pct < 40) || (d > 156.0f && pct < 40)))
    return false;
  if (!Random.Percent(pct + m_shootingBias) || t_Court::IsBehindBackboard(p)) return false;
  return IsDunkPossible(p, false) || IsLayupPossible(p, false);
}

// A refused move falls through to the next, so a dunk that fits but loses its roll in DoDunkBall
// can still become a lay-up or jump shot.
bool BallHandlerJob::DoShootBall() {
  t_Player *p = m_pPlayer;
  if (IsDunkPossible(p, false) && DoDunkBall()) return true;
  if (IsLayupPossible(p, false) && DoLayupBall()) return true;
  return DoJumpShot();
}

// Easier computer opponents give up most dunks before trying.
bool BallHandlerJob::DoDunkBall() {
  const int d = Difficulty();
  if (!Random.Percent(d == 0 ? 10 : d == 1 ? 25 : 100)) return false;
  BallPlayerSkill *skill = m_pPlayer->m_ballSkill;
  return skill && skill->DunkBall(31) != 0;
}

bool BallHandlerJob::DoLayupBall() {
  BallPlayerSkill *skill = m_pPlayer->m_ballSkill;
  return skill && skill->LayupBall(false) != 0;
}

bool BallHandlerJob::DoJumpShot() {
  t_Player *p = m_pPlayer;
  BallPlayerSkill *skill = p->m_ballSkill;
  if (!skill || t_Court::IsBehindBackboard(p)) return false;
  // A locked player shoots out of the post-up, so this is settled before the hook and facing
  // tests.
  if (p->m_personRecord.m_locked) return skill->PostupJumpShot() != 0;
  const t_Action &action = p->m_action;
  if (IsHookShotPossible(p)) return skill->ShootBall(2, action.IsActionMoving() && p->m_personRecord.m_mayDribble ? 5 : 1);
  if (p->m_faceOpponentBall) return skill->ShootBall(1, action.IsActionRunning() ? 3 : 2);
  return skill->ShootBall(1, 1);
}
