/*
 * Runs the sound wrapper against a simulated sound driver and checks the commands it sends, the
 * handles it stores and, at the end, the samples that come out. Commands are queued and answered
 * later, so a play first marks the caller's slot as pending and the real handle is written when
 * the answer arrives. Sync waits for that, which is why tests call it before they look at slots or
 * traces. A slot has to stay alive until then.
 */
#include "libraries/utilities/ul_sound.h"

#include <gtest/gtest.h>

#include <fstream>

#include "libraries/utilities/kyvsnd.h"
#include "platform/host/clock.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"
#include "tests/support/sound_disc.h"

namespace {

class SoundWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    sound.startIop();
    snd.InitKyvsnd(true);
    bank = snd.LoadStaticBank(int(sound.bankSector()), 0);
    ASSERT_NE(bank, nullptr);
    // Finishes the commands of the set-up, so a capture started by a test holds just that test's
    // own.
    snd.Sync();
  }
  void TearDown() override {
    // Faults go first, so that the shutdown does not run under a delay set by the test.
    host::faults().clear();
    snd.TermKyvsnd();
  }
  // The driver's commands in the trace from the capture, as "id [args]".
  static std::vector<std::string> commands(const host::TraceCapture &cap) {
    std::vector<std::string> out;
    // Cuts off the leading "CMD " and everything from " ->" on, leaving the id and its arguments.
    for (const std::string &l : cap.linesStartingWith("CMD ")) out.push_back(l.substr(4, l.find(" ->") - 4));
    return out;
  }
  testdisc::SoundDisc sound;
  ulSound snd;
  void *bank = nullptr;
  SoundInfo info{1024, -1, 0};
};

TEST_F(SoundWrapper, ShutDownClosesInOrderAndStartUpSilencesEveryGroup) {
  host::TraceCapture cap;
  snd.TermKyvsnd();
  EXPECT_EQ(commands(cap), (std::vector<std::string>{"53 []", "1 []"}));
  cap.clear();
  snd.InitKyvsnd(true);
  snd.Sync();
  std::vector<std::string> want = {"0", "42 [7 65536 1 1]", "83 [1]", "9 [0 0]", "9 [1 0]", "9 [2 0]", "9 [3 0]", "9 [4 0]"};
  std::vector<std::string> got = commands(cap);
  ASSERT_FALSE(got.empty());
  // The address can differ between runs, so just the command id is compared.
  got[0] = got[0].substr(0, 1);  // the status block's address
  EXPECT_EQ(got, want);
}

TEST_F(SoundWrapper, GroupVolumesComeFromTheOptionBytes) {
  uint8_t options[52] = {};
  // Each option byte is scaled by 64, so 16 becomes 1024. The five values all differ, so a group
  // that reads the wrong byte shows up.
  options[10] = 16, options[9] = 8, options[7] = 4, options[14] = 2, options[11] = 1;
  host::TraceCapture cap;
  snd.SetAllGroupVolumes(reinterpret_cast<LowmemGameOptions *>(options));
  snd.Sync();
  EXPECT_EQ(commands(cap), (std::vector<std::string>{"9 [0 1024]", "9 [1 512]", "9 [2 256]", "9 [3 128]", "9 [4 64]"}));
}

TEST_F(SoundWrapper, ReverbOnAndOff) {
  host::TraceCapture cap;
  snd.SetReverb(true);
  snd.SetReverb(false);
  snd.Sync();
  EXPECT_EQ(commands(cap), (std::vector<std::string>{"14 [3 4]", "15 [3 6553 6553]", "14 [3 0]", "15 [3 0 0]"}));
}

TEST_F(SoundWrapper, PlayingIntoASlotStopsWhatItHeld) {
  unsigned int slot = 0;
  snd.PlayStaticBank(bank, 1, &info, &slot);
  EXPECT_EQ(slot, kSoundHandlePending);
  snd.Sync();
  unsigned int first = slot;
  ASSERT_TRUE(first != 0 && first != kSoundHandlePending);
  host::TraceCapture cap;
  snd.PlayStaticBank(bank, 1, &info, &slot);
  snd.Sync();
  std::vector<std::string> cmds = commands(cap);
  ASSERT_EQ(cmds.size(), 3u);
  // The old sound gets two commands, both naming its handle, before the new play goes out; the
  // slot then receives a different handle.
  EXPECT_EQ(cmds[0], "27 [" + std::to_string(first) + " 0 -2]");
  EXPECT_EQ(cmds[1], "21 [" + std::to_string(first) + "]");
  EXPECT_EQ(cmds[2].substr(0, 3), "17 ");
  EXPECT_NE(slot, first);
  EXPECT_FALSE(iop::soundMixer().playing(first));
}

TEST_F(SoundWrapper, APendingSlotCannotBeStoppedUntilItsHandleArrives) {
  unsigned int slot = 0;
  snd.PlayStaticBank(bank, 1, &info, &slot);
  // A pending slot has no handle to send yet, so the stop answers 0 and leaves the slot alone.
  // Once it is stopped, a slot is 0, and stopping an empty slot or a null pointer answers 1.
  EXPECT_EQ(snd.StopSound(&slot), 0);
  EXPECT_EQ(slot, kSoundHandlePending);
  EXPECT_TRUE(snd.IsHandlePlaying(slot));
  snd.Sync();
  EXPECT_EQ(snd.StopSound(&slot), 1);
  EXPECT_EQ(slot, 0u);
  EXPECT_EQ(snd.StopSound(&slot), 1);
  EXPECT_EQ(snd.StopSound(nullptr), 1);
}

TEST_F(SoundWrapper, APlayIntoAPendingSlotEndsWithTheLastHandle) {
  // The delay keeps the first answer from arriving before the second play, which is what leaves
  // the slot pending.
  ASSERT_EQ(host::faults().loadText("sif latency 20\n"), "");
  unsigned int slot = 0;
  host::TraceCapture cap;
  snd.PlayStaticBank(bank, 1, &info, &slot);
  snd.PlayStaticBank(bank, 1, &info, &slot);  // the first is still pending: left alone
  snd.Sync();
  // Both sounds are running, but the slot can name just one, and the later answer overwrites the
  // earlier.
  EXPECT_EQ(iop::soundMixer().voiceCount(), 2u);
  std::vector<std::string> plays = cap.linesStartingWith("CMD 17 ");
  ASSERT_EQ(plays.size(), 2u);
  char last[16];
  std::snprintf(last, sizeof last, "0x%08x", slot);
  EXPECT_NE(plays[1].find(last), std::string::npos);
}

TEST_F(SoundWrapper, AStillPlayingCheckAnswersUntilTheSoundEnds) {
  unsigned int slot = 0;
  snd.PlayStaticBank(bank, 0, &info, &slot);
  snd.Sync();
  unsigned int handle = slot;
  snd.UpdateSoundHandle(&slot);
  snd.Sync();
  EXPECT_EQ(slot, handle);
  // 40 fields at 60000/1001 a second are about 0.67 seconds.
  for (int f = 0; f < 40; ++f) host::vblankClock().advanceField();  // past the half-second sound
  host::pollDevices();
  snd.UpdateSoundHandle(&slot);
  snd.Sync();
  EXPECT_EQ(slot, 0u);
}

// A check queued before a stop answers "still playing"; the stopped slot must stay empty.
TEST_F(SoundWrapper, AStaleCheckDoesNotBringAStoppedSoundBack) {
  unsigned int slot = 0;
  snd.PlayStaticBank(bank, 1, &info, &slot);
  snd.Sync();
  ASSERT_EQ(host::faults().loadText("sif latency 20\n"), "");
  snd.SetVolume(slot, 900);      // goes out at once: the next two wait in the buffer
  snd.UpdateSoundHandle(&slot);  // the driver will answer with the handle
  EXPECT_EQ(snd.StopSound(&slot), 1);
  snd.Sync();
  EXPECT_EQ(slot, 0u);
  EXPECT_FALSE(snd.IsHandlePlaying(slot));
}

TEST_F(SoundWrapper, HandlesOfNoSoundAreNeverSent) {
  host::TraceCapture cap;
  for (unsigned int h : {0u, kSoundHandlePending}) {
    snd.PauseSound(h);
    snd.ContinueSound(h);
    snd.SetVolume(h, 10);
  }
  snd.UnloadStaticBank(nullptr);
  snd.Sync();
  EXPECT_TRUE(commands(cap).empty());
}

TEST(SoundFileInfo, LooksUpEntriesInRange) {
  const unsigned short entries[3][2] = {{0, 0}, {4, 100}, {9, 2000}};
  SoundFileInfo info{1000, 3, entries};
  // The sector is the base plus the entry's first number, 1000 + 4, and the offset is its second
  // number unchanged. Index 3 equals the count and is already out of range, so it gives 0, as -1
  // does.
  EXPECT_EQ(info.GetSector(1), 1004);
  EXPECT_EQ(info.GetOffset(2), 2000);
  EXPECT_EQ(info.GetSector(3), 0);
  EXPECT_EQ(info.GetOffset(-1), 0);
}

// A known tone through the wrapper, the client, the driver and the mixer into the WAV file.
TEST(SoundEndToEnd, ATonePlaysAtItsTimeLevelAndPan) {
  testdisc::SoundDisc sound;
  std::string wav = sound.disc.root() + "/out.wav";
  std::string oldOut = host::settings().audioOut;
  // The setting is shared by the whole process, so the old value is kept and put back below.
  host::mutableSettings().audioOut = wav;
  sound.startIop();
  ulSound snd;
  snd.InitKyvsnd(true);
  // Start-up sets every group to volume 0, so without this the tone would be silent.
  snd.SetGroupVolume(VolumeGroup0, 16);
  void *bank = snd.LoadStaticBank(int(sound.bankSector()), 0);
  snd.Sync();
  iop::soundMixer().reset();  // the file starts here
  uint64_t start = host::vblankClock().field();
  iop::soundMixer().catchUp();
  // A stretch of silence before the play lets the onset be measured against the clock.
  for (int f = 0; f < 30; ++f) host::vblankClock().advanceField();
  SoundInfo info{512, 90, 0};  // half volume, full right
  snd.PlayStaticBank(bank, 0, &info, nullptr);
  snd.Sync();
  uint64_t played = host::vblankClock().field();
  for (int f = 0; f < 60; ++f) host::vblankClock().advanceField();
  iop::soundMixer().catchUp();
  iop::soundMixer().reset();
  host::mutableSettings().audioOut = oldOut;
  snd.TermKyvsnd();

  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  // The samples begin after a 44-byte header, as 16-bit left and right pairs of 4 bytes.
  const int16_t *pcm = reinterpret_cast<const int16_t *>(bytes.data() + 44);
  size_t frames = (bytes.size() - 44) / 4;
  // A field lasts 800.8 sample frames, so the 30 + 60 fields give 72072. Both ends are rounded
  // down from the absolute field number, as the onset is below.
  EXPECT_EQ(frames, size_t((start + 90) * 48000 * 1001 / 60000 - start * 48000 * 1001 / 60000));
  size_t onset = 0;
  while (onset < frames && pcm[2 * onset + 1] == 0) ++onset;
  size_t expected = size_t(played * 48000 * 1001 / 60000 - start * 48000 * 1001 / 60000);
  EXPECT_NEAR(double(onset), double(expected), 1.0);
  double left = 0, right = 0;
  // 24000 frames are the half second that the tone lasts.
  for (size_t i = expected; i < expected + 24000; ++i) {
    left += double(pcm[2 * i]) * pcm[2 * i];
    right += double(pcm[2 * i + 1]) * pcm[2 * i + 1];
  }
  double rmsL = std::sqrt(left / 24000) / 32768, rmsR = std::sqrt(right / 24000) / 32768;
  EXPECT_LT(rmsL, 0.001);
  // A sine's RMS is its peak over the square root of 2: 0.25 / 1.414 is about 0.177.
  EXPECT_NEAR(rmsR, 0.5 * 0.5 / std::sqrt(2.0), 0.005);  // half-scale sine at half volume
  // Starts one frame late because the onset may be off by one.
  for (size_t i = expected + 24001; i < frames; ++i) ASSERT_EQ(pcm[2 * i + 1], 0) << "sound past its end at " << i;
}

}  // namespace
