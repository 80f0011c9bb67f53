#include "game/ai/cammgr.h"

CamMgr CameraMgr;
