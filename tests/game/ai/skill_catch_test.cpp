// The catch set-up on the disc's clips: the ball's flight, the catch-start and time-out timers, a
// missed pass, and a catch whose clip already plays; and the contact on a shooter.
#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/frame.h"
#include "game/ai/passcoach.h"
#include "game/ai/skill.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

constexpr int kCatchClip = 227;

class CatchTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    PassingCoach.Init();
    m_savedRandom = Random.GetState();
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_physic.m_position = Vec3(-450.0f, 40.0f, 50.0f);  // 300 in in front of player 0
  }
  void TearDown() override {
    PassingCoach.Init();
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  static PlayerSkill &Receiver() { return *Player[0].m_currentSkill; }
  static int FirstBallTick() {
    return t_Frame(t_SemanticsFrame::FirstBallFrame(&Player[0], kCatchClip)).GetGame();
  }
  uint32_t m_savedRandom = 0;
};

TEST_F(CatchTest, StandingCatchTimers) {
  ASSERT_GT(FirstBallTick(), 0);
  PersonSkillSharedData &r = Player[0].m_personRecord;
  SequenceInfo seq{kCatchClip, SequenceInfo::Left};
  Vec3 point;
  int frames = 0;
  Receiver().CatchBallStand(seq, &t_Ball::g_gameBall, point, frames);
  const int fbf = FirstBallTick();
  EXPECT_GE(frames, fbf + 1);
  EXPECT_EQ(r.m_catchStartTimer.GetCount(), frames - fbf - 1);
  EXPECT_EQ(r.m_catchTimeout.GetCount(), frames + 8);
  EXPECT_EQ(r.m_catchAnim, kCatchClip);
  EXPECT_EQ(r.m_hand, SequenceInfo::Left);
  // The clip's ball point turns with the direction of the ball.
  const Vec3 at = Player[0].m_playerPhysic.m_position;
  const Vec3 ahead = point - at;
  EXPECT_NEAR(Player[0].m_playerPhysic.m_destDirection, 0.0f, 1e-3f);
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-150.0f, 40.0f, -250.0f);  // to his right, +x
  int sideways = 0;
  Receiver().CatchBallStand(seq, &t_Ball::g_gameBall, point, sideways);
  const Vec3 turned = t_Physic::Rotate2DVector(ahead, 90.0f);
  EXPECT_NEAR(point.x - at.x, turned.x, 1e-3f);
  EXPECT_NEAR(point.z - at.z, turned.z, 1e-3f);
  EXPECT_NEAR(Player[0].m_playerPhysic.m_destDirection, 90.0f, 1e-3f);
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-450.0f, 40.0f, 50.0f);

  // A missed pass arrives four ticks later.
  PassingCoach.SetMissPass(true);
  int missed = 0;
  Receiver().CatchBallStand(seq, &t_Ball::g_gameBall, point, missed);
  EXPECT_EQ(missed, frames + 4);
  EXPECT_EQ(r.m_catchStartTimer.GetCount(), frames + 4 - fbf - 1);
}

// Once the catch clip plays and its start timer has run out, a new set-up leaves the timers be.
TEST_F(CatchTest, ACatchAlreadyPlayingIsNotRearmed) {
  t_Player &p = Player[0];
  PersonSkillSharedData &r = p.m_personRecord;
  ASSERT_EQ(p.m_action.SetActionCatchBall(kCatchClip, SequenceInfo::Right, PersonPhysic::PhysStand), 1);
  Run(1);
  ASSERT_EQ(PlayingClip(p), kCatchClip);
  r.m_catchStartTimer.Clear();
  r.m_catchTimeout.Set(5, false);
  SequenceInfo seq{kCatchClip, SequenceInfo::Right};
  Vec3 point;
  int frames = 0;
  Receiver().CatchBallStand(seq, &t_Ball::g_gameBall, point, frames);
  EXPECT_TRUE(r.m_catchStartTimer.IsExpired());
  EXPECT_EQ(r.m_catchTimeout.GetCount(), 5);
  EXPECT_GE(frames, 0);
}

// A moving catch leads the receiver along his heading.
TEST_F(CatchTest, MovingCatchLeadsTheReceiver) {
  t_Player &p = Player[0];
  p.m_personRecord.m_catchKind = 3;
  p.m_personRecord.m_catchSequence = SequenceInfo{kCatchClip, SequenceInfo::Right};
  p.m_playerPhysic.SetAllDirection(90.0f);
  SequenceInfo seq{kCatchClip, SequenceInfo::Right};
  Vec3 point;
  int frames = 0;
  Receiver().CatchBall(&Player[1], &t_Ball::g_gameBall, point, frames);
  EXPECT_GT(point.x, p.m_playerPhysic.m_position.x + 20.0f);  // ahead along +x
  EXPECT_EQ(p.m_personRecord.m_catchTimeout.GetCount(), frames + 8);
  p.m_personRecord.m_catchKind = 0;
}

}  // namespace

namespace {

// A shooter who holds his ground (anchored) is run into by an opponent standing toward the basket.
class ShooterContactTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
  }
  void TearDown() override {
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  // M "dunks" the catch clip (its ball frames stand in for a dunk's); O stands 28 in toward the rim.
  void Setup(t_Player &m, t_Player &o) {
    PlaceAt(m, Vec3(300.0f, 0.0f, 0.0f), 90.0f);
    const Vec3 toward = t_Physic::UnitVector(t_Basket::GetPlayerDirection(&m));
    PlaceAt(o, m.m_playerPhysic.m_position + toward * 28.0f, -90.0f);
    for (t_Player *p : {&m, &o}) {
      p->m_action.ClearAction();
      p->m_action.SetActionStand(0);
      p->m_playerRecord.m_contactsLast = 0;
      p->m_personRecord.m_collisionMode = PersonSkill::CollisionNormal;
    }
    m.m_action.m_type = t_Action::ActionDunk;
    m.m_action.SetActionFlag(t_Action::ActionDunk);
    m.m_action.m_animation = kCatchClip;
    m.m_personRecord.m_collisionMode = PersonSkill::CollisionAnchored;
  }
  uint32_t m_savedRandom = 0;
};

// A defender as heavy or heavier than the dunker is never knocked down; the dunker falls in about
// 5 percent of such contacts.
TEST_F(ShooterContactTest, AHeavierDefenderNeverFallsOnADunker) {
  t_Player &m = Player[1], &o = Player[6];
  ASSERT_GE(o.Record().m_weight, m.Record().m_weight);
  int falls = 0;
  const int kTrials = 2000;
  for (int i = 0; i < kTrials; ++i) {
    Random.SetState(uint32_t(i) * 2654435761u);
    Setup(m, o);
    EXPECT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 0);
    EXPECT_FALSE(o.m_action.IsActionFalling());
    falls += m.m_action.IsActionFalling();
  }
  EXPECT_GT(falls, kTrials * 2 / 100);
  EXPECT_LT(falls, kTrials * 9 / 100);

  // Late in the clip (past two frames before its last ball frame) nothing happens at all.
  Setup(m, o);
  m.m_action.ClearAction();
  ASSERT_EQ(m.m_action.SetActionCatchBall(kCatchClip, SequenceInfo::Right, PersonPhysic::PhysStand), 1);
  const int lbf = t_Frame(t_SemanticsFrame::LastBallFrame(&m, kCatchClip)).GetGame();
  for (int t = 0; t < 60 && t_Frame(t_AnimFrame::CurrentFrame(&m)).GetGame() <= lbf - 2; ++t) Run(1);
  m.m_action.m_type = t_Action::ActionDunk;
  m.m_action.SetActionFlag(t_Action::ActionDunk);
  m.m_personRecord.m_collisionMode = PersonSkill::CollisionAnchored;
  const uint32_t before = Random.GetState();
  EXPECT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 0);
  EXPECT_EQ(Random.GetState(), before);
}

// A lighter defender who runs into the dunker is the one knocked.
TEST_F(ShooterContactTest, ALighterDefenderIsKnocked) {
  t_Player &m = Player[1], &o = Player[7];
  ASSERT_LT(o.Record().m_weight, m.Record().m_weight);
  Setup(m, o);
  EXPECT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 1);
  EXPECT_TRUE(o.m_action.IsActionFalling());
  EXPECT_EQ(o.m_personRecord.m_collisionMode, PersonSkill::CollisionFallen);
  EXPECT_NEAR(t_Physic::CalcDistance(m.m_playerPhysic.m_position, o.m_playerPhysic.m_position), 30.0f, 1e-3f);
}

}  // namespace
