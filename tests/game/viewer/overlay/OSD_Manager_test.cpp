// The display's regions: placing, lifetimes, the permanent pop-ups' switches, and what keeps the
// regions still (a replay, a layer, the pre-game).
#include "game/viewer/overlay/OSD_Manager.h"

#include <gtest/gtest.h>

#include "tests/game/viewer/overlay/osd_fixture.h"

namespace {

// A pop-up that counts its draws and operations.
class Counting : public OSD_PopUp {
 public:
  void VirtualDraw() override { ++draws; }
  int VirtualOperate() override {
    ++operated;
    return 1;
  }
  int draws = 0, operated = 0;
};

class Layer : public OSD {
 public:
  void VirtualDraw() override { ++draws; }
  int draws = 0;
};

// Frames drawn until the pop-up leaves its region (at most a limit).
int framesShown(OSD_Manager::RegionType r, const OSD_PopUp *p, int limit = 1000) {
  int frames = 0;
  // The region is checked before each draw, so the draw that removes the pop-up is counted too. A
  // region that does not hold the pop-up at the start gives 0, and one that never lets it go gives
  // the limit.
  while (OSD_Manager::Get(r) == p && frames < limit) {
    OSD_Manager::Draw();
    ++frames;
  }
  return frames;
}

using Regions = osd_test::OsdState;

TEST_F(Regions, LifetimesCountDrawnFrames) {
  struct Case {
    float lifetime;
    int frames;
  } cases[] = {{3.0f, 90}, {0.5f, 15}, {-2.0f, 1}, {-1.0f, 1000}};
  // Thirty drawn frames make a second: 3.0 gives 90 and 0.5 gives 15. A lifetime of -2 lasts a
  // single frame, and -1 does not run out, so its 1000 is just the limit of framesShown.
  for (const Case &c : cases) {
    Counting p;
    p.m_fLifetime = c.lifetime;
    ASSERT_EQ(OSD_Manager::Set(OSD_Manager::RegionGeneral, &p, OSD_Manager::SetReplace), 1);
    EXPECT_EQ(framesShown(OSD_Manager::RegionGeneral, &p), c.frames) << c.lifetime;
    EXPECT_EQ(p.draws, c.frames) << c.lifetime;
    // The pop-up is local to this pass and the -1 case still sits in its region, so the region has
    // to be emptied before the pointer goes stale.
    OSD_Manager::ClearPopUps();
  }
}

TEST_F(Regions, FramesShownKeepCountingAcrossShowings) {
  Counting p;
  p.m_fLifetime = 0.5f;
  for (int showing = 0; showing < 2; ++showing) {
    OSD_Manager::Set(OSD_Manager::RegionGeneral, &p, OSD_Manager::SetReplace);
    framesShown(OSD_Manager::RegionGeneral, &p);
  }
  // The shown count runs on through both showings, 15 + 15 = 30, while the total is the length of
  // one showing.
  EXPECT_EQ(p.m_nFramesShown, 30);
  EXPECT_EQ(p.m_nFramesTotal, 15);
}

TEST_F(Regions, KeepRefusesAnOccupiedRegionReplaceRestarts) {
  Counting first, second;
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &first, OSD_Manager::SetReplace);
  for (int i = 0; i < 10; ++i) OSD_Manager::Draw();
  EXPECT_EQ(OSD_Manager::Set(OSD_Manager::RegionGeneral, &second, OSD_Manager::SetKeep), 0);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &first);
  // Ten of the 90 frames are used up, and the refused pop-up has not restarted them.
  EXPECT_EQ(first.m_nFramesLeft, 80);
  EXPECT_EQ(OSD_Manager::Set(OSD_Manager::RegionGeneral, &second, OSD_Manager::SetReplace), 1);
  EXPECT_EQ(second.m_nFramesLeft, 90);
  // A region number of 5 is refused even with SetReplace.
  EXPECT_EQ(OSD_Manager::Set(OSD_Manager::RegionType(5), &first, OSD_Manager::SetReplace), 0);
}

TEST_F(Regions, NothingAgesOrOperatesDuringAReplayALayerOrThePreGame) {
  Layer layer;
  struct Case {
    const char *what;
    int replay, stack, pregame;
    bool operates;
  } cases[] = {{"a replay", 1, 0, 0, false}, {"a layer", 0, 1, 0, false}, {"the pre-game", 0, 0, 1, true}};
  for (const Case &c : cases) {
    Counting p;
    OSD_Manager::Set(OSD_Manager::RegionGeneral, &p, OSD_Manager::SetReplace);
    Replay::g_replay.m_playing = c.replay;
    OSD::g_iStack = 0;
    if (c.stack) OSD::Push(&layer, 0);
    OSD_Manager::s_pregame = c.pregame;
    for (int i = 0; i < 40; ++i) {
      OSD_Manager::Update();
      OSD_Manager::Draw();
    }
    // Forty draws would have left 50 of the 90 frames if the hold did not also stop the ageing.
    EXPECT_EQ(p.draws, 0) << c.what;
    EXPECT_EQ(p.m_nFramesLeft, 90) << c.what;
    EXPECT_EQ(p.operated, c.operates ? 40 : 0) << c.what;
    reset();
    // Afterwards it shows its remaining lifetime.
    OSD_Manager::g_aposdpopup[OSD_Manager::RegionGeneral] = &p;
    // The pointer was stored directly because Set would start the count at 90 again and hide any
    // frames lost during the hold. Running it out also empties the region before the local pop-up
    // ends.
    EXPECT_EQ(framesShown(OSD_Manager::RegionGeneral, &p), 90) << c.what;
  }
  EXPECT_EQ(layer.draws, 40);  // the top layer is drawn whatever the regions do
}

TEST_F(Regions, AnOffPopUpStaysWithoutBeingDrawn) {
  Counting p;
  p.m_bOn = 0;
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &p, OSD_Manager::SetReplace);
  // A hundred draws outlast the default 90 frames, so a pop-up still in place has not aged while
  // off.
  for (int i = 0; i < 100; ++i) OSD_Manager::Draw();
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &p);
  EXPECT_EQ(p.draws, 0);
}

TEST_F(Regions, ShotClockSwitches) {
  Counting other;
  OSD_Manager::Set(OSD_Manager::RegionShotClock, &other, OSD_Manager::SetReplace);
  OSD_Manager::EnableShotClock(0);
  // Switching the shot clock off removes its own pop-up and leaves another one alone, while
  // switching it on takes the region from whatever holds it.
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock), &other);
  OSD_Manager::EnableShotClock(1);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock), &OSD_ShotClock::g_osdshotclock);
  OSD_Manager::EnableShotClock(0);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock), nullptr);

  const int16_t seconds = GameGlobals::g_nShotClockSeconds;
  Rules->m_rule[LowmemRules::ShotClock] = 1;
  struct Case {
    int16_t seconds;
    int on;
  } cases[] = {{10, 0}, {9, 1}, {0, 1}, {24, 0}};
  // With the rule on, Update sets the switch both ways: on at 9 seconds and below, off at 10 and
  // above.
  for (const Case &c : cases) {
    GameGlobals::g_nShotClockSeconds = c.seconds;
    OSD_Manager::Update();
    EXPECT_EQ(OSD_ShotClock::g_osdshotclock.m_bOn, c.on) << c.seconds;
  }
  Rules->m_rule[LowmemRules::ShotClock] = 0;
  GameGlobals::g_nShotClockSeconds = 3;
  OSD_ShotClock::Enable(0);
  // Three seconds would switch the pop-up on if the rule were still set.
  OSD_Manager::Update();
  EXPECT_EQ(OSD_ShotClock::g_osdshotclock.m_bOn, 0);  // the rule off: left as it was
  GameGlobals::g_nShotClockSeconds = seconds;
}

TEST_F(Regions, PreGameTakesThePermanentPopUpsAway) {
  OSD_Manager::EnableMiniScoreboard(1);
  OSD_Manager::EnableShotClock(1);
  OSD_Manager::SetPreGame(1);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionMiniScoreboard), nullptr);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock), nullptr);
  OSD_Manager::EnableMiniScoreboard(1);
  // The change to 1 emptied both regions, but the change to 2 leaves in place a scoreboard enabled
  // in between.
  OSD_Manager::SetPreGame(2);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionMiniScoreboard), &OSD_MiniScoreboard::g_osdminiscoreboard);
}

TEST_F(Regions, TheAttractPromptIsDrawnEveryFrameEvenInThePreGame) {
  overlay->m_gameType = GameTypeAttract;
  OSD_Manager::SetPreGame(1);
  // The count belongs to a shared pop-up and outlives a showing, so it is zeroed to start the fade
  // from a known frame.
  OSD_Demo::g_osddemo.m_nFramesShown = 0;
  for (int i = 0; i < 180; ++i) OSD_Manager::Draw();
  EXPECT_EQ(OSD_Demo::g_osddemo.m_nFramesShown, 180);
  OSD_Manager::Draw();  // drawn at 180, transparent: the fade starts again
  EXPECT_EQ(OSD_Demo::g_osddemo.m_nFramesShown, 1);
}

TEST_F(Regions, PlayCallingWheelsLiveOneFrameOrHalfASecond) {
  OSD_Manager::EnableOPlaybook(1, 0x10, 1, 1, 0);
  EXPECT_EQ(OSD_OPlaybook::g_osdoplaybook.m_iTeam, 1);
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 0);  // up
  // One drawn frame removes the offensive wheel, so it stays on screen only while it is enabled
  // again for each frame.
  EXPECT_EQ(framesShown(OSD_Manager::RegionGeneral, &OSD_OPlaybook::g_osdoplaybook), 1);
  OSD_Manager::EnableDPlaybook(1, 0x20, 0, 1);
  EXPECT_EQ(framesShown(OSD_Manager::RegionGeneral, &OSD_DPlaybook::g_osddplaybook), 15);
  OSD_Manager::EnableDPlaybook(1, 0x20, 0, 1);
  // A first argument of 0 takes the wheel out at once, without waiting for its 15 frames.
  OSD_Manager::EnableDPlaybook(0, 0x20, 0, 1);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), nullptr);
}

}  // namespace
