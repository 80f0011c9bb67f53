// The program's window: shows the pictures the display scans out, scaled by --scale (or to the
// screen with --fullscreen), letterboxed so that the picture keeps its aspect when resized.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

// Shows a width x height picture of 32-bit pixels (R in the low byte), opening the window on first
// use. Returns false when there is no display to open it on (the reason is printed once).
bool windowShow(const uint32_t *rgba, uint32_t width, uint32_t height);

// What the window shows now, as pixels of the window's own size (a screenshot).
bool windowScreenshot(std::vector<uint32_t> &rgba, uint32_t &width, uint32_t &height);

bool windowIsOpen();
void windowClose();

}  // namespace host
