/*
 * Starts set-piece actions on players (free throws, fluffs, stumbles, foul reactions, tip-off and
 * falls) and checks the clip number, action type, hand and frame events each one leaves behind.
 * Most tests call a starter on the player's action and then read the state it wrote. Where one
 * action leads to the next, the stored end event is called by hand, or the game is ticked until
 * the chain has run. Random choices are pinned by setting the state of the shared generator just
 * before the call. The free-throw manager, the shooting flag and the game state are globals, so
 * they are put back for the tests that follow.
 */
#include <gtest/gtest.h>

#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/head.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/ai/playerevent.h"
#include "game/ai/tipoff.h"
#include "game/ai/warmup.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using EndFn = void (*)(t_Player *);

class SetPieceActionTest : public ActionTest {
 protected:
  void TearDown() override {
    // The tests write m_human in this manager and raise the shooting flag through the set-up
    // action. Both are globals, so without this reset they would carry over into the next test.
    FreeThrowManager.Init();
    HeadAI::m_bShootingFreeThrow = 0;
    ActionTest::TearDown();
  }
  // A generator state whose next Percent(50) answers `wanted`.
  static uint32_t StateForPercent(bool wanted) {
    // Searches upward from state 1 on a local generator, so looking for a state does not advance
    // the shared one. There is no upper bound: the search relies on both answers turning up among
    // the states.
    for (uint32_t s = 1;; ++s) {
      t_Random r;
      r.SetState(s);
      if (r.Percent(50) == wanted) return s;
    }
  }
  // The handler that runs when the current clip ends. Tests compare it to see what is armed, or
  // call it to jump to the end without playing frames.
  static EndFn EndOf(t_Player &p) { return p.m_events.m_endEvent; }
};

TEST_F(SetPieceActionTest, FreeThrowRoutineByRoutineByteAndDraw) {
  t_Player &p = Player[0];
  GamePlayerData &record = *p.m_record;
  // The loop overwrites this byte in the player's record, so the old value is kept and written
  // back after the last case.
  const uint8_t savedOwn = record.m_ownFreeThrow;
  struct Case {
    const char *name;
    bool own;
    bool holds;
    bool draw;
    bool human;
    int clip;
    EndFn end;
    int type;
  };
  // The own routine gives the stretch even though the draw says no: clip 16 with the ball, 286
  // without. On the common routine the draw decides between the stretch (16) and the dribbles
  // (13). The type follows only the human flag: 8 when it is set, 9 when it is not, as the two
  // dribble rows show with everything else equal.
  const Case cases[] = {
      {"own routine with the ball", true, true, false, false, 16, fe_FreeThrowStretchEndFrame, 9},
      {"own routine without it", true, false, false, true, 286, fe_FreeThrowStretchEndFrame, 8},
      {"common, the draw says stretch", false, true, true, false, 16, fe_FreeThrowStretchEndFrame, 9},
      {"common, dribbles, computer", false, true, false, false, 13, fe_FreeThrowDribbleEndFrameCPU, 9},
      {"common, dribbles, person shooting", false, true, false, true, 13, fe_FreeThrowDribbleEndFrameCPU, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    record.m_ownFreeThrow = c.own;
    p.m_personRecord.m_ball = c.holds ? &t_Ball::g_gameBall : nullptr;
    FreeThrowManager.m_human = c.human;
    Random.SetState(StateForPercent(c.draw));
    // The second case leaves type 8 behind, which is critical, and an unforced start is refused
    // while a critical action runs. Without the clear, the third case would get 0 instead of 1.
    p.m_action.ClearAction();
    ASSERT_EQ(p.m_action.SetActionFreeThrow(false), 1);
    EXPECT_EQ(p.m_action.m_animation, c.clip);
    EXPECT_EQ(EndOf(p), c.end);
    EXPECT_EQ(p.m_action.m_type, c.type);
    EXPECT_TRUE(p.m_action.IsAction(c.type));
    EXPECT_EQ(p.m_playerPhysic.m_currentPhysAction, uint32_t(PersonPhysic::PhysStand));
  }
  record.m_ownFreeThrow = savedOwn;
  p.m_personRecord.m_ball = nullptr;
}

TEST_F(SetPieceActionTest, FreeThrowClipsAndCriticality) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  // The set-up is type 8, critical: the routine is refused unless forced.
  ASSERT_EQ(a.SetActionFreeThrowSetHuman(), 1);
  EXPECT_EQ(a.m_type, t_Action::ActionFreeThrow);
  EXPECT_EQ(HeadAI::m_bShootingFreeThrow, 1);
  EXPECT_TRUE(a.IsActionCritical());
  EXPECT_EQ(a.SetActionFreeThrow(false), 0);
  // Still the set-up's clip, so the refused call returned before it played anything.
  EXPECT_EQ(a.m_animation, 14);
  EXPECT_EQ(a.SetActionFreeThrow(true), 1);
  // The dribbles keep the type, so he stays critical through them.
  a.SetActionFlag(t_Action::ActionFreeThrow);
  // The argument selects the end event: true arms fe_FreeThrowDribbleEndFrame, false the CPU
  // variant. The second call succeeds although he is already critical, so the dribble is not gated
  // the way the routine is.
  EXPECT_EQ(a.SetActionFreeThrowDribble(true), 1);
  EXPECT_EQ(a.m_animation, 13);
  EXPECT_EQ(a.m_type, t_Action::ActionFreeThrow);
  EXPECT_TRUE(a.IsActionCritical());
  EXPECT_EQ(EndOf(p), fe_FreeThrowDribbleEndFrame);
  EXPECT_EQ(a.SetActionFreeThrowDribble(false), 1);
  EXPECT_EQ(EndOf(p), fe_FreeThrowDribbleEndFrameCPU);
  // The shot arms its release at the last ball frame.
  EXPECT_EQ(a.SetActionFreeThrowShoot(), 1);
  EXPECT_EQ(a.m_animation, 15);
  EXPECT_EQ(p.m_events.m_frameEvent, fe_FreeThrowReleaseFrame);
  // The expected frame is worked out from clip 15 itself and passed through t_Frame, so both sides
  // of the comparison have had the same conversion.
  EXPECT_EQ(p.m_events.m_triggerFrame, t_Frame(t_SemanticsFrame::LastBallFrame(&p, 15)).Value());
}

TEST_F(SetPieceActionTest, OneFluffAtATime) {
  t_Player &p = Player[2];
  t_Action &a = p.m_action;
  // The precondition for what follows: a fluff may replace a stand, but not another fluff.
  ASSERT_EQ(a.m_type, t_Action::ActionStand);
  EXPECT_EQ(a.SetActionTipOffFluff(2), 1);  // replaces the stand
  EXPECT_EQ(a.m_animation, 329);
  EXPECT_EQ(EndOf(p), fe_TipOffFluffEndFrame);
  // Warmup, free-throw and tip-off starters are all turned away while a fluff plays, and the clip
  // stays at 329. Only the return to the stand below lets the next one in.
  EXPECT_EQ(a.SetActionWarmupIdle(), 0);
  EXPECT_EQ(a.SetActionFreeThrowFluff(0), 0);
  EXPECT_EQ(a.SetActionTipOffFluff(1), 0);
  EXPECT_EQ(a.m_animation, 329);
  a.SetActionStand(0);
  EXPECT_EQ(a.SetActionTipOffFluff(42), 1);  // outside the table: the common idle
  EXPECT_EQ(a.m_animation, 271);
  a.SetActionStand(0);
  // Lane fluffs: fixed hands where the table gives one.
  EXPECT_EQ(a.SetActionFreeThrowFluff(7), 1);
  EXPECT_EQ(a.m_animation, 272);
  EXPECT_EQ(a.m_hand, SequenceInfo::Left);
  EXPECT_EQ(EndOf(p), fe_FreeThrowFluffEndFrame);
}

TEST_F(SetPieceActionTest, RefusalsAndStartersThatAnswerZero) {
  t_Player &p = Player[3];
  t_Action &a = p.m_action;
  // The tip-off stance plays but answers 0.
  p.m_playerPhysic.m_hand = 1;
  EXPECT_EQ(a.SetActionTipOffIdle(), 0);
  EXPECT_EQ(a.m_animation, 290);
  // The hand was set to 1 beforehand, so reading 0 here proves that the stance resets it.
  EXPECT_EQ(p.m_playerPhysic.m_hand, 0);
  // The play call plays nothing.
  const int clip = a.m_animation, type = a.m_type;
  EXPECT_EQ(a.SetActionCallPlay(3), 0);
  EXPECT_EQ(a.m_animation, clip);
  EXPECT_EQ(a.m_type, type);
  // A ball holder does not stumble.
  GiveBall(p);
  EXPECT_EQ(a.SetActionStumble(0), 0);
  EXPECT_EQ(a.m_animation, clip);
  // The refusal leaves this slot at 0; the accepted stumble below sets it to SetPieceFalling.
  EXPECT_EQ(p.m_state[2], 0);
  p.m_personRecord.m_ball = nullptr;
  // Player and ball each record the hold, so both ends are cleared by hand before he is asked to
  // stumble again.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  EXPECT_EQ(a.SetActionStumble(1), 1);
  EXPECT_EQ(a.m_animation, 352);
  EXPECT_EQ(a.m_hand, SequenceInfo::Left);
  EXPECT_EQ(p.m_state[2], Person::SetPieceFalling);
}

TEST_F(SetPieceActionTest, FoulReactionsAndCelebrationEnd) {
  t_Player &p = Player[4];
  t_Action &a = p.m_action;
  // The face cycles draw their starts on the first expression ever asked for; past that, a face
  // takes no draw.
  p.m_head.AnimateFace(t_HeadPhysic::faceMadeShot, 0.0f);
  Random.SetState(0);
  // Draw for the fouler, then the hand from the same value.
  t_Random probe;
  probe.SetState(0);
  // The probe starts from the same state as Random and repeats its draw, giving an index from 0 to
  // 2 into the clips below. PercentLast has to come after Get, because it judges the value already
  // drawn.
  const unsigned pick = probe.Get(3u);
  ASSERT_EQ(a.SetActionFoulReaction(true), 1);
  const int clips[] = {268, 249, 282};
  EXPECT_EQ(a.m_animation, clips[pick]);
  EXPECT_EQ(a.m_hand, probe.PercentLast(50) ? SequenceInfo::Left : SequenceInfo::Right);
  EXPECT_EQ(EndOf(p), fe_FoulerEndFrame);
  EXPECT_EQ(a.m_type, t_Action::ActionReaction);
  a.ClearAction();
  // The fouled player's face: one of the fouled expressions (3 or 4).
  PlayerHead head;
  PlayerModel &model = *static_cast<PlayerModel *>(p.m_model);
  // The head is a local, lent to the model so that the face's key frame can be read. It is
  // detached once the reaction has started, or the model would keep a pointer to a dead object.
  model.SetPlayerHead(&head);
  p.m_head.Init(&p);
  ASSERT_EQ(a.SetActionFoulReaction(false), 1);
  model.SetPlayerHead(nullptr);
  EXPECT_TRUE(a.m_animation == 255 || a.m_animation == 348);
  // Ids 3 and 4 show key frames 2 and 3.
  EXPECT_TRUE(head.m_current.morphTarget == 2 || head.m_current.morphTarget == 3) << head.m_current.morphTarget;
  EXPECT_EQ(EndOf(p), fe_FouleeEndFrame);
  // The celebration's end turns him toward the centre line.
  a.ClearAction();
  // At x = -200 the centre line lies toward positive x, which is heading 90; at x = 200 the
  // heading is -90.
  p.m_playerPhysic.m_position.x = -200.0f;
  ASSERT_EQ(a.SetCelebrationEndAction(), 1);
  EXPECT_EQ(p.m_playerPhysic.m_targetDirection, 90.0f);
  a.ClearAction();
  p.m_playerPhysic.m_position.x = 200.0f;
  a.SetCelebrationEndAction();
  EXPECT_EQ(p.m_playerPhysic.m_targetDirection, -90.0f);
}

TEST_F(SetPieceActionTest, TipOffJumpAtFullLength) {
  t_Player &p = Player[2];
  // Both scales are moved off 1 first, so the checks for ONES below can pass only if the tip-off
  // resets them.
  p.SetTranslationScale(Vec3(1.2f, 1.2f, 1.2f));
  p.m_playerPhysic.SetScale(Vec3(1.2f, 1.2f, 1.2f));
  ASSERT_EQ(p.m_action.SetActionTipOff(), 1);
  EXPECT_EQ(p.m_action.m_animation, 58);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionTipOff);
  EXPECT_EQ(p.m_model->GetKinematics()->m_translationScale, Vec3::ONES);
  EXPECT_EQ(p.m_playerPhysic.m_scale, Vec3::ONES);
  EXPECT_EQ(p.m_events.m_frameEvent, fe_TipOffLandFrame);
  EXPECT_EQ(EndOf(p), static_cast<EndFn>(fe_TipOffEndFrame));
}

// Fall, get-up by quadrant (in play or not), then the stand at full root motion.
TEST_F(SetPieceActionTest, FallsChainToGetUpAndStand) {
  struct Case {
    int quadrant;
    int state;
    int fall;
    int getUp;
  };
  // The quadrant picks the fall: 0 gives 280, 1 and 3 share 281, 2 gives 279, and -1, outside the
  // range, also gives 279. The state picks the get-up. In play it is the fall plus 43 (280 to
  // 323), at an inbound the fall plus 4 (280 to 284).
  const Case cases[] = {
      {0, t_GameState::InPlay, 280, 323}, {1, t_GameState::InPlay, 281, 324}, {2, t_GameState::InPlay, 279, 322},
      {3, t_GameState::InPlay, 281, 324}, {-1, t_GameState::Inbound, 279, 283}, {0, t_GameState::Inbound, 280, 284},
      {1, t_GameState::Inbound, 281, 285},
  };
  t_Player &p = Player[1];
  for (const Case &c : cases) {
    SCOPED_TRACE(c.quadrant * 100 + c.state);
    GameState.m_state = t_GameState::State(c.state);
    p.m_action.SetActionStand(0);
    p.SetTranslationScale(Vec3(1.3f, 1.3f, 1.3f));
    ASSERT_EQ(p.m_action.SetActionFall(c.quadrant), 1);
    EXPECT_EQ(p.m_action.m_animation, c.fall);
    EXPECT_EQ(p.m_state[2], Person::SetPieceFalling);
    EXPECT_EQ(p.m_model->GetKinematics()->m_translationScale, Vec3::ONES);
    EXPECT_EQ(p.m_events.m_frameEvent, fe_FallSoundFrame);
    EXPECT_TRUE(p.m_action.IsActionCritical());
    // Stands in for the fall clip reaching its end; the handler starts the get-up, whose own end
    // handler is called the same way below.
    EndOf(p)(&p);
    EXPECT_EQ(p.m_action.m_animation, c.getUp);
    EXPECT_EQ(p.m_action.m_type, t_Action::ActionGetUp);
    EXPECT_EQ(EndOf(p), fe_GetupEndFrame);
    // The fall has already reset the scale, so it is disturbed again. Otherwise the last check
    // would pass even if the stand left it alone.
    p.SetTranslationScale(Vec3(1.3f, 1.3f, 1.3f));
    EndOf(p)(&p);
    EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
    EXPECT_EQ(p.m_state[2], 3);
    EXPECT_EQ(p.m_model->GetKinematics()->m_translationScale, Vec3::ONES);
  }
  GameState.m_state = t_GameState::InPlay;
}

// The same chain played through by the clips' own frame events.
TEST_F(SetPieceActionTest, FallPlaysThroughToAStand) {
  t_Player &p = Player[1];
  ASSERT_EQ(p.m_action.SetActionFall(2), 1);
  bool gotUp = false;
  // The limit of 600 ticks makes a broken chain fail rather than hang. The get-up is latched in a
  // flag because it is already over when the loop ends.
  for (int t = 0; t < 600 && p.m_action.m_type != t_Action::ActionStand; ++t) {
    Tick();
    gotUp = gotUp || p.m_action.m_type == t_Action::ActionGetUp;
  }
  EXPECT_TRUE(gotUp);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
  EXPECT_EQ(p.m_state[2], 3);
}

}  // namespace
