/*
 * Computes rounded integer percentages: 2 of 3 gives (200 + 1) / 3 = 67.
 */
#include "libraries/utilities/utillib.h"

unsigned int GetPercent(unsigned int part, unsigned int whole) {
  if (whole == 0) return 0;
  return (part * 100u + whole / 2u) / whole;
}
