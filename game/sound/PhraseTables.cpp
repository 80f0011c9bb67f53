#include "game/sound/vlSoundMgr.h"

// Filled from the speech file once it is on the disc.
const SoundFileInfo vlSoundMgr::s_pSoundFileInfo[kPhraseTables] = {};
