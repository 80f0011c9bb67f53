#include "platform/ee/vif.h"

#include <algorithm>
#include <cstring>

#include "platform/ee/dma.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vu.h"
#include "platform/gs/gif.h"

namespace ee {
namespace {

constexpr uint32_t kElements[4] = {1, 2, 3, 4};  // by vn
constexpr uint32_t kElementBytes[3] = {4, 2, 1};  // by vl (V4-5 is one 16-bit value a vector)

constexpr bool isUnpack(uint32_t cmd) { return (cmd & 0x60) == 0x60; }
constexpr bool isDirect(uint32_t cmd) { return cmd == VIF_DIRECT || cmd == VIF_DIRECTHL; }

uint32_t element(const uint8_t *p, uint32_t vl, bool usn) {
  switch (vl) {
    case 0: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case 1: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return usn ? v : uint32_t(int32_t(int16_t(v)));
    }
    default:
      return usn ? *p : uint32_t(int32_t(int8_t(*p)));
  }
}

// One input vector at p into v; returns the bytes it took.
uint32_t decodeVector(const uint8_t *p, uint32_t vn, uint32_t vl, bool usn, uint32_t v[4]) {
  if (vl == 3) {  // V4-5: 5:5:5:1 colour, each field to the top of its byte
    uint16_t c;
    std::memcpy(&c, p, 2);
    v[0] = (c & 0x1F) << 3;
    v[1] = ((c >> 5) & 0x1F) << 3;
    v[2] = ((c >> 10) & 0x1F) << 3;
    v[3] = (c >> 15) << 7;
    return 2;
  }
  const uint32_t size = kElementBytes[vl];
  for (uint32_t e = 0; e < kElements[vn]; ++e) v[e] = element(p + e * size, vl, usn);
  if (vn == 0) v[1] = v[2] = v[3] = v[0];
  return kElements[vn] * size;
}

}  // namespace

void Vif::writeCycle(uint32_t &cl, uint32_t &wl) const {
  cl = m_r.cycle & 0xFF;
  wl = (m_r.cycle >> 8) & 0xFF;
  if (wl == 0) cl = wl = 1;  // never set: vectors are written one after another
}

Vif::Vif(int unit, Vu &vu) : m_unit(unit), m_vu(vu) { reset(); }

void Vif::reset() {
  std::memset(&m_r, 0, sizeof m_r);
  m_dbf = false;
  m_need = m_have = 0;
  m_directHave = 0;
}

bool Vif::undefinedCode() {
  if (m_r.err & VIF_ERR_ME1) return true;  // masked: taken as a NOP
  m_r.stat |= VIF_STAT_ER1;
  scePrintf("VIF%d: undefined VIF code %08x\n", m_unit, m_r.code);
  return false;
}

bool Vif::beginCode(uint32_t code) {
  m_r.code = code;
  const uint32_t cmd = (code >> 24) & 0x7F;
  const uint32_t num = (code >> 16) & 0xFF;
  const uint32_t imm = code & 0xFFFF;
  const bool vif1 = m_unit == 1;
  if (isUnpack(cmd)) {
    const uint32_t vn = (cmd >> 2) & 3, vl = cmd & 3;
    if (vl == 3 && vn != 3) return undefinedCode();
    uint32_t cl, wl;
    writeCycle(cl, wl);
    const uint32_t n = num ? num : 256;
    const uint32_t inputs = wl <= cl ? n : cl * (n / wl) + std::min(n % wl, cl);
    const uint32_t bytes = inputs * (vl == 3 ? 2 : kElements[vn] * kElementBytes[vl]);
    m_need = (bytes + 3) / 4;
    m_r.num = n;
    if (m_need == 0) unpack(nullptr);  // filling write with no input cycles
    return true;
  }
  switch (cmd) {
    case VIF_NOP:
    case VIF_FLUSHE:
      return true;
    case VIF_FLUSH:
    case VIF_FLUSHA:
      return vif1 ? true : undefinedCode();
    case VIF_STCYCL:
      m_r.cycle = imm;
      return true;
    case VIF_OFFSET:
      if (!vif1) return undefinedCode();
      m_r.ofst = imm & 0x3FF;
      m_dbf = false;
      m_r.tops = m_r.base;
      return true;
    case VIF_BASE:
      if (!vif1) return undefinedCode();
      m_r.base = imm & 0x3FF;
      return true;
    case VIF_ITOP:
      m_r.itops = imm & 0x3FF;
      return true;
    case VIF_STMOD:
      if ((imm & 3) == 3) return undefinedCode();
      m_r.mode = imm & 3;
      return true;
    case VIF_MSKPATH3:
      if (!vif1) return undefinedCode();
      gs::gifSetMaskPath3(imm & 0x8000);
      if (!(imm & 0x8000)) dmacPath3Opened();
      return true;
    case VIF_MARK:
      m_r.mark = imm;
      m_r.stat |= VIF_STAT_MRK;
      return true;
    case VIF_MSCAL:
    case VIF_MSCALF:
      startProgram(false, imm);
      return true;
    case VIF_MSCNT:
      startProgram(true, 0);
      return true;
    case VIF_STMASK:
      m_need = 1;
      return true;
    case VIF_STROW:
    case VIF_STCOL:
      m_need = 4;
      return true;
    case VIF_MPG:
      m_r.num = num ? num : 256;
      m_need = m_r.num * 2;
      return true;
    case VIF_DIRECT:
    case VIF_DIRECTHL:
      if (!vif1) return undefinedCode();
      m_need = (imm ? imm : 0x10000) * 4;
      m_directHave = 0;
      return true;
    default:
      return undefinedCode();
  }
}

void Vif::runCode(const uint32_t *data) {
  const uint32_t cmd = (m_r.code >> 24) & 0x7F;
  if (isUnpack(cmd)) return unpack(data);
  switch (cmd) {
    case VIF_STMASK:
      m_r.mask = data[0];
      break;
    case VIF_STROW:
      std::memcpy(m_r.row, data, 16);
      break;
    case VIF_STCOL:
      std::memcpy(m_r.col, data, 16);
      break;
    case VIF_MPG:
      m_vu.loadMicro(m_r.code & 0xFFFF, data, m_r.num);
      m_r.num = 0;
      break;
  }
}

void Vif::unpack(const uint32_t *data) {
  const uint32_t cmd = (m_r.code >> 24) & 0x7F, imm = m_r.code & 0xFFFF;
  const uint32_t vn = (cmd >> 2) & 3, vl = cmd & 3;
  const bool masked = cmd & 0x10, usn = imm & UNPACK_USN;
  uint32_t addr = imm & 0x3FF;
  if (m_unit == 1 && (imm & UNPACK_FLG)) addr += m_r.tops;
  const uint32_t n = m_r.num;
  uint32_t cl, wl;
  writeCycle(cl, wl);
  const bool filling = wl > cl;
  m_r.num = 0;

  if (!masked && m_r.mode == 0 && cl == wl && cmd == (VIF_UNPACK | UNPACK_V4_32)) {
    for (uint32_t i = 0; i < n; ++i) std::memcpy(m_vu.at(addr + i).w, data + 4 * i, 16);
    return;
  }

  const uint8_t *in = reinterpret_cast<const uint8_t *>(data);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t cycle = i % wl;
    const bool hasInput = !filling || cycle < cl;
    const uint32_t dest = filling ? addr + i : addr + (i / wl) * cl + cycle;
    uint32_t v[4] = {0, 0, 0, 0};
    if (hasInput) in += decodeVector(in, vn, vl, usn, v);
    Qword &q = m_vu.at(dest);
    const uint32_t c = std::min(cycle, 3u);
    for (uint32_t e = 0; e < 4; ++e) {
      uint32_t m = masked ? (m_r.mask >> ((c * 4 + e) * 2)) & 3 : 0;
      if (m == 0 && !hasInput) m = 1;
      switch (m) {
        case 0: {
          uint32_t x = v[e];
          if (m_r.mode != 0) x += m_r.row[e];
          if (m_r.mode == 2) m_r.row[e] = x;
          q.w[e] = x;
          break;
        }
        case 1:
          q.w[e] = m_r.row[e];
          break;
        case 2:
          q.w[e] = m_r.col[c];
          break;
        default:  // write-protected
          break;
      }
    }
  }
}

void Vif::direct(const uint32_t *w, uint32_t count) {
  while (count && m_directHave) {
    m_directPart.w[m_directHave++] = *w++;
    --count;
    if (m_directHave == 4) {
      gs::gifTransfer(gs::GifPath::Path2, &m_directPart, 1);
      m_directHave = 0;
    }
  }
  uint32_t whole = count / 4;
  if (whole && reinterpret_cast<uintptr_t>(w) % 16 == 0) {
    gs::gifTransfer(gs::GifPath::Path2, reinterpret_cast<const Qword *>(w), whole);
    w += whole * 4;
    count -= whole * 4;
  } else {
    Qword chunk[64];
    while (whole) {
      const uint32_t k = std::min(whole, 64u);
      std::memcpy(chunk, w, k * 16);
      gs::gifTransfer(gs::GifPath::Path2, chunk, k);
      w += k * 4;
      count -= k * 4;
      whole -= k;
    }
  }
  while (count) {
    m_directPart.w[m_directHave++] = *w++;
    --count;
  }
}

void Vif::startProgram(bool resume, uint32_t instrAddr) {
  if (m_unit == 1) {
    m_vu.top = m_r.tops;
    m_dbf = !m_dbf;
    m_r.tops = m_r.base + (m_dbf ? m_r.ofst : 0);
  }
  m_r.itop = m_r.itops;
  m_vu.itop = m_r.itops;
  if (resume)
    m_vu.resume();
  else
    m_vu.start(instrAddr);
}

bool Vif::feedTag(const uint32_t codes[2]) {
  if (m_need) {
    if (m_r.err & VIF_ERR_ME0) return true;  // masked: the tag's codes are dropped
    m_r.stat |= VIF_STAT_ER0;
    scePrintf("VIF%d: DMA tag inside the data of VIF code %08x\n", m_unit, m_r.code);
    return false;
  }
  return feed(codes, 2);
}

bool Vif::feed(const uint32_t *w, uint32_t count) {
  if (m_r.stat & (VIF_STAT_ER0 | VIF_STAT_ER1)) {
    scePrintf("VIF%d: stopped by an error (STAT %08x) until FBRST.STC is written\n", m_unit, m_r.stat);
    return false;
  }
  while (count) {
    if (!m_need) {
      const uint32_t code = *w++;
      --count;
      if (!beginCode(code)) return false;
      continue;
    }
    const uint32_t cmd = (m_r.code >> 24) & 0x7F;
    const uint32_t k = std::min(count, m_need - m_have);
    if (isDirect(cmd)) {
      direct(w, k);
      m_have += k;
    } else if (m_have == 0 && k == m_need) {
      runCode(w);  // the whole of the data is here: no copy
      m_have = k;
    } else {
      std::memcpy(m_buf + m_have, w, k * 4);
      m_have += k;
      if (m_have == m_need) runCode(m_buf);
    }
    w += k;
    count -= k;
    if (m_have == m_need) m_need = m_have = 0;
  }
  return true;
}

uint32_t Vif::readReg(uint32_t offset) const {
  switch (offset) {
    case VIFn_STAT:
      return m_r.stat | (m_need ? VIF_STAT_VPS_WAIT : 0) | (m_dbf ? VIF_STAT_DBF : 0);
    case VIFn_ERR: return m_r.err;
    case VIFn_MARK: return m_r.mark;
    case VIFn_CYCLE: return m_r.cycle;
    case VIFn_MODE: return m_r.mode;
    case VIFn_NUM: return m_r.num;
    case VIFn_MASK: return m_r.mask;
    case VIFn_CODE: return m_r.code;
    case VIFn_ITOPS: return m_r.itops;
    case VIFn_BASE: return m_r.base;
    case VIFn_OFST: return m_r.ofst;
    case VIFn_TOPS: return m_r.tops;
    case VIFn_ITOP: return m_r.itop;
    case VIFn_TOP: return m_unit == 1 ? m_vu.top : 0;
  }
  if (offset >= VIFn_R0 && offset < VIFn_R0 + 0x40 && offset % 16 == 0) return m_r.row[(offset - VIFn_R0) / 16];
  if (offset >= VIFn_C0 && offset < VIFn_C0 + 0x40 && offset % 16 == 0) return m_r.col[(offset - VIFn_C0) / 16];
  return 0;
}

void Vif::writeReg(uint32_t offset, uint32_t value) {
  switch (offset) {
    case VIFn_FBRST:
      if (value & VIF_FBRST_RST) reset();
      if (value & VIF_FBRST_STC) m_r.stat &= ~(VIF_STAT_ER0 | VIF_STAT_ER1);
      break;
    case VIFn_ERR:
      m_r.err = value & 7;
      break;
    case VIFn_MARK:
      m_r.mark = value & 0xFFFF;
      m_r.stat &= ~VIF_STAT_MRK;
      break;
  }
}

Vif &vif0() {
  static Vif v(0, vu0());
  return v;
}

Vif &vif1() {
  static Vif v(1, vu1());
  return v;
}

namespace {

uint32_t readVifReg(uint32_t addr) {
  return (addr < VIF1_BASE_ADDR ? vif0() : vif1()).readReg(addr & 0x3FF);
}
void writeVifReg(uint32_t addr, uint32_t value) {
  (addr < VIF1_BASE_ADDR ? vif0() : vif1()).writeReg(addr & 0x3FF, value);
}
const HwRegisterRange s_vifRegisters(VIF0_BASE_ADDR, 0x800, readVifReg, writeVifReg);

}  // namespace

}  // namespace ee
