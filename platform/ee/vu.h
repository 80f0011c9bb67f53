// Vector units 0 and 1: data memories (VU0 4 KB, VU1 16 KB), micro memories (VU0 4 KB, VU1 16 KB)
// loaded by the VIF's MPG, the registers the system sets, and the dispatch of microprograms.
//
// Microprograms are the system's own code, written as C++ functions over the unit's memory and
// registers. Each registers itself at the byte address of its label in micro memory:
//
//   void dynLitTex(ee::Vu &vu);
//   static ee::MicroProgramEntry s_dynLitTex(1, 0x0, &dynLitTex);
//
// A call (VIF MSCAL or MSCALF, or VCALLMS from the processor) gives the micro address in instructions,
// the byte address / 8. Before a program runs, tpc is set to its own entry; a program that ends
// somewhere else (a set-up routine whose next MSCNT is to continue in a batch program) sets tpc to
// that micro address (in instructions). MSCNT runs the program registered at tpc. On VU1 a program
// sends a GS packet from its data memory with xgkick (PATH1).
//
// A call to an address whose instruction was never loaded by MPG, or at which nothing is registered,
// is reported and does nothing.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>

#include "platform/ee/types.h"

namespace ee {

class Vu;
using MicroProgram = void (*)(Vu &vu);

class Vu {
 public:
  Vu(int unit, uint32_t dataQwc, uint32_t microInstrs);

  int unit() const { return m_unit; }

  // Data memory; quadword addresses wrap at its size.
  Qword *mem() { return m_mem.get(); }
  uint32_t memQwc() const { return m_memQwc; }
  Qword &at(uint32_t qwAddr) { return m_mem[qwAddr & (m_memQwc - 1)]; }
  float *floats(uint32_t qwAddr) { return reinterpret_cast<float *>(at(qwAddr).w); }

  // Registers: vf00 reads (0, 0, 0, 1) after reset; vi registers are 16 bits.
  alignas(16) float vf[32][4];
  uint16_t vi[16];
  uint32_t top;   // VU1: XTOP, the batch address VIF1 handed over with the last MSCAL/MSCNT
  uint32_t itop;  // XITOP
  uint32_t tpc;   // micro address (instructions) at which MSCNT continues

  // Programs.
  void registerProgram(uint32_t byteAddr, MicroProgram program);
  // The program registered at a byte address, or null.
  MicroProgram program(uint32_t byteAddr) const;
  void start(uint32_t instrAddr);  // MSCAL, MSCALF, VCALLMS
  // What start(instrAddr) runs, with tpc set as start sets it: null, reported, when it would run
  // nothing. For a caller that runs one program over many inputs, each call the same as start.
  MicroProgram entry(uint32_t instrAddr);
  void resume();                   // MSCNT, VCALLMSR
  void loadMicro(uint32_t instrAddr, const uint32_t *words, uint32_t instrs);  // MPG
  uint64_t microAt(uint32_t instrAddr) const;

  // VU1: sends the GS packet at qwAddr over PATH1.
  void xgkick(uint32_t qwAddr);

  // Memories and registers to their power-on state; registered programs stay.
  void reset();

 private:
  int m_unit;
  uint32_t m_memQwc;
  uint32_t m_microInstrs;
  std::unique_ptr<Qword[]> m_mem;
  std::unique_ptr<uint64_t[]> m_micro;
  std::bitset<2048> m_loaded;
  std::unique_ptr<MicroProgram[]> m_programs;  // by instruction address
};

Vu &vu0();
Vu &vu1();

// Registers a microprogram from a file-scope static.
struct MicroProgramEntry {
  MicroProgramEntry(int unit, uint32_t byteAddr, MicroProgram program);
};

}  // namespace ee
