/*
 * Keeps each vector unit's data and micro memory and runs registered native functions in place of
 * the uploaded microcode. loadMicro stores the words and marks their addresses loaded; start then
 * calls the function registered at an address, but only once that address is marked. Registration
 * takes byte addresses, while loading and starting count 8-byte instructions.
 */
#include "platform/ee/vu.h"

#include <cstring>

#include "platform/ee/kernel.h"
#include "platform/gs/gif.h"
#include "platform/host/settings.h"

namespace ee {

Vu::Vu(int unit, uint32_t dataQwc, uint32_t microInstrs)
    : m_unit(unit),
      m_memQwc(dataQwc),
      m_microInstrs(microInstrs),
      m_mem(new Qword[dataQwc]),
      m_micro(new uint64_t[microInstrs]),
      m_programs(new MicroProgram[microInstrs]()) {
  reset();
}

void Vu::reset() {
  std::memset(m_mem.get(), 0, sizeof(Qword) * m_memQwc);
  std::memset(m_micro.get(), 0, sizeof(uint64_t) * m_microInstrs);
  // Only the load marks go; registered programs stay, so code must be uploaded again before start
  // finds them.
  m_loaded.reset();
  std::memset(vf, 0, sizeof vf);
  vf[0][3] = 1.0f;
  std::memset(vi, 0, sizeof vi);
  top = itop = tpc = 0;
}

void Vu::registerProgram(uint32_t byteAddr, MicroProgram program) {
  const uint32_t instr = byteAddr / 8;
  // With unit 0's 512 instructions, byte address 0x1000 gives index 512 and is refused.
  if (byteAddr % 8 || instr >= m_microInstrs) {
    scePrintf("VU%d: micro address 0x%04x for a program is outside micro memory\n", m_unit, byteAddr);
    return;
  }
  m_programs[instr] = program;
}

MicroProgram Vu::program(uint32_t byteAddr) const {
  const uint32_t instr = byteAddr / 8;
  return byteAddr % 8 || instr >= m_microInstrs ? nullptr : m_programs[instr];
}

void Vu::loadMicro(uint32_t instrAddr, const uint32_t *words, uint32_t instrs) {
  for (uint32_t i = 0; i < instrs; ++i) {
    // The mask wraps only because the sizes are powers of two: on unit 0, instruction 512 lands at
    // 0.
    const uint32_t a = (instrAddr + i) & (m_microInstrs - 1);
    m_micro[a] = uint64_t(words[2 * i]) | uint64_t(words[2 * i + 1]) << 32;
    m_loaded.set(a);
  }
}

uint64_t Vu::microAt(uint32_t instrAddr) const { return m_micro[instrAddr & (m_microInstrs - 1)]; }

MicroProgram Vu::entry(uint32_t instrAddr) {
  const uint32_t a = instrAddr & (m_microInstrs - 1);
  if (!m_loaded.test(a)) {
    scePrintf("VU%d: micro address 0x%04x called before its code was loaded\n", m_unit, a * 8);
    return nullptr;
  }
  MicroProgram program = m_programs[a];
  if (!program) {
    scePrintf("VU%d: no microprogram is registered at micro address 0x%04x\n", m_unit, a * 8);
    return nullptr;
  }
  // Set before the pictures check, so resume has the right address even when the program is
  // skipped.
  tpc = a;
  // Vector unit 1 only draws: without pictures its programs have nothing to do.
  if (m_unit == 1 && !host::settings().pictures) return nullptr;
  return program;
}

void Vu::start(uint32_t instrAddr) {
  if (MicroProgram program = entry(instrAddr)) program(*this);
}

void Vu::resume() { start(tpc); }

void Vu::xgkick(uint32_t qwAddr) {
  if (m_unit != 1) {
    scePrintf("VU%d: XGKICK is only available on VU1\n", m_unit);
    return;
  }
  gs::gifKick(m_mem.get(), m_memQwc, qwAddr & (m_memQwc - 1));
}

Vu &vu0() {
  // Built on first call, so a MicroProgramEntry constructed during static initialisation finds the
  // unit ready.
  static Vu u(0, 256, 512);
  return u;
}

Vu &vu1() {
  static Vu u(1, 1024, 2048);
  return u;
}

MicroProgramEntry::MicroProgramEntry(int unit, uint32_t byteAddr, MicroProgram program) {
  (unit == 0 ? vu0() : vu1()).registerProgram(byteAddr, program);
}

}  // namespace ee
