#include "game/ai/referee.h"

t_Referee RefereeMgr::Referee[RefereeMgr::kReferees];

t_Referee *RefereeMgr::GetRefInZone(int zone) {
  for (t_Referee &r : Referee)
    if (r.m_zone == zone) return &r;
  return nullptr;
}
