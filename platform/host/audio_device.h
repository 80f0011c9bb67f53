// The PC's sound card, through SDL2: 48 kHz 16-bit stereo. The mixer pushes what it has mixed; the
// device's own thread plays it out of a small queue (silence when the queue runs dry, the oldest
// samples dropped when it overflows), so what is heard is exactly what was mixed.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

// Opens the device; false (with a message, once) when there is none.
bool audioDeviceOpen(uint32_t rate);
void audioDevicePush(const int16_t *stereo, size_t frames);
void audioDeviceClose();

}  // namespace host
