/*
 * Chooses where a player's head points and which expression it wears, one tick at a time.
 * HeadAI::Update picks a focus from the match phase and the ball, then calls t_HeadPhysic::Update,
 * which turns that focus into a driven look or hands the head back to the body's animation. The
 * focus is a point copied at the moment of choosing, so a moving target is followed by choosing it
 * again next tick. Passer and catcher are shared by all players, so one player's update affects
 * what the others look at.
 */
#include "game/ai/head.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/person.h"
#include "game/ai/personphys.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/utilities/ul_rand.h"

// The current pass: PassingBall fills the pair during the passer's update, CatchingBall and InPlay
// read it for the others, and InPlay clears it once the ball is loose or shot.
t_Player *HeadAI::m_pPasser = nullptr;
t_Player *HeadAI::m_pCatcher = nullptr;
int32_t HeadAI::m_bShootingFreeThrow = 0;

namespace {

constexpr float kDegrees = 57.29578f;
constexpr int kNeckJoint = 4;
constexpr int kHeadJoint = 5;
constexpr float kInchesToFeet = 0.0833333f;
constexpr float kLookSpeed = 0.3f;
constexpr float kSideLook = 55.0f;  // degrees off the hips a head turns toward a target to the side
constexpr float kCatchLookDistance = 120.0f;  // inches; nearer, the catcher's eyes follow his clip
constexpr float kReactionSeconds = 6.0f;
constexpr float kQueuedFaceSeconds = 2.0f;

// Expression ids by facial event; event 14 re-shows the remembered one and owns no table.
struct FaceTable {
  int count;
  FaceExpression::Id ids[5];
};
using F = FaceExpression::Id;
// The row number is the event number, so rows must stay in the order of the events. Each count
// must match its ids, because it is both the length of the shuffle cycle and the divisor when an
// id is picked.
const FaceTable kFaceTables[17] = {
    {2, {F(11), F(12)}},                      // blocking a shot
    {1, {F(14)}},                             // low energy
    {1, {F(14)}},                             // free-throw line-up
    {5, {F(1), F(7), F(9), F(10), F(17)}},    // called for a foul
    {2, {F(3), F(4)}},                        // fouled
    {2, {F(1), F(7)}},                        // called for a violation
    {2, {F(3), F(15)}},                       // made shot
    {3, {F(2), F(4), F(15)}},                 // made three
    {2, {F(11), F(12)}},                      // dunking
    {1, {F(3)}},                              // made dunk
    {1, {F(3)}},                              // made lay-up
    {1, {F(10)}},                             // missed dunk or lay-up
    {1, {F(15)}},                             // made free throw
    {1, {F(7)}},                              // missed free throw
    {0, {}},                                  // re-show
    {2, {F(3), F(4)}},                        // hero shot
    {3, {F(12), F(3), F(4)}},                 // hero dunk
};

// Shared by every player: one player's faces for an event do not repeat until all were shown.
RandCycle s_faceCycles[17];
bool s_faceCyclesReady = false;

t_Player *asPlayer(Person *person) {
  return person && person->m_type == Person::PersonPlayer ? static_cast<t_Player *>(person) : nullptr;
}

t_Ball &gameBall() { return t_Ball::g_gameBall; }

// Wrapped to [-180, 180].
float wrapDegrees(float a) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
  // -90, -190 becomes 170.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

// Null for anyone who is not a player or has no model yet, so callers test the result; the type
// check is also what makes the cast to PlayerModel valid.
PlayerHead *t_HeadPhysic::GetHead() const {
  if (!m_owner || m_owner->m_type != Person::PersonPlayer || !m_owner->m_model) return nullptr;
  return static_cast<PlayerModel *>(m_owner->m_model)->GetPlayerHead();
}

float t_HeadPhysic::HipHeading() const {
  return m_owner && m_owner->m_model ? wrapDegrees(m_owner->m_model->GetHipOrientation() * kDegrees) : 0.0f;
}

void t_HeadPhysic::Init(Person *owner) {
  m_reaction = 0;
  m_faceQueued = 0;
  m_faceEvent = faceHeroShotRegular;
  m_previousFocus = FocusAnimation;
  m_focus = FocusAnimation;
  m_inFront = TargetUnknown;
  // Must come before GetHead below, which finds the head through m_owner.
  m_owner = owner;
  m_focusPoint = Vec3::ZERO;
  m_nodTimer.Clear();
  if (PlayerHead *head = GetHead()) head->SetControlMode(PlayerHead::HeadAnimation);
}

// Gives 1 when the ball became the focus, 0 when it lies below the person's neck and he was chosen
// instead. With a null person the height is not tested and the ball is taken.
int t_HeadPhysic::SetFocusBall(Person *person) {
  const Vec3 &ball = gameBall().m_physic.m_position;
  if (person && person->m_model) {
    Vec3 neck;
    person->m_model->GetJointWorldLocation(kNeckJoint, neck);
    if (ball.y < neck.y) {
      SetFocusPerson(person);
      return 0;
    }
  }
  m_focus = FocusBall;
  m_focusPoint = ball + Vec3(0.0f, 6.0f, 0.0f);
  return 1;
}

void t_HeadPhysic::SetFocusPerson(Person *person) {
  t_Player *player = asPlayer(person);
  // Callers may pass null, for example when nobody defends the player: the head then simply
  // follows its animation, as it does for a target in a spin dribble.
  if (!player || !player->m_model || player->m_action.IsActionSpinDribble()) {
    SetKeyFrameMode();
    return;
  }
  m_focus = FocusPerson;
  player->m_model->GetJointWorldLocation(kHeadJoint, Vec3(0.0f, 0.4f, 0.0f), m_focusPoint);
}

void t_HeadPhysic::SetFocusBasket() {
  m_focus = FocusBasket;
  m_focusPoint = t_Basket::GetPosition() + Vec3(0.0f, 60.0f, 0.0f);
}

void t_HeadPhysic::SetKeyFrameMode() {
  if (m_focus == FocusAnimation) return;
  m_focus = FocusAnimation;
  m_focusPoint = Vec3::ZERO;
}

// Ignored once m_reaction is set, so a caller that sets the flag must do so after this call. The
// timer counts 30 ticks to the second: 6 seconds give 180.
void t_HeadPhysic::NodHead(float seconds) {
  PlayerHead *head = GetHead();
  if (!head || m_reaction) return;
  m_nodTimer.Set(int(seconds * 30.0f), false);
  head->SetControlMode(PlayerHead::HeadDriven);
  head->NodHead();
}

// Shares m_nodTimer with NodHead, so the later of the two calls decides how long the head stays
// driven.
void t_HeadPhysic::ShakeHead(float seconds) {
  PlayerHead *head = GetHead();
  if (!head || m_reaction) return;
  m_nodTimer.Set(int(seconds * 30.0f), false);
  head->SetControlMode(PlayerHead::HeadDriven);
  head->ShakeHead();
}

void t_HeadPhysic::AnimateFace(FacialEvent event, float seconds) {
  if (!s_faceCyclesReady) {
    for (int e = 0; e < 17; ++e) s_faceCycles[e].Init(kFaceTables[e].count);
    s_faceCyclesReady = true;
  }
  PlayerHead *head = GetHead();
  if (!head) return;
  if (head->Morphing(false)) {
    // Only the re-show waits for the running morph; any other expression is lost.
    if (event == faceReshow) m_faceQueued = 1;
    return;
  }
  int e = event == faceReshow ? m_faceEvent : int(event);
  // The re-show event was already replaced by the remembered one above; should it still turn up
  // here it is refused, since its empty row would mean a division by zero below.
  if (e < 0 || e > faceHeroShotDunk || e == faceReshow) return;
  const FaceTable &table = kFaceTables[e];
  const FaceExpression::Id id = table.ids[s_faceCycles[e].GetNext() % table.count];
  // A later re-show after a made shot shows a hero face.
  if (e == faceMadeShot || e == faceMade3Ptr) m_faceEvent = faceHeroShotRegular;
  // Set after the id was picked, so it affects later re-shows only: a made dunk shows its own face
  // now, and a re-show afterwards draws from the hero dunk row.
  if (e == faceMadeDunk) m_faceEvent = faceHeroShotDunk;
  if (id != FaceExpression::None) head->ShowFacialExpression(id, 1.0f, seconds);
}

void t_HeadPhysic::Update() {
  PlayerHead *head = GetHead();
  if (!head) return;
  if (m_faceQueued && !head->Morphing(false)) {
    m_faceQueued = 0;
    AnimateFace(faceReshow, kQueuedFaceSeconds);
  }
  // While a nod or shake runs, the return below keeps the chosen focus from overriding it. On the
  // tick the timer triggers the head goes back to animation, and looking resumes on the next tick.
  if (!m_nodTimer.IsExpired()) {
    m_nodTimer.Decrement();
    if (m_nodTimer.IsTriggered()) head->SetControlMode(PlayerHead::HeadAnimation);
    return;
  }
  if (m_focus == FocusAnimation) {
    head->SetControlMode(PlayerHead::HeadAnimation);
    return;
  }
  switch (IsTargetInFront(m_focusPoint)) {
    case TargetAhead: LookAtPoint(); break;
    case TargetSide: LookInGeneralDirection(); break;
    default: head->SetControlMode(PlayerHead::HeadAnimation); break;
  }
}

// Sorts the point by its angle off the hips, left and right alike: under 55 degrees is ahead,
// under 90 to the side, the rest behind. At 60 degrees a target that was ahead stays ahead, its
// limit now being 65, while one coming from the side remains at the side.
int t_HeadPhysic::IsTargetInFront(Vec3 &point) {
  const Vec3 &at = m_owner->m_physic->m_position;
  const float a = std::fabs(t_Physic::GetNormalDirection(HipHeading(), t_Physic::CalcDirection(at, point)));
  float ahead = 55.0f, side = 90.0f;
  // Hysteresis: a head already looking keeps looking a little further round.
  if (m_focus == m_previousFocus) {
    if (m_inFront == TargetAhead) ahead = 65.0f;
    if (m_inFront == TargetSide) side = 100.0f;
  }
  m_previousFocus = m_focus;
  int result = a < ahead ? TargetAhead : a < side ? TargetSide : TargetBehind;
  // A moving ball holder does not twist toward a person beside him; his dribbling clip keeps the
  // head instead.
  if (result == TargetSide && m_focus == FocusPerson) {
    t_Player *self = asPlayer(m_owner);
    if (self && gameBall().m_ai.IsHolder(self) && self->m_action.IsActionMoving()) result = TargetBehind;
  }
  m_inFront = result;
  return result;
}

void t_HeadPhysic::LookAtPoint() {
  PlayerHead *head = GetHead();
  if (!head) return;
  head->SetControlMode(PlayerHead::HeadDriven);
  head->MoveEyes(Vec3(0.0f, 0.0f, 1.0f));
  // World positions are in inches and the head takes feet: 120 inches become 10.
  head->LookAtPoint(m_focusPoint * kInchesToFeet, kLookSpeed);
}

// Swaps the focus for a point at the same distance and height but 55 degrees off the hips on the
// target's side. With hips at 10 degrees and the target at 85, the head aims at 65. Heading 0 is
// along +z, hence sine for x and cosine for z.
void t_HeadPhysic::LookInGeneralDirection() {
  const Vec3 &at = m_owner->m_physic->m_position;
  const float hips = HipHeading();
  const float turn = t_Physic::GetNormalDirection(hips, t_Physic::CalcDirection(at, m_focusPoint));
  const float heading = (hips + (turn > 0.0f ? kSideLook : -kSideLook)) / kDegrees;
  const float d = t_Physic::CalcDistance(at, m_focusPoint);
  m_focusPoint = Vec3(at.x + std::sin(heading) * d, m_focusPoint.y, at.z + std::cos(heading) * d);
  LookAtPoint();
}

bool HeadAI::PassingBall(t_Player *player) {
  if (!player->m_action.IsActionPassing()) return false;
  m_pPasser = player;
  // Recorded while the passing action runs, so the catcher is still known after the ball has left
  // the passer's hands. Without a receiver the caller chooses another focus.
  m_pCatcher = player->m_ballSkill ? player->m_ballSkill->m_passReceiver : nullptr;
  if (!m_pCatcher) return false;
  player->m_head.SetFocusPerson(m_pCatcher);
  return true;
}

// Applies to the recorded catcher alone: he watches the ball from afar, and within 120 inches his
// catching clip takes over the head.
bool HeadAI::CatchingBall(t_Player *player) {
  if (player != m_pCatcher) return false;
  const Vec3 &ball = gameBall().m_physic.m_position;
  if (t_Physic::CalcDistance(player->m_playerPhysic.m_position, ball) < kCatchLookDistance)
    player->m_head.SetKeyFrameMode();
  else
    player->m_head.SetFocusBall(nullptr);
  return true;
}

void HeadAI::InPlay(t_Player *player) {
  t_HeadPhysic &head = player->m_head;
  t_Ball &ball = gameBall();
  const int hold = ball.m_ai.m_holdMode;
  if (hold == t_BallAI::HoldLoose || hold == t_BallAI::HoldShot || hold == t_BallAI::HoldMissedShot) {
    head.SetFocusBall(nullptr);
    m_pPasser = m_pCatcher = nullptr;
    return;
  }
  t_Player *holder = ball.m_ai.m_holder;
  if (player->m_team == GameState.m_offenseTeam) {
    // No holder, yet neither loose nor shot: a pass is in flight. The passer finishes his clip,
    // and team-mates other than the catcher follow the ball.
    if (!holder) {
      if (CatchingBall(player)) return;
      if (player == m_pPasser)
        head.SetKeyFrameMode();
      else
        head.SetFocusBall(nullptr);
    } else if (holder != player) {
      head.SetFocusPerson(holder);
    } else if (!PassingBall(player)) {
      const t_Action &action = player->m_action;
      // With the ball in hand a player watches his defender, or the basket when shooting; a lay-up
      // keeps the head movement of its clip.
      if (!action.IsActionShooting())
        head.SetFocusPerson(player->GetPlayerDefendingMe());
      else if (action.m_type != t_Action::ActionLayup)
        head.SetFocusBasket();
      else
        head.SetKeyFrameMode();
    }
    return;
  }
  if (!holder) {
    head.SetFocusBall(nullptr);
    return;
  }
  if (player->m_action.IsActionBlockShot() || holder->m_action.IsActionShooting())
    if (head.SetFocusBall(holder)) return;
  t_Player *man = player->GetPlayerIDefend();
  if (man && (man->m_action.IsActionJogging() || man->m_action.IsActionRunning()))
    head.SetFocusPerson(man);
  else
    head.SetFocusPerson(holder);
}

void HeadAI::InInbound(t_Player *player) {
  // The order matters: the passer's update records the catcher, whom the second test then
  // recognises in his own update.
  if (PassingBall(player) || CatchingBall(player)) return;
  if (player->m_team != GameState.m_offenseTeam)
    player->m_head.SetFocusPerson(player->GetPlayerIDefend());
  else
    player->m_head.SetKeyFrameMode();
}

void HeadAI::InFreeThrow(t_Player *player) {
  const int hold = gameBall().m_ai.m_holdMode;
  if (hold == t_BallAI::HoldFreeThrow || hold == t_BallAI::HoldLastFreeThrow) {
    player->m_head.SetFocusBall(nullptr);
    // Once the ball is in a free-throw hold mode the flag is dropped, so when that mode ends the
    // heads return to their clips until it is raised again.
    m_bShootingFreeThrow = 0;
  } else if (m_bShootingFreeThrow) {
    t_Player *shooter = FreeThrowManager.m_shooter;
    if (player == shooter)
      player->m_head.SetFocusBasket();
    else
      player->m_head.SetFocusPerson(shooter);
  } else {
    player->m_head.SetKeyFrameMode();
  }
}

void HeadAI::InBetweenQuarters(t_Player *player) {
  t_HeadPhysic &head = player->m_head;
  // One reaction per break: the flag stays set until a toss or a period start clears it.
  if (head.m_reaction) return;
  const int mine = GameGlobals::GetPoints(player->m_team);
  const int theirs = GameGlobals::GetPoints(player->m_team ^ 1);
  // A tied score skips the draw, and one break in four passes without a gesture for a given
  // player; either way the flag below is set, so there is no second draw.
  if (mine != theirs && Random.Percent(75)) {
    if (mine > theirs)
      head.NodHead(kReactionSeconds);
    else
      head.ShakeHead(kReactionSeconds);
  }
  head.m_reaction = 1;
}

void HeadAI::Update(t_Player *player) {
  t_HeadPhysic &head = player->m_head;
  switch (GameState.m_state) {
    case t_GameState::TossBall:
      head.SetFocusBall(nullptr);
      head.m_reaction = 0;
      break;
    case t_GameState::InPlay: InPlay(player); break;
    case t_GameState::FreeThrow: InFreeThrow(player); break;
    case t_GameState::Inbound: InInbound(player); break;
    case t_GameState::Timeout:
    case t_GameState::PeriodOver:
    case t_GameState::GameOver: InBetweenQuarters(player); break;
    case t_GameState::PeriodStart:
      head.m_reaction = 0;
      head.SetKeyFrameMode();
      break;
    default: head.SetKeyFrameMode(); break;
  }
  // Runs after the phase has chosen, so the head is driven by this tick's focus.
  head.Update();
}
