#include "game/ai/tipoff.h"

#include "game/ai/ball.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/setpiecepos.h"

// No jumper reaches the ball until the tip-off set piece decides the jumps.
bool AwardBallToWinner(t_Ball *) { return false; }

int CalculateTipOffJumpFrame(t_Ball *, int) { return -1; }

// Until the tip-off set piece is built each player walks (or jogs) in from his spread-out spot as
// his computer task; placed ones stand on their spots at once.
void InitPlayersForTipOff(bool snap) {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
    SetTipOffPosition(p, 1);
    if (snap) {
      Vec3 at = p->m_playerPhysic.m_target;
      p->m_playerPhysic.SnapToPosition(at, p->m_playerPhysic.m_destDirection);
      continue;
    }
    p->m_playerPhysic.GetCPUGotoActionType();
    p->m_tasks.SetCPUSequence(TaskGotoPosition);
  }
}

// The referee of zone 0 holds the game ball for the toss.
void InitRefereesForTipOff(bool) {
  if (t_Referee *tosser = RefereeMgr::GetRefInZone(0)) t_Ball::g_gameBall.AttachBall(tosser);
}
