// A referee's passes and the catches of whoever receives them: the set-up, the catch timing, the
// release frame and the per-tick passer and receiver tasks.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/lockcollision.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/padmgr.h"
#include "game/ai/rules.h"
#include "game/ai/soundai.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"
#include "game/viewer/ball/BallModel.h"

namespace {

// A player receiver gets clip 7 at any distance; clip 5 is chosen only between two referees.
constexpr int kRefPass = 7, kRefLongPass = 5;
constexpr float kLongRefPass = 144.0f;
constexpr int kPlayerCatchFromRef = 227, kRefCatch = 10;
constexpr int kArrivalSlack = 8;  // ticks past the planned arrival before a pass counts as missed
constexpr int kTurnovers = 16;    // the player and team statistic

bool IsState(t_GameState::State s) { return GameState.IsState(s, 0); }

// Goes through the skill, so the same code serves players and referees; both the skill and its
// person record must exist.
PersonSkillSharedData &RecordOf(Person *p) { return *p->m_skill->m_person; }

// The ball is anchored to his model and his clip holds it in a hand: at or past the clip's first
// ball frame.
bool BallInHandsOf(Person *p, t_Ball &ball) {
  // The anchor alone does not prove a catch: the receiver tasks anchor the ball to the receiver
  // while it is still flying towards him.
  if (!p->m_model || ball.GetBallAnchor() != p->m_model) return false;
  if (ball.m_model && ball.m_model->m_state.m_inHand) return true;
  // A clip without a ball frame gives a negative value and never counts as a catch here. With a
  // first ball frame of 12, frame 11 is too early and frame 12 is enough.
  const t_Frame first(t_SemanticsFrame::FirstBallFrame(p, t_Anim::CurrentAnim(p)));
  return first.Value() >= 0 && t_Frame(t_AnimFixFrame::CurrentFrame(p)).Value() >= first.Value();
}

}  // namespace

// Starts no action itself, but stores the target position from which ScheduleCatch measures the
// flight, so it has to run before SetupPass. That stored position is separate from the person
// TaskPassBall reads from the referee's skill.
SequenceInfo t_PassingCoach::GetPassType(t_Referee *passer, Person *target) {
  int clip = kRefPass;
  // At exactly 144 the normal clip is still used.
  if (target->m_type == Person::PersonReferee && passer->m_refPhysic.CalcDistance(target->m_physic) > kLongRefPass)
    clip = kRefLongPass;
  passer->m_skillData.m_passTarget = target->m_physic->m_position;
  return SequenceInfo{clip, SequenceInfo::Right};
}

namespace {
void SetPasserTask(t_Referee *passer) {
  using Task = void (*)(t_Referee *);
  // The casts pick the referee overloads, since TaskInboundPassBall also exists for players. Any
  // state but Inbound gets the free-throw task, which removes itself on its first tick unless the
  // state is FreeThrow.
  passer->m_refTask.SetCPUSequence(IsState(t_GameState::Inbound) ? Task(TaskInboundPassBall) : Task(TaskFreeThrowPassBall));
}
}  // namespace

// The passer's action must already hold the pass clip and hand, because the timing is worked out
// from them.
void t_PassingCoach::SetupPass(t_Referee *passer, t_Player *receiver) {
  SetPasserTask(passer);
  // In a state other than these three the receiver gets no new task, though he is still recorded
  // and his timers are set.
  if (IsState(t_GameState::InPlay))
    receiver->m_tasks.SetAllSequence(TaskInGameReceiveStandingPass);
  else if (IsState(t_GameState::Inbound) || IsState(t_GameState::FreeThrow))
    receiver->m_tasks.SetAllSequence(TaskInboundReceiveStandingPassFromRef);
  // This pointer also tells TaskInGameReceiveStandingPass that the ball comes from a referee and
  // not from a team-mate.
  m_refereePasser = passer;
  m_receiver = receiver;
  // Has to be stored before ScheduleCatch, which looks up the first ball frame of this clip. The
  // player catches with the hand of his current action, whereas a referee receiver always uses the
  // right.
  receiver->m_personRecord.m_catchSequence = SequenceInfo{kPlayerCatchFromRef, receiver->m_action.m_hand};
  const t_RefAction &pass = passer->m_refAction;
  ScheduleCatch(passer, pass.m_sequence, SequenceInfo::Hand(pass.m_hand), receiver);
}

void t_PassingCoach::SetupPass(t_Referee *passer, t_Referee *receiver) {
  SetPasserTask(passer);
  // As with the passer, everything outside Inbound falls to the free-throw task, which ends itself
  // if the state does not match.
  receiver->m_refTask.SetAllSequence(IsState(t_GameState::Inbound) ? TaskReceiveInboundPass : TaskReceiveFreeThrowPass);
  m_refereePasser = passer;
  m_refereeReceiver = receiver;
  receiver->m_skillData.m_catchSequence = SequenceInfo{kRefCatch, SequenceInfo::Right};
  const t_RefAction &pass = passer->m_refAction;
  ScheduleCatch(passer, pass.m_sequence, SequenceInfo::Hand(pass.m_hand), receiver);
}

// Works back from the arrival: the catch clip starts early enough for its first ball frame to fall
// when the ball gets there. With the release at tick 20, a flight of 30 and a ball frame at tick
// 12, the catch starts at 20 + 30 - 12 = 38 and the timeout is 58. PassBallToPerson sets the start
// timer again from the real flight, but leaves the timeout as it is.
void t_PassingCoach::ScheduleCatch(Person *passer, int clip, SequenceInfo::Hand hand, Person *receiver) {
  PersonSkillSharedData &from = RecordOf(passer), &to = RecordOf(receiver);
  const t_Frame release(t_SemanticsFrame::LastBallFrame(passer, clip));
  const int catchBall = t_Frame(t_SemanticsFrame::FirstBallFrame(receiver, to.m_catchSequence.m_animation)).GetGame();
  // The ball's own travel inside the pass clip up to the release.
  const Vec3 inClip = t_AnimPhysic::GetFullBallTrans(passer, clip, release, hand, 0.0f, true);
  // The clip itself carries the ball part of the way, so that horizontal stretch is taken off: 200
  // to the target with 30 covered in the clip leaves 170 to fly. The floor of 1 keeps the distance
  // positive when the target is closer than the clip's own reach.
  const float d = std::max(passer->m_physic->CalcDistance(from.m_passTarget) - std::hypot(inClip.x, inClip.z), 1.0f);
  const int flight = t_Physic::GetPassFrames(d);
  const int start = release.GetGame() + flight - catchBall;
  to.m_catchStartTimer.Set(start, true);
  // A catch clip that needs longer than release and flight together gives zero or less: 5 + 10 -
  // 20 = -5.
  if (start < 1) to.m_catchStartTimer.Decrement();  // it fires on the first task tick
  to.m_catchTimeout.Set(release.GetGame() + flight + kArrivalSlack, true);
}

// The receiver's catch sequence must be set beforehand, since the aim point, the flight time and
// the start timer all come from it.
void PassBallToPerson(t_Ball *ball, Person *r, t_Ball::PassToExecute kind, t_BallAI::HoldMode mode) {
  PersonSkillSharedData &record = *r->m_skill->m_person;
  const SequenceInfo c = record.m_catchSequence;
  const t_Frame ballFrame(t_SemanticsFrame::FirstBallFrame(r, c.m_animation));
  const float heading = r->m_physic->CalcDirection(&ball->m_physic);
  // Where his hands hold the ball at the catch, from the clip's start.
  Vec3 hands = t_AnimPhysic::GetFullBallTrans(r, c.m_animation, ballFrame, c.m_hand, 0.0f, true);

  const int ballTicks = ballFrame.GetGame(r);
  // wait is the time his hands still need to reach the ball frame; extra adds one tick as long as
  // the catch has not begun.
  int wait = ballTicks, extra = 1;
  bool catching = false;
  const t_Timer &start = record.m_catchStartTimer;
  // A start timer still counting means the catch lies ahead, even if his present clip happens to
  // be the same one.
  const bool startPending = !start.IsExpired() && start.GetCount() > 0;
  if (!startPending && t_Anim::CurrentAnim(r) == c.m_animation) {
    // He already plays the catch: aim at where his hands will be, from where his root is now.
    const t_Frame now(t_AnimFixFrame::CurrentFrame(r));
    // The hand position is measured from the clip's start, but his root has moved since then, so
    // the part already travelled is subtracted: hands at z 30 and a root at z 12 leave 18 in front
    // of him. The root is read without a hand, hence the mirrored x for a left-hand catch.
    Vec3 root = t_AnimPhysic::GetRootTrans(r, c.m_animation, now);
    if (c.m_hand == SequenceInfo::Left) root.x = -root.x;
    hands.x -= root.x;
    hands.z -= root.z;
    // Zero when the ball frame has already gone by, so that a late release does not give a
    // negative wait.
    wait = std::max(ballTicks - now.GetGame(r), 0);
    extra = 0;
    catching = true;
  }

  // Turns the clip-relative offset to the heading he will face and moves it to his place on the
  // floor. Only x and z get his position added.
  Vec3 target = t_Physic::Rotate2DVector(hands, heading);
  target.x += r->m_physic->m_position.x;
  target.z += r->m_physic->m_position.z;

  const int n = ball->m_physic.GetPassBallFrames(target.x, target.z);
  // The flight is never shorter than the catch needs. With 12 ticks to the ball frame, a flight of
  // 30 stays 30 and the catch starts after 30 - 12 - 1 = 17; a flight of 8 is stretched to 13 and
  // the catch starts after 0.
  const int f = std::max(n, wait + extra);
  record.m_catchAnim = c.m_animation;
  record.m_hand = c.m_hand;
  // A catch already running must not have its timer set again, as the receiver task would start
  // the clip a second time when it fired.
  if (!catching) record.m_catchStartTimer.Set(f - wait - extra, true);
  // The aim point assumes he faces the ball, so his heading is fixed to the same value; at another
  // heading his hands would be elsewhere when the ball comes.
  r->m_physic->SetTargetDirection(heading);
  r->m_physic->SetDestDirection(heading);
  // The receiver is handed over only when his catch is running. Otherwise his task anchors the
  // ball to him when the clip starts.
  ball->PassBall(kind, mode, target, f, f + 20, false, catching ? r : nullptr);
}

void fe_PassBallReleaseFrame(t_Referee *referee) {
  // The events below move on even when he has no ball, so the pass clip still gets its ending.
  if (t_Ball *ball = referee->GetBall()) referee->m_pRefereeSkill->PassBallRelease(ball);
  // Clearing the event makes the release happen once per pass; the end event is installed only
  // from here.
  referee->m_refEvent.m_frameEvent = nullptr;
  referee->m_refEvent.m_endEvent = fe_PassBallEndFrame;
}

// Puts the referee back into a stand and makes the place where he is his target, so no earlier
// target is left to move him. The end event is cleared so it cannot run again on a later clip.
void fe_PassBallEndFrame(t_Referee *referee) {
  t_RefereePhysic &physic = referee->m_refPhysic;
  referee->m_refAction.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  referee->m_refAction.SetActionStand(9);
  physic.GetModelOrientation();
  physic.SetTargetToPosition();
  referee->m_refEvent.m_endEvent = nullptr;
}

// Checks the state every tick, so a pass left over from a throw-in stops turning the referee as
// soon as play moves on.
void TaskInboundPassBall(t_Referee *referee) {
  if (IsState(t_GameState::Inbound))
    TaskPassBall(referee);
  else
    referee->m_refTask.ClearCPUSequence();
}

void TaskFreeThrowPassBall(t_Referee *referee) {
  if (IsState(t_GameState::FreeThrow))
    TaskPassBall(referee);
  else
    referee->m_refTask.ClearCPUSequence();
}

void TaskPassBall(t_Referee *referee) {
  Person *target = referee->m_pRefereeSkill->m_passTarget;
  t_Ball *ball = referee->GetBall();
  // Once the ball is released he no longer has one, and that ends the task; a missing target or a
  // loose ball ends it too.
  if (target && ball && ball->m_ai.m_holdMode != t_BallAI::HoldLoose) {
    t_RefereePhysic &physic = referee->m_refPhysic;
    // The clip throws into a quadrant of the body, so he turns by 90 degrees per quadrant away
    // from the target: for a target at 120 and quadrant 1 he faces 30.
    physic.SetTargetDirection(physic.CalcDirection(target->m_physic) - 90.0f * float(referee->m_skillData.m_passQuadrant));
    return;
  }
  referee->m_refTask.ClearCPUSequence();
  int32_t &setUp = referee->m_state[2];
  // Reset only after a pass to another referee, and only from these two values; after a pass to a
  // player the state is left alone.
  if (target && target->m_type == Person::PersonReferee && (setUp == 4 || setUp == 2)) setUp = 0;
}

void TaskReceiveInboundPass(t_Referee *referee) {
  if (IsState(t_GameState::Inbound))
    TaskReceiveStandingPass(referee);
  else
    referee->m_refTask.ClearAllSequence();
}

void TaskReceiveFreeThrowPass(t_Referee *referee) {
  if (IsState(t_GameState::FreeThrow))
    TaskReceiveStandingPass(referee);
  else
    referee->m_refTask.ClearAllSequence();
}

// Runs every tick until the ball is caught or the pass falls through. Both outcomes leave through
// end, which restores the collision mode and frees the coach's passer and receiver for the next
// pass.
void TaskReceiveStandingPass(t_Referee *referee) {
  t_PassingCoach &coach = PassingCoach;
  PersonSkillSharedData &record = referee->m_skillData;
  t_Ball &ball = record.m_targetBall ? *record.m_targetBall : t_Ball::g_gameBall;
  auto end = [&] {
    referee->m_refTask.ClearAllSequence();
    referee->m_state[2] = 0;
    referee->m_skill->SetCollisionMode(1);
    coach.ClearPasserAndReceiver();
  };
  // The pair may have been cleared elsewhere since the last tick; then nothing is left to wait
  // for.
  if (!coach.HasAPasserAndReceiver()) return end();
  t_RefereePhysic &physic = referee->m_refPhysic;
  // He turns to the ball only after reaching his target, so the turn does not disturb his walk
  // there.
  if (physic.IsAtTarget()) physic.SetTargetDirection(physic.CalcDirection(&ball.m_physic));

  if (record.m_catchStartTimer.IsTriggered()) {
    t_Referee *holder = ball.m_ai.m_refereeHolder;
    const bool inFlight = ball.m_ai.m_holdMode == t_BallAI::HoldPass;
    // The catch may start before the release, so a referee still in his passing action counts as
    // well as a ball in flight. With neither, the pass has come to nothing.
    if (!inFlight && !(holder && holder->m_refAction.IsActionPassing())) return end();
    referee->m_refAction.SetActionCatchBall(record.m_catchSequence.m_animation, record.m_catchSequence.m_hand, 1);
    // A ball still in the passer's hands must stay anchored to him; for such an early catch
    // PassBallToPerson gives the receiver to PassBall at the throw.
    if (!coach.m_missPass && inFlight) ball.AnchorBall(referee);
  }
  t_Referee *passer = coach.m_refereePasser;
  // The ball must have left the passer both as a possession and as an anchor before it can be
  // taken, otherwise it could be pulled from his hands.
  if (record.m_catchStartTimer.IsExpired() && passer && passer->GetBall() != &ball && passer->m_model &&
      ball.GetBallAnchor() != passer->m_model && BallInHandsOf(referee, ball)) {
    referee->m_pRefereeSkill->GiveBallToPlayer(&ball);
    soundFX.TriggerSoundFX(SfxCatch);
    if (host::traceEnabled()) host::trace("pass caught referee %d from referee %d", referee->m_index, passer->m_index);
    end();
  }
}

// Serves both kinds of pass in live play and picks the path anew each tick from the recorded
// referee passer.
void TaskInGameReceiveStandingPass(t_Player *player) {
  if (!IsState(t_GameState::InPlay))
    player->m_tasks.ClearAllSequence();
  else if (PassingCoach.m_refereePasser)
    TaskReceiveStandingPassFromRef(player);
  else
    TaskReceiveStandingPass(player);
}

// Valid in both states because the same task brings the ball to the inbounder and to the
// free-throw shooter.
void TaskInboundReceiveStandingPassFromRef(t_Player *player) {
  if (IsState(t_GameState::Inbound) || IsState(t_GameState::FreeThrow))
    TaskReceiveStandingPassFromRef(player);
  else
    player->m_tasks.ClearAllSequence();
}

void TaskReceiveStandingPassFromRef(t_Player *player) {
  t_PassingCoach &coach = PassingCoach;
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball &ball = record.m_targetBall ? *record.m_targetBall : t_Ball::g_gameBall;
  auto end = [&] {
    player->m_tasks.ClearAllSequence();
    player->m_skill->SetCollisionMode(1);
    // If the coach already holds a newer pass to someone else, that pair has to survive the end of
    // this task.
    if (!coach.HasAPasserAndReceiver() || coach.m_receiver == player) coach.ClearPasserAndReceiver();
  };
  if (!coach.HasAPasserAndReceiver()) return end();

  // The critical test comes first, so the timer is not queried during an action that must not be
  // interrupted.
  if (!player->m_action.IsActionCritical() && record.m_catchStartTimer.IsTriggered()) {
    t_Referee *holder = ball.m_ai.m_refereeHolder;
    const bool inFlight = ball.m_ai.m_holdMode == t_BallAI::HoldPass || ball.m_ai.m_holdMode == t_BallAI::HoldInboundPass;
    if (!inFlight && !(holder && holder->m_refAction.IsActionPassing())) return end();
    player->m_action.SetActionCatchBall(record.m_catchSequence.m_animation, record.m_catchSequence.m_hand, 1);
    if (!coach.m_missPass && inFlight) ball.AnchorBall(player);
  }
  t_Referee *passer = coach.m_refereePasser;
  if (passer && passer->GetBall() != &ball && ball.GetBallAnchor() != passer->m_model && BallInHandsOf(player, ball)) {
    static_cast<PlayerSkill *>(player->m_ballSkill)->GiveBallToPlayer(&ball);
    soundFX.TriggerSoundFX(SfxCatch);
    if (host::traceEnabled()) host::trace("pass caught player %d from referee %d", player->m_index, passer->m_index);
    // Must come before the follow-up task is set, because it clears all of his task sequences.
    end();
    if (IsState(t_GameState::Inbound)) {
      // The inbounder has the ball from the referee: his throw-in task readies him.
      player->m_state[2] = Person::SetPieceInbound;
      player->m_tasks.SetAllSequence(InboundManager.m_periodStart ? TaskInboundPeriodStart : TaskInboundDeadBall);
    } else if (!player->IsHumanPlayer() || !FreeThrowManager.m_human) {
      // Left out only for a human player while m_human is set; a computer player gets his task
      // regardless of it.
      FreeThrowManager.SetPlayerTask(player);
    }
    return;
  }
  // While waiting he stands still and keeps turning to the ball; once he holds it, his movement is
  // left alone.
  if (!player->HoldsBall()) {
    PersonPhysic &physic = *player->m_physic;
    physic.SetMovingLock(false);
    physic.SetTranslationMode(true);
    physic.SetTargetAction(PersonPhysic::PhysStand);
    physic.SetTargetDirection(physic.CalcDirection(&ball.m_physic));
  }
}

// Unlike the other catches this one needs no recorded passer and does not test for a ball in
// flight: the timer alone starts the clip and anchors the ball.
void TaskReceiveTipoffPass(t_Player *player) {
  t_PassingCoach &coach = PassingCoach;
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball &ball = record.m_targetBall ? *record.m_targetBall : t_Ball::g_gameBall;
  auto end = [&] {
    player->m_tasks.ClearAllSequence();
    player->m_skill->SetCollisionMode(1);
    if (!coach.HasAPasserAndReceiver() || coach.m_receiver == player) coach.ClearPasserAndReceiver();
  };
  // When the tip-off is over the pair is cleared whoever the receiver is, and the collision mode
  // is not touched.
  if (!IsState(t_GameState::TossBall)) {
    player->m_tasks.ClearAllSequence();
    coach.ClearPasserAndReceiver();
    return;
  }
  if (record.m_catchStartTimer.IsTriggered()) {
    player->m_action.SetActionCatchBall(record.m_catchSequence.m_animation, record.m_catchSequence.m_hand, 1);
    ball.AnchorBall(player);
  }
  if (BallInHandsOf(player, ball)) {
    static_cast<PlayerSkill *>(player->m_ballSkill)->GiveBallToPlayer(&ball);
    soundFX.TriggerSoundFX(SfxCatch);
    if (host::traceEnabled()) host::trace("pass caught player %d from the tip-off", player->m_index);
    // Tested after the ball is handed over, so the pad switch and the commentary follow only when
    // possession really lies with his team.
    if (ball.m_ai.m_possessionTeam == player->m_team) {
      coach.SetPreferredReceiverController();
      Comment::Catch(player->m_team, player->m_position);
    }
    end();
  }
}

// The passer's action must already hold the pass clip, and the receiver's catch kind must be
// recorded, since the tasks and the timing depend on both.
void t_PassingCoach::SetupPass(t_Player *passer, t_Player *receiver) {
  using Task = void (*)(t_Player *);
  // Cleared first, so the early return for other states leaves no old player pair behind.
  m_passer = m_receiver = nullptr;
  PersonSkillSharedData &to = receiver->m_personRecord;
  // Catch kinds 0 and 1 are caught standing, 2 walking and others running; game type 4 forces the
  // standing catch for every kind.
  const bool standing = to.m_catchKind == 0 || to.m_catchKind == 1 || (overlay && overlay->m_gameType == 4);
  Task pass = nullptr, receive = nullptr;
  if (IsState(t_GameState::InPlay)) {
    pass = TaskInGamePassBall;
    receive = standing ? Task(TaskInGameReceiveStandingPass) : Task(TaskInGameReceiveMovingPass);
  } else if (IsState(t_GameState::Inbound)) {
    pass = Task(TaskInboundPassBall);
    receive = standing ? Task(TaskInboundReceiveStandingPass) : Task(TaskInboundReceiveMovingPass);
  } else if (IsState(t_GameState::PreGame)) {
    pass = Task(TaskPassBall);
    receive = standing ? Task(TaskReceiveStandingPass) : Task(TaskReceiveMovingPass);
  } else {
    return;
  }
  passer->m_tasks.SetAllSequence(pass);
  receiver->m_tasks.SetAllSequence(receive);
  m_passer = passer;
  m_receiver = receiver;
  // The catch clip is chosen before ScheduleCatch, which needs its first ball frame to work out
  // the start.
  if (standing)
    to.m_catchSequence = GetStandCatchType(passer, receiver);
  else if (to.m_catchKind == 2)
    to.m_catchSequence = GetWalkCatchType(passer, receiver);
  else
    to.m_catchSequence = GetRunCatchType(passer, receiver);
  ScheduleCatch(passer, passer->m_action.m_animation, passer->m_action.m_hand, receiver);
  LockedCollision *lock = receiver->m_currentSkill ? receiver->m_currentSkill->m_player->m_lockedCollision : nullptr;
  // This phase stops ReceivePass from disabling the lock while he moves towards the catch; the
  // phase ends when the catch clip starts.
  if (to.m_locked && lock) lock->m_phase = LockedCollision::PhaseCatchingIn;
  // Stays in force until the end step of ReceivePass puts the normal collision mode back.
  if (receiver->m_currentSkill) receiver->m_currentSkill->SetCollisionMode(PersonSkill::CollisionAnchored);
  if (host::traceEnabled()) {
    const PersonSkillSharedData &from = passer->m_personRecord;
    std::string thieves;
    for (const t_Player *t : m_thieves) thieves += " " + std::to_string(t->m_index);
    // The traced flight is the timeout without its slack, so it also includes the ticks before the
    // release: a timeout of 58 is shown as 50.
    host::trace("pass player %d to %d kind %d clip %d catch %d flight %d thieves%s", passer->m_index, receiver->m_index,
                from.m_passKind, passer->m_action.m_animation, to.m_catchSequence.m_animation,
                to.m_catchTimeout.GetCount() - kArrivalSlack, thieves.empty() ? " none" : thieves.c_str());
  }
}

// A pass begun in live play carries on under the throw-in's task if the state changes to Inbound;
// any other state drops it.
void TaskInGamePassBall(t_Player *player) {
  if (IsState(t_GameState::InPlay))
    TaskPassBall(player);
  else if (IsState(t_GameState::Inbound))
    TaskInboundPassBall(player);
  else
    player->m_tasks.ClearAllSequence();
}

void TaskPassBall(t_Player *player) {
  t_PassingCoach &coach = PassingCoach;
  if (!coach.HasAPasserAndReceiver()) {
    player->m_tasks.ClearAllSequence();
    coach.ClearPasserAndReceiver();
    return;
  }
  // Null as soon as he no longer holds the ball, so the release itself ends the turning and the
  // task.
  t_Ball *ball = player->HoldsBall() ? player->m_personRecord.m_ball : nullptr;
  t_Player *receiver = player->m_ballSkill ? player->m_ballSkill->m_passReceiver : nullptr;
  if (receiver && ball && ball->m_ai.m_holdMode != t_BallAI::HoldLoose) {
    t_PlayerPhysic &physic = player->m_playerPhysic;
    physic.SetTargetDirection(t_Physic::GetPlayerDirection(player, receiver));
    return;
  }
  player->m_tasks.ClearAllSequence();
}

namespace {

// The receiving tasks of a player, standing or on the move.
void ReceivePass(t_Player *player, bool moving) {
  // Each tick goes through three steps in order: start the catch when its timer fires, settle who
  // gets the ball once the passer has let go, and steer the receiver as long as he has no ball.
  t_PassingCoach &coach = PassingCoach;
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball &ball = record.m_targetBall ? *record.m_targetBall : t_Ball::g_gameBall;
  LockedCollision *lock = player->m_currentSkill ? player->m_currentSkill->m_player->m_lockedCollision : nullptr;
  auto end = [&] {
    player->m_tasks.ClearAllSequence();
    // Switched on again on every exit, because a moving receiver may have had his lock disabled
    // below.
    if (lock) lock->m_enabled = 1;
    if (player->m_currentSkill) player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
    if (!coach.HasAPasserAndReceiver() || coach.m_receiver == player) coach.ClearPasserAndReceiver();
  };
  if (!coach.HasAPasserAndReceiver()) return end();
  const int catchKind = record.m_catchKind;
  // Without a lock-in catch under way, the lock is held off so that he can keep moving to the
  // ball.
  if (moving && lock && lock->m_phase != LockedCollision::PhaseCatchingIn) lock->m_enabled = 0;
  // Read once before the ball is anchored; the later branches of this tick rely on the same value.
  const bool inFlight = ball.m_ai.m_holdMode == t_BallAI::HoldPass || ball.m_ai.m_holdMode == t_BallAI::HoldInboundPass;
  if (!player->m_action.IsActionCritical() && record.m_catchStartTimer.IsTriggered()) {
    t_Player *holder = ball.m_ai.m_holder;
    // As with a referee's pass, the catch may begin while the passer is still in his passing
    // action.
    if (!inFlight && !(holder && holder->m_action.IsActionPassing())) return end();
    int physAction = PersonPhysic::PhysStand;
    if (moving) {
      // From here the walking or running catch drives him, so the lock between the two players is
      // given up first.
      if (lock && lock->m_phase == LockedCollision::PhaseCatchingIn) lock->m_phase = LockedCollision::PhaseNone;
      record.m_locked = 0;
      physAction = catchKind == 2 ? PersonPhysic::PhysWalk : PersonPhysic::PhysJog;
    }
    player->m_action.SetActionCatchBall(record.m_catchSequence.m_animation, record.m_catchSequence.m_hand, physAction);
    if (!coach.m_missPass && inFlight) ball.AnchorBall(player);
  }
  // Holds back everything below: during a critical action the ball is neither taken nor declared
  // missed, and his movement is not changed.
  if (player->m_action.IsActionCritical()) return;
  t_Player *passer = coach.m_passer;
  // The outcome is judged only after the catch was due to start and the ball has left the passer
  // as holder and as anchor.
  if (record.m_catchStartTimer.IsExpired() && passer && ball.m_ai.m_holder != passer &&
      !(passer->m_model && ball.GetBallAnchor() == passer->m_model)) {
    auto drop = [&] {
      if (host::traceEnabled()) host::trace("pass missed player %d from %d", player->m_index, passer->m_index);
      // The game ball is let go through the receiver's skill; other balls, or a receiver without a
      // current skill, use the plain detach.
      if (&ball == &t_Ball::g_gameBall && player->m_currentSkill)
        player->m_currentSkill->DontGiveBallToPlayer(t_BallAI::HoldLoose, t_BallAI::LooseMissedPass);
      else
        ball.DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseMissedPass);
      end();
    };
    if (coach.m_missPass) return drop();
    // The ball is not on its way to him. If it is in flight, or somebody else holds it, his task
    // is over; otherwise he waits another tick.
    if (!ball.IsPlayerAnchor(player)) {
      if (inFlight) {
        const t_Player *taker = ball.m_ai.m_holder;
        if (host::traceEnabled() && taker && taker->m_team != passer->m_team)
          host::trace("pass intercepted player %d from %d to %d", taker->m_index, passer->m_index, player->m_index);
        end();
      }
      if (ball.m_ai.m_holder && ball.m_ai.m_holder != player) end();
      return;
    }
    // The timeout is the one from ScheduleCatch, so a ball not in his hands 8 ticks after the
    // planned arrival is dropped. This is tested before the hands, so a catch on the tick of
    // expiry fails as well.
    if (player->m_state[2] == Person::SetPieceFalling || record.m_catchTimeout.IsExpired()) return drop();
    if (BallInHandsOf(player, ball)) {
      static_cast<PlayerSkill *>(player->m_ballSkill)->GiveBallToPlayer(&ball);
      soundFX.TriggerSoundFX(SfxCatch);
      if (host::traceEnabled())
        host::trace("pass caught player %d from %d clip %d", player->m_index, passer->m_index,
                    record.m_catchSequence.m_animation);
      // Only a pad-controlled receiver on the move goes straight into a dribble; a standing catch
      // leaves the dribble state unchanged.
      if (moving && player->m_currentSkill && Controller.GetPlayerController(player) >= 0)
        player->m_currentSkill->SetDribbleState(true);
      if (passer->m_team == player->m_team) {
        coach.SetPreferredReceiverController();
        // A catch by the other side is an interception, except in game type 5, where it has no
        // further effects.
        Comment::Catch(player->m_team, player->m_position);
      } else if (!(overlay && overlay->m_gameType == 5)) {
        if (host::traceEnabled())
          host::trace("pass intercepted player %d from %d", player->m_index, passer->m_index);
        // The turnover is charged to the player and team of the last recorded possession, not to
        // the passer of this pass.
        t_Player *last = GameRules.m_lastPossession.m_player;
        if (last && last->m_gameStats) last->m_gameStats->add(kTurnovers, 1);
        const int lastTeam = GameRules.m_lastPossession.m_team;
        // The team is used as an array index, so any value but 0 or 1 is kept out.
        if (TeamGameStat && (lastTeam == 0 || lastTeam == 1)) TeamGameStat[lastTeam].add(kTurnovers, 1);
        GameState.m_fastBreak = 1;
        voices.TriggerVoice(VoiceSteal, player->m_team);
        // A position of -1 stands for no known last player.
        SoundAI::Interception(player->m_team, player->m_position, last ? last->m_position : -1);
      }
      end();
      return;
    }
  }
  if (!player->HoldsBall()) {
    PersonPhysic &physic = *player->m_physic;
    if (moving) {
      // Keeps the gait that matches his catch kind, so he is already walking or jogging when the
      // moving catch begins.
      physic.SetTargetAction(catchKind == 2 ? PersonPhysic::PhysWalk : PersonPhysic::PhysJog);
      return;
    }
    physic.SetMovingLock(false);
    physic.SetTranslationMode(true);
    physic.SetTargetAction(PersonPhysic::PhysStand);
    // In the warm-up he turns to where the ball actually is.
    if (IsState(t_GameState::PreGame))
      physic.SetTargetDirection(physic.CalcDirection(ball.m_physic.m_position));
    else
      physic.SetTargetDirection(physic.CalcDirection(&ball.m_physic));
  }
}

}  // namespace

void TaskReceiveStandingPass(t_Player *player) { ReceivePass(player, false); }
void TaskReceiveMovingPass(t_Player *player) { ReceivePass(player, true); }

// Has no Inbound branch, unlike the passer's live-play task: any change of state ends the moving
// catch.
void TaskInGameReceiveMovingPass(t_Player *player) {
  if (IsState(t_GameState::InPlay))
    TaskReceiveMovingPass(player);
  else
    player->m_tasks.ClearAllSequence();
}

void TaskInboundReceiveMovingPass(t_Player *player) {
  if (IsState(t_GameState::Inbound))
    TaskReceiveMovingPass(player);
  else
    player->m_tasks.ClearAllSequence();
}

// ---- The throw-in pass ----

int BallPlayerSkill::InboundPassBall(t_Player *receiver) {
  // Refuses a missing receiver and a pass to himself before any pass data is touched.
  if (receiver == nullptr || receiver == m_owner) return 0;
  m_passReceiver = receiver;
  // Both flags are left from the previous pass and must be reset before the steal test below.
  PassingCoach.SetMissPass(false);
  PassingCoach.m_stealPossible = false;
  // The returned value is not used; what counts is the list of possible interceptors it records.
  PassingCoach.CheckForMissedPass(m_owner, receiver, 0);
  // Also stores the receiver's position as the pass target, which ScheduleCatch needs later on.
  const SequenceInfo pass = PassingCoach.GetInboundPassType(m_owner, receiver);
  // If the pass action cannot start, no task is given and 0 is returned, though the receiver stays
  // noted in the skill. SetupPass has to follow a successful start because it reads the clip from
  // the action.
  if (!m_owner->m_action.SetActionPass(pass.m_animation, pass.m_hand)) return 0;
  PassingCoach.SetupPass(m_owner, receiver);
  SoundAI::Pass(m_owner, receiver, Comment::PassInbound);
  return 1;
}

// Also reached from TaskInGamePassBall when live play turns into a throw-in during the pass.
void TaskInboundPassBall(t_Player *player) {
  if (IsState(t_GameState::Inbound))
    TaskPassBall(player);
  else
    player->m_tasks.ClearAllSequence();
}

// The receiver's counterpart: he stops waiting for the ball on the first tick outside Inbound.
void TaskInboundReceiveStandingPass(t_Player *player) {
  if (IsState(t_GameState::Inbound))
    TaskReceiveStandingPass(player);
  else
    player->m_tasks.ClearAllSequence();
}
