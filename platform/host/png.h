// PNG files of RGBA pictures (frame captures, test images).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes a width x height picture of 32-bit pixels (R in the low byte, then G, B, A) as an RGB PNG.
// Returns an empty string on success, otherwise what went wrong.
std::string writePng(const std::string &path, const uint32_t *rgba, uint32_t width, uint32_t height);

// Reads a PNG into 32-bit pixels (R in the low byte, alpha 255 where the file has none).
std::string readPng(const std::string &path, std::vector<uint32_t> &rgba, uint32_t &width, uint32_t &height);

}  // namespace host
