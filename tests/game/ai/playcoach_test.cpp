/*
 * Builds small playbooks from text, loads them into the global PlayCoach and checks how plays are
 * selected, stepped and ended. Most cases take the same path: Take loads a book, GiveBall names a
 * holder, Select starts play 0 variant 0, and UpdatePlay and UpdatePlayer are then called by hand,
 * one call standing for one tick. Since no game loop runs, the tests set arrival flags, contacts
 * and ball links themselves. Malformed books are made by overwriting single bytes of a parsed
 * book, because the offsets of ball slot, step count and orders are known. PlayCoach outlives each
 * test, so the fixture ends the play and initialises it again on both sides.
 */
#include "game/ai/playcoach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/offense.h"
#include "game/ai/passcoach.h"
#include "tests/game/ai/action_fixture.h"
#include "tools/discmaker/playbook_writer.h"
#include "libraries/utilities/ul_rand.h"

namespace {

// Start mask 0x1F sends all five slots to their spots. The single step has wait mask 0 and only
// hold orders, so nothing in it delays the play.
constexpr const char *kFiller = "variant \"V\" start 0x1F ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0 hold hold hold hold hold\n";

// A playbook whose every entry is the shared one: play 0 variant 0 is the one given, the rest filler.
std::vector<uint8_t> Book(const std::string &variant0) {
  std::string text = "team *\n";
  for (int p = 0; p < 4; ++p) {
    text += "play \"P" + std::to_string(p) + "\"\n";
    for (int v = 0; v < 4; ++v) text += p == 0 && v == 0 ? variant0 : std::string(kFiller);
  }
  dm::Bytes b;
  std::string why;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function must return the book.
  EXPECT_TRUE(dm::parsePlaybook(text, b, why)) << why;
  return b;
}

// The zone byte as the playbook grid places it, for a team attacking direction d.
Vec3 Spot(int c, int r, float d, bool mirrored) {
  // The floor matters: column 9 gives 334.875, which must become 334. Row 2 gives 84 - 315 = -231,
  // and mirroring turns that to 231 while x stays as it is.
  const float x = std::floor(35.25f * float(c) + 17.625f);
  return Vec3(x * d, 0.0f, float(42 * r - 315) * d * (mirrored ? -1.0f : 1.0f));
}

// On the disc's clips: the orders start passes, shots and screens.
class PlayCoachTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // Team 0 plays from entry 11 of the book, which is why tests that damage a selected variant
    // patch the offsets of team 11.
    overlay->m_teamId[0] = 11;
    overlay->m_teamId[1] = 16;
    PlayCoach.Init();
    Place({{-100, 0, 0}, {-150, 0, -200}, {-150, 0, 200}, {-300, 0, -100}, {-300, 0, 100},
           {50, 0, 0}, {60, 0, -200}, {60, 0, 200}, {200, 0, -100}, {200, 0, 100}});
    // Each target starts on the player's own position, so a target that differs later was set by
    // the play.
    for (t_Player &p : Player) p.m_playerPhysic.SetTargetToPosition();
    m_dir = float(t_Basket::GetDirection(0));
  }
  // The play is ended while the players are still set up, before the base fixture takes them down.
  void TearDown() override {
    PlayCoach.EndPlay();
    PlayCoach.Init();
    ActionTest::TearDown();
  }
  // A failed ASSERT leaves only this helper; the calling test goes on.
  void Take(const std::vector<uint8_t> &b) {
    std::string why;
    ASSERT_TRUE(PlayCoach.TakePlayBook(b.data(), b.size(), why)) << why;
  }
  // Selects play 0 variant 0 with the mirroring wanted (the draw is replayed until it comes).
  void Select(bool mirrored) {
    // SelectPlay draws the mirroring itself, so seeds 1 to 99 are tried and a play with the wrong
    // draw is ended before the next try. Every try must succeed, so the ball needs a holder
    // beforehand. On success the play is left running for the caller.
    for (uint32_t s = 1; s < 100; ++s) {
      Random.SetState(s);
      ASSERT_EQ(PlayCoach.SelectPlay(0, 0), 1);
      if (PlayCoach.m_mirrored == int(mirrored)) return;
      PlayCoach.EndPlay();
    }
    FAIL() << "no seed gave the mirroring";
  }
  // Stands in for the movement code: UpdatePlay reads m_atTarget to learn whether the players have
  // arrived.
  void Arrive() {
    for (t_Player &p : Player) p.m_atTarget = 1;
  }
  float m_dir = 1.0f;
};

}  // namespace

TEST(PlayBookZone, ColumnsAndRowsFollowTheGrid) {
  // Each entry is 35.25 * c + 17.625 rounded down, so the gaps alternate unevenly: column 2 is
  // 88.125 and gives 88, column 4 is 158.625 and gives 158.
  const int xs[16] = {17, 52, 88, 123, 158, 193, 229, 264, 299, 334, 370, 405, 440, 475, 511, 546};
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(GetZonePosition(c).x, float(xs[c]));
    // The row sits in the high four bits of the zone byte and the column in the low four. Rows 7
    // and 8 give -21 and 21, so no row lies on z = 0.
    EXPECT_EQ(GetZonePosition(c << 4).z, float(42 * c - 315));
  }
}

TEST(PlayBookReader, ShortOrMissingFilesAreRefusedNamingBothSizes) {
  std::vector<uint8_t> b = Book(kFiller);
  struct Case {
    const uint8_t *data;
    size_t size;
    const char *why;
  } cases[] = {{b.data(), kPlayBookBytes - 1, "82955 bytes, the playbook needs 82956"},
               {nullptr, 0, "0 bytes, the playbook needs 82956"},
               {b.data(), 10, "10 bytes, the playbook needs 82956"}};
  for (const Case &c : cases) {
    std::string why;
    EXPECT_FALSE(PlayCoach.TakePlayBook(c.data, c.size, why));
    EXPECT_EQ(why, c.why);
    // A refused book must not count as loaded, whichever way it was too short.
    EXPECT_EQ(PlayCoach.m_loaded, 0);
  }
  std::string why;
  b.push_back(0);  // longer: the extra byte is ignored
  EXPECT_TRUE(PlayCoach.TakePlayBook(b.data(), b.size(), why));
}

TEST(PlayBookReader, TheDiscsPlaybookLoadsWithEveryVariantSound) {
  dm::Bytes b;
  std::string why;
  ASSERT_TRUE(dm::loadPlaybook(b, why)) << why;
  ASSERT_TRUE(PlayCoach.TakePlayBook(b.data(), b.size(), why)) << why;
  for (int t = 0; t < kPlayBookTeams; ++t)
    for (int p = 0; p < kPlaysPerTeam; ++p)
      for (int v = 0; v < kVariantsPerPlay; ++v) EXPECT_EQ(PlayCoach.m_variantBad[t][p][v], 0) << t << " " << p << " " << v;
  // The two clubs have their own plays; the names are NUL-terminated text.
  const char *club = reinterpret_cast<const char *>(PlayBook + kTeamEntryBytes * 11 + 4 + kPlayNameOffset);
  const char *other = reinterpret_cast<const char *>(PlayBook + kTeamEntryBytes * 16 + 4 + kPlayNameOffset);
  EXPECT_STRNE(club, other);
  // A terminator has to lie inside the name field; without one strlen would run on into the bytes
  // that follow.
  EXPECT_LT(std::strlen(club), kPlayNameBytes);
}

TEST(PlayBookReader, BadVariantsAreFound) {
  // Offsets within a variant: byte 1 is the ball slot and byte 8 starts the first step. In a step
  // the five orders start at byte 3 and their five modifiers at byte 8, so v + 8 + 3 and v + 8 + 8
  // both belong to slot 0.
  const size_t v = dm::playbookVariantOffset(0, 0, 0);
  struct Case {
    const char *name;
    size_t offset;
    uint8_t byte;
    bool bad;
  } cases[] = {
      {"ball slot 5", v + 1, 5, true},
      {"ball slot 4", v + 1, 4, false},
      {"screen target 6", v + 8 + 8, 6, true},
      {"screen target 5 (the holder)", v + 8 + 8, 5, false},
      {"pass target -1", v + 8 + 8, 0xFF, true},
      {"a movement order's modifier is not a slot", v + 8 + 8, 9, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = Book("variant \"V\" start 0x1F ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0 hold hold hold hold hold\n");
    // The order is picked from the case's name: "pass" gives 8, "movement" gives 1 and anything
    // else gives 6. Renaming a case can therefore change what it tests.
    b[v + 8 + 3] = std::string(c.name).find("pass") != std::string::npos ? 8
                   : std::string(c.name).find("movement") != std::string::npos ? 1 : 6;
    b[c.offset] = c.byte;
    std::string why;
    ASSERT_TRUE(PlayCoach.TakePlayBook(b.data(), b.size(), why));
    // A bad variant does not make the load fail; the book is taken and the variant only marked, so
    // that SelectPlay can refuse it later.
    EXPECT_EQ(PlayCoach.m_variantBad[0][0][0] != 0, c.bad);
  }
}

TEST_F(PlayCoachTest, SelectPlayRefusesWithoutABallOrWithATeamMateInATaskOrOutOfRange) {
  Take(Book(kFiller));
  EXPECT_EQ(PlayCoach.SelectPlay(0, 0), 0);  // nobody holds the ball
  GiveBall(Player[0]);
  // One team mate with a running task is enough to refuse the play, even though the holder himself
  // is free.
  Player[3].m_tasks.SetCPUSequence(TaskMoveToPostup);
  EXPECT_EQ(PlayCoach.SelectPlay(0, 0), 0);
  Player[3].m_tasks.ClearAllSequence();
  EXPECT_EQ(PlayCoach.SelectPlay(4, 0), 0);
  EXPECT_EQ(PlayCoach.SelectPlay(-1, 0), 0);
  // Team ids 31 and -1 are refused, while 30 is accepted further down, so 30 is the last id with
  // an entry.
  overlay->m_teamId[0] = 31;
  EXPECT_EQ(PlayCoach.SelectPlay(0, 0), 0);
  overlay->m_teamId[0] = -1;
  EXPECT_EQ(PlayCoach.SelectPlay(0, 0), 0);
  EXPECT_FALSE(PlayCoach.IsPlayRunning());
  overlay->m_teamId[0] = 30;
  EXPECT_EQ(PlayCoach.SelectPlay(0, 7), 1);  // a variant of 4 or more is drawn
  EXPECT_TRUE(PlayCoach.IsPlayRunning());
  // m_playReady drops to 0 while a play is running and is 1 again once it has ended.
  EXPECT_EQ(PlayCoach.m_playReady, 0);
}

TEST_F(PlayCoachTest, AMalformedVariantIsRefused) {
  std::vector<uint8_t> b = Book(kFiller);
  b[dm::playbookVariantOffset(11, 0, 0) + 1] = 9;  // ball slot 9 of team 11 only
  Take(b);
  GiveBall(Player[0]);
  EXPECT_EQ(PlayCoach.SelectPlay(0, 0), 0);
  EXPECT_FALSE(PlayCoach.IsPlayRunning());
  // The mark belongs to a single variant, so its neighbour in the same play can still be selected.
  EXPECT_EQ(PlayCoach.SelectPlay(0, 1), 1);
}

TEST_F(PlayCoachTest, TheHolderTakesTheBallSlotAndMirroringSwapsTheWings) {
  Take(Book("variant \"V\" start 0x1F ball 2 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0 hold hold hold hold hold\n"));
  GiveBall(Player[0]);
  // map[k] is the index of the player in slot k. With ball slot 2, holder 0 trades with player 2,
  // giving 2,1,0,3,4; mirroring then swaps entries 1 with 2 and 3 with 4, giving 2,0,1,4,3.
  struct Case {
    bool mirrored;
    int8_t map[5];
  } cases[] = {{false, {2, 1, 0, 3, 4}}, {true, {2, 0, 1, 4, 3}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mirrored);
    Select(c.mirrored);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(PlayCoach.m_slotMap[k], c.map[k]) << k;
    PlayCoach.EndPlay();
  }
}

TEST_F(PlayCoachTest, StartSpotsAreOrientedAndTheFirstStepFollowsArrival) {
  // 0x1B is 11011 in binary: bit 2 is clear, so slot 2 gets no start spot.
  Take(Book("variant \"V\" start 0x1B ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0 hold walk@10,2 hold hold hold\n"));
  GiveBall(Player[0]);
  Player[4].m_aiType = t_Player::AIHuman;  // slot 4: counted, no spot, no orders
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    // Clears what the unmirrored round left behind; old targets or arrival flags could otherwise
    // satisfy the checks of the mirrored one.
    for (t_Player &p : Player) p.m_playerPhysic.SetTargetToPosition(), p.m_atTarget = 0;
    Select(mirrored);
    EXPECT_EQ(PlayCoach.UpdatePlay(), 0);  // the players go to their start spots
    // Slot k's start spot, oriented; slot 2 is not in the start mask, slot 4 is a person's.
    const int8_t *map = PlayCoach.m_slotMap;
    const Vec3 spots[5] = {Spot(7, 7, m_dir, mirrored), Spot(9, 2, m_dir, mirrored), Spot(9, 13, m_dir, mirrored),
                           Spot(12, 5, m_dir, mirrored), Spot(12, 10, m_dir, mirrored)};
    // The person is recognised by map[k] == 4, not by k: unmirrored he fills slot 4, mirrored he
    // fills slot 3. Both he and slot 2 must keep a target equal to their own position.
    for (int k = 0; k < 5; ++k) {
      const t_PlayerPhysic &ph = Player[map[k]].m_playerPhysic;
      const Vec3 t(ph.m_target.x, 0.0f, ph.m_target.z);
      if (k == 2 || map[k] == 4)
        EXPECT_EQ(t, Vec3(ph.GetPosition().x, 0.0f, ph.GetPosition().z)) << k;
      else
        EXPECT_EQ(t, spots[k]) << k;
    }
    EXPECT_EQ(Player[4].m_playerRecord.m_inPlay, 1);
    // Step -1 is the phase in which the players walk to their start spots; step 0 is handed out
    // only after they arrive.
    EXPECT_EQ(PlayCoach.m_step, -1);
    Arrive();
    EXPECT_EQ(PlayCoach.UpdatePlay(), 1);
    EXPECT_EQ(PlayCoach.m_step, 0);
    t_Player &walker = Player[map[1]];
    EXPECT_EQ(walker.m_playerRecord.m_playStep, 1);
    const Vec3 &t = walker.m_playerPhysic.m_target;
    // Step targets are oriented like start spots: 10,2 is x 370 and z -231 before direction and
    // mirroring apply.
    EXPECT_EQ(Vec3(t.x, 0.0f, t.z), Spot(10, 2, m_dir, mirrored));
    PlayCoach.EndPlay();
    EXPECT_EQ(walker.m_playerRecord.m_inPlay, 0);
  }
}

TEST_F(PlayCoachTest, APassSetsThePassersOrderToWaitForTheCatchAndItsMaskHoldsTheStep) {
  Take(Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\n"
            "step 0 0x01 pass>1*0 hold hold hold hold\nstep 0 0 hold hold hold hold hold\n"));
  GiveBall(Player[0]);
  Select(false);
  // With start mask 0 there is nobody to wait for, so the first update already hands out step 0.
  EXPECT_EQ(PlayCoach.UpdatePlay(), 1);
  PlayCoach.UpdatePlayer(&Player[0]);
  EXPECT_EQ(Player[0].m_playerRecord.m_playStep, t_PlayCoach::OrderWaitForCatch);
  Player[0].m_action.ClearAction();  // the pass clip, where one started, is over
  // The ball in the air: nobody holds it and the step waits.
  for (t_Player &p : Player) p.m_personRecord.m_ball = nullptr;
  // Possession is recorded on both sides, in the person's m_ball and in the ball's m_holder, and
  // both must be cleared for the ball to count as in the air.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  PlayCoach.UpdatePlayer(&Player[0]);
  EXPECT_EQ(PlayCoach.UpdatePlay(), 0);
  EXPECT_EQ(PlayCoach.m_step, 0);
  GiveBall(Player[1]);
  // The order of calls matters: UpdatePlayer lets the passer see the catch and finish his order,
  // and only then can UpdatePlay find bit 0 of the mask free.
  PlayCoach.UpdatePlayer(&Player[0]);
  EXPECT_EQ(PlayCoach.UpdatePlay(), 1);
  EXPECT_EQ(PlayCoach.m_step, 1);
}

// A play's pass is a live pass: an opponent standing in its lane is a would-be thief.
TEST_F(PlayCoachTest, APlaysPassTakesTheStealTest) {
  Take(Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\n"
            "step 0 0x01 pass>1*0 hold hold hold hold\nstep 0 0 hold hold hold hold hold\n"));
  GiveBall(Player[0]);
  Select(false);
  EXPECT_EQ(PlayCoach.UpdatePlay(), 1);
  t_Player &receiver = Player[PlayCoach.m_slotMap[1]], &thief = Player[9];
  ASSERT_NE(&receiver, &Player[0]);
  const Vec3 &from = Player[0].m_playerPhysic.GetPosition(), &to = receiver.m_playerPhysic.GetPosition();
  // The thief goes to the midpoint of the lane: from (-100, 0, 0) to (-150, 0, -200) that is
  // (-125, 0, -100). The distance and direction tables must be rebuilt after moving him by hand,
  // or they would describe his old place.
  thief.m_playerPhysic.m_position = Vec3((from.x + to.x) / 2.0f, 0.0f, (from.z + to.z) / 2.0f);
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  PlayCoach.UpdatePlayer(&Player[0]);
  ASSERT_EQ(Player[0].m_playerRecord.m_playStep, t_PlayCoach::OrderWaitForCatch);
  EXPECT_TRUE(PassingCoach.m_stealPossible);
  EXPECT_NE(std::find(PassingCoach.m_thieves.begin(), PassingCoach.m_thieves.end(), &thief),
            PassingCoach.m_thieves.end());
  // PassingCoach is global and its list points at a player, so the result is cleared for later
  // tests.
  PassingCoach.ClearThieves();
  PassingCoach.m_stealPossible = false;
}

TEST_F(PlayCoachTest, CountedOrdersActOnTheTickTheirValueRunsOut) {
  Take(Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0x02 hold wait*3 hold hold hold\n"
            "step 0 0 hold hold hold hold hold\n"));
  GiveBall(Player[0]);
  Select(false);
  PlayCoach.UpdatePlay();
  t_Player &waiter = Player[PlayCoach.m_slotMap[1]];
  // The value runs 2, 1, 0 over the three ticks. Step 0 is still current at the start of tick 3,
  // and the update after the value reaches 0 moves on to step 1.
  for (int tick = 1; tick <= 3; ++tick) {
    EXPECT_EQ(PlayCoach.m_step, 0) << tick;
    PlayCoach.UpdatePlayer(&waiter);
    EXPECT_EQ(waiter.m_playerRecord.m_playValue, 3 - tick);
    PlayCoach.UpdatePlay();
  }
  EXPECT_EQ(PlayCoach.m_step, 1);
}

TEST_F(PlayCoachTest, WaitMasksTestTheTeamPositionNotTheSlot) {
  // The holder is the small forward (position 1), so he and the point guard trade slots 0 and 1:
  // the point guard walks in slot 1 but his mask bit is bit 0.
  struct Case {
    int mask;
    bool waits;
  } cases[] = {{0x02, false}, {0x01, true}};
  // Mask 0x02 names position 1, the holder, who only holds, so the step passes. Mask 0x01 names
  // position 0, who is still walking, so it waits.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mask);
    Take(Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep " + std::to_string(c.mask) +
              " 0 hold walk@10,2 hold hold hold\nstep 0 0 hold hold hold hold hold\n"));
    GiveBall(Player[1]);
    Select(false);
    ASSERT_EQ(PlayCoach.m_slotMap[1], 0);
    for (t_Player &p : Player) p.m_atTarget = 0;
    // The first update hands out step 0, the second tests its wait mask.
    PlayCoach.UpdatePlay();
    PlayCoach.UpdatePlay();
    EXPECT_EQ(PlayCoach.m_step, c.waits ? 0 : 1);
    PlayCoach.EndPlay();
  }
}

TEST_F(PlayCoachTest, APlayEndsAfterItsStepsSixAtMost) {
  std::string v = "variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\n";
  for (int s = 0; s < 6; ++s) v += "step 0 0 hold hold hold hold hold\n";
  // Each step takes one tick to hand out and one more tick ends the play, so 3 steps last 4 ticks.
  // A count of 7 is cut to 6 and lasts 7 ticks; a count of 0 runs like 1.
  struct Case {
    uint8_t count;
    int ticks;
  } cases[] = {{1, 2}, {3, 4}, {6, 7}, {7, 7}, {0, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.count));
    std::vector<uint8_t> b = Book(v);
    // Byte 7 of the variant is its step count, overwritten here to reach values that do not match
    // the six steps written.
    b[dm::playbookVariantOffset(11, 0, 0) + 7] = c.count;
    Take(b);
    GiveBall(Player[0]);
    Select(false);
    int ticks = 0;
    while (PlayCoach.IsPlayRunning() && ticks < 20) PlayCoach.UpdatePlay(), ++ticks;
    EXPECT_EQ(ticks, c.ticks);
  }
}

TEST_F(PlayCoachTest, AStepThatStallsEndsThePlayAfter300Ticks) {
  Take(Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0x1F 0 walk@8,7 walk@10,2 walk@10,13 "
            "walk@12,5 walk@12,10\n"));
  GiveBall(Player[0]);
  Select(false);
  for (t_Player &p : Player) p.m_atTarget = 0;
  // Every slot is in the mask and nobody arrives, so the step stalls. The limit is exact: tick 300
  // still runs and tick 301 ends the play.
  for (int tick = 1; tick <= 300; ++tick) PlayCoach.UpdatePlay();
  EXPECT_TRUE(PlayCoach.IsPlayRunning());
  PlayCoach.UpdatePlay();
  EXPECT_FALSE(PlayCoach.IsPlayRunning());
  EXPECT_EQ(PlayCoach.m_playReady, 1);
  // Held up by a contact for 16 ticks counts as arrived.
  Select(false);
  PlayCoach.UpdatePlay();
  // m_atTarget is still 0, so the contact alone must release the step; as it is the only step, the
  // play ends.
  for (t_Player &p : Player) p.m_personRecord.m_contact = 1, p.m_personRecord.m_collisionTicks = 16;
  PlayCoach.UpdatePlay();
  EXPECT_FALSE(PlayCoach.IsPlayRunning());
}

TEST_F(PlayCoachTest, AnAbsentStepKeepsTheOldOrdersAndUnknownOrdersDoNothing) {
  std::vector<uint8_t> b = Book("variant \"V\" start 0 ball 0 spots 7,7 9,2 9,13 12,5 12,10\n"
                                "step 0 0 hold wait*9 hold hold hold\nskip 0 0x02\nstep 0 0 hold hold hold hold hold\n");
  // Byte 0xF0 read as signed is 240 - 256 = -16, an order that UpdatePlayer must ignore without
  // moving the player's target.
  b[dm::playbookStepOffset(11, 0, 0, 0) + 3 + 2] = 0xF0;  // slot 2: order -16
  Take(b);
  GiveBall(Player[0]);
  Select(false);
  t_Player &other = Player[PlayCoach.m_slotMap[2]];
  const Vec3 before = other.m_playerPhysic.m_target;
  PlayCoach.UpdatePlay();
  PlayCoach.UpdatePlayer(&other);
  EXPECT_EQ(int16_t(other.m_playerRecord.m_playStep), -16);
  EXPECT_EQ(other.m_playerPhysic.m_target, before);
  PlayCoach.UpdatePlay();  // step 1 hands out nothing: the wait's value still holds it
  EXPECT_EQ(PlayCoach.m_step, 1);
  EXPECT_EQ(Player[PlayCoach.m_slotMap[1]].m_playerRecord.m_playStep, t_PlayCoach::OrderWait);
  // UpdatePlayer is never called for the waiter, so his value stays at 9 and mask 0x02 of the
  // absent step goes on holding the play.
  PlayCoach.UpdatePlay();
  EXPECT_EQ(PlayCoach.m_step, 1);
}

TEST_F(PlayCoachTest, LeavingLivePlayEndsThePlay) {
  Take(Book(kFiller));
  GiveBall(Player[0]);
  Select(false);
  GameState.m_state = t_GameState::Inbound;
  PlayCoach.UpdatePlay();
  EXPECT_FALSE(PlayCoach.IsPlayRunning());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Player[i].m_playerRecord.m_inPlay, 0);
}

// Random damage to a sound playbook: the reader, the selection and the plays never touch memory
// outside the book and the players.
TEST_F(PlayCoachTest, DamagedPlaybooksNeverMisbehave) {
  dm::Bytes sound;
  std::string why;
  ASSERT_TRUE(dm::loadPlaybook(sound, why)) << why;
  t_Random damage;
  // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
  damage.SetState(20261219);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> b(sound.begin(), sound.end());
    // Only the entry of team 11 is damaged, since that is the one SelectPlay reads here.
    const size_t entry = kTeamEntryBytes * 11;
    for (int n = 0; n < 40; ++n) b[entry + damage.Get(unsigned(kTeamEntryBytes))] = uint8_t(damage.Get(256u));
    // Rounds 0, 7, 14 and so on pass a shortened size, which the reader must refuse before
    // anything is played.
    const size_t size = round % 7 == 0 ? size_t(damage.Get(unsigned(kPlayBookBytes))) : b.size();
    if (!PlayCoach.TakePlayBook(b.data(), size, why)) continue;
    for (int play = 0; play < 4; ++play)
      for (int variant = 0; variant < 4; ++variant) {
        GiveBall(Player[damage.Get(5u)]);
        for (t_Player &p : Player) p.m_atTarget = int(damage.Get(2u));
        if (!PlayCoach.SelectPlay(play, variant)) continue;
        // Nothing in this loop checks a result: the test fails by crashing or through a memory
        // checker. Twelve ticks bound plays that damage has made stall.
        for (int tick = 0; tick < 12 && PlayCoach.IsPlayRunning(); ++tick) {
          PlayCoach.UpdatePlay();
          for (int k = 0; k < 5; ++k)
            if (t_Player *p = PlayCoach.SlotPlayer(k)) PlayCoach.UpdatePlayer(p);
        }
        PlayCoach.EndPlay();
        // Orders may have started tasks, and a task left on a team mate would make the next
        // SelectPlay refuse.
        for (t_Player &p : Player) p.m_tasks.ClearAllSequence();
      }
  }
}
