// A moment of live play as the game shows it: the disc's court, baskets, ball and ten players in a
// half-court set from a fixed camera, and over them the display the per-frame glue switches on from a match
// state set by hand (in play in the first period, 4:51 left, 7.2 s on the shot clock, 87 to 92): the
// mini scoreboard top left and the shot clock's last seconds top right. Nothing in the frame comes from
// the match's random stream, so the picture stays the same however the match plays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/main/onscreen.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/overlay/club_block.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/osd_content.h"

namespace {

class LivePlayFrame : public modeltest::DiscModelTest, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    DiscModelTest::SetUp();
    m_block.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    std::memcpy(m_points, TeamGameStat, sizeof m_points);
    m_rule = Rules->m_rule[LowmemRules::ShotClock];
    m_state = GameState.m_state;
    m_shot = GameState.m_shotClock;
    m_game = GameState.m_gameClock;
    m_period = GameState.m_period;
    dm::ClubTable table;
    std::string why;
    ASSERT_TRUE(dm::loadClubTable(table, why)) << why;
    osd_test::fillClubs(table);
    overlay->m_gameType = GameTypeMatch;
    setUpRig();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    ASSERT_TRUE(m_scene.load(why)) << why;
    m_savedTarget = BaseViewer::s_rendGS.displayTarget();
    BaseViewer::s_rendGS.setDisplayTarget(m_display.get());
    BaseViewer::s_rendGS.initialize();
    m_pack = osd_test::LoadDiscDisplay();
  }
  void TearDown() override {
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    OSD::Shutdown();
    BaseViewer::s_rendGS.setDisplayTarget(m_savedTarget);
    m_vu->flushQueue(true);
    m_scene.unload();
    m_vu.reset();
    tearDownRig();
    GameState.m_state = m_state;
    GameState.m_shotClock = m_shot;
    GameState.m_gameClock = m_game;
    GameState.m_period = m_period;
    GameGlobals::g_bBallInPlay = 0;
    std::memcpy(TeamGameStat, m_points, sizeof m_points);
    Rules->m_rule[LowmemRules::ShotClock] = m_rule;
    std::memcpy(overlay, m_block.data(), m_block.size());
    DiscModelTest::TearDown();
  }

  std::vector<uint8_t> m_block;
  uint8_t m_points[sizeof(TeamStats) * kTeams];
  uint8_t m_rule = 0;
  t_GameState::State m_state{};
  t_ShotClock m_shot;
  t_GameClock m_game;
  int32_t m_period = 0;
  std::unique_ptr<IeRenderVU> m_vu;
  discscene::Scene m_scene;
  IeDisplay *m_savedTarget = nullptr;
  std::unique_ptr<osd_test::LoadedPackage> m_pack;
};

TEST_F(LivePlayFrame, TheMiniScoreboardAndTheShotClockOverPlayMatchTheirGolden) {
  GameState.m_state = t_GameState::InPlay;
  GameState.m_period = 0;
  GameState.SetGamePause(false);
  Rules->m_rule[LowmemRules::ShotClock] = 1;
  GameState.m_gameClock.SetTime((4 * 600 + 51 * 10) * 3);
  GameState.m_shotClock.SetTime(72 * 3);
  TeamGameStat[0].m_totals.m_total[0] = 31, TeamGameStat[1].m_totals.m_total[0] = 32;  // two-pointers
  TeamGameStat[0].m_totals.m_total[2] = 25, TeamGameStat[1].m_totals.m_total[2] = 28;  // three-pointers
  // The frame's display glue and the overlay's update, as the loop runs them.
  UpdateOSD();
  OSD_Manager::Update();
  ASSERT_EQ(OSD_Manager::Get(OSD_Manager::RegionMiniScoreboard), &OSD_MiniScoreboard::g_osdminiscoreboard);
  ASSERT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock), &OSD_ShotClock::g_osdshotclock);
  EXPECT_EQ(OSD_ShotClock::g_osdshotclock.m_bOn, 1);

  // Ten bodies in a half-court set round the near basket (feet): the ball handler beside the ball,
  // two wings, two posts, and a defender goal-side of each.
  discscene::Team team(*m_scene.body(), 0.0f, 0.0f);
  constexpr float kSpots[discscene::Team::kBodies][2] = {
      {0.2f, -29.5f}, {13, -24}, {-13, -24}, {6, -36}, {-6, -36},
      {0.5f, -32.5f}, {11, -27}, {-11, -27}, {4, -38.5f}, {-4, -38.5f},
  };
  for (int i = 0; i < discscene::Team::kBodies; ++i) {
    team.at[i].setTranslation(Vec3(kSpots[i][0], discscene::kPelvis, kSpots[i][1]));
    team.at[i].update();
    team.chest[i] = Vec3(kSpots[i][0], 4.6f, kSpots[i][1]);
  }
  ASSERT_TRUE(team.ready());
  IeCamera cam;
  discscene::aim(cam, {"", {-46, 20, -24}, {0, 2, -30}, 55});
  m_display->vsync();
  m_display->flip();
  m_scene.begin(*m_vu, cam);
  m_scene.drawStanding(*m_vu);
  team.draw(*m_vu, cam);
  m_scene.drawFloor(*m_vu);
  m_vu->finished();
  IeRenderVU::vifQueue().wait();
  OSD_Manager::Draw();
  const gs::Picture p = show();
  EXPECT_TRUE(golden::matchesGolden("live_play_scoreboard_shot_clock", p.rgba, p.width, p.height));
}

}  // namespace
