// The ball handler's dribble moves: jabs and fakes before the dribble, the special dribbles by
// gait, the freestyle moves, and the locomotion that takes over when a special move ends.
#include "game/ai/action.h"

#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/sound/Comment.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/utilities/ul_rand.h"

namespace {

using P = PersonPhysic;

// One special dribble: the clip, whether it ends in a crossover (the ball changes hands) and the
// commentary call (0 none).
struct DribbleClip {
  int clip = -1;
  bool crossover = false;
  int call = 0;
};
// By kind 0..9, for the right and the left hand; clip -1 where the gait has no such move.
using DribbleTable = DribbleClip[10][2];

// The row is the kind and the column the hand holding the ball, right first. Kinds 2 and 3 mirror
// each other: kind 2 gives the right hand clip 162, which crosses over, and the left hand 164,
// which does not; kind 3 swaps them. An empty row keeps the default clip of -1, which makes
// SetActionSpecialDribble return 0.
constexpr DribbleTable kStanding = {
    {{157}, {156}},
    {{156}, {157}},
    {{162, true, 9}, {164, false, 9}},
    {{164, false, 9}, {162, true, 9}},
    {{164, false, 9}, {164, false, 9}},
    {{163}, {163}},
    {},
    {},
    {{19, true, 8}, {19, true, 8}},
    {{165, false, 8}, {165, false, 8}},
};
constexpr DribbleTable kWalking = {
    {{169}, {170, true, 8}},
    {{170, true, 8}, {169}},
    {{167, true, 9}, {166, false, 9}},
    {{166, false, 9}, {167, true, 9}},
    {{168, false, 10}, {168, false, 10}},
    {{242, true, 9}, {242, true, 9}},
    {{171}, {171}},
    {},
    {{243, true, 8}, {243, true, 8}},
    {{172, false, 8}, {172, false, 8}},
};
// Serves running as well as jogging. Kinds 4, 7 and 9 are empty rows, so they start nothing at
// these gaits.
constexpr DribbleTable kJogging = {
    {{152}, {150, true, 8}},
    {{150, true, 8}, {152}},
    {{149, true, 7}, {148, false, 7}},
    {{148, false, 7}, {149, true, 7}},
    {},
    {{55, true, 9}, {55, true, 9}},
    {{151}, {151}},
    {},
    {{150, true, 8}, {150, true, 8}},
    {},
};

}  // namespace

int t_Action::SetActionPickupBall(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return 0;
  ClearAction();
  m_xzTranslation = 1;
  // The pickup skill marks a pickup that must cut in at once.
  Play(clip, hand, m_owner->m_state[1] ? 0 : 4, 0);
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = fe_PickUpLooseBallEndFrame;
  Physic().ForceHand(m_hand);
  SetActionFlag(ActionSpecial);
  return 1;
}

// The fake needs a held ball that is not being dribbled yet. The quadrant is checked after
// ClearAction, so a value outside 0..3 returns 0 with the former action already cleared.
int t_Action::SetActionFakeDribble(QuadrantType quadrant, SequenceInfo::Hand hand, bool alternate) {
  if (IsActionCritical() || IsActionSubCritical() || !HoldsBall() || m_dribbling) return 0;
  // Saved before ClearAction and Play, because the clip may be played for the other side while the
  // ball stays where it was. ForceHand gives the physics this hand back below.
  const int previousHand = m_hand;
  ClearAction();
  if (quadrant < 0 || quadrant > 3) return 0;
  // The alternate fake in quadrants 0 and 2 matches no case below and keeps this clip and hand.
  int clip = m_animation, playHand = m_hand;
  if (!alternate) {
    static const int kClips[4] = {159, 160, 158, 161};
    clip = kClips[quadrant];
    // Quadrants 0 and 2 depend on the given hand, and 2 uses the opposite one: hand Left in
    // quadrant 2 plays clip 158 with hand 0. The sideways quadrants 1 and 3 have a clip each and
    // take hand 0.
    playHand = quadrant == 0 ? hand : quadrant == 2 ? !hand : 0;
  } else if (quadrant == 1) {
    // Clips 153 and 154 swap with the hand: quadrant 1 from the left and quadrant 3 from the right
    // both play 153.
    clip = m_hand == SequenceInfo::Left ? 153 : 154;
  } else if (quadrant == 3) {
    clip = m_hand == SequenceInfo::Left ? 154 : 153;
  }
  m_xzTranslation = 1;
  Play(clip, playHand, 9, AnimAction::FlagLockOrientation);
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = fe_FakeDribbleEndFrame;
  Physic().ForceHand(previousHand);
  Physic().ForceAction(P::PhysBendStand);
  // The pivot foot stays planted.
  LockFoot(hand);
  SetActionFlag(ActionFakeDribble);
  return 1;
}

// Gait picks the table, kind the row and hand the column. Walking with the ball in the left hand,
// kind 0 finds clip 170 with the crossover end event and call 8.
int t_Action::SetActionSpecialDribble(int kind) {
  if (IsActionCritical() || IsActionSubCritical() || !HoldsBall()) return 0;
  t_PlayerPhysic &physic = Physic();
  const DribbleTable *table = nullptr;
  int physAction = -1;  // -1: the physics keeps its word
  short flags = AnimAction::FlagLockOrientation;
  // The gait is read before ClearAction. One that matches none of these tests leaves the table
  // null, and the check below returns 0.
  if (physic.IsStanding()) {
    table = &kStanding;
    physAction = P::PhysStand;
  } else if (physic.IsWalking()) {
    table = &kWalking;
    // Kind 8 speeds the walker up: clip 243 plays with the physics already at a jog.
    physAction = kind == 8 ? P::PhysJog : P::PhysWalk;
  } else if (physic.IsJogging() || physic.IsRunning()) {
    table = &kJogging;
    flags = 0;
  }
  ClearAction();
  if (!table || kind < 0 || kind > 9) return 0;
  const DribbleClip &move = (*table)[kind][m_hand == SequenceInfo::Left];
  if (move.clip < 0) return 0;
  m_xzTranslation = 1;
  Play(move.clip, m_hand, 9, flags);
  m_owner->m_events.m_eventAnimation = move.clip;
  // The crossover mark does no more than choose the end event; nothing in this method switches the
  // hand itself.
  m_owner->m_events.m_endEvent = move.crossover ? fe_CrossoverDribbleEndFrame : fe_SpecialDribbleEndFrame;
  if (move.call)
    Comment::HandleBall(Comment::HandleBallType(move.call), m_owner->m_team, m_owner->m_position, 0);
  if (physAction >= 0) physic.ForceAction(physAction);
  physic.ForceHand(m_hand);
  // The standing jabs (kinds 0 and 1) are fakes.
  SetActionFlag(table == &kStanding && kind <= 1 ? ActionFakeDribble : ActionSpecial);
  return 1;
}

// Kinds 1, 4 and 32 are accepted. Only kind 32 arms an end event; the other two store a null one.
int t_Action::SetActionFreestyleDribble(OctantType octant, int kind) {
  if (IsActionCritical() || IsActionSubCritical() || !HoldsBall()) return 0;
  ClearAction();
  if (octant < 0 || octant > 7) return 0;
  int clip = -1, hand = m_hand;
  t_Event<t_Player, int>::Callback end = nullptr;
  if (kind == 1) {
    clip = 22;
  } else if (kind == 4) {
    static const int kClips[8] = {21, 21, 25, 20, 20, 20, 26, 21};
    // For kind 4, octant 7 plays clip 21 with hand 1, while octant 0 plays the same clip with the
    // hand the player already uses.
    static const int kHands[8] = {-1, 0, 0, -1, -1, -1, 0, 1};  // -1: unchanged
    clip = kClips[octant];
    if (kHands[octant] >= 0) hand = kHands[octant];
  } else if (kind == 32) {
    end = fe_FreestyleDribbleEndFrame;
    switch (octant) {
      case 0:
        if (!m_owner->m_faceOpponent) return 0;
        clip = Random.Percent(2) ? 28 : 27;
        hand = 0;
        break;
      case 1: clip = 24; hand = 0; break;
      case 2: clip = 23; hand = 0; break;
      case 6: clip = 23; hand = 1; break;
      case 7: clip = 24; hand = 1; break;
      // Octants 3, 4 and 5 have no clip for this kind.
      default: return 0;
    }
  } else {
    return 0;
  }
  m_xzTranslation = 1;
  Play(clip, hand, 9, 0);
  m_owner->m_events.m_eventAnimation = clip;
  m_owner->m_events.m_endEvent = end;
  Physic().ForceHand(m_hand);
  m_type = ActionFreestyleDribble;
  // The one is widened to 64 bits first, since shifting a plain int by 32 is undefined.
  m_flags = uint64_t(1) << 32;
  return 1;
}

int t_Action::SetSpecialEndAction(SpecialEndType type) {
  if (IsActionCritical()) return 0;
  // Read before ClearAction, as is m_dribbling in the default case, so the clip follows the state
  // in which the special move ended.
  const bool holds = HoldsBall();
  int clip, physAction;
  switch (type) {
    case SpecialEndWalk: clip = holds ? 239 : 356; physAction = P::PhysWalk; break;
    case SpecialEndJog: clip = holds ? 42 : 289; physAction = P::PhysJog; break;
    // A run is the jog word plus turbo, set further down; ChangeAction reads that pair as a run
    // too.
    case SpecialEndRun: clip = holds ? 192 : 327; physAction = P::PhysJog; break;
    case SpecialEndCelebrate: clip = 286; physAction = P::PhysStand; break;
    default: clip = holds ? (m_dribbling ? 174 : 173) : 286; physAction = P::PhysStand; break;
  }
  ClearAction();
  // A player who moves off with the ball must be dribbling it, and one without it must not. The
  // standing ends leave the dribble state alone.
  if (type == SpecialEndWalk || type == SpecialEndJog || type == SpecialEndRun) SetSkillDribble(holds);
  m_xzTranslation = 1;
  Play(clip, m_hand, 9, 0);
  t_Event<t_Player, int> &events = m_owner->m_events;
  events.m_eventAnimation = clip;
  // A quarter of the way into the clip: half its last frame, taken as half frames.
  events.m_triggerFrame = t_SemanticsFrame::LastFrame(m_owner, clip).m_frame / 2;
  events.m_frameEvent = type == SpecialEndCelebrate ? fe_SpecialCelebrationEndFrame : fe_SpecialEndFrame;
  t_PlayerPhysic &physic = Physic();
  physic.ForceAction(physAction);
  if (type == SpecialEndRun) physic.SetTurbo(true);
  physic.ForceHand(m_hand);
  SetActionFlag(ActionSpecial);
  return 1;
}
