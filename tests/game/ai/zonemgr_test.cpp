/*
 * Tests the zone manager, which turns one-byte table cells into court positions for the offence
 * and for throw-ins. The fixture swaps the global tables and ZoneManager for freshly loaded ones
 * and puts the old ones back, so no test built on it sees another's state. The path under test
 * runs from the ball's position to a ball zone, from there to a table entry, and from the entry's
 * cell to a player's target. The later tests feed the table copy and loader long, short and
 * missing data, then run the lookups on random tables and positions.
 */
#include "game/ai/zonemgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "game/ai/basket.h"
#include "tests/game/ai/players_fixture.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/zone_writer.h"

namespace {

// The ten players in live play with the zone tables of the stand-in disc, the ball held by the home
// point guard; tables and manager restored afterwards.
class ZoneTest : public PlayersTest {
 protected:
  // Tables and manager are saved before the first ASSERT because googletest still runs TearDown
  // after a fatal failure in SetUp, and TearDown copies these buffers back unconditionally.
  void SetUp() override {
    PlayersTest::SetUp();
    std::memcpy(m_saved, OffenseZoning, sizeof m_saved);
    std::memcpy(m_savedInbound, InboundZoning, sizeof m_savedInbound);
    m_savedManager = ZoneManager;
    dm::ZoneFiles f;
    std::string why;
    ASSERT_TRUE(dm::loadZoneFiles(f, why)) << why;
    ASSERT_TRUE(CopyZoneTable(f.offense.data(), f.offense.size(), OffenseZoning, kOffenseZoningBytes, why));
    ASSERT_TRUE(CopyZoneTable(f.inbound.data(), f.inbound.size(), InboundZoning, kInboundZoningBytes, why));
    ZoneManager = t_ZoneManager();
    m_savedHolder = t_Ball::g_gameBall.m_ai.m_holder;
    t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
    D = float(t_Basket::GetDirection(0));
  }
  void TearDown() override {
    t_Ball::g_gameBall.m_ai.m_holder = m_savedHolder;
    std::memcpy(OffenseZoning, m_saved, sizeof m_saved);
    std::memcpy(InboundZoning, m_savedInbound, sizeof m_savedInbound);
    ZoneManager = m_savedManager;
    PlayersTest::TearDown();
  }
  // Puts the holder at (x x attack direction, z).
  void HolderAt(float x, float z) { Player[0].m_playerPhysic.SetPosition(x * D, z); }

  // Sign of team 0's attack along x, 1 or -1. Multiplying x by it lets one set of expected numbers
  // serve both directions; z is not multiplied.
  float D = 1.0f;

 private:
  uint8_t m_saved[kOffenseZoningBytes];
  uint8_t m_savedInbound[kInboundZoningBytes];
  t_ZoneManager m_savedManager;
  t_Player *m_savedHolder = nullptr;
};

TEST_F(ZoneTest, CellsDecodeToTheAttackedHalfAndBack) {
  float x, z;
  ZoneManager.ConvertZoneToTarget(0x3A, x, z);
  // The low nibble is the column and the high nibble the row: 0x3A is column 10, row 3, so z = 3 *
  // 39 - 292.5 = -175.5. Only x follows the direction of attack.
  EXPECT_FLOAT_EQ(x, 354.375f * D);
  EXPECT_FLOAT_EQ(z, -175.5f);
  // Every target point lies on the low edge of its own cell.
  for (int cell : {0x00, 0x3A, 0xFF, 0x7F, 0xF0}) {
    ZoneManager.ConvertZoneToTarget(cell, x, z);
    EXPECT_EQ(ZoneManager.ConvertPositionToZone(Vec3(x, 0.0f, z)), cell) << cell;
  }
}

TEST_F(ZoneTest, DefaultSpotFloorsToWholeInchesForBothDirections) {
  for (int team : {0, 1}) {
    t_Player &p = Player[team * 5 + 3];
    const float d = float(t_Basket::GetDirection(team));
    p.m_playerRecord.m_zoneAlternative = 1;
    // Each position has two bytes, one per alternative, and five positions fill the 10 bytes of a
    // ball zone, so this is byte 76. The alternative starts at 1 and the call flips it to 0: the
    // expected spot belongs to the value after the flip.
    OffenseZoning[2 * 3 + 10 * 7] = 0x3A;  // row 0, set 0, handler 0, zone 7, position 3, alternative 0
    const Vec3 v = ZoneManager.GetPlayerDefaultOffenseZoneTarget(&p);
    // Flooring goes towards minus infinity, not towards zero: 354.375 becomes 354 but -354.375
    // becomes -355, and z goes from -175.5 to -176.
    EXPECT_EQ(v.x, d > 0 ? 354.0f : -355.0f);
    EXPECT_EQ(v.z, -176.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(p.m_playerRecord.m_zoneAlternative, 0);
  }
  // The point guard draws column 5..6, row 4..11.
  for (int i = 0; i < 40; ++i) {
    const Vec3 v = ZoneManager.GetPlayerDefaultOffenseZoneTarget(&Player[0]);
    const float ax = std::fabs(v.x);
    // The spot is drawn at random, so 200 serves to tell column 5 from column 6. The absolute
    // value is one larger when attacking -x, again because of the floor.
    EXPECT_EQ(ax, D > 0 ? (ax < 200 ? 185.0f : 219.0f) : (ax < 200 ? 186.0f : 220.0f)) << v.x;
    EXPECT_GE(v.z, 4 * 39 - 293.0f);
    EXPECT_LE(v.z, 11 * 39 - 293.0f);
  }
}

// The expected zones follow column + 3 * row. Columns start at |x| = 0, 180 and 360, and x from
// 614 on counts as column 0; z outside the grid, such as 366 or -400, counts as row 0. So (613,
// 365) is 2 + 3 * 4 = 14, while (614, 0) is 0 + 3 * 2 = 6.
TEST_F(ZoneTest, BallZonesOfTheGrid) {
  const struct {
    float x, z;
    int zone;
  } cases[] = {
      {0, -366, 0},    {179, -181, 0}, {180, -180, 4},  {359, 0, 7},   {360, 71, 8},
      {613, 365, 14},  {614, 0, 6},    {700, 100, 9},   {200, 366, 1}, {200, -400, 1},
      {-250, 72, 10},  // |x| counts: the far half's mirror
  };
  for (const auto &c : cases) {
    HolderAt(c.x, c.z);
    EXPECT_EQ(ZoneManager.GetPlayerWithBallZone(), c.zone) << c.x << "," << c.z;
  }
  // Nobody holding: the ball's position.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  const Vec3 saved = t_Ball::g_gameBall.m_physic.m_position;
  t_Ball::g_gameBall.m_physic.m_position = Vec3(400 * D, 30, 200);
  EXPECT_EQ(ZoneManager.GetPlayerWithBallZone(), 14);
  t_Ball::g_gameBall.m_physic.m_position = saved;
}

TEST_F(ZoneTest, OffenceReTargetsOnceAZoneHasHeldNineTicks) {
  HolderAt(300, 0);  // zone 7, front court
  ZoneManager.SetOffensiveSet(0);
  ZoneManager.Update();
  ASSERT_EQ(ZoneManager.m_ballZone, 7);
  // Alternating every 5 ticks never settles.
  for (int i = 0; i < 60; ++i) {
    // Starts with five ticks in zone 10, then five in zone 7, and so on. Neither stay reaches nine
    // ticks, and the last five are back in zone 7.
    HolderAt(300, (i / 5) % 2 ? 0 : 100);
    ZoneManager.Update();
    EXPECT_EQ(ZoneManager.m_ballZone, 7) << i;
  }
  HolderAt(300, 0);
  for (int i = 0; i < 3; ++i) ZoneManager.Update();
  HolderAt(300, 100);  // zone 10
  int changes = 0, at = -1;
  // Counting from 1 makes the recorded index the number of updates spent in the new zone, so the
  // change must come on the ninth.
  for (int i = 1; i <= 30; ++i) {
    const int before = ZoneManager.m_ballZone;
    ZoneManager.Update();
    if (ZoneManager.m_ballZone != before) ++changes, at = i;
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(at, 9);
  EXPECT_EQ(ZoneManager.m_ballZone, 10);
}

TEST_F(ZoneTest, PlayerInHisCellStaysAndOthersTakeAFreeSpot) {
  HolderAt(300, 0);
  // Set directly, which skips the nine-tick wait.
  ZoneManager.m_ballZone = 7;
  t_Player &wing = Player[1];
  wing.m_playerRecord.m_zoneAlternative = 0;
  const int own = OffenseZoning[2 * 1 + 10 * 7];  // handler 0, position 1
  float x, z;
  ZoneManager.ConvertZoneToTarget(own, x, z);
  // Five inches in from the cell's low edge on both axes; the x offset takes D so that it points
  // into the cell for either direction.
  wing.m_playerPhysic.SetPosition(x + 5 * D, z + 5);
  ZoneManager.SetPlayerOffenseZoneTarget(&wing, true);
  EXPECT_EQ(ZoneManager.m_targetZone, own);
  EXPECT_TRUE(ZoneManager.AtCurrentOffenseZoneTarget(&wing));
  // Elsewhere: the shooting guard's cell (first of the pair) when it is the nearer and free.
  const int f = OffenseZoning[2 * 3 + 10 * 7], g = OffenseZoning[2 * 1 + 10 * 7];
  float fx, fz;
  ZoneManager.ConvertZoneToTarget(f, fx, fz);
  // Parks positions and physics targets alike far off the court, since a team-mate's target alone
  // is enough to make a cell count as taken.
  for (t_Player &p : Player) p.m_playerPhysic.SetPosition(900, 900), p.m_playerPhysic.m_target = Vec3(900, 0, 900);
  wing.m_playerPhysic.SetPosition(fx, fz - 70);
  ZoneManager.SetPlayerOffenseZoneTarget(&wing, true);
  EXPECT_EQ(ZoneManager.m_targetZone, f);
  // Taken by a team-mate's target: the second of the pair.
  Player[3].m_playerPhysic.m_target = Vec3(fx, 0, fz);
  ZoneManager.SetPlayerOffenseZoneTarget(&wing, true);
  EXPECT_EQ(ZoneManager.m_targetZone, g);
  // Not a query: his physics target, and no cell left behind.
  ZoneManager.SetPlayerOffenseZoneTarget(&wing, false);
  EXPECT_EQ(ZoneManager.m_targetZone, -1);
  ZoneManager.ConvertZoneToTarget(g, x, z);
  EXPECT_NEAR(wing.m_playerPhysic.m_target.x, x, 0.01);
  EXPECT_NEAR(wing.m_playerPhysic.m_target.z, z, 0.01);
  // No ball zone: nothing.
  ZoneManager.m_ballZone = -1;
  // An arbitrary marker: it survives only if the call returns without writing the cell.
  ZoneManager.m_targetZone = 0x55;
  ZoneManager.SetPlayerOffenseZoneTarget(&wing, true);
  EXPECT_EQ(ZoneManager.m_targetZone, 0x55);
}

TEST_F(ZoneTest, TeamIdPastTheTableUsesRowZero) {
  // Rows run from 0 to 30, so 30 is the last id that keeps its own row and 31 the first that falls
  // back.
  for (auto [id, row] : {std::pair{16, 16}, {30, 30}, {31, 0}, {200, 0}}) {
    overlay->m_teamId[1] = int16_t(id);
    ZoneManager.SetTeamIndex(1);
    EXPECT_EQ(ZoneManager.m_teamIndex, row) << id;
  }
}

TEST_F(ZoneTest, InboundSpotsGiveSideAndSlotInTheTable) {
  const int attackingMinus = t_Basket::GetDirection(0) < 0 ? 0 : 1;
  const int attackingPlus = 1 - attackingMinus;
  const struct {
    int team;
    float x, z;
    int side, slot;
  } cases[] = {
      {attackingMinus, 100, 340, 3, 3},   // +z side line, mirrored
      {attackingPlus, 100, 340, 1, 4},
      {attackingPlus, -600, 336, 0, 7},   // the line's very end: slot 8 clamped
      {attackingPlus, -600, -400, 0, 0},  // past the corner: negative, clamped
      {attackingPlus, 600, 0, 2, 4},
      {attackingMinus, 600, 0, 0, 3},
      {attackingPlus, 564, -337, 3, 7},   // x = 564 on a side line: slot 8 clamped
  };
  // A team attacking -x gets the spot turned half round: side + 2 modulo 4 and 7 - slot. Thus
  // (600, 0) is side 2, slot 4 for one team and side 0, slot 3 for the other.
  for (const auto &c : cases) {
    ZoneManager.SetInboundZone(&Player[c.team * 5 + 2], Vec3(c.x, 0, c.z));
    EXPECT_EQ(ZoneManager.m_inboundSide, c.side) << c.x << "," << c.z;
    EXPECT_EQ(ZoneManager.m_inboundSlot, c.slot) << c.x << "," << c.z;
    EXPECT_EQ(ZoneManager.m_inbounderPosition, 2);
  }
  // Inside the court the side stays.
  ZoneManager.SetInboundZone(&Player[attackingPlus * 5], Vec3(0, 0, 0));
  // Side 3 is left over from the last row of the cases, so this check depends on their order.
  EXPECT_EQ(ZoneManager.m_inboundSide, 3);
  // The player's spot: the table's full-court cell, mirrored for a team attacking -x; his
  // alternative toggles.
  t_Player &p = Player[attackingMinus * 5 + 1];
  p.m_playerRecord.m_zoneAlternative = 0;
  ZoneManager.m_inboundSide = 2, ZoneManager.m_inboundSlot = 5, ZoneManager.m_inbounderPosition = 0;
  ZoneManager.SetPlayerInboundZoneTarget(&p);
  // 50 bytes per slot and 400 per side: 2 + 250 + 800 = byte 1052, with nothing added for
  // inbounder position 0. The alternative was 0 before the call, and here the entry for that
  // earlier value is expected.
  const uint8_t cell = InboundZoning[2 * 1 + 50 * 5 + 400 * 2];
  EXPECT_EQ(p.m_playerRecord.m_zoneAlternative, 1);
  // Full-court columns are 67.5 apart, and both axes change sign here, unlike the half-court
  // cells. Cell 0x3A would give x = -(675 - 506.25) = -168.75 and z = 175.5.
  EXPECT_NEAR(p.m_playerPhysic.m_target.x, -((cell & 15) * 67.5 - 506.25), 0.01);
  EXPECT_NEAR(p.m_playerPhysic.m_target.z, -((cell >> 4) * 39 - 292.5), 0.01);
}

TEST(ZoneTables, ShortFilesAreRefusedAndTheTableStaysZero) {
  std::vector<uint8_t> table(100, 0xAA), data(150, 7);
  std::string why;
  // Data longer than the table is accepted and the surplus ignored. It also fills the table with
  // 7s, so the zeros checked below prove that a refused copy clears old content.
  EXPECT_TRUE(CopyZoneTable(data.data(), data.size(), table.data(), table.size(), why));
  EXPECT_EQ(table[99], 7);
  EXPECT_FALSE(CopyZoneTable(data.data(), 99, table.data(), table.size(), why));
  EXPECT_EQ(why, "99 bytes, the table needs 100");
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[99], 0);
  EXPECT_FALSE(CopyZoneTable(nullptr, 0, table.data(), table.size(), why));
  EXPECT_EQ(why, "0 bytes, the table needs 100");
}

TEST(ZoneTables, MissingFilesLeaveEveryTableZero) {
  testdisc::TempDisc disc;
  // Non-zero filler, so that the zeros afterwards must come from Load. Both names are looked for
  // in the error output because the first missing file must not stop the second from being tried.
  std::memset(OffenseZoning, 0x11, sizeof OffenseZoning);
  std::memset(InboundZoning, 0x11, sizeof InboundZoning);
  testing::internal::CaptureStderr();
  ZoneManager.Load();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DATAGAME\\OFFENSE.BIN"), std::string::npos) << err;
  EXPECT_NE(err.find("DATAGAME\\INBOUND.BIN"), std::string::npos) << err;
  EXPECT_EQ(OffenseZoning[0], 0);
  EXPECT_EQ(OffenseZoning[kOffenseZoningBytes - 1], 0);
  EXPECT_EQ(InboundZoning[kInboundZoningBytes - 1], 0);
}

// Damaged tables of any length and content: every lookup stays inside its table.
TEST_F(ZoneTest, RandomDamageStaysInsideTheTables) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(42);
  std::vector<uint8_t> junk(kOffenseZoningBytes + 10);
  std::string why;
  for (int round = 0; round < 40; ++round) {
    for (uint8_t &b : junk) b = uint8_t(rng());
    // Lengths run from 0 to kOffenseZoningBytes + 9, so they can fall on either side of what the
    // copy accepts.
    const size_t n = rng() % junk.size();
    CopyZoneTable(junk.data(), n, OffenseZoning, kOffenseZoningBytes, why);
    CopyZoneTable(junk.data(), n % 2000, InboundZoning, kInboundZoningBytes, why);
    // Wider than the grid on both axes, so off-court positions come up too.
    std::uniform_real_distribution<float> across(-900.0f, 900.0f);
    for (int k = 0; k < 10; ++k) {
      t_Player &p = Player[rng() % kPlayers];
      // Includes 2, which is outside the pair of alternatives.
      p.m_playerRecord.m_zoneAlternative = int(rng() % 3);
      HolderAt(across(rng), across(rng));
      p.m_playerPhysic.SetPosition(across(rng), across(rng));
      ZoneManager.m_zoneTimer.Clear();
      ZoneManager.Update();
      ZoneManager.SetPlayerOffenseZoneTarget(&p, false);
      ZoneManager.AtCurrentOffenseZoneTarget(&p);
      ZoneManager.GetPlayerDefaultOffenseZoneTarget(&p);
      // Must come before SetPlayerInboundZoneTarget, which picks its entry by the side, slot and
      // inbounder stored here.
      ZoneManager.SetInboundZone(&p, Vec3(across(rng), 0, across(rng)));
      ZoneManager.SetPlayerInboundZoneTarget(&p);
      ASSERT_GE(ZoneManager.m_inboundSlot, 0);
      ASSERT_LE(ZoneManager.m_inboundSlot, 7);
      ZoneManager.SetFullCourtPosition(&p);
    }
  }
}

}  // namespace
