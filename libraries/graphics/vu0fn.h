#pragma once

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Mat4.h"

// Starts the vector-unit-0 matrix-array program on two arrays of matrices in
// its data memory (quadword addresses): for each i < count, the matrix at
// first + 4i becomes its product (row vectors, first applied first) with the
// matrix at second + 4i. It does not wait for the program to end.
void vu0MulMatrixArray(int first, int second, int count);

// One tag of a VIF0 chain that brings a matrix into vector-unit-0 data memory: a REF of its four
// quadwords (the matrix stays where it is, in main memory), unpacked as four vectors to the
// quadword address vuAddr.
qwordU vu0MatrixTag(const Mat4 &matrix, int vuAddr);
