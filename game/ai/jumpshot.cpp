// Jump and hook shots from the start to the landing: the shot starter, the frame events of the shot
// clips, the release timing of a controller-driven shooter (his upper body waits at the release
// pose while he holds the button) and the jump-height bonus of good shooters.
#include <algorithm>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/ballphys.h"
#include "game/ai/basket.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

namespace {

// Bit of the shot button in the pad's released mask.
constexpr int kShotButton = 0x20;
constexpr int kShotField = 2;  // the release decision's jump-or-hook type
const float kPeriod = AnimFrameTime::s_framePeriod;

// Meter states of the shooter's record.
enum { MeterOff = 0, MeterArmed = 1, MeterAirborne = 2, MeterLanding = 4, MeterEnded = 8 };
// Meter results.
enum { ResultArmed = 0, ResultFarEarly = 1, ResultEarly = 2, ResultOnTime = 3, ResultLate = 4, ResultFarLate = 5,
       ResultNone = 6, ResultRunUp = 7 };

// A player without a record counts as hand 0.
int ShootingHand(const t_Player *p) { return p->m_record && p->m_record->m_hand ? 1 : 0; }

PlayerSkillSharedData &Record(t_Player *p) { return p->m_playerRecord; }
// The meter is armed for human shooters in ShootBall; for everyone else the frame events below let
// the ball go.
bool MeterRuns(t_Player *p) { return p->IsHumanPlayer() && Record(p).m_meterState != MeterOff; }

// A frame of his present clip in the watcher's units (half frames).
int ClipFrame(t_SemanticsFrame f) { return t_Frame(f).Value(); }
int LastJump(t_Player *p) { return ClipFrame(t_SemanticsFrame::LastJumpFrame(p, p->m_action.m_animation)); }
int LastBall(t_Player *p) { return ClipFrame(t_SemanticsFrame::LastBallFrame(p, p->m_action.m_animation)); }

// One event is pending at a time, so each handler of the shot queues its successor, or clears the
// slot when the chain is over.
void Next(t_Player *p, void (*event)(t_Player *), int frame) {
  p->m_events.m_frameEvent = event;
  p->m_events.m_triggerFrame = frame;
}

// The time in seconds of a frame of the clip's semantics.
float Seconds(t_SemanticsFrame f) { return float(f.m_frame) * kPeriod; }

const Kinematics *Body(const t_Player *p) { return p->m_model ? p->m_model->GetKinematics() : nullptr; }
// The lower body's clip time.
float LowerTime(const t_Player *p) {
  // A player without a model reads as time 0, the start of the clip.
  const Kinematics *body = Body(p);
  return body ? body->GetAction().GetTime() : 0.0f;
}

// The ball leaves from the shooting hand at the release (the match's bodies hold it at the root, a
// good four feet lower: a close shot would rise into the ring from below and a longer one would come
// down too flat).
void PlaceBallInShootingHand(t_Player *p, t_Ball *ball) {
  const HumanModel *model = p->m_model;
  if (!ball || !model || !ball->m_ai.IsHolder(p)) return;
  const int clip = p->m_action.m_animation;
  const Vec3 root = model->GetKinematics()->m_location;
  const Vec3 hand = t_AnimPhysic::GetReleaseBallTrans(p, clip, p->m_action.m_hand, p->m_playerPhysic.m_facing);
  ball->m_physic.m_position = t_BallPhysic::ShotReleaseClearOfRim(root + hand, t_Basket::GetPosition(p));
  if (host::traceEnabled()) {
    const Vec3 d = ball->m_physic.m_position - t_Basket::GetPosition(p);
    host::trace("jump release player %d clip %d ball %.1f %.1f %.1f from rim", p->m_index, clip, d.x, d.y, d.z);
  }
}

// The ball is moved to the hand first, because the shot is calculated from where it lies. The
// reset comes last, so a caller that needs the release frame must read it before calling this.
void Release(t_Player *p, t_Ball *ball) {
  PlaceBallInShootingHand(p, ball);
  if (p->m_ballSkill) p->m_ballSkill->CalculateShot(ball, kShotField, false);
  ShootingManager.Reset();
}

void fe_JumpShotReleaseFrame(t_Player *p);
void fe_JumpShotLateReleaseFrame(t_Player *p);
void fe_JumpShotLastJumpFrame(t_Player *p);

// Reached by shooters without a running meter. A computer player lets go here, a human if his
// release is already stored; otherwise the late handler is queued and lets the ball go for him.
// The release is read into a local first because Release resets the shooting manager.
void fe_JumpShotReleaseFrame(t_Player *p) {
  t_Ball *ball = p->m_personRecord.m_ball;
  const bool computer = p->IsComputerPlayer();
  const bool released = ShootingManager.m_releaseFrame >= 0;
  if ((computer && ball) || released) Release(p, ball);
  if (released || computer) {
    Next(p, fe_JumpShotLastJumpFrame, LastJump(p));
    SoundAI::ShotAttempt(p, 1, -1);
  } else {
    Next(p, fe_JumpShotLateReleaseFrame, LastBall(p));
  }
  ResetScale(p);
}

// The ball may have been lost since the release frame, so it is shot just when he still holds the
// game ball; the landing is queued either way.
void fe_JumpShotLateReleaseFrame(t_Player *p) {
  if (t_Ball::g_gameBall.m_ai.IsHolder(p)) Release(p, p->m_personRecord.m_ball);
  Next(p, fe_JumpShotLastJumpFrame, LastJump(p));
}

// He touches down: the meter's landing state lets TaskJumpShot judge a ball still in his hands,
// and the height bonus set at take-off is taken off again.
void fe_JumpShotLastJumpFrame(t_Player *p) {
  if (MeterRuns(p)) Record(p).m_meterState = MeterLanding;
  p->SetTranslationScale(Vec3::ONES);
  p->m_playerPhysic.GetModelOrientation();
  p->m_events.m_frameEvent = nullptr;
  soundFX.TriggerSoundFX(SfxLanding);
}

// A person's let-go of the shot button and the meter's grade of it (the control handler does not run
// while this task does).
void TraceRelease(const t_Player *p, const char *when) {
  if (host::traceEnabled())
    host::trace("human %d pad %d: shot release %s, meter %d", p->m_index, p->m_pad, when, p->m_playerRecord.m_meterResult);
}

// The shooter walks for holding the ball through the landing.
void CallTravelling(t_Player *p) {
  // The result is wiped before the call, so the shot carries no timing grade.
  PlayerSkillSharedData &rec = Record(p);
  rec.m_meterResult = ResultNone;
  rec.m_meterState = MeterLanding;
  CallViolation(p, t_Violation::Travelling, ViolationTravelling);
}

}  // namespace

// Take-off. A shooter who lost the ball on the run-up is put straight back on his feet and his
// task is dropped. Otherwise the jump gets its height bonus on the vertical axis alone, leaving
// the ground covered unchanged.
void fe_JumpShotFirstJumpFrame(t_Player *p) {
  if (!p->HoldsBall()) {
    if (MeterRuns(p)) p->m_tasks.ClearAllSequence();
    fe_JumpShotEndFrame(p);
    return;
  }
  p->SetTranslationScale(Vec3(1.0f, CalcJumpShotEnhancement(p), 1.0f));
  p->m_action.m_adjustedFrameRate = 1.0f;
  // With the meter running TaskJumpShot releases the ball, so the release event is skipped and the
  // landing queued at once.
  if (MeterRuns(p)) {
    Record(p).m_meterState = MeterAirborne;
    Next(p, fe_JumpShotLastJumpFrame, LastJump(p));
  } else {
    Next(p, fe_JumpShotReleaseFrame, LastBall(p));
  }
  // A practice ball's shot is no match attempt.
  if (p->m_ballSkill && p->m_personRecord.m_ball == &t_Ball::g_gameBall)
    p->m_ballSkill->SetShotAttempt(p->CheckToesOutside3PtLine());
}

// Puts the shooter back to standing with normal collision. The ended state makes TaskJumpShot, if
// it is still running, close itself on its next tick through its default case.
void fe_JumpShotEndFrame(t_Player *p) {
  if (MeterRuns(p)) Record(p).m_meterState = MeterEnded;
  p->SetTranslationScale(Vec3::ONES);
  p->m_action.ClearAction();
  t_PlayerPhysic &physic = p->m_playerPhysic;
  physic.ForceAction(PersonPhysic::PhysStand);
  p->m_action.SetActionStand(9);
  physic.SetTargetToPosition();
  physic.GetModelOrientation();
  if (p->m_currentSkill) p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  p->m_events.m_endEvent = nullptr;
}

// Returns 1 when a shot action started and 0 when it was refused; a post-up lock refuses it
// outright. The meter is switched off before anything is tried, so a refused shot leaves no old
// meter behind.
int BallPlayerSkill::ShootBall(int shotType, int style) {
  t_Player *p = m_owner;
  t_Ball *ball = m_person->m_ball;
  if (m_person->m_locked) return 0;
  PlayerSkillSharedData &rec = *m_player;
  rec.m_meterState = MeterOff;
  rec.m_meterResult = ResultNone;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  if (shotType == 1) {
    const float d = t_Basket::GetShooterDistance(p);
    // The order of these tests matters. Style 3 from a distance of 40 first becomes 1 and then,
    // being under 48, becomes 2; beyond 480 style 7 replaces whatever was asked for.
    if (style == 3 && d < 144.0f) style = 1;
    if (style != 2 && style != 3 && d < 48.0f) style = 2;
    if (d > 480.0f) style = 7;
    if (!p->m_action.SetActionJumpShot(style, SequenceInfo::Hand(ShootingHand(p)))) return 0;
    const Vec3 &at = physic.m_position;
    // Near the baseline and close to the middle the heading is fixed at plus or minus 90 degrees
    // by the basket's side, instead of the direction to the rim.
    const float heading = std::fabs(at.x) > 499.0f && std::fabs(at.z) < 72.0f
                              ? -90.0f * float(t_Basket::GetDirection(p))
                              : t_Basket::GetShooterDirection(p);
    physic.SetDestDirection(heading);
    physic.SetTargetDirection(heading);
    if (ball) ball->m_ai.m_shotType = t_BallAI::ShotJumpShot;
    // The limits are worked out from the clip that SetActionJumpShot has just chosen, so they must
    // come after it and before the task starts reading them.
    if (p->IsHumanPlayer() && p->m_action.IsAction(t_Action::ActionShot)) {
      SetupConsistentShotRelease();
      rec.m_meterState = MeterArmed;
      rec.m_meterResult = ResultArmed;
      p->m_tasks.SetHumanSequence(TaskJumpShot);
    }
    SoundAI::m_iJumperShotStyleSave = style;
  } else if (shotType == 2) {
    // The hook is squared to 0 or 180 degrees, whichever he faces more, and the hand follows from
    // that and the half of the court. At x 200, heading 180 gives hand 1 and heading 0 gives hand
    // 0.
    const float h = std::fabs(t_Physic::ClampDirection(physic.m_facing)) > 90.0f ? 180.0f : 0.0f;
    const bool right = (physic.m_position.x > 0.0f) == (h == 180.0f);
    if (!p->m_action.SetActionHookShot(style, SequenceInfo::Hand(right ? 1 : 0))) return 0;
    physic.SetDestDirection(h);
    physic.SetTargetDirection(h);
    if (ball) ball->m_ai.m_shotType = 3;  // the ball's hook-shot kind
    SoundAI::ShotAttempt(p, 2, style);
  } else {
    return 0;
  }
  m_shotStyle = style;
  return 1;
}

// A negative release frame means the button is still held, so the stored frame is kept at zero or
// above.
int BallPlayerSkill::ShootBallRelease() {
  ShootingManager.m_releaseFrame = std::max(0, m_owner->m_events.m_currentFrame);
  return 1;
}

// Turns the clip's frames into the time limits that TaskJumpShot compares with the lower body's
// time. For a jump from frame 20 to 40 the middle is 30; on time lies between frames 29 and 31,
// early starts at 27, and the fake limit falls at about frame 15.3.
void BallPlayerSkill::SetupConsistentShotRelease() {
  t_Player *p = m_owner;
  const int clip = p->m_action.m_animation;
  const t_SemanticsFrame fjf = t_SemanticsFrame::FirstJumpFrame(p, clip);
  const t_SemanticsFrame ljf = t_SemanticsFrame::LastJumpFrame(p, clip);
  const t_SemanticsFrame lbf = t_SemanticsFrame::LastBallFrame(p, clip);
  const float jump = Seconds(fjf), land = Seconds(ljf);
  m_jumpMiddle = Seconds(t_SemanticsFrame((fjf.m_frame + ljf.m_frame) / 2));
  // Capped at three frames, so a long jump does not widen the window.
  const float half = std::min((land - jump) * 0.5f, 3.0f * kPeriod);
  const float third = half * 0.333333f;
  m_veryEarlyLimit = m_jumpMiddle - half;
  m_earlyLimit = m_jumpMiddle - third;
  m_lateLimit = m_jumpMiddle + third;
  m_fakeLimit = jump * 0.766667f;
  const float d = t_Basket::GetShooterDistance(p);
  // The rating byte follows the distance: below 96, below 284.04, or farther out.
  const int byte = d < 96.0f ? 3 : d < 284.04f ? 4 : 10;
  const int rating = p->m_ratings ? t_Player::AdjustRating(p->m_ratings[byte]) : 0;
  // A good shooter gets up to 0.1 second more before a release counts as far late, but the limit
  // stays at least two frames ahead of the landing.
  m_veryLateLimit = std::min(m_jumpMiddle + half + 0.1f * std::min(1.0f, float(rating) / 100.0f),
                             Seconds(t_SemanticsFrame(ljf.m_frame - 2)));
  // Just short of the last ball frame, so the waiting arms stop before the frame in which the ball
  // leaves.
  m_releasePoseTime = Seconds(lbf) - 0.001f;
}

// Step for the upper body to catch up with a target time: one frame plus a quarter of what is
// left, at least 1.25 frames and not past the target. A gap of 8 frames gives 2.75; a gap of one
// frame or less is closed at once, and a target already reached gives 0.
float GetJumpShotTimeIncr(float u, float target) {
  if (u >= target) return 0.0f;
  const float gap = target - u;
  if (u + kPeriod >= target) return gap;
  const float step = kPeriod + std::max((target - u - kPeriod) * 0.25f, kPeriod * 0.25f);
  return std::min(step, gap);
}

// Vertical scale of the jump from the rating for the shot's distance type. Rating 50 gives 1.0 and
// 99 gives 1.125, while lower ratings shrink the jump; type 4 uses a fixed 75, about 1.064, and
// missing ratings count as 50.
float CalcJumpShotEnhancement(t_Player *p) {
  const int type = p->m_playerPhysic.GetShotDistanceType();
  const int byte = type == 3 ? 10 : type == 2 ? 4 : 3;
  const float r = type == 4 ? 75.0f : p->m_ratings ? float(p->m_ratings[byte]) : 50.0f;
  return 1.0f + (r - 50.0f) / 49.0f * 0.125f;
}

// Runs a human's jump shot each tick. The lower body plays on at time T while the arms have their
// own time U, which is held at the release pose until the button is let go. The frame events move
// the meter from armed to airborne to landing, and this task acts on the state it finds.
void TaskJumpShot(t_Player *p) {
  BallPlayerSkill *skill = p->m_ballSkill;
  if (!skill) {
    p->m_tasks.ClearAllSequence();
    return;
  }
  PlayerSkillSharedData &rec = Record(p);
  t_Action &action = p->m_action;
  const float T = LowerTime(p);
  float U = action.GetJumpShotUpperBodyTime();
  float inc = 0.0f;
  bool end = false;
  t_Ball *b = p->m_personRecord.m_ball ? p->m_personRecord.m_ball : &t_Ball::g_gameBall;
  const bool holder = b->m_ai.IsHolder(p);
  // Let go in this tick (the control handler may have stored the release already), and let go at
  // all since the meter was armed.
  const bool releasedNow =
      holder && unsigned(p->m_pad) < 8 && (ulpadMgr.m_pad[p->m_pad].m_released & kShotButton) != 0;
  // The first release counts; a later press and release does not overwrite the stored frame.
  if (releasedNow && ShootingManager.m_releaseFrame < 0) skill->ShootBallRelease();
  const bool released = ShootingManager.m_releaseFrame >= 0;
  // Ticks left until the middle of the jump: middle 1.0 and T 0.5 give 15.
  auto setMiddleTimer = [&] { skill->m_releaseToMiddle.Set(int((skill->m_jumpMiddle - T) * 30.0f), true); };
  switch (rec.m_meterState) {
    case MeterArmed:
      // A release late in the run-up is a fake; an earlier one lets the shot go on its rating.
      if (releasedNow && T > skill->m_fakeLimit) {
        // The fake ends the shot before he leaves the floor; the closing steps below put him back
        // on his feet.
        rec.m_meterResult = ResultRunUp;
        setMiddleTimer();
        TraceRelease(p, "late in the run-up (fake)");
        end = true;
      } else {
        // The run-up result stays through the flight, since the grading in the air applies to a
        // result still at armed. The ball then leaves when the arms reach the release pose.
        if (releasedNow && rec.m_meterResult != ResultRunUp) {
          rec.m_meterResult = ResultRunUp;
          setMiddleTimer();
          TraceRelease(p, "in the run-up");
        }
        // A clip may reach the release pose before take-off; the arms are stopped there while the
        // legs go on.
        if (T > skill->m_releasePoseTime) action.SetJumpShotUpperBodyTime(skill->m_releasePoseTime);
      }
      break;
    case MeterAirborne: {
      // A negative U means the arms still follow the legs. They are split off at the present time,
      // so the pose does not jump.
      if (U < 0.0f) {
        U = T;
        action.SetJumpShotUpperBodyTime(U);
      }
      float target = skill->m_releasePoseTime;
      if (released) {
        // Graded once, by the lower body's time, from the latest limit down. The grade belongs to
        // the moment of letting go, even if the arms reach the pose some ticks later.
        if (rec.m_meterResult == ResultArmed) {
          rec.m_meterResult = T > skill->m_veryLateLimit ? ResultFarLate
                              : T > skill->m_lateLimit   ? ResultLate
                              : T > skill->m_earlyLimit  ? ResultOnTime
                              : T > skill->m_veryEarlyLimit ? ResultEarly
                                                            : ResultFarEarly;
          TraceRelease(p, "in the air");
          SoundAI::ShotAttempt(p, 1, -1);
        }
        // Once the arms reach the release pose they go on, and the ball leaves them.
        if (U >= skill->m_releasePoseTime) {
          // One frame ahead, so the arms follow through at normal speed.
          target = U + kPeriod;
          if (p->HoldsBall() && rec.m_meterResult != ResultArmed) Release(p, b);
        }
      }
      if (U < target)
        inc = GetJumpShotTimeIncr(U, target);
      else
        action.SetJumpShotUpperBodyTime(target);
      break;
    }
    case MeterLanding:
      // Still at armed with the ball in hand means the button was held through the whole jump.
      if (p->HoldsBall() && rec.m_meterResult == ResultArmed) {
        rec.m_meterResult = ResultNone;
        end = true;
      } else if (U > 0.0f) {
        // After the shot the arms catch up with the legs. Once they are within 0.001 second they
        // are handed back to the lower body's time, and the code below then adds no step.
        if (U < T) inc = GetJumpShotTimeIncr(U, T);
        if (T <= U + inc + 0.001f) action.SetJumpShotUpperBodyToAnimTime();
      }
      break;
    default:
      end = true;
      break;
  }
  if (!end) {
    const int s = rec.m_meterState;
    // Another action has taken over, for example after a block or a foul; the task must not go on
    // posing the arms.
    if ((s == MeterArmed || s == MeterAirborne || s == MeterLanding) && !action.IsAction(t_Action::ActionShot)) {
      end = true;
    } else {
      // The upper body may have been handed back to the lower body's time above.
      U = action.GetJumpShotUpperBodyTime();
      if (U > -0.5f) action.SetJumpShotUpperBodyTime(U + inc);
      return;
    }
  }
  if (action.IsAction(t_Action::ActionShot)) {
    // His dribble is used up: having gathered the ball for a shot, he may not start again.
    if (p->HoldsBall() && p->m_personRecord.m_dribbling) {
      p->m_personRecord.m_mayDribble = 0;
      if (p->m_currentSkill) p->m_currentSkill->SetDribbleState(false);
    }
    // The violation is called before the end frame, while he is still in the shot action.
    if (overlay->m_rules.m_rule[LowmemRules::JumpShotTravel]) CallTravelling(p);
    fe_JumpShotEndFrame(p);
  }
  if (b->m_model) b->m_model->DoingJumpshot(nullptr);
  // Set after fe_JumpShotEndFrame, which would otherwise leave the meter in its ended state.
  rec.m_meterState = MeterOff;
  p->m_tasks.ClearAllSequence();
}
