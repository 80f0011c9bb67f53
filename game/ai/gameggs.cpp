#include "game/main/gameinit.h"

// The per-frame hook for hidden extras; this game has none.
void UpdateGameEggs() {}
