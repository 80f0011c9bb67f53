/*
 * Runs a trip to the free-throw line, from handing out the spots to launching each attempt.
 * InitPlayersForFreeThrow picks the shooter, resets the shared FreeThrowManager and computes the
 * spots. Per-person tasks then walk players and referees there and record arrivals in m_atTarget,
 * which the referee under the basket checks before he passes to the shooter. A person's shot goes
 * through ReleaseControl's phases, driven by the sticks, while the computer's starts when a
 * countdown in TaskFreeThrowShoot runs out. Both end in an arc whose speed, angle and heading the
 * launch reads back. The tasks stop themselves once the game leaves the free-throw state.
 */
#include "game/ai/freethrow.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/fouls.h"
#include "game/ai/frame.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/padinput.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/referee.h"
#include "game/ai/rules.h"
#include "game/ai/skill.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/camera/SetPieceCam.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

CFreeThrowManager FreeThrowManager;
// The trigger level of the stick click. It trails the current power in steps, and ModifyShot moves
// it even while no clip is held.
float CFreeThrowManager::s_strig = 0.0f;

namespace {

struct Spot {
  float x, z, facing;
};

// x is taken times the shooter's attack direction.
constexpr Spot FreeThrowPosition[10] = {{310, 0, 81.2f},   {452, -109, 0},  {452, 109, 180}, {210, -150, 75},
                                        {210, 150, 105},   {417, 109, 180}, {497, -109, 0},  {497, 109, 180},
                                        {250, -200, 25},   {250, 200, 155}};
// A technical: everybody but the shooter waits on the mid-court line, facing the shooter's basket.
constexpr Spot TechnicalFreeThrowPosition[10] = {{310, 0, 81.2f}, {0, -60, 90},  {0, 60, 90},   {0, 180, 90},
                                                 {0, -180, 90},   {0, 0, 90},    {0, 120, 90},  {0, -120, 90},
                                                 {0, -240, 90},   {0, 240, 90}};
// Per shooter slot, his team-mates' slots for rows 1..4: the lane spots, then the outer ones.
constexpr int FreeThrowOffensePositions[5][4] = {{4, 2, 3, 1}, {4, 2, 3, 0}, {1, 4, 3, 0}, {4, 2, 0, 1}, {1, 2, 3, 0}};
// The defenders' slots for rows 5..9.
constexpr int FreeThrowDefensePositions[5] = {0, 4, 2, 3, 1};
// Only row 0 is mirrored by the attack direction. Rows 1 to 4 are written out for both ends, so
// SetPlayerPositions picks among them instead of changing signs.
constexpr Spot RefFreeThrowPosition[5] = {
    {336, 368, 180}, {228, -368, 45}, {-228, -368, -45}, {-590, -50, 90}, {590, -50, -90}};
// Cumulative percentages of the waiting fluffs 0..4 between attempts.
constexpr int16_t FreeThrowFluffTypeOccTable[6] = {10, 20, 30, 40, 50, 60};

constexpr float kArrived = 9.0f;        // inches: at his spot
constexpr float kLineArrived = 6.0f;    // the shooter at the line
constexpr float kDrifted = 12.0f;       // a waiting player this far off walks back
constexpr float kSnapRadius = 30.0f;
constexpr float kDegreesPerRadian = 57.29578f;

bool inFreeThrow() { return GameState.IsState(t_GameState::FreeThrow, 0); }

bool technical() { return Violation.m_technical != 0; }

// The per-player arrays are filled through this index but also read by loops that pair them with
// Player[i], so m_index must equal a player's place in Player. Null or out-of-range players give
// -1, which callers have to test before indexing.
int index(const t_Player *p) { return p && p->m_index >= 0 && p->m_index < kPlayers ? p->m_index : -1; }

// Ends the current clip's hold on the player. With m_endEvent null the finished clip has no
// handler left to fire, and the caller can start the next action from a plain stand.
void standStill(t_Player *p) {
  p->m_events.m_endEvent = nullptr;
  p->m_action.ClearAction();
  p->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
}

// Steers him to his spot, facing his spot's heading; the distance left.
float steerToSpot(t_Player *p) {
  const CFreeThrowManager &ft = FreeThrowManager;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.SetTargetPosition(ft.GetPlayerPosition(p), true);
  physic.SetDestDirection(ft.GetPlayerDirection(p));
  physic.GetCPUGotoActionType();
  return physic.GotoStop(7, true);
}

// The ball's own record says who holds it; a referee's skill may still point at a ball he let go.
bool holdsBall(const t_Referee *r) { return t_Ball::g_gameBall.m_ai.m_refereeHolder == r; }

// Called first by the player tasks that walk, react or wait. Once play has left the free-throw
// state it empties the player's sequences, and the caller must return at once because its spots no
// longer apply.
bool taskOver(t_Player *p) {
  if (inFreeThrow()) return false;
  p->m_tasks.ClearAllSequence();
  return true;
}

}  // namespace

void CFreeThrowManager::Init() {
  m_shooter = nullptr;
  m_human = 0;
  m_begun = m_atLine = 0;
  m_prepared = m_preparedHuman = m_allowShot = m_shotPending = 0;
  m_snapAllowed = 0;
  m_phase = PhaseNone;
  m_display = 0;
  m_shotsRecorded = m_shotsTaken = m_shotsAwarded = 0;
  m_ballReferee = nullptr;
  // Both flags start as done, since no attempt is in the air yet. ReleaseShot, or the computer's
  // last dribble, clears them when an attempt begins.
  m_missRecorded = m_ballReturned = 1;
  m_countdown = 1;
  m_release = Vec3(342.0f, 90.0f, 0.0f);
  m_clipRecord = nullptr;
  m_clipLength = 0.0f;
  Reset();
}

void CFreeThrowManager::SetShooter(t_Player *shooter) {
  // A replaced shooter must lose his line tasks, or he would go on counting down a shot. His
  // set-piece state is changed only if it still says free throw, so another state is left alone.
  if (m_shooter && m_shooter != shooter) {
    m_shooter->m_tasks.ClearAllSequence();
    if (m_shooter->m_state[2] == Person::SetPieceFreeThrow) m_shooter->m_state[2] = Person::SetPieceInPlay;
  }
  m_shooter = shooter;
  // The rating is scaled from percent, so 80 becomes 0.8. A shooter without a ratings table counts
  // as 0, which gives the steepest power curve and the widest turn in ReleaseControl.
  m_rating = shooter && shooter->m_ratings ? float(shooter->m_ratings[9]) / 100.0f : 0.0f;
  m_human = shooter && shooter->IsHumanPlayer();
  if (!m_human) GameGlobals::g_bInManFreeThrow = 0;
  DisableLeftDpad();
}

// Reads m_human, so it has to run after that field changes. Without a shooter who has a controller
// it does nothing, and the pad keeps its former setting.
void CFreeThrowManager::DisableLeftDpad() {
  if (!m_shooter || !m_shooter->HasController()) return;
  ulpadMgr.m_pad[m_shooter->m_pad].m_leftAlwaysAnalog = m_human ? 1 : 0;
}

void CFreeThrowManager::SetHuman(bool human) {
  const int32_t h = human ? 1 : 0;
  // Going from a person to the computer takes down the arc display and resets the free-throw
  // camera. This part runs even before Begin, whereas switching to a person takes effect only once
  // m_begun is set.
  if (m_human && h != m_human) {
    m_human = h;
    SetDisplay(false);
    if (freethrowCam *cam = CameraMgr.m_freethrowCam) {
      cam->Select(0);
      cam->ComputeDelta(true);
    }
  }
  if (m_begun) {
    m_human = h;
    GameGlobals::g_bInManFreeThrow = h;
  }
  DisableLeftDpad();
}

void CFreeThrowManager::Stop() {
  m_begun = m_atLine = m_human = 0;
  // The d-pad drives the stick again once the trip is over.
  DisableLeftDpad();
}

void CFreeThrowManager::IncrementShot() {
  ++m_shotsTaken;
  // Marks the ball as away from the shooter. TaskFreeThrowShoot watches this flag and arms the
  // next attempt when he holds the ball again.
  m_ballAtShooter = 0;
  OverlayViewer::SetFreeThrowCount(m_shotsTaken, m_shotsAwarded);
}

void CFreeThrowManager::ReleaseShooter() {
  if (m_shooter) m_shooter->m_tasks.ClearAllSequence();
}

void CFreeThrowManager::SetNumberShots(int n) {
  m_shotsAwarded = n;
  OverlayViewer::SetFreeThrowCount(m_shotsTaken, n);
}

// A technical counts without further checks. Otherwise it takes a defensive foul with both a
// shooter and a violator on record, and either the violator's team in the penalty or a foul on a
// shot.
bool CFreeThrowManager::IsFreeThrowViolation() const {
  if (technical()) return true;
  if (Violation.m_kind != t_Violation::DefensiveFoul || !Violation.m_shooter || !Violation.m_violator) return false;
  return Fouls.IsTeamInPenalty(Violation.m_violator->m_team) || Violation.m_shooting;
}

void CFreeThrowManager::InitPlayersForFreeThrow() {
  // The fouled player, or a technical's shooter; a foul without one gives the line to the side's
  // first player rather than to nobody.
  t_Player *shooter = Violation.m_shooter;
  if (!shooter && Violation.m_violator) shooter = t_Player::FirstOfTeam(Violation.m_violator->m_team ^ 1);
  SetShooter(shooter);
  // SetShooter must run before Init so that the previous shooter is released, but Init wipes the
  // shooter, rating and human flag. They are kept aside and put back. Init therefore runs its
  // Reset with m_human at 0, which takes the computer branch and leaves the shot clock alone.
  t_Player *kept = m_shooter;
  const float rating = m_rating;
  const int human = m_human;
  Init();
  m_shooter = kept;
  m_rating = rating;
  m_human = human;

  m_shotPending = 1;
  // Has to follow Init, which zeroes both counts, because the overlay is sent the taken and
  // awarded numbers together.
  SetNumberShots(Violation.m_freeThrows);
  SetPlayerPositions();
  m_snapAllowed = 1;
  m_begun = m_atLine = 0;
  m_ballAtShooter = 1;

  // A shooting foul takes back the field-goal attempt just counted, but only for the fouled
  // shooter who took it: a foul in the penalty gives two shots without any attempt.
  t_Player *last = GameRules.m_lastPossession.m_player;
  if (m_shotsAwarded >= 2 && Violation.m_shooting && last && last == m_shooter && last->m_gameStats) {
    const int kind = t_Ball::g_gameBall.m_ai.m_shotDistance;
    const int side = last->m_team;
    // Adding 0 reads the counter without changing it. The test for more than 0 keeps the player's
    // attempts from going negative, and the team total is lowered only together with his.
    if ((kind == 3 || kind == 4) && last->m_gameStats->add(StatThreeAttempts, 0) > 0) {
      last->m_gameStats->add(StatThreeAttempts, -1);
      TeamGameStat[side].add(StatThreeAttempts, -1);
    } else if (last->m_gameStats->add(StatTwoAttempts, 0) > 0) {
      last->m_gameStats->add(StatTwoAttempts, -1);
      TeamGameStat[side].add(StatTwoAttempts, -1);
    }
  }
  m_ballReferee = RefereeMgr::GetClosestRefToBall(true, nullptr);
  if (host::traceEnabled())
    host::trace("free throws: player %d shoots %d", m_shooter ? m_shooter->m_index : -1, m_shotsAwarded);
}

// Lays out the spots for the basket the shooter attacks and clears the arrival flags. Without a
// shooter only the flags are cleared, and the former spots and direction stay.
void CFreeThrowManager::SetPlayerPositions() {
  for (int32_t &f : m_atTarget) f = 0;
  if (!m_shooter) return;
  const bool tech = technical();
  const Spot *table = tech ? TechnicalFreeThrowPosition : FreeThrowPosition;
  const float s = t_Basket::GetDirection(m_shooter) < 0 ? -1.0f : 1.0f;
  m_direction = s;
  m_otherEnd = s < 0;
  auto place = [&](const t_Player *p, int row, bool keepFacing) {
    const int i = index(p);
    if (i < 0) return;
    m_playerSpot[i] = Vec3(table[row].x * s, 0.0f, table[row].z);
    // Headings of 0 and 180 look across the lane and are right at both ends, so those rows keep
    // them. The others are negated with x: row 3, (210, -150) facing 75, becomes (-210, -150)
    // facing -75 when s is -1.
    m_playerFacing[i] = keepFacing ? table[row].facing : table[row].facing * s;
  };
  place(m_shooter, 0, false);
  const int team = m_shooter->m_team;
  const int slot = m_shooter->m_position >= 0 && m_shooter->m_position < 5 ? m_shooter->m_position : 0;
  // A shooter in position 2 uses the row {1, 4, 3, 0}, so his team-mates in slots 1 and 4 take the
  // lane spots of rows 1 and 2, and slots 3 and 0 stand further out. In a technical nobody keeps
  // an unmirrored heading.
  for (int k = 0; k < 4; ++k) place(&Player[team * 5 + FreeThrowOffensePositions[slot][k]], k + 1, k < 2 && !tech);
  for (int k = 0; k < 5; ++k) place(&Player[(team ^ 1) * 5 + FreeThrowDefensePositions[k]], k + 5, k < 3 && !tech);

  for (int zone = 0; zone < RefereeMgr::kReferees; ++zone) {
    int row;
    float x;
    if (zone == 0) {
      row = 0;
      x = s < 0 ? -RefFreeThrowPosition[0].x : RefFreeThrowPosition[0].x;
    } else {
      // The referee near the shooter's baseline is in zone 2 when s is positive (row 4, x 590) and
      // in zone 1 when it is negative (row 3, x -590). UnderBasketReferee makes the same choice
      // from m_direction, so the two must change together.
      row = zone == 1 ? (s > 0 ? 1 : 3) : (s > 0 ? 4 : 2);
      x = RefFreeThrowPosition[row].x;
    }
    m_refereeSpot[zone] = Vec3(x, 0.0f, RefFreeThrowPosition[row].z);
    m_refereeFacing[zone] = RefFreeThrowPosition[row].facing;
  }
}

Vec3 CFreeThrowManager::GetPlayerPosition(const t_Player *player) const {
  const int i = index(player);
  return i < 0 ? Vec3() : m_playerSpot[i];
}

float CFreeThrowManager::GetPlayerDirection(const t_Player *player) const {
  const int i = index(player);
  return i < 0 ? 0.0f : m_playerFacing[i];
}

Vec3 CFreeThrowManager::GetRefereePosition(const t_Referee *referee) const {
  const int z = referee ? referee->GetRefZone() : -1;
  return z >= 0 && z < RefereeMgr::kReferees ? m_refereeSpot[z] : Vec3();
}

float CFreeThrowManager::GetRefereeDirection(const t_Referee *referee) const {
  const int z = referee ? referee->GetRefZone() : -1;
  return z >= 0 && z < RefereeMgr::kReferees ? m_refereeFacing[z] : 0.0f;
}

t_Referee *CFreeThrowManager::UnderBasketReferee() const { return RefereeMgr::GetRefInZone(m_direction > 0 ? 2 : 1); }

// Not a plain query: it stores the result in m_atTarget, which IsAllPlayersAtPositions reads
// later. A task that never calls this, such as a foul reaction, leaves its player's flag as it
// was, so after SetPlayerPositions he counts as not in place.
bool CFreeThrowManager::IsPlayerAtTarget(t_Player *player, float radius) {
  const int i = index(player);
  if (i < 0) return false;
  m_atTarget[i] = player->m_playerPhysic.IsNearTarget(radius);
  return m_atTarget[i] != 0;
}

bool CFreeThrowManager::IsAllPlayersAtPositions(bool requireBall) const {
  if (requireBall && !(m_shooter && m_shooter->HoldsBall())) return false;
  for (int i = 0; i < kPlayers; ++i)
    if (!m_atTarget[i]) return false;
  // In the last attempt the referee under the basket may already be on his way back to his place
  // in play, so his position is not waited for. Before that he must be within his stopping radius
  // and standing still.
  if (InLastShot()) return true;
  const t_Referee *under = UnderBasketReferee();
  if (!under) return true;
  const t_RefereePhysic &physic = under->m_refPhysic;
  const float d = t_Physic::CalcDistance(physic.GetPosition(), GetRefereePosition(under));
  return d < const_cast<t_RefereePhysic &>(physic).GetStopRadius() && !physic.IsMoving();
}

// Chooses the waiting animation from who has the ball and which attempt it is, and stores -1 for
// none. SetPlayerPositions should have run first, since the position tests expect players at their
// lane spots.
void CFreeThrowManager::SetFreeThrowFluffType(t_Player *p) {
  const int i = index(p);
  if (i < 0) return;
  int type = -1;
  if (m_shooter && m_shooter->HoldsBall()) {
    if (InLastShot()) {
      const Vec3 &at = p->m_playerPhysic.GetPosition();
      const float ax = std::fabs(at.x);
      // The type depends on the side of the lane and the distance from mid-court. A player at
      // (452, -109) has opposite signs and lies within 470, so he gets 6; one at (497, 109) has
      // equal signs and lies beyond it, so he gets 7.
      if (ax > 430.0f)
        type = (at.x > 0) != (at.z > 0) ? (ax <= 470.0f ? 6 : 5) : (ax <= 470.0f ? 8 : 7);
      else if (ax > 400.0f)
        type = 1;
    } else {
      type = Random.Get(100u) < 51 ? -1 : 0;
    }
  } else if (!InFirstShot() && !InLastShot()) {
    // A draw of 34 is first below 40, the fourth entry, and gives type 3. Draws of 50 and up match
    // none of the five entries read, so about half the time the player just stands.
    const int r = int(Random.Get(100u));
    for (int k = 0; k < 5; ++k)
      if (r < FreeThrowFluffTypeOccTable[k]) {
        type = k;
        break;
      }
  }
  m_fluffType[i] = type;
  if (type >= 0) p->m_action.SetActionFreeThrowFluff(type);
}

// The shooter's task at the line. A person's shooter has it in his computer slot only: a task in
// his own slot would keep his pad's free-throw control from running, and the computer's countdown
// would shoot for him.
namespace {
void SetShooterTask(t_Player *p) {
  if (p->IsHumanPlayer()) {
    p->m_tasks.ClearAllSequence();
    p->m_tasks.SetCPUSequence(TaskFreeThrowShoot);
  } else {
    p->m_tasks.SetAllSequence(TaskFreeThrowShoot);
  }
}
}  // namespace

// The order of the cases matters. A shooter with an attempt behind him stays at the line, then
// foul reactions are played, and only then is the player sent walking. When a reaction clip ends,
// its frame event calls this again for the walk.
void CFreeThrowManager::SetPlayerTask(t_Player *p) {
  if (!p) return;
  if (p == m_shooter && m_shotsAwarded >= 2 && m_shotsTaken >= 1) {
    p->m_playerPhysic.SetTargetPosition(GetPlayerPosition(p), true);
    SetShooterTask(p);
    return;
  }
  if (p == Fouls.m_fouler) {
    p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
    if (p->m_action.SetActionFoulReaction(true)) {
      p->m_tasks.SetAllSequence(TaskFoulerReaction);
      return;
    }
    // The reaction could not start, so the foul role is dropped and the player falls through to
    // the normal walk in this same call.
    Fouls.ResetFouler();
  }
  if (p == Fouls.m_fouled) {
    p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
    if (!p->HoldsBall() && p->m_action.SetActionFoulReaction(false)) {
      p->m_tasks.SetAllSequence(TaskFouleeReaction);
      return;
    }
    Fouls.ResetFoulee();
  }
  using PlayerTask = void (*)(t_Player *);
  p->m_tasks.SetAllSequence(p == m_shooter ? PlayerTask(TaskGotoFreeThrowLine) : PlayerTask(TaskGotoFreeThrowPosition));
  p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  p->m_playerPhysic.SetTargetPosition(GetPlayerPosition(p), true);
  p->m_playerPhysic.GetCPUGotoActionType();
}

void CFreeThrowManager::SetPlayerTask(t_Referee *r) {
  if (!r) return;
  const t_BallAI &ai = t_Ball::g_gameBall.m_ai;
  const bool passToHim = ai.m_holdMode == t_BallAI::HoldPass && PassingCoach.m_refereeReceiver == r;
  // On the last attempt the referee under the basket goes back to his place in play.
  if (r == UnderBasketReferee() && InLastShot() && !technical() && (!InFirstShot() || passToHim))
    r->m_refTask.SetAllSequence(RefTaskGotoPosition);
  else
    r->m_refTask.SetAllSequence(TaskGotoFreeThrowPosition);
  r->m_refPhysic.SetCPUGotoAction(PersonPhysic::PhysJog);
}

// Throws the loose ball to the referee under the basket, aimed 48 above the floor at his present
// position, with the flight time taken from the distance. His new task then waits for the ball to
// come near.
void CFreeThrowManager::CalculateBallReturnToRef() {
  t_Referee *under = UnderBasketReferee();
  if (!under) return;
  t_BallPhysic &ball = t_Ball::g_gameBall.m_physic;
  const Vec3 &at = under->m_refPhysic.GetPosition();
  const Vec3 target(at.x, 48.0f, at.z);
  const int ticks = ball.GetPassBallFrames(target.x, target.z);
  ball.DoCalcPassBall(target, ticks);
  under->m_refTask.SetCPUSequence(RefTaskReturnBallAfterFreeThrow);
}

void CFreeThrowManager::SnapBallToRef() {
  t_Ball &ball = t_Ball::g_gameBall;
  t_Referee *under = UnderBasketReferee();
  // Leaves the ball alone when a player holds it or this referee already has it. A ball held by
  // another referee is taken away from him.
  if (!under || ball.m_ai.m_holder || ball.m_ai.m_refereeHolder == under) return;
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  // The ball is put at the referee's target rather than where he stands, and it is detached first
  // so that no former holder still claims it.
  ball.m_physic.m_position = under->m_refPhysic.m_target;
  ball.AttachBall(under);
  under->GetRefereeSkill()->GiveBallToPlayer(&ball);
}

void CFreeThrowManager::Begin(bool atLine) {
  m_atLine = atLine ? 1 : 0;
  // Opens SetHuman's second half: before this, asking for a person's control does not set m_human.
  m_begun = 1;
  m_shotsTaken = 0;
  m_spring.Init(5.0f, 0.0f, 60.0f, 0.0f);
}

void CFreeThrowManager::Reset() {
  m_phase = PhaseNone;
  if (m_human) {
    GameGlobals::g_bShotClockOn = 1;
    GameGlobals::g_nShotClockSeconds = 10;
    GameGlobals::g_nShotClockTenths = 0;
    m_otherEnd = m_direction < 0;
    m_phase = PhaseWait;
    // Only from the second attempt on does the reset itself hand the pad to the free-throw
    // handler. On the first one the shooter may still be walking to the line.
    if (m_shotsAwarded >= 2 && m_shotsTaken >= 1) HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerFreeThrow);
  } else {
    GameGlobals::g_bInManFreeThrow = 0;
  }
  DisableLeftDpad();
}

void CFreeThrowManager::SnapPlayersToPosition(bool includeShooter) {
  for (int i = 0; i < kPlayers; ++i) {
    t_Player &p = Player[i];
    if (&p == m_shooter && !includeShooter) continue;
    t_PlayerPhysic &physic = p.m_playerPhysic;
    Vec3 spot = m_playerSpot[i];
    // Players already within 30 inches are left to finish on foot with the task they have. Only
    // those further away are moved at once and given the waiting task.
    if (t_Physic::CalcDistance(physic.GetPosition(), spot) <= kSnapRadius) continue;
    physic.SnapToPosition(spot, m_playerFacing[i]);
    p.m_tasks.SetAllSequence(TaskWaitForFreeThrow);
    SetFreeThrowFluffType(&p);
  }
}

void CFreeThrowManager::SnapEveryoneToPosition() {
  m_snapAllowed = 0;
  // The shooter is left out and walks to the line himself, because his own task has to see him
  // arrive with the ball. Referees have no such distance test and are all placed on their spots.
  SnapPlayersToPosition(false);
  for (int zone = 0; zone < RefereeMgr::kReferees; ++zone) {
    t_Referee *r = RefereeMgr::GetRefInZone(zone);
    if (!r) continue;
    t_RefereePhysic &physic = r->m_refPhysic;
    physic.SetTargetPosition(m_refereeSpot[zone], false);
    physic.SetPositionToTarget();
    physic.SetModelPosition();
    physic.SetTargetDirection(m_refereeFacing[zone]);
    r->m_refTask.SetCPUSequence(TaskWaitForFreeThrow);
  }
}

// ---- The shot ----

void ClampShotToRim(float &aim, float &power) {
  float o;
  if (aim > 0.0f) {
    o = std::clamp(aim - 90.0f, -3.5f, 3.5f);
    aim = 90.0f + o;
  } else {
    o = std::clamp(aim + 90.0f, -3.5f, 3.5f);
    aim = o - 90.0f;
  }
  const float f = std::fabs(o) / 3.5f;
  const float low = 1.025f * f + 0.96f * (1.0f - f);
  const float high = 1.03f * f + 1.15f * (1.0f - f);
  if (power < low)
    power = low;
  else if (power > high)
    power = high;
}

float CFreeThrowManager::AdjustPower(float x, float e) {
  // Pulls below the dead zone arrive here as negative numbers, and pow of a negative base with a
  // fractional exponent is not a number.
  if (x < 0.0f) return 0.0f;
  // A normalised pull of 0.75 gives a power of exactly 1. Results within 0.018 of 1 also snap to
  // it, and the lower exponent of a good shooter widens that window: about 0.731 to 0.769 at
  // exponent 0.7, but 0.745 to 0.755 at 2.5.
  const float p = std::pow(x / 0.75f, e);
  return p >= 0.982f && p <= 1.018f ? 1.0f : p;
}

namespace {

// The shooter's playing clip: its time and playback rate.
Kinematics *ShooterBody(t_Player *shooter) {
  return shooter && shooter->m_model ? shooter->m_model->GetKinematics() : nullptr;
}

}  // namespace

void CFreeThrowManager::SetClipToEnd() {
  if (!m_clipRecord) return;
  if (Kinematics *body = ShooterBody(m_shooter)) {
    // Stops just short of the end and restores normal speed. ModifyShot froze the clip with a time
    // scale of 0, so without this it would never finish.
    body->SetAnimTime(m_clipLength - 0.01f);
    body->SetTimeScale(1.0f);
  }
}

// Runs once per aiming update with the current power p and heading d. It poses the shooter from
// the pull, clicks, looks for the release, then shifts the short history of both values.
void CFreeThrowManager::ModifyShot(float p, float d) {
  if (!m_shooter || !m_shooter->HoldsBall()) return;
  Kinematics *body = ShooterBody(m_shooter);
  // The clip is taken over only after any blend into it is finished. From then on its time scale
  // is 0, and the pull rather than the clock moves it.
  if (!m_clipRecord && body && !body->IsSegueRunning()) {
    m_clipRecord = m_shooter->m_model->GetSemantics(t_Anim::CurrentAnim(m_shooter));
    if (m_clipRecord) {
      m_clipLength = body->GetAction().m_duration;
      body->SetTimeScale(0.0f);
    }
  }
  if (m_clipRecord && body) {
    m_spring.SetTarget(std::max(m_h2, 0.0f));
    // Power is used as a fraction of the clip, smoothed by the spring: 0.5 shows the middle of the
    // shooting motion. Powers above 1 stop just before the end.
    body->SetAnimTime(std::min(m_spring.Update() * m_clipLength, m_clipLength - 0.01f));
  }
  bool click = false;
  // Going up, a click needs 0.05 more power, but coming back it needs a drop of 0.1, so a
  // trembling stick does not rattle. At a level of 0.50, a power of 0.56 clicks and moves the
  // level to 0.55, one step per update.
  if (p > s_strig + 0.05f) {
    s_strig += 0.05f;
    click = true;
  } else if (p < s_strig - 0.1f) {
    s_strig -= 0.1f;
    click = true;
  }
  if (click && m_clipRecord) soundFX.TriggerSoundFX(SfxMenuPushPop);
  // With powers of 1.0, 0.9 and now 0.7, m_h2 still holds 1.0. The drop of 0.3 counts as letting
  // go, and the shot keeps 1.0 instead of the falling value. A pull that never got above 0.5
  // cannot release this way.
  if (m_h2 > 0.5f && p - m_h2 < -0.25f) {
    // The easing lets go: the shot flies with the power held two steps before it.
    m_phase = PhaseRelease;
    m_aim = m_a2;
    float power = m_h2;
    ClampShotToRim(m_aim, power);
    m_h4 = power;
    FreethrowGfx::SetArcPower(power, power, power, m_aim);
    soundFX.TriggerSoundFX(SfxSwish);
    SetClipToEnd();
    return;
  }
  m_h4 = m_h3;
  m_h3 = m_h2;
  m_h2 = m_h1;
  m_h1 = p;
  m_a2 = m_a1;
  m_a1 = d;
  // The arc trails the sticks by three steps.
  FreethrowGfx::SetArcPower(m_h4, m_h4, m_h4, m_a2);
}

// Called with both sticks' backward pull. It does nothing unless a shot is pending and allowed,
// then advances one phase per call: wait for a pull, aim, release. A release found while aiming is
// therefore carried out on the next call.
void CFreeThrowManager::ReleaseControl(t_Player *player, float left, float right) {
  if (!m_shotPending || !m_allowShot) return;
  // Rescales the pull so that 0.2, the edge of the dead zone, becomes 0 and a full pull becomes 1.
  const float lN = (left - 0.2f) / 0.8f, rN = (right - 0.2f) / 0.8f;
  const float pull = (left + right) / 2.0f;
  const float power = AdjustPower((lN + rN) / 2.0f, 2.5f - 1.8f * m_rating);
  // Uneven sticks turn the shot, less so for better shooters. With pulls of 0.7 left and 0.9 right
  // and a rating of 0.8, the difference of 0.25 times -13 gives -3.25, so the heading is 86.75.
  // The average is 0.75, which is a power of 1.
  const float turn = std::clamp((rN - lN) * (40.0f * m_rating - 45.0f), -15.0f, 15.0f);
  const float aim = m_otherEnd ? turn - 90.0f : turn + 90.0f;
  switch (m_phase) {
    case PhaseWait:
      GameGlobals::g_nShotClockSeconds = 10;
      GameGlobals::g_nShotClockTenths = 0;
      if (pull > 0.2f) {
        m_spring.SnapTarget(0.0f);
        m_spring.SetTarget(0.0f);
        m_spring.Update();
        m_releaseTimer.Set(kReleaseTicks, false);
        // The spring and timer are set up on any pull, but aiming starts only with the ball in
        // hand. Otherwise the phase stays at waiting and the next call tries again.
        if (m_shooter && m_shooter->HoldsBall()) {
          FreethrowGfx::PowerArc();
          m_phase = PhaseAim;
          m_h1 = m_h2 = 0.0f;
          m_clipRecord = nullptr;
          m_a1 = m_a2 = m_aim;
          if (player) player->m_action.SetActionFreeThrowSetHuman();
        }
      }
      break;
    case PhaseAim:
      if (!m_releaseTimer.IsExpired() && m_releaseTimer.GetCount() > 0) {
        const int left = m_releaseTimer.GetCount();
        // Thirty ticks make a second, and the 0.9 keeps the display from dropping too early: 300
        // ticks show 10, 30 show 1, and 2 show 0.
        GameGlobals::g_nShotClockSeconds = int16_t(float(left) / 30.0f + 0.9f);
        GameGlobals::g_nShotClockTenths = 0;
        ModifyShot(power, aim);
        if (player) player->m_playerPhysic.SetTargetDirection(aim);
        // Sounds a warning at 150, 120, 90, 60 and 30 ticks left.
        if (left < 151 && left % 30 == 0) soundFX.TriggerSoundFX(SfxFreeThrowRelease);
        m_releaseTimer.Decrement();
      } else {
        // Held too long: it goes with what the arc shows.
        m_aim = m_a2;
        ClampShotToRim(m_aim, m_h4);
        FreethrowGfx::SetArcPower(m_h4, m_h4, m_h4, m_aim);
        soundFX.TriggerSoundFX(SfxFreeThrowRelease);
        m_phase = PhaseRelease;
        SetClipToEnd();
      }
      break;
    case PhaseRestart:
      m_otherEnd = m_direction < 0;
      m_phase = PhaseWait;
      break;
    case PhaseRelease:
      ReleaseShot();
      break;
    default:
      break;
  }
}

void CFreeThrowManager::ReleaseShot() {
  GameGlobals::g_bShotClockOn = 0;
  // After the last attempt play goes on, so the clock is reloaded with 24 seconds and runs.
  // Between attempts it just stays off.
  if (InLastShot()) {
    GameGlobals::g_nShotClockSeconds = 24;
    GameGlobals::g_nShotClockTenths = 0;
    GameGlobals::g_bShotClockOn = 1;
    GameGlobals::g_bInManFreeThrow = 0;
  }
  // The flag is cleared directly instead of through SetDisplay, so the arc is not finished here.
  // SetReleasePos still needs it when the ball leaves the hands.
  m_display = 0;
  m_phase = PhaseNone;
  // Must be cleared before another update, or the sticks or the countdown could start the same
  // attempt twice. TaskFreeThrowShoot sets it again when the ball is back.
  m_shotPending = 0;
  // The shot clip; its release frame hands the launch to the shot decision.
  if (m_shooter && m_shooter->m_ballSkill) m_shooter->m_ballSkill->FreeThrowShoot();
  m_missRecorded = m_ballReturned = 0;
}

void CFreeThrowManager::SetDisplay(bool on) {
  // Repeated calls with the same value do nothing, so switching on twice does not wipe a pull
  // already under way.
  if ((m_display != 0) == on) return;
  m_display = on;
  if (on) {
    ResetArc();
  } else {
    GameGlobals::g_bInManFreeThrow = 0;
    FreethrowGfx::DoneArc();
  }
}

// Starts a person's aim afresh: no power history, heading straight at the basket he attacks,
// waiting for a pull.
void CFreeThrowManager::ResetArc() {
  m_h1 = m_h2 = m_h3 = m_h4 = 0.0f;
  m_otherEnd = m_direction < 0;
  m_phase = PhaseWait;
  m_aim = m_a1 = m_a2 = m_otherEnd ? -90.0f : 90.0f;
  ReshapeArc();
  FreethrowGfx::SetArcPower(0.0f, 0.0f, 0.0f, m_aim);
  FreethrowGfx::CycleArc();
}

void CFreeThrowManager::ReshapeArc() {
  // The rating has a floor of 0.35 here, so weak shooters still get a usable arc. With a rating of
  // 0.8 the apex is 12.34, and the cutoff is 0.86 unless the option is 0, which fixes it at 0.95.
  const float r = std::max(m_rating, 0.35f);
  m_cutoff = Options->m_option[LowmemGameOptions::RatingMode] == 0 ? 0.95f : (70.0f * r + 30.0f) / 100.0f;
  m_apex = 0.8f * r + 11.7f;
  if (m_human) GameGlobals::g_bInManFreeThrow = 1;
  FreethrowGfx::SetRelease(m_release);
  FreethrowGfx::SetArc(m_otherEnd, m_apex, m_cutoff);
  FreethrowGfx::PerfectArc(false);
}

void CFreeThrowManager::DefaultCpuArc() {
  m_otherEnd = m_direction < 0;
  m_aim = m_otherEnd ? -90.0f : 90.0f;
  FreethrowGfx::SetRelease(m_release);
  FreethrowGfx::SetArc(m_otherEnd, 12.5f, 1.0f);
  FreethrowGfx::PerfectArc(true);
  GameGlobals::g_bInManFreeThrow = 0;
}

// Takes the point where the ball leaves the hand and settles the launch values from it. The
// caller's point is changed as well, because it is passed by reference.
void CFreeThrowManager::SetReleasePos(Vec3 &point) {
  if (point.y < 72.0f) point.y = 90.0f;
  // The arc is worked out for one end only, so a point at the other end is turned half round the
  // court's centre: (-340, 88, 12) becomes (340, 88, -12). m_otherEnd tells SetArc which end is
  // really meant.
  if (point.x < 0.0f) {
    point.x = -point.x;
    point.z = -point.z;
  }
  m_release = point;
  FreethrowGfx::SetRelease(m_release);
  // A person's arc is rebuilt with his own apex and cutoff and finished before its trajectory is
  // read. The computer gets the standard perfect arc, which ComputerTrajectory may then disturb.
  if (m_human) {
    FreethrowGfx::SetArc(m_otherEnd, m_apex, m_cutoff);
    FreethrowGfx::PerfectArc(false);
    FreethrowGfx::DoneArc();
    FreethrowGfx::GetArcTrajectory(m_speed, m_headingCorrection, m_angle);
  } else {
    DefaultCpuArc();
    ComputerTrajectory();
  }
}

void CFreeThrowManager::ComputerTrajectory() {
  FreethrowGfx::GetArcTrajectory(m_speed, m_headingCorrection, m_angle);
  // The adjusted rating is the chance that the perfect arc is kept untouched. Otherwise the shot
  // is disturbed below, and it may still go in.
  if (m_shooter && m_shooter->m_ratings && Random.Percent(t_Player::AdjustRating(m_shooter->m_ratings[9]))) return;
  const float g30 = float(Random.Get(30u));
  const float g5 = float(Random.Get(5u));
  // With a rating of 0.7 and draws of 20 and 4, the speed is multiplied by 0.991 and the heading
  // shifts by -1.3 degrees.
  m_speed *= 1.0f + 0.001f * ((1.0f - m_rating) * g30 - 15.0f);
  m_aim += (1.0f - m_rating) * g5 - 2.5f;
}

// The horizontal part of the launch speed, and GetYVelocity gives the vertical part. m_angle is in
// degrees and is converted for the trigonometry; both use the same scale, so the launch angle is
// kept.
float CFreeThrowManager::GetXZVelocity() const { return m_speed * std::cos(m_angle * 3.14159f / 180.0f) * 0.4f; }

float CFreeThrowManager::GetYVelocity() const { return m_speed * std::sin(m_angle * 3.14159f / 180.0f) * 0.4f; }

float CFreeThrowManager::GetXZDirection() const {
  // The heading correction could push the aim past the rim limits, so the sum is clamped again.
  // Only the direction matters here, and the power passed along is a dummy.
  float d = t_Physic::ClampDirection(m_aim) + m_headingCorrection;
  float unused = 1.0f;
  ClampShotToRim(d, unused);
  return d;
}

void CFreeThrowManager::TrajectoryControl(t_Player *, int pad) {
  if (pad < 0 || pad >= soPadMgr::kPorts) return;
  unsigned short &pressed = ulpadMgr.m_pad[pad].m_newPress;
  if (!(pressed & PAD_SELECT)) return;
  m_trajectoryView ^= 1;
  OverlayViewer::ToggleFreeThrowBar();
  // Clears all of this pad's new presses, not just Select, so later readers in the same update do
  // not react to them.
  pressed = 0;
}

FreeThrowControlHandler g_freeThrowControlHandler;

void FreeThrowControlHandler::Setup() {
  Controller.SetHandler(this);
  t_Player *shooter = FreeThrowManager.m_shooter;
  if (!shooter) return;
  // Only the computer's slot gets the shooting task. The player's own slot stays empty so that his
  // pad reaches Update.
  shooter->m_tasks.ClearAllSequence();
  shooter->m_tasks.SetCPUSequence(TaskFreeThrowShoot);
  int pad = shooter->m_pad;
  // The pad stored on the shooter may be out of range, in which case the controller manager is
  // asked. If that finds none either, no pad is assigned.
  if (pad < 0 || pad >= soPadMgr::kPorts) pad = Controller.GetPlayerController(shooter);
  if (pad >= 0 && pad < soPadMgr::kPorts) Controller.AssignPlayerController(shooter, pad);
}

bool FreeThrowControlHandler::PreUpdate(t_Player *player) {
  return player->m_action.IsAction(t_Action::ActionFreeThrow) || !player->m_action.IsActionCritical();
}

bool FreeThrowControlHandler::Update(t_Player *player, int pad) {
  FreeThrowManager.TrajectoryControl(player, pad);
  if (pad < 0 || pad >= soPadMgr::kPorts || player != FreeThrowManager.m_shooter) return true;
  // The sticks' vertical axes: -1 pushed fully up, about +1 pulled fully back.
  const ulPad &p = ulpadMgr.m_pad[pad];
  // A stick value of 128 is the centre and gives 0, while 255 gives about 0.99. Pushing up gives
  // negative values, which pull the average down and do not start a shot.
  FreeThrowManager.ReleaseControl(player, float(p.m_leftY - 128) / 128.0f, float(p.m_rightY - 128) / 128.0f);
  return true;
}

// ---- Tasks ----

void TaskFoulerReaction(t_Player *p) {
  if (taskOver(p)) return;
  p->m_playerPhysic.SetTargetPosition(FreeThrowManager.GetPlayerPosition(p), true);
  p->m_playerPhysic.SetDestDirection(FreeThrowManager.GetPlayerDirection(p));
}

void TaskFouleeReaction(t_Player *p) { TaskFoulerReaction(p); }

void TaskGotoFreeThrowPosition(t_Player *p) {
  if (taskOver(p)) return;
  if (p->m_action.IsActionFluff()) p->m_action.ClearAction();
  if (steerToSpot(p) < kArrived) {
    p->m_head.AnimateFace(t_HeadPhysic::faceFreeThrowLineUp, 2.0f);
    p->m_tasks.SetAllSequence(TaskWaitForFreeThrow);
    FreeThrowManager.SetFreeThrowFluffType(p);
  }
  FreeThrowManager.IsPlayerAtTarget(p, kArrived);
}

void TaskGotoFreeThrowLine(t_Player *p) {
  if (taskOver(p)) return;
  if (steerToSpot(p) < kLineArrived) {
    p->m_personRecord.m_dribbling = 0;
    p->m_playerPhysic.SetHandTarget(p->Record().m_hand);
    p->m_playerPhysic.SetDestDirection(t_Physic::CalcDirection(p->m_playerPhysic.GetPosition(), t_Basket::GetPosition(p)));
    // He changes to the shooting task only with the ball in his hands. Without it he stays in this
    // task, which keeps him at the line and tests again each time it runs.
    if (p->HoldsBall()) SetShooterTask(p);
  }
  FreeThrowManager.IsPlayerAtTarget(p, kArrived);
}

void TaskWaitForFreeThrow(t_Player *p) {
  if (taskOver(p)) return;
  CFreeThrowManager &ft = FreeThrowManager;
  // A player counts as arrived below 9 inches but is sent back only beyond 12. The gap stops him
  // from switching between walking and waiting over small shifts.
  if (t_Physic::CalcDistance(p->m_playerPhysic.GetPosition(), ft.GetPlayerPosition(p)) > kDrifted) {
    p->m_tasks.SetAllSequence(TaskGotoFreeThrowPosition);
    return;
  }
  // A person waiting in the lane may move his pad to a team-mate by icon.
  if (p->HasController()) {
    PadRead in(p->m_pad);
    if (in.Held(PAD_L2)) IconSwitch(p, p->m_pad, in);
  }
  ft.IsPlayerAtTarget(p, kDrifted);
}

// Runs while the shooter stands at the line. It notices the ball coming back, counts down the
// computer's shot and keeps him facing the rim.
void TaskFreeThrowShoot(t_Player *p) {
  if (!inFreeThrow()) {
    FreeThrowManager.ReleaseShooter();
    return;
  }
  CFreeThrowManager &ft = FreeThrowManager;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  // The ball back in his hands for the next attempt: it may be taken.
  if (!ft.m_ballAtShooter && (p->HoldsBall() || t_Ball::g_gameBall.m_ai.IsHolder(p))) {
    ft.m_ballAtShooter = 1;
    ft.m_shotPending = 1;
  }
  // The decider starts the shooter's countdown at the line; his task counts it down.
  if (p->m_ballSkill) p->m_ballSkill->m_timer.Decrement();
  if (ft.m_shotPending && ft.m_allowShot && p->m_ballSkill && p->m_ballSkill->m_timer.IsExpired()) {
    // The pending flag goes first, so the sticks can no longer start this attempt, and then
    // control passes to the computer before it shoots. For a person this also takes down his arc.
    ft.m_shotPending = 0;
    ft.SetHuman(false);
    p->m_ballSkill->FreeThrowCPU();
  }
  const float toRim = t_Physic::CalcDirection(physic.GetPosition(), t_Basket::GetPosition(p));
  physic.SetTargetDirection(toRim);
  physic.SetDestDirection(toRim);
  ft.IsPlayerAtTarget(p, kArrived);
}

void TaskGotoFreeThrowPosition(t_Referee *r) {
  if (!inFreeThrow()) {
    r->m_refTask.ClearAllSequence();
    return;
  }
  CFreeThrowManager &ft = FreeThrowManager;
  t_Ball &ball = t_Ball::g_gameBall;
  t_Referee *under = ft.UnderBasketReferee();
  const bool ballReferee = r == ft.m_ballReferee;
  // HoldNone means nobody has the ball. The follow-up must be set before the pickup begins, so
  // that he returns here to pass it on.
  if (ballReferee && ball.m_ai.m_holdMode == t_BallAI::HoldNone && !holdsBall(r)) {
    // He fetches the dead ball, then comes back to this task.
    r->m_refTask.SetFollowUpSequence(TaskGotoFreeThrowPosition);
    t_PickupSkill::GuidePersonToPickup(r);
    return;
  }
  if (ballReferee && holdsBall(r) && r != under) {
    // One pass: it flies once its clip reaches the release.
    if (under && ball.m_ai.m_holdMode != t_BallAI::HoldPass && under->m_refPhysic.IsAtTarget() &&
        !under->m_refPhysic.IsMoving())
      r->GetRefereeSkill()->PassBall(under);
    return;
  }
  if (r->m_refAction.IsActionCritical()) return;
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.SetTargetPosition(ft.GetRefereePosition(r), false);
  physic.SetDestDirection(ft.GetRefereeDirection(r));
  const bool there = physic.GotoStop(7, true) < kArrived;
  // The referee under the basket waits here for the ball, and the one who fetched it waits once he
  // has given it away. Any other referee stays in this task, which holds him on his spot.
  if (there && (r == under || (ballReferee && !holdsBall(r)))) r->m_refTask.SetAllSequence(TaskWaitForFreeThrow);
}

void TaskWaitForFreeThrow(t_Referee *r) {
  if (!inFreeThrow()) {
    r->m_refTask.ClearAllSequence();
    return;
  }
  CFreeThrowManager &ft = FreeThrowManager;
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.SetTargetPosition(ft.GetRefereePosition(r), false);
  physic.SetDestDirection(ft.GetRefereeDirection(r));
  physic.GotoStop(7, true);
  if (r != ft.UnderBasketReferee() || !holdsBall(r)) return;
  // With the ball already in this referee's hands the line-up is nearly complete, so it is no
  // longer cut short by snapping people to their places.
  ft.m_snapAllowed = 0;
  const t_Player *shooter = ft.m_shooter;
  // The return pass is held back until the players are on their spots and the shooter is still and
  // free to catch. The ball is not required in his hands, since this pass is what brings it.
  if (shooter && ft.IsAllPlayersAtPositions(false) && !shooter->m_playerPhysic.IsMoving() &&
      !shooter->m_action.IsActionCritical())
    r->m_refTask.SetAllSequence(RefTaskReturnBallAfterFreeThrow);
}

void RefTaskReturnBallAfterFreeThrow(t_Referee *r) {
  if (!inFreeThrow()) {
    r->m_refTask.ClearAllSequence();
    return;
  }
  t_Ball &ball = t_Ball::g_gameBall;
  t_RefereePhysic &physic = r->m_refPhysic;
  if (!holdsBall(r)) {
    const Vec3 d = ball.m_physic.m_position - physic.GetPosition();
    // The ball is caught when its x and z distances add up to less than 20; its height is not
    // tested. Until then he waits, and the pass to the shooter comes on a later run.
    if (std::fabs(d.x) + std::fabs(d.z) < 20.0f) {
      ball.AttachBall(r);
      r->GetRefereeSkill()->GiveBallToPlayer(&ball);
    }
    return;
  }
  t_Player *shooter = FreeThrowManager.m_shooter;
  if (!shooter || ball.m_ai.m_holdMode == t_BallAI::HoldPass) return;
  physic.SetTargetDirection(physic.CalcDirection(&shooter->m_playerPhysic));
  if (r->GetRefereeSkill()->PassBall(shooter)) r->m_state[2] = 0;
}

// ---- Frame events ----

void fe_FreeThrowStandEndFrame(t_Player *p) { p->m_action.SetActionFreeThrowDribble(FreeThrowManager.m_human != 0); }
void fe_FreeThrowStretchEndFrame(t_Player *p) { fe_FreeThrowStandEndFrame(p); }
void fe_FreeThrowDribbleEndFrame(t_Player *p) { p->m_action.SetActionFreeThrowStand(); }
// The computer's dribble leads into the set instead of back to the stand, and the set's end starts
// the shot. The attempt's result flags are opened here, before the ball is gone.
void fe_FreeThrowDribbleEndFrameCPU(t_Player *p) {
  p->m_action.SetActionFreeThrowSet2();
  FreeThrowManager.m_missRecorded = FreeThrowManager.m_ballReturned = 0;
  if (!FreeThrowManager.InLastShot()) CameraMgr.PostEvent(CamEvFreeThrow);
}
void fe_FreeThrowSetEndFrame(t_Player *p) { p->m_action.SetActionFreeThrowShoot(); }
void fe_freeThrowSetEnd(t_Player *p) { p->m_action.EnableXZTranslation(true); }
void fe_FreeThrowEndFrame(t_Player *p) {
  p->m_action.ClearAction();
  p->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
  p->m_action.SetActionStand(9);
  p->m_playerPhysic.GetModelOrientation();
  p->m_events.m_endEvent = nullptr;
  // Gives control back to a person whose shot the countdown took over, since TaskFreeThrowShoot
  // had switched him to the computer. It works only while the trip is still open.
  FreeThrowManager.SetHuman(p->IsHumanPlayer());
}

void fe_FreeThrowReleaseFrame(t_Player *p) {
  if (p->m_ballSkill) p->m_ballSkill->CalculateShot(p->m_personRecord.m_ball, 1, false);
  // The launch must happen once per clip, so the frame event removes itself and leaves the end
  // event to bring him back to a stand.
  p->m_events.m_frameEvent = nullptr;
  p->m_events.m_endEvent = fe_FreeThrowEndFrame;
}
void fe_FreeThrowFluffEndFrame(t_Player *p) {
  standStill(p);
  FreeThrowManager.SetFreeThrowFluffType(p);
}

void fe_FoulerEndFrame(t_Player *p) {
  standStill(p);
  // The reset comes before SetPlayerTask, which tests Fouls.m_fouler again and could otherwise
  // start the same reaction instead of the walk. The same order holds for the fouled player below.
  Fouls.ResetFouler();
  FreeThrowManager.SetPlayerTask(p);
}

void fe_FouleeEndFrame(t_Player *p) {
  standStill(p);
  Fouls.ResetFoulee();
  FreeThrowManager.SetPlayerTask(p);
}
