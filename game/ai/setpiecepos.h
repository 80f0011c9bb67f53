// Set-piece spots: players and referees placed at once on, or sent walking to, their warm-up,
// tip-off and bench spots. Mode 1 sends the person walking (only his target is set); any other
// mode places him at once.
#pragma once

#include "libraries/math/Vec3.h"

class t_Player;
class t_Referee;

void ForceAllPlayersToWarmup();
void ForceAllPlayersToTipOff();
void ForceAllRefereesToBench();
void ForceAllRefereesToTipOff();
// The player's row by his index; from the first overtime on the spots are mirrored.
void SetTipOffPosition(t_Player *player, int mode);
// His row of the tip-off layout as laid out for the first period (x, 0, z).
Vec3 TipOffRow(int index);
// The computer task that steers the player to his target and stops him there facing his
// destination heading; it never ends by itself.
void TaskGotoPosition(t_Player *player);
// The referee's row by his zone.
void SetTipOffPosition(t_Referee *referee, int mode);
void SetBenchPosition(t_Referee *referee, int mode);
// The walk to the bench as his computer task; set-piece state 5.
void SendRefereeToBench(t_Referee *referee);

// The warm-up spots (placed at once at the spot itself) and the bench seats (off the court, never
// clamped to it).
void SetWarmupPosition(t_Player *player, int mode);
// His warm-up row (x, 0, z) by player index.
Vec3 WarmupRow(int index);
void SetBenchPosition(t_Player *player, int mode);
// A substitution takes him off: he drops the game ball and walks to his seat (set-piece state 5).
void SendPlayerToBench(t_Player *player);
// The walk to the seat as his task; it never ends by itself.
void TaskGotoBenchPosition(t_Player *player);
