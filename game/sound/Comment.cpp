#include "game/sound/Comment.h"

int32_t Comment::g_bTriggerPlayerProfile = 0;
int32_t Comment::g_eshot = 0;
