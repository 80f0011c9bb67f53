// A created player's tattoo, assembled from the tattoo package's parts: a left and a right half of
// 32 x 32 and a band of 64 x 32, each an 8-bit image using its own third of the palette.
#pragma once

#include <memory>

#include "libraries/utilities/filebuf.h"

class IeBitmap;

class CreateTattoo {
 public:
  static constexpr int kLeftParts = 21, kRightParts = 21, kBands = 13;
  static constexpr int kRightFirst = kLeftParts, kBandFirst = kLeftParts + kRightParts;

  // Reads the tattoo package into memory (any earlier one is let go); false when it cannot be read.
  static bool LoadTattooData(const FilePath &path);
  static void UnloadTattooData();
  static bool TattooDataLoaded();
  // Into out (64 x 64, 8-bit, 256 palette entries; anything else is left alone): the band over the
  // first 32 rows, the left part under it at x 0-31 and the right part at 32-63, each mirrored
  // across its own half when asked. A part out of range, missing or damaged leaves its area 0.
  static void BuildTattoo(IeBitmap *out, int left, int band, int right, bool mirror);

 private:
  static std::unique_ptr<FileBuf> s_tatBuf;
};
