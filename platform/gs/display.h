// Scan-out: the picture the privileged registers (PMODE, SMODE2, DISPFB1/2, DISPLAY1/2, BGCOLOR)
// show, composed from local memory, and its delivery to the window and to PNG captures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gs {

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgba;   // R in the low byte, alpha 255
};

// Composes the displayed picture. Each read circuit shows (DW + 1) / (MAGH + 1) pixels of DH + 1
// buffer lines from (DBX, DBY) of its buffer, placed by its DX and DY relative to the leftmost and
// topmost enabled circuit; circuit 1 is blended over circuit 2 (or over the background colour) by
// PMODE's alpha. In frame mode (SMODE2 interlaced with FFMD) the buffer holds one field: its lines
// go to every other line of the picture, `field` choosing which, and `out` keeps the other field.
// 16-bit pixels widen their 5-bit channels to 8 bits by repeating the high bits.
void scanOut(Picture& out, uint32_t field);

// Called at every vertical blank: shows the display in the window (when there is one) and writes the
// PNG captures that the settings ask for (--capture DIR with --capture-every N or --capture-at),
// named "frame_NNNNNN.png" after the shell's frame count.
void displayVblank(uint64_t field);

struct PageSet;
// Called when a host-to-local transfer has ended: one that wrote into the pages on screen shows the
// new picture in the window at once, without a vertical blank (the loading bar is drawn that way,
// straight into the buffer on screen).
void displayTransferDone(const PageSet& written);

// Told of every capture written (the shell's frame count and the file), after the file: the game
// traces what the captured picture shows. nullptr: no one is told.
using CaptureListener = void (*)(uint64_t frame, const std::string& file);
void setCaptureListener(CaptureListener listener);

// The file a capture of `frame` goes to in `dir`.
std::string captureFileName(const std::string& dir, uint64_t frame);

}  // namespace gs
