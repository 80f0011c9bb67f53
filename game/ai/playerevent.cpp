#include "game/ai/playerevent.h"

#include "game/ai/player.h"

void fe_SpecialCelebrationEndFrame(t_Player *player) {
  player->m_action.ClearAction();
  player->m_playerPhysic.m_scale = Vec3::ONES;
  player->SetTranslationScale(Vec3::ONES);
}
