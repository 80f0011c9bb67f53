// The arena heard at the demonstration's levels: the players', coaches' and crowd's shouts and the
// chant on the voice group are mixed into the WAV from the disc's own speech file, while the
// announcer and the music group (ditties, band and organ) stay silent at level 0 and are heard once
// given a level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "game/sound/AmbientFX.h"
#include "game/sound/Announce.h"
#include "game/sound/Voices.h"
#include "platform/host/settings.h"
#include "platform/iop/sndmixer.h"
#include "tests/game/sound/comment_fixture.h"
#include "tests/support/game_sound.h"
#include "tests/support/wav_read.h"
#include "tools/discmaker/speech_writer.h"

namespace commenttest {
namespace {

// The disc's speech file, built once for the tests here.
const std::vector<uint8_t> &Speech() {
  static const std::vector<uint8_t> speech = dm::speechFile();
  return speech;
}

class ArenaSpeech : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    m_wav = std::make_unique<testsupport::WavOut>("arena-speech");
    wav = m_wav->path();
    voices.m_bEnabled = 1;
    voices.Init(kClub[0]);
  }
  void TearDown() override {
    sound.reset();
    m_wav.reset();
    CommentTest::TearDown();
  }
  // The loudness of what f asks for, over the second after it, in a WAV of its own; music,
  // commentary and announcer at `level` (the demonstration's 0), the voices at 16.
  template <class F>
  double Loudness(int level, F f) {
    sound.reset();
    iop::soundMixer().reset();
    sound = std::make_unique<testdisc::GameSound>(1, true, Speech());
    for (VolumeGroup g : {VolumeGroup1, VolumeGroup2, VolumeGroup3}) vlsoundMgr.SetGroupVolume(g, level);
    vlsoundMgr.SetGroupVolume(VolumeGroup4, 16);
    sound->frame();
    f();
    sound->frames(30);
    iop::soundMixer().reset();  // closes the file
    // Both channels: the crowd's voices come from a rear pan anywhere from side to side.
    double sum = 0;
    size_t n = 0;
    for (int channel : {0, 1}) {
      const std::vector<int16_t> s = testsupport::readWavChannel(wav, channel);
      for (int16_t v : s) sum += double(v) * v;
      n += s.size();
    }
    return n ? std::sqrt(sum / double(n)) : 0;
  }
  std::unique_ptr<testsupport::WavOut> m_wav;
  std::string wav;
  std::unique_ptr<testdisc::GameSound> sound;
};

TEST_F(ArenaSpeech, ShoutsAndTheChantAreHeardWhileTheAnnouncerAndMusicStaySilent) {
  EXPECT_GT(Loudness(0, [] { voices.TriggerPlayer(VoiceShot); }), 200);
  EXPECT_GT(Loudness(0, [] { voices.TriggerCoach(VoiceSteal, 0); }), 200);
  EXPECT_GT(Loudness(0, [] { voices.TriggerCrowd(VoiceMissedShot); }), 200);
  EXPECT_GT(Loudness(0, [] { voices.TriggerChant(); }), 200);
  EXPECT_LT(Loudness(0, [] { Announce::NameByPosition(0, 1, true); }), 5);
  EXPECT_LT(Loudness(0, [] { ambientFX.TriggerDitty(DittyHomeBasket); }), 5);
  // Given their levels, the announcer and the music are heard too.
  EXPECT_GT(Loudness(16, [] { Announce::NameByPosition(0, 1, true); }), 200);
  EXPECT_GT(Loudness(16, [] { ambientFX.TriggerDitty(DittyHomeBasket); }), 200);
  EXPECT_GT(Loudness(16, [] { ambientFX.TriggerOneShot(1); }), 200);
}

}  // namespace
}  // namespace commenttest
