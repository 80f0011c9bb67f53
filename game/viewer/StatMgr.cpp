#include "game/viewer/StatMgr.h"

StatMgr g_statMgr;
