// The release decision of a shot: the hold mode, the launch and, for field goals, make or miss;
// the shot rating and the attempt counts.
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/shothistory.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

namespace {

// Turns a shot that has been started into a flight of the ball. CalculateShot accepts the ball's
// holder alone and sends the shot to the free-throw, field-goal or lay-up path. The last two
// decide make or miss first and then build an aim point: the rim plus a miss offset, perhaps moved
// for a bank shot. That point is kept in m_lastAim and handed to the ball's physic. SetShotAttempt
// and the free-throw starters keep the statistics apart from the flight.
constexpr int kShotFreeThrow = 1;
constexpr int kShotField = 2;
constexpr int kShotLayup = 4;
constexpr float kBallRadius = 4.695f;
constexpr float kLongMissCap = 8.9f;
constexpr float kBankReach = 108.0f;

int Difficulty() { return overlay->m_options.m_option[LowmemGameOptions::Difficulty]; }

// 4.5 to 9.5 in, with the sign.
float MissSize(int sign) { return float(sign) * (float(Random.Get(6u)) + 4.5f); }

// The make at the rim centre aims 24 in beyond it, off the board.
bool Bank(Vec3 &offset, float heading, const Vec3 &rim, int percent) {
  const float h = std::fabs(heading);
  // The roll is made whatever the heading is, so moving the heading test in front of it would
  // change the sequence of random draws.
  if (!Random.Percent(percent) || !(h > 45.0f && h < 135.0f)) return false;
  // The offset is already in court axes here. At the +x basket a made shot's 0 becomes -2 * (0 -
  // 12) = 24, and a miss of 6 becomes 12; the other basket mirrors this.
  offset.x = rim.x > 0.0f ? -2.0f * (offset.x - 12.0f) : -2.0f * (offset.x + 12.0f);
  return true;
}

void TraceShot(const t_Player *p, const char *kind, int style, float d, int rating, int grade, bool made,
               const Vec3 &offset, bool bank) {
  if (!host::traceEnabled()) return;
  host::trace("shot player %d %s style %d distance %.1f rating %d release %d %s aim %.1f %.1f %s", p->m_index, kind,
              style, d, rating, grade, made ? "made" : "missed", offset.x, offset.z, bank ? "bank" : "direct");
}

// A side other than 0 or 1 has no team table, so the index is checked before the team total is
// touched.
void countAttempt(t_Player *p) {
  if (p->m_gameStats) p->m_gameStats->add(StatFreeThrowAttempts, 1);
  if (p->m_team == 0 || p->m_team == 1) TeamGameStat[p->m_team].add(StatFreeThrowAttempts, 1);
}

}  // namespace

// The bonus moves in opposite directions for persons and computer players. A spot worth 50 gives a
// person 90 at difficulty 0 and 40 at difficulty 3, a computer player 30 and 90. An unknown
// difficulty counts as 0. The sum is not clamped.
int BallPlayerSkill::GetShotRating() const {
  static constexpr int kPerson[4] = {40, 20, 5, -10}, kComputer[4] = {-20, 5, 20, 40};
  const t_Player *p = m_owner;
  const int d = Difficulty();
  const bool known = d >= 0 && d <= 3;
  const int bonus = p->IsComputerPlayer() ? (known ? kComputer[d] : -20) : (known ? kPerson[d] : 40);
  return p->m_shotPercentage + bonus;
}

// Returns true for a miss. At difficulties 1 to 3 each opponent within 36 in takes 5 points off
// the make chance, so two of them leave 90 percent.
bool BallPlayerSkill::CalculateMissedLayupDunk(int) {
  t_Player *p = m_owner;
  const int d = Difficulty();
  if (d < 1 || d > 3) return !Random.Percent(100);
  const int n = p->GetNumberPlayersAtTarget(p->m_team ^ 1, p->m_playerPhysic.m_position, 36.0f);
  return !Random.Percent(100 - 5 * n);
}

// Credits the attempt to player, team, shot chart and team strategy in one go. The kind it passes
// on follows the ball's present shot type and loose type, so those must still describe this shot.
void BallPlayerSkill::SetShotAttempt(bool three) {
  t_Player *p = m_owner;
  const int team = p->m_team;
  const bool side = team == 0 || team == 1;
  const int stat = three ? StatThreeAttempts : StatTwoAttempts;
  if (p->m_gameStats) p->m_gameStats->add(stat, 1);
  if (side) TeamGameStat[team].add(stat, 1);
  // The number of free throws is stored with the attempt, before it is known whether a foul
  // follows.
  Violation.m_freeThrows = three ? 3 : 2;
  ShotHistory.RecordShotAttempt(p, three, GameState.m_period);
  int kind = 3;
  if (!three) {
    p->m_behindArc = 0;
    const t_BallAI &ai = t_Ball::g_gameBall.m_ai;
    kind = ai.m_shotType == t_BallAI::ShotDunk || ai.m_shotType == t_BallAI::ShotLayup ? 1 : ai.m_looseType == 2 ? 2 : 0;
  }
  t_TeamShootingStrategy::ShotAttempt(team, kind);
}

void BallPlayerSkill::CalculateShot(t_Ball *ball, int shotType, bool) {
  t_Player *shooter = m_owner;
  if (!ball || !ball->m_ai.IsHolder(shooter)) return;
  if (shotType == kShotField) return CalculateFieldGoal(ball);
  if (shotType == kShotLayup) return CalculateLayup(ball);
  if (shotType != kShotFreeThrow) return;
  CFreeThrowManager &ft = FreeThrowManager;
  ball->DetachBall(ft.InLastShot() ? t_BallAI::HoldLastFreeThrow : t_BallAI::HoldFreeThrow, t_BallAI::LooseNone);
  // The arc is computed from a copy: the manager mirrors it toward +x, the ball stays where it is.
  Vec3 release = ball->m_physic.m_position;
  ft.SetReleasePos(release);
  // A ball still low in his hands leaves from the height the arc was computed for.
  ball->m_physic.m_position.y = release.y;
  ball->m_physic.SetFreeThrow(release, ft.GetXZVelocity(), ft.GetYVelocity(), ft.GetXZDirection());
}

// The make roll comes first and the aim is fitted to it. A computer player uses his rating; for a
// person the shot meter decides between a rated shot and a forced short or long one.
void BallPlayerSkill::CalculateFieldGoal(t_Ball *ball) {
  t_Player *p = m_owner;
  PlayerSkillSharedData &rec = *m_player;
  const Vec3 &rim = t_Basket::GetPosition(p);
  const float d = t_Basket::GetShooterDistance(p);
  voices.TriggerVoice(VoiceShot, p->m_team);
  // A person whose meter is in a state other than 1, 2 or 4 keeps the rating 0, unless the lay-up
  // case below replaces it.
  int rating = 0, forced = 0;  // forced: -1 short, +1 long
  if (p->IsComputerPlayer()) {
    rating = GetShotRating();
  } else if (rec.m_meterState == 1 || rec.m_meterState == 2 || rec.m_meterState == 4) {
    if (rec.m_meterResult == 5) forced = -1;
    else if (rec.m_meterResult == 1) forced = 1;
    else rating = GetShotRating();
  }
  // Overrides the meter's rating for a lay-up action. A forced value stays set, but then it merely
  // picks the side of a miss.
  if (p->m_action.m_type == t_Action::ActionLayup)
    rating = !p->IsComputerPlayer() && (Difficulty() == 0 || Difficulty() == 1) ? (d < 48.0f ? 95 : 85) : GetShotRating();
  const bool made = Random.Percent(rating);
  Vec3 offset;
  if (!made) {
    // Until the rotation below, z is the depth of the shot: negative falls short, positive goes
    // long.
    const int zSign = forced ? forced : (Random.Percent(50) ? 1 : -1);
    const int xSign = Random.Percent(50) ? 1 : -1;
    offset.x = MissSize(xSign);
    offset.z = MissSize(zSign);
    const float len = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // Long misses are pulled in to 8.9 in from the rim centre with their direction kept: 6.5 and
    // 8.5 have length 10.7 and become about 5.4 and 7.1. Short misses keep their full size. This
    // must precede the rotation, which ends the meaning of z as depth.
    if (offset.z > 0.0f && len > kLongMissCap) {
      offset.x *= kLongMissCap / len;
      offset.z *= kLongMissCap / len;
    }
  }
  ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
  const float h = p->m_playerPhysic.CalcDirection(rim);
  offset = t_Physic::Rotate2DVector(offset, h);
  const bool bank = Bank(offset, h, rim, d < kBankReach ? 70 : 10);
  TraceShot(p, ball->m_ai.m_shotType == 3 ? "hook" : "jump", m_shotStyle, d, rating, rec.m_meterResult, made, offset, bank);
  Vec3 target = rim + offset;
  target.y += kBallRadius;
  m_lastAim = target;
  ball->m_physic.CalculateJumpShot(target);
}

// Needs no meter. A miss is drawn with both parts positive, so before the rotation it is long and
// to one side, and it has no length cap.
void BallPlayerSkill::CalculateLayup(t_Ball *ball) {
  t_Player *p = m_owner;
  const Vec3 &rim = t_Basket::GetPosition(p);
  voices.TriggerVoice(VoiceShot, p->m_team);
  ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
  const float h = p->m_playerPhysic.CalcDirection(rim);
  Vec3 offset;
  const bool missed = CalculateMissedLayupDunk(0);
  if (missed) {
    // The first draw has a statement of its own, which fixes the order of the two draws; as two
    // arguments of one call their order would be unspecified.
    const float x = MissSize(1);
    offset = t_Physic::Rotate2DVector(Vec3(x, 0.0f, MissSize(1)), h);
  }
  const bool bank = Bank(offset, h, rim, 50);
  TraceShot(p, "layup", 0, t_Basket::GetShooterDistance(p), -1, -1, !missed, offset, bank);
  Vec3 target = rim + offset;
  target.y += kBallRadius;
  m_lastAim = target;
  ball->m_physic.CalculateLayupShot(target);
}

// The attempt is counted once the shooting action has been accepted, so a refused start leaves the
// statistics alone.
int BallPlayerSkill::FreeThrowShoot() {
  t_Player *shooter = m_owner;
  if (!shooter->m_action.SetActionFreeThrowShoot()) return 0;
  countAttempt(shooter);
  return 1;
}

int BallPlayerSkill::FreeThrowCPU() {
  t_Player *shooter = m_owner;
  if (!shooter->m_action.SetActionFreeThrow(true)) return 0;
  countAttempt(shooter);
  SoundAI::FreeThrowAttempt();
  return 1;
}
