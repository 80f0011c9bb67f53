/*
 * Talks to the sound driver's command server over SIF RPC and checks what it answers and what it
 * traces. A batch is a count followed by commands; the answer is one result word per command
 * between two marker words, so the receive buffer needs count + 2 words. A malformed batch runs
 * none of its commands but still gets its markers. The bank tests go through the snd_ and ulSound
 * calls instead, where a refused bank loads as 0 and traces its reason.
 */
#include "platform/iop/sounddriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "libraries/utilities/bytes.h"
#include "libraries/utilities/kyvsnd.h"
#include "platform/host/trace.h"
#include "platform/iop/iopcontrol.h"
#include "platform/iop/sifrpc.h"
#include "tests/support/sound_disc.h"

namespace {

// A batch built by hand: commands of (id, payload length) with zero payloads.
std::vector<uint8_t> batch(uint32_t count, std::initializer_list<std::pair<int, int>> commands, int extra = 0) {
  // The count is written as given, even when it disagrees with the commands, so that bad batches
  // can be built.
  std::vector<uint8_t> b(4);
  ulPutU32(b.data(), count);
  for (auto [id, len] : commands) {
    size_t at = b.size();
    // A command takes its 4-byte head and its payload, rounded up to a multiple of 4: a payload of
    // 4 takes 8 bytes, one of 5 takes 12.
    b.resize(at + ((4 + len + 3) & ~3));
    ulPutU16(&b[at], uint16_t(id));
    ulPutU16(&b[at + 2], uint16_t(len));
  }
  b.resize(b.size() + size_t(extra));
  return b;
}

class SoundDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver has to be running before the bind, or serve stays null.
    sound.startIop();
    sceSifBindRpc(&client, iop::kSoundCommandServer, 0);
    ASSERT_NE(client.serve, nullptr);
  }
  // Sends a batch and waits for the answer; the receive words.
  std::vector<uint32_t> call(const std::vector<uint8_t> &send, int recvWords) {
    // The filler tells a word the driver left alone from one it wrote.
    std::vector<uint32_t> recv(size_t(recvWords), 0x12345678u);
    sceSifCallRpc(&client, 77, SIF_RPCM_NOWAIT, send.data(), int(send.size()), recv.data(), recvWords * 4, nullptr,
                  nullptr);
    // The call may return before it is done, and both buffers have to live until it is.
    while (sceSifCheckStatRpc(&client)) {
    }
    return recv;
  }
  testdisc::SoundDisc sound;
  sceSifClientData client{};
};

TEST_F(SoundDriver, RunsABatchInOrderAndSetsTheMarkers) {
  std::vector<uint8_t> b = batch(2, {{54, 4}, {24, 0}});
  // The payload starts at byte 8, after the count and the first command's head.
  ulPutU32(&b[8], 1);
  std::vector<uint32_t> r = call(b, 4);
  EXPECT_EQ(r, (std::vector<uint32_t>{0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu}));
}

TEST_F(SoundDriver, RefusesAMalformedBatchLoudlyButAnswersIt) {
  // recvWords is the count plus 2, but for the cases about size: two commands need 16 bytes and
  // get 12.
  struct Case {
    const char *what;
    std::vector<uint8_t> send;
    int recvWords;
    const char *message;
  } cases[] = {
      {"no commands", batch(0, {}), 2, "command count 0"},
      {"too many commands", batch(257, {{24, 0}}), 259, "command count 257"},
      {"count beyond the commands", batch(3, {{24, 0}, {24, 0}}), 5, "passes the end of the batch"},
      {"bytes left over", batch(1, {{24, 0}}, 8), 3, "commands of 8 bytes in a batch of 16"},
      {"unknown command", batch(1, {{99, 0}}), 3, "unknown id 99"},
      {"short payload", batch(1, {{17, 8}}), 3, "has 8 payload bytes, wants 24"},
      {"small receive buffer", batch(2, {{24, 0}, {24, 0}}), 3, "receive buffer of 12 bytes"},
      {"shorter than its count", std::vector<uint8_t>{1, 0}, 3, "shorter than its count"},
  };
  for (const Case &c : cases) {
    host::TraceCapture cap;
    std::vector<uint32_t> r = call(c.send, c.recvWords);
    std::vector<std::string> refused = cap.linesStartingWith("kyvsnd: refused: malformed batch: ");
    ASSERT_EQ(refused.size(), 1u) << c.what;
    EXPECT_NE(refused[0].find(c.message), std::string::npos) << c.what << ": " << refused[0];
    EXPECT_TRUE(cap.linesStartingWith("CMD ").empty()) << c.what;  // nothing of it ran
    EXPECT_EQ(r.front(), 0xFFFFFFFFu) << c.what;
    EXPECT_EQ(r.back(), 0xFFFFFFFFu) << c.what;
  }
}

TEST_F(SoundDriver, ARestartRemovesTheServersAndTheBinding) {
  ASSERT_NE(sceSifRebootIop("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\IOPRP243.IMG;1"), 0);
  uint32_t recv[3];
  // A call over the old binding must fail, and binding again clears serve, since no server is left
  // to find.
  EXPECT_LT(sceSifCallRpc(&client, 24, SIF_RPCM_NOWAIT, nullptr, 0, recv, 12, nullptr, nullptr), 0);
  sceSifBindRpc(&client, iop::kSoundCommandServer, 0);
  EXPECT_EQ(client.serve, nullptr);
}

TEST(SoundDriverBanks, ABankThatDoesNotParseIsRefusedWithItsReason) {
  testdisc::SoundDisc sound;
  dm::Bytes good = testdisc::testBank();
  // The offsets poke at a 16-byte header, with the rate at 8 and the sound count at 12, followed
  // by 16 bytes a sound: 16 + 16 + 4 is a field of sound 1.
  struct Case {
    const char *what;
    void (*spoil)(dm::Bytes &);
    const char *message;
  } cases[] = {
      {"not a bank", [](dm::Bytes &b) { b[0] = 'X'; }, "no bank header"},
      {"no sounds", [](dm::Bytes &b) { ulPutU32(&b[12], 0); }, "sound count 0 out of range"},
      {"sound past the samples", [](dm::Bytes &b) { ulPutU32(&b[16 + 16 + 4], 0x7FFFFFFF); }, "sound 1 lies outside the samples"},
      {"size past the file", [](dm::Bytes &b) { b.resize(b.size() / 2); }, "pass the end of its file"},
      {"bad group", [](dm::Bytes &b) { ulPutU16(&b[16 + 10], 7); }, "volume group 7"},
      {"bad rate", [](dm::Bytes &b) { ulPutU32(&b[8], 1); }, "sample rate 1 out of range"},
  };
  for (const Case &c : cases) {
    dm::Bytes bad = good;
    c.spoil(bad);
    // The spoiled bank replaces the last one before the driver starts anew.
    sound.disc.writeData("SOUND/TEST.BNK", bad);
    sound.startIop();
    snd_StartSoundSystem();
    host::TraceCapture cap;
    EXPECT_EQ(snd_BankLoadByLoc(int(sound.bankSector()), 0), 0) << c.what;
    std::vector<std::string> refused = cap.linesStartingWith("kyvsnd: refused: bank at sector");
    ASSERT_EQ(refused.size(), 1u) << c.what;
    EXPECT_NE(refused[0].find(c.message), std::string::npos) << c.what << ": " << refused[0];
    while (snd_FlushSoundCommands()) {
    }
  }
  EXPECT_EQ(iop::soundDriverBankCount(), 0);
}

TEST(SoundDriverBanks, TheDiscsBanksLoad) {
  testdisc::DiscInUse use(HOOP_TEST_DISC);
  iop::unloadAllModules();
  LoadSystem(true, false);
  ulSound snd;
  snd.LoadKyvsndDrivers();
  snd.InitKyvsnd(true);
  for (const char *name : {"GENERAL1.BNK", "CROWD1.BNK"}) {
    unsigned sector = 0;
    GetSectorLocation((std::string("\\HOOPDEMO\\GAMEDATA\\SOUND\\") + name).c_str(), sector);
    EXPECT_NE(snd.LoadStaticBank(int(sector), 0), nullptr) << name;
  }
  EXPECT_EQ(iop::soundDriverBankCount(), 2);
  snd.TermKyvsnd();
}

}  // namespace
