#include "game/ai/passcoach.h"

#include "game/ai/player.h"
#include "game/ai/skill.h"

t_PassingCoach PassingCoach;

void fe_PassBallReleaseFrame(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  if (record.m_ball && player->m_ballSkill) player->m_ballSkill->PassBallRelease(record.m_ball);
  player->m_action.SetPlayerAdjustedFrameRate(1.0f);
  player->m_events.m_frameEvent = nullptr;
  player->m_events.m_endEvent = fe_PassBallEndFrame;
}

void fe_PassBallEndFrame(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  player->m_action.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  physic.GetModelOrientation();
  physic.SetTargetToPosition();
  player->m_events.m_endEvent = nullptr;
}
