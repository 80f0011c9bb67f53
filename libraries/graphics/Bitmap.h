#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"
#include "libraries/math/Rect.h"
#include "platform/gs/regs.h"

class IePalette;
struct IeTextureSet;
class IeSurfaceCache;

// An image in main memory in one of the GS pixel storage modes, with up to
// six mip levels. It is drawn once resident in graphics memory, which the
// surface cache arranges: the bitmap registers there and holds the handle of
// its texture set.
class IeBitmap : public IeObject {
 public:
  enum BitmapFlags : uint32_t {
    ColorKey = 0x1,          // black texels are transparent
    HasAlpha = 0x2,          // set by the 32- and 16-bit formats
    RenderTarget = 0x10,     // drawn into on the GS, never uploaded
    KeepResident = 0x20,     // kept out of least-recently-used release
    SharedSurface = 0x40,    // the surface set belongs to another bitmap
    NoPixels = 0x100,        // no main-memory copy
    MipZeroSkipped = 0x200,  // level 0 not needed this frame
    FrameBuffer0 = 0x400,    // stands for one of the display's buffers
    FrameBuffer1 = 0x800,
    BorrowedPixels = 0x10000,
    Dirty = 0x80000000u,  // main-memory pixels changed: send again on next use
  };
  enum Kind : int32_t { Direct = 1, Indexed = 2 };
  static constexpr int kMaxMips = 6;

  IeBitmap() = default;
  IeBitmap(int width, int height, int psm, int flags, int mips) { create(width, height, psm, flags, mips); }
  ~IeBitmap() override;

  // (Re)defines the image. The same size, mode and mip count on a bitmap that
  // has pixels only replaces the flags (low 16 bits) and keeps pixels and
  // palette; otherwise a change of mode drops the palette. False for a mode
  // the GS does not texture from, an indexed render target, a size whose
  // bytes do not fit an int or a failed allocation.
  bool create(int width, int height, int psm, int flags, int mips);
  // An indexed bitmap takes a palette of 2 to the bits per pixel entries: the
  // old one is released, the new one referenced and marked dirty. False (and
  // nothing changes) otherwise.
  bool attachPalette(IePalette *palette);
  // Bits per pixel of a mode create accepts; 0 for any other.
  static int bitsPerPixelOf(int psm);
  // Leaves graphics memory, drops the registration (a sharing bitmap only
  // forgets the handle) and frees the pixel and mip memory unless it is
  // borrowed or absent.
  void release();
  // The surface cache that held the handle is going: the handle is dropped
  // unused, so that a later cache registers the bitmap afresh.
  void forgetSurfaceSet(const IeTextureSet *set) {
    if (m_surfaceSet != set) return;  // registered again with another cache since
    m_surfaceSet = nullptr;
    m_flags &= ~uint32_t(SharedSurface);
  }
  // A bitmap of the same kind, size, format and mips over this one's pixel
  // memory and palette (its own reference); not registered.
  IeBitmap *clone() const;

  // Level-0 texels. 32-bit alpha reads 0..0xFF from the GS range 0..128;
  // other depths than 4, 8, 16, 24 and 32 read 0 and write nothing.
  unsigned getPixel(int x, int y) const;
  // Marks the bitmap dirty.
  void setPixel(int x, int y, unsigned value);

  // Makes the bitmap resident and current; true when something was loaded
  // or placed by this call.
  bool cache();
  // Releases the texture set from graphics memory, when resident.
  void flush();
  // Registers and takes space in the active cache unit's area; false for
  // render targets and display buffers.
  bool reserve();
  // Copies the resident levels back into main memory, making level-0 memory
  // when there was none.
  void readSurface();
  // The GS register values for this bitmap: the cache's addresses and sizes,
  // TEX0's TCC from the bitmap's alpha, TFX and the rest of TEX1 as given.
  void surfaceInfo(sceGsTex0 &tex0, sceGsTex1 &tex1, sceGsMiptbp1 &miptbp1, sceGsMiptbp2 &miptbp2) const;
  // Uses other's texture set; null ends sharing.
  void shareSurface(IeBitmap *other);
  void registerSurface();
  // Copies a rectangle of the resident CLUT onto itself; now sends it at
  // once even while uploads are being queued. False when not resident.
  bool blitPalette(const Point2I &from, const Point2I &to, int w, int h, bool now);

  uint32_t flags() const { return m_flags; }
  void setFlags(uint32_t f) { m_flags = f; }
  void markDirty() {
    m_flags |= Dirty;
    m_contentSerial = nextContentSerial();
  }
  // Sent again on next use, the pixels unchanged (a texture switch's slot made current).
  void markForUpload() { m_flags |= Dirty; }
  bool isRenderTarget() const { return (m_flags & RenderTarget) != 0; }
  Kind kind() const { return m_kind; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int rowBytes() const { return m_rowBytes; }
  int depth() const { return m_depth; }
  int psm() const { return m_psm; }
  int bitsPerPixel() const { return m_bitsPerPixel; }
  int mipCount() const { return m_mipCount; }
  int pixelBytes() const { return m_pixelBytes; }
  uint8_t *pixels() const { return m_pixels; }
  // Level k + 1 (k = 0 .. mipCount - 1), null past the count.
  uint8_t *mip(int k) const { return k >= 0 && k < m_mipCount && k < kMaxMips ? m_mips[k] : nullptr; }
  IePalette *palette() const { return m_palette; }
  // The registration with the cache in use; null when registered with none or with another.
  IeTextureSet *surfaceSet() const;
  uint32_t uploadSerial() const { return m_uploadSerial; }
  // Changes whenever the picture may have: a new shape, pixels marked dirty, a CLUT copied on the GS.
  // No two bitmaps ever share a value, so a serial seen again is the same picture of the same bitmap.
  uint64_t contentSerial() const { return m_contentSerial; }
  // The next cache counts as a new placement for the textures on it.
  void clearUploadSerial() { m_uploadSerial = 0; }

 private:
  Kind m_kind = Direct;
  uint32_t m_flags = 0;
  int32_t m_width = 0, m_height = 0;
  int32_t m_rowBytes = 0;
  int32_t m_depth = 24;
  int32_t m_psm = 1;
  int32_t m_bitsPerPixel = 24;
  int32_t m_mipCount = 0;
  int32_t m_pixelBytes = 0;
  uint8_t *m_pixels = nullptr;
  uint8_t *m_mips[kMaxMips] = {};
  IePalette *m_palette = nullptr;  // one reference held
  // A registration with a cache other than the one in use is dropped (that cache's set says
  // nothing of this one's memory, and may be gone).
  void dropStaleSet();
  IeTextureSet *m_surfaceSet = nullptr;  // the registration, null when not registered
  uint32_t m_surfaceCacheSerial = 0;  // the serial of the cache the registration is with
  uint32_t m_uploadSerial = 0;           // counts the times cache made it resident
  uint64_t m_contentSerial = nextContentSerial();
  static uint64_t nextContentSerial() { return ++s_contentSerials; }
  static inline uint64_t s_contentSerials = 0;
};
