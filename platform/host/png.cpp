/*
 * Converts pictures between PNG files and 32-bit pixels through libpng, one row at a time. Both
 * directions open the file, create the libpng structs, set the jump target for libpng errors,
 * handle the header and then walk the rows. Failures come back as text.
 */
#include "platform/host/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {
namespace {

struct File {
  FILE *f;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

std::string writePng(const std::string &path, const uint32_t *rgba, uint32_t width, uint32_t height) {
  if (!rgba || width == 0 || height == 0) return "empty picture";
  File file{std::fopen(path.c_str(), "wb")};
  if (!file.f) return path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, as it stays null when png could not be created.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  std::vector<uint8_t> row(size_t(width) * 3);
  // libpng reports errors by jumping back here, so this must be set before the first call that
  // does file work.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return path + ": write failed";
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t *src = rgba + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      // Alpha is dropped: the pixel 0xFF030201 is written as the bytes 1, 2, 3.
      row[x * 3 + 0] = uint8_t(src[x]);
      row[x * 3 + 1] = uint8_t(src[x] >> 8);
      row[x * 3 + 2] = uint8_t(src[x] >> 16);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here brings out errors of still buffered bytes, since the destructor ignores what
  // fclose returns.
  if (std::fflush(file.f) != 0) return path + ": " + std::strerror(errno);
  return "";
}

std::string readPng(const std::string &path, std::vector<uint32_t> &rgba, uint32_t &width, uint32_t &height) {
  File file{std::fopen(path.c_str(), "rb")};
  if (!file.f) return path + ": " + std::strerror(errno);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "out of memory";
  }
  std::vector<uint8_t> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return path + ": not a readable PNG";
  }
  png_init_io(png, file.f);
  png_read_info(png, info);
  // These four transforms bring palette, grey and 16-bit files to 8-bit RGBA, so a row is width *
  // 4 bytes, as the memcpy below needs.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  row.resize(png_get_rowbytes(png, info));
  rgba.assign(size_t(width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    std::memcpy(rgba.data() + size_t(y) * width, row.data(), size_t(width) * 4);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return "";
}

}  // namespace host
