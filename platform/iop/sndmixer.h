// The mixer behind the stand-in sound driver: voices of bank sounds with volume, pan and pitch, five
// volume groups, mixed to 48 kHz stereo in step with the vertical-blank clock (a field's worth of
// samples per field), and sent to the sound card in a window session (--audio device), to a WAV file
// (--audio-out) or nowhere.
//
// Levels: a voice's volume and a group's volume are 0..1024 (1024 full), multiplied. Pan is an angle in
// degrees clockwise from the front (0 centre, 90 right, 270 left, 180 behind); the stereo position is
// the angle's sine, spread at equal power. Pitch is in cents from the recorded pitch.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/wav.h"
#include "platform/iop/sndbank.h"
#include "platform/iop/sndspeech.h"

namespace iop {

constexpr uint32_t kMixRate = 48000;

// Samples from field 0 of the vertical-blank clock to the start of field f.
uint64_t mixSamplesAt(uint64_t field);

class SoundMixer {
 public:
  // A new voice's handle (never 0 or 0xFFFFFFFF); 0 when the sound is not in the bank.
  uint32_t play(const std::shared_ptr<const SoundBank> &bank, uint32_t sound, int volume, int pan, int pitchCents);
  bool playing(uint32_t handle) const;
  void stop(uint32_t handle);
  void pause(uint32_t handle, bool paused);
  // pan -2 keeps the voice's pan.
  void setVolumePan(uint32_t handle, int volume, int pan);
  void stopAll();
  void stopBank(const SoundBank *bank);
  void setGroupVolume(int group, int volume);
  size_t voiceCount() const { return m_voices.size(); }

  // Sentences of speech phrases, one channel each (platform/iop/sndspeech.h): one plays, one waits,
  // and a newer one replaces the waiting one.
  void playSentence(int channel, const std::shared_ptr<const SpeechFile> &speech, const std::vector<SpeechPhrase> &phrases,
                    int volume, int pan, int group);
  // channel -1: every channel.
  void stopSentences(int channel);
  void pauseSentences(uint32_t channelMask, bool paused);
  void fadeSentence(int channel, int milliseconds);
  // The channel has a sentence playing (or paused), or one waiting.
  bool sentencePlaying(int channel) const;

  // Samples mixed since field 0 (the outputs hold the last ones since they opened).
  uint64_t mixedSamples() const { return m_mixed; }
  // Mixes up to the current field of the clock.
  void catchUp();
  // Silences everything, closes the outputs and starts the sample count again at the current field
  // (the next mix opens the outputs the settings name).
  void reset();

 private:
  struct Voice {
    uint32_t handle;
    std::shared_ptr<const SoundBank> bank;
    BankSound sound;
    double pos, step;
    float left, right;
    int volume, pan;
    bool paused;
  };
  struct Sentence {
    std::shared_ptr<const SpeechFile> speech;
    std::vector<SpeechPhrase> phrases;
    size_t phrase = 0;
    double pos = 0, step = 1;
    float left = 0, right = 0;
    int volume = 0, group = 0;
    uint64_t fadeLeft = 0, fadeLength = 0;  // samples; 0: no fade
    bool active = false;
  };
  struct Channel {
    Sentence playing, waiting;
    bool paused = false;
  };
  void setPan(Voice &v, int pan);
  void mix(size_t frames);
  // acc null: the sentence moves on unheard.
  void mixSentence(Channel &c, float *acc, size_t n);
  Voice *find(uint32_t handle);

  std::vector<Voice> m_voices;
  Channel m_channels[kSentenceChannels];
  int m_group[5] = {1024, 1024, 1024, 1024, 1024};
  uint32_t m_nextHandle = 1;
  uint64_t m_mixed = 0;  // samples since field 0
  bool m_started = false, m_outputsOpen = false, m_device = false;
  host::WavWriter m_wav;
};

SoundMixer &soundMixer();

}  // namespace iop
