#pragma once

#include <string>

class FileBuf;
class IeBitmap;
class Package;

// Reads a GST texture file into a bitmap: a 32-byte header, the palette of
// an indexed image, the base level and the mip levels, each read straight
// into the bitmap's memory. Images can be read reduced by whole mip levels.
class IeGstFile {
 public:
  explicit IeGstFile(const std::string &name) : m_fileName(name) {}
  void setFilename(const std::string &name) { m_fileName = name; }

  // The named file (from the package when one is set, else s_path + name)
  // at full size, or reduced.
  bool load(IeBitmap *bitmap);
  bool loadReduced(IeBitmap *bitmap, int reduction);

  // One image from the buffer's cursor; the buffer stays the caller's and is
  // left after the image, or where a failure stopped.
  static bool loadBitmap(FileBuf *file, IeBitmap *bitmap);
  // A positive reduction halves the size that many times, passing over the
  // largest levels; a negative one keeps the size and reads that many fewer
  // mip levels. Either is limited by the file's mip levels.
  static bool loadBitmapReduced(FileBuf *file, IeBitmap *bitmap, int reduction);
  // The package texture files are read from; null reads files.
  static void setGstPack(const Package *package) { s_package = package; }

  static std::string s_path;
  static const Package *s_package;
  static const char *const GST_MAGIC;

 private:
  std::string m_fileName;
};
