/*
 * Runs the jump ball from the gathering to the tap. Players and referees are given places and a
 * task that walks or pins them there, then a waiting task; a referee takes the game ball, and an
 * event of his toss clip switches its hold mode to the toss. That mode opens the jump to the
 * computer task and to the pads. CalculateTipOffJumpFrame must have stored a tick in the jumper's
 * current skill before TaskJumpForTipOff can match it against the ball's flight. AwardBallToWinner
 * then compares the ball's height with the jumpers' hands and sends it to a team-mate of the
 * winner.
 */
#include "game/ai/tipoff.h"

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/referee.h"
#include "game/ai/setpiecepos.h"
#include "game/sound/SoundFX.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

namespace {

// Indices into the Player array; fe_TipOffIntroEndFrame repeats the same two numbers as literals.
constexpr int kHomeJumper = 2, kAwayJumper = 7;
// Named outright because the jump tick is worked out before the jumper is playing this clip.
constexpr int kTipOffJumpClip = 58;
// The tap goes to one of the two players behind the jumper who won it.
const int8_t HomeTeamTipOffMembers[2] = {0, 3};
const int8_t AwayTeamTipOffMembers[2] = {5, 8};
// Cumulative chances (percent) of the waiting players' idle fluffs 0..9; the rest is none.
const int16_t FreeTipOffFluffTypeOccuranceTable[10] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
// The ball may lie this far above the tip's reach and still be touched (inches).
constexpr float kReachSpan = 8.0f;

bool IsState(t_GameState::State s) { return GameState.IsState(s, 0); }
bool IsJumper(const t_Player *p) { return p->m_index == kHomeJumper || p->m_index == kAwayJumper; }
bool InToss(int holdMode) { return holdMode == t_BallAI::HoldTipOffToss || holdMode == t_BallAI::HoldDroppedToss; }

// The frame of the tip-off jump at which his tip meets the ball.
t_Frame TipOffBallFrame(const t_Player *p) {
  // The stored number is halved and an odd half is dropped, so 37 gives frame 18. A negative
  // number gives a default frame.
  const int v = p->m_playerRecord.m_tipOffJumpFrame;
  return v < 0 ? t_Frame() : t_Frame(t_AnimFrame(v >> 1));
}

// Where his hand holds the ball at that frame of his current clip, from his feet, at his facing.
Vec3 TipAtBallFrame(t_Player *p) {
  return t_AnimPhysic::GetFullBallTrans(p, t_Anim::CurrentAnim(p), TipOffBallFrame(p), p->m_action.m_hand,
                                        p->m_playerPhysic.m_facing, false);
}

// The ball at height y can be touched by a tip reaching `reach`: within the span above it, and
// falling there or above the toss's tip height.
bool Reachable(float y, float previous, float reach, float tipHeight) {
  // With a reach of 110 and a tip height of 112, a ball at 111 rising from 109 does not count, but
  // the same ball falling from 113 does. At 114 it counts either way, and above 118 it never does.
  return reach <= y && y <= reach + kReachSpan && (y < previous || y > tipHeight);
}

void PinToTarget(t_Player *p) {
  p->m_playerPhysic.SetPositionToTarget();
  p->m_playerPhysic.SetModelPosition();
}

bool InTipOff() { return IsState(t_GameState::TipOff); }

}  // namespace

void InitPlayersForTipOff(bool forced) {
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
    t_PlayerPhysic &physic = p->m_playerPhysic;
    SetTipOffPosition(p, 1);
    p->m_tasks.SetAllSequence(TaskGotoTipOffPosition);
    // Drawn for each player, so that they do not all come in at the same gait.
    physic.SetCPUGotoAction(Random.Get(2u) == 1 ? PersonPhysic::PhysJog : PersonPhysic::PhysWalk);
    if (!forced) continue;
    // SetTipOffPosition has already set the target, so the snap puts him on the very spot he would
    // have walked to.
    Vec3 at = physic.m_target;
    physic.SnapToPosition(at, physic.m_destDirection);
    // Replaces the walking task given above.
    p->m_tasks.SetAllSequence(TaskForcedTipOffPosition);
  }
  t_Player::SetAllCollisionModes(PersonSkill::CollisionNormal);
}

// Walks until m_atTarget is set, then hands over to the waiting task. If the tip-off state ends
// first, the walk is dropped.
void TaskGotoTipOffPosition(t_Player *player) {
  if (!InTipOff()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.GotoStop(7, true);
  if (player->m_atTarget) {
    player->m_tasks.SetAllSequence(TaskWaitForTipOff);
    return;
  }
  if (!physic.IsWalking()) physic.GetCPUGotoActionType();
}

void TaskForcedTipOffPosition(t_Player *player) {
  // During a transition he is only held on his spot; the check on the game state waits until it is
  // over.
  if (player->m_action.InTransition()) {
    PinToTarget(player);
    return;
  }
  if (!InTipOff()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  PinToTarget(player);
  if (player->m_atTarget) player->m_tasks.SetAllSequence(TaskWaitForTipOff);
}

void GetTipOffFluffType(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  const unsigned r = Random.Get(100u);
  if (IsJumper(player)) {
    // Of the draws 0 to 99, 0-9 give type 3, 10-19 type 2, 20-39 type 5, and the rest none.
    record.m_tipOffIdle = r < 10 ? 3 : r < 20 ? 2 : r < 40 ? 5 : -1;
    player->m_action.ClearAction();
    record.m_tipOffWait.Set(30, false);
    return;
  }
  int type = -1;
  // The first entry above the draw wins: 12 passes 5 and 10, stops at 15 and gives type 2. A draw
  // of 50 or more leaves -1.
  for (int k = 0; k < 10; ++k) {
    if (int(r) < FreeTipOffFluffTypeOccuranceTable[k]) {
      type = k;
      break;
    }
  }
  record.m_tipOffIdle = type;
  record.m_tipOffWait.Set(15 + int(Random.Get(30u)), false);
}

// Ends at InPlay, not on leaving the tip-off state as the walking task does.
void TaskWaitForTipOff(t_Player *player) {
  if (IsState(t_GameState::InPlay)) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  // Only the jumpers are pinned each tick; the others are steered to their places by GotoStop.
  if (IsJumper(player)) PinToTarget(player);
  // The timer stands still while a fluff plays.
  if (player->m_action.IsAction(t_Action::ActionFluff)) return;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  physic.GetCPUGotoActionType();
  physic.GotoStop(15, true);
  PersonSkillSharedData &record = player->m_personRecord;
  t_Timer &timer = record.m_tipOffWait;
  timer.Decrement();
  if (!timer.m_expired && timer.m_count != 0) return;
  // The stored type is the fluff this wait was drawn for.
  const int due = record.m_tipOffIdle;
  // Draws the next type and wait, overwriting the stored type, which is why it was copied first.
  // If the fluff below is refused, this fresh wait keeps him from asking again on the next tick.
  GetTipOffFluffType(player);
  if (due < 0) return;
  if (player->m_action.SetActionTipOffFluff(due)) GetTipOffFluffType(player);
}

// Scans the rest of the toss for runs of ticks at which the ball is reachable, then picks a jump
// tick inside one of them. If ticks 20 to 25 are reachable, first is 19 and last is 24, and the
// result is 19 plus a draw over the span of 5. With no run, both stay at -1.
int CalculateTipOffJumpFrame(t_Ball *ball, int index) {
  t_Player *jumper = &Player[index];
  const t_Frame frame = TipOffBallFrame(jumper);
  const float reach =
      t_AnimPhysic::GetFullBallTrans(jumper, kTipOffJumpClip, frame, SequenceInfo::Right, 0.0f, false).y;
  // The game ticks that pass between the start of the jump and the contact frame.
  const int d = frame.GetGame(jumper);
  const t_BallFlight &flight = ball->m_flight;
  const float tipHeight = ball->m_physic.m_tipOffContactHeight;
  int first = -1, last = -1;
  bool inRun = false;
  // With no earlier height to compare, a ball above the floor cannot count as falling on the first
  // tick scanned; it has to be above the tip height.
  float previous = 0.0f;
  // Tick t is judged by the height a jump started a tick before it meets: a jump started at
  // flight tick j meets the ball d ticks on, at table entry j + d.
  for (int t = flight.m_currentTick; t <= flight.m_lastTick; ++t) {
    const float y = flight.GetPosition(d - 1, t).y;
    const bool reachable = Reachable(y, previous, reach, tipHeight);
    previous = y;
    if (reachable && !inRun) {
      first = t - 1;
      inRun = true;
    } else if (!reachable && inRun) {
      // Tick t has just failed, so t - 1 was the last good one, and the jump for it starts one
      // tick earlier still.
      last = t - 2;
      inRun = false;
      // Half the time the scan settles for this run. Otherwise it goes on, and a later run
      // replaces both ends; if none comes, this one stands.
      if (Random.Percent(50)) break;
    }
  }
  // A run still open at the end of the table closes with it.
  if (inRun) last = flight.m_lastTick - 1;
  const int span = last - first;
  // A run of a single tick has span 0, which leaves first as the answer.
  const int tick = first + int(Random.Get(unsigned(span > 0 ? span : 0)));
  // TaskJumpForTipOff reads this; a jumper without a current skill has no planned tick.
  if (jumper->m_currentSkill) jumper->m_currentSkill->m_tipOffFrame = tick;
  if (host::traceEnabled())
    host::trace("tip-off: player %d jumps at toss tick %d (reach %.1f, run %d..%d)", index, tick, reach, first, last);
  return tick;
}

void TaskJumpForTipOff(t_Player *player) {
  t_Ball &ball = t_Ball::g_gameBall;
  if (InToss(ball.m_ai.m_holdMode) && !player->m_action.IsActionTipoff()) {
    // He jumps late when the other jumper has just gone up and the ball will be in his reach.
    t_Player *other = &Player[player->m_index == kHomeJumper ? kAwayJumper : kHomeJumper];
    const t_BallFlight &flight = ball.m_flight;
    bool react = false;
    // Frame 0 means that the other jumper's clip has only just begun, so the reaction is open just
    // for that moment.
    if (other->m_action.IsActionTipoff() && t_AnimFixFrame::CurrentFrame(other).m_frame == 0) {
      // The height and the lead time come from the other man's clip and hand, not from this
      // player's own.
      const Vec3 q = TipAtBallFrame(other);
      const int d = TipOffBallFrame(other).GetGame(other);
      // The heights one tick before contact and at contact; the pair shows whether the ball will
      // be falling by then.
      const float y1 = flight.GetPosition(d - 1, t_BallFlight::kCurrentTick).y;
      const float y2 = flight.GetPosition(d, t_BallFlight::kCurrentTick).y;
      react = Reachable(y2, y1, q.y, ball.m_physic.m_tipOffContactHeight);
    }
    const int jumpTick = player->m_currentSkill ? player->m_currentSkill->m_tipOffFrame : -1;
    const int tick = flight.m_currentTick;
    // Flight tick 0 never matches a planned tick, though a reaction can still start the jump then.
    if ((tick != 0 && tick == jumpTick) || react) {
      player->m_action.SetActionTipOff();
      player->m_tasks.ClearAllSequence();
      if (host::traceEnabled()) host::trace("tip-off: player %d jumps at toss tick %d%s", player->m_index, tick,
                                            react ? " (reaction)" : "");
    }
  }
  // Also ends the task when he never jumped: once play is on or somebody holds the ball, there is
  // nothing left to jump for.
  if (IsState(t_GameState::InPlay) || ball.m_ai.m_holder) player->m_tasks.ClearAllSequence();
}

// Returns false and changes nothing until a hand meets the ball, so it can be asked tick after
// tick.
bool AwardBallToWinner(t_Ball *ball) {
  const int jumpers[2] = {kHomeJumper, kAwayJumper};
  bool touches[2] = {};
  Vec3 tip[2];
  const float y = ball->m_physic.m_position.y;
  for (int i = 0; i < 2; ++i) {
    t_Player *j = &Player[jumpers[i]];
    if (!j->m_action.IsActionTipoff()) continue;
    const t_Frame frame = TipOffBallFrame(j);
    // A jumper can touch the ball only while his clip shows exactly the contact frame; a tick
    // earlier or later does not count.
    if (frame.Value() < 0 || t_Frame(t_AnimFixFrame::CurrentFrame(j)).Value() != frame.Value()) continue;
    tip[i] = TipAtBallFrame(j);
    // Both heights stand on the floor under him.
    touches[i] = tip[i].y <= y && y <= tip[i].y + kReachSpan;
  }
  if (!touches[0] && !touches[1]) return false;
  // The receiver's slot is drawn before a tie is broken.
  const int slot = Random.Percent(50) ? 0 : 1;
  // From period value 4 on, the tip-off places are mirrored through the centre by turning the sign
  // of x and z.
  const float s = GameState.m_period >= 4 ? -1.0f : 1.0f;
  Vec3 contact[2];
  // Takes the hand's x and z from his tip-off place and keeps the ball's own height. Only the
  // winner's entry is used, so the one for a jumper who missed does not matter.
  for (int i = 0; i < 2; ++i) {
    const Vec3 row = TipOffRow(jumpers[i]);
    contact[i] = Vec3(tip[i].x + s * row.x, y, tip[i].z + s * row.z);
  }
  // A lone toucher wins; when both touch, a second draw decides.
  int winner = touches[0] ? 0 : 1;
  if (touches[0] && touches[1]) winner = Random.Percent(50) ? 0 : 1;
  // Moved before the release below, so the pass starts from the point of contact.
  ball->m_physic.m_position = contact[winner];
  GameState.m_openingTipWinner = winner;
  // Winner 0 sends the ball to player 0 or 3, winner 1 to player 5 or 8.
  t_Player *receiver = &Player[winner == 0 ? HomeTeamTipOffMembers[slot] : AwayTeamTipOffMembers[slot]];
  if (host::traceEnabled())
    host::trace("tip-off: player %d taps the ball at height %.1f to player %d", jumpers[winner], y, receiver->m_index);
  if (receiver->m_currentSkill) receiver->m_currentSkill->TipOffPassRelease(ball);
  ball->m_physic.SetModelPosition();
  ball->m_physic.ResetGravity();
  soundFX.TriggerSoundFX(SfxTip);
  return true;
}

namespace {

void PinToTarget(t_Referee *r) {
  t_RefereePhysic &physic = r->m_refPhysic;
  physic.SetPositionToTarget();
  physic.SetModelPosition();
}

// He takes the game ball from wherever it lies and bounces it.
void TakeGameBall(t_Referee *r) {
  t_Ball &ball = t_Ball::g_gameBall;
  // Detached first, so that an earlier holder does not keep it when the referee is given it.
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  r->m_pRefereeSkill->GiveBallToPlayer(&ball);
  if (host::traceEnabled()) host::trace("referee %d takes the ball for the toss", r->m_index);
  r->m_skillData.m_mayDribble = 1;
  r->m_skill->SetDribbleState(true);
}

void Stand(t_Referee *r) {
  r->m_refAction.ClearAction();
  r->m_refPhysic.ForceAction(PersonPhysic::PhysStand);
  r->m_refAction.SetActionStand(9);
}

}  // namespace

void TaskWaitForTipOff(t_Referee *referee) {
  if (GameState.IsState(t_GameState::InPlay, 0)) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  PinToTarget(referee);
  referee->m_refPhysic.GotoStop(7, true);
}

void TaskForcedTipOffPosition(t_Referee *referee) {
  // Unlike the players' version, this goes on after pinning, so a transition does not put off the
  // state check.
  if (referee->m_refAction.InTransition()) PinToTarget(referee);
  if (!InTipOff()) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  PinToTarget(referee);
  referee->m_refPhysic.GotoStop(7, true);
  if (!referee->m_refPhysic.IsAtTarget()) return;
  // Here only the referee of zone 0 takes the ball. If he already has it he stays in this task;
  // the others go on to stand and wait.
  if (referee->m_refZone == 0) {
    if (referee->HasBall()) return;  // the tosser keeps his place with the ball
    TakeGameBall(referee);
  }
  Stand(referee);
  referee->m_refTask.SetCPUSequence(TaskWaitForTipOff);
}

void TaskGotoTipOffPosition(t_Referee *referee) {
  if (!InTipOff()) {
    referee->m_refTask.ClearAllSequence();
    return;
  }
  referee->m_refPhysic.GotoStop(7, true);
  if (!referee->m_refPhysic.IsAtTarget()) return;
  referee->m_refTask.ClearAllSequence();
  if (referee->HasBall()) return;
  // When the referees walk in, whichever arrives while nobody holds the ball takes it, whatever
  // his zone.
  if (!t_Ball::g_gameBall.m_ai.m_holder) TakeGameBall(referee);
  Stand(referee);
}

void InitRefereesForTipOff(bool forced) {
  for (t_Referee *r = &RefereeMgr::Referee[0]; r; r = r->m_pNextReferee) {
    t_RefereePhysic &physic = r->m_refPhysic;
    SetTipOffPosition(r, 1);
    r->m_refTask.SetCPUSequence(TaskGotoTipOffPosition);
    physic.GetCPUGotoActionType();
    if (!forced) continue;
    // Overrides the walk chosen above, so he is placed standing and facing his final direction.
    physic.SetCPUGotoAction(PersonPhysic::PhysStand);
    physic.m_requestedPhysAction = PersonPhysic::PhysStand;
    PinToTarget(r);
    physic.SetAllDirection(physic.m_destDirection);
    r->m_refTask.SetCPUSequence(TaskForcedTipOffPosition);
  }
  RefereeMgr::SetAllCollisionModes(PersonSkill::CollisionNormal);
}

void fe_TipOffIntroEndFrame(t_Referee *referee) {
  t_RefAction &action = referee->m_refAction;
  action.ClearAction();
  // While another introduction clip can be started, the chain goes on. When none can, the toss
  // begins, and the players are put into their poses on the same frame.
  if (!action.SetActionTipOffIntro()) {
    action.SetActionTipOff();
    for (t_Player &p : Player) {
      if (p.m_index == 2 || p.m_index == 7)
        p.m_action.SetActionTipOffIdle();
      else
        p.m_action.SetActionStand(9);
      p.m_physic->GetModelOrientation();
    }
  }
  referee->m_refPhysic.GetModelOrientation();
}

void fe_RefReleaseBallOnTip(t_Referee *referee) {
  t_Ball *ball = referee->GetBall();
  // Only a ball still in the referee's hold is released, so a repeated event cannot restart the
  // toss. InToss accepts the new mode, and the jumpers may go from here on.
  if (ball && ball->m_ai.m_holdMode == t_BallAI::HoldReferee) ball->m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
}

void fe_TipOffEndFrame(t_Referee *referee) {
  t_RefereePhysic &physic = referee->m_refPhysic;
  referee->m_refAction.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  referee->m_refAction.SetActionStand(9);
  physic.GetModelOrientation();
  // Cleared last, so the stand starts with no end event left over from the toss.
  referee->m_refEvent.m_endEvent = nullptr;
}

void fe_TipOffLandFrame(t_Player *player) {
  soundFX.TriggerSoundFX(SfxLanding);
  // Removing the event keeps the landing sound to one per jump.
  player->m_events.m_frameEvent = nullptr;
}

namespace {
void StandAfterTipOffClip(t_Player *player) {
  player->m_action.ClearAction();
  player->m_playerPhysic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
}
}  // namespace

void fe_TipOffEndFrame(t_Player *player) {
  // The jump's end restores more than a fluff's does: scale, model orientation and normal
  // collisions as well as the stand.
  ResetScale(player);
  StandAfterTipOffClip(player);
  player->m_playerPhysic.GetModelOrientation();
  if (player->m_currentSkill) player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  player->m_events.m_endEvent = nullptr;
}

void fe_TipOffFluffEndFrame(t_Player *player) {
  StandAfterTipOffClip(player);
  player->m_events.m_endEvent = nullptr;
}

TipoffControlHandler g_tipoffControlHandler;

void TipoffControlHandler::Setup() {
  // Clearing drops the waiting task, which would otherwise go on pinning the jumpers to the floor.
  for (int i : {kHomeJumper, kAwayJumper}) {
    Player[i].m_tasks.ClearAllSequence();
    Player[i].m_tasks.SetCPUSequence(TaskJumpForTipOff);
  }
  Controller.SetHandler(this);
  for (int i : {kHomeJumper, kAwayJumper}) {
    t_Player *jumper = &Player[i];
    // A valid port is assigned anew after the handler is set; any other value becomes -1, meaning
    // no pad.
    const int pad = Controller.GetPlayerController(jumper);
    if (pad >= 0 && pad < soPadMgr::kPorts)
      Controller.AssignPlayerController(jumper, pad);
    else
      jumper->m_pad = -1;
  }
}

bool TipoffControlHandler::PreUpdate(t_Player *player) { return !player->m_action.IsActionCritical(); }

bool TipoffControlHandler::Update(t_Player *player, int pad) {
  TipOffLDHandler(player, pad);
  TipOffRDHandler(player, pad);
  return true;
}

bool TipoffControlHandler::TipOffLDHandler(t_Player *, int) { return true; }

bool TipoffControlHandler::TipOffRDHandler(t_Player *player, int pad) {
  // The range check must come first, as pad indexes the port array below.
  if (pad < 0 || pad >= soPadMgr::kPorts || !InToss(t_Ball::g_gameBall.m_ai.m_holdMode)) return true;
  unsigned short &pressed = ulpadMgr.m_pad[pad].m_newPress;
  if (pressed & PAD_TRIANGLE) {
    player->m_action.SetActionTipOff();
    // Takes the press out of the pad manager's own word, so code that reads it later does not act
    // on it again; other buttons stay.
    pressed = (unsigned short)(pressed & ~PAD_TRIANGLE);
  }
  return true;
}
