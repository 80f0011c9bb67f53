// The replay buffer: the last seconds of play, recorded every frame into a ring of fixed-size
// frames, and shown again on the models at any speed in sixteenths of a frame, interpolated
// between neighbouring frames. It holds no game logic: the match is paused while a replay plays,
// and ending one puts every recorded object back into the state of the newest recorded frame.
#pragma once
#include <cstdint>

struct KinematicsState;

class Replay {
 public:
  static constexpr int kBytesPerFrame = 2560;
  enum SeekType { SeekFromOldest = 0, SeekRelative = 1, SeekFromNewest = 2 };

  // Binds the replay to its buffer (bytes / 2560 frames); recording off, then Reset. The caller
  // switches recording on.
  void Init(unsigned char *buffer, int bytes);
  // Empties it; the next recorded frame is not counted. The models stay as they are.
  void Reset();
  // Records the models' state of this frame while recording is on, no replay plays and the
  // buffer is not lent out for the warm-up uniforms.
  void RecordFrame();
  // Playback from the oldest frame; user: started from the user's replay screen.
  void BeginReplay(bool user);
  // Ends playback on the newest frame: every model takes that frame's state again.
  void EndReplay();
  // Shows frame time t counted from the oldest frame (negative: the current position) on every
  // model, then advances them over one frame's time.
  void PlayFrame(float t);
  // Moves the position by a speed in sixteenths of a frame (negative rewinds), clamped to the
  // held frames.
  void IncrementFrame(int speed);
  void Seek(int amount, SeekType type);

  bool IsAtEnd() const { return (m_position >> 4) == m_frameCount - 1; }
  bool IsAtBeginning() const { return (m_position >> 4) == m_oldestFrame; }
  bool IsAtFrameFromEnd(int frames) const { return m_frameCount - ((m_position >> 4) + 1) == frames; }
  // The position between the oldest (0) and the newest frame (100); needs two held frames.
  int GetPercentReplayFrame() const;
  // The recorded hold mode of the game ball in the frame at the position; -1 when no replay plays.
  int GetBallState() const;
  // The index (0..9) of the player who held the ball in the frame at the position; -1 none, and
  // -1 when no replay plays.
  int GetBallPossession() const;
  // The newest held frame in which player i (0..9) had the ball, never the oldest held frame;
  // -1 when there is none.
  int FindReleaseFrame(int player) const;

  unsigned char *m_buffer = nullptr;
  int32_t m_capacity = 0;     // frames
  int32_t m_oldestFrame = 0;  // number of the oldest frame held
  int32_t m_frameCount = 0;   // frames counted since Reset; the newest is m_frameCount - 1
  int32_t m_position = 0;     // sixteenths of a frame
  int32_t m_playing = 0;
  int32_t m_userReplay = 0;
  int32_t m_recordEnabled = 0;
  int32_t m_firstFrame = 1;
  int32_t m_warmups = 0;  // the buffer is lent to the uniform builder; nothing is recorded

  static Replay g_replay;

 private:
  unsigned char *Slot(int frame) const;
  void RestoreFrame();
  void InterpolateBetweenFrames(float frameTime);
  void UpdateFrame();
  void SetModelsReplay(bool on);
};

// Moves a toward the later state b by fraction u: action times only forward, the motion
// parameters and the location straight, the heading through the short way round and only for
// turns below 0.4 rad; the segue heading stays.
void Lerp(float u, KinematicsState &a, KinematicsState &b);
