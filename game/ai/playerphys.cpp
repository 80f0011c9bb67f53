#include "game/ai/playerphys.h"

#include "game/ai/player.h"

void t_PlayerPhysic::Init(t_Player *player) {
  m_player = player;
  m_owner = player;
  m_active = 1;
}
