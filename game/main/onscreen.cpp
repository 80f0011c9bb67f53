#include "game/main/onscreen.h"

// The overlays and menus are not in the game yet: the step runs and does nothing.
void UpdateOSD() {}
