// The jump ball: the gathering at the centre circle, when each jumper jumps, and who wins the tap.
#pragma once

class t_Ball;

// Each tick once the toss drops or passes its tip height: true when a jumper's tip has reached the
// ball and tapped it on.
bool AwardBallToWinner(t_Ball *ball);
// Chooses and stores the jumper's jump tick; -1 is never reached.
int CalculateTipOffJumpFrame(t_Ball *ball, int player);

// The gathering: the players walk from their spread-out spots to their tip-off places (snap: they
// are placed there at once); the referees likewise.
void InitPlayersForTipOff(bool snap);
void InitRefereesForTipOff(bool snap);
