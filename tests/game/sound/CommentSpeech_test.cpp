// A commentary sentence heard: chosen by the shot call, streamed through the sound manager to the
// stand-in driver, and mixed into the WAV from the disc's own speech file.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "platform/iop/sndmixer.h"
#include "tests/game/sound/comment_fixture.h"
#include "tests/support/game_sound.h"
#include "tests/support/wav_read.h"
#include "tools/discmaker/phrase_source.h"
#include "tools/discmaker/speech_synth.h"
#include "tools/discmaker/speech_writer.h"

namespace commenttest {
namespace {

class CommentSpeech : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    m_wav = std::make_unique<testsupport::WavOut>("comment-speech");
    wav = m_wav->path();
    sound = std::make_unique<testdisc::GameSound>(1, true, dm::speechFile());
    // The demonstration keeps commentary silent (group 2 at 0); this block gives it a level.
    vlsoundMgr.SetGroupVolume(VolumeGroup2, 16);
    sound->frame();
  }
  void TearDown() override {
    sound.reset();
    m_wav.reset();
    CommentTest::TearDown();
  }
  std::vector<int16_t> heard() {
    iop::soundMixer().reset();  // closes the file
    return testsupport::readWavChannel(wav, 0);
  }
  std::unique_ptr<testsupport::WavOut> m_wav;
  std::string wav;
  std::unique_ptr<testdisc::GameSound> sound;
};

double Rms(const std::vector<int16_t> &s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(n));
}

TEST_F(CommentSpeech, AMadeThreesSentenceIsHeardInOrderOnTheCommentaryGroup) {
  dm::PhraseSource src;
  std::string why;
  ASSERT_TRUE(dm::loadPhraseSource(src, why)) << why;
  CrowdMood::s_crowdMood = 1;  // excited: a three-pointer's own calls
  SetPoints(0, 21);
  SetPoints(1, 30);
  Shooter(0, 1, Comment::ShotThree, Comment::AttemptOpen, 2);
  Random.SetState(1);

  host::TraceCapture cap;
  Comment::ShotResult(Comment::ResultMadeClean, -1);
  const Sentence said = Said();
  ASSERT_GE(said.size(), 2u);  // this seed: the call and the colour commentator's line
  sound->frames(2);
  sound->settle();

  // The driver is handed the sentence's locations in order, on the commentary channel and group.
  std::vector<std::vector<int>> sent = testdisc::driverCommands(cap, 101);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<int> &c = sent[0];
  ASSERT_EQ(c.size(), 7u + 2 * 7);
  EXPECT_EQ(c[1], int(StreamCommentary));
  EXPECT_EQ(c[4], int(VolumeGroup2));
  ASSERT_EQ(c[6], int(said.size()));
  for (size_t i = 0; i < said.size(); ++i) {
    const SoundFileInfo &t = vlSoundMgr::s_pSoundFileInfo[said[i].table];
    EXPECT_EQ(c[7 + 2 * i], t.GetSector(said[i].id)) << i;
    EXPECT_EQ(c[8 + 2 * i], t.GetOffset(said[i].id)) << i;
    EXPECT_NE(t.GetSector(said[i].id) | t.GetOffset(said[i].id), 0) << "phrase " << said[i] << " has no recording";
  }

  // Each phrase sounds in its own stretch, one after another, and then the speech stops.
  sound->frames(60);
  const std::vector<int16_t> s = heard();
  size_t start = 0;
  while (start < s.size() && std::abs(s[start]) < 50) ++start;
  ASSERT_LT(start, s.size());
  const double scale = double(iop::kMixRate) / dm::kSpeechRate;
  size_t at = start;
  for (const Phrase &p : said) {
    const std::vector<int16_t> rec = dm::speakWords(dm::phraseWords(src, p.table, p.id), dm::kSpeechRate);
    const size_t len = size_t(double(rec.size()) * scale);
    EXPECT_GT(Rms(s, at + len / 4, len / 2), 300) << "phrase " << p;
    at += len;
  }
  EXPECT_LT(Rms(s, at + iop::kMixRate / 10, iop::kMixRate / 4), 20) << "speech after the sentence's span";
}

}  // namespace
}  // namespace commenttest
