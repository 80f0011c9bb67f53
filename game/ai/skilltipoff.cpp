// The tip-off tap's catch: where the receiver's hands will meet the tapped ball and when his catch
// clip must start.
#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"

namespace {
constexpr int kTipOffCatchClip = 221;
}  // namespace

// Plans where and when the tap is met, returns both through point and frames, and leaves the clip,
// hand and timers in the person's record.
void PlayerSkill::CatchTipOff(SequenceInfo &sequence, t_Ball *ball, Vec3 &point, int &frames) {
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  const float dir = physic.CalcDirection(&ball->m_physic);
  const t_Frame firstBall(t_SemanticsFrame::FirstBallFrame(m_owner, sequence.m_animation));
  const int fbf = firstBall.GetGame();
  point = t_AnimPhysic::GetFullBallTrans(m_owner, sequence.m_animation, firstBall, sequence.m_hand, dir, false);
  // The clip's ball position is taken relative to the player, so his x and z are added; y stays as
  // the clip gives it.
  point.x += physic.m_position.x;
  point.z += physic.m_position.z;
  frames = ball->m_physic.GetPassBallFrames(point.x, point.z);
  // The catch clip needs fbf frames to reach the ball, so a shorter flight is stretched. With fbf
  // 10 and a flight of 8, frames becomes 12, then 13, giving a start timer of 1 and a timeout of
  // 17. In transition those are 22, 10 and 26.
  if (frames < fbf + 2) frames = fbf + 2;
  if (m_owner->m_action.InTransition() && frames < fbf + 11) frames = fbf + 11;
  frames += 1;
  PersonSkillSharedData &record = *m_person;
  record.m_catchAnim = sequence.m_animation;
  record.m_hand = sequence.m_hand;
  record.m_catchSequence = sequence;
  record.m_catchStartTimer.Set(frames - fbf - 2, true);
  record.m_catchTimeout.Set(frames + 4, true);
  physic.SetDestDirection(dir);
  m_owner->m_tasks.SetAllSequence(TaskReceiveTipoffPass);
}

void PlayerSkill::TipOffPassRelease(t_Ball *ball) {
  SequenceInfo sequence{kTipOffCatchClip, SequenceInfo::Right};
  Vec3 point;
  int frames = 0;
  // Must come before the launch, which takes its point and frames from here.
  CatchTipOff(sequence, ball, point, frames);
  ball->PassBall(t_Ball::PassTipOff, t_BallAI::HoldPass, point, frames, frames + 8, false, m_owner);
}
