/*
 * Queues mixed stereo samples for SDL, which plays them from its own audio thread. Samples are
 * kept only while a device is open: pushes append to the queue and feed drains it, both under the
 * same mutex.
 */
#include "platform/host/audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace host {
namespace {

struct Device {
  SDL_AudioDeviceID id = 0;
  std::mutex lock;
  std::deque<int16_t> queue;  // interleaved stereo
  size_t limit = 0;           // samples kept at most (a quarter second)
  // Set when opening fails and not cleared by closing, so later opens return false without a retry
  // or a second message.
  bool failed = false;
};

Device s_device;

void feed(void *, Uint8 *stream, int len) {
  int16_t *out = reinterpret_cast<int16_t *>(stream);
  size_t n = size_t(len) / 2, i = 0;
  std::lock_guard<std::mutex> g(s_device.lock);
  for (; i < n && !s_device.queue.empty(); ++i) {
    out[i] = s_device.queue.front();
    s_device.queue.pop_front();
  }
  // If 2048 samples are asked for and 500 are queued, the other 1548 are zeroed; SDL2 leaves
  // filling the whole buffer to the callback.
  std::memset(out + i, 0, (n - i) * 2);
}

}  // namespace

bool audioDeviceOpen(uint32_t rate) {
  if (s_device.id) return true;
  if (s_device.failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "hoopdemo: no audio device (%s); sound is discarded\n", SDL_GetError());
    s_device.failed = true;
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = int(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = feed;
  s_device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!s_device.id) {
    std::fprintf(stderr, "hoopdemo: cannot open the audio device (%s); sound is discarded\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_device.failed = true;
    return false;
  }
  // 48000 Hz gives 24000 samples, or 12000 frames. Dividing first keeps the limit even, so
  // trimming to it ends on a whole frame.
  s_device.limit = size_t(rate) / 4 * 2;
  SDL_PauseAudioDevice(s_device.id, 0);
  return true;
}

void audioDevicePush(const int16_t *stereo, size_t frames) {
  if (!s_device.id) return;
  std::lock_guard<std::mutex> g(s_device.lock);
  s_device.queue.insert(s_device.queue.end(), stereo, stereo + frames * 2);
  while (s_device.queue.size() > s_device.limit) s_device.queue.pop_front();
}

void audioDeviceClose() {
  if (!s_device.id) return;
  SDL_CloseAudioDevice(s_device.id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s_device.id = 0;
  std::lock_guard<std::mutex> g(s_device.lock);
  s_device.queue.clear();
}

}  // namespace host
