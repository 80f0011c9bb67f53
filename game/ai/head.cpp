#include "game/ai/head.h"

int32_t HeadAI::m_bShootingFreeThrow = 0;
