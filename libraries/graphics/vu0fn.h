#pragma once

// Starts the vector-unit-0 matrix-array program on two arrays of matrices in
// its data memory (quadword addresses): for each i < count, the matrix at
// first + 4i becomes its product (row vectors, first applied first) with the
// matrix at second + 4i. It does not wait for the program to end.
void vu0MulMatrixArray(int first, int second, int count);
