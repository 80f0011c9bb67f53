#include "libraries/graphics/GstFile.h"

#include <climits>
#include <cstring>
#include <memory>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/DataName.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"

std::string IeGstFile::s_path;
const Package *IeGstFile::s_package = nullptr;
const char *const IeGstFile::GST_MAGIC = "GST1";

namespace {

constexpr int kHeaderBytes = 32;
constexpr int kMaxSide = 1024;

// Header fields, signed 16-bit.
int16_t field(const uint8_t *header, int offset) { return int16_t(ulGetU16(header + offset)); }

int64_t bytesLeft(const FileBuf &file) { return int64_t(file.m_data + file.m_size - file.m_cursor); }

// One level of rows straight into its memory; false when the file is short or
// the level would not fit the memory the bitmap gave it.
bool readLevel(FileBuf &file, uint8_t *dst, int rowBytes, int rows, int capacity) {
  const int64_t bytes = int64_t(rowBytes) * rows;
  if (bytes == 0) return true;
  if (!dst || bytes > capacity) return false;
  return file.Read(dst, int(bytes)) == int(bytes);
}

// The palette the header announces, into the bitmap's palette when it already
// has one of that count and layout (it is sent again), else into a new one.
// The bytes are read by the header's layout in any case, so that the pixels
// that follow are found where they are; a palette the bitmap refuses is
// dropped after the read.
bool readPalette(FileBuf &file, IeBitmap *bitmap, int entries, int layout) {
  if ((entries != 16 && entries != 256) || layout < IePalette::Layout32 || layout > IePalette::Layout16) return false;
  const int bytes = entries * (layout == IePalette::Layout16 ? 2 : 4);
  IePalette *palette = bitmap->palette();
  std::unique_ptr<IePalette> refused;
  if (palette && palette->entryCount() == entries && palette->layout() == layout) {
    palette->markDirty();
  } else {
    palette = new IePalette(entries, layout);
    if (palette->byteSize() != bytes) {
      delete palette;
      return false;
    }
    if (!bitmap->attachPalette(palette)) refused.reset(palette);
  }
  return file.Read(palette->entries(), bytes) == bytes;
}

// Whether the bytes after the header hold the palette, the levels passed over
// and the levels kept, so that nothing is allocated for a file that is cut
// short (or whose size fields are wild) and the bitmap stays as it was.
bool fileHoldsImage(const FileBuf &file, const uint8_t *header, int shift, int keptMips) {
  const int width = field(header, 6), height = field(header, 8), flags = ulGetU16(header + 14);
  const int bits = IeBitmap::bitsPerPixelOf(field(header, 12));
  if (flags & (IeBitmap::NoPixels | IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1)) return true;
  if (width < 0 || height < 0 || bits == 0) return true;  // refused by create
  int64_t need = 0;
  if (field(header, 4) == 1) need += int64_t(field(header, 16) < 0 ? 0 : field(header, 16)) * (field(header, 20) == 2 ? 2 : 4);
  const int64_t fileRowBytes = int64_t(width) * bits / 8;
  for (int m = 0; m < shift; ++m) need += (fileRowBytes >> m) * (height >> m);
  const int64_t rowBytes = int64_t(width >> shift) * bits / 8, rows = height >> shift;
  for (int k = 0; k <= keptMips && k <= IeBitmap::kMaxMips; ++k) need += (rowBytes >> k) * (rows >> k);
  return need <= bytesLeft(file);
}

}  // namespace

bool IeGstFile::load(IeBitmap *bitmap) { return loadReduced(bitmap, 0); }

bool IeGstFile::loadReduced(IeBitmap *bitmap, int reduction) {
  std::unique_ptr<FileBuf> file;
  if (s_package) {
    file = std::make_unique<FileBuf>(s_package, m_fileName.c_str());
  } else {
    if (!ieNameInsideDataRoot(m_fileName)) return false;
    file = std::make_unique<FileBuf>(s_path + m_fileName);
  }
  return file->Opened() && loadBitmapReduced(file.get(), bitmap, reduction);
}

bool IeGstFile::loadBitmap(FileBuf *file, IeBitmap *bitmap) { return loadBitmapReduced(file, bitmap, 0); }

bool IeGstFile::loadBitmapReduced(FileBuf *file, IeBitmap *bitmap, int reduction) {
  uint8_t header[kHeaderBytes];
  if (!file || !bitmap || file->Read(header, kHeaderBytes) != kHeaderBytes || std::memcmp(header, GST_MAGIC, 4) != 0)
    return false;
  const int paletteKind = field(header, 4), width = field(header, 6), height = field(header, 8);
  // The flags are the bitmap's low 16 bits: sign-extended, a file's bit 15
  // would set the bitmap's own state bits (borrowed pixels, dirty).
  const int psm = field(header, 12), flags = ulGetU16(header + 14);
  const int entries = field(header, 16), layout = field(header, 20);
  const int fileMips = field(header, 22) < 0 ? 0 : field(header, 22);
  // The GS textures from 1 to 1024 texels a side, and no level a bitmap keeps goes below one
  // texel; a header outside that is refused before anything is allocated.
  const int keptMips = fileMips < IeBitmap::kMaxMips ? fileMips : IeBitmap::kMaxMips;
  if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide || (width >> keptMips) == 0 ||
      (height >> keptMips) == 0)
    return false;

  // A reduction drops at most the mip levels the file has: past them there
  // are no smaller levels to read.
  int levels = reduction == INT_MIN ? INT_MAX : (reduction < 0 ? -reduction : reduction);
  if (levels > fileMips) levels = fileMips;
  // Past the most levels a bitmap holds nothing is smaller; the shifts below stay bounded by it.
  if (levels > IeBitmap::kMaxMips) levels = IeBitmap::kMaxMips;
  const int shift = reduction > 0 ? levels : 0;
  if (!fileHoldsImage(*file, header, shift, fileMips - levels)) return false;
  if (!bitmap->create(width >> shift, height >> shift, psm, flags, fileMips - levels)) return false;
  if ((bitmap->flags() & (IeBitmap::NoPixels | IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1)) &&
      bitmap->pixelBytes() == 0)
    return true;
  if (paletteKind == 1 && !readPalette(*file, bitmap, entries, layout)) return false;

  // Pass over the levels larger than the reduced image, as the file lays
  // them out.
  const int64_t fileRowBytes = int64_t(width) * bitmap->bitsPerPixel() / 8;
  for (int m = 0; m < shift; ++m) {
    const int64_t bytes = (fileRowBytes >> m) * (height >> m);
    if (bytes > bytesLeft(*file)) return false;
    file->Seek(int(bytes), FileBuf::SeekCursor);
  }

  int rowBytes = bitmap->rowBytes(), rows = bitmap->height(), capacity = bitmap->pixelBytes();
  if (!readLevel(*file, bitmap->pixels(), rowBytes, rows, capacity)) return false;
  for (int k = 0; k < bitmap->mipCount(); ++k) {
    rowBytes >>= 1;
    rows >>= 1;
    capacity >>= 2;
    if (!readLevel(*file, bitmap->mip(k), rowBytes, rows, capacity)) return false;
  }
  bitmap->markDirty();
  FlushCache(0);
  return true;
}
