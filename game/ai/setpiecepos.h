// Set-piece spots: players and referees placed at once on, or sent walking to, their warm-up,
// tip-off and bench spots.
#pragma once

void ForceAllPlayersToWarmup();
void ForceAllPlayersToTipOff();
void ForceAllRefereesToBench();
void ForceAllRefereesToTipOff();
