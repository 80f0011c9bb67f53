#include "game/sound/Comment.h"

int32_t Comment::g_bTriggerPlayerProfile = 0;
