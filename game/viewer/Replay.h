// The replay buffer: the last seconds of play, recorded every frame into a ring of fixed-size
// frames, and shown again frame by frame on the models.
#pragma once
#include <cstdint>

class Replay {
 public:
  static constexpr int kBytesPerFrame = 2560;

  // Binds the replay to its buffer (bytes / 2560 frames); recording off, then Reset.
  void Init(unsigned char *buffer, int bytes);
  // Empties it; the next recorded frame is not counted.
  void Reset();
  // Records the models' state of this frame while recording is on, no replay plays and the
  // buffer is not lent out for the warm-up uniforms.
  void RecordFrame();
  // Shows the frame at replay time t (frames from the oldest; negative: the current position) on
  // every model, then advances them over their recorded times.
  void PlayFrame(float t);

  unsigned char *m_buffer = nullptr;
  int32_t m_capacity = 0;     // frames
  int32_t m_oldestFrame = 0;  // number of the oldest frame held
  int32_t m_frameCount = 0;   // frames counted since Reset; the newest is m_frameCount - 1
  int32_t m_position = 0;     // sixteenths of a frame
  int32_t m_playing = 0;
  int32_t m_userStarted = 0;
  int32_t m_recordEnabled = 0;
  int32_t m_firstFrame = 1;
  int32_t m_warmup = 0;  // the buffer is lent to the uniform builder; nothing is recorded

  static Replay g_replay;

 private:
  unsigned char *Slot(int frame) const;
  void RestoreFrame(int frame);
};
