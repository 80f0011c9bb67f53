/*
 * Builds a whole game viewer from the disc's demo setup and checks which steps it takes, how often
 * and in what order. While a step list is installed in viewersteps::g_recorder, the viewer code
 * appends a line of text for each step; build() records the loading, frame() one drawn frame, and
 * count() and at() search the result. Game type, state flags and model counts are process-wide, so
 * the fixture saves them before a test and puts them back after it. Other tests read the viewers'
 * fields directly.
 */
#include "game/viewer/GameViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/ai/lowmemdemo.h"
#include "game/ai/roster.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/JumboViewer.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/PhotogViewer.h"
#include "game/viewer/ball/BallViewer.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/extras/RefereeViewer.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/viewersteps.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/support/temp_disc.h"
#include "game/viewer/court/BenchSeats.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "libraries/graphics/Transform.h"

namespace {

using Steps = std::vector<std::string>;

// A game viewer of the test's own, on the disc's setup block, with the model counts the shell sets.
class GameViewerOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    FileBuf::SetupGameFileSectors();
    BuildLowMemKXDemo();
    RosterSelect.Init();  // the line-ups as roster indices, as at start-up
    m_savedType = overlay->m_gameType;
    m_savedFlags = BaseViewer::s_stateFlags;
    m_counts[0] = RefereeModel::s_numReferees, m_counts[1] = AnnouncerModel::s_numAnnouncers;
    m_counts[2] = PhotogModel::s_numPhotogs;
  }
  // Runs before the fixture's members are destroyed, so whatever gv's destructor does finds no
  // recorder installed.
  void TearDown() override {
    viewersteps::g_recorder = nullptr;
    overlay->m_gameType = m_savedType;
    BaseViewer::s_stateFlags = m_savedFlags;
    RefereeModel::s_numReferees = m_counts[0], AnnouncerModel::s_numAnnouncers = m_counts[1];
    PhotogModel::s_numPhotogs = m_counts[2];
  }
  // Sets the game type up as the shell's graphics load does, then builds and loads the scene.
  void build(uint32_t gameType) {
    // The game type must be set before the counts below, since gameHasAnnouncers() and
    // gameHasPhotogs() answer for the current type: types 1 and 8 give 2 announcers and 7
    // photographers, types 0 and 4 give none.
    overlay->m_gameType = gameType;
    RefereeModel::s_numReferees = 3;
    AnnouncerModel::s_numAnnouncers = gameHasAnnouncers() ? 2 : 0;
    PhotogModel::s_numPhotogs = gameHasPhotogs() ? 7 : 0;
    // The display gives the arena's textures their graphics memory.
    gv.InitDisplay(true);
    // Only the loading is recorded; InitDisplay stays outside, so its steps never show up in the
    // load list.
    record([&] {
      gv.Init();
      gv.SetArena(overlay->m_teamId[0], 0, 0, 100);
      gv.LoadModels();
    });
  }
  // Runs f with a fresh list installed and returns what was recorded. Calls must not be nested,
  // because the inner one would leave the recorder null for the rest of the outer one. Each call
  // also overwrites last, so a test that needs the load steps copies last right after build(),
  // before it calls frame().
  Steps record(const std::function<void()> &f) {
    Steps steps;
    viewersteps::g_recorder = &steps;
    f();
    viewersteps::g_recorder = nullptr;
    last = steps;
    return steps;
  }
  Steps frame() {
    return record([&] {
      gv.DrawStatic();
      gv.Update();
      gv.Draw();
    });
  }
  // Matches part of a line, so "m_photogs[i]->Init()" counts the lines for every index, "[0]" to
  // "[6]" alike.
  static size_t count(const Steps &s, const std::string &part) {
    return size_t(std::count_if(s.begin(), s.end(), [&](const std::string &l) { return l.find(part) != std::string::npos; }));
  }
  // Needs the whole line, index suffix included, and gives the position of its first occurrence,
  // or -1 when the step was not recorded.
  static long at(const Steps &s, const std::string &exact) {
    auto it = std::find(s.begin(), s.end(), exact);
    return it == s.end() ? -1 : long(it - s.begin());
  }

  // Declared before gv so that the disc is in use before the viewer is constructed and until after
  // it is destroyed.
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  GameViewer gv;
  Steps last;
  uint32_t m_savedType = 0;
  uint64_t m_savedFlags = 0;
  int m_counts[3] = {};
};

TEST_F(GameViewerOrder, TheArenaChairsPlaceTheBenchRowAndTheFloorLeavesTheRoot) {
  const float saved = BenchSeats::s_seatCenterZ;
  // Starting from 0 makes sure the value checked below was set by this build and not left by an
  // earlier one.
  BenchSeats::s_seatCenterZ = 0.0f;
  build(4);
  // The chairs' centre, 36 ft out after the arena's quarter turn, moved half a foot toward zero.
  EXPECT_NEAR(BenchSeats::s_seatCenterZ, -35.5f, 0.01f);
  // Put back before the ASSERTs, which would leave the test early; the fixture does not save this
  // global.
  BenchSeats::s_seatCenterZ = saved;
  ASSERT_NE(ArenaViewer::s_av, nullptr);
  ASSERT_NE(ArenaViewer::s_av->m_root, nullptr);
  EXPECT_EQ(ArenaViewer::s_av->m_root->findNode("FLOOR"), nullptr);
  EXPECT_NE(ArenaViewer::s_av->m_root->findNode("CHAIRSShape"), nullptr);
}

TEST_F(GameViewerOrder, CourtsidePeopleExistOnlyForTheGameTypesThatHaveThem) {
  struct Case {
    uint32_t gameType;
    bool courtside;
  } cases[] = {{1, true}, {8, true}, {4, false}, {0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.gameType);
    // The same viewer is built again for each case. Types 4 and 0 come after the courtside ones,
    // so they also show that a rebuild leaves no courtside people from the build before.
    build(c.gameType);
    const Steps load = last;
    const Steps f = frame();
    // Eight photographers are made, seven loaded, updated and drawn; two announcers and four
    // bystanders throughout.
    EXPECT_EQ(count(load, "new PhotogViewer"), c.courtside ? 8u : 0u);
    EXPECT_EQ(count(load, "m_photogs[i]->Init()"), c.courtside ? 7u : 0u);
    EXPECT_EQ(at(load, "m_photogs[i]->Init() [7]"), -1);
    EXPECT_EQ(count(f, "m_photogs[i]->Update()"), c.courtside ? 7u : 0u);
    EXPECT_EQ(count(f, "m_photogs[i]->Draw()"), c.courtside ? 7u : 0u);
    EXPECT_EQ(count(load, "new AnnouncerViewer"), c.courtside ? 2u : 0u);
    EXPECT_EQ(count(f, "m_announcers[i]->Draw()"), c.courtside ? 2u : 0u);
    EXPECT_EQ(count(load, "m_bystanders[i]->Init(photogData)"), c.courtside ? 4u : 0u);
    EXPECT_EQ(count(f, "m_bystanders[i]->Cull()"), c.courtside ? 4u : 0u);
    EXPECT_EQ(count(f, "m_bystanders[i]->Draw()"), c.courtside ? 4u : 0u);
    EXPECT_EQ(count(load, "PhotogViewer::LoadData()"), c.courtside ? 1u : 0u);
    // The bystanders read the photographers' package, open on this disc: they open none of their own.
    EXPECT_EQ(count(load, "BystanderViewer::LoadData()"), 0u);
    EXPECT_EQ(gv.m_photogs[7] != nullptr, c.courtside);
    if (c.courtside) {
      // The eighth photographer is constructed but gets no Init, as the model count is 7, so it
      // stays hidden.
      EXPECT_EQ(gv.m_photogs[7]->visible, 0);
      EXPECT_EQ(gv.m_photogs[6]->visible, 1);
      EXPECT_EQ(gv.m_photogs[0]->m_kind, 0);
      EXPECT_EQ(gv.m_photogs[1]->m_kind, 1);
      EXPECT_EQ(gv.m_photogs[6]->m_kind, 1);
      // Either kind is accepted for these, so the test does not depend on which one a photographer
      // was given.
      for (int i : {2, 3, 4, 5, 7}) EXPECT_TRUE(gv.m_photogs[i]->m_kind == 2 || gv.m_photogs[i]->m_kind == 3) << i;
    }
  }
}

TEST_F(GameViewerOrder, LoadingAndUpdatingFollowTheirFixedOrder) {
  build(1);
  const Steps load = last;
  const Steps order = {"PlayerViewer::LoadModels()", "RefereeViewer::LoadModels()", "m_home->LoadHeads(false)",
                       "m_away->LoadHeads(true)", "m_arena->Init()", "m_court->Init()", "m_freethrow->Init()",
                       "m_ball->Init()", "m_home->Init()", "m_away->Init()", "m_referees[i]->Init() [0]",
                       "m_announcers[i]->Init() [0]", "PhotogViewer::LoadData()", "m_photogs[i]->Init() [0]",
                       "m_bystanders[i]->Init(photogData) [0]", "PhotogViewer::UnloadData()", "PlayerViewer::LoadSkinTextures(pathSkinTex)",
                       "m_home->LoadUniform()", "m_away->LoadUniform()", "m_home->LoadTattoos(false)",
                       "m_away->LoadTattoos(true)", "PlayerViewer::ReplaceSkins()", "m_overlay->Init()",
                       "CourtViewer::RegisterShadowCaster(m_referees[i]) [2]"};
  // Starting at -1 makes a missing first step fail too, since at() gives -1 and that is not
  // greater. Other steps may lie between the listed ones; only their relative order is fixed.
  long prev = -1;
  for (const std::string &s : order) {
    const long i = at(load, s);
    EXPECT_GT(i, prev) << s;
    prev = i;
  }
  // The referees take their skin types in turn.
  EXPECT_EQ(gv.m_referees[2]->m_skinType, 2);

  const Steps update = record([&] { gv.Update(); });
  const Steps live = {"m_arena->Update()", "m_home->Update()", "m_away->Update()", "m_referees[i]->Update() [0]",
                      "m_referees[i]->Update() [1]", "m_referees[i]->Update() [2]", "m_announcers[i]->Update() [0]",
                      "m_announcers[i]->Update() [1]", "m_photogs[i]->Update() [0]", "m_photogs[i]->Update() [1]",
                      "m_photogs[i]->Update() [2]", "m_photogs[i]->Update() [3]", "m_photogs[i]->Update() [4]",
                      "m_photogs[i]->Update() [5]", "m_photogs[i]->Update() [6]", "m_bystanders[i]->Cull() [0]",
                      "m_bystanders[i]->Cull() [1]", "m_bystanders[i]->Cull() [2]", "m_bystanders[i]->Cull() [3]",
                      "m_ball->Update()", "m_court->Update()", "m_overlay->Update()", "IconMgr::Update()"};
  // Compares the whole list, unlike the load order above: an added, dropped or moved update step
  // fails here.
  EXPECT_EQ(update, live);
  // The replay update is the same walk with each child's replay update; the bystanders are culled.
  Steps replay = live;
  for (std::string &s : replay)
    if (size_t p = s.find("->Update()"); p != std::string::npos) s.replace(p, 10, "->ReplayUpdate()");
  EXPECT_EQ(record([&] { gv.ReplayUpdate(); }), replay);
}

TEST_F(GameViewerOrder, TheDissolveGoesOverTheMenusOnlyWhenAMenuPausedTheGame) {
  build(4);
  // The dissolve follows the overlay only when StatePaused is set and StateUserReplay is clear; a
  // user replay keeps it in the scene's frame even while paused.
  struct Case {
    uint64_t flags;
    bool afterOverlay;  // drawn in a frame of its own after the overlay
  } cases[] = {{0, false},
               {BaseViewer::StatePaused, true},
               {BaseViewer::StatePaused | BaseViewer::StateUserReplay, false},
               {BaseViewer::StateUserReplay | BaseViewer::StateReplay, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    BaseViewer::s_stateFlags = c.flags;
    const Steps f = frame();
    // Exactly one dissolve, so the first position that at() finds is the only one.
    ASSERT_EQ(count(f, "g_disolve.Draw(&s_rendVU)"), 1u);
    const long dissolve = at(f, "g_disolve.Draw(&s_rendVU)"), overlay = at(f, "m_overlay->Draw()");
    const long finished = at(f, "s_rendVU.finished()");
    EXPECT_EQ(dissolve > overlay, c.afterOverlay);
    EXPECT_EQ(dissolve < finished, !c.afterOverlay);
    // The frame is finished and render target 0 flushed before the paths are waited for and the
    // overlay drawn.
    EXPECT_LT(finished, at(f, "ConstrSurf::Flush(0)"));
    EXPECT_LT(at(f, "ConstrSurf::Flush(0)"), at(f, "sceGsSyncPath(0, 0)"));
    EXPECT_LT(at(f, "sceGsSyncPath(0, 0)"), overlay);
    // Drawing the dissolve after the overlay takes a second start(), because the scene's frame has
    // already been finished by then.
    EXPECT_EQ(count(f, "s_rendVU.start()"), c.afterOverlay ? 2u : 1u);
    EXPECT_EQ(at(f, "m_overlay->DrawLast()") > 0, true);
  }
}

TEST_F(GameViewerOrder, TheJumboViewReplacesTheEffectsAndCutsTheCameraTwice) {
  build(4);
  gv.EnableJumboViewer(true, 2.0f);
  // An argument of 2.0 becomes 60 frames, 30 to one.
  EXPECT_EQ(gv.m_arena->m_jumboViewer->m_frames, 60);
  // Cleared so that the StateCameraCut bit tested below can only come from this frame.
  BaseViewer::s_stateFlags = 0;
  const Steps f = frame();
  EXPECT_EQ(count(f, "s_stateFlags |= StateCameraCut"), 2u);
  EXPECT_TRUE(BaseViewer::s_stateFlags & BaseViewer::StateCameraCut);
  EXPECT_EQ(count(f, "m_arena->m_jumboViewer->Draw()"), 1u);
  for (const char *skipped : {"m_freethrow->Draw()", "g_disolve", "m_overlay->DrawLast()"})
    EXPECT_EQ(count(f, skipped), 0u) << skipped;
  // Rematch ends the jumbo view before its frames have run out, and the next frame draws the
  // free-throw viewer again without recording a camera cut.
  gv.Rematch();
  EXPECT_EQ(gv.m_jumboView, 0);
  EXPECT_EQ(gv.m_arena->m_jumboViewer->m_frames, 0);
  const Steps after = frame();
  EXPECT_EQ(count(after, "StateCameraCut"), 0u);
  EXPECT_EQ(count(after, "m_freethrow->Draw()"), 1u);
}

TEST_F(GameViewerOrder, TheFloorGoesFirstOnArenasOfTypeThree) {
  build(4);
  // The second argument is the arena type. It is changed after loading and no model is loaded
  // again, so the drawing order follows the type currently set.
  gv.SetArena(overlay->m_teamId[0], 3, 0, 100);
  const Steps f = frame();
  EXPECT_EQ(count(f, "m_court->Draw()"), 1u);
  EXPECT_LT(at(f, "m_court->Draw()"), at(f, "m_arena->Draw()"));
  EXPECT_LT(at(f, "s_rendVU.m_reflectionsAllowed = 0"), at(f, "m_home->Draw()"));
  gv.SetArena(overlay->m_teamId[0], 0, 0, 100);
  const Steps normal = frame();
  EXPECT_GT(at(normal, "m_court->Draw()"), at(normal, "m_ball->Draw()"));
  EXPECT_LT(at(normal, "m_court->Draw()"), at(normal, "m_arena->DrawAlpha()"));
  EXPECT_EQ(count(normal, "m_reflectionsAllowed"), 0u);
}

TEST_F(GameViewerOrder, ASubstitutionRelabelsTheNameTagsOfItsPositions) {
  build(4);
  // A missing tag reads as "?", so it cannot pass for a tag that is there but empty.
  const auto tagName = [](int i) { return OverlayViewer::Nametag(i) ? std::string(OverlayViewer::Nametag(i)->m_name) : std::string("?"); };
  for (int i = 0; i < 10; ++i) ASSERT_EQ(tagName(i), "") << i;
  // The second argument is a bit mask of line-up positions: 17 is 16 + 1, bits 4 and 0. Side 1
  // owns tags 5 to 9, so tags 5 and 9 change and the other eight stay empty.
  gv.SubstitutePlayers(1, 17);
  for (int p : {0, 4}) {
    const GamePlayerData &rec = overlay->m_playerInfo[1][overlay->m_teamInfo[1].m_lineup[p]];
    // The tag holds what fits its field.
    const size_t shown = std::min(strnlen(rec.m_nameText, sizeof rec.m_nameText), size_t(NameTag::kNameChars - 1));
    EXPECT_EQ(tagName(5 + p), std::string(rec.m_nameText, shown)) << p;
    EXPECT_EQ(OverlayViewer::Nametag(5 + p)->m_number, rec.m_shirtNumber) << p;
    // Rules out a match between two empty names.
    EXPECT_NE(tagName(5 + p), "");
  }
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(tagName(i), "") << i;
  // A side without a team viewer changes nothing.
  for (int side : {2, -1}) {
    // The mask -1 has every position's bit set, so it is the side alone that keeps anything from
    // happening.
    const Steps s = record([&] { gv.SubstitutePlayers(side, -1); });
    EXPECT_TRUE(s.empty()) << side;
  }
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(tagName(i), "") << i;
}

TEST_F(GameViewerOrder, ShowingAndHidingGroups) {
  build(4);
  gv.ShowPlayersAndBall(false);
  gv.ShowReferees(false);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // it.
  for (BaseViewer *v : {static_cast<BaseViewer *>(gv.m_home), static_cast<BaseViewer *>(gv.m_away),
                        static_cast<BaseViewer *>(gv.m_ball), static_cast<BaseViewer *>(gv.m_referees[0]),
                        static_cast<BaseViewer *>(gv.m_referees[2])})
    EXPECT_EQ(v->visible, 0);
  gv.ShowPlayersAndBall(true);
  EXPECT_EQ(gv.m_ball->visible, 1);
  // Showing the players and ball leaves the referees hidden: the two groups are switched
  // independently.
  EXPECT_EQ(gv.m_referees[1]->visible, 0);
}

}  // namespace
