#include "game/ai/lockcollision.h"

#include "game/ai/playerevent.h"

// Until the lock itself is driven, its clips end in the standard return.
void fe_LockTransitionEndFrame(t_Player *player) { StandardReturn(player); }
