#include "game/ai/padmgr.h"

soPadMgr Controller;
