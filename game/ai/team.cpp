/*
 * Keeps a summary for each side that Update refreshes from the chain of its players. The side in
 * possession gets its passer, shooter and position count; the other side gets a help defender,
 * handed to the shared DefenseJob pointer only while the ball holder has beaten his man. Cuts and
 * picks go to the offence manager and are recorded here too. The icon function at the end stores
 * the choosing pad in one of two sets of globals, by whether that player's team attacks.
 */
#include "game/ai/team.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/gamestate.h"
#include "game/ai/offense.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "game/viewer/icons/iconmgr.h"

namespace {

// Constant-initialised, so it is zero before the Team constructors run and the two entries number
// themselves 0 and 1.
int teamCount = 0;

constexpr int kMaxHelpRank = 5;
constexpr float kHelpReach = 36.0f;  // inches beyond the holder's distance from the rim

}  // namespace

// Built in order by static initialisation: Team[0] is side 0.
t_Team Team[2];

t_Team::t_Team() : m_teamIndex(teamCount++) { Reset(); }

// m_teamIndex is left out, as it is given once at construction.
void t_Team::Reset() {
  m_pCutter = m_pScreener = m_pPickTarget = nullptr;
  m_pBestPasser = m_pBestShooter = m_pBestHelpDefender = nullptr;
  m_inPosition = m_inPositionTicks = 0;
}

void t_Team::Update() {
  t_Player *first = t_Player::FirstOfTeam(m_teamIndex);
  if (!first) return;
  if (first->m_team == GameState.m_offenseTeam) {
    m_pBestPasser = GetBestPasser();
    m_pBestShooter = GetBestShooter();
    m_inPosition = IsTeamInPosition();
    // Counts ticks in a row: a single tick out of position puts it back to 0.
    m_inPositionTicks = m_inPosition ? m_inPositionTicks + 1 : 0;
    return;
  }
  m_pBestHelpDefender = GetBestHelpDefender();
  // Cleared ahead of the early returns, so a helper from an earlier tick cannot stay published.
  DefenseJob::m_pHelpDefender = nullptr;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  if (!m_pBestHelpDefender || !holder) return;
  t_Player *beaten = holder->GetPlayerDefendingMe();
  // Published only while the holder has beaten his own man.
  if (beaten && beaten->m_computerAI && beaten->GetDefenseJob()->IsDefenderBeat(-1.0f))
    DefenseJob::m_pHelpDefender = m_pBestHelpDefender;
}

void t_Team::SetCut(t_Player *player) {
  GetOffenseManager()->SetCuttingPlayer(player);
  m_pCutter = player;
}

void t_Team::SetPick(t_Player *player) {
  GetOffenseManager()->SetScreenPlayer(player, false);
  m_pScreener = player;
}

t_Player *t_Team::GetBestPasser() {
  const bool ballInFront = t_Court::IsInFrontCourt(t_Ball::g_gameBall);
  t_Player *best = nullptr;
  // A score must exceed 0 to count, so the result can be null; equal scores go to the earlier
  // player in the chain.
  int bestScore = 0;
  for (t_Player *p = t_Player::FirstOfTeam(m_teamIndex); p; p = p->m_nextTeammate) {
    if (ballInFront && t_Court::IsInBackCourt(p)) continue;
    if (p->m_bestPassScore > bestScore) {
      bestScore = p->m_bestPassScore;
      best = p;
    }
  }
  return best;
}

t_Player *t_Team::GetBestShooter() {
  t_Player *best = nullptr;
  int bestPercent = 0;
  for (t_Player *p = t_Player::FirstOfTeam(m_teamIndex); p; p = p->m_nextTeammate)
    if (p->m_shotPercentage > bestPercent) {
      bestPercent = p->m_shotPercentage;
      best = p;
    }
  return best;
}

// People are not asked, so a side without computer players counts as in position.
bool t_Team::IsTeamInPosition() {
  for (t_Player *p = t_Player::FirstOfTeam(m_teamIndex); p; p = p->m_nextTeammate)
    if (!p->IsHumanPlayer() && !p->m_inPosition) return false;
  return true;
}

t_Player *t_Team::GetBestHelpDefender() {
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  if (!holder) return nullptr;
  const float reach = t_Basket::GetPlayerDistance(holder) + kHelpReach;
  const t_Player *screener = GetOffenseManager()->GetScreenPlayer(GameState.m_offenseTeam);
  t_Player *best = nullptr;
  int bestRank = kMaxHelpRank;
  for (t_Player *p = t_Player::FirstOfTeam(m_teamIndex); p; p = p->m_nextTeammate) {
    if (p->IsHumanPlayer()) continue;
    // The screener's man is the one to help at once, wherever he stands.
    if (screener && p->GetPlayerIDefend() == screener) return p;
    // A holder 180 inches from the rim lets in defenders closer than 216. Rank 5 still qualifies,
    // and equal ranks go to the later player in the chain.
    if (p->m_basketRank <= bestRank && t_Basket::GetPlayerDistance(p) < reach) {
      bestRank = p->m_basketRank;
      best = p;
    }
  }
  return best;
}

t_Player *t_Team::GetFarthestUnguardedPlayer() {
  const float rimX = t_Basket::GetPosition().x;
  t_Player *best = nullptr;
  float bestDistance = 100000.0f;
  for (t_Player *p = t_Player::FirstOfTeam(m_teamIndex); p; p = p->m_nextTeammate) {
    if (p->m_fastBreakCover) continue;
    // Only the distance along x counts; how wide he stands makes no difference.
    const float d = std::fabs(p->m_playerPhysic.GetPosition().x - rimX);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

void t_IconManager::SetPlayerSelection(t_Player *player, bool cpuOnly) {
  if (!player) return;
  if (player->m_team != GameState.m_offenseTeam) {
    IconMgr::g_defSelCtrl = player->m_pad;
    IconMgr::g_selDefCpuOnly = cpuOnly;
  } else {
    IconMgr::g_offPassCtrl = player->m_pad;
    IconMgr::g_selOffCpuOnly = cpuOnly;
  }
}
