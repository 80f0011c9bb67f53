#include "game/sound/vlSoundMgr.h"

vlSoundMgr vlsoundMgr;
