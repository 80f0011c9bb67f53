// The texture reader over any image: at full size, reduced by a level and with a level fewer, into a
// new bitmap and into one that already holds an image. Once the bitmaps are gone, nothing the loads
// made is left.
#include <climits>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/filebuf.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(texture) {
  std::vector<char> bytes(data, data + size);
  const fuzz::MemoryMark mark;
  for (int reduction : {0, 1, -1, 3, INT_MIN}) {
    FileBuf file(bytes.data(), unsigned(bytes.size()));
    IeBitmap bitmap;
    if (IeGstFile::loadBitmapReduced(&file, &bitmap, reduction) && bitmap.pixels()) {
      if (int64_t(bitmap.rowBytes()) * bitmap.height() > bitmap.pixelBytes())
        fuzz::finding("a loaded texture's rows run past its pixels");
      if (file.m_cursor > file.m_data + file.m_size) fuzz::finding("the texture reader read past its file");
    }
  }
  {
    FileBuf file(bytes.data(), unsigned(bytes.size()));
    IeBitmap bitmap(16, 8, 0x13, 0, 2);  // 8-bit indexed, two mip levels
    (void)IeGstFile::loadBitmap(&file, &bitmap);
  }
  mark.expectUnchanged("the texture reader");
}
