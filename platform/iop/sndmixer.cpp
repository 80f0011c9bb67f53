#include "platform/iop/sndmixer.h"

#include <algorithm>
#include <cmath>

#include "platform/host/audio_device.h"
#include "platform/host/clock.h"
#include "platform/host/poll.h"
#include "platform/host/settings.h"

namespace iop {
namespace {

// Samples from field 0 to the start of field f: 48000 × 1001 / 60000 a field.
uint64_t samplesAt(uint64_t field) { return field * kMixRate * 1001 / 60000; }

void pollMixer(void *) { soundMixer().catchUp(); }

}  // namespace

SoundMixer &soundMixer() {
  static SoundMixer m;
  static bool hooked = false;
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
  double a = (pan < 0 ? 0 : pan) * M_PI / 180.0;
  double x = std::sin(a);  // -1 left .. 1 right
  double t = (x + 1.0) * M_PI / 4.0;
  v.left = float(std::cos(t));
  v.right = float(std::sin(t));
}

uint32_t SoundMixer::play(const std::shared_ptr<const SoundBank> &bank, uint32_t sound, int volume, int pan,
                          int pitchCents) {
  if (!bank || sound >= bank->sounds.size()) return 0;
  catchUp();
  Voice v{};
  v.handle = m_nextHandle;
  m_nextHandle = (m_nextHandle >= 0xFFFFFFFEu) ? 1 : m_nextHandle + 1;
  v.bank = bank;
  v.sound = bank->sounds[sound];
  v.pos = 0;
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
  uint64_t now = samplesAt(host::vblankClock().field());
  if (!m_started) {
    m_started = true;
    m_mixed = now;
  }
  if (now > m_mixed) mix(size_t(now - m_mixed));
}

void SoundMixer::reset() {
  m_voices.clear();
  for (int &g : m_group) g = 1024;
  m_wav.close();
  if (m_device) host::audioDeviceClose();
  m_device = false;
  m_outputsOpen = false;
  m_started = false;
}

void SoundMixer::mix(size_t frames) {
  if (!m_outputsOpen) {
    m_outputsOpen = true;
    const host::Settings &s = host::settings();
    if (!s.audioOut.empty()) m_wav.open(s.audioOut, kMixRate, 2);
    if (!s.headless && s.audio == "device") m_device = host::audioDeviceOpen(kMixRate);
  }
  constexpr size_t kBlock = 1024;
  float acc[2 * kBlock];
  int16_t out[2 * kBlock];
  while (frames > 0) {
    size_t n = std::min(frames, kBlock);
    std::fill(acc, acc + 2 * n, 0.0f);
    for (Voice &v : m_voices) {
      if (v.paused) continue;
      float gain = float(v.volume) / 1024.0f * float(m_group[v.sound.group]) / 1024.0f / 32768.0f;
      float gl = gain * v.left, gr = gain * v.right;
      const int16_t *pcm = v.bank->samples.data() + v.sound.first;
      double len = v.sound.frames;
      for (size_t i = 0; i < n; ++i) {
        if (v.pos >= len) {
          if (!v.sound.loops) break;
          v.pos = std::fmod(v.pos, len);
        }
        // Linear interpolation between neighbouring frames (the last one wraps for a loop).
        uint32_t k = uint32_t(v.pos);
        double f = v.pos - k;
        uint32_t k1 = k + 1 < v.sound.frames ? k + 1 : (v.sound.loops ? 0 : k);
        float s = float(pcm[k] + (pcm[k1] - pcm[k]) * f);
        acc[2 * i] += s * gl;
        acc[2 * i + 1] += s * gr;
        v.pos += v.step;
      }
    }
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [](const Voice &v) { return !v.sound.loops && v.pos >= v.sound.frames; }),
                   m_voices.end());
    for (size_t i = 0; i < 2 * n; ++i) out[i] = int16_t(std::lround(std::clamp(acc[i] * 32767.0f, -32768.0f, 32767.0f)));
    if (m_wav.isOpen()) m_wav.write(out, n);
    if (m_device) host::audioDevicePush(out, n);
    m_mixed += n;
    frames -= n;
  }
}

}  // namespace iop
