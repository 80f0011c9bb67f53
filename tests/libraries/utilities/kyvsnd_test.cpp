/*
 * Drives the sound client through its snd_ calls and judges it by the RPC and driver command lines
 * they leave in a host trace. The fixture starts the IOP and then the sound system, while record()
 * gathers callback results in s_answers for a test to compare with the trace. A command may go out
 * at once or wait in a batch, so tests drain the queue before they look at queued work. Faults are
 * loaded as text before the step they are meant to disturb.
 */
#include "libraries/utilities/kyvsnd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/viewer/cdloc.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"
#include "platform/iop/sifrpc.h"
#include "platform/iop/sounddriver.h"
#include "tests/support/sound_disc.h"

namespace {

struct Answer {
  unsigned int value;
  unsigned long user;
};
// Kept at file level because record() has no object to write to.
std::vector<Answer> s_answers;
void record(unsigned int value, unsigned long user) { s_answers.push_back({value, user}); }

class SoundClient : public ::testing::Test {
 protected:
  void SetUp() override {
    sound.startIop();
    snd_StartSoundSystem();
    // Cleared after start-up, so that nothing reported by an earlier test or by the start itself
    // is counted.
    s_answers.clear();
  }
  void TearDown() override {
    // Faults go first, so that the last drain and the close run without a leftover latency or
    // error.
    host::faults().clear();
    while (snd_FlushSoundCommands()) {
    }
    snd_CloseVAGStreaming();
  }
  static void drain() {
    while (snd_FlushSoundCommands()) {
    }
  }
  // The calls to the command server in the trace: function, send and receive sizes.
  static std::vector<std::string> commandCalls(const host::TraceCapture &cap) {
    // The prefix includes the server number, which leaves out calls to the loader at 0x123457.
    return cap.linesStartingWith("sceSifCallRpc(0x123456");
  }
  testdisc::SoundDisc sound;
};

TEST_F(SoundClient, CommandsArePaddedToWholeWords) {
  // Of the expected bytes, 4 belong to the batch and the rest are a 4-byte header plus the payload
  // rounded up to a multiple of 4. A length of 6 takes 8, so the send is 4 + 4 + 8 = 16.
  struct Case {
    int length, batchBytes;
  } cases[] = {{0, 4 + 4}, {4, 4 + 8}, {6, 4 + 12}, {24, 4 + 28}};
  for (const Case &c : cases) {
    host::TraceCapture cap;
    uint8_t payload[24] = {};
    snd_SendIOPCommandNoWait(17, c.length, payload, record, 0);  // with a callback: always batched
    drain();
    std::vector<std::string> calls = commandCalls(cap);
    ASSERT_EQ(calls.size(), 1u) << c.length;
    // The comma ends the number: without it an expected 8 would also match 80.
    EXPECT_NE(calls[0].find("77, send " + std::to_string(c.batchBytes) + ","), std::string::npos) << calls[0];
  }
}

TEST_F(SoundClient, AFullBufferStallsUntilTheBatchInFlightReturns) {
  // The long latency keeps a call in flight while the loop below queues plays, which is what lets
  // a buffer fill up.
  ASSERT_EQ(host::faults().loadText("sif latency 2000\n"), "");
  host::TraceCapture cap;
  unsigned bank = unsigned(snd_BankLoadByLoc(int(sound.bankSector()), 0));
  drain();
  ASSERT_NE(bank, 0u);
  // The 300 plays split into 1 + 146 + 146 + 7, so a play finds the buffer full at i = 147 and
  // again at i = 293. Another loop count can change the number of stalls expected below.
  for (unsigned long i = 0; i < 300; ++i) snd_PlaySoundVolPanPMPB_CB(int(bank), 0, 100, 0, 0, 0, record, i);
  drain();
  // 146 plays fill a buffer: the first goes out alone, the next two buffers' worth each stall once.
  EXPECT_EQ(cap.linesStartingWith("OUT snd_SendIOPCommandNoWait: BUFFER").size(), 2u);
  EXPECT_EQ(cap.linesStartingWith("OUT snd_SendIOPCommandNoWait: continueing").size(), 2u);
  // Every callback ran once, in order, with the handle the driver gave.
  std::vector<std::string> played = cap.linesStartingWith("CMD 17 ");
  ASSERT_EQ(s_answers.size(), 300u);
  ASSERT_EQ(played.size(), 300u);
  for (unsigned long i = 0; i < 300; ++i) {
    EXPECT_EQ(s_answers[i].user, i);
    char want[16];
    std::snprintf(want, sizeof want, "0x%08x", s_answers[i].value);
    EXPECT_NE(played[i].find(want), std::string::npos) << played[i];
    EXPECT_NE(s_answers[i].value, 0u);
  }
}

TEST_F(SoundClient, ABareCommandGoesOutAtOnceUnlessACallIsInFlight) {
  host::TraceCapture cap;
  // With nothing in flight the command travels under its own function number, 24, and sends no
  // bytes. The second one travels as a batch of one under 77: 4 bytes for the batch and 4 for the
  // command's header give the 8 sent.
  snd_StopAllSounds();
  std::vector<std::string> calls = commandCalls(cap);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "sceSifCallRpc(0x123456, 24, send 0, recv 12) -> 0");
  snd_StopAllSounds();  // the first is still in flight: this one is queued
  drain();
  calls = commandCalls(cap);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "sceSifCallRpc(0x123456, 77, send 8, recv 12) -> 0");
}

TEST_F(SoundClient, LateMarkersAreReportedAndWaitedFor) {
  ASSERT_EQ(host::faults().loadText("sif latency 3\nsif late-markers 0x123456 2\n"), "");
  host::TraceCapture cap;
  snd_SetMasterVolume(0, 512);
  drain();
  EXPECT_FALSE(cap.linesStartingWith("OUT kyvsnd: Sif says RPC isn't busy").empty());
  // Exactly one command line shows that waiting for the late markers does not send the command
  // again.
  EXPECT_EQ(cap.linesStartingWith("CMD 9 [0 512]").size(), 1u);
}

TEST_F(SoundClient, BanksLoadThroughTheLoaderUnlessTheDiscIsBusy) {
  host::TraceCapture cap;
  int bank = snd_BankLoadByLoc(int(sound.bankSector()), 0);
  EXPECT_GT(bank, 0);
  EXPECT_EQ(cap.linesStartingWith("sceSifCallRpc(0x123457, 3, send 8, recv 4)").size(), 1u);
  drain();
  ASSERT_EQ(snd_InitVAGStreamingEx(7, 0x10000, 1, 1), 1);
  // Slows the read that follows, so that it is still pending when the second read and the bank
  // load are tried.
  ASSERT_EQ(host::faults().loadText("sif latency 50\n"), "");
  std::vector<char> buf(2048);
  ASSERT_EQ(snd_StreamSafeCdRead(sound.bankSector(), 1, buf.data(), nullptr), 1);
  EXPECT_EQ(snd_StreamSafeCdRead(sound.bankSector(), 1, buf.data(), nullptr), 0);  // one read at a time
  EXPECT_EQ(snd_BankLoadByLoc(int(sound.bankSector()), 0), 0);
  EXPECT_EQ(cap.linesStartingWith("OUT snd_BankLoadByLoc: CD BUSY!").size(), 1u);
  // The buffer may be looked at only after this wait; until then the read accepted above can still
  // be under way.
  snd_StreamSafeCdSync(0);
  EXPECT_EQ(std::memcmp(buf.data(), "SBK1", 4), 0);
}

TEST_F(SoundClient, WithStreamingFilesAreReadByTheDriver) {
  ASSERT_EQ(snd_InitVAGStreamingEx(7, 0x10000, 1, 1), 1);
  sound.disc.writeData("DATAGAME/STATS.DAT", testdisc::pattern(5000));
  // Must follow writeData, since the sectors are looked up on the disc as it stands at this
  // moment.
  FileBuf::SetupGameFileSectors();
  unsigned key = 0;
  for (const MapFileEntry &e : mapFile)
    if (std::string(e.path).find("STATS.DAT") != std::string::npos) key = unsigned(e.key);
  host::TraceCapture cap;
  FileBuf b(FilePath(int(key), 5000));
  ASSERT_TRUE(b.Opened());
  EXPECT_EQ(std::memcmp(b.m_data, testdisc::pattern(5000).data(), 5000), 0);
  EXPECT_TRUE(cap.linesStartingWith("sceCdRead").empty());
  EXPECT_EQ(cap.linesStartingWith("CMD 56 ").size(), 1u);
  // A read the driver fails counts as a failed attempt.
  ASSERT_EQ(host::faults().loadText("snd stream-read error 4\n"), "");
  FileBuf failed(FilePath(int(key), 5000));
  EXPECT_FALSE(failed.Opened());
  // The count goes from 1 to 5: the failing open sent four reads to the driver before it gave up.
  EXPECT_EQ(cap.linesStartingWith("CMD 56 ").size(), 5u);
}

TEST_F(SoundClient, StreamingFailsToStartWhenTheDriverSaysSo) {
  ASSERT_EQ(host::faults().loadText("snd stream-init 0\n"), "");
  EXPECT_EQ(snd_InitVAGStreamingEx(7, 0x10000, 1, 1), 0);
  host::TraceCapture cap;
  std::vector<char> buf(2048);
  // The read is still accepted without streaming, but the trace shows it going to the disc library
  // as sceCdRead.
  EXPECT_EQ(snd_StreamSafeCdRead(sound.bankSector(), 1, buf.data(), nullptr), 1);
  snd_StreamSafeCdSync(0);
  EXPECT_EQ(cap.linesStartingWith("sceCdRead").size(), 1u);
}

TEST_F(SoundClient, SynchronousCommandsDrainTheQueueFirst) {
  ASSERT_EQ(host::faults().loadText("sif latency 5\n"), "");
  host::TraceCapture cap;
  snd_SetMasterVolume(1, 64);
  snd_SetMasterVolume(2, 128);  // queued behind the first
  // This call has to return an answer, so it cannot just join the queue. The trace must show the
  // first volume, then the batch holding the second, and the query (54) last.
  EXPECT_EQ(snd_StreamSafeCheckCDIdle(1), 1);
  std::vector<std::string> calls = commandCalls(cap);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[2].find("(0x123456, 54, send 4, recv 12)"), std::string::npos);
}

// Does without the fixture, whose SetUp would start the sound system before the bind fault is
// loaded. EXPECT_EXIT runs the start in a child process, so the exit with code 70 does not end the
// test program.
TEST(SoundClientDeathTest, AFailedBindStopsForGood) {
  testdisc::SoundDisc sound;
  sound.startIop();
  ASSERT_EQ(host::faults().loadText("sif bind-fail 0x123456\n"), "");
  EXPECT_EXIT(snd_StartSoundSystem(), ::testing::ExitedWithCode(70), "");
}

TEST(SoundClientAbsent, ADriverThatNeverLoadsIsReportedAndTheGameRunsSilent) {
  testdisc::SoundDisc sound;
  // Loaded before startIop(), so that the driver module is already missing when the client starts.
  ASSERT_EQ(host::faults().loadText("module KYVSND.IRX fail 10\n"), "");
  sound.startIop();
  host::TraceCapture cap;
  snd_StartSoundSystem();
  EXPECT_EQ(cap.linesStartingWith("OUT kyvsnd: sound driver not present").size(), 1u);
  EXPECT_EQ(snd_InitVAGStreamingEx(7, 0x10000, 1, 1), 0);
  snd_SetMasterVolume(0, 1024);
  EXPECT_EQ(snd_FlushSoundCommands(), 0);
  EXPECT_EQ(snd_BankLoadByLoc(int(sound.bankSector()), 0), 0);
  EXPECT_TRUE(cap.linesStartingWith("sceSifCallRpc").empty());
  // Files are still read, by the disc library.
  FileBuf b;
  b.Open(sound.bankSector(), 100);
  EXPECT_TRUE(b.Opened());
}

}  // namespace
