// The release decision of a shot: the hold mode, the launch and, for field goals, make or miss.
#include "game/ai/ball.h"
#include "game/ai/freethrow.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "libraries/stats/lowmem.h"

namespace {

constexpr int kShotFreeThrow = 1;

void countAttempt(t_Player *p) {
  if (p->m_gameStats) p->m_gameStats->add(StatFreeThrowAttempts, 1);
  if (p->m_team == 0 || p->m_team == 1) TeamGameStat[p->m_team].add(StatFreeThrowAttempts, 1);
}

}  // namespace

void BallPlayerSkill::CalculateShot(t_Ball *ball, int shotType, bool) {
  t_Player *shooter = m_owner;
  if (!ball || !ball->m_ai.IsHolder(shooter) || shotType != kShotFreeThrow) return;
  CFreeThrowManager &ft = FreeThrowManager;
  ball->DetachBall(ft.InLastShot() ? t_BallAI::HoldLastFreeThrow : t_BallAI::HoldFreeThrow, t_BallAI::LooseNone);
  // The arc is computed from a copy: the manager mirrors it toward +x, the ball stays where it is.
  Vec3 release = ball->m_physic.m_position;
  ft.SetReleasePos(release);
  // A ball still low in his hands leaves from the height the arc was computed for.
  ball->m_physic.m_position.y = release.y;
  ball->m_physic.SetFreeThrow(release, ft.GetXZVelocity(), ft.GetYVelocity(), ft.GetXZDirection());
}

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
