// The replay buffer: the last seconds of play, recorded every frame.
#pragma once
#include <cstdint>

class Replay {
 public:
  static constexpr int kBytesPerFrame = 2560;

  // Binds the replay to its buffer (bytes / 2560 frames).
  void Init(unsigned char *buffer, int bytes);
  // Empties it.
  void Reset() { m_frames = 0; }

  unsigned char *m_buffer = nullptr;
  int32_t m_capacity = 0;        // frames
  int32_t m_frames = 0;          // frames recorded
  int32_t m_playing = 0;
  int32_t m_userStarted = 0;
  int32_t m_recordEnabled = 0;
  int32_t m_warmup = 0;

  static Replay g_replay;
};
