// The vector-unit-0 microprograms of the render back end: the skin-matrix product, the four-bone
// skin deformation and the one-cluster deformation. Their bodies are the functions below, run by
// the vector-unit stand-in when a call reaches their labels; the program image claims their micro
// memory, so a call works once the image has been sent on VIF0.
//
// Registers and data memory (quadword addresses; a matrix is 4 quadwords, rows in order):
//   IeVu0MulMatrixArray  vi1 first array, vi2 second array, vi3 output, vi10 count:
//                        out[4i] = first[4i] x second[4i] for i < count.
//   IeVu0SkinDeform      vi1..vi4 matrix addresses (0xFF: no further bone; vi1 always names one),
//                        vf1 position (w 1), vf2 normal, vf3 the four weights:
//                        vf4 = position x M1 when vi2 is 0xFF, else the weighted sum over the bones
//                        before the first 0xFF; vf5 = normal x the 3x3 part of M1, w 1.
//   IeVu0ClusterDeform   vi1 matrix address, vf1 position, vf2 normal, vf3.x weight w:
//                        vf4 = w (p x M) + (1 - w) p, vf5 = w (n x R) + (1 - w) n, R the 3x3 part.
#pragma once
#include <cstdint>

#include "libraries/graphics/DmaChannel.h"

namespace ee {
class Vu;
}

// Labels, as byte addresses in micro memory (a call gives the address / 8).
inline constexpr uint32_t kVu0MulMatrixArrayAddr = 0x0;
inline constexpr uint32_t kVu0SkinDeformAddr = 0xE8;
inline constexpr uint32_t kVu0ClusterDeformAddr = 0x210;
// The bone byte that ends a vertex's bone list.
inline constexpr uint16_t kVu0NoBone = 0xFF;

// The image as a VIF0 chain in main memory: one END tag of 43 quadwords whose VIF codes are a NOP
// and an MPG of 85 instructions at micro address 0.
const qwordU *IeVu0Code();

void IeVu0MulMatrixArray(ee::Vu &vu);
void IeVu0SkinDeform(ee::Vu &vu);
// IeVu0SkinDeform over n vertices in place, vertex k's bone bytes at bones[4k..4k+3] (vi1..vi4), its
// position, normal and weights the quadwords k of the arrays (vf1..vf3): the same results as n calls
// of the program, the registers then as the last call leaves them.
void IeVu0SkinDeformVertices(ee::Vu &vu, qwordU *positions, qwordU *normals, const qwordU *weights,
                             const uint8_t *bones, int n);
void IeVu0ClusterDeform(ee::Vu &vu);
