// Helpers for GS tests: GIF packets of A+D writes and image data sent through PATH3, and pixel reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "platform/ee/types.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/raster.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"

namespace gstest {

// A GIF packet under construction: A+D writes, PACKED vertex data and IMAGE data, sent through PATH3.
class Packet {
 public:
  Packet& ad(uint8_t reg, uint64_t value) {
    pending_.push_back(gs::makeAd(reg, value));
    return *this;
  }
  // One PACKED tag of `nloop` loops over the descriptors `regs`, `nreg` of them, with its data.
  Packet& packed(uint32_t nloop, uint32_t nreg, uint64_t regs, const std::vector<ee::Qword>& data, bool pre = false,
                 uint32_t prim = 0) {
    closeAd();
    lastTag_ = q_.size();
    q_.push_back(gs::makeGifTag(nloop, false, pre, prim, gs::GIF_PACKED, nreg, regs));
    q_.insert(q_.end(), data.begin(), data.end());
    return *this;
  }
  Packet& image(const void* bytes, size_t n) {
    closeAd();
    size_t qwc = (n + 15) / 16;
    lastTag_ = q_.size();
    q_.push_back(gs::makeGifTag(uint32_t(qwc), false, false, 0, gs::GIF_IMAGE, 0, 0));
    size_t at = q_.size();
    q_.resize(at + qwc, ee::Qword{{0, 0, 0, 0}});
    std::memcpy(q_.data() + at, bytes, n);
    return *this;
  }
  // Sends everything as one packet (EOP on the last tag) through PATH3.
  void send() {
    closeAd();
    if (q_.empty()) return;
    q_[lastTag_].w[0] |= 0x8000;   // EOP
    gs::gifTransfer(gs::GifPath::Path3, q_.data(), uint32_t(q_.size()));
    q_.clear();
  }
  const std::vector<ee::Qword>& data() {
    closeAd();
    return q_;
  }

 private:
  // Flushes the pending A+D writes as tags of at most 32767 loops (NLOOP has 15 bits).
  void closeAd() {
    for (size_t at = 0; at < pending_.size(); at += 32767) {
      size_t n = std::min<size_t>(32767, pending_.size() - at);
      lastTag_ = q_.size();
      q_.push_back(gs::makeGifTag(uint32_t(n), false, false, 0, gs::GIF_PACKED, 1, 0xE));
      q_.insert(q_.end(), pending_.begin() + ptrdiff_t(at), pending_.begin() + ptrdiff_t(at + n));
    }
    pending_.clear();
  }
  std::vector<ee::Qword> q_, pending_;
  size_t lastTag_ = 0;
};

// Window coordinate of pixel edge `px` (12.4, no offset).
constexpr uint32_t px(double p) { return uint32_t(p * 16); }

// Uploads `bytes` as a w x h rectangle of `psm` at (x, y) of the buffer (bp, bw) through PATH3.
inline void upload(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                   const void* bytes, size_t n) {
  Packet p;
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, bp, bw, psm))
      .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, x, y))
      .ad(gs::TRXREG, gs::makeTrxreg(w, h))
      .ad(gs::TRXDIR, 0)
      .image(bytes, n);
  p.send();
}

// Reads back a w x h rectangle (local to host) as raw transfer bytes.
inline std::vector<uint8_t> download(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x, uint32_t y, uint32_t w,
                                     uint32_t h, size_t n) {
  Packet p;
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(bp, bw, psm, 0, 0, 0))
      .ad(gs::TRXPOS, gs::makeTrxpos(x, y, 0, 0))
      .ad(gs::TRXREG, gs::makeTrxreg(w, h))
      .ad(gs::TRXDIR, 1);
  p.send();
  std::vector<ee::Qword> q((n + 15) / 16);
  gs::readImage(q.data(), uint32_t(q.size()));
  std::vector<uint8_t> out(n);
  std::memcpy(out.data(), q.data(), n);
  return out;
}

// The stored bits of pixel (x, y) of a buffer, after drawing completes.
inline uint32_t pixel(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x, uint32_t y) {
  gs::finish();
  const gs::Layout& l = *gs::layoutFor(psm);
  return gs::readUnit(l, l.address(bp, bw, x, y));
}

// Vertex quadwords for PACKED descriptors.
inline ee::Qword rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return ee::Qword{{r, g, b, a}}; }
inline ee::Qword xyz(uint32_t x, uint32_t y, uint32_t z, bool noKick = false) {
  return ee::Qword{{x, y, z, noKick ? 0x8000u : 0u}};
}
inline ee::Qword xyzf(uint32_t x, uint32_t y, uint32_t z, uint32_t f, bool noKick = false) {
  return ee::Qword{{x, y, z << 4, (f << 4) | (noKick ? 0x8000u : 0u)}};
}
inline ee::Qword st(float s, float t, float q) {
  return ee::Qword{{gs::floatBits(s), gs::floatBits(t), gs::floatBits(q), 0}};
}
inline ee::Qword uv(uint32_t u, uint32_t v) { return ee::Qword{{u, v, 0, 0}}; }

// A scene run over noise: `threads` raster threads (16: batches under the usual area drawn by one
// thread, else every batch tiled), the GS reset and memory filled with bytes from a fixed seed, with
// no decoded level kept. `drawnBytes` then draws what is pending and gives the 4 MB it left, and puts
// the thread settings back.
inline void startOverNoise(unsigned threads) {
  gs::setRasterThreads(threads);
  gs::rasterSetParallelArea(threads == 16 ? 32 * 1024 : 0);
  gs::reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
  gs::finish();
  std::mt19937 rng(5);
  for (uint32_t i = 0; i < gs::kVramBytes; ++i) gs::vram()[i] = uint8_t(rng() >> 9);
  gs::textureCacheClear();
}
inline std::vector<uint8_t> drawnBytes() {
  gs::finish();
  std::vector<uint8_t> out(gs::vram(), gs::vram() + gs::kVramBytes);
  gs::setRasterThreads(0);
  gs::rasterSetParallelArea(32 * 1024);
  return out;
}

}  // namespace gstest
