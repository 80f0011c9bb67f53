// A referee's passes and the catches of whoever receives them: the set-up, the catch timing, the
// release frame and the per-tick passer and receiver tasks.
#include <algorithm>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/ball/BallModel.h"

namespace {

constexpr int kRefPass = 7, kRefLongPass = 5;
constexpr float kLongRefPass = 144.0f;
constexpr int kPlayerCatchFromRef = 227, kRefCatch = 10;
constexpr int kArrivalSlack = 8;  // ticks past the planned arrival before a pass counts as missed

bool IsState(t_GameState::State s) { return GameState.IsState(s, 0); }

PersonSkillSharedData &RecordOf(Person *p) { return *p->m_skill->m_person; }

// The ball is anchored to his model and his clip holds it in a hand: at or past the clip's first
// ball frame.
bool BallInHandsOf(Person *p, t_Ball &ball) {
  if (!p->m_model || ball.GetBallAnchor() != p->m_model) return false;
  if (ball.m_model && ball.m_model->m_state.m_inHand) return true;
  const t_Frame first(t_SemanticsFrame::FirstBallFrame(p, t_Anim::CurrentAnim(p)));
  return first.Value() >= 0 && t_Frame(t_AnimFixFrame::CurrentFrame(p)).Value() >= first.Value();
}

}  // namespace

SequenceInfo t_PassingCoach::GetPassType(t_Referee *passer, Person *target) {
  int clip = kRefPass;
  if (target->m_type == Person::PersonReferee && passer->m_refPhysic.CalcDistance(target->m_physic) > kLongRefPass)
    clip = kRefLongPass;
  passer->m_skillData.m_passTarget = target->m_physic->m_position;
  return SequenceInfo{clip, SequenceInfo::Right};
}

namespace {
void SetPasserTask(t_Referee *passer) {
  passer->m_refTask.SetCPUSequence(IsState(t_GameState::Inbound) ? TaskInboundPassBall : TaskFreeThrowPassBall);
}
}  // namespace

void t_PassingCoach::SetupPass(t_Referee *passer, t_Player *receiver) {
  SetPasserTask(passer);
  if (IsState(t_GameState::InPlay))
    receiver->m_tasks.SetAllSequence(TaskInGameReceiveStandingPass);
  else if (IsState(t_GameState::Inbound) || IsState(t_GameState::FreeThrow))
    receiver->m_tasks.SetAllSequence(TaskInboundReceiveStandingPassFromRef);
  m_refereePasser = passer;
  m_receiver = receiver;
  receiver->m_personRecord.m_catchSequence = SequenceInfo{kPlayerCatchFromRef, receiver->m_action.m_hand};
  const t_RefAction &pass = passer->m_refAction;
  ScheduleCatch(passer, pass.m_sequence, SequenceInfo::Hand(pass.m_hand), receiver);
}

void t_PassingCoach::SetupPass(t_Referee *passer, t_Referee *receiver) {
  SetPasserTask(passer);
  receiver->m_refTask.SetAllSequence(IsState(t_GameState::Inbound) ? TaskReceiveInboundPass : TaskReceiveFreeThrowPass);
  m_refereePasser = passer;
  m_refereeReceiver = receiver;
  receiver->m_skillData.m_catchSequence = SequenceInfo{kRefCatch, SequenceInfo::Right};
  const t_RefAction &pass = passer->m_refAction;
  ScheduleCatch(passer, pass.m_sequence, SequenceInfo::Hand(pass.m_hand), receiver);
}

void t_PassingCoach::ScheduleCatch(Person *passer, int clip, SequenceInfo::Hand hand, Person *receiver) {
  PersonSkillSharedData &from = RecordOf(passer), &to = RecordOf(receiver);
  const t_Frame release(t_SemanticsFrame::LastBallFrame(passer, clip));
  const int catchBall = t_Frame(t_SemanticsFrame::FirstBallFrame(receiver, to.m_catchSequence.m_animation)).GetGame();
  // The ball's own travel inside the pass clip up to the release.
  const Vec3 inClip = t_AnimPhysic::GetFullBallTrans(passer, clip, release, hand, 0.0f, true);
  const float d = std::max(passer->m_physic->CalcDistance(from.m_passTarget) - std::hypot(inClip.x, inClip.z), 1.0f);
  const int flight = t_Physic::GetPassFrames(d);
  const int start = release.GetGame() + flight - catchBall;
  to.m_catchStartTimer.Set(start, true);
  if (start < 1) to.m_catchStartTimer.Decrement();  // it fires on the first task tick
  to.m_catchTimeout.Set(release.GetGame() + flight + kArrivalSlack, true);
}

void fe_PassBallReleaseFrame(t_Referee *referee) {
  if (t_Ball *ball = referee->GetBall()) referee->m_pRefereeSkill->PassBallRelease(ball);
  referee->m_refEvent.m_frameEvent = nullptr;
  referee->m_refEvent.m_endEvent = fe_PassBallEndFrame;
}

void fe_PassBallEndFrame(t_Referee *referee) {
  t_RefereePhysic &physic = referee->m_refPhysic;
  referee->m_refAction.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  referee->m_refAction.SetActionStand(9);
  physic.GetModelOrientation();
  physic.SetTargetToPosition();
  referee->m_refEvent.m_endEvent = nullptr;
}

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
  if (target && ball && ball->m_ai.m_holdMode != t_BallAI::HoldLoose) {
    t_RefereePhysic &physic = referee->m_refPhysic;
    physic.SetTargetDirection(physic.CalcDirection(target->m_physic) - 90.0f * float(referee->m_skillData.m_passQuadrant));
    return;
  }
  referee->m_refTask.ClearCPUSequence();
  int32_t &setUp = referee->m_state[2];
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
  if (!coach.HasAPasserAndReceiver()) return end();
  t_RefereePhysic &physic = referee->m_refPhysic;
  if (physic.IsAtTarget()) physic.SetTargetDirection(physic.CalcDirection(&ball.m_physic));

  if (record.m_catchStartTimer.IsTriggered()) {
    t_Referee *holder = ball.m_ai.m_refereeHolder;
    const bool inFlight = ball.m_ai.m_holdMode == t_BallAI::HoldPass;
    if (!inFlight && !(holder && holder->m_refAction.IsActionPassing())) return end();
    referee->m_refAction.SetActionCatchBall(record.m_catchSequence.m_animation, record.m_catchSequence.m_hand, 1);
    if (!coach.m_missPass && inFlight) ball.AnchorBall(referee);
  }
  t_Referee *passer = coach.m_refereePasser;
  if (record.m_catchStartTimer.IsExpired() && passer && passer->GetBall() != &ball && passer->m_model &&
      ball.GetBallAnchor() != passer->m_model && BallInHandsOf(referee, ball)) {
    referee->m_pRefereeSkill->GiveBallToPlayer(&ball);
    soundFX.TriggerSoundFX(SfxCatch);
    end();
  }
}

void TaskInGameReceiveStandingPass(t_Player *player) {
  if (IsState(t_GameState::InPlay))
    TaskReceiveStandingPassFromRef(player);
  else
    player->m_tasks.ClearAllSequence();
}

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
    if (!coach.HasAPasserAndReceiver() || coach.m_receiver == player) coach.ClearPasserAndReceiver();
  };
  if (!coach.HasAPasserAndReceiver()) return end();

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
    end();
    if (IsState(t_GameState::Inbound)) {
      // The inbounder has the ball from the referee: his throw-in task readies him.
      player->m_state[2] = Person::SetPieceInbound;
      player->m_tasks.SetAllSequence(InboundManager.m_periodStart ? TaskInboundPeriodStart : TaskInboundDeadBall);
    } else if (!player->IsHumanPlayer() || !FreeThrowManager.m_human) {
      FreeThrowManager.SetPlayerTask(player);
    }
    return;
  }
  if (!player->HoldsBall()) {
    PersonPhysic &physic = *player->m_physic;
    physic.SetMovingLock(false);
    physic.SetTranslationMode(true);
    physic.SetTargetAction(PersonPhysic::PhysStand);
    physic.SetTargetDirection(physic.CalcDirection(&ball.m_physic));
  }
}

void TaskReceiveTipoffPass(t_Player *player) {
  t_PassingCoach &coach = PassingCoach;
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball &ball = record.m_targetBall ? *record.m_targetBall : t_Ball::g_gameBall;
  auto end = [&] {
    player->m_tasks.ClearAllSequence();
    player->m_skill->SetCollisionMode(1);
    if (!coach.HasAPasserAndReceiver() || coach.m_receiver == player) coach.ClearPasserAndReceiver();
  };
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
    if (ball.m_ai.m_possessionTeam == player->m_team) Comment::Catch(player->m_team, player->m_position);
    end();
  }
}
