/*
 * Compares the current points with those last seen and, when either side's differ, updates the
 * counts, the margin and two short histories, all held in static state.
 */
#include "game/viewer/ScoreHistory.h"

#include <cstdlib>
#include <cstring>

#include "game/ai/gameglobals.h"

int ScoreHistory::g_anPoints[2] = {};
int ScoreHistory::g_nScores = 0;
int ScoreHistory::g_iDelScore = 0;
int ScoreHistory::g_anLeads[2] = {};
int ScoreHistory::g_aiHomeAwayLead[kRecent] = {};
int ScoreHistory::g_aiHomeAwayScored[kRecent] = {};

namespace {

// The oldest value falls off the end: pushing 1 into {0, 1, 0, 0} gives {1, 0, 1, 0}.
void push(int (&recent)[ScoreHistory::kRecent], int v) {
  std::memmove(recent + 1, recent, sizeof(int) * (ScoreHistory::kRecent - 1));
  recent[0] = v;
}

}  // namespace

void ScoreHistory::StaticInit() {
  std::memset(g_anPoints, 0, sizeof g_anPoints);
  g_nScores = g_iDelScore = 0;
  std::memset(g_anLeads, 0, sizeof g_anLeads);
  std::memset(g_aiHomeAwayLead, 0, sizeof g_aiHomeAwayLead);
  std::memset(g_aiHomeAwayScored, 0, sizeof g_aiHomeAwayScored);
}

void ScoreHistory::Update() {
  const int home = GameGlobals::GetPoints(0), away = GameGlobals::GetPoints(1);
  if (home == g_anPoints[0] && away == g_anPoints[1]) return;
  g_anPoints[0] = home;
  g_anPoints[1] = away;
  ++g_nScores;
  g_iDelScore = std::abs(home - away);
  const bool tied = home == away;
  // A tie has no leader to push, so the same index in the two histories can belong to different
  // score changes.
  if (!tied) {
    const int leader = away > home ? 1 : 0;
    push(g_aiHomeAwayLead, leader);
    ++g_anLeads[leader];
  }
  push(g_aiHomeAwayScored, tied ? 1 : 0);
}
