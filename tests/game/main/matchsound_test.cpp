// What an attract run sounds like: the frame loop with the sound manager, the crowd and the effects,
// mixed into a WAV file and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/ai/crowdai.h"
#include "game/sound/SoundFX.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/mash/MenuSystem.h"
#include "platform/host/clock.h"
#include "platform/host/settings.h"
#include "platform/iop/sndmixer.h"
#include "tests/game/main/shell_fixture.h"
#include "tests/support/wav_read.h"

namespace {

using MatchSound = ShellTest;

double rms(const std::vector<int16_t> &s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(n));
}

TEST_F(MatchSound, AnAttractRunHoldsTheBedAndEachEffectAtItsFrame) {
  std::string wav = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") + "/match-" +
                    std::to_string(getpid()) + ".wav";
  host::mutableSettings().audioOut = wav;
  host::mutableSettings().seed = 7;  // a seeded run
  iop::soundMixer().reset();
  g_menuSystem = MenuSystem();  // a screen left open by an earlier launch would keep the game paused
  launch(/*attract=*/true);
  // Whistles (a 3150 Hz tone, well above the crowd's noise there) at frames of the test's choosing.
  std::vector<uint64_t> fields;
  for (uint64_t frame : {90u, 200u, 333u, 470u}) {
    at(frame, [&] {
      fields.push_back(host::vblankClock().field());
      soundFX.m_bEnabled = 1;  // the pre-game show keeps effects off
      soundFX.TriggerSoundFX(SfxWhistle);
    });
    // Off again, so that the warm-up's balls stay as silent as the show keeps them.
    at(frame + 1, [] { soundFX.m_bEnabled = 0; });
  }
  at(150, [] { CrowdAI::Event(CrowdAI::PreGame, 0); });
  ASSERT_EQ(run(600), 600u);
  uint64_t total = iop::soundMixer().mixedSamples();
  vlsoundMgr.TermGame();
  iop::soundMixer().reset();  // closes the file
  // Pans are drawn at random: both channels are read.
  std::vector<int16_t> s = testsupport::readWavChannel(wav, 0), r = testsupport::readWavChannel(wav, 1);
  std::remove(wav.c_str());
  ASSERT_GT(s.size(), 19u * iop::kMixRate);
  const uint64_t start = total - s.size();
  // The murmur has risen after its first second and is heard in every second after that.
  for (size_t second = 1; second + 1 < s.size() / iop::kMixRate; ++second)
    EXPECT_GT(std::hypot(rms(s, second * iop::kMixRate, iop::kMixRate), rms(r, second * iop::kMixRate, iop::kMixRate)), 300)
        << "second " << second;
  // Each whistle starts within a frame (1602 samples) of the frame that asked for it.
  constexpr size_t kWindow = 480;
  ASSERT_EQ(fields.size(), 4u);
  for (uint64_t field : fields) {
    const int64_t want = int64_t(iop::mixSamplesAt(field)) - int64_t(start);
    int64_t onset = -1;
    for (int64_t at = std::max<int64_t>(0, want - 8000); at < want + 8000; at += int64_t(kWindow) / 4)
      if (std::hypot(testsupport::goertzel(s, size_t(at), kWindow, 3150), testsupport::goertzel(r, size_t(at), kWindow, 3150)) > 800) {
        onset = at + int64_t(kWindow) / 2;
        break;
      }
    ASSERT_GE(onset, 0) << "no whistle near sample " << want;
    EXPECT_NEAR(double(onset), double(want), 1602.0 + kWindow) << "field " << field;
  }
}

}  // namespace
