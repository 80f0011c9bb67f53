// Transfers between host and local memory and inside local memory (BITBLTBUF, TRXPOS, TRXREG, TRXDIR).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gs {

// TRXDIR written: 0 starts a host-to-local transfer, 1 a local-to-host one, 2 copies at once, 3 stops.
// A new TRXDIR abandons an unfinished transfer.
void transferStart(uint32_t xdir, uint64_t bitbltbuf, uint64_t trxpos, uint64_t trxreg);
// Host-to-local data, in the packed pixel order of the destination format.
void transferWrite(const uint8_t* data, size_t bytes);
// Local-to-host data; returns the bytes produced (fewer once the rectangle is done).
size_t transferRead(uint8_t* dst, size_t bytes);
// Bytes a rectangle of `w` x `h` pixels of `psm` takes in transfer order.
uint64_t transferBytes(uint32_t psm, uint32_t w, uint32_t h);
void transferReset();

}  // namespace gs
