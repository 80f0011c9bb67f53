/*
 * Turns requests for a player's stance, gait, turn or step into a clip or a speed-driven motion on
 * his model. A setter typically returns 0 while the running action is critical; otherwise it calls
 * ClearAction, picks a clip from ball, quadrant and game state, starts it through Play or
 * PlayMotion, and records the type and flag bits last, because ClearAction wipes them. Update then
 * steers the speed, angle, frame rate and foot locks of the recorded action once a tick. Styles
 * are shared between players, while the motions that carry the current speed and angle belong to
 * each action.
 */
#include "game/ai/action.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/fatigue.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/timer.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"

namespace {

constexpr float kDegrees = 57.29578f;

// Clips.
constexpr int kStand = 286, kStandTired = 353, kStandReboundTall = 290, kStandReboundShort = 291;
constexpr int kStandDribble = 31, kStandHold = 173, kStandFreeThrow = 16;
constexpr int kDefenseStance = 325, kStanceBall = 264, kStanceMan = 265, kStanceLine = 266, kStanceHelp = 267;
constexpr int kJogClip = 289, kJogDribble = 42;

// The motion styles every player shares, two of each: index 0 on the big players' clips, index 1
// on the guards'. Created by the first Init and never freed.
LocoMotionStyle *s_movement[2];
LocoMotionStyle *s_movementDribble[2];
RadialMotionStyle *s_defShuffleStyle[2];
SplitTimeMotionStyle *s_jumpshotStyle[2];

// The guard makes this a one-time step, so the body parts for the split style are asked for just
// once, at the first Init. Index i takes model database i + 1.
void CreateStyles() {
  if (s_movement[0]) return;
  for (int i = 0; i < 2; ++i) {
    ModelDatabase *db = KinematicsModel::GetModelDatabase(i + 1);
    LocoMotionStyle *plain = s_movement[i] = new LocoMotionStyle(db);
    plain->SetStandAnimation(286);
    plain->SetWalkAnimation(356);
    plain->SetJogAnimation(289);
    plain->SetRunAnimation(327);
    plain->SetSprintAnimation(347);
    LocoMotionStyle *dribble = s_movementDribble[i] = new LocoMotionStyle(db);
    dribble->SetStandAnimation(31);
    dribble->SetWalkAnimation(239);
    dribble->SetJogAnimation(42);
    dribble->SetRunAnimation(192);
    dribble->SetSprintAnimation(198);
    RadialMotionStyle *shuffle = s_defShuffleStyle[i] = new RadialMotionStyle(db);
    shuffle->SetForwardAnimation(261);
    shuffle->SetFwdDiagAnimation(262);
    shuffle->SetLateralAnimation(263);
    shuffle->SetBwdDiagAnimation(260);
    shuffle->SetBackwardAnimation(259);
    SplitTimeMotionStyle *jump = s_jumpshotStyle[i] = new SplitTimeMotionStyle(db);
    jump->SetAnimation(60);
    jump->SetBodyParts(PlayerModel::s_boneInfo.GetLowerBody(), PlayerModel::s_boneInfo.GetUpperBody());
  }
}

// A style over the animation set registered now: the sets are registered when their packages load
// and may be loaded again (a new match, a test), so the styles never keep a set that is gone.
template <class Style>
Style *Bound(Style *const (&styles)[2], int i) {
  styles[i]->m_database = KinematicsModel::GetModelDatabase(i + 1);
  return styles[i];
}

// Null without a player or a model, so callers test the result before using it.
Kinematics *BodyOf(const t_Player *p) { return p && p->m_model ? p->m_model->GetKinematics() : nullptr; }

// From 16 upwards neighbouring floats lie more than 1e-6 apart, so for such speeds this amounts to
// equality: a goal speed matches a gait when it is that very constant.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-6f; }

}  // namespace

// Starts on the index 0 styles whatever the player's height; SetActionMove, SetActionStrafeMove
// and PlayJumpShotMotion bind the one that fits him when they start a motion.
void t_Action::Init(t_Player *owner) {
  m_owner = owner;
  m_animation = kStand;
  m_criticalFirst = m_criticalLast = -1;
  m_hand = SequenceInfo::Right;
  m_dribbling = m_xzTranslation = m_footLocked = 0;
  m_type = ActionNone;
  m_flags = 0;
  m_lastStandingTick = 0;
  CreateStyles();
  m_locoMotion.SetStyle(Bound(s_movement, 0));
  m_radialMotion.SetStyle(Bound(s_defShuffleStyle, 0));
  m_splitMotion.SetStyle(Bound(s_jumpshotStyle, 0));
}

t_PlayerPhysic &t_Action::Physic() const { return m_owner->m_playerPhysic; }

bool t_Action::HoldsBall() const { return m_owner->HoldsBall(); }

// A height of 77 gives the guards' index 1, and 78 gives the big players' index 0. ChooseStandClip
// splits its rebound stances at the same height.
int t_Action::StyleIndex() const { return m_owner->Height() < 78 ? 1 : 0; }

// The local flag is read back from the person record after the call, so it follows what the skill
// code recorded and not the value asked for.
void t_Action::SetSkillDribble(bool on) const {
  m_owner->m_currentSkill->SetDribbleState(on);
  const_cast<t_Action *>(this)->m_dribbling = m_owner->m_personRecord.m_dribbling;
}

void t_Action::SetCollisionMode(int mode) const { m_owner->m_currentSkill->SetCollisionMode(mode); }

// Returns the player to no action before a new one starts. m_animation, m_hand and m_dribbling are
// left alone, and setters rely on that: they reuse the last clip or hand after this call.
void t_Action::ClearAction() {
  m_criticalFirst = m_criticalLast = -1;
  m_type = ActionNone;
  m_flags = 0;
  m_footLocked = 0;
  if (!m_owner) return;
  t_PlayerPhysic &physic = Physic();
  // Callbacks of the old action are dropped here, so a setter must arm its own end event after
  // ClearAction, or it would be lost.
  physic.m_postUpdate = physic.m_preUpdate = nullptr;
  t_Event<t_Player, int> &events = m_owner->m_events;
  events.m_triggerFrame = -1;
  events.m_eventAnimation = -1;
  events.m_perTick = events.m_frameEvent = events.m_endEvent = nullptr;
  events.m_ballFree = events.m_ballInHand = nullptr;
  if (Kinematics *body = BodyOf(m_owner)) {
    m_owner->m_model->UnlockFoot();
    // A pivot scales its clip's turn to the angle asked for; without this reset the next clip
    // would turn by the same factor.
    body->SetTranslationScale(Vec3::ONES);
    body->SetOrientationScale(1.0f);
  }
}

// Looks up the frames of m_animation, so that must already name the new clip. Without a record
// both become -1, which IsActionCritical takes as critical throughout for a flagged action.
void t_Action::GetCriticalFrames() {
  const AnimSemantics *record = m_owner && m_owner->m_model ? m_owner->m_model->GetSemantics(m_animation) : nullptr;
  m_criticalFirst = int16_t(record ? record->GetEventFrameFirst(AnimSemantics::EventCritical) : -1);
  m_criticalLast = int16_t(record ? record->GetEventFrameLast(AnimSemantics::EventCritical) : -1);
}

// Replaces the whole flag set with the single bit for the type: type 36 leaves just bit 36. The
// mask keeps the shift below 64, so 64 would wrap to bit 0.
void t_Action::SetActionFlag(int type) {
  m_type = type;
  m_flags = uint64_t(1) << (type & 63);
}

// Critical means the action may not be interrupted yet. Without a known first frame the whole
// action counts.
bool t_Action::IsActionCritical() const {
  if (!(m_flags & kCriticalMask)) return false;
  if (m_criticalFirst < 0) return true;
  const Kinematics *body = BodyOf(m_owner);
  // The new clip has not started yet.
  if (!body || body->GetAction().m_clip != m_animation) return true;
  const int frame = body->GetAction().GetFrame();
  // The last frame is outside the range: with 10 and 20, frames 10 to 19 are critical and 20 is
  // free.
  return m_criticalFirst <= frame && frame < m_criticalLast;
}

bool t_Action::IsActionStarted() const { return t_Anim::CurrentAnim(m_owner) == m_animation; }

// Walking and jogging are judged by the goal speed, not by the speed reached so far.
bool t_Action::IsActionWalking() const { return m_type == ActionMove && Near(m_targetSpeed, kWalkSpeed); }
bool t_Action::IsActionJogging() const { return m_type == ActionMove && Near(m_targetSpeed, kJogSpeed); }
bool t_Action::IsActionRunning() const {
  // SetActionRun goes through SetActionMove, so a run normally has type ActionMove and shows by
  // its speed. The comparison includes kRunSpeedMin because a rating of 40 or less runs at exactly
  // that speed.
  return m_type == ActionRun || (m_type == ActionMove && m_targetSpeed >= kRunSpeedMin);
}

// These are the walk, jog and run clips of the plain and dribble styles in CreateStyles, and the
// two lists must agree. The sprint clips 347 and 198 do not count.
bool t_Action::IsGaitClip(int clip) {
  switch (clip) {
    case 356: case 239: case 289: case 42: case 327: case 192:
      return true;
    default:
      return false;
  }
}

bool t_Action::InTransition() const {
  const Kinematics *body = BodyOf(m_owner);
  return body && body->IsSegueRunning();
}

int t_Action::GetModelType() const {
  const Kinematics *body = BodyOf(m_owner);
  const ClipLibrary *library = body ? body->GetClipLibrary() : nullptr;
  return library ? library->GetModelType() : 0;
}

// Stores the result but does not apply it; SetPlayerAdjustedFrameRate hands a rate to the model. A
// runner's rate is scaled by his energy: 1.0 at energy 0.8 becomes 0.8.
float t_Action::GetPlayerAdjustedFrameRate(float rate) {
  if (m_owner && IsActionRunning()) rate *= Fatigue.GetEnergy(m_owner);
  m_adjustedFrameRate = rate;
  return rate;
}

void t_Action::SetPlayerAdjustedFrameRate(float rate) {
  if (m_owner && m_owner->m_model) m_owner->m_model->m_frameRateScale = rate;
}

// The flag is set even without a model. While it is set, Update does not choose a pivot foot of
// its own.
void t_Action::LockFoot(int hand) {
  if (m_owner->m_model)
    m_owner->m_model->LockFoot(hand ? BoneInfo::HandLeft : BoneInfo::HandRight, HumanModel::FootToes);
  m_footLocked = 1;
}

void t_Action::UnlockFoot(int) {
  if (m_owner->m_model) m_owner->m_model->UnlockFoot();
  m_footLocked = 0;
}

// Speeds a second become distances a tick at 30 ticks a second: running gives 257.5 / 30, about
// 8.58. Any action other than walk or run gets the jog speed.
float t_Action::GetPhysActionSpeed(int physAction) {
  if (physAction == PersonPhysic::PhysWalk) return kWalkSpeed / 30.0f;
  if (physAction == PersonPhysic::PhysRun) return 257.5f / 30.0f;
  return kJogSpeed / 30.0f;
}

bool t_Action::IsChargePossible() const {
  if (t_Basket::GetPlayerDistance(m_owner) < 44.4f) return false;
  if (m_type == ActionStand || m_type == ActionFall || m_type == ActionPick) return true;
  // The unsigned difference stays right when the counter wraps. A player who last stood at tick
  // 100 still counts as standing at 108 and no longer at 109.
  if (uint32_t(MasterTimer.GetCount()) - m_lastStandingTick < 9u) return true;
  if (m_type == ActionBlockShot) {
    const int jump = t_SemanticsFrame::FirstJumpFrame(m_owner, m_animation).m_frame;
    // A shot blocker counts until just before he leaves the floor: with a jump at frame 12, frames
    // up to 10 qualify.
    return t_AnimFrame::CurrentFrame(m_owner).m_frame < jump - 1;
  }
  return false;
}

// Calls the setter of the current gait again so that it can choose between the ball and no-ball
// clips. The first match wins, and the result is 0 if none matches or the setter refuses.
int t_Action::UpdateDribbleState(int blend) {
  if (IsAction(1)) return SetActionStand(blend);
  if (IsAction(2)) return SetActionWalk(blend);
  if (IsAction(3)) return SetActionJog(blend);
  if (IsAction(4)) return SetActionRun(blend);
  return 0;
}

// Records the clip and hand even when there is no model. A hand other than 0 means the left, which
// the model gets in the request.
void t_Action::Play(int clip, int hand, int blend, short flags) {
  m_animation = clip;
  m_hand = hand ? SequenceInfo::Left : SequenceInfo::Right;
  if (!m_owner->m_model) return;
  SequenceInfo request{clip, m_hand};
  m_owner->m_model->PlayAnimation(request, blend, flags, true);
  // Every clip starts from a rate of 1, so a setter that wants its own rate must set it after
  // Play.
  SetPlayerAdjustedFrameRate(GetPlayerAdjustedFrameRate(1.0f));
}

// Takes seconds where Play takes ticks, hence the callers' division by 30. It mirrors by m_hand
// and does not touch m_animation, which the caller sets.
void t_Action::PlayMotion(Motion &motion, short flags, float blendSeconds, float start) {
  if (!m_owner->m_model) return;
  if (m_hand == SequenceInfo::Left) flags |= AnimAction::FlagMirrored;
  AnimMotion request(&motion, flags, blendSeconds, start);
  m_owner->m_model->PlayAnimation(request, true);
  SetPlayerAdjustedFrameRate(GetPlayerAdjustedFrameRate(1.0f));
}

// m_hand must already hold the new hand, as nothing here changes it; the running action is started
// again to match it. A transition refuses with 0.
int t_Action::ChangeHand(int blend) {
  switch (m_type) {
    case ActionMove: {
      if (!m_owner->m_model) return 1;
      // The mirrored gait continues in step: half a cycle on.
      const float duration = m_locoMotion.GetDuration();
      // With a cycle of 1 second, time 0.7 restarts at 0.2, and time 0.3 gives -0.2, which wraps
      // to 0.8.
      float start = m_owner->m_model->GetAnimTime() - duration * 0.5f;
      if (start < 0.0f) start += duration;
      PlayMotion(m_locoMotion, 0, float(blend) / 30.0f, start);
      return 1;
    }
    case ActionBendMove:
      return SetActionBendMove(12);
    case ActionTransition:
      return 0;
    default:
      if (m_owner->m_model) {
        SequenceInfo request{m_animation, m_hand};
        m_owner->m_model->PlayAnimation(request, blend, 0, true);
      }
      return 1;
  }
}

void t_Action::Update() {
  if (!m_owner) return;
  t_PlayerPhysic &physic = Physic();
  switch (m_type) {
    case ActionStrafeMove:
      // The motion's angle is the movement relative to the facing: moving at 90 while facing 30
      // asks for 60.
      m_radialMotion.ApproachAngle(t_Physic::ClampDirection(physic.m_movingDirection - physic.m_facing), 360.0f);
      // The physics keeps its speed per tick, so it is multiplied by 30; m_targetSpeed of the
      // action is already per second.
      m_radialMotion.ApproachSpeed(physic.m_targetSpeed * 30.0f * physic.m_speedFactor, 480.0f);
      break;
    case ActionBendMove: {
      float scale = m_owner->GetScale().x;
      // Guards the division below. At scale 1 and factor 1, a physics speed of 0 plays at 0.7 and
      // a speed of 1 at 1.3; a larger body plays more slowly.
      if (scale <= 0.0f) scale = 1.0f;
      SetPlayerAdjustedFrameRate((physic.m_targetSpeed * 0.6f / scale + 0.7f) * physic.m_speedFactor);
      break;
    }
    case ActionSpecial:
      if (m_owner->IsHumanPlayer() && m_owner->HasController() && (ulpadMgr.m_pad[m_owner->m_pad].m_held & 0x8))
        SetPlayerAdjustedFrameRate(1.2f);
      break;
    case ActionMove:
      // Pulls toward the stored goal on each tick, so whoever changes the speed must change
      // m_targetSpeed too or the change is undone here.
      m_locoMotion.ApproachSpeed(m_targetSpeed * physic.m_speedFactor, m_acceleration);
      break;
    default:
      break;
  }

  HumanModel *model = m_owner->m_model;
  const bool contact = m_owner->m_personRecord.m_contact != 0;
  // A standing player turning in place pivots on the toes of the foot opposite to the turn.
  if (model && physic.IsStanding() && !m_footLocked) {
    if (InTransition() || contact) {
      model->UnlockFoot();
    } else if (physic.m_turningRight) {
      // Locks when the foot is not yet held, so that the same lock is not requested again on each
      // tick of the turn.
      if (!model->FootLocked(BoneInfo::HandLeft)) model->LockFoot(BoneInfo::HandLeft, HumanModel::FootToes);
    } else if (physic.m_turningLeft) {
      if (!model->FootLocked(BoneInfo::HandRight)) model->LockFoot(BoneInfo::HandRight, HumanModel::FootToes);
    } else {
      model->UnlockFoot();
    }
  }
  // IsChargePossible reads this to treat a player as standing for a few ticks after he starts to
  // move.
  if (m_type == ActionStand) m_lastStandingTick = uint32_t(MasterTimer.GetCount());
  if (model && m_footLocked && contact) model->UnlockFoot();
  // SetActionStand brakes a running human by setting his goal speed to 0 and returning 0. This
  // puts the physics back to standing if it has asked for something else meanwhile.
  if (m_owner->IsHumanPlayer() && physic.m_requestedPhysAction != PersonPhysic::PhysStand && m_type == ActionMove &&
      m_targetSpeed == 0.0f)
    physic.ForceAction(PersonPhysic::PhysStand);
}

// ---- Stances ----

int t_Action::ChooseStandClip(int &blend) {
  // Chooses by ball first, then tiredness, then the rebound or defensive situation, and lets the
  // game state overrule the clip at the end. It may also shorten blend and change m_hand, both of
  // which the caller uses afterwards.
  t_Player *p = m_owner;
  int clip = kStand;
  if (HoldsBall()) {
    clip = m_dribbling ? kStandDribble : kStandHold;
  } else if (Fatigue.GetEnergy(p) < 0.2f) {
    clip = kStandTired;
  } else {
    // A player with a ball of his own in his record looks at that one; the others look at the game
    // ball.
    const t_Ball *ball = p->m_personRecord.m_ball ? p->m_personRecord.m_ball : &t_Ball::g_gameBall;
    const int mode = ball->m_ai.m_holdMode;
    if ((mode == t_BallAI::HoldShot || mode == t_BallAI::HoldMissedShot) && t_Basket::GetPlayerDistance(p) < 84.0f) {
      clip = p->Height() >= 78 ? kStandReboundTall : kStandReboundShort;
    } else if (p->m_team == GameState.m_defenseTeam) {
      clip = kDefenseStance;
      if (InTransition()) blend = 3;
      const t_Player *holder = ball->m_ai.m_holder;
      if (!holder) {
        // With the ball in nobody's hands, the player PassingCoach names as receiver takes the
        // ball stance.
        if (PassingCoach.m_receiver == p) clip = kStanceBall;
      } else {
        const float dH = t_Basket::GetPlayerDistance(holder);
        const t_Player *man = p->GetPlayerIDefend();
        if (p == DefenseJob::m_pHelpDefender && dH < 156.0f && GameState.m_state == t_GameState::InPlay) {
          clip = kStanceHelp;
        } else if (man && !man->HoldsBall() && t_Physic::GetPlayerDistance(p, man) < 216.0f) {
          // Compares the directions from the defender to the ball holder and to his man. At 20 and
          // 70 degrees they are 50 apart, so he takes the line stance; wider than 60 he takes the
          // man stance if his man is within 36, else the plain one.
          const float a = std::fabs(t_Physic::GetNormalDirection(t_Physic::GetPlayerDirection(p, holder),
                                                                 t_Physic::GetPlayerDirection(p, man)));
          if (a <= 60.0f) {
            clip = kStanceLine;
          } else if (t_Physic::GetPlayerDistance(p, man) < 36.0f) {
            clip = kStanceMan;
          }
          // The stance opens toward the side of the court he stands on.
          m_hand = p->m_playerPhysic.m_position.z * float(t_Basket::GetDirection()) > 0.0f ? SequenceInfo::Left
                                                                                          : SequenceInfo::Right;
        } else {
          clip = dH < 216.0f ? kStanceBall : kDefenseStance;
        }
      }
      if (clip == kStanceBall) p->m_state[0] = 1;
    }
  }
  // Overrules the clip alone; a hand or blend chosen above stays.
  switch (GameState.m_state) {
    case t_GameState::FreeThrow:
      clip = HoldsBall() ? kStandFreeThrow : kStand;
      break;
    case t_GameState::TipOff:
    case t_GameState::PeriodOver:
    case t_GameState::GameOver:
      clip = kStand;
      break;
    default:
      break;
  }
  return clip;
}

int t_Action::SetActionStand(int blend) {
  // A refusal returns 0 and leaves the running action as it was.
  if (IsActionCritical() || IsActionSubCritical() || IsAction(ActionFakeDribble)) return 0;
  // A human running on is braked first; the physics asks again on a later tick.
  if (m_owner->IsHumanPlayer() && m_type == ActionMove && m_locoMotion.GetSpeed() > 30.0f) {
    m_targetSpeed = 0.0f;
    m_acceleration = 260.0f;
    m_locoMotion.ApproachSpeed(0.0f, 260.0f);
    return 0;
  }
  // Kept because ClearAction resets m_type, and the blend length and the turn of the body below
  // depend on it.
  const int previous = m_type;
  ClearAction();
  SetCollisionMode(1);
  const int clip = ChooseStandClip(blend);
  m_xzTranslation = 1;
  Play(clip, m_hand, previous == ActionTransition ? 12 : blend, AnimAction::FlagLockOrientation);
  // Out of a turn clip the body faces where the clip left it.
  if (previous == ActionTransition && BodyOf(m_owner))
    Physic().SetAllDirection(t_Physic::ClampDirection(BodyOf(m_owner)->m_orientation.y * kDegrees));
  m_type = ActionStand;
  m_flags = uint64_t(1) << 1;
  return 1;
}

// Without the ball he takes the ball stance. Bit 26 is set beside the stand bit, as it is for the
// shuffle without the ball in SetActionStrafeMove.
int t_Action::SetActionBackinStand(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  const bool blending = InTransition();
  ClearAction();
  int clip = kStanceBall;
  if (HoldsBall()) {
    clip = m_dribbling ? 174 : kStandHold;
    SetSkillDribble(m_dribbling);
  } else if (blending) {
    blend = 3;
  }
  m_xzTranslation = 1;
  Play(clip, m_hand, blend, AnimAction::FlagLockOrientation);
  m_type = ActionStand;
  m_flags = uint64_t(1) << 1 | uint64_t(1) << 26;
  return 1;
}

// With a live dribble this plays clip 144, which SetActionPivot recognises as a low stance.
int t_Action::SetActionBendStand(int blend) {
  if (IsActionCritical() || IsActionSubCritical() || m_type == ActionFakeDribble) return 0;
  ClearAction();
  int clip = kStand;
  if (HoldsBall()) {
    clip = m_dribbling ? 144 : kStandHold;
    SetSkillDribble(m_dribbling);
  }
  m_xzTranslation = 1;
  Play(clip, m_hand, blend, AnimAction::FlagLockOrientation);
  m_type = ActionStand;
  m_flags = uint64_t(1) << 1;
  return 1;
}

int t_Action::SetActionStrafeStand(int) {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  // No strafe stand clip is played: the running action goes on.
  if (IsActionFakeStrafing()) return 0;
  return 0;
}

// ---- Walking, the loco motion and the other gaits ----

int t_Action::SetActionWalk(int blend) {
  // Forward or no quadrant walks on the loco motion; the other quadrants use fixed clips.
  const int q = Physic().m_movingQuadrantRequested;
  if (q == -1 || q == 0) return SetActionMove(kWalkSpeed, blend);
  // Sideways or backward under the moving lock.
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  ClearAction();
  int clip = m_animation, hand = m_hand;
  float rate = 1.0f;
  const bool holds = HoldsBall();
  // Quadrants 1 and 3 share a clip and differ in the hand, which Play stores in m_hand.
  if (q == 1) {
    clip = holds ? 241 : 358;
    hand = 1;
  } else if (q == 2) {
    clip = holds ? 4 : 248;
  } else {
    clip = holds ? 241 : 358;
    hand = 0;
  }
  SetSkillDribble(holds);
  if (holds) rate = 1.3f;
  m_xzTranslation = 1;
  Play(clip, hand, blend, 0);
  // Comes after Play, which has just set the rate to that of a plain clip; with the ball the clip
  // runs 1.3 times as fast.
  SetPlayerAdjustedFrameRate(GetPlayerAdjustedFrameRate(1.0f) * rate);
  m_type = ActionWalk;
  m_flags = uint64_t(1) << 2;
  return 1;
}

int t_Action::SetActionWalkLimp(int blend) {
  if (IsActionCritical() || IsActionSubCritical() || HoldsBall()) return 0;
  ClearAction();
  m_xzTranslation = 1;
  Play(356, m_hand, blend, 0);
  SetSkillDribble(false);
  m_type = ActionWalk;
  m_flags = uint64_t(1) << 2;
  return 1;
}

int t_Action::SetActionMove(float speed, int blend) {
  const bool holds = HoldsBall();
  // A player already moving keeps his cycle and changes speed alone. The motion starts again when
  // another action was running or when holding the ball no longer agrees with the dribble record,
  // since the two cases use different styles.
  const bool restart = m_type != ActionMove || holds != (m_owner->m_personRecord.m_dribbling != 0);
  if (!restart) {
    if (m_owner->m_model) m_owner->m_model->UnlockFoot();
  } else {
    if (IsActionCritical() || IsActionSubCritical()) return 0;
    ClearAction();
    SetCollisionMode(1);
    m_locoMotion.SetStyle(holds ? Bound(s_movementDribble, StyleIndex()) : Bound(s_movement, StyleIndex()));
    SetSkillDribble(holds);
    // The jog clip stands for the whole motion in m_animation, whatever the speed.
    m_animation = holds ? kJogDribble : kJogClip;
    m_xzTranslation = 1;
    PlayMotion(m_locoMotion, 0, float(blend) / 30.0f, 0.0f);
    m_type = ActionMove;
    m_flags = uint64_t(1) << 3;
  }
  // A standing start jumps to 70 % of the speed at once.
  if (m_locoMotion.GetSpeed() <= 80.0f) m_locoMotion.SetSpeed(speed * 0.7f);
  m_acceleration = 300.0f;
  // A computer player changing between walk and jog gets half the acceleration. The test needs the
  // old goal, so m_targetSpeed is overwritten after it.
  if (m_owner->IsComputerPlayer() && ((Near(m_targetSpeed, kWalkSpeed) && Near(speed, kJogSpeed)) ||
                                      (Near(m_targetSpeed, kJogSpeed) && Near(speed, kWalkSpeed))))
    m_acceleration = 150.0f;
  m_targetSpeed = speed;
  // The goal is stored without the speed factor, because Update multiplies by the current factor
  // on each tick.
  m_locoMotion.ApproachSpeed(speed * Physic().m_speedFactor, m_acceleration);
  return 1;
}

int t_Action::SetActionRun(int blend) {
  int r = m_owner->m_ratings ? m_owner->m_ratings[14] : 40;
  // Ratings from 40 to 100 spread over the speed span: 70 adds half of kRunSpeedSpan. A player
  // without ratings counts as 40.
  r = clamp(r, 40, 100);
  // Read before SetActionMove changes the goal speed, so the sound can play just when a run
  // begins, one time in ten.
  const bool wasRunning = IsActionRunning();
  const int started = SetActionMove(kRunSpeedMin + float(r - 40) / 60.0f * kRunSpeedSpan, blend);
  if (started && !wasRunning && Random.Percent(10)) soundFX.TriggerSoundFX(SfxRunStart);
  return started;
}

int t_Action::SetActionTrot(int blend) {
  if (IsActionCritical() || IsActionSubCritical() || HoldsBall()) return 0;
  const int q = Physic().m_movingQuadrantRequested;
  // ClearAction keeps m_animation, which the sideways case below depends on.
  ClearAction();
  // Sideways the previous clip is played again.
  const int clip = q == -1 || q == 0 ? 326 : q == 2 ? 247 : m_animation;
  m_xzTranslation = 1;
  Play(clip, m_hand, blend, 0);
  m_type = ActionTrot;
  m_flags = uint64_t(1) << 36;
  return 1;
}

int t_Action::SetActionDecel(int) {
  const float v = m_locoMotion.GetSpeed();
  if (m_type != ActionMove || v <= 160.0f) return 0;
  float rate = 260.0f;
  if (m_owner->IsComputerPlayer()) {
    // Slows to about 70 in/s over the ticks the rest of the way takes at half speed.
    const float d = std::fmax(Physic().CalcDistanceToTarget(), 1.0f);
    // At speed 200 with 100 to go, half speed covers the way in 1 second, so the rate is 130. The
    // distance is at least 1, which keeps the divisor above zero.
    rate = (v - 70.0f) / (d / (v * 0.5f));
  }
  // Kept as the loco motion's goal, or the per-tick update would take it back to the old speed.
  m_targetSpeed = 40.0f;
  m_acceleration = rate;
  m_locoMotion.ApproachSpeed(40.0f, rate);
  return 1;
}

// Asking again during a breakdown succeeds without restarting the clip. A defender outside the
// back court gets his own clip and no dribble; otherwise the clip depends on the ball.
int t_Action::SetActionBreakdown(int blend) {
  if (IsActionCritical()) return 0;
  if (m_type == ActionBreakdown) return 1;
  ClearAction();
  int clip;
  if (m_owner->m_team == GameState.m_defenseTeam && !t_Court::IsInBackCourt(m_owner)) {
    clip = 253;
    SetSkillDribble(false);
  } else {
    const bool holds = HoldsBall();
    clip = holds ? 9 : 254;
    SetSkillDribble(holds);
  }
  m_xzTranslation = 1;
  Play(clip, m_hand, blend, 0);
  if (m_owner->IsHumanPlayer()) {
    m_owner->m_events.m_eventAnimation = clip;
    m_owner->m_events.m_endEvent = fe_DunkBallEndFrame;
  }
  m_type = ActionBreakdown;
  m_flags = uint64_t(1) << 4;
  return 1;
}

// With the ball this plays a fixed clip for the quadrant; without it the radial motion blends the
// shuffle clips by angle and speed, which Update keeps current.
int t_Action::SetActionStrafeMove(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  if (m_type == ActionStrafeMove) return 1;
  t_PlayerPhysic &physic = Physic();
  if (HoldsBall()) {
    ClearAction();
    int clip = m_animation, hand = m_hand;
    switch (physic.m_movingQuadrantRequested) {
      case 0: clip = 239; hand = 0; break;
      case 1: clip = 241; hand = 0; break;
      case 2: clip = 4; hand = 0; break;
      case 3: clip = 241; hand = 1; break;
      default: break;
    }
    SetSkillDribble(true);
    m_xzTranslation = 1;
    Play(clip, hand, blend, 0);
    m_flags = uint64_t(1) << 2 | uint64_t(1) << 32;
  } else {
    // A computer player waits for the running segue to end before he starts to shuffle.
    if (m_owner->IsComputerPlayer() && InTransition()) return 0;
    ClearAction();
    m_radialMotion.SetStyle(Bound(s_defShuffleStyle, StyleIndex()));
    // The lateral clip stands for the whole radial motion in m_animation.
    m_animation = 263;
    SetSkillDribble(false);
    m_xzTranslation = 1;
    if (m_owner->m_model) {
      short flags = AnimAction::FlagLockOrientation;
      if (m_hand == SequenceInfo::Left) flags |= AnimAction::FlagMirrored;
      AnimMotion request(&m_radialMotion, flags, 0.3f, 0.0f);
      m_owner->m_model->PlayAnimation(request, blend > 0);
      SetPlayerAdjustedFrameRate(GetPlayerAdjustedFrameRate(1.0f));
    }
    const float a = t_Physic::ClampDirection(physic.m_movingDirection - physic.m_facing);
    const float s = physic.m_targetSpeed * 30.0f;
    // Starts part of the way to full speed: a physics speed of 10 a tick is 300 a second, so a
    // human starts at 120 and others at 240.
    m_radialMotion.SetSpeed(s * (m_owner->IsHumanPlayer() ? 0.4f : 0.8f));
    m_radialMotion.ApproachSpeed(s, 480.0f);
    m_radialMotion.ApproachAngle(a, 360.0f);
    // Sets the angle at once, so the first shuffle step does not swing round from the angle of the
    // last one.
    m_radialMotion.SetAngle(a);
    m_flags = uint64_t(1) << 2 | uint64_t(1) << 26;
  }
  physic.ForceHand(m_hand);
  m_type = ActionStrafeMove;
  return 1;
}

int t_Action::SetActionBendMove(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return 0;
  ClearAction();
  int q = Physic().m_movingQuadrantRequested;
  // The clip is mirrored for the left hand, so the sides are swapped beforehand: quadrant 1
  // becomes 3 and plays clip 147 mirrored.
  if (m_hand == SequenceInfo::Left && (q == 1 || q == 3)) q = 4 - q;
  if (!HoldsBall()) return 0;
  const int clip = q == 1 ? 143 : q == 2 ? 146 : q == 3 ? 147 : 145;
  SetSkillDribble(true);
  m_xzTranslation = 1;
  Play(clip, m_hand, blend, AnimAction::FlagLockOrientation);
  m_type = ActionBendMove;
  m_flags = uint64_t(1) << 32;
  return 1;
}

// ---- Turns in place ----

int t_Action::SetActionPivot(int kind, float angle) {
  if (m_type == ActionPivot || IsActionCritical() || IsActionSubCritical()) return 0;
  // Turning toward the pivot foot, from a low stance.
  const bool toward = (angle >= 0.0f && kind == 2) || (angle < 0.0f && kind == 1);
  // Judged by the clip still recorded from the last action, so it must be read before Play
  // replaces m_animation.
  const bool low = m_animation == kDefenseStance || m_animation == kStandHold || m_animation == 144;
  const int previousHand = m_hand;
  ClearAction();
  // From 170 degrees the half-turn clip is used, below that a quarter-turn one, scaled to fit: 45
  // degrees plays at 0.5, 135 at 1.5 and 171 at 0.95.
  const bool about = std::fabs(angle) >= 170.0f;
  static const int kClips[2][2][3] = {
      // about-turn, toward the foot, away from it
      {{297, 298, 294}, {295, 296, 293}},  // without the ball: upright, low
      {{113, 114, 110}, {111, 112, 109}},  // with the ball
  };
  const int clip = kClips[HoldsBall()][low][about ? 0 : toward ? 1 : 2];
  t_PlayerPhysic &physic = Physic();
  // The physics is told which stance the turn belongs to and keeps the hand held before it,
  // because Play sets m_hand from the pivot kind.
  physic.ForceAction(low ? PersonPhysic::PhysBendStand : PersonPhysic::PhysStand);
  physic.ForceHand(previousHand);
  m_xzTranslation = 0;
  Play(clip, kind == 2 ? 1 : 0, 9, 0);
  if (Kinematics *body = BodyOf(m_owner)) {
    // Uses the hand Play has just set, so kind 2 plants the left foot and other kinds the right.
    m_owner->m_model->LockFoot(m_hand == SequenceInfo::Left ? BoneInfo::HandLeft : BoneInfo::HandRight,
                               HumanModel::FootToes);
    body->SetXZTranslation(false);
    // The clip turns 90 or 180 degrees; the scale makes it the angle asked for.
    body->SetOrientationScale(std::fabs(angle) / (about ? 180.0f : 90.0f));
  }
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = fe_EndPivotFrame;
  m_flags = uint64_t(1) << 31;
  // Keeps Update from moving or freeing the pivot foot while it looks for a foot of its own;
  // ClearAction takes the mark away.
  m_footLocked = 1;
  m_type = ActionPivot;
  return 1;
}

int t_Action::SetActionStep(int kind, QuadrantType quadrant) {
  if (IsActionCritical()) return 0;
  ClearAction();
  if (kind != 0 && kind != 1) return 0;
  // Kind 0 plays clip 257 and kind 1 plays 256, mirrored for quadrant 1.
  const int clip = kind == 0 ? 257 : 256;
  m_xzTranslation = 1;
  Play(clip, quadrant == 1 ? 1 : 0, 9, AnimAction::FlagLockOrientation);
  t_PlayerPhysic &physic = Physic();
  physic.ForceHand(m_hand);
  physic.ForceAction(PersonPhysic::PhysStrafeStand);
  // Armed after ClearAction and tied to this clip, so that the end event belongs to the step.
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = fe_DefaultEndFrame;
  m_type = ActionSpecial;
  m_flags = uint64_t(1) << 29;
  return 1;
}

// Runs the given clip through the split motion, whose style separates lower and upper body, with a
// blend of 0.2 seconds. The style is bound first and the clip set after it. m_animation, m_type
// and the flags are left to the caller.
void t_Action::PlayJumpShotMotion(int clip) {
  m_splitMotion.SetStyle(Bound(s_jumpshotStyle, StyleIndex()));
  m_splitMotion.SetAnimation(short(clip));
  PlayMotion(m_splitMotion, 0, 6.0f / 30.0f, 0.0f);
}
