// Set-piece spots: players and referees placed at once on, or sent walking to, their warm-up,
// tip-off and bench spots. Positions are court inches (x along the court, z across), facings game
// headings in degrees.
#pragma once

class t_Player;
class t_Referee;

// Mode 1 sends the person walking (only his target is set); any other mode places him at once.
void SetTipOffPosition(t_Player *player, int mode);
void SetTipOffPosition(t_Referee *referee, int mode);

void ForceAllPlayersToWarmup();
void ForceAllPlayersToTipOff();
void ForceAllRefereesToBench();
void ForceAllRefereesToTipOff();

// The computer task that steers the player to his target and stops him there facing his
// destination heading; it never ends by itself.
void TaskGotoPosition(t_Player *player);
