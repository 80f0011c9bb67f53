#include "game/viewer/Replay.h"

Replay Replay::g_replay;

void Replay::Init(unsigned char *buffer, int bytes) {
  m_buffer = buffer;
  m_capacity = bytes > 0 ? bytes / kBytesPerFrame : 0;
  m_frames = 0;
}
