// The GS stand-in: general and privileged registers, the vertex queue and the entry points that the
// GIF, the graphics library and tests use.
//
// Drawing is deferred: primitives are set up as they are kicked and rasterised in batches, on worker
// threads, with results identical to drawing them one by one. Everything that reads or writes local
// memory from outside the rasteriser (transfers, CLUT loads, texture reads, scan-out, `finish`) first
// completes the primitives it depends on.
//
// Not modelled: antialiasing (AA1 primitives draw without it), the destination alpha test (DATE),
// automatic mip addresses (MTBA; MIPTBP1/2 are always used), SIGNAL/FINISH/LABEL events and the
// texture cache (TEXFLUSH has no effect).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ee/types.h"

namespace gs {

// A general register write (what the GIF produces).
void writeRegister(uint8_t reg, uint64_t value);
// The same from the GIF's own feed, which runs where the GS is fed (so it waits for nothing queued).
void feedRegister(uint8_t reg, uint64_t value);
// The writes of `n` A+D quadwords (register in bits 64-71, value in bits 0-63) in turn, as feedRegister
// takes them, with the vertex registers and the queue kept in registers across a run of vertices.
void feedAdWrites(const ee::Qword* q, uint32_t n);
// XYZF2, XYZ2, XYZF3 or XYZ3 (`reg`) without the general dispatch: queues a vertex, and the *2 ones
// draw the primitive it completes.
void writeXyz(uint8_t reg, uint64_t value);
// `loops` whole PACKED loops of the register descriptors D... (GIF_REG_*: ST or UV, RGBAQ, then XYZF2
// or XYZ2, or the XYZ alone: a vertex each loop), with the effect writeRegister gives each write, in
// one pass over the vertex queue (the GIF's common PACKED sequences). `packedQ` is Q from the last PACKED ST, which a
// PACKED RGBAQ takes. Made for the sequences gif.cpp lists.
template <uint32_t... D>
void feedPackedVertices(const ee::Qword* q, uint32_t loops, uint32_t& packedQ);
// The current value of a general register (as last written).
uint64_t readRegister(uint8_t reg);

// Image data of the active host-to-local transfer (GIF IMAGE mode, or HWREG).
void writeImage(const ee::Qword* data, uint32_t qwc);
// Takes up to `qwc` quadwords of the active local-to-host transfer; returns the quadwords produced.
uint32_t readImage(ee::Qword* dst, uint32_t qwc);
// The same into any buffer: fills `bytes`, with zeros past the end of the transfer; returns the bytes
// the transfer produced.
size_t readImageBytes(void* dst, size_t bytes);

// Privileged registers, by console address (GS_PMODE...).
void writePrivileged(uint32_t addr, uint64_t value);
uint64_t readPrivileged(uint32_t addr);

// Completes every pending primitive, so that local memory is current.
void finish();

// Resets the general registers, the vertex queue, the transfer and the CLUT buffer; local memory and
// the privileged registers are kept.
void reset();

// Rasteriser threads: 1 draws on the calling thread; 0 picks one per core (the default).
void setRasterThreads(unsigned n);
unsigned rasterThreads();

}  // namespace gs
