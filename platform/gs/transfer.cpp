// Host-to-local, local-to-host and local-to-local transfers.
//
// Pixels travel row by row from (x, y) of the rectangle, packed at the format's transfer size: 32,
// 24, 16, 8 or 4 bits, low bits first (two 4-bit pixels to a byte, the first in the low nibble).
// Coordinates wrap at 2048.
#include "platform/gs/transfer.h"

#include <algorithm>

#include "platform/gs/display.h"
#include "platform/gs/memory.h"
#include "platform/gs/raster.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"

namespace gs {
namespace {

uint32_t transferBits(uint32_t psm) {
  switch (psm) {
    case PSMCT32: case PSMZ32: return 32;
    case PSMCT24: case PSMZ24: return 24;
    case PSMCT16: case PSMCT16S: case PSMZ16: case PSMZ16S: return 16;
    case PSMT8: case PSMT8H: return 8;
    case PSMT4: case PSMT4HL: case PSMT4HH: return 4;
    default: return 0;
  }
}

struct Rect {
  const Layout* layout = nullptr;
  uint32_t bp = 0, bw = 0, x = 0, y = 0;
};

struct Transfer {
  uint32_t dir = 3;                // 3: none active
  Rect r;
  uint32_t w = 0, h = 0, bits = 0;
  uint32_t cx = 0, cy = 0;         // next pixel, relative to the rectangle
  uint64_t acc = 0;                // bits carried between calls
  uint32_t accBits = 0;
  PageSet pages;
  bool done() const { return cy >= h; }
  uint32_t address() const { return r.layout->address(r.bp, r.bw, (r.x + cx) & 2047, (r.y + cy) & 2047); }
  void advance() {
    if (++cx == w) cx = 0, ++cy;
  }
};

Transfer s_xfer;

// Calls f(x, address) for the n pixels from column x0 of `row`, a page at a time: inside a page the
// address is the page's first unit plus the page table's entry.
template <class F>
void forRowPixels(const Layout& l, const Layout::Row& row, uint32_t x0, uint32_t n, F&& f) {
  const uint32_t pw = l.pageWidth();
  for (uint32_t k = 0; k < n;) {
    const uint32_t x = (x0 + k) & 2047, inPage = x & (pw - 1);
    const uint32_t span = std::min(n - k, pw - inPage);
    const uint32_t page = (row.base + (x >> l.pageShiftX) * l.unitsPerPage()) & l.unitMask();
    if (page + l.unitsPerPage() <= l.unitMask() + 1) {
      const uint32_t* table = row.table + inPage;
      for (uint32_t i = 0; i < span; ++i) f(k + i, page + table[i]);
    } else {   // a page that starts inside a block wraps past the end of memory
      for (uint32_t i = 0; i < span; ++i) f(k + i, l.address(row, x + i));
    }
    k += span;
  }
}

// Whole pixels straight from the data, while the carried bits are empty: along the current row only,
// as many as the data holds (4-bit pixels two to a byte, so a row that ends inside a byte leaves it to
// the carried path). Returns the bytes taken.
template <Unit U>
size_t writeWhole(Transfer& t, const uint8_t* data, size_t bytes) {
  const Layout& l = *t.r.layout;
  uint8_t* m = vram();
  const Layout::Row row = l.row(t.r.bp, t.r.bw, (t.r.y + t.cy) & 2047);
  const uint32_t x0 = t.r.x + t.cx;
  uint32_t n;
  size_t taken;
  if constexpr (U == Unit::Nibble || U == Unit::HiNibbleLo || U == Unit::HiNibbleHi) {
    const size_t pairs = std::min<size_t>((t.w - t.cx) / 2, bytes);
    n = uint32_t(pairs * 2);
    forRowPixels(l, row, x0, n, [&](uint32_t k, uint32_t a) { writeUnitAs<U>(m, a, (data[k / 2] >> (k & 1) * 4) & 0xF); });
    taken = pairs;
  } else {
    constexpr uint32_t size = U == Unit::Word ? 4 : U == Unit::Word24 ? 3 : U == Unit::Half ? 2 : 1;
    n = uint32_t(std::min<size_t>(t.w - t.cx, bytes / size));
    forRowPixels(l, row, x0, n, [&](uint32_t k, uint32_t a) {
      const uint8_t* p = data + size_t(k) * size;
      uint32_t v = p[0];
      if constexpr (size > 1) v |= uint32_t(p[1]) << 8;
      if constexpr (size > 2) v |= uint32_t(p[2]) << 16;
      if constexpr (size > 3) v |= uint32_t(p[3]) << 24;
      writeUnitAs<U>(m, a, v);
    });
    taken = size_t(n) * size;
  }
  t.cx += n;
  if (t.cx == t.w) t.cx = 0, ++t.cy;
  return taken;
}

// Host data into the rectangle: whole pixels where the data is aligned to them, else through the
// carried bits a byte at a time (a pixel split between two calls, or a 4-bit row ending mid-byte).
template <Unit U>
void writePixels(Transfer& t, const uint8_t* data, size_t bytes) {
  const Layout& l = *t.r.layout;
  uint8_t* m = vram();
  const uint32_t bits = t.bits;
  const uint64_t mask = (uint64_t(1) << bits) - 1;
  size_t i = 0;
  while (i < bytes && !t.done()) {
    if (t.accBits == 0) {
      const size_t taken = writeWhole<U>(t, data + i, bytes - i);
      i += taken;
      if (taken) continue;
    }
    t.acc |= uint64_t(data[i++]) << t.accBits;
    t.accBits += 8;
    while (t.accBits >= bits && !t.done()) {
      const Layout::Row row = l.row(t.r.bp, t.r.bw, (t.r.y + t.cy) & 2047);
      writeUnitAs<U>(m, l.address(row, (t.r.x + t.cx) & 2047), uint32_t(t.acc & mask));
      t.acc >>= bits;
      t.accBits -= bits;
      t.advance();
    }
  }
}

void rectPages(PageSet& set, const Rect& r, uint32_t w, uint32_t h) {
  if (r.x + w > 2048 || r.y + h > 2048) {   // wraps around the coordinate space
    for (uint64_t& b : set.bits) b = ~uint64_t(0);
    return;
  }
  addRectPages(set, r.layout->psm, r.bp, r.bw, r.x, r.y, r.x + w, r.y + h);
}

// Local-to-local copy, in the order TRXPOS.DIR gives (so overlapping copies behave as the hardware's).
void copyLocal(const Rect& src, const Rect& dst, uint32_t w, uint32_t h, uint32_t dir) {
  PageSet pages;
  rectPages(pages, src, w, h);
  rectPages(pages, dst, w, h);
  rasterFlushIfWrites(pages);
  bool rightToLeft = dir == 2 || dir == 3, bottomUp = dir == 1 || dir == 3;
  for (uint32_t j = 0; j < h; ++j) {
    uint32_t y = bottomUp ? h - 1 - j : j;
    for (uint32_t i = 0; i < w; ++i) {
      uint32_t x = rightToLeft ? w - 1 - i : i;
      uint32_t v = readUnit(*src.layout, src.layout->address(src.bp, src.bw, (src.x + x) & 2047, (src.y + y) & 2047));
      writeUnit(*dst.layout, dst.layout->address(dst.bp, dst.bw, (dst.x + x) & 2047, (dst.y + y) & 2047), v);
    }
  }
  PageSet written;
  rectPages(written, dst, w, h);
  notePagesWritten(written);
}

}  // namespace

uint64_t transferBytes(uint32_t psm, uint32_t w, uint32_t h) {
  return (uint64_t(w) * h * transferBits(psm) + 7) / 8;
}

void transferStart(uint32_t xdir, uint64_t bitbltbuf, uint64_t trxpos, uint64_t trxreg) {
  s_xfer = Transfer{};
  xdir &= 3;
  uint32_t w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  Rect src{layoutFor(field(bitbltbuf, 24, 6)), field(bitbltbuf, 0, 14), field(bitbltbuf, 16, 6),
           field(trxpos, 0, 11), field(trxpos, 16, 11)};
  Rect dst{layoutFor(field(bitbltbuf, 56, 6)), field(bitbltbuf, 32, 14), field(bitbltbuf, 48, 6),
           field(trxpos, 32, 11), field(trxpos, 48, 11)};
  if (xdir == 3 || w == 0 || h == 0) return;
  if (xdir == 2) {
    if (src.layout && dst.layout) copyLocal(src, dst, w, h, field(trxpos, 59, 2));
    return;
  }
  const Rect& r = xdir == 0 ? dst : src;
  if (!r.layout) return;   // a format the GS does not know moves nothing
  s_xfer.dir = xdir;
  s_xfer.r = r;
  s_xfer.w = w;
  s_xfer.h = h;
  s_xfer.bits = transferBits(r.layout->psm);
  // Without pictures a write to local memory moves only its place (transferWrite): no page is touched.
  if (xdir == 0 && !host::settings().pictures) return;
  rectPages(s_xfer.pages, r, w, h);
  if (xdir == 1) rasterFlushIfWrites(s_xfer.pages);
}

void transferWrite(const uint8_t* data, size_t bytes) {
  Transfer& t = s_xfer;
  if (t.dir != 0 || t.done()) return;
  if (!host::settings().pictures && t.w && t.bits) {
    // Nothing is drawn from memory: only the transfer's place moves on, pixel by pixel.
    const uint64_t units = (uint64_t(t.accBits) + 8 * uint64_t(bytes)) / t.bits;
    const uint64_t left = uint64_t(t.h - t.cy) * t.w - t.cx;
    const uint64_t n = units < left ? units : left;
    const uint64_t at = uint64_t(t.cy) * t.w + t.cx + n;
    t.cy = uint32_t(at / t.w);
    t.cx = uint32_t(at % t.w);
    t.accBits = uint32_t((uint64_t(t.accBits) + 8 * uint64_t(bytes)) - n * t.bits);
    if (t.done() || t.accBits >= 64) t.accBits = 0, t.acc = 0;
    return;
  }
  rasterFlushIfWrites(t.pages);
  withUnit(t.r.layout->unit, [&](auto u) { writePixels<decltype(u)::value>(t, data, bytes); });
  notePagesWritten(t.pages);
  if (t.done()) displayTransferDone(t.pages);
}

size_t transferRead(uint8_t* dst, size_t bytes) {
  Transfer& t = s_xfer;
  if (t.dir != 1) return 0;
  rasterFlushIfWrites(t.pages);
  const Layout& l = *t.r.layout;
  size_t n = 0;
  while (n < bytes) {
    while (t.accBits < 8 && !t.done()) {
      t.acc |= uint64_t(readUnit(l, t.address())) << t.accBits;
      t.accBits += t.bits;
      t.advance();
    }
    if (t.accBits == 0) break;
    dst[n++] = uint8_t(t.acc);
    t.acc >>= 8;
    t.accBits = t.accBits >= 8 ? t.accBits - 8 : 0;
  }
  return n;
}

void transferReset() { s_xfer = Transfer{}; }

}  // namespace gs
