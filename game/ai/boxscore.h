// The box score of the match: the score and, per side and per roster player, minutes, field goals,
// threes and free throws made and attempted, rebounds, assists, steals, blocks, turnovers, fouls and
// points, read from the game-setup block's statistics at the end of a run.
#pragma once
#include <string>
#include <vector>

struct BoxLine {
  int minutes = 0;
  int fieldGoalsMade = 0, fieldGoalAttempts = 0;
  int threesMade = 0, threeAttempts = 0;
  int freeThrowsMade = 0, freeThrowAttempts = 0;
  int offensiveRebounds = 0, defensiveRebounds = 0;
  int assists = 0, steals = 0, blocks = 0, turnovers = 0, fouls = 0;
  int points = 0;
};

// A side's statistics record, and the roster slot's of that side (0..11).
BoxLine TeamBoxLine(int side);
BoxLine PlayerBoxLine(int side, int slot);

// The box score as text lines: a heading with the score, then per side its name, a column heading,
// a line per roster player and the team's line.
std::vector<std::string> BoxScoreLines();

// At the end of a run: the box score to the error stream and, with a trace, to the trace.
void ReportBoxScore();
