#include "game/ai/ballhandlerjob.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

bool InState(t_GameState::State s) { return GameState.IsState(s, 0); }

bool Holds(const t_Player *p) { return p->m_personRecord.m_ball != nullptr; }

bool IsRecordedHolder(const t_Player *p) { return t_Ball::g_gameBall.m_ai.m_holder == p; }

int NonCriticalTicks(const t_Player *p) { return p->m_ballSkill ? p->m_ballSkill->m_nonCriticalTicks : 0; }

}  // namespace

BallHandlerJob::BallHandlerJob(PlayerAI *ai) : AIJob(ai) {
  BaseInit();
  BaseReset();
}

void BallHandlerJob::BaseInit() {
  // The generic list: its goals come with the ball-handler goals.
  m_goals.clear();
}

void BallHandlerJob::BaseReset() {
  m_destinationSet = m_pumpFaked = m_shootingBias = m_shotDistanceType = 0;
  m_playTimer = float(Random.Get(60u));
  m_frames = 0;
  m_pCurrentGoal = nullptr;
}

void BallHandlerJob::Init() { BaseInit(); }
void BallHandlerJob::Reset() { BaseReset(); }

bool BallHandlerJob::ShouldDoJob() {
  return Holds(m_pPlayer) && !InState(t_GameState::Inbound) && NonCriticalTicks(m_pPlayer) != 1;
}

void BallHandlerJob::Update() {
  m_justReceivedBall = NonCriticalTicks(m_pPlayer) < 2;
  AIJob::Update();
}

t_Player *BallHandlerJob::GetBestComputerPass(bool) {
  // No pass evaluation yet: no team-mate qualifies.
  m_pPlayer->m_bestPassScore = -100;
  return nullptr;
}

int BallHandlerJob::GetNumberOpponentsLineOfSightColumn(const Vec3 &point, float width) {
  if (overlay->m_gameType == 4) return 0;
  return m_pPlayer->GetNumberPlayersInLineOfSightColumn(m_pPlayer->m_team ^ 1, point, width);
}

InboundBallHandlerJob::InboundBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Inbnd Ball Handler");
  InboundBallHandlerJob::Init();
}
void InboundBallHandlerJob::Init() {
  m_goals.clear();
  m_goals.push_back(&GoalInbound);
}
bool InboundBallHandlerJob::ShouldDoJob() { return Holds(m_pPlayer) && InState(t_GameState::Inbound); }

JustRecievedBallHandlerJob::JustRecievedBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("JRec Ball Handler");
  JustRecievedBallHandlerJob::Init();
}
void JustRecievedBallHandlerJob::Init() { m_goals.clear(); }
bool JustRecievedBallHandlerJob::ShouldDoJob() {
  if (!Holds(m_pPlayer) || InState(t_GameState::Inbound) || NonCriticalTicks(m_pPlayer) >= 2) return false;
  if (m_pPlayer->m_ballSkill) m_pPlayer->m_ballSkill->m_dribbleMoves = 0;
  return true;
}

OOPBallHandlerJob::OOPBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("OOP Ball Handler");
  OOPBallHandlerJob::Init();
  BaseReset();
}
void OOPBallHandlerJob::Init() { m_goals.clear(); }
bool OOPBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->m_inPosition; }

InsideBallHandlerJob::InsideBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Inside Ball Handler");
  InsideBallHandlerJob::Init();
  BaseReset();
}
void InsideBallHandlerJob::Init() { m_goals.clear(); }
bool InsideBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->IsOutsidePlayer(); }

OutsideBallHandlerJob::OutsideBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("OutSd Ball Handler");
  OutsideBallHandlerJob::Init();
  BaseReset();
}
void OutsideBallHandlerJob::Init() { m_goals.clear(); }
bool OutsideBallHandlerJob::ShouldDoJob() { return IsRecordedHolder(m_pPlayer) && !m_pPlayer->IsInsidePlayer(); }

NullBallHandlerJob::NullBallHandlerJob(PlayerAI *ai) : BallHandlerJob(ai) {
  SetLabel("Null Ball Handler");
  m_goals.clear();
  BaseReset();
}
bool NullBallHandlerJob::ShouldDoJob() {
  return (Holds(m_pPlayer) && !InState(t_GameState::InPlay)) || InState(t_GameState::ShotPending) ||
         InState(t_GameState::Timeout) || InState(t_GameState::ShotMade);
}
