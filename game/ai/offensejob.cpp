/*
 * Supplies three off-ball jobs with their goal lists, their start tests and one shared movement
 * step. In an update the base AIJob step runs first, then CommonUpdate turns the player to the
 * ball and sends him to the target his physics object holds. The goals are global objects, so a
 * list holds plain pointers it does not own.
 */
#include "game/ai/offensejob.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/offensegoals.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"

namespace {
constexpr unsigned kAvoidAll = 15;       // opponents, team-mates, referees, court bounds
constexpr float kOnTarget = 0.000001f;   // inches
constexpr float kBunchRadius = 48.0f;
}  // namespace

OffenseJob::OffenseJob(PlayerAI *ai) : AIJob(ai) {
  SetLabel("Offense Job");
  // The qualified name runs this level's Init during construction; a derived job's constructor
  // then runs its own, which replaces the whole list.
  OffenseJob::Init();
}
void OffenseJob::Init() {
  m_goals.clear();
  m_goals.push_back(&GoalInboundOffense);
  m_pCurrentGoal = nullptr;
  m_frames = 0;
}
bool OffenseJob::ShouldDoJob() { return GameState.IsState(t_GameState::Inbound, 0); }

void OffenseJob::Update() {
  AIJob::Update();
  CommonUpdate();
}

void OffenseJob::CommonUpdate() {
  t_Player *p = m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  // The facing is set before the distance test, so a player already on his spot still turns with
  // the ball.
  physic.SetDestDirection(holder ? t_Physic::GetPlayerDirection(p, holder) : t_Physic::GetBallDirection(p));
  if (physic.CalcDistanceToTarget() < kOnTarget) return;
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}

// Sums the offsets from each team-mate nearer than 48. Opposite pushes cancel: mates 20 to his
// left and 20 to his right add up to zero, so he does not count as bunched, while one alone gives
// 20 and does.
bool OffenseJob::AmIBunched() const {
  const t_Player *p = m_pPlayer;
  Vec3 sum;
  for (const t_Player *m = t_Player::FirstOfTeam(p->m_team); m; m = m->m_nextTeammate) {
    if (m == p) continue;
    const Vec3 d = p->m_playerPhysic.GetPosition() - m->m_playerPhysic.GetPosition();
    if (t_Physic::CalcDistance3D(d, Vec3()) < kBunchRadius) sum += d;
  }
  return t_Physic::CalcDistance3D(sum, Vec3()) > kOnTarget;
}

InPlayOffenseJob::InPlayOffenseJob(PlayerAI *ai) : OffenseJob(ai) {
  SetLabel("Inplay Offense Job");
  InPlayOffenseJob::Init();
}
void InPlayOffenseJob::Init() {
  m_goals = {&GoalExitKey,    &GoalCheckShotBall, &GoalKeepSpacing, &GoalOffenseCut,
             &GoalOffensePick, &GoalCheckForPass, &GoalDefaultZone};
  m_pCurrentGoal = nullptr;
  m_frames = 0;
}
bool InPlayOffenseJob::ShouldDoJob() {
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  return GameState.IsState(t_GameState::InPlay, 0) && holder && holder->m_dribbleMove;
}
void InPlayOffenseJob::Update() { OffenseJob::Update(); }

ZoneOffenseJob::ZoneOffenseJob(PlayerAI *ai) : OffenseJob(ai) {
  SetLabel("Zone Offense Job");
  ZoneOffenseJob::Init();
}
void ZoneOffenseJob::Init() {
  m_goals = {&GoalContinueOffensePlay, &GoalExitKey,      &GoalCheckShotBall, &GoalBackCourtOffense,
             &GoalCheckForPass,        &GoalKeepSpacing, &GoalDefaultZone};
  m_pCurrentGoal = nullptr;
  m_frames = 0;
}
// Also true whenever InPlayOffenseJob's test is, so the two conditions do not exclude each other.
bool ZoneOffenseJob::ShouldDoJob() { return GameState.IsState(t_GameState::InPlay, 0); }
void ZoneOffenseJob::Update() { OffenseJob::Update(); }
