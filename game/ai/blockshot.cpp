/*
 * Decides when a defender jumps at a shot, steers his hand to the ball and settles what a touch
 * means. GetBlockShotAttempt answers whether to go now; DefenseSkill::BlockShot then picks the
 * clip, stores flags and hand offsets in the defence skill and starts the task. From there the
 * frame events take over: the expression event hands over to the check, which runs
 * CalculateBlockShot until a touch or the last ball frame, and the landing event clears stretch
 * and slide. Front blocks slide by a step per tick, while the others scale the clip's own travel.
 */
#include "game/ai/blockshot.h"

#include <algorithm>
#include <cmath>

#include "game/ai/action.h"
#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/SoundFX.h"
#include "game/sound/Voices.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_BlockShotSkill BlockShotSkill;

namespace {

constexpr float kBallRadius = 4.695f;
constexpr float kRimHeight = 120.0f;
constexpr float kBlockedMinSpeed = 1.46667f;  // inches a tick
// Rating bytes: blocking, jumping, leadership of the fake, by the rating record.
constexpr int kRatingJumping = 1;
constexpr int kRatingBlocking = 14;
constexpr int kRatingFakeBite = 17;

int Difficulty() { return overlay->m_options.m_option[LowmemGameOptions::Difficulty]; }

// A rating byte as a factor: 50 is 0, 99 is 1.
float Factor(const t_Player *p, int byte) { return p->m_ratings ? (float(p->m_ratings[byte]) - 50.0f) / 49.0f : -50.0f / 49.0f; }

DefenseSkill &Block(t_Player *p) { return *p->m_defenseSkill; }

t_Frame Now(Person *p) { return t_Frame(t_AnimFixFrame::CurrentFrame(p)); }

// A span between two frames, at the person's playback speed (none when negative).
int SpanGet(int fromHalf, int toHalf, Person *p) { return t_Frame::Span(toHalf - fromHalf).Get(p); }

// An exact half goes down: 2.5 gives 2, 2.6 gives 3.
int RoundTicks(float t) {
  const float whole = std::floor(t);
  return int(whole) + (t - whole > 0.5f ? 1 : 0);
}

// The shooter: the ball's holder, or the last in possession while it flies.
t_Player *ShooterOf(const t_Ball *ball) {
  return ball->m_ai.m_holder ? ball->m_ai.m_holder : GameRules.m_lastPossession.m_player;
}

// A pump fake does not count here; GetBlockShotAttempt admits it separately.
bool IsShooting(const t_Player *p) {
  const int t = p->m_action.m_type;
  return t == t_Action::ActionShot || t == t_Action::ActionLayup || t == t_Action::ActionDunk;
}

// Step and callback go together: while the callback stays installed it moves the player by the
// step at each call.
void StopStep(t_Player *p) {
  p->m_playerPhysic.m_skillStep = Vec3();
  p->m_playerPhysic.m_postUpdate = nullptr;
}

}  // namespace

// Compares the line from the rim to the shooter with the line from the shooter to the blocker.
// With headings 90 and 140 they differ by 50 degrees, so the blocker is on the far side from the
// rim and counts as behind; at 160 he would not.
bool t_BlockShotSkill::IsBlockerBehindShooter(const t_Player *blocker, const t_Player *shooter) {
  const Vec3 &s = shooter->m_playerPhysic.m_position;
  const float toBlocker = t_Physic::CalcDirection(s, blocker->m_playerPhysic.m_position);
  const float rimToShooter = t_Physic::CalcDirection(t_Basket::GetPosition(shooter), s);
  return std::fabs(t_Physic::GetNormalDirection(rimToShooter, toBlocker)) <= 60.0f;
}

// The turn has to be finished by the clip's first jump frame, because TaskBlockShot holds the
// heading in the air. A 90 degree turn at 6 degrees a tick needs 15 ticks, so a jump frame 12
// ticks in is too early. A turn rate of zero is taken as 1 to keep the division defined.
bool t_BlockShotSkill::CanCompleteTurn(t_Player *blocker, int clip, float heading) {
  const t_PlayerPhysic &ph = blocker->m_playerPhysic;
  const float rate = ph.m_turnRate > 0.0f ? ph.m_turnRate : 1.0f;
  const int n = RoundTicks(std::fabs(ph.GetNormalDirection(heading)) / rate);
  return t_Frame(t_SemanticsFrame::FirstJumpFrame(blocker, clip)).GetGame(blocker) >= n;
}

// Picks by side and distance: behind the shooter, beyond 72 inches, or in front and near. Where
// the behind or running clip does not fit, the standing clip is returned without BlockCanTurn, and
// GetBlockShotAttempt refuses on that missing flag. The near front case sets the flag without
// testing the turn. Distances are to the holder, or to the ball when nobody holds it.
int t_BlockShotSkill::GetBlockType(t_Player *blocker, t_Ball *ball, int &phys, int &flags) {
  flags = 0;
  const t_PlayerPhysic &ph = blocker->m_playerPhysic;
  t_Player *shooter = ShooterOf(ball);
  const Vec3 at = ball->m_ai.m_holder ? ball->m_ai.m_holder->m_playerPhysic.m_position : ball->m_physic.m_position;
  const float d = ph.CalcDistance(at), a = ph.CalcDirection(at);
  int clip = ClipStanding;
  if (shooter && IsBlockerBehindShooter(blocker, shooter)) {
    if (d <= 48.0f && CanCompleteTurn(blocker, ClipBehind, a)) {
      clip = ClipBehind;
      flags |= BlockCanTurn;
    }
    flags |= BlockBehind;
    phys = PersonPhysic::PhysStand;
  } else if (d > 72.0f) {
    if (CanCompleteTurn(blocker, ClipRunning, a)) {
      clip = ClipRunning;
      flags |= BlockCanTurn;
    }
    phys = int(ph.m_currentPhysAction);
  } else {
    flags |= BlockFront | BlockCanTurn | BlockFrontTimed;
    phys = PersonPhysic::PhysStand;
  }
  return clip;
}

// First 10 and last 15 sum to 25 and give 12. The negative branch is there because integer
// division rounds toward zero: a sum of -3 has to give -2, not -1.
t_Frame t_BlockShotSkill::GetBlockFrame(t_Player *blocker, int clip) {
  const int first = t_Frame(t_SemanticsFrame::FirstBallFrame(blocker, clip)).Value();
  const int last = t_Frame(t_SemanticsFrame::LastBallFrame(blocker, clip)).Value();
  const int sum = first + last;
  return t_Frame::Span(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

// Both offsets are taken at heading 0, so that GetHandRootAnimInfo can turn them to whatever way
// he faces on a later tick. They belong to one clip and one frame and must be stored again when
// either changes.
void t_BlockShotSkill::SetHandRootAnimInfo(t_Player *blocker, int clip, t_Frame frame, SequenceInfo::Hand hand) {
  DefenseSkill &d = Block(blocker);
  d.m_blockHand = t_AnimPhysic::GetFullBallTrans(blocker, clip, frame, hand, 0.0f, false);
  d.m_blockRoot = t_AnimPhysic::GetFullRootTrans(blocker, clip, frame, hand, 0.0f, true);
}

void t_BlockShotSkill::GetHandRootAnimInfo(t_Player *blocker, float heading, Vec3 &hand, Vec3 &root) {
  const DefenseSkill &d = Block(blocker);
  hand = t_Physic::Rotate2DVector(d.m_blockHand, heading);
  root = t_Physic::Rotate2DVector(d.m_blockRoot, heading);
}

// Needs the new block's flags already in place, since it reads BlockFront and adds BlockBeaten to
// them. The offset is cleared first so that an earlier block's miss does not carry over. The table
// is the chance that the shot wins, 95 percent at difficulty 0 down to 1 at difficulty 3; a
// difficulty outside the table uses 95.
void t_BlockShotSkill::DefineSuccess(t_Player *blocker) {
  DefenseSkill &d = Block(blocker);
  d.m_blockMissOffset = Vec3();
  if (!(d.m_blockFlags & BlockFront)) return;
  static const int beats[4] = {95, 70, 30, 1};
  const int diff = Difficulty();
  if (Random.Percent(diff >= 0 && diff < 4 ? beats[diff] : 95)) {
    d.m_blockMissOffset = Vec3(0.0f, 8.0f, 12.0f);
    d.m_blockFlags |= BlockBeaten;
  }
}

// The better the rating, the rarer he bites: g is 0 at a rating of 99 and 1 at 50. At difficulty 1
// that means 10 percent against 40, at difficulty 3 it means 2 against 10.
bool t_BlockShotSkill::GetFakeBlockAttempt(t_Player *blocker) {
  const float g = 1.0f - Factor(blocker, kRatingFakeBite);
  float chance;
  switch (Difficulty()) {
    case 1: chance = 10.0f + 30.0f * g; break;
    case 2: chance = 5.0f + 15.0f * g; break;
    case 3: chance = 2.0f + 8.0f * g; break;
    default: chance = 30.0f + 40.0f * g; break;
  }
  return Random.Percent(int(chance));
}

// Outside the shooter's octants 3 to 5 the position passes at once. Inside them he must have the
// shooter in his quadrant 0 or 1, be within 48 inches and have a jumping factor of 0.8, which
// takes a rating of at least 90 (40 / 49 is 0.816).
bool t_BlockShotSkill::CheckPlayerPosition(t_Player *blocker, t_Player *shooter) {
  const int octant = shooter->m_playerPhysic.GetNormalOctant(&blocker->m_playerPhysic);
  if (octant < 3 || octant > 5) return true;
  const t_PlayerPhysic &ph = blocker->m_playerPhysic;
  const int quadrant = ph.GetNormalQuadrant(&shooter->m_playerPhysic);
  return (quadrant == 0 || quadrant == 1) && ph.CalcDistance(&shooter->m_playerPhysic) <= 48.0f &&
         Factor(blocker, kRatingJumping) >= 0.8f;
}

bool t_BlockShotSkill::GetBlockShotAttempt(t_Player *blocker, t_Ball *ball) {
  t_Player *shooter = ball->m_ai.m_holder;
  if (!shooter || blocker->m_personRecord.m_locked || !blocker->m_defenseSkill) return false;
  // Block() dereferences the defence skill, so this has to stay below the null test above.
  const t_Timer &timer = Block(blocker).m_blockDelay;
  if (!timer.IsExpired() && timer.GetCount() > 0) return false;
  const int type = shooter->m_action.m_type;
  const bool shooting = IsShooting(shooter) || type == t_Action::ActionPumpFake;
  // (A controller's shot released before its jump keeps no timer here: such a shot is not blocked.)
  if (!shooting || !shooter->m_action.IsActionStarted()) return false;
  const t_PlayerPhysic &ph = blocker->m_playerPhysic;
  // The position rules bind computer players alone; a controlled player goes straight on to the
  // clip and timing tests.
  if (blocker->IsComputerPlayer() &&
      (ph.GetNormalQuadrant(&shooter->m_playerPhysic) == 2 || !CheckPlayerPosition(blocker, shooter)))
    return false;
  int phys = 0, flags = 0;
  const int clip = GetBlockType(blocker, ball, phys, flags);
  const float d = ph.CalcDistance(&shooter->m_playerPhysic);
  if ((flags & BlockBehind) && d > 48.0f) return false;
  if (!(flags & BlockCanTurn)) return false;

  const float reach = 84.0f * blocker->GetScale().z;
  // Ticks from the start of his clip to its block frame. For shots and layups this must exceed the
  // ticks left until the release: with a block frame 15 ticks in, he goes once 14 or fewer remain.
  // Asked earlier he waits, as his hand would be up before the ball leaves.
  const int block = GetBlockFrame(blocker, clip).Get(blocker);
  const int now = Now(shooter).Value();
  const int shot = shooter->m_action.m_animation;
  const int lastBall = t_Frame(t_SemanticsFrame::LastBallFrame(shooter, shot)).Value();
  const float toBall = ph.CalcDistance(&ball->m_physic);
  switch (type) {
    case t_Action::ActionShot:
    case t_Action::ActionLayup:
      return toBall <= reach && block >= SpanGet(now, lastBall, shooter) + 1;
    case t_Action::ActionDunk: {
      if (toBall > reach) return false;
      const int jump = t_Frame(t_SemanticsFrame::FirstJumpFrame(shooter, shot)).Value();
      const int span = lastBall - jump;
      // A dunk is met at a random moment between the jump and the last ball frame, drawn anew at
      // each call. With now 10, jump 20 and last ball 40, the span is 10 to 29. The max keeps a
      // negative length from turning into a huge unsigned bound.
      const int t = (jump - now) + int(Random.Get(unsigned(std::max(span, 0))));
      return block >= t_Frame::Span(t).Get(shooter) + 1;
    }
    case t_Action::ActionPumpFake: {
      if (toBall > reach) return false;
      const int last = t_Frame(t_SemanticsFrame::LastFrame(shooter, shot)).Value();
      // He considers a fake only when it is less than 6 ticks from three quarters of its clip,
      // frame 30 of 40, or past that point. Each call that gets this far makes its own roll.
      if (SpanGet(now, last * 3 / 4, shooter) >= 6) return false;
      return GetFakeBlockAttempt(blocker);
    }
    default:
      return false;
  }
}

// The caller adds the ball's radius. At difficulty 3 the ball's centre may therefore be up to
// 10.695 above, 13.695 below or 10.695 beside the hand; otherwise 7.695, 10.695 and 7.695.
void t_BlockShotSkill::GetBallContactThesholds(float &above, float &below, float &across) {
  const bool hard = Difficulty() == 3;
  above = hard ? 6.0f : 3.0f;
  below = hard ? 9.0f : 6.0f;
  across = hard ? 6.0f : 3.0f;
}

// Refuses a touch by a blocker whose back is to the shooter, within 22.5 degrees of straight
// behind him. Blocks from behind are exempt, and without a shooter there is nothing to test.
bool t_BlockShotSkill::CheckBallApproachToBlocker(t_Player *blocker, t_Player *shooter) {
  if (Block(blocker).m_blockFlags & BlockBehind) return true;
  if (!shooter) return true;
  return std::fabs(blocker->m_playerPhysic.GetNormalDirection(&shooter->m_playerPhysic)) <= 157.5f;
}

bool t_BlockShotSkill::IsBallInCylinder(const t_Ball *ball) {
  const Vec3 &p = ball->m_physic.m_position;
  const Vec3 &rim = t_Basket::position[p.x < 0.0f ? 0 : 1];
  return p.y > kRimHeight && t_Physic::CalcDistance(p, rim) <= 8.9f;
}

// Blocking weighs twice as much as jumping. Ratings of 99 in both give 18 inches, 99 blocking with
// 50 jumping gives 12, and ratings below 50 lower the result.
float t_BlockShotSkill::CalculateHeightEnhancement(t_Player *blocker) {
  return (0.666667f * Factor(blocker, kRatingBlocking) + 0.333333f * Factor(blocker, kRatingJumping)) * 18.0f;
}

float t_BlockShotSkill::CalculateHighestTarget(t_Player *blocker, float hand, float) {
  return hand + CalculateHeightEnhancement(blocker);
}

// Ratings of 50 give walking speed and 99 jogging speed. The mix is not clamped, so weaker ratings
// end up slower than a walk.
float t_BlockShotSkill::CalculateHorizontalSpeed(t_Player *blocker) {
  const float walk = t_Action::GetPhysActionSpeed(PersonPhysic::PhysWalk);
  const float jog = t_Action::GetPhysActionSpeed(PersonPhysic::PhysJog);
  return walk + (jog - walk) * (0.666667f * Factor(blocker, kRatingBlocking) + 0.333333f * Factor(blocker, kRatingJumping));
}

// Before a shot has started this is simply where the ball, or else the player, is now. For a layup
// or dunk it is the release point taken from the clip, whatever the ticks. For a jump shot the
// ticks are flown from the release point.
Vec3 t_BlockShotSkill::PredictBallLocation(t_Player *shooter, int ticks) {
  const t_PlayerPhysic &ph = shooter->m_playerPhysic;
  const t_Ball *held = shooter->m_personRecord.m_ball;
  if (!IsShooting(shooter) || !shooter->m_action.IsActionStarted())
    return held ? held->m_physic.m_position : ph.m_position;
  const int clip = shooter->m_action.m_animation;
  const SequenceInfo::Hand hand = shooter->m_action.m_hand;
  const Vec3 &rim = t_Basket::GetPosition(shooter);
  const float h = ph.CalcDirection(rim);
  const t_Frame release(t_SemanticsFrame::LastBallFrame(shooter, clip));
  const Vec3 rr = t_AnimPhysic::GetFullRootTrans(shooter, clip, release, hand, h, true);
  const Vec3 rn = t_AnimPhysic::GetFullRootTrans(shooter, clip, Now(shooter), hand, h, true);
  // A shot leaves from the shooting hand, where the release puts the ball.
  const Vec3 b = shooter->m_action.m_type == t_Action::ActionShot
                     ? rr + t_AnimPhysic::GetReleaseBallTrans(shooter, clip, hand, h)
                     : t_AnimPhysic::GetFullBallTrans(shooter, clip, release, hand, h, true);
  // The jump shot's height enhancement comes with the shot meter; until then the clip's own height.
  const Vec3 x(ph.m_position.x + (b.x - rn.x) + (rr.x - rn.x), b.y, ph.m_position.z + (b.z - rn.z) + (rr.z - rn.z));
  if (shooter->m_action.m_type != t_Action::ActionShot) return x;
  // A practice ball's silent copy flies the shot.
  t_BallPhysic &practice = t_Ball::g_extraBalls[0].m_flight.m_physic;
  // This ball is shared and still holds whatever was last flown with it, so it is wiped before
  // each prediction. A result has to be copied out before the next call, as the return by value
  // does.
  practice.ZeroBall();
  practice.ResetBall();
  practice.m_active = 1;
  practice.m_position = practice.m_previousPosition = t_BallPhysic::ShotReleaseClearOfRim(x, rim);
  practice.CalculateJumpShot(rim);
  for (int i = 0; i < ticks; ++i) practice.Move();
  return practice.m_position;
}

namespace {

// The ball one tick ahead: its flight while a shot is up (the fit then follows the flight), else
// where the shooter's release will put it.
Vec3 BallTarget(t_Player *blocker, t_Ball *ball, t_Player *shooter, bool scaleFit) {
  // The flag is raised only on the scaling path. CalculateBlockShot then stops refitting, so the
  // scale worked out from this first flight position stays for the rest of the window.
  if (ball->m_flight.m_valid && ball->m_ai.m_holdMode == t_BallAI::HoldShot) {
    if (scaleFit) Block(blocker).m_blockFlags |= t_BlockShotSkill::BlockFollowsBall;
    return ball->m_flight.GetPosition(1, t_BallFlight::kCurrentTick);
  }
  return shooter ? t_BlockShotSkill::PredictBallLocation(shooter, 1) : ball->m_physic.m_position;
}

// Ticks from now to the block frame; 0 or less once it has passed.
int TicksToBlockFrame(t_Player *blocker) {
  const int clip = blocker->m_action.m_animation;
  const int block = t_BlockShotSkill::GetBlockFrame(blocker, clip).Value();
  const int now = Now(blocker).Value();
  return block > now ? t_Frame::Span(block - now).GetGame(blocker) : 0;
}

// The vertical stretch between the jump frames: the hand up to the target, never below the clip.
float VerticalScale(t_Player *blocker, const Vec3 &hand, const Vec3 &root, float targetY) {
  const int clip = blocker->m_action.m_animation;
  const int firstJump = t_Frame(t_SemanticsFrame::FirstJumpFrame(blocker, clip)).Value();
  const int lastJump = t_Frame(t_SemanticsFrame::LastJumpFrame(blocker, clip)).Value();
  const int now = Now(blocker).Value();
  // Outside the jump there is no height to stretch, and a root height of zero would divide by
  // zero.
  if (firstJump <= 0 || now < firstJump || now > lastJump || root.y == 0.0f) return 1.0f;
  const float top = std::min(targetY, t_BlockShotSkill::CalculateHighestTarget(blocker, hand.y, root.y));
  // Only the root's height is stretched, and the hand rises with it. Hand 100, root 20 and target
  // 110 give (110 - 100 + 20) / 20 = 1.5: the root goes to 30 and the hand gains the 10 inches. A
  // lower ball leaves the jump as it is.
  return std::max((top - hand.y + root.y) / root.y, 1.0f);
}

void SetScale(t_Player *blocker, const Vec3 &s) {
  blocker->m_playerPhysic.SetScale(s);
  blocker->SetTranslationScale(s);
}

}  // namespace

void t_BlockShotSkill::CalculateScale(t_Player *blocker, t_Ball *ball, t_Player *shooter) {
  const int k = TicksToBlockFrame(blocker);
  if (k <= 0) return;
  const t_PlayerPhysic &ph = blocker->m_playerPhysic;
  Vec3 hand, root;
  GetHandRootAnimInfo(blocker, ph.m_facing, hand, root);
  const Vec3 rn = t_AnimPhysic::GetFullRootTrans(blocker, blocker->m_action.m_animation, Now(blocker),
                                                 blocker->m_action.m_hand, ph.m_facing, true);
  const Vec3 q = BallTarget(blocker, ball, shooter, true);
  const float left = t_Physic::CalcDistance(root - rn);
  // Distance still needed over the distance the clip still travels. Needing 50 inches where the
  // clip covers 40 gives 1.25; needing 60 would give 1.5 and is cut to 1.3. A clip with no travel
  // left keeps 1.
  const float s = left > 0.0f ? std::clamp(t_Physic::CalcDistance(q - hand - ph.m_position) / left, 0.0f, 1.3f) : 1.0f;
  SetScale(blocker, Vec3(s, VerticalScale(blocker, hand, root, q.y), s));
}

// Finds where the player must stand for his hand to meet the ball at the block frame and spreads
// the way there over the ticks left: 24 inches in 8 ticks is 3 a tick. It is worked out again on
// each check, so it follows a moving target. Once the block frame has passed the slide ends.
void t_BlockShotSkill::CalculateJumpAssistance(t_Player *blocker, t_Ball *ball, t_Player *shooter) {
  const int k = TicksToBlockFrame(blocker);
  if (k <= 0) {
    StopStep(blocker);
    return;
  }
  t_PlayerPhysic &ph = blocker->m_playerPhysic;
  const DefenseSkill &d = Block(blocker);
  Vec3 hand, root;
  GetHandRootAnimInfo(blocker, ph.m_facing, hand, root);
  const Vec3 q = BallTarget(blocker, ball, shooter, false);
  Vec3 t = q - hand;
  float topY = q.y;
  // A beaten block aims 12 inches to the side of the ball, on the side given by the blocking hand,
  // and 8 inches below it. The height goes through topY, since the y of t is not read afterwards.
  if (d.m_blockFlags & BlockBeaten) {
    const float side = blocker->m_action.InLeftHand() ? 90.0f : -90.0f;
    t += t_Physic::Rotate2DVector(d.m_blockMissOffset, t_Physic::ClampDirection(ph.CalcDirection(q) + side));
    topY -= d.m_blockMissOffset.y;
  }
  SetScale(blocker, Vec3(1.0f, VerticalScale(blocker, hand, root, topY), 1.0f));
  Vec3 step((t.x - ph.m_position.x) / float(k), 0.0f, (t.z - ph.m_position.z) / float(k));
  // The cap shortens the step but keeps its direction, so a blocker who is too far away falls
  // short of the ball.
  const float limit = CalculateHorizontalSpeed(blocker), len = t_Physic::CalcDistance(step);
  if (len > limit && len > 0.0f) step *= limit / len;
  ph.m_skillStep = step;
  ph.m_postUpdate = pcb_BlockingProcessScaleXZ;
}

// Returns true only on a touch. A false result can still have moved or stretched the blocker:
// while the shooter holds the ball no touch is possible, but the fit below already runs so that
// the hand is on its way.
bool t_BlockShotSkill::CalculateBlockShot(t_Player *blocker, t_Ball *ball) {
  if (!GameState.IsState(t_GameState::InPlay, 0)) return false;
  t_BallAI &ai = ball->m_ai;
  const bool held = ai.m_holdMode == t_BallAI::HoldPlayer && ai.m_holder;
  if (!held && ai.m_holdMode != t_BallAI::HoldShot) return false;
  const t_BallFlight &flight = ball->m_flight;
  if (flight.m_valid && !flight.m_made && flight.IsShotDeclaredMissed()) return false;
  if (held && !IsShooting(ai.m_holder)) return false;
  if (ai.m_holdMode == t_BallAI::HoldShot && (!ai.m_airBall || ai.m_shotType == t_BallAI::ShotDunk)) return false;
  t_Player *shooter = ShooterOf(ball);
  DefenseSkill &d = Block(blocker);
  t_PlayerPhysic &ph = blocker->m_playerPhysic;

  const Vec3 b = t_AnimPhysic::GetCurrBallTrans(blocker, true);
  const Vec3 r = t_AnimPhysic::GetCurrRootTrans(blocker, true);
  const Vec3 hand(ph.m_position.x + b.x - r.x, ph.m_position.y + b.y, ph.m_position.z + b.z - r.z);
  float above, below, across;
  GetBallContactThesholds(above, below, across);
  const Vec3 &at = ball->m_physic.m_position;
  // A shot that beats the block is never touched: the hand was aimed beside and below the ball, but
  // a step too short to get there can still leave it in the ball's path.
  const bool contact = !ai.m_holder && !(d.m_blockFlags & BlockBeaten) && hand.y - (below + kBallRadius) < at.y &&
                       at.y < hand.y + (above + kBallRadius) &&
                       t_Physic::CalcDistance(at, hand) < across + kBallRadius &&
                       CheckBallApproachToBlocker(blocker, shooter);
  if (!contact) {
    if (!(d.m_blockFlags & BlockFollowsBall)) {
      if (d.m_blockFlags & BlockFront)
        CalculateJumpAssistance(blocker, ball, shooter);
      else
        CalculateScale(blocker, ball, shooter);
    }
    // A second test rather than an else, because CalculateScale may have raised the flag just
    // above.
    if (d.m_blockFlags & BlockFollowsBall) StopStep(blocker);
    return false;
  }

  GameRules.UpdateLastTouched(blocker);
  // Without a known shooter the shot is credited to the other of the two teams, 0 or 1.
  const int shootingTeam = shooter ? shooter->m_team : 1 - blocker->m_team;
  const bool goaltending = (ball->m_physic.IsBallDropping() || IsBallInCylinder(ball)) && at.y >= kRimHeight &&
                           ai.m_holdMode == t_BallAI::HoldShot && ai.m_shotType != t_BallAI::ShotDunk;
  // A copy, because the ball is detached and given a new velocity further down.
  const Vec3 velocity = ball->m_physic.m_velocity;
  if (goaltending) {
    Violation.SetViolation(blocker, t_Violation::Goaltending, false);
    blocker->m_head.AnimateFace(t_HeadPhysic::faceCalledForViolation, 0.75f);
    blocker->m_streak.ResetHot();
    SoundAI::Violation(ViolationGoaltending, blocker->m_team, blocker->m_position);
    // Counted as the attempt was: three points from behind the arc.
    const bool three = shooter && shooter->m_behindArc;
    AddGameStat(shooter, shootingTeam, three ? StatThreeMade : StatTwoMade);
    CrowdAI::Event(CrowdAI::Basket, shootingTeam);
    ball->DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseBlock);
    GameState.InitStopPlay();
  } else {
    AddGameStat(blocker, blocker->m_team, StatBlocks);
    t_TeamShootingStrategy::ShotResult(shootingTeam, 2);
    if (shooter) shooter->m_streak.ResetHot();
    ball->DetachBall(t_BallAI::HoldLoose, t_BallAI::LooseBlock);
    voices.TriggerVoice(VoiceBlock, blocker->m_team);
    SoundAI::Block(blocker->m_team, blocker->m_position);
  }
  if (host::traceEnabled())
    host::trace("block %s player %d on %d at %.1f %.1f %.1f", goaltending ? "goaltending" : "touch", blocker->m_index,
                shooter ? shooter->m_index : -1, at.x, at.y, at.z);
  soundFX.TriggerSoundFX(SfxKnockedFree);
  t_BallPhysic &bp = ball->m_physic;
  // `at` refers to this same position, so everything that needs the contact point has to come
  // before this line.
  bp.m_position = hand;
  bp.SetTargetPosition(hand);
  // The ball keeps five eighths of its speed: 8 becomes 5, while 2 would become 1.25 and is raised
  // to the minimum. It leaves along the blocker's facing, 10 degrees to one side up to 9 to the
  // other. The vertical part keeps its sign, so a falling ball goes on falling.
  const float speed = std::max(t_Physic::CalcDistance(velocity) * 0.625f, kBlockedMinSpeed);
  const float heading = t_Physic::ClampDirection(ph.m_facing + float(int(Random.Get(20u)) - 10));
  const Vec3 dir = t_Physic::UnitVector(heading);
  bp.m_velocity = Vec3(dir.x * speed, velocity.y * 0.625f, dir.z * speed);
  bp.m_speed = speed;
  bp.m_heading = heading;
  bp.SetModelPosition();
  StopStep(blocker);
  return true;
}

// ---- The block starter, its frame events and its task ----

int DefenseSkill::BlockShot(t_Ball *ball) {
  t_Player *blocker = m_owner;
  int phys = 0, flags = 0;
  const int clip = t_BlockShotSkill::GetBlockType(blocker, ball, phys, flags);
  const SequenceInfo::Hand hand =
      blocker->m_playerPhysic.GetNormalDirection(&ball->m_physic) < 0.0f ? SequenceInfo::Left : SequenceInfo::Right;
  // A refused action returns before anything is stored, leaving the defence skill as it was.
  if (!blocker->m_action.SetActionBlockShot(clip, hand, phys)) return 0;
  // Replaces all flags of the previous block, including BlockBeaten and BlockFollowsBall, and must
  // precede DefineSuccess.
  m_blockFlags = flags;
  const t_Frame frame = t_BlockShotSkill::GetBlockFrame(blocker, clip);
  t_BlockShotSkill::SetHandRootAnimInfo(blocker, clip, frame, hand);
  t_BlockShotSkill::DefineSuccess(blocker);
  blocker->m_playerPhysic.m_skillStep = Vec3();
  blocker->m_playerPhysic.SetScale(Vec3::ONES);
  blocker->m_tasks.SetAllSequence(TaskBlockShot);
  if (host::traceEnabled())
    host::trace("block start player %d clip %d flags %d beaten %d", blocker->m_index, clip, m_blockFlags,
                (m_blockFlags & t_BlockShotSkill::BlockBeaten) ? 1 : 0);
  return 1;
}

void fe_BlockShotExpression(t_Player *player) {
  const int clip = player->m_action.m_animation;
  if (clip == t_BlockShotSkill::ClipRunning)
    player->m_head.AnimateFace(t_HeadPhysic::faceBlockingShot, 0.35f);
  else if (clip == t_BlockShotSkill::ClipStanding)
    player->m_head.AnimateFace(t_HeadPhysic::faceBlockingShot, 0.25f);
  // Hands the event over and runs the check at once, so this frame is not lost to the window.
  player->m_events.m_frameEvent = fe_BlockShotCheckFrame;
  fe_BlockShotCheckFrame(player);
}

void fe_BlockShotCheckFrame(t_Player *player) {
  player->m_action.m_adjustedFrameRate = 1.0f;
  t_Ball &ball = t_Ball::g_gameBall;
  const int clip = player->m_action.m_animation;
  t_Event<t_Player, int> &events = player->m_events;
  const int lastBall = t_Frame(t_SemanticsFrame::LastBallFrame(player, clip)).Value();
  // True also when another player has knocked the ball loose; this blocker then gives up and goes
  // on to his landing.
  const bool blocked = ball.m_ai.m_holdMode == t_BallAI::HoldLoose && ball.m_ai.m_looseType == t_BallAI::LooseBlock;
  auto toLanding = [&] {
    events.m_triggerFrame = t_Frame(t_SemanticsFrame::LastJumpFrame(player, clip)).Value();
    events.m_frameEvent = fe_BlockShotLastJumpFrame;
  };
  if (Now(player).Value() <= lastBall && !blocked) {
    if (t_BlockShotSkill::CalculateBlockShot(player, &ball)) toLanding();
    return;  // without contact the check runs again next tick
  }
  StopStep(player);
  toLanding();
}

// Ends what the jump changed: the stretch and the slide would otherwise stay on him after landing.
// No further event is armed.
void fe_BlockShotLastJumpFrame(t_Player *player) {
  ResetScale(player);
  StopStep(player);
  player->m_playerPhysic.GetModelOrientation();
  player->m_events.m_frameEvent = nullptr;
  player->m_events.m_triggerFrame = -1;
  soundFX.TriggerSoundFX(SfxLanding);
}

// Counts from the previous position, so the step replaces this tick's horizontal movement instead
// of adding to it. Height is left alone and the jump goes on as the clip has it.
void pcb_BlockingProcessScaleXZ(t_PlayerPhysic *physic) {
  physic->m_position.x = physic->m_previousPosition.x + physic->m_skillStep.x;
  physic->m_position.z = physic->m_previousPosition.z + physic->m_skillStep.z;
  physic->SetModelPosition();
  physic->UpdateMotion();
}

// On the ground he turns toward the holder, or toward a free ball if he is standing. Between the
// jump frames the target is his own facing, which stops the turn; the stored hand offsets are
// rotated by that facing.
void TaskBlockShot(t_Player *player) {
  if (!GameState.IsState(t_GameState::InPlay, 0) || !player->m_action.IsActionBlockShot()) {
    player->m_tasks.ClearAllSequence();
    return;
  }
  t_PlayerPhysic &ph = player->m_playerPhysic;
  const int clip = player->m_action.m_animation;
  const int now = Now(player).Value();
  const int firstJump = t_Frame(t_SemanticsFrame::FirstJumpFrame(player, clip)).Value();
  const int lastJump = t_Frame(t_SemanticsFrame::LastJumpFrame(player, clip)).Value();
  if (now >= firstJump && now <= lastJump) {
    ph.SetTargetDirection(ph.m_facing);
    if (player->m_defenseSkill->m_blockFlags & t_BlockShotSkill::BlockBehind) player->m_personRecord.m_singleCircle = 1;
    return;
  }
  const t_Ball &ball = t_Ball::g_gameBall;
  if (ball.m_ai.m_holder)
    ph.SetTargetDirection(ph.CalcDirection(&ball.m_ai.m_holder->m_playerPhysic));
  else if (ph.IsStanding())
    ph.SetTargetDirection(ph.CalcDirection(&ball.m_physic));
}
