/*
 * Keeps the tattoo package in memory and composes tattoos from it on the CPU, decoding the chosen
 * parts afresh for each call. LoadTattooData has to come first; without the package, BuildTattoo
 * fills both the image and its palette with 0.
 */
#include "game/viewer/player/CreateTattoo.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/gs/regs.h"

std::unique_ptr<FileBuf> CreateTattoo::s_tatBuf;

namespace {

// Palette thirds: the left part's entries, the right part's, the band's.
constexpr int kLeftEntries = 85, kRightEntries = 85;

// File index `index` of the package as an 8-bit image with a 256-entry palette, or null.
std::unique_ptr<IeBitmap> readPart(const FileBuf &package, int index) {
  // The package is used in place inside the loaded buffer, so the buffer has to stay loaded while
  // a part is read.
  FileBuf file(reinterpret_cast<const Package *>(package.m_data), index);
  if (!file.Opened()) return nullptr;
  auto part = std::make_unique<IeBitmap>();
  if (!IeGstFile::loadBitmap(&file, part.get()) || part->psm() != gs::PSMT8 || !part->palette() ||
      part->palette()->entryCount() != 256)
    return nullptr;
  return part;
}

// The part's index at (x, y), 0 outside it.
unsigned texel(const IeBitmap *part, int x, int y) {
  if (!part || x < 0 || y < 0 || x >= part->width() || y >= part->height()) return 0;
  return part->getPixel(x, y);
}

}  // namespace

bool CreateTattoo::LoadTattooData(const FilePath &path) {
  // The old package goes first, so a failed load leaves none.
  UnloadTattooData();
  auto buf = std::make_unique<FileBuf>(path);
  if (!buf->Opened() || !buf->m_data) return false;
  s_tatBuf = std::move(buf);
  return true;
}

void CreateTattoo::UnloadTattooData() { s_tatBuf.reset(); }

bool CreateTattoo::TattooDataLoaded() { return s_tatBuf != nullptr; }

void CreateTattoo::BuildTattoo(IeBitmap *out, int left, int band, int right, bool mirror) {
  if (!out || out->width() != 64 || out->height() != 64 || out->psm() != gs::PSMT8 || !out->palette() ||
      out->palette()->entryCount() != 256)
    return;
  std::unique_ptr<IeBitmap> l, r, b;
  if (s_tatBuf) {
    if (left >= 0 && left < kLeftParts) l = readPart(*s_tatBuf, left);
    if (right >= 0 && right < kRightParts) r = readPart(*s_tatBuf, right + kRightFirst);
    if (band >= 0 && band < kBands) b = readPart(*s_tatBuf, band + kBandFirst);
  }
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      unsigned v;
      if (y < 32)
        v = texel(b.get(), x, y);
      else if (x < 32)
        v = texel(l.get(), mirror ? 31 - x : x, y - 32);
      else
        v = texel(r.get(), mirror ? 63 - x : x - 32, y - 32);
      out->setPixel(x, y, v);
    }
  IePalette *pal = out->palette();
  for (int i = 0; i < 256; ++i) {
    // Entries 0-84 come from the left part, 85-169 from the right and 170-255 from the band. They
    // keep their positions, so texels are copied without renumbering.
    const IeBitmap *from = i < kLeftEntries ? l.get() : i < kLeftEntries + kRightEntries ? r.get() : b.get();
    pal->setEntry(i, from ? from->palette()->getEntry(i) : 0);
  }
  pal->markDirty();
  out->markDirty();
  FlushCache(0);
}
