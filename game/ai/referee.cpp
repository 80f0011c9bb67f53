#include "game/ai/referee.h"

t_Referee RefereeMgr::Referee[RefereeMgr::kReferees];
