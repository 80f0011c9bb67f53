/*
 * Decides once a tick what a player does, for the computer and for a human with a pad. The
 * computer's path goes from facing up with the ball to a set task, then to a hold during critical
 * actions, then to the dispatch on the match state; live play and inbounds lead on to the first
 * willing job of one of three chains. The human's path runs his task first and otherwise reaches
 * the handler of his pad. Both use the player's third state word to remember which set piece he
 * has been sent into, so that the set-up is not repeated every tick.
 */
#include "game/ai/personai.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/ai/inbound.h"
#include "game/ai/padmgr.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/setpiecepos.h"
#include "game/ai/warmup.h"
#include "game/viewer/Markers.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

float markerTeamColors[10][4];

namespace {

// The facing-up cone toward the basket, degrees.
constexpr float kFaceUpCone = 46.0f;
constexpr uint32_t kGameTypeNoDefense = 4;

}  // namespace

PlayerAI::PlayerAI(t_Player *owner) : m_pPlayer(owner), m_pPhysic(&owner->m_playerPhysic) {
  // The order of construction fixes the order of the ball-handler jobs' random draws.
  m_pGenericBallHandlerJob = new BallHandlerJob(this);
  m_pJustRecievedBallHandlerJob = new JustRecievedBallHandlerJob(this);
  m_pBallHandlerJob = new InboundBallHandlerJob(this);
  m_pNullBallHandlerJob = new NullBallHandlerJob(this);
  m_pOOPBallHandlerJob = new OOPBallHandlerJob(this);
  m_pInsideBallHandlerJob = new InsideBallHandlerJob(this);
  m_pOutsideBallHandlerJob = new OutsideBallHandlerJob(this);
  m_pDefenseJob = new DefenseJob(this);
  m_pInboundDefenseJob = new InboundDefenseJob(this);
  m_pDefaultDefenseJob = new DefaultDefenseJob(this);
  m_pOffenseJob = new OffenseJob(this);
  m_pInPlayOffenseJob = new InPlayOffenseJob(this);
  m_pZoneOffenseJob = new ZoneOffenseJob(this);

  // The order of the links is the order of priority, because PickJob stops at the first job that
  // accepts. A job placed behind one that accepts in the same situation is not reached.
  m_pBallHandlerJob->m_pNextJob = m_pJustRecievedBallHandlerJob;
  m_pJustRecievedBallHandlerJob->m_pNextJob = m_pOOPBallHandlerJob;
  m_pOOPBallHandlerJob->m_pNextJob = m_pInsideBallHandlerJob;
  m_pInsideBallHandlerJob->m_pNextJob = m_pOutsideBallHandlerJob;
  m_pOutsideBallHandlerJob->m_pNextJob = m_pNullBallHandlerJob;
  m_pDefenseJob->m_pNextJob = m_pInboundDefenseJob;
  m_pInboundDefenseJob->m_pNextJob = m_pDefaultDefenseJob;
  m_pOffenseJob->m_pNextJob = m_pInPlayOffenseJob;
  m_pInPlayOffenseJob->m_pNextJob = m_pZoneOffenseJob;

  static const float kColors[10][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},       {0, 1, 1, 1},
                                       {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.8f, 0.2f, 1}};
  // The table is global, so each player built writes the same ten colours into it again.
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < 4; ++k) markerTeamColors[i][k] = kColors[i][k];
  m_pMarkers = new Markers();
}

// The jobs and the markers live as long as the player; they go with the program.
PlayerAI::~PlayerAI() {
  // The list has to match the constructor's allocations, including the generic job that no chain
  // reaches. Deleting through AIJob pointers relies on that class having a virtual destructor.
  for (AIJob *job : std::initializer_list<AIJob *>{
           m_pGenericBallHandlerJob, m_pJustRecievedBallHandlerJob, m_pBallHandlerJob, m_pNullBallHandlerJob,
           m_pOOPBallHandlerJob, m_pInsideBallHandlerJob, m_pOutsideBallHandlerJob, m_pDefenseJob,
           m_pInboundDefenseJob, m_pDefaultDefenseJob, m_pOffenseJob, m_pInPlayOffenseJob, m_pZoneOffenseJob})
    delete job;
  delete m_pMarkers;
}

void PlayerAI::Update() {
  t_Player *p = m_pPlayer;
  const int state = GameState.m_state;

  // A computer ball handler in live play faces up to an opponent in his face.
  if (p->HoldsBall() && state == t_GameState::InPlay) {
    // This block comes before the task check, so the blocked mark and its counter are also kept
    // current on ticks that a task takes over.
    p->m_blocked = 0;
    p->m_ballSkill->CheckSidelineCurbs();
    // The angle is without sign, so 30 degrees to either side of the basket is inside the cone,
    // while exactly 46 is outside.
    const float a = std::fabs(t_Physic::GetNormalDirection(t_Basket::GetPlayerDirection(p), m_pPhysic->m_targetDirection));
    const t_Action &action = p->m_action;
    if (!action.IsActionCritical() && !action.IsActionSubCritical()) {
      if (a < kFaceUpCone && p->m_faceOpponent) {
        p->m_blocked = 1;
        m_pPhysic->SetCPUGotoAction(PersonPhysic::PhysStand);
        p->m_ballSkill->SetDribbleState(true);
      }
    } else if (action.IsAction(t_Action::ActionSpecial)) {
      const t_Player *defender = p->m_myDefender;
      // Biting counts for a computer defender alone; with a human defender, or none, the flag
      // stays false and the cone and the facing opponent decide.
      const bool biting = defender && defender->m_computerAI && defender->GetDefenseJob()->IsDefenderBiting();
      if (a < kFaceUpCone && p->m_faceOpponent && !biting) {
        // Root motion is halved on x and stopped on z while he is held up. The other branch
        // restores full motion as soon as one of the three conditions fails during the special
        // action.
        p->SetTranslationScale(Vec3(0.5f, 1.0f, 0.0f));
        p->m_blocked = 1;
      } else {
        p->SetTranslationScale(Vec3::ONES);
      }
    }
    // Counts blocked ticks in a row: two blocked ticks and a free one give 1, 2, 0.
    p->m_blockedTicks = p->m_blocked ? p->m_blockedTicks + 1 : 0;
  }

  // A task uses up the whole tick, so neither the state word nor the job is touched until the
  // sequence is cleared.
  if (p->m_tasks.m_cpuSequence) {
    p->m_tasks.m_cpuSequence(p);
    return;
  }
  if (p->m_action.IsActionCritical() || p->m_action.IsActionSubCritical()) {
    // Clearing the mark makes the free-throw and bench cases below set him up again after the
    // action, even though his state word already matches.
    m_stateHandled = 0;
    return;
  }
  if (state == t_GameState::PreGame) {
    gWarmupMgr.SetPlayerTask(p);
    return;
  }

  // A reference, so assignments in the cases change the player's own set-piece word.
  int32_t &word = p->m_state[2];
  switch (state) {
    case t_GameState::InPlay:
      // Leaves the switch before any job is picked; the last state and the set-piece word keep
      // their old values.
      if (overlay->m_gameType == kGameTypeNoDefense) break;
      m_lastState = state;
      word = Person::SetPieceInPlay;
      if (p->m_ballRank == 0 && (t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldLoose ||
                                 t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldMissedShot)) {
        // The task is stored for the coming ticks and also called at once, so that he starts for
        // the ball on this tick instead of the next.
        p->m_tasks.SetCPUSequence(TaskGetLooseBall);
        TaskGetLooseBall(p);
      } else {
        DoAI();
      }
      break;
    case t_GameState::ShotMade:
    case t_GameState::ShotPending:
    case t_GameState::Timeout:
      m_lastState = state;
      DoNullAI();
      break;
    case t_GameState::FreeThrow:
      // Skips the set-up when his word is already right and the dispatch also ran last time; an
      // action in between clears the mark and lets it through.
      if (word == Person::SetPieceFreeThrow && m_stateHandled == 1) break;
      m_lastState = state;
      word = Person::SetPieceFreeThrow;
      FreeThrowManager.SetPlayerTask(p);
      break;
    case t_GameState::Inbound:
      m_lastState = state;
      // An attacker is handed to the inbound manager, while a defender just has his word set. DoAI
      // follows for both, on this tick and on later ones.
      if (word != Person::SetPieceInbound) {
        if (p->m_team == GameState.m_offenseTeam)
          InboundManager.SetOffensePlayerForInbound(p);
        else
          word = Person::SetPieceInbound;
      }
      DoAI();
      break;
    case t_GameState::PeriodOver:
    case t_GameState::GameOver:
      m_lastState = state;
      if (!(word == Person::SetPieceToBench && m_stateHandled == 1)) SendPlayerToBench(p);
      break;
    default:  // tip-off, toss, period start: the set piece's tasks move him
      m_lastState = state;
      break;
  }
  m_stateHandled = 1;
}

// Picks the job afresh on every call, so a job keeps running just as long as it still wins its
// chain.
void PlayerAI::DoAI() {
  AIJob *old = m_pCurrentJob;
  DetermineJob();
  if (m_pCurrentJob != old) {
    // Both jobs are reset at a change: the old one drops what it had under way and the new one
    // does not resume from an earlier spell.
    if (old) old->Reset();
    if (m_pCurrentJob) m_pCurrentJob->Reset();
    if (host::traceEnabled())
      host::trace("ai player %d job %s -> %s", m_pPlayer->m_index, old ? old->m_label : "none",
                  m_pCurrentJob ? m_pCurrentJob->m_label : "none");
  }
  if (m_pCurrentJob) m_pCurrentJob->Update();
}

void PlayerAI::DetermineJob() {
  // The team test comes first, so a man of the defending team gets the defence chain even with the
  // ball in his hands.
  if (m_pPlayer->m_team == GameState.m_defenseTeam)
    PickJob(m_pDefenseJob);
  else if (m_pPlayer->m_currentSkill && m_pPlayer->m_currentSkill->m_person->m_ball)
    PickJob(m_pBallHandlerJob);
  else
    PickJob(m_pOffenseJob);
}

void PlayerAI::PickJob(AIJob *head) {
  // Cleared before the search, so a chain in which no job accepts leaves null, and DoAI then
  // resets the old job and runs nothing.
  m_pCurrentJob = nullptr;
  for (AIJob *job = head; job; job = job->m_pNextJob)
    if (job->ShouldDoJob()) {
      m_pCurrentJob = job;
      return;
    }
}

void PlayerAI::DoNullAI() {
  t_Player *p = m_pPlayer;
  // The ball's direction becomes the one to face on arrival, and the target is his own spot, so
  // the stop that follows has no ground to cover.
  m_pPhysic->SetDestDirection(t_Physic::GetBallDirection(p));
  m_pPhysic->SetTargetToPosition();
  if (p->HoldsBall())
    m_pPhysic->GotoPlayerWithBall(0, false);
  else
    m_pPhysic->GotoStop(0, false);
}

HumanAI::HumanAI(t_Player *owner) : m_owner(owner), m_physic(&owner->m_playerPhysic) {}

void HumanAI::Update() {
  t_Player *p = m_owner;
  const int state = GameState.m_state;
  const int pad = p->m_pad;
  // Checked before the pad number is used as an index; a player without a pad still runs his task
  // but cannot break out of it.
  const bool hasPad = pad >= 0 && pad < soPadMgr::kPorts;

  if (p->m_tasks.m_humanSequence) {
    p->m_tasks.m_humanSequence(p);
    // A defender walked to his place for a throw-in takes over with any button but SELECT, L3, R3
    // and START; a face or shoulder button also stops him where he stands.
    if (state != t_GameState::Inbound || !hasPad) return;
    const unsigned pressed = ulpadMgr.m_pad[pad].m_newPress;
    if (!(pressed & 0xF0FFu) || p->m_team != GameState.m_defenseTeam) return;
    // A press of 0x1000 passes the first mask but not this one, so he takes over without being
    // stopped; 0x0010 passes both.
    if (pressed & 0x00FFu) {
      m_physic->SetTargetToPosition();
      m_physic->GotoStop(7, false);
    }
    // The tasks go before the handler runs, so that the next tick does not fall back into the walk
    // that was just broken off.
    p->m_tasks.ClearAllSequence();
    RunHandler();
    return;
  }

  int32_t &word = p->m_state[2];
  switch (state) {
    case t_GameState::TossBall:
    case t_GameState::Inbound:
      m_lastState = state;
      RunHandler();
      return;
    case t_GameState::InPlay:
      word = Person::SetPieceInPlay;
      m_lastState = state;
      RunHandler();
      return;
    case t_GameState::FreeThrow:
      // On later ticks he is held at his place and direction while the handler still gets his
      // input; the first tick goes through the set-up below.
      if (word == Person::SetPieceFreeThrow) {
        m_physic->SetDestDirection(FreeThrowManager.GetPlayerDirection(p));
        m_physic->SetTargetPosition(FreeThrowManager.GetPlayerPosition(p), true);
        m_physic->GetCPUGotoActionType();
        m_physic->GotoStop(0, true);
        RunHandler();
        return;
      }
      // The last state keeps the set-up to one per free throw, and a critical action puts it off,
      // since that return leaves m_lastState unchanged.
      if (p->m_action.IsActionCritical() || m_lastState == t_GameState::FreeThrow) return;
      word = Person::SetPieceFreeThrow;
      FreeThrowManager.SetPlayerTask(p);
      m_lastState = state;
      return;
    case t_GameState::PeriodOver:
    case t_GameState::GameOver:
      if (word != Person::SetPieceToBench) SendPlayerToBench(p);
      m_lastState = state;
      return;
    default:
      m_lastState = state;
      return;
  }
}

void HumanAI::RunHandler() {
  const int pad = m_owner->m_pad;
  if (pad < 0 || pad >= soPadMgr::kPorts) return;
  HumanControlHandler *handler = Controller.m_padInfo[pad].m_handler;
  // PreUpdate acts as a gate: when it returns false, the handler gets no update this tick.
  if (handler && handler->PreUpdate(m_owner)) handler->Update(m_owner, pad);
}
