/*
 * Runs the practice shooting before the game, with three balls and a block of shared state for
 * each side. Update refreshes ball states, distances and the rebounder; SetPlayerTask reads them
 * to move each player through the steps of fetching, passing, receiving, shooting and waiting. The
 * tasks carry a step out and clear themselves when it is over. Init must fill the blocks before
 * anything else uses them, and Stop puts the practice balls away and brings the game ball back.
 */
#include "game/ai/warmup.h"

#include <algorithm>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/setpiecepos.h"
#include "game/ai/shothistory.h"
#include "game/main/model.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallViewer.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

WarmupMgr gWarmupMgr;

namespace {

// Half the court the waiting spots keep to (inches).
constexpr float kCourtHalfX = 552.0f, kCourtHalfZ = 288.0f;
// The practice balls lie on their team's half at these depths across the court.
constexpr float kBallX = 240.0f, kBallY = 5.0f, kBallZ[WarmupMgr::kBalls] = {180.0f, 0.0f, -180.0f};
// A waiting player makes room for a team-mate closer than this.
constexpr float kCrowded = 108.0f;
// A player's hands reach a ball on the floor this close to his feet (inches).
constexpr float kPickupReach = 24.0f;
// A ball bouncing higher than this is out of his reach even when he stands right under it.
constexpr float kPickupHeight = 40.0f;

bool InPreGame() { return GameState.IsState(t_GameState::PreGame, 0); }

// Relies on the Player array holding one whole side after the other, kSlots players each.
int TeamOf(const t_Player *p) { return p->m_index / WarmupMgr::kSlots; }
int SlotOf(const t_Player *p) { return p->m_index % WarmupMgr::kSlots; }
t_Player *PlayerOf(int team, int slot) { return &Player[team * WarmupMgr::kSlots + slot]; }

// Practice ball n (1..6) of the ten: extra ball n - 1, drawn with ball model n.
t_Ball &PracticeBall(int n) { return t_Ball::g_extraBalls[n - 1]; }

t_Ball *HeldBall(const t_Player *p) { return p->HoldsBall() ? p->m_personRecord.m_ball : nullptr; }
// Falls back on the game ball, which is in neither side's block, so CanPickup turns it down and
// the fetch ends.
t_Ball *TargetBall(const t_Player *p) {
  return p->m_personRecord.m_targetBall ? p->m_personRecord.m_targetBall : &t_Ball::g_gameBall;
}

void StopTasks(t_Player *p) { p->m_tasks.ClearAllSequence(); }

}  // namespace

void clampOnCourt(Vec3 &point) {
  point.x = std::clamp(point.x, -kCourtHalfX, kCourtHalfX);
  point.z = std::clamp(point.z, -kCourtHalfZ, kCourtHalfZ);
}

// Returns -1 for null and for a ball of the other side; the callers turn that into "no" or a
// distance of 0.
int WarmupMgr::BallIndex(const TeamBlock &block, const t_Ball *ball) const {
  if (!ball) return -1;
  for (int j = 0; j < block.m_numBalls && j < kBalls; ++j)
    if (block.m_balls[j] == ball) return j;
  return -1;
}

void WarmupMgr::Init() {
  m_current = &m_team[0];
  t_Ball &game = t_Ball::g_gameBall;
  // The game ball is put out of use for the warm-up and leaves the viewer as ball 0; Stop undoes
  // this.
  game.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  game.SetActive(false);
  BallViewer *viewer = BallViewer::g_ballViewer;
  for (int t = 0; t < 2; ++t) {
    TeamBlock &b = m_team[t];
    b.m_passReceiver = b.m_rebounder = nullptr;
    b.m_ballInShot = nullptr;
    for (int k = 0; k < kSlots; ++k) {
      b.m_step[k] = StepStart;
      const Vec3 row = WarmupRow(t * kSlots + k);
      b.m_waitSpot[k] = Vec3(row.x, 0.0f, row.z);
    }
  }
  if (viewer) viewer->RemoveBall(0);
  for (TeamBlock &b : m_team) b.m_numBalls = kBalls;
  for (int t = 0; t < 2; ++t) {
    const float side = t == 0 ? 1.0f : -1.0f;
    for (int j = 0; j < kBalls; ++j) {
      // Side 0 gets balls 1 to 3 and side 1 gets 4 to 6. Number 0 is left to the game ball.
      const int n = 3 * t + j + 1;
      t_Ball &ball = PracticeBall(n);
      ball.Init(&BallModel::s_ballmodel[n]);
      ball.SetActive(true);
      // The target comes first, then the ball is moved onto it, then the model follows.
      ball.m_physic.SetTargetPosition(Vec3(side * kBallX, kBallY, kBallZ[j]));
      ball.m_physic.SetPositionToTarget();
      ball.m_physic.SetModelPosition();
      BallModel::s_ballmodel[n].UpdateLocation();
      if (viewer) viewer->AddBall(n);
      m_team[t].m_balls[j] = &ball;
      m_team[t].m_ballState[j] = BallPlaced;
    }
  }
  m_passInProgress = 0;
}

void WarmupMgr::InitPlayers() {
  // Forgets old targets; SetPlayerTask gives new ones to the players who start with a ball.
  for (t_Player &p : Player) p.m_personRecord.m_targetBall = nullptr;
}

void InitPlayersForWarmup(bool) { gWarmupMgr.InitPlayers(); }

void WarmupMgr::Update() {
  for (int t = 0; t < 2; ++t) {
    TeamBlock &b = m_team[t];
    for (int j = 0; j < b.m_numBalls && j < kBalls; ++j) {
      t_Ball *ball = b.m_balls[j];
      if (!ball) continue;
      const t_BallPhysic &physic = ball->m_physic;
      const int hold = ball->m_ai.m_holdMode;
      // A ball that fits neither case keeps its state. So a shot stays BallShot in the air until
      // it touches rim or board, goes through, or comes loose, and only then may it be rebounded.
      if (ball->IsAnchorBall() || ball->m_ai.m_holder) {
        b.m_ballState[j] = BallHeld;
      } else if (hold == t_BallAI::HoldLoose || hold == t_BallAI::HoldNone || hold == t_BallAI::HoldDead ||
                 physic.m_rimContact || physic.m_boardContact || physic.m_throughRim) {
        b.m_ballState[j] = BallFree;
      }
      for (int k = 0; k < kSlots; ++k) b.m_distance[j][k] = PlayerOf(t, k)->m_playerPhysic.CalcDistance(&ball->m_physic);
    }
  }
  // Run after the loop, once the states and distances of both sides are fresh.
  ClosestPlayerToBall(0);
  ClosestPlayerToBall(1);
}

// Names the waiting player nearest to where the shot will bounce. With no shot up, or nobody
// waiting, the rebounder is null.
void WarmupMgr::ClosestPlayerToBall(int team) {
  TeamBlock &b = Block(team);
  b.m_rebounder = nullptr;
  if (!b.m_ballInShot) return;
  float best = 1000000.0f;
  for (int k = 0; k < kSlots; ++k) {
    if (b.m_step[k] != StepWait) continue;
    t_Player *p = PlayerOf(team, k);
    const float d = GetFutureBallDist(p, b.m_ballInShot);
    if (d < best) {
      best = d;
      b.m_rebounder = p;
    }
  }
}

void WarmupMgr::SetPlayerTask(t_Player *p) {
  TeamBlock &b = Block(TeamOf(p));
  // SetNextPosition writes to the block this points at, so it must be set before any of the steps
  // below.
  m_current = &b;
  const int k = SlotOf(p);
  PersonSkillSharedData &record = p->m_personRecord;
  switch (b.m_step[k]) {
    case StepStart:
      // The first slots each go for the ball of their own number; the rest take a waiting spot. No
      // task starts in this step: the next call acts on the new one.
      if (k < b.m_numBalls) {
        record.m_targetBall = b.m_balls[k];
        b.m_step[k] = StepFetch;
      } else {
        SetNextPosition(p->m_index);
        b.m_step[k] = StepWait;
      }
      break;
    case StepWait:
      // The shot must have come free, and he must be the one Update named, so two players do not
      // chase it.
      if (b.m_ballInShot && CanRebound(p, b.m_ballInShot) && b.m_rebounder == p) {
        b.m_step[k] = StepFetch;
        record.m_targetBall = b.m_ballInShot;
        // Releases the side's single shot slot, which lets the next shooter go.
        b.m_ballInShot = nullptr;
      }
      if (b.m_step[k] != StepFetch) p->m_tasks.SetCPUSequence(TaskWaitForAnyShot);
      break;
    case StepShoot:
      if (HeldBall(p)) {
        p->m_tasks.SetCPUSequence(TaskTakePracticeShot);
      } else {
        // The ball has left his hands, so the shot is over and he moves to a new waiting spot.
        SetNextPosition(p->m_index);
        b.m_step[k] = StepWait;
      }
      break;
    case StepFetch:
      if (!HeldBall(p)) {
        p->m_tasks.SetCPUSequence(TaskRetrieveBall);
      } else if (k == 2 && m_passInProgress == 0) {
        // Only slot 2 passes, and the flag belongs to the manager, not the block, so one pass at a
        // time is started across both sides.
        m_passInProgress = 1;
        b.m_step[k] = StepPass;
      } else {
        b.m_step[k] = StepShoot;
      }
      break;
    case StepPass:
      if (t_Ball *ball = HeldBall(p)) {
        t_Player *r = ChoosePassRcvr(p);
        // With nobody waiting, or a receiver already named, he keeps the ball and tries again on a
        // later call.
        if (!r || b.m_passReceiver) break;
        b.m_passReceiver = r;
        b.m_step[SlotOf(r)] = StepReceive;
        // The receiver gives up his waiting task and takes this ball as his target before the pass
        // is thrown.
        r->m_personRecord.m_targetBall = ball;
        StopTasks(r);
        if (p->m_ballSkill) p->m_ballSkill->PassBallNoMiss(r);
        if (host::traceEnabled()) host::trace("warm-up: player %d passes to player %d", p->m_index, r->m_index);
      } else {
        // The ball is gone, so the pass is done: the receiver's place is freed and the passer goes
        // to wait.
        b.m_passReceiver = nullptr;
        SetNextPosition(p->m_index);
        b.m_step[k] = StepWait;
      }
      break;
    case StepReceive:
      if (HeldBall(p)) {
        b.m_step[k] = StepShoot;
        // Cleared only once the receiver holds the ball, which opens the way for the next pass.
        m_passInProgress = 0;
      }
      break;
    default:
      break;
  }
}

// Writes into m_current, so the index must belong to the side SetPlayerTask last selected.
void WarmupMgr::SetNextPosition(int index) {
  const Vec3 row = WarmupRow(index);
  // The x offset is drawn first.
  const float gx = float(Random.Get(200u)), gz = float(Random.Get(200u));
  // Turns each draw into up to 48 inches either way: 0 gives -48, 100 gives 0 and 150 gives +24.
  Vec3 spot(row.x + 48.0f * (gx / 100.0f - 1.0f), 0.0f, row.z + 48.0f * (gz / 100.0f - 1.0f));
  clampOnCourt(spot);
  m_current->m_waitSpot[index % kSlots] = spot;
}

Vec3 WarmupMgr::GetNextPosition(t_Player *player) { return Block(TeamOf(player)).m_waitSpot[SlotOf(player)]; }

void WarmupMgr::SetBallInShot(t_Player *player) {
  TeamBlock &b = Block(TeamOf(player));
  // Reads the ball from the shooter's own record, so it has to be called while he still holds it.
  t_Ball *ball = player->m_personRecord.m_ball;
  b.m_ballInShot = ball;
  for (int j = 0; j < b.m_numBalls && j < kBalls; ++j)
    if (ball && b.m_balls[j] == ball) b.m_ballState[j] = BallShot;
}

t_Ball *WarmupMgr::AnyBallInShot(t_Player *player) { return Block(TeamOf(player)).m_ballInShot; }

// Returns the offset to the nearest team-mate, not the player himself, and zero when nobody is
// closer than kCrowded.
Vec3 WarmupMgr::ClosestPlayerToMe(int team, t_Player *player) {
  const Vec3 &at = player->m_playerPhysic.m_position;
  float best = 100000.0f;
  Vec3 offset;
  for (int k = 0; k < kSlots; ++k) {
    t_Player *other = PlayerOf(team, k);
    if (other == player) continue;
    const Vec3 d = other->m_playerPhysic.m_position - at;
    const float distance = d.length();
    if (distance < best) {
      best = distance;
      offset = d;
    }
  }
  return best < kCrowded ? offset : Vec3::ZERO;
}

// Measured to the place where the flight next bounces, not to the ball as it is now. A null ball
// means his target; having neither gives 0.
float WarmupMgr::GetFutureBallDist(t_Player *player, t_Ball *ball) {
  if (!ball) ball = player->m_personRecord.m_targetBall;
  if (!ball) return 0.0f;
  return (ball->m_flight.GetBouncePosition() - player->m_playerPhysic.m_position).length();
}

// Read from the table Update filled, so it is as old as the last Update.
float WarmupMgr::GetBallDistance(t_Player *player, t_Ball *ball) {
  if (!ball) ball = player->m_personRecord.m_targetBall;
  const TeamBlock &b = Block(TeamOf(player));
  const int j = BallIndex(b, ball);
  return j < 0 ? 0.0f : b.m_distance[j][SlotOf(player)];
}

bool WarmupMgr::CanPickup(t_Player *player, t_Ball *ball) {
  if (!ball) ball = player->m_personRecord.m_targetBall;
  const TeamBlock &b = Block(TeamOf(player));
  const int j = BallIndex(b, ball);
  // Held balls and shots still in the air are refused.
  return j >= 0 && (b.m_ballState[j] == BallPlaced || b.m_ballState[j] == BallFree);
}

bool WarmupMgr::CanRebound(t_Player *player, t_Ball *ball) {
  if (!ball) ball = player->m_personRecord.m_targetBall;
  const TeamBlock &b = Block(TeamOf(player));
  const int j = BallIndex(b, ball);
  return j >= 0 && b.m_ballState[j] == BallFree;
}

t_Player *WarmupMgr::ChoosePassRcvr(t_Player *passer) {
  t_Ball *ball = HeldBall(passer);
  if (!ball) return nullptr;
  const int team = TeamOf(passer);
  const TeamBlock &b = Block(team);
  t_Player *best = nullptr;
  float nearest = 100000.0f;
  for (int k = 0; k < kSlots; ++k) {
    // The passer is in StepPass, so this test leaves him out as well.
    if (b.m_step[k] != StepWait) continue;
    t_Player *p = PlayerOf(team, k);
    const float d = GetBallDistance(p, ball);
    if (d < nearest) {
      nearest = d;
      best = p;
    }
  }
  return best;
}

void WarmupMgr::Stop() {
  ShotHistory.Init();
  BallViewer *viewer = BallViewer::g_ballViewer;
  for (int n = 1; n <= 2 * kBalls; ++n) {
    t_Ball &ball = PracticeBall(n);
    if (viewer) viewer->RemoveBall(n);
    ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
    ball.SetActive(false);
  }
  t_Ball &game = t_Ball::g_gameBall;
  game.SetActive(true);
  if (viewer) viewer->AddBall(0);
  for (t_Player &p : Player) {
    StopTasks(&p);
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    p.m_playerPhysic.ClearAction();
    // Leaves nobody pointing at a practice ball, all of which were switched off above.
    p.m_personRecord.m_targetBall = &game;
    if (p.m_currentSkill) p.m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  }
  RemoveWarmups();
}

void TaskTakePracticeShot(t_Player *player) {
  if (!InPreGame()) {
    StopTasks(player);
    return;
  }
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.GetCPUGotoActionType();
  SetWarmupPosition(player, 1);
  physic.GotoStop(7, true);
  // One shot at a time for each side: he waits on his spot until the last one has been collected.
  if (!player->m_atTarget || gWarmupMgr.AnyBallInShot(player)) return;
  gWarmupMgr.SetBallInShot(player);
  const int shot = player->m_ballSkill ? player->m_ballSkill->ShootBall(1, 1) : 0;
  if (host::traceEnabled()) host::trace("warm-up: player %d takes a practice shot%s", player->m_index, shot ? "" : " (refused)");
  StopTasks(player);
}

void TaskRetrieveBall(t_Player *player) {
  t_Ball *ball = TargetBall(player);
  t_PlayerPhysic &physic = player->m_playerPhysic;
  // Also the normal end of the task: once Update has marked the ball as held, by him or by
  // another, it can no longer be picked up.
  if (!InPreGame() || !gWarmupMgr.CanPickup(player, ball)) {
    // Makes his present position the target, so he does not run on after the ball.
    physic.SetTargetToPosition();
    StopTasks(player);
    return;
  }
  t_PickupSkill::GuidePersonToPickup(player);
  // Until the players' pickup clips come, the steering to the intercept and the hands taking a
  // ball that lies within their reach stand in for them.
  physic.GetCPUGotoActionType();
  physic.GotoStop(7, false);
  // The holder is checked on the ball itself, since the state CanPickup used dates from the last
  // Update and somebody may have taken it since.
  if (physic.CalcDistance(&ball->m_physic) < kPickupReach && ball->m_physic.m_position.y < kPickupHeight &&
      !ball->m_ai.m_holder && player->m_currentSkill) {
    player->m_currentSkill->GiveBallToPlayer(ball);
    if (host::traceEnabled()) host::trace("warm-up: player %d picks up a practice ball", player->m_index);
  }
}

void TaskWaitForAnyShot(t_Player *player) {
  if (!InPreGame()) {
    StopTasks(player);
    return;
  }
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const Vec3 spot = gWarmupMgr.GetNextPosition(player);
  const Vec3 away = gWarmupMgr.ClosestPlayerToMe(TeamOf(player), player);
  // Leans away by a tenth of the offset: a team-mate 60 inches off along +x moves the target 6
  // inches along -x. Clamping again keeps that from pushing him off the court.
  Vec3 target = spot - away * 0.1f;
  clampOnCourt(target);
  physic.SetTargetPosition(target.x, target.z, true);
  physic.SetTargetDirection(t_Basket::GetShooterDirection(player));
  physic.SetTurbo(false);
  if (player->m_atTarget) {
    player->m_action.SetActionWarmupIdle();
  } else {
    physic.GetCPUGotoActionType();
    physic.GotoContinue(7);
  }
  // Ends the task while a shot is up, so that SetPlayerTask can send the rebounder after it.
  if (gWarmupMgr.AnyBallInShot(player)) StopTasks(player);
}

void fe_WarmupIdleEndFrame(t_Player *player) {
  player->m_action.ClearAction();
  player->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  // Cleared after the stand is set, so no end event remains on it.
  player->m_events.m_endEvent = nullptr;
}
