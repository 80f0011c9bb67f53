#include "game/main/model.h"

// The character models are not in the game yet: every step runs and leaves the scene as it is.
void LoadGraphics() {}
void LoadAnimations() {}
void InitModels() {}
void PaintPlayers() {}
void SubstitutePlayers(int team, int positions) {}
void SetPlayerPause(bool pause) {}
void UpdateModels() {}
void ReplayRecord() {}
void LoadWarmups() {}
