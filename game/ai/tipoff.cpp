#include "game/ai/tipoff.h"

// No jumper reaches the ball until the tip-off set piece decides the jumps.
bool AwardBallToWinner(t_Ball *) { return false; }

int CalculateTipOffJumpFrame(t_Ball *, int) { return -1; }

void InitPlayersForTipOff(bool) {}

void InitRefereesForTipOff(bool) {}
