// VIF0 and VIF1: the interfaces that unpack DMA data into vector-unit memory, load micro memory,
// start microprograms and (VIF1) pass packets to the GIF over PATH2.
//
// A VIF takes a stream of 32-bit words from its DMA channel: a VIF code, then the code's data. Data
// may arrive in any number of pieces (a command can span DMA packets, except that a tag's VIF codes,
// with tag transfer on, must not arrive inside a command's data: that is the DMA-tag mismatch error).
// Everything a code asks for happens at once; the waits (FLUSHE, FLUSH, FLUSHA, MSCALF) are therefore
// already satisfied when they are reached.
//
// UNPACK: elements missing from an S, V2 or V3 vector are written as 0 (an S value fills all four);
// in filling write (CL < WL) the cycles without input data write the row register wherever the mask
// asks for input data; a write length of 0 (STCYCL never given) writes vectors one after another.
// The interrupt bit of a code is ignored.
#pragma once
#include <cstdint>

#include "platform/ee/types.h"

namespace ee {

class Vu;

// VIF commands (bits 24-30 of a code; bit 31 is the interrupt bit).
inline constexpr uint32_t VIF_NOP = 0x00;
inline constexpr uint32_t VIF_STCYCL = 0x01;  // imm: CL bits 0-7, WL bits 8-15
inline constexpr uint32_t VIF_OFFSET = 0x02;  // VIF1: OFST = imm (10 bits), DBF = 0, TOPS = BASE
inline constexpr uint32_t VIF_BASE = 0x03;    // VIF1: BASE = imm (10 bits)
inline constexpr uint32_t VIF_ITOP = 0x04;
inline constexpr uint32_t VIF_STMOD = 0x05;     // 0 normal, 1 offset (data + row), 2 difference (row += data, written)
inline constexpr uint32_t VIF_MSKPATH3 = 0x06;  // VIF1: imm bit 15 masks PATH3
inline constexpr uint32_t VIF_MARK = 0x07;
inline constexpr uint32_t VIF_FLUSHE = 0x10;
inline constexpr uint32_t VIF_FLUSH = 0x11;   // VIF1
inline constexpr uint32_t VIF_FLUSHA = 0x13;  // VIF1
inline constexpr uint32_t VIF_MSCAL = 0x14;   // imm: micro address in instructions (a label's byte address / 8)
inline constexpr uint32_t VIF_MSCALF = 0x15;
inline constexpr uint32_t VIF_MSCNT = 0x17;
inline constexpr uint32_t VIF_STMASK = 0x20;  // one data word
inline constexpr uint32_t VIF_STROW = 0x30;   // four data words
inline constexpr uint32_t VIF_STCOL = 0x31;   // four data words
inline constexpr uint32_t VIF_MPG = 0x4A;     // num instructions (0 = 256) loaded at micro address imm
inline constexpr uint32_t VIF_DIRECT = 0x50;  // VIF1: imm quadwords (0 = 65536) to PATH2
inline constexpr uint32_t VIF_DIRECTHL = 0x51;
inline constexpr uint32_t VIF_UNPACK = 0x60;  // 0x60 | mask 0x10 | vn << 2 | vl

// UNPACK formats: vn << 2 | vl (vn: S, V2, V3, V4; vl: 32, 16, 8 bits, or 5:5:5:1 for V4-5).
inline constexpr uint32_t UNPACK_S_32 = 0x0;
inline constexpr uint32_t UNPACK_S_16 = 0x1;
inline constexpr uint32_t UNPACK_S_8 = 0x2;
inline constexpr uint32_t UNPACK_V2_32 = 0x4;
inline constexpr uint32_t UNPACK_V2_16 = 0x5;
inline constexpr uint32_t UNPACK_V2_8 = 0x6;
inline constexpr uint32_t UNPACK_V3_32 = 0x8;
inline constexpr uint32_t UNPACK_V3_16 = 0x9;
inline constexpr uint32_t UNPACK_V3_8 = 0xA;
inline constexpr uint32_t UNPACK_V4_32 = 0xC;
inline constexpr uint32_t UNPACK_V4_16 = 0xD;
inline constexpr uint32_t UNPACK_V4_8 = 0xE;
inline constexpr uint32_t UNPACK_V4_5 = 0xF;

// UNPACK imm bits beside the 10-bit address.
inline constexpr uint32_t UNPACK_USN = 1u << 14;
inline constexpr uint32_t UNPACK_FLG = 1u << 15;

constexpr uint32_t vifCode(uint32_t cmd, uint32_t num = 0, uint32_t imm = 0) {
  return (cmd << 24) | ((num & 0xFF) << 16) | (imm & 0xFFFF);
}
// UNPACK of num vectors to addr (quadwords; with tops, relative to TOPS).
constexpr uint32_t vifUnpack(uint32_t format, uint32_t num, uint32_t addr, bool masked = false,
                             bool tops = false, bool usn = false) {
  return vifCode(VIF_UNPACK | (masked ? 0x10u : 0u) | format, num,
                 (addr & 0x3FF) | (tops ? UNPACK_FLG : 0u) | (usn ? UNPACK_USN : 0u));
}

// Register blocks and offsets.
inline constexpr uint32_t VIF0_BASE_ADDR = 0x10003800;
inline constexpr uint32_t VIF1_BASE_ADDR = 0x10003C00;
inline constexpr uint32_t VIFn_STAT = 0x000;
inline constexpr uint32_t VIFn_FBRST = 0x010;
inline constexpr uint32_t VIFn_ERR = 0x020;
inline constexpr uint32_t VIFn_MARK = 0x030;
inline constexpr uint32_t VIFn_CYCLE = 0x040;
inline constexpr uint32_t VIFn_MODE = 0x050;
inline constexpr uint32_t VIFn_NUM = 0x060;
inline constexpr uint32_t VIFn_MASK = 0x070;
inline constexpr uint32_t VIFn_CODE = 0x080;
inline constexpr uint32_t VIFn_ITOPS = 0x090;
inline constexpr uint32_t VIFn_BASE = 0x0A0;
inline constexpr uint32_t VIFn_OFST = 0x0B0;
inline constexpr uint32_t VIFn_TOPS = 0x0C0;
inline constexpr uint32_t VIFn_ITOP = 0x0D0;
inline constexpr uint32_t VIFn_TOP = 0x0E0;
inline constexpr uint32_t VIFn_R0 = 0x100;  // R1..R3 and C0..C3 follow every 0x10
inline constexpr uint32_t VIFn_C0 = 0x140;

// STAT bits.
inline constexpr uint32_t VIF_STAT_VPS_WAIT = 1u << 0;  // waiting for the data of a code
inline constexpr uint32_t VIF_STAT_MRK = 1u << 6;
inline constexpr uint32_t VIF_STAT_DBF = 1u << 7;
inline constexpr uint32_t VIF_STAT_VGW = 1u << 8;  // waiting for the end of a GIF transfer (never, here)
inline constexpr uint32_t VIF_STAT_ER0 = 1u << 12; // DMA-tag mismatch
inline constexpr uint32_t VIF_STAT_ER1 = 1u << 13; // undefined VIF code
// FBRST bits written by the processor; ERR bits that mask the two errors.
inline constexpr uint32_t VIF_FBRST_RST = 1u << 0;
inline constexpr uint32_t VIF_FBRST_STC = 1u << 3;
inline constexpr uint32_t VIF_ERR_ME0 = 1u << 1;
inline constexpr uint32_t VIF_ERR_ME1 = 1u << 2;

class Vif {
 public:
  Vif(int unit, Vu &vu);

  // From the DMA channel: the two VIF codes of a tag (tag transfer), then the packet's data. Both
  // return false when the VIF stopped on an error (reported, and left in STAT); the channel stops.
  bool feedTag(const uint32_t codes[2]);
  bool feed(const uint32_t *words, uint32_t count);

  // Registers by their offset in the unit's block.
  uint32_t readReg(uint32_t offset) const;
  void writeReg(uint32_t offset, uint32_t value);

  // The power-on state (also FBRST.RST): registers clear, no code in progress.
  void reset();

  int unit() const { return m_unit; }

  struct Registers {
    uint32_t stat, err, mark, cycle, mode, num, mask, code, itops, base, ofst, tops, itop;
    uint32_t row[4], col[4];
  };
  const Registers &regs() const { return m_r; }

 private:
  bool beginCode(uint32_t code);
  void writeCycle(uint32_t &cl, uint32_t &wl) const;
  void runCode(const uint32_t *data);
  bool undefinedCode();
  void unpack(const uint32_t *data);
  void direct(const uint32_t *words, uint32_t count);
  void startProgram(bool resume, uint32_t instrAddr);

  int m_unit;
  Vu &m_vu;
  Registers m_r;
  bool m_dbf;
  uint32_t m_need;  // data words of the current code (0: a code comes next)
  uint32_t m_have;  // of those, words received so far
  uint32_t m_buf[1024];  // data that came in pieces; the largest is 256 V4-32 vectors
  Qword m_directPart;    // a DIRECT quadword split between pieces
  uint32_t m_directHave;
};

Vif &vif0();
Vif &vif1();

}  // namespace ee
