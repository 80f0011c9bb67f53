#include "game/viewer/overlay/OSD_Manager.h"

DefensivePlays OSD_DPlaybook::g_defensiveplays;

void OSD_DPlaybook::Set(unsigned char *data) { g_defensiveplays.Init(data); }

void OSD_Manager::Init(unsigned char *defensivePlaybook) { OSD_DPlaybook::Set(defensivePlaybook); }
