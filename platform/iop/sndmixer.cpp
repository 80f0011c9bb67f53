/*
 * Mixes bank voices and speech sentences into 48 kHz stereo blocks and hands them to a WAV file,
 * the audio device or nobody. The vertical-blank clock drives it: catchUp compares the samples due
 * by the current field with those already mixed and lets mix produce the difference. The poll hook
 * calls it regularly, and the methods that change what is heard call it first, so a change takes
 * effect at the current field and not in samples already due. Voices and sentences share the group
 * volumes and the block buffer, and they advance even when no output is open.
 */
#include "platform/iop/sndmixer.h"

#include <algorithm>
#include <cmath>

#include "platform/host/audio_device.h"
#include "platform/host/clock.h"
#include "platform/host/frame_shares.h"
#include "platform/host/poll.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace iop {
namespace {

void pollMixer(void *) { soundMixer().catchUp(); }

// A negative pan counts as 0. Pan 90 has sine 1, so t is a quarter turn and the sound is wholly on
// the right; pan 0 gives an eighth of a turn and about 0.707 on both sides.
void panGains(int pan, float &left, float &right) {
  double a = (pan < 0 ? 0 : pan) * M_PI / 180.0;
  double t = (std::sin(a) + 1.0) * M_PI / 4.0;  // the angle's sine from -1 left to 1 right, equal power
  left = float(std::cos(t));
  right = float(std::sin(t));
}

}  // namespace

// 48000 × 1001 / 60000 samples a field.
uint64_t mixSamplesAt(uint64_t field) { return field * kMixRate * 1001 / 60000; }

SoundMixer &soundMixer() {
  static SoundMixer m;
  static bool hooked = false;
  // The hook is added on first use and only once, since a mixer that was never asked for has
  // nothing to advance.
  if (!hooked) {
    hooked = true;
    host::addPollHook(pollMixer, nullptr);
  }
  return m;
}

SoundMixer::Voice *SoundMixer::find(uint32_t handle) {
  for (Voice &v : m_voices)
    if (v.handle == handle) return &v;
  return nullptr;
}

void SoundMixer::setPan(Voice &v, int pan) {
  v.pan = pan;
  panGains(pan, v.left, v.right);
}

uint32_t SoundMixer::play(const std::shared_ptr<const SoundBank> &bank, uint32_t sound, int volume, int pan,
                          int pitchCents) {
  if (!bank || sound >= bank->sounds.size()) return 0;
  // The samples already due are mixed before the voice exists, so it starts at the current field
  // and not in the past.
  catchUp();
  Voice v{};
  v.handle = m_nextHandle;
  // The count wraps from 0xFFFFFFFE to 1, which keeps 0 free to mean that no voice was started.
  m_nextHandle = (m_nextHandle >= 0xFFFFFFFEu) ? 1 : m_nextHandle + 1;
  v.bank = bank;
  v.sound = bank->sounds[sound];
  v.pos = 0;
  // Source frames per output sample: a 24000 Hz bank played 1200 cents up gives 0.5 × 2 = 1.
  v.step = double(bank->rate) / kMixRate * std::pow(2.0, pitchCents / 1200.0);
  v.volume = std::clamp(volume, 0, 1024);
  setPan(v, pan);
  m_voices.push_back(v);
  return v.handle;
}

bool SoundMixer::playing(uint32_t handle) const {
  for (const Voice &v : m_voices)
    if (v.handle == handle) return true;
  return false;
}

void SoundMixer::stop(uint32_t handle) {
  catchUp();
  m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [&](const Voice &v) { return v.handle == handle; }),
                 m_voices.end());
}

void SoundMixer::pause(uint32_t handle, bool paused) {
  catchUp();
  if (Voice *v = find(handle)) v->paused = paused;
}

void SoundMixer::setVolumePan(uint32_t handle, int volume, int pan) {
  catchUp();
  Voice *v = find(handle);
  if (!v) return;
  v->volume = std::clamp(volume, 0, 1024);
  if (pan != -2) setPan(*v, pan);
}

void SoundMixer::stopAll() {
  catchUp();
  m_voices.clear();
  for (Channel &c : m_channels) c = Channel{};
}


void SoundMixer::playSentence(int channel, const std::shared_ptr<const SpeechFile> &speech,
                              const std::vector<SpeechPhrase> &phrases, int volume, int pan, int group) {
  if (channel < 0 || channel >= kSentenceChannels || !speech || phrases.empty()) return;
  catchUp();
  Sentence s;
  s.speech = speech;
  s.phrases = phrases;
  s.step = double(speech->rate) / kMixRate;
  panGains(pan, s.left, s.right);
  s.volume = std::clamp(volume, 0, 1024);
  s.group = std::clamp(group, 0, 4);
  s.active = true;
  // A channel that is already playing gets the sentence in its waiting slot, overwriting one that
  // waits there; an idle channel starts it at once.
  Channel &c = m_channels[channel];
  (c.playing.active ? c.waiting : c.playing) = std::move(s);
}

void SoundMixer::stopSentences(int channel) {
  catchUp();
  for (int i = 0; i < kSentenceChannels; ++i)
    if (channel < 0 || channel == i) m_channels[i] = Channel{};
}

void SoundMixer::pauseSentences(uint32_t mask, bool paused) {
  catchUp();
  for (int i = 0; i < kSentenceChannels; ++i)
    if (mask & (1u << i)) m_channels[i].paused = paused;
}

void SoundMixer::fadeSentence(int channel, int milliseconds) {
  if (channel < 0 || channel >= kSentenceChannels) return;
  catchUp();
  Sentence &s = m_channels[channel].playing;
  if (!s.active) return;
  // At least one millisecond (48 samples) is used, because a fadeLength of 0 means no fade.
  uint64_t n = uint64_t(std::max(milliseconds, 1)) * kMixRate / 1000;
  // A running fade gives way only to one that ends sooner: with 4800 samples left, a request for
  // 200 ms (9600 samples) changes nothing.
  if (!s.fadeLength || n < s.fadeLeft) s.fadeLeft = s.fadeLength = n;
}

bool SoundMixer::sentencePlaying(int channel) const {
  if (channel < 0 || channel >= kSentenceChannels) return false;
  return m_channels[channel].playing.active || m_channels[channel].waiting.active;
}

void SoundMixer::mixSentence(Channel &c, float *acc, size_t n) {
  size_t i = 0;
  // Each round plays one sentence as far as the block allows. If it ends midway, the next round
  // goes on with the waiting one at the same i, so there is no gap between them.
  while (i < n && c.playing.active && !c.paused) {
    Sentence &s = c.playing;
    float gain = float(s.volume) / 1024.0f * float(m_group[s.group]) / 1024.0f / 32768.0f;
    while (i < n && s.phrase < s.phrases.size()) {
      const SpeechPhrase &ph = s.phrases[s.phrase];
      // Tested before a sample is taken, so a phrase of zero frames is stepped over without using
      // up output time.
      if (s.pos >= ph.frames) {
        s.pos = 0;
        ++s.phrase;
        continue;
      }
      float g = gain;
      if (s.fadeLength) {
        if (s.fadeLeft == 0) break;
        g *= float(s.fadeLeft) / float(s.fadeLength);
        --s.fadeLeft;
      }
      if (acc) {
        uint32_t k = uint32_t(s.pos);
        double f = s.pos - k;
        // The last frame of a phrase is interpolated with itself, since the bytes after it belong
        // to the next record.
        float a = s.speech->sample(ph, k), b = k + 1 < ph.frames ? s.speech->sample(ph, k + 1) : a;
        float v = float(a + (b - a) * f);
        acc[2 * i] += v * g * s.left;
        acc[2 * i + 1] += v * g * s.right;
      }
      s.pos += s.step;
      ++i;
    }
    // The sentence has ended (or faded out): the waiting one follows.
    if (s.phrase >= s.phrases.size() || (s.fadeLength && s.fadeLeft == 0)) {
      c.playing = std::move(c.waiting);
      // Moving a sentence leaves its active flag set in the source, so the waiting slot must be
      // cleared or it would count as occupied.
      c.waiting = Sentence{};
    }
  }
}

void SoundMixer::stopBank(const SoundBank *bank) {
  catchUp();
  m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [&](const Voice &v) { return v.bank.get() == bank; }),
                 m_voices.end());
}

void SoundMixer::setGroupVolume(int group, int volume) {
  if (group < 0 || group > 4) return;
  catchUp();
  m_group[group] = std::clamp(volume, 0, 1024);
}

void SoundMixer::catchUp() {
  // The count is taken from the whole field number, so rounding doesn't add up: field 1 is due 800
  // samples and field 2 is due 1601, which makes 801 for the second.
  uint64_t now = mixSamplesAt(host::vblankClock().field());
  // The first call only sets the starting point; the time before it is not mixed.
  if (!m_started) {
    m_started = true;
    m_mixed = now;
  }
  if (now > m_mixed) mix(size_t(now - m_mixed));
}

// m_nextHandle is kept, so a handle from before the reset doesn't soon name a new voice.
void SoundMixer::reset() {
  m_voices.clear();
  for (Channel &c : m_channels) c = Channel{};
  for (int &g : m_group) g = 1024;
  m_wav.close();
  if (m_device) host::audioDeviceClose();
  m_device = false;
  m_outputsOpen = false;
  m_started = false;
}

void SoundMixer::mix(size_t frames) {
  host::ShareScope share(host::Share::Sound);
  // Outputs open at the first mix after a start or reset, so the settings are read then.
  if (!m_outputsOpen) {
    m_outputsOpen = true;
    const host::Settings &s = host::settings();
    if (!s.audioOut.empty()) {
      m_wav.open(s.audioOut, kMixRate, 2);
      // Where the file's first sample lies on the clock, for matching what is heard with the frames.
      if (host::traceEnabled()) host::trace("audio out from sample %llu", static_cast<unsigned long long>(m_mixed));
    }
    if (!s.headless && s.audio == "device") m_device = host::audioDeviceOpen(kMixRate);
  }
  constexpr size_t kBlock = 1024;
  float acc[2 * kBlock];
  int16_t out[2 * kBlock];
  // With no output open nobody hears the samples: only the voices and sentences move on, exactly as
  // they would with them.
  const bool heard = m_wav.isOpen() || m_device;
  while (frames > 0) {
    size_t n = std::min(frames, kBlock);
    if (heard) std::fill(acc, acc + 2 * n, 0.0f);
    for (Voice &v : m_voices) {
      if (v.paused) continue;
      float gain = float(v.volume) / 1024.0f * float(m_group[v.sound.group]) / 1024.0f / 32768.0f;
      float gl = gain * v.left, gr = gain * v.right;
      const int16_t *pcm = v.bank->samples.data() + v.sound.first;
      double len = v.sound.frames;
      for (size_t i = 0; i < n; ++i) {
        // A loop keeps the fraction by which it overshot: position 100.5 in a loop of 100 frames
        // goes on at 0.5. A sound without a loop stops here and is removed after the block.
        if (v.pos >= len) {
          if (!v.sound.loops) break;
          v.pos = std::fmod(v.pos, len);
        }
        if (heard) {
          // Linear interpolation between neighbouring frames (the last one wraps for a loop).
          uint32_t k = uint32_t(v.pos);
          double f = v.pos - k;
          uint32_t k1 = k + 1 < v.sound.frames ? k + 1 : (v.sound.loops ? 0 : k);
          float s = float(pcm[k] + (pcm[k1] - pcm[k]) * f);
          acc[2 * i] += s * gl;
          acc[2 * i + 1] += s * gr;
        }
        v.pos += v.step;
      }
    }
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [](const Voice &v) { return !v.sound.loops && v.pos >= v.sound.frames; }),
                   m_voices.end());
    for (Channel &c : m_channels) mixSentence(c, heard ? acc : nullptr, n);
    if (heard) {
      // The sum of several voices can pass full scale, so it is clamped before the conversion to
      // 16 bits.
      for (size_t i = 0; i < 2 * n; ++i)
        out[i] = int16_t(std::lround(std::clamp(acc[i] * 32767.0f, -32768.0f, 32767.0f)));
      if (m_wav.isOpen()) m_wav.write(out, n);
      if (m_device) host::audioDevicePush(out, n);
    }
    m_mixed += n;
    frames -= n;
  }
}

}  // namespace iop
