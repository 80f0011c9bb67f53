// The score of the match over time, for the commentary: the points last seen, how often the score
// changed, the margin, and who led and whether it was tied after the latest changes.
#pragma once

class ScoreHistory {
 public:
  static constexpr int kRecent = 4;

  // Start of a match.
  static void StaticInit();
  // Looks at the score; a change is counted and pushed into the recent history (newest first).
  static void Update();

  static int g_anPoints[2];
  static int g_nScores;
  static int g_iDelScore;
  static int g_anLeads[2];               // score changes after which that side led
  static int g_aiHomeAwayLead[kRecent];  // 1 when side 1 led, 0 when side 0 led
  static int g_aiHomeAwayScored[kRecent];  // 1 when the score was tied
};
