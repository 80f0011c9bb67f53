/*
 * Writes a 44-byte header for an empty file, appends samples as little-endian 16-bit values, and
 * after each write goes back to patch the two size fields from the running frame count. Nothing is
 * written unless open has succeeded.
 */
#include "platform/host/wav.h"

#include <cstring>

namespace host {
namespace {

void put32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void put16(uint8_t *p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

bool WavWriter::open(const std::string &path, uint32_t rate, uint16_t channels) {
  close();
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) {
    std::fprintf(stderr, "hoopdemo: cannot write the audio file %s\n", path.c_str());
    return false;
  }
  m_channels = channels;
  m_frames = 0;
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
  put32(h + 4, 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, channels);
  put32(h + 24, rate);
  put32(h + 28, rate * channels * 2);
  put16(h + 32, uint16_t(channels * 2));
  put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, 0);
  std::fwrite(h, 1, sizeof h, m_file);
  std::fflush(m_file);
  return true;
}

void WavWriter::write(const int16_t *samples, size_t frames) {
  if (!m_file || !frames) return;
  uint8_t buf[4096];
  size_t n = frames * m_channels, done = 0;
  while (done < n) {
    // Counted in samples, 2048 to a buffer: 3000 stereo frames go out as 2048, 2048 and 1904.
    size_t chunk = std::min(n - done, sizeof buf / 2);
    for (size_t i = 0; i < chunk; ++i) put16(buf + 2 * i, uint16_t(samples[done + i]));
    std::fwrite(buf, 2, chunk, m_file);
    done += chunk;
  }
  m_frames += frames;
  updateSizes();
}

void WavWriter::updateSizes() {
  uint64_t bytes = m_frames * m_channels * 2;
  // Held at 0xFFFFFFDB because the RIFF size adds 36, which then gives exactly 0xFFFFFFFF instead
  // of wrapping.
  uint32_t data = bytes > 0xFFFFFFDBull ? 0xFFFFFFDBu : uint32_t(bytes);
  uint8_t b[4];
  long end = std::ftell(m_file);
  put32(b, data + 36);
  std::fseek(m_file, 4, SEEK_SET);
  std::fwrite(b, 1, 4, m_file);
  put32(b, data);
  std::fseek(m_file, 40, SEEK_SET);
  std::fwrite(b, 1, 4, m_file);
  // Back to the end, or the next samples would overwrite the start of the data.
  std::fseek(m_file, end, SEEK_SET);
  std::fflush(m_file);
}

void WavWriter::close() {
  if (!m_file) return;
  updateSizes();
  std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace host
