/*
 * Appends little-endian values to byte vectors and moves such vectors to and from files. Both
 * writing routes first compare the file on disc with the new contents and return early when they
 * agree; otherwise they create the parent folders and rewrite the file from the start. For that
 * comparison writeFile and writeText load the old file whole, while writeRuns holds one piece at a
 * time.
 */
#include "tools/discmaker/disc_writer.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace dm {

void put32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void put16(Bytes &b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void putFloat(Bytes &b, float v) { put32(b, std::bit_cast<uint32_t>(v)); }

// Each byte is widened to uint32_t before its shift; as a promoted int, a top byte of 128 or more
// shifted by 24 would not fit.
uint32_t get32(const Bytes &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

float getFloat(const Bytes &b, size_t at) { return std::bit_cast<float>(get32(b, at)); }

// Text longer than width is cut, and text of exactly width bytes gets no closing NUL.
void putText(Bytes &b, const std::string &s, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// multiple must not be 0; a size of 10 padded to 16 gains 6 zeros, a size of 16 none.
void padTo(Bytes &b, size_t multiple) {
  while (b.size() % multiple) b.push_back(0);
}

bool readFile(const std::string &path, Bytes &out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

static bool writeIfChanged(const fs::path &p, const uint8_t *data, size_t n) {
  Bytes old;
  if (readFile(p.string(), old) && old.size() == n && std::equal(old.begin(), old.end(), data)) return true;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), std::streamsize(n));
  if (!out) {
    std::fprintf(stderr, "discmaker: cannot write %s\n", p.string().c_str());
    return false;
  }
  return true;
}

bool writeFile(const std::string &root, const std::string &rel, const Bytes &bytes) {
  return writeIfChanged(fs::path(root) / rel, bytes.data(), bytes.size());
}

bool fileMatchesRuns(const std::string &path, const Runs &runs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Bytes piece;
  for (const std::shared_ptr<const Bytes> &run : runs) {
    piece.resize(run->size());
    in.read(reinterpret_cast<char *>(piece.data()), std::streamsize(piece.size()));
    if (!in || piece != *run) return false;
  }
  // A longer file also matches every piece, so the end must be reached here too.
  return in.peek() == std::ifstream::traits_type::eof();
}

bool writeRuns(const std::string &root, const std::string &rel, const Runs &runs) {
  const fs::path p = fs::path(root) / rel;
  if (fileMatchesRuns(p.string(), runs)) return true;
  // ec is not looked at: if the folder cannot be made, the open fails and the stream test below
  // reports it.
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (const std::shared_ptr<const Bytes> &run : runs)
    out.write(reinterpret_cast<const char *>(run->data()), std::streamsize(run->size()));
  if (!out) {
    std::fprintf(stderr, "discmaker: cannot write %s\n", p.string().c_str());
    return false;
  }
  return true;
}

bool writeText(const std::string &path, const std::string &text) {
  return writeIfChanged(fs::path(path), reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

}  // namespace dm
