#include "game/ai/setpiecepos.h"

void ForceAllPlayersToWarmup() {}
void ForceAllPlayersToTipOff() {}
void ForceAllRefereesToBench() {}
void ForceAllRefereesToTipOff() {}
