// Streamed speech heard: sentences handed to the stand-in driver and mixed into the WAV output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/sound/vlSoundMgr.h"
#include "platform/host/settings.h"
#include "platform/iop/sndmixer.h"
#include "tests/support/game_sound.h"
#include "tests/support/wav_read.h"
#include "tools/discmaker/speech_writer.h"

namespace {

using testsupport::goertzel;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 8000;
constexpr double kPhraseSeconds = 0.2;
constexpr double kHz[3] = {600, 1200, 1800};
constexpr int kAmplitude = 16000;

// Three phrases of table 0, each a steady tone of its own pitch, at locations the test reads back.
std::vector<uint8_t> speechImage() {
  std::vector<dm::SpeechRecord> records;
  for (int i = 0; i < 3; ++i) {
    dm::SpeechRecord r;
    r.table = 0;
    r.phrase = uint16_t(i + 1);
    for (int k = 0; k < int(kPhraseSeconds * kRate); ++k)
      r.samples.push_back(int16_t(std::lround(kAmplitude * std::sin(2 * kPi * kHz[i] * k / kRate))));
    records.push_back(r);
  }
  return dm::writeSpeech(kRate, records);
}

// Record i's location: the head, then records of 8 + 2 x 1600 bytes.
TrackInfo phrase(int i) {
  uint32_t at = 16 + uint32_t(i) * (8 + 2 * uint32_t(kPhraseSeconds * kRate));
  return {int(at / 2048), int(at % 2048)};
}

// Which of the three pitches sounds at a time (seconds after the start), or -1 for silence.
int pitchAt(const std::vector<int16_t> &s, size_t start, double t) {
  size_t from = start + size_t(t * iop::kMixRate), n = 2400;
  int best = -1;
  double top = 50;
  for (int i = 0; i < 3; ++i) {
    double g = goertzel(s, from, n, kHz[i]);
    if (g > top) top = g, best = i;
  }
  return best;
}

size_t firstSound(const std::vector<int16_t> &s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 100) return i;
  return s.size();
}

class Speech : public ::testing::Test {
 protected:
  void SetUp() override {
    wav = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") + "/speech-" +
          std::to_string(getpid()) + ".wav";
    host::mutableSettings().audioOut = wav;
    sound = std::make_unique<testdisc::GameSound>(1, true, speechImage());
    vlsoundMgr.SetGroupVolume(VolumeGroup2, 16);
    sound->frame();
  }
  void TearDown() override {
    sound.reset();
    iop::soundMixer().reset();
    host::mutableSettings().audioOut.clear();
    std::remove(wav.c_str());
  }
  std::vector<int16_t> heard() {
    iop::soundMixer().reset();  // closes the file
    return testsupport::readWavChannel(wav, 0);
  }
  void say(StreamType type, std::vector<int> phrases, int volume = 1024, VolumeGroup group = VolumeGroup2) {
    std::vector<TrackInfo> tracks;
    for (int p : phrases) tracks.push_back(phrase(p));
    StreamInfo info;
    info.Set(volume, -1, false, group, false);
    vlsoundMgr.PlayGameStream(type, int(tracks.size()), tracks.data(), &info);
  }
  std::string wav;
  std::unique_ptr<testdisc::GameSound> sound;
};

TEST_F(Speech, AThreePhraseSentenceLandsInOrderAtItsLevel) {
  say(StreamCommentary, {0, 1, 2}, 512);
  sound->frames(30);
  auto s = heard();
  size_t start = firstSound(s);
  ASSERT_LT(start, s.size());
  EXPECT_EQ(pitchAt(s, start, 0.1), 0);
  EXPECT_EQ(pitchAt(s, start, 0.3), 1);
  EXPECT_EQ(pitchAt(s, start, 0.5), 2);
  EXPECT_EQ(pitchAt(s, start, 0.7), -1);
  // Volume 512 of 1024 on a full group, centred: half the recording's level at equal power.
  int peak = 0;
  for (size_t i = start; i < start + 4800; ++i) peak = std::max(peak, std::abs(int(s[i])));
  EXPECT_NEAR(peak, kAmplitude * 0.5 * std::sqrt(0.5), kAmplitude * 0.03);
  // Nothing about speech is reported back to the choosers.
  EXPECT_FALSE(vlsoundMgr.IsStreamPlaying(StreamCommentary));
}

TEST_F(Speech, TheGroupsLevelScalesItAndASilentGroupIsNotHeard) {
  vlsoundMgr.SetGroupVolume(VolumeGroup3, 0);
  say(StreamAnnouncer, {0}, 1024, VolumeGroup3);
  sound->frames(15);
  auto s = heard();
  EXPECT_EQ(firstSound(s), s.size());
}

TEST_F(Speech, ASecondSentenceWaitsAndANewerOneReplacesIt) {
  say(StreamCommentary, {0, 1});
  say(StreamCommentary, {2});  // waits
  say(StreamCommentary, {1});  // replaces the waiting one
  say(StreamAnnouncer, {2});   // another channel plays at once
  sound->frames(30);
  auto s = heard();
  size_t start = firstSound(s);
  ASSERT_LT(start, s.size());
  // The first phrase is heard together with the announcer's.
  EXPECT_GT(goertzel(s, start + 2400, 2400, kHz[2]), 50);
  EXPECT_GT(goertzel(s, start + 2400, 2400, kHz[0]), 50);
  EXPECT_EQ(pitchAt(s, start, 0.3), 1);
  EXPECT_EQ(pitchAt(s, start, 0.5), 1);  // the replacing sentence follows the first
  EXPECT_EQ(pitchAt(s, start, 0.7), -1);
}

TEST_F(Speech, TermGameSilencesIt) {
  say(StreamCommentary, {0, 1, 2});
  sound->frames(3);
  vlsoundMgr.TermGame();
  sound->frames(20);
  EXPECT_FALSE(iop::soundMixer().sentencePlaying(StreamCommentary));
  auto s = heard();
  size_t start = firstSound(s);
  ASSERT_LT(start, s.size());
  EXPECT_EQ(pitchAt(s, start, 0.3), -1);
}

TEST_F(Speech, PauseHoldsItAndFadeEndsIt) {
  say(StreamCommentary, {0, 1, 2});
  sound->frames(2);
  vlsoundMgr.Pause();
  sound->frames(30);
  EXPECT_TRUE(iop::soundMixer().sentencePlaying(StreamCommentary));
  vlsoundMgr.Continue();
  sound->frames(2);
  vlsoundMgr.FadeOutGameStream(StreamCommentary);
  sound->frames(40);
  EXPECT_FALSE(iop::soundMixer().sentencePlaying(StreamCommentary));
  // The arena one-shot plays its phrase of the last table on the music group.
  vlsoundMgr.SetGroupVolume(VolumeGroup1, 16);
  SoundInfo info;
  info.Set(1024, -1, 0);
  vlsoundMgr.PlayOneShot(0, &info);  // entry 0: the neutral record, nothing heard
  sound->frames(2);
  EXPECT_FALSE(iop::soundMixer().sentencePlaying(5));
}

}  // namespace
