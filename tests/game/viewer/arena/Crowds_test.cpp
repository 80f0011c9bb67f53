// The crowd: members grouped from the picture rows, the card weights and attendance, a member's
// steps, the replay state, and crowd files cut short.
#include "game/viewer/arena/Crowds.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "libraries/utilities/filepath.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/arena_content.h"

namespace {

class CrowdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc.writeData("COURTS/CROWD/CROWDP1.TEX", dm::crowdFile(0));
    disc.writeData("COURTS/CROWD/CROWDP2.TEX", dm::crowdFile(1));
    disc.writeData("COURTS/CROWD/CROWDTM.TEX", dm::crowdSignFile(12));
  }
  void TearDown() override { Crowds::Shutdown(); }
  static bool Load(const char *crowd, int set, int arena = 11) {
    return Crowds::LoadTextures(FilePath(crowd, "COURTS\\CROWD\\"), FilePath("CROWDTM.TEX", "COURTS\\CROWD\\"),
                                Crowds::TextureSet(set), arena);
  }
  testdisc::TempDisc disc;
};

struct Rows {
  int first, second, cheer, balloon;
};

TEST_F(CrowdsTest, MembersAreGroupedFromThePictureRowsOfEachSet) {
  // Members 5 to 24 in pairs; the balloon members after them.
  const Rows set0[10] = {{5, 6, 7, 8},     {9, 10, 11, -1},  {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, -1},
                         {23, 24, 25, -1}, {26, 27, 28, -1}, {29, 30, 31, -1}, {32, 33, 34, 35}, {36, 37, 38, 39}};
  const Rows set1[10] = {{5, 6, 7, -1},    {8, 9, 10, 11},   {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, -1},
                         {23, 24, 25, -1}, {26, 27, 28, 29}, {30, 31, 32, -1}, {33, 34, 35, 36}, {37, 38, 39, -1}};
  const int balloonPairs[2][5] = {{0, 2, 3, 8, 9}, {1, 2, 3, 6, 8}};
  for (int set : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "set " << set);
    ASSERT_TRUE(Load(set ? "CROWDP2.TEX" : "CROWDP1.TEX", set));
    for (int m = 0; m < 5; ++m) {
      EXPECT_EQ(Crowds::s_crowdMember[m].m_row[0], m);  // one sign each
      EXPECT_EQ(Crowds::s_crowdMember[m].m_row[1], -1);
    }
    const Rows *rows = set ? set1 : set0;
    for (int g = 0; g < 10; ++g)
      for (int k = 0; k < 2; ++k) {
        const Crowd &c = Crowds::s_crowdMember[5 + 2 * g + k];
        SCOPED_TRACE(testing::Message() << "member " << 5 + 2 * g + k);
        EXPECT_EQ(c.m_row[0], rows[g].first);
        EXPECT_EQ(c.m_row[1], rows[g].second);
        EXPECT_EQ(c.m_row[2], rows[g].cheer);
        EXPECT_EQ(c.m_row[3], rows[g].balloon);
      }
    int normal = 0, balloon = 0;
    for (int i = 0; i < 30; ++i) normal += Crowds::s_normalDistribution[i], balloon += Crowds::s_ballonDistribution[i];
    EXPECT_EQ(normal, 305);
    EXPECT_EQ(balloon, 305);
    for (int b = 0; b < 5; ++b) {
      const int pair = 5 + 2 * balloonPairs[set][b];
      EXPECT_EQ(Crowds::s_crowdMember[25 + b].m_row[3], rows[balloonPairs[set][b]].balloon);
      EXPECT_EQ(Crowds::s_ballonDistribution[25 + b], 30);
      EXPECT_EQ(Crowds::s_ballonDistribution[pair], 0);
      EXPECT_EQ(Crowds::s_normalDistribution[25 + b], 0);
    }
  }
}

TEST_F(CrowdsTest, AttendanceWeighsTheEmptySeat) {
  ASSERT_TRUE(Load("CROWDP1.TEX", 0));
  struct Case {
    int attendance, emptySeat;
  } const cases[] = {{92, 26}, {100, 0}, {150, 0}, {50, 305}, {0, 30195}};
  for (const Case &c : cases) {
    Crowds::SetAttendance(c.attendance);
    EXPECT_EQ(Crowds::s_normalDistribution[30], c.emptySeat) << c.attendance;
    EXPECT_EQ(Crowds::s_ballonDistribution[30], c.emptySeat) << c.attendance;
  }
}

TEST_F(CrowdsTest, AMemberRisesHoldsFallsAndRests) {
  ASSERT_TRUE(Load("CROWDP1.TEX", 0));
  std::srand(5);
  Crowd &c = Crowds::s_crowdMember[13];  // rows 20, 21, 22: seated motions and a cheer
  c.Reset(4);
  int seen = 0;  // bit per phase reached
  int lastPhase = c.m_phase, steps = 0;
  for (int frame = 0; frame < 2000 && steps < 4; ++frame) {
    c.Update(Crowd::Normal);
    seen |= 1 << c.m_phase;
    const int row = c.currentRow();
    ASSERT_GE(row, 0);
    ASSERT_GE(c.m_frame, 0);
    ASSERT_LT(c.m_frame, Crowds::semantics(row)[Crowds::Frames]);
    if (c.m_phase != lastPhase) {
      // Resting -> rising -> holding -> falling -> resting.
      const int next[5] = {Crowd::Rising, Crowd::Falling, Crowd::Holding, Crowd::Resting, -1};
      if (lastPhase == Crowd::Rising)
        EXPECT_TRUE(c.m_phase == Crowd::Holding || c.m_phase == Crowd::Falling);
      else
        EXPECT_EQ(c.m_phase, next[lastPhase]) << "from " << lastPhase;
      lastPhase = c.m_phase;
      ++steps;
    }
  }
  EXPECT_EQ(seen, 0b1111);
  EXPECT_GE(steps, 4);
}

TEST_F(CrowdsTest, StandingCheeringAndBalloons) {
  ASSERT_TRUE(Load("CROWDP1.TEX", 0));
  // Member 13 has no standing-up row: told to stand it switches to its cheer row in place.
  Crowd &seated = Crowds::s_crowdMember[13];
  seated.Reset(4);
  seated.m_frame = 5;
  seated.Stand();
  EXPECT_EQ(seated.m_anim, Crowd::CheerRow);
  EXPECT_EQ(seated.m_response, Crowd::RespondCheer);
  EXPECT_EQ(seated.m_frame, 5);
  EXPECT_EQ(seated.m_phase, Crowd::Resting);
  // Member 5's first row stands up: it rises and holds for good.
  Crowd &stander = Crowds::s_crowdMember[5];
  stander.Reset(4);
  stander.Stand();
  EXPECT_EQ(stander.m_anim, Crowd::FirstRow);
  EXPECT_EQ(stander.m_phase, Crowd::Rising);
  EXPECT_EQ(stander.m_hold, INT32_MAX);
  // A balloon member told to sit while resting or falling changes nothing; waving starts its row.
  Crowd &balloon = Crowds::s_crowdMember[25];
  for (int phase : {Crowd::Resting, Crowd::Falling}) {
    balloon.Reset(4);
    balloon.m_phase = phase;
    Crowds::WaveBalloons(Crowds::Section0, false);
    EXPECT_EQ(balloon.m_phase, phase);
    EXPECT_EQ(balloon.m_hold, 0);
  }
  Crowds::WaveBalloons(Crowds::Section1, true);
  EXPECT_EQ(balloon.m_anim, Crowd::BalloonRow);
  EXPECT_EQ(balloon.m_phase, Crowd::Rising);
  EXPECT_EQ(balloon.m_frame, 0);
}

TEST_F(CrowdsTest, TheReplayStateIsAnimAndFrame) {
  Crowd c;
  c.SetState(0x0203);
  EXPECT_EQ(c.m_anim, 3);
  EXPECT_EQ(c.m_frame, 2);
  c.m_anim = 1, c.m_frame = 17;
  EXPECT_EQ(c.GetState(), 0x1101);
  c.SetState(int16_t(0xFF01));  // sign-extended
  EXPECT_EQ(c.m_frame, -1);
}

TEST_F(CrowdsTest, ACrowdFileCutShortLoadsWhatItHolds) {
  std::vector<uint8_t> whole = dm::crowdFile(0);
  // Rows 1 to 3 whole, row 4 cut in its last frame.
  const size_t rows123 = 3 * 0x420 + (15 + 15 + 15) * 0x800;
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(rows123 + 0x420 + 14 * 0x800 + 100));
  disc.writeData("COURTS/CROWD/CUT.TEX", cut);
  EXPECT_FALSE(Load("CUT.TEX", 0));
  for (int row = 1; row < 40; ++row) EXPECT_EQ(Crowds::s_crowdAnimation[row].pixels != nullptr, row <= 3) << row;
  EXPECT_EQ(Crowds::s_crowdSeat.pixels, nullptr);
  EXPECT_NE(Crowds::s_crowdAnimation[0].pixels, nullptr);  // the sign comes from its own file
  // A missing crowd file and an arena past the sign file: nothing at all.
  EXPECT_FALSE(Load("NONE.TEX", 0, 40));
  for (const Crowds::Animation &a : Crowds::s_crowdAnimation) EXPECT_EQ(a.pixels, nullptr);
  // Members still step without pictures; each shows nothing, not bytes past the file.
  for (int i = 0; i < 10; ++i) Crowds::Update(Crowd::Wild);
  int frame = 0;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Crowds::Picture(i, &frame).pixels, nullptr) << i;
  // A replayed frame past its row is held to the row's last frame.
  ASSERT_TRUE(Load("CROWDP1.TEX", 0));
  Crowds::s_crowdMember[13].SetState(0x6000);  // anim 0 (row 20, 25 frames), frame 96
  EXPECT_NE(Crowds::Picture(13, &frame).pixels, nullptr);
  EXPECT_EQ(frame, 24);
}

TEST_F(CrowdsTest, TheWholeFilesFillEveryRow) {
  for (int set : {0, 1}) {
    ASSERT_TRUE(Load(set ? "CROWDP2.TEX" : "CROWDP1.TEX", set));
    for (const Crowds::Animation &a : Crowds::s_crowdAnimation) EXPECT_NE(a.pixels, nullptr);
    EXPECT_NE(Crowds::s_crowdSeat.pixels, nullptr);
  }
  EXPECT_GE(dm::crowdFile(0).size(), 1922304u);
  EXPECT_GE(dm::crowdFile(1).size(), 1809664u);
}

}  // namespace
