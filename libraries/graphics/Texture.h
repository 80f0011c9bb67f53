#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Object.h"

class IeBitmap;
class IeRenderVU;

// The material-side view of a bitmap: it holds one reference on the bitmap
// and the GS texture registers drawn with it. TEX0, MIPTBP1, MIPTBP2 and
// CLAMP live in a register block in main memory, written through the
// uncached alias so that the renderer's packets read every change; they are
// rebuilt from the surface cache whenever the bitmap is placed anew.
class IeTexture : public IeObject {
 public:
  // The register block, in this order.
  struct Registers {
    uint64_t tex0, miptbp1, miptbp2, clamp;
  };
  enum TextureFunction : int32_t { Modulate = 0, Decal = 1, Highlight = 2, Highlight2 = 3, Modulate2 = 4 };
  enum TextureFilter : int32_t {
    Nearest = 0,
    Linear = 1,
    NearestMipmapNearest = 2,
    NearestMipmapLinear = 3,
    LinearMipmapNearest = 4,
    LinearMipmapLinear = 5,
  };
  enum TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, RegionClamp = 2, RegionRepeat = 3 };
  // Flag bits.
  static constexpr int16_t kPerspective = 1;
  static constexpr int16_t kComputedLOD = 2;

  // Modulate, linear filters, repeat in both directions, perspective
  // correction on and computed level of detail with L = 0.
  IeTexture();
  explicit IeTexture(IeBitmap *bitmap);
  // The bitmap registered under the name, else read from the texture file
  // of that name, else the default bitmap.
  explicit IeTexture(const std::string &name);
  ~IeTexture() override;
  IeTexture(const IeTexture &) = delete;
  IeTexture &operator=(const IeTexture &) = delete;

  // Drops the old bitmap's reference and takes one on the new; a mip-mapped
  // bitmap turns the plain minification filters into their mipmap forms.
  void attachBitmap(IeBitmap *bitmap);
  void attachBitmap(const std::string &name);
  void detachBitmap();
  // Makes the bitmap resident; the registers follow when it was placed anew.
  // The bitmap's result.
  bool cache();
  // The bitmap's reserve in the active cache unit's area, then the registers.
  virtual bool reserve();
  // Makes the texture ready to draw (a rendered texture draws itself).
  virtual void draw(IeRenderVU *renderer);
  // The texture's register packet (7 quadwords: a DMA tag with FLUSHE and
  // DIRECT 6, then TEX0_1, MIPTBP1_1, MIPTBP2_1, CLAMP_1 and TEX1_1) at p.
  void setCurrent(qwordU *&p) const;
  // TEX0, TEX1, MIPTBP1 and MIPTBP2 from the bitmap's place in graphics
  // memory.
  void setRegisters();

  void setTextureFunction(TextureFunction f);
  void setMagFilter(TextureFilter f);
  void setMinFilter(TextureFilter f);
  void setWrapU(TextureWrapMode m);
  void setWrapV(TextureWrapMode m);
  void enablePerspectiveCorrection(bool on);
  // The bitmap is a render target (drawn into, not uploaded).
  bool isRenderedTexture() const;

  // The GS computes the level from the depth: LCM 0, L clamped to 0..3,
  // K = -4.0.
  void useComputedLOD(int16_t l);
  // Clamped to -96..96 (1/16 levels).
  void setLODBias(int16_t bias);
  // K from a poly group's level-of-detail base (1/16 levels), the global
  // field-of-view term and the biases; only with computed level of detail.
  void setComputedLODBase(int16_t base);
  // K in 1/16 levels (sign-extended from its 12 bits).
  int16_t computedLOD() const;
  // The projection's horizontal screen scale gives the field-of-view term.
  static void setGlobalLODFov(float scale);
  static void setGlobalLODBias(int16_t bias);

  IeBitmap *bitmap() const { return m_bitmap; }
  TextureFunction textureFunction() const { return m_function; }
  TextureFilter minFilter() const { return m_minFilter; }
  TextureFilter magFilter() const { return m_magFilter; }
  int16_t flags() const { return m_flags; }
  int16_t lodBias() const { return m_lodBias; }
  uint64_t tex0() const { return m_regs->tex0; }
  uint64_t tex1() const { return m_tex1; }
  uint64_t clamp() const { return m_regs->clamp; }
  uint64_t miptbp1() const { return m_regs->miptbp1; }
  uint64_t miptbp2() const { return m_regs->miptbp2; }
  // The block the texture's packet sends (a switch may use its second).
  const Registers &registersInUse() const { return *m_inUse; }
  uint32_t uploadSerial() const { return m_serial; }

  // The program-wide bitmap cache: bitmaps shared by file name, each held
  // with one reference by the cache; entries are never removed.
  // The bitmap registered under the name, or null (a miss adds nothing).
  static IeBitmap *findBitmap(const std::string &name);
  // The named texture file read into a new bitmap and registered under the
  // name; null when the file cannot be read.
  static IeBitmap *loadBitmap(const std::string &name);
  // "~~DB~~", made on first use: 8 x 8 16-bit opaque red and black.
  static IeBitmap *defaultBitmap();

  static int16_t s_mipmapLODBias;
  static int16_t s_mipmapLODFov;
  static const char *const DEFAULT_BITMAP;
  static std::map<std::string, IeBitmap *> s_bitmapLookup;

 protected:
  bool mipMapped() const;

  IeBitmap *m_bitmap = nullptr;
  TextureFunction m_function = Modulate;
  TextureFilter m_minFilter = Linear;
  TextureFilter m_magFilter = Linear;
  int16_t m_flags = 0;
  int16_t m_lodBias = 0;
  Registers *m_regs = nullptr;   // uncached, 64-byte aligned
  Registers *m_inUse = nullptr;  // the block setCurrent sends
  uint64_t m_tex1 = 0;
  uint32_t m_serial = 0;  // the bitmap's upload serial the registers were built for
};

// A texture over several bitmaps of which one is active, all streamed
// through one graphics-memory area (by a cache unit): uniforms, skins and
// crowd variants change pictures per drawn object. Each filled slot holds a
// reference; the active bitmap is one of them and holds none of its own.
//
// Double-buffered, the switch has a register block per half of the unit's
// area and draws from the one chosen by switchCache; the images the halves
// hold are recorded as the unit uploads them.
class IeTextureSwitch : public IeTexture {
 public:
  explicit IeTextureSwitch(int slots);
  ~IeTextureSwitch() override;
  // The active bitmap's reserve; every slot is then placed anew, and a
  // double-buffered switch's second block points into the other half.
  bool reserve() override;

  // Replaces the slot's bitmap (growing the slots); the first bitmap also
  // becomes the active one. All slots share the first bitmap's texture set.
  void attachBitmapAt(IeBitmap *bitmap, int slot);
  // Slot i's bitmap becomes the one drawn and is marked for upload (with its
  // palette), so the shared set takes its image at the next cache; an empty
  // or missing slot is ignored.
  void setActive(int slot);
  // A second register block, pages higher in graphics memory.
  void enableDualCache(int16_t pages);
  // Draws from the second block (second != 0) or the first, when
  // double-buffered.
  void switchCache(int second);
  // The cache unit uploaded the active bitmap into half h (0 or 1).
  void uploaded(int half);

  IeBitmap *slot(int i) const { return i >= 0 && i < int(m_slots.size()) ? m_slots[size_t(i)] : nullptr; }
  int slotCount() const { return int(m_slots.size()); }
  int filledCount() const { return m_filled; }
  int16_t mipZeroThreshold() const { return m_mipZeroThreshold; }
  // Level 0 is wanted from this level of detail down (1/16 levels).
  void setMipZeroThreshold(int16_t threshold) { m_mipZeroThreshold = threshold; }
  bool dualCache() const { return m_dual; }
  int block() const { return m_block; }
  int16_t secondBlockOffset() const { return m_secondOffset; }
  // The image the block in use reads: the bitmap last uploaded into its half.
  IeBitmap *residentBitmap() const { return m_resident[m_block]; }
  // Block 0 the primary, 1 the second (null until double-buffered).
  const Registers *registerBlock(int i) const { return i == 0 ? m_regs : m_second; }

 private:
  std::vector<IeBitmap *> m_slots;
  int16_t m_filled = 0;
  int16_t m_mipZeroThreshold = 16;  // 1/16 levels
  bool m_dual = false;
  int m_block = 0;
  int16_t m_secondOffset = 0;  // blocks
  IeBitmap *m_resident[2] = {};  // not counted: the slots hold them
  Registers *m_second = nullptr;
};
