// The move tables measured from the disc's clips, the dunk choice (reach, the octant exchange at
// the baseline side of the rim, the rows never taken at random, the created dunks), the dunk fit
// played through the kinematics to its release, and the release, hang and landing events.
#include "game/ai/dunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gameglobals.h"
#include "game/ai/skill.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/player/CreateDunk.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

constexpr uint8_t kEveryMove = 0xDF;  // dunk categories 1..16, lay-up 64 and 128

class DunkTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    for (t_Player &p : Player) Categories(p, kEveryMove);
    SpecialAnim.Init();
  }
  void TearDown() override {
    GameGlobals::g_bPlayerHangingOnRim = 0;
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  static void Categories(t_Player &p, uint8_t bits) {
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = bits;
    overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[1] = 0;
  }
  // The player `d` in from the rim he attacks, on the heading `h` from him to the rim, facing it.
  static void AtRim(t_Player &p, float d, float h) {
    // Headings are given for the rim at positive x: mirrored for the other rim.
    const Vec3 &rim = t_Basket::GetPosition(&p);
    if (rim.x < 0.0f) h = -h;
    const float r = h * 0.01745329f;
    PlaceAt(p, Vec3(rim.x - std::sin(r) * d, 0.0f, rim.z - std::cos(r) * d), h);
  }
  // The (clip, hand) pairs of many random table dunks.
  static std::set<std::pair<int, int>> Choices(t_Player &p, int draws = 300) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < draws; ++i) {
      Random.SetState(uint32_t(i * 7919 + 1));
      if (DunkSkill.GetRandomNormalDunk(&p, 31)) seen.insert({DunkSkill.m_anim, int(DunkSkill.m_hand)});
    }
    return seen;
  }
  uint32_t m_savedRandom = 0;
};

const t_SpecialAnimInfo *RowOf(const t_SpecialAnimGroup &g, int anim) {
  for (int i = 0; i < g.m_count; ++i)
    if (g.m_pInfo[i].m_anim == anim) return &g.m_pInfo[i];
  return nullptr;
}

}  // namespace

TEST_F(DunkTest, TheTablesAreMeasuredSortedAndTheUnfitRowsDisabled) {
  struct Case {
    const char *name;
    int set;
    const t_SpecialAnimGroup &group;
    int count;
    bool sorted;
  } cases[] = {
      {"dunk", 1, SpecialAnim.m_dunk, 35, true},          {"dunk pg", 2, SpecialAnim.m_dunkpg, 18, true},
      {"lay-up", 1, SpecialAnim.m_layup, 24, true},       {"lay-up pg", 2, SpecialAnim.m_layuppg, 24, true},
      {"alley-oop", 1, SpecialAnim.m_alleyOop, 4, true},  {"alley-oop pg", 2, SpecialAnim.m_alleyOoppg, 4, true},
      {"created", 1, SpecialAnim.m_createDunk, 10, false}, {"created pg", 2, SpecialAnim.m_createDunkpg, 10, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.group.m_count, c.count);
    for (int i = 1; c.sorted && i < c.group.m_count; ++i)
      EXPECT_LE(c.group.m_pInfo[i - 1].m_rootDistance, c.group.m_pInfo[i].m_rootDistance);
  }
  // Every created-dunk slot is unused in the demonstration: never chosen.
  for (const t_SpecialAnimGroup *g : {&SpecialAnim.m_createDunk, &SpecialAnim.m_createDunkpg})
    for (int i = 0; i < g->m_count; ++i) EXPECT_EQ(g->m_pInfo[i].m_octants, 0) << i;
  // The disc's dunks and lay-ups can all be fitted; the reserved clip (no ball frame as loaded)
  // cannot, so its table row is disabled rather than dividing by zero.
  for (const t_SpecialAnimGroup *g : {&SpecialAnim.m_dunk, &SpecialAnim.m_dunkpg, &SpecialAnim.m_layup, &SpecialAnim.m_layuppg})
    for (int i = 0; i < g->m_count; ++i) {
      const t_SpecialAnimInfo &row = g->m_pInfo[i];
      if (row.m_anim == 188) {
        EXPECT_EQ(row.m_octants, 0);
        continue;
      }
      EXPECT_NE(row.m_octants, 0) << row.m_anim;
      EXPECT_GT(row.m_frame.Value(), 0) << row.m_anim;
    }
  // The one row whose constants differ between the sets.
  ASSERT_NE(RowOf(SpecialAnim.m_dunk, 183), nullptr);
  EXPECT_EQ(RowOf(SpecialAnim.m_dunk, 183)->m_category, 8);
  EXPECT_EQ(RowOf(SpecialAnim.m_dunkpg, 183)->m_category, 2);
}

TEST_F(DunkTest, ASetWithoutAPlayerModelToMeasureOnGetsNoMoves) {
  const int saved = PlayerModel::s_numPlayers;
  PlayerModel::s_numPlayers = 0;
  SpecialAnim.Init();
  PlayerModel::s_numPlayers = saved;
  EXPECT_EQ(SpecialAnim.m_dunk.m_count, 0);
  EXPECT_EQ(SpecialAnim.m_layuppg.m_count, 0);
  EXPECT_EQ(SpecialAnim.m_rebound.m_count, 0);
  t_Player &p = Player[1];
  GiveBall(p);
  AtRim(p, 60.0f, 90.0f);
  EXPECT_EQ(t_DunkSkill::GetMaxDunkDistance(&p), 0.0f);
  EXPECT_EQ(DunkSkill.GetRandomNormalDunk(&p, 31), 0);
  SpecialAnim.Init();
}

TEST_F(DunkTest, TheReachIsTheLongestRowsBallDistanceTimesScale) {
  t_Player &p = Player[1];
  const t_SpecialAnimInfo *last = SpecialAnim.GetDunkGroup(p.ClipSet()).Last();
  ASSERT_NE(last, nullptr);
  const float reach = t_DunkSkill::GetMaxDunkDistance(&p);
  EXPECT_FLOAT_EQ(reach, last->m_ballDistance * p.GetScale().z * 1.3125f);
  struct Case {
    float d;
    int found;
  } cases[] = {{reach + 1.0f, 0}, {reach - 8.0f, 1}, {60.0f, 1}};
  for (const Case &c : cases) {
    AtRim(p, c.d, 90.0f);
    EXPECT_EQ(Choices(p).empty() ? 0 : 1, c.found) << c.d;
  }
}

TEST_F(DunkTest, TheChoiceKeepsEachClipOnItsHandAcrossTheRimsCentreLine) {
  // Just inside and just beyond the rim's centre line, 60 in to the side: the headings to the rim
  // fold into octants 7 and 0, and the exchange beyond the line makes the same clips fit the same
  // hands.
  t_Player &p = Player[1];
  const Vec3 &rim = t_Basket::GetPosition(&p);
  const float out = rim.x > 0.0f ? 1.0f : -1.0f;
  PlaceAt(p, Vec3(rim.x - 6.0f * out, 0.0f, 60.0f), 0.0f);
  const int inside = t_Basket::GetPlayerOctant(&p);
  const auto before = Choices(p);
  PlaceAt(p, Vec3(rim.x + 6.0f * out, 0.0f, 60.0f), 0.0f);
  const int beyond = t_Basket::GetPlayerOctant(&p);
  const auto after = Choices(p);
  EXPECT_EQ(inside + beyond, 7);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(before, after);
  // A row of octants 0-3 only (101) is played mirrored from both spots.
  for (const auto &[anim, hand] : after)
    if (anim == 101) EXPECT_EQ(hand, int(SequenceInfo::Left));
}

TEST_F(DunkTest, RowsNeverTakenAtRandomAreNeverChosen) {
  // 117 (move flags 8) across its whole window and from every side.
  t_Player &p = Player[1];
  const t_SpecialAnimInfo *row = RowOf(SpecialAnim.m_dunk, 117);
  ASSERT_NE(row, nullptr);
  const float D = row->m_ballDistance * p.GetScale().z;
  for (float d : {0.4f * D, D, 1.2f * D})
    for (float h = -170.0f; h < 180.0f; h += 20.0f) {
      AtRim(p, d, h);
      for (const auto &[anim, hand] : Choices(p, 60)) EXPECT_NE(anim, 117) << d << " " << h;
    }
}

TEST_F(DunkTest, CreatedDunksNeedASlotInUse) {
  t_Player &p = Player[1];
  GiveBall(p);
  AtRim(p, 60.0f, 90.0f);
  // None in use: nothing at any distance, and a given slot is refused too.
  EXPECT_EQ(DunkSkill.GetRandomCreateDunk(&p), 0);
  EXPECT_EQ(DunkSkill.GetCreateDunk(&p, 3), 0);
  EXPECT_EQ(DunkSkill.GetCreateDunk(&p, 10), 0);  // outside the table
  EXPECT_FALSE(AssembleDunk(true, 3));
}

TEST_F(DunkTest, ADunkFromSixtyInchesPutsTheBallDownThroughTheRim) {
  t_Player &p = Player[1];
  GiveBall(p);
  AtRim(p, 60.0f, 90.0f);
  p.m_playerPhysic.m_step = 0.0f;
  Random.SetState(11);
  const int attempts = overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot];
  ASSERT_TRUE(p.m_ballSkill->DunkBall(31));
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionDunk);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotDunk);
  EXPECT_EQ(p.m_personRecord.m_collisionMode, PersonSkill::CollisionAnchored);
  EXPECT_EQ(p.m_personRecord.m_hand, int(DunkSkill.m_hand));
  EXPECT_EQ(overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot], attempts + 1);
  // The fit turns him so that the ball travels at the rim and stretches the root's travel along the
  // clip's own path: exact where the stretch is 1. He starts the drawn dunk about 60 in out, where
  // it needs no stretch.
  float d = 60.0f;
  for (int i = 0; i < 8; ++i) {
    AtRim(p, d, 90.0f);
    DunkSkill.CalculateDunk(&p);
    d += (1.0f - p.m_playerPhysic.m_scale.x) * DunkSkill.m_info.m_rootDistance * p.GetScale().z;
  }
  AtRim(p, d, 90.0f);
  p.m_action.ClearAction();
  ASSERT_TRUE(p.m_action.SetActionDunk(DunkSkill.m_anim, DunkSkill.m_hand));
  DunkSkill.CalculateDunk(&p);
  EXPECT_NEAR(p.m_playerPhysic.m_scale.x, 1.0f, 0.02f);
  const t_SpecialAnimInfo R = DunkSkill.m_info;
  const bool left = DunkSkill.m_hand == SequenceInfo::Left;
  const float theta = p.m_playerPhysic.m_facing;
  // The ball offset from the rim centre the fit aims at.
  Vec3 o(0.0f, 0.0f, 4.695f);
  if (R.m_style == 8 || R.m_style == 2) o = Vec3(((R.m_style == 8) != left ? 4.695f : -4.695f), 0.0f, 0.0f);
  const Vec3 aim = t_Basket::GetPosition(&p) + Vec3(0.0f, 6.695f, 0.0f) - t_Physic::Rotate2DVector(o, theta);
  // Where the played clip puts the root at the release frame, and the ball from it.
  Vec3 b = R.m_ballTrans - R.m_rootTrans;
  if (left) b.x = -b.x;
  const Vec3 S = p.GetScale();
  b = t_Physic::Rotate2DVector(b, theta);
  b = Vec3(b.x * S.x, b.y * S.y, b.z * S.z);
  bool released = false;
  for (int i = 0; i < 120 && !released; ++i) {
    for (t_Player &q : Player) q.m_model->Update(kTick);
    const bool due = p.m_events.m_frameEvent == fe_DunkBallReleaseFrame &&
                     t_Frame(t_AnimFixFrame::CurrentFrame(&p)).Value() >= p.m_events.m_triggerFrame;
    if (due) {
      // Horizontally where the stretched clip has carried him; the height as the jump's scale
      // lifts the clip's root.
      const Vec3 root = p.m_model->GetKinematics()->m_location;
      const float height = R.m_rootTrans.y * S.y * p.m_playerPhysic.m_scale.y;
      const Vec3 ball(root.x + b.x, height + b.y, root.z + b.z);
      EXPECT_LT(t_Physic::CalcDistance(ball, aim), 1.0f);
      EXPECT_NEAR(ball.y, aim.y, 1.0f);
      released = true;
    }
    t_Player::UpdateEvent();
    t_Player::UpdatePhysic();
  }
  ASSERT_TRUE(released);
  EXPECT_EQ(p.m_personRecord.m_ball, nullptr);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotDunk);
  EXPECT_EQ(t_Ball::g_gameBall.m_physic.m_dunked, 1);
  const bool hangs = t_SemanticsFrame::LastHangFrame(&p, DunkSkill.m_anim).m_frame >= 1;
  EXPECT_EQ(g_baskets.m_rimType, hangs ? Baskets::RimDunkHang : Baskets::RimDunk);
  Run(90);
  EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, 0);
  const Vec3 s = p.m_playerPhysic.m_scale;
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_EQ(s.y, 1.0f);
  EXPECT_EQ(s.z, 1.0f);
  EXPECT_NE(p.m_action.m_type, t_Action::ActionDunk);
}

TEST_F(DunkTest, TheDiscsClipsCoverDrivesFromEverySide) {
  // Dunks from about 30 to 130 in and lay-ups from about 24 to 104 in, in every octant and, for
  // lay-ups, every gait class (at unit scale; the lay-up windows move with the style).
  auto covers = [](const t_SpecialAnimGroup &g, int octant, float d, int gait, bool layup) {
    const int a = 1 << octant, b = 1 << (7 - octant);
    for (int i = 0; i < g.m_count; ++i) {
      const t_SpecialAnimInfo &row = g.m_pInfo[i];
      if (!(row.m_octants & (a | b)) || (row.m_moveFlags != 15 && (row.m_moveFlags & 8))) continue;
      if (!layup) {
        if (0.25f * row.m_ballDistance < d && d < 1.3125f * row.m_ballDistance) return true;
        continue;
      }
      if (row.m_category != 64 || (row.m_style == 4 && (row.m_octants & 0x3C))) continue;
      if (row.m_moveFlags != 15 && !(row.m_moveFlags & gait)) continue;
      if (row.m_moveFlags == 5) continue;  // never passes a gait test
      const float D = row.m_ballDistance + (row.m_style == 1 ? 22.695f : row.m_style == 4 ? -22.695f : 0.0f);
      if (D - 18.0f < d && d < D + 24.0f) return true;
    }
    return false;
  };
  for (int set : {1, 2})
    for (int o = 0; o < 8; ++o) {
      for (float d = 30.0f; d <= 130.0f; d += 5.0f)
        EXPECT_TRUE(covers(SpecialAnim.GetDunkGroup(set), o, d, 0, false)) << set << " dunk " << o << " " << d;
      for (int gait : {1 | 2, 2, 4})  // standing, walking, running
        for (float d = 24.0f; d <= 104.0f; d += 4.0f)
          EXPECT_TRUE(covers(SpecialAnim.GetLayupGroup(set), o, d, gait, true)) << set << " lay-up " << o << " gait "
                                                                                 << gait << " " << d;
    }
}

TEST_F(DunkTest, TheReleaseHangsOnlyWithHangFramesAndLandsWithOrWithoutTheBall) {
  struct Case {
    int anim;
    bool hangs, holds;
  } cases[] = {{183, true, true}, {100, false, true}, {183, true, false}, {100, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.anim << (c.holds ? " with" : " without") << " the ball");
    t_Player &p = Player[1];
    GiveBall(p);
    t_Ball::g_gameBall.m_physic.m_dunked = 0;
    AtRim(p, 60.0f, 90.0f);
    p.m_action.ClearAction();
    const t_SpecialAnimInfo *row = RowOf(SpecialAnim.m_dunk, c.anim);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(t_SemanticsFrame::LastHangFrame(&p, c.anim).m_frame >= 1, c.hangs);
    DunkSkill.m_info = *row;
    DunkSkill.m_anim = c.anim;
    DunkSkill.m_hand = SequenceInfo::Right;
    ASSERT_TRUE(p.m_action.SetActionDunk(c.anim, SequenceInfo::Right));
    DunkSkill.CalculateDunk(&p);
    if (!c.holds) {
      p.m_personRecord.m_ball = nullptr;  // knocked out of his hands on the way up
      t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    }
    g_baskets.m_rimType = Baskets::RimNone;
    int i = 0;
    while (i++ < 90 && p.m_events.m_frameEvent != fe_DunkBallLastHangFrame && p.m_events.m_frameEvent != fe_DunkBallLandFrame)
      Tick();
    ASSERT_LT(i, 90);
    // Released: the hang callback only for a clip that hangs, the rim animation by the hang.
    EXPECT_EQ(p.m_playerPhysic.m_postUpdate == pcb_DunkProcessHangOnRim, c.hangs);
    EXPECT_EQ(g_baskets.m_rimType, c.hangs ? Baskets::RimDunkHang : Baskets::RimDunk);
    EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, c.hangs ? 1 : 0);
    EXPECT_EQ(t_Ball::g_gameBall.m_physic.m_dunked, c.holds ? 1 : 0);
    // Snapped to his target, x and z unstretched from here.
    EXPECT_EQ(p.m_playerPhysic.m_scale.x, 1.0f);
    Run(60);
    EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, 0);
    EXPECT_EQ(p.m_playerPhysic.m_postUpdate, nullptr);
    EXPECT_EQ(p.m_playerPhysic.m_scale.y, 1.0f);
  }
}

// The ball a dunk lets go of at the rim: on a make thrown down through it from its aim; on a miss
// dropped as the caller asks (the dunk's and the alley-oop's drops and speeds), ahead along the
// dunker's facing. Five defenders at hand on the hardest level give a miss one time in four.
TEST_F(DunkTest, TheDunkedBallGoesDownOnAMakeAndDropsAheadAsAskedOnAMiss) {
  t_Player &p = Player[1];
  PlaceAt(p, Vec3(100.0f, 0.0f, 0.0f), 90.0f);
  p.m_playerPhysic.m_step = 8.0f;
  for (int i = 5; i < 10; ++i) PlaceAt(Player[i], Vec3(100.0f + 4.0f * float(i - 5), 0.0f, 10.0f), 0.0f);
  t_BallPhysic &bp = t_Ball::g_gameBall.m_physic;
  const Vec3 aim(120.0f, 110.0f, 0.0f);
  uint8_t &difficulty = overlay->m_options.m_option[LowmemGameOptions::Difficulty];
  const uint8_t savedDifficulty = difficulty;
  const struct {
    float drop, speed;
  } asked[] = {{-2.93333f, 0.25f}, {-0.586666f, 0.5f}};
  for (const auto &a : asked) {
    // No miss below the hardest levels.
    difficulty = 0;
    bp.m_dunked = 0;
    bp.SetTargetPosition(aim);
    EXPECT_FALSE(ThrowDunkedBall(&p, &t_Ball::g_gameBall, a.drop, a.speed));
    EXPECT_FLOAT_EQ(bp.m_velocity.y, -4.0f * GRAVITY);
    EXPECT_EQ(bp.m_position, aim);
    EXPECT_EQ(bp.m_dunked, 1);

    difficulty = 3;
    bool missed = false;
    for (uint32_t seed = 1; seed < 200 && !missed; ++seed) {
      Random.SetState(seed);
      bp.SetTargetPosition(aim);
      missed = ThrowDunkedBall(&p, &t_Ball::g_gameBall, a.drop, a.speed);
    }
    ASSERT_TRUE(missed) << a.drop;
    EXPECT_FLOAT_EQ(bp.m_velocity.y, a.drop);
    EXPECT_FLOAT_EQ(bp.m_speed, a.speed * 8.0f);
    EXPECT_FLOAT_EQ(bp.m_heading, 90.0f);
    // 9 in past the aim along his facing, a ball radius up.
    const Vec3 ahead = aim + t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, 9.0f), 90.0f) + Vec3(0.0f, 4.695f, 0.0f);
    EXPECT_LT(t_Physic::CalcDistance(bp.m_position, ahead), 0.001f);
    EXPECT_NEAR(bp.m_position.y, ahead.y, 0.001f);
  }
  difficulty = savedDifficulty;
}
