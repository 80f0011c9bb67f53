// A WAV file of 16-bit PCM, written as it goes: the header's sizes are brought up to date after every
// write, so the file is complete whenever the program stops.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter &) = delete;
  WavWriter &operator=(const WavWriter &) = delete;

  // False (with a message) when the file cannot be written.
  bool open(const std::string &path, uint32_t rate, uint16_t channels);
  bool isOpen() const { return m_file != nullptr; }
  // Interleaved frames of channels samples each.
  void write(const int16_t *samples, size_t frames);
  void close();

 private:
  void updateSizes();
  FILE *m_file = nullptr;
  uint16_t m_channels = 0;
  uint64_t m_frames = 0;
};

}  // namespace host
