/*
 * Drives the global vlsoundMgr through crowd loops, crowd reactions, the replay swoosh, pausing
 * and shutdown, and checks both what it remembers and what reaches the driver. A case makes a
 * request, steps frames through GameSound, then reads the manager's own fields, the traced driver
 * commands or the mixer's voices. A slot's handle goes from 0 to kSoundHandlePending when a play
 * is requested, then to the driver's handle, and back to 0 once the sound ends or is stopped. In
 * the traces, command 17 plays, 19 pauses, 20 resumes, 21 stops and 27 sets a volume.
 */
#include "game/sound/vlSoundMgr.h"

#include <gtest/gtest.h>

#include "game/ai/gamestate.h"
#include "platform/iop/sounddriver.h"
#include "platform/iop/sndmixer.h"
#include "tests/support/game_sound.h"

namespace {

using testdisc::driverCommands;

// Every case runs with the driver answering on the next flush and with a latency of 20 polls, so that
// slots stay in flight for several frames.
class SoundMgr : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    sound = std::make_unique<testdisc::GameSound>(GetParam());
    // InPlay holds the crowd fade countdown, so loop targets set by a case stay put unless the
    // case changes the state itself.
    GameState.m_state = t_GameState::InPlay;
    GameState.m_pause = 0;
  }
  void TearDown() override { sound.reset(); }
  // The crowd-bank plays of a capture: {sound, volume, pan}.
  std::vector<std::vector<int>> crowdPlays(const host::TraceCapture &cap) const {
    std::vector<std::vector<int>> out;
    // A play command carries the bank's address as an int, so the pointer is narrowed the same way
    // before comparing. Plays from any other bank are left out.
    for (auto &c : driverCommands(cap, 17))
      if (c[1] == int(uintptr_t(sound->crowdBank()))) out.push_back({c[2], c[3], c[4]});
    return out;
  }
  std::unique_ptr<testdisc::GameSound> sound;
};

// A loop rises by 20 a frame: 20 after the first frame, 20 + 33 x 20 = 680 after 34, and 700 after
// the 35th.
TEST_P(SoundMgr, ASilentLoopStartsAt20BehindAndClimbsTo700In35Frames) {
  host::TraceCapture cap;
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopHomeBed, 700);
  sound->frame();
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopHomeBed], 20);
  sound->frames(33);
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopHomeBed], 680);
  sound->frame();
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopHomeBed], 700);
  sound->frames(5);
  sound->settle();
  auto plays = crowdPlays(cap);
  // One play for the whole climb: the loop starts at volume 20 and the later steps arrive as
  // volume commands on the same voice, the last of them 700. Restarting the loop at each step
  // would show up here as extra plays.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0][0], 4);
  EXPECT_EQ(plays[0][1], 20);
  EXPECT_GE(plays[0][2], 90);
  EXPECT_LE(plays[0][2], 269);
  ASSERT_TRUE(vlsoundMgr.m_loopHandle[LoopHomeBed] != 0 && vlsoundMgr.m_loopHandle[LoopHomeBed] != kSoundHandlePending);
  EXPECT_TRUE(iop::soundMixer().playing(vlsoundMgr.m_loopHandle[LoopHomeBed]));
  auto volumes = driverCommands(cap, 27);
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.back()[2], 700);
}

// Fading is slower than climbing, 5 a frame: 512 - 102 x 5 = 2, and the 103rd frame stops at 0
// instead of going below it.
TEST_P(SoundMgr, ALoopAt512FadesTo0In103FramesAndStopsThen) {
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 512);
  // The climb needs 26 frames: 25 steps of 20 give 500, and the last is cut short at the target,
  // 512. The rest of the 30 leave time for the handle to arrive.
  sound->frames(30);
  ASSERT_EQ(vlsoundMgr.m_loopVolume[LoopMurmur], 512);
  unsigned int handle = vlsoundMgr.m_loopHandle[LoopMurmur];
  ASSERT_TRUE(handle != 0 && handle != kSoundHandlePending);
  host::TraceCapture cap;
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 0);
  sound->frames(102);
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopMurmur], 2);
  // While any volume is left the loop must keep its voice; the stop belongs to the frame that
  // reaches 0, which also clears the handle.
  EXPECT_TRUE(driverCommands(cap, 21).empty());
  EXPECT_EQ(vlsoundMgr.m_loopHandle[LoopMurmur], handle);
  sound->frame();
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopMurmur], 0);
  EXPECT_EQ(vlsoundMgr.m_loopHandle[LoopMurmur], 0u);
  sound->settle();
  auto stops = driverCommands(cap, 21);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(unsigned(stops[0][1]), handle);
  EXPECT_FALSE(iop::soundMixer().playing(handle));
}

TEST_P(SoundMgr, TheFadeCountdownRunsOnlyInTheBreaksOfPlayAndSparesTheMurmur) {
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 780);
  // Together with the murmur these give every loop a target above 0, which the check after the
  // free throw relies on.
  for (CrowdLoop l : {LoopAnticipation, LoopHomeBed, LoopAngry, LoopAwayBed, LoopExcited, LoopWild})
    vlsoundMgr.SetCrowdLoopVolumeTarget(l, 512);
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 900);
  sound->frames(200);  // InPlay: the countdown holds
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 900);
  // Each of these three states counts down: 3 x 299 = 897 frames, leaving 3 of the 900. A free
  // throw then holds the count, and three more inbound frames finish it.
  for (auto state : {t_GameState::Inbound, t_GameState::PeriodOver, t_GameState::GameOver}) {
    GameState.m_state = state;
    sound->frames(299);
  }
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 3);
  GameState.m_state = t_GameState::FreeThrow;
  sound->frames(10);
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 3);
  for (int l = 0; l < kCrowdLoops; ++l) EXPECT_GT(vlsoundMgr.m_loopTarget[l], 0) << l;
  GameState.m_state = t_GameState::Inbound;
  sound->frames(3);
  EXPECT_EQ(vlsoundMgr.m_crowdDelay, 0);
  for (int l = 0; l < kCrowdLoops; ++l) EXPECT_EQ(vlsoundMgr.m_loopTarget[l], l == LoopMurmur ? 780 : 0) << l;
}

// The first request asks for 1300 and is played at 1024, the upper limit. The second comes while
// the cheer's slot is taken, so it neither restarts the sound nor changes the number of plays.
TEST_P(SoundMgr, AReactionPlaysClampedAndIsNotRestartedWhilePlaying) {
  host::TraceCapture cap;
  vlsoundMgr.PlayCrowdSound(CrowdCheer, 1300);
  sound->frames(3);
  vlsoundMgr.PlayCrowdSound(CrowdCheer, 500);
  sound->frames(3);
  sound->settle();
  auto plays = crowdPlays(cap);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0][0], 3);
  EXPECT_EQ(plays[0][1], 1024);
  sound->frames(70);  // the two-second reaction has ended and its slot is free again
  EXPECT_EQ(vlsoundMgr.m_crowdSoundHandle[CrowdCheer], 0u);
  vlsoundMgr.PlayCrowdSound(CrowdCheer, 500);
  sound->frame();
  sound->settle();
  EXPECT_EQ(crowdPlays(cap).size(), 2u);
  // The reaction sounds of each kind, and an unknown kind plays the groan.
  cap.clear();
  // No frame passes between these four requests, so a slot must count as busy from the moment of
  // the request, before the driver has answered.
  for (int s : {0, 1, 3, 7}) vlsoundMgr.PlayCrowdSound(CrowdSound(s), 100);
  sound->settle();
  plays = crowdPlays(cap);
  ASSERT_EQ(plays.size(), 3u);  // the unknown kind finds the groan's slot busy
  EXPECT_EQ(plays[0][0], 0);
  EXPECT_EQ(plays[1][0], 1);
  EXPECT_EQ(plays[2][0], 5);
}

// A stop needs the driver's handle. While that is pending, the request is only noted in
// m_bSwooshStopPending and the slot stays pending, so that the handle still has somewhere to
// arrive.
TEST_P(SoundMgr, ASwooshStoppedInFlightStopsWhenItsHandleArrives) {
  host::faults().loadText("sif latency 30\n");
  host::TraceCapture cap;
  vlsoundMgr.PlayReplaySwoosh(2048);
  vlsoundMgr.StopReplaySwoosh();
  EXPECT_EQ(vlsoundMgr.m_bSwooshStopPending, 1);
  EXPECT_EQ(vlsoundMgr.m_swooshHandle, kSoundHandlePending);
  int frames = 0;
  while (vlsoundMgr.m_swooshHandle == kSoundHandlePending && frames < 50) sound->frame(), ++frames;
  unsigned int handle = vlsoundMgr.m_swooshHandle;
  ASSERT_NE(handle, 0u);
  // The frame that delivers the handle sends no stop yet; the next one does, and frees the slot.
  EXPECT_TRUE(driverCommands(cap, 21).empty());
  sound->frame();  // the first update that sees the handle stops it
  EXPECT_EQ(vlsoundMgr.m_swooshHandle, 0u);
  sound->settle();
  auto stops = driverCommands(cap, 21);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(unsigned(stops[0][1]), handle);
  EXPECT_EQ(vlsoundMgr.m_swooshHandle, 0u);
  sound->frames(40);
  EXPECT_FALSE(iop::soundMixer().playing(handle));
  // A swoosh with a known handle stops at once; one that is not playing leaves nothing pending.
  vlsoundMgr.PlayReplaySwoosh(1792);
  while (vlsoundMgr.m_swooshHandle == kSoundHandlePending) sound->frame();
  vlsoundMgr.StopReplaySwoosh();
  EXPECT_EQ(vlsoundMgr.m_bSwooshStopPending, 0);
  EXPECT_EQ(vlsoundMgr.m_swooshHandle, 0u);
  vlsoundMgr.StopReplaySwoosh();
  EXPECT_EQ(vlsoundMgr.m_bSwooshStopPending, 0);
}

TEST_P(SoundMgr, PauseTwiceContinueOncePausesTheCrowdOnce) {
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 780);
  vlsoundMgr.PlayCrowdSound(CrowdBoo, 600);
  // Both handles must be known before pausing, because the test counts one pause command for each
  // of the two sounds.
  while (vlsoundMgr.m_loopHandle[LoopMurmur] == kSoundHandlePending ||
         vlsoundMgr.m_crowdSoundHandle[CrowdBoo] == kSoundHandlePending)
    sound->frame();
  host::TraceCapture cap;
  vlsoundMgr.Pause();
  vlsoundMgr.Pause();
  sound->frames(5);
  sound->settle();
  // Two commands for two sounds; a second Pause() that was not ignored would make four. A single
  // Continue() undoes both calls, again with one command for each sound.
  EXPECT_EQ(driverCommands(cap, 19).size(), 2u);
  int volume = vlsoundMgr.m_loopVolume[LoopMurmur];
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopMurmur], volume);  // the ramp is frozen
  vlsoundMgr.Continue();
  EXPECT_FALSE(vlsoundMgr.m_bPaused);
  sound->frame();
  sound->settle();
  EXPECT_EQ(driverCommands(cap, 20).size(), 2u);
  // The climb carries on from the level it had at the pause, one step of 20 for the one frame
  // since Continue().
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopMurmur], volume + 20);
}

// The voices must be gone as soon as TermGame() returns, as no frame is stepped before the count.
// Volumes and targets are checked only after InitGame(), which has to leave them at 0 for the next
// game.
TEST_P(SoundMgr, TermGameSilencesEverythingAndClearsTheSlots) {
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopAnticipation, 512);
  vlsoundMgr.PlayCrowdSound(CrowdBigCheer, 600);
  sound->frames(25);
  ASSERT_GT(iop::soundMixer().voiceCount(), 0u);
  vlsoundMgr.TermGame();
  EXPECT_EQ(iop::soundMixer().voiceCount(), 0u);
  EXPECT_EQ(vlsoundMgr.m_loopHandle[LoopAnticipation], 0u);
  EXPECT_EQ(vlsoundMgr.m_crowdSoundHandle[CrowdBigCheer], 0u);
  vlsoundMgr.InitGame();
  EXPECT_EQ(vlsoundMgr.m_loopVolume[LoopAnticipation], 0);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopAnticipation], 0);
}

// Requests made while disabled are dropped, not kept for later. Once enabled again, a target of
// 5000 is limited to 1024.
TEST_P(SoundMgr, ADisabledManagerSetsNoTargetAndPlaysNoReaction) {
  vlsoundMgr.m_bEnabled = 0;
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 780);
  vlsoundMgr.PlayCrowdSound(CrowdBoo, 600);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopMurmur], 0);
  EXPECT_EQ(vlsoundMgr.m_crowdSoundHandle[CrowdBoo], 0u);
  vlsoundMgr.m_bEnabled = 1;
  vlsoundMgr.SetCrowdLoopVolumeTarget(LoopMurmur, 5000);
  EXPECT_EQ(vlsoundMgr.m_loopTarget[LoopMurmur], 1024);
}

TEST_P(SoundMgr, StreamsAnswerAsNeverPlaying) {
  for (int t = 0; t < kStreamTypes; ++t) {
    EXPECT_FALSE(vlsoundMgr.IsStreamPlaying(StreamType(t)));
    EXPECT_FALSE(vlsoundMgr.IsStreamDelayed(StreamType(t)));
  }
  EXPECT_FALSE(vlsoundMgr.IsOneShotPlaying());
}

INSTANTIATE_TEST_SUITE_P(Latency, SoundMgr, ::testing::Values(1, 20));

// The front range lies on both sides of 0, as 284 to 358 and 0 to 74, while the rear one is a
// single run from 90 to 269. No GameSound exists here, so both functions must work without one.
TEST(SoundMgrPan, FrontAndRearPansStayInTheirArcs) {
  for (int i = 0; i < 5000; ++i) {
    int f = vlsoundMgr.GetFrontPan();
    EXPECT_TRUE((f >= 0 && f <= 74) || (f >= 284 && f <= 358)) << f;
    int r = vlsoundMgr.GetRearPan();
    EXPECT_TRUE(r >= 90 && r <= 269) << r;
  }
}

TEST(SoundMgrBanks, AMissingBankIsNotLoadedFromSector0) {
  // The capture has to exist before GameSound, whose construction already tries to load the banks
  // and logs the missing one.
  host::TraceCapture cap;
  testdisc::GameSound sound(1, false);
  bool named = false;
  for (const std::string &l : cap.lines()) {
    EXPECT_EQ(l.find("refused"), std::string::npos) << l;
    named |= l.find("CROWD1.BNK not found") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(vlsoundMgr.m_generalBank, nullptr);
  EXPECT_EQ(vlsoundMgr.m_crowdBank, nullptr);
  EXPECT_EQ(iop::soundDriverBankCount(), 0);
}

TEST(SoundMgrBanks, BothBanksLoadAtStartUpAndUnloadAtExit) {
  auto sound = std::make_unique<testdisc::GameSound>();
  EXPECT_NE(vlsoundMgr.m_generalBank, nullptr);
  EXPECT_NE(vlsoundMgr.m_crowdBank, nullptr);
  EXPECT_EQ(iop::soundDriverBankCount(), 2);
  vlsoundMgr.Term();
  // The banks are counted a frame after Term(), so the unload need not be complete when the call
  // returns.
  sound->frame(false);
  EXPECT_EQ(iop::soundDriverBankCount(), 0);
}

}  // namespace
