// The people's jerseys and skins over a drawn stretch of the seeded attract run: with the decal
// cache verifying, every composition it would have put back is replayed and compared with the bytes
// it keeps, and none differs.
#include <gtest/gtest.h>

#include "libraries/graphics/DecalCache.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class DecalRepaints : public ShellTest {
 protected:
  void TearDown() override {
    IeDecalCache::s_verify = false;
    ShellTest::TearDown();
  }
};

TEST_F(DecalRepaints, EveryCompositionPutBackIsTheOneItsReplayMakes) {
  IeDecalCache::clear();
  IeDecalCache::s_stats = {};
  IeDecalCache::s_verify = true;
  host::mutableSettings().pictures = true;
  launch(/*attract=*/true);
  // Through the warm-ups, the tip-off and play in the game uniforms (names and numbers).
  ASSERT_EQ(run(1250), 1250u);
  const IeDecalCache::Stats s = IeDecalCache::s_stats;
  EXPECT_EQ(s.mismatches, 0u);
  EXPECT_GT(s.verified, 10000u);
  EXPECT_GT(s.hits, 4 * s.misses);
  EXPECT_EQ(s.replayed, 0u);
}

}  // namespace
