#include "game/ai/offensejob.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/player.h"

OffenseJob::OffenseJob(PlayerAI *ai) : AIJob(ai) {
  SetLabel("Offense Job");
  OffenseJob::Init();
}
// The off-ball goals come with the off-ball offence.
void OffenseJob::Init() {
  m_goals.clear();
  m_goals.push_back(&GoalInboundOffense);
}
bool OffenseJob::ShouldDoJob() { return GameState.IsState(t_GameState::Inbound, 0); }

InPlayOffenseJob::InPlayOffenseJob(PlayerAI *ai) : OffenseJob(ai) {
  SetLabel("Inplay Offense Job");
  InPlayOffenseJob::Init();
}
void InPlayOffenseJob::Init() { m_goals.clear(); }
bool InPlayOffenseJob::ShouldDoJob() {
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  return GameState.IsState(t_GameState::InPlay, 0) && holder && holder->m_dribbleMove;
}

ZoneOffenseJob::ZoneOffenseJob(PlayerAI *ai) : OffenseJob(ai) {
  SetLabel("Zone Offense Job");
  ZoneOffenseJob::Init();
}
void ZoneOffenseJob::Init() { m_goals.clear(); }
bool ZoneOffenseJob::ShouldDoJob() { return GameState.IsState(t_GameState::InPlay, 0); }
