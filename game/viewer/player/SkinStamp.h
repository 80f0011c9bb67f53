// A skin stamp paints one player's skin texture (arms and legs) into a slot of the shared left or
// right skin decal texture: his skin tone as the base, then his tattoos, sleeves, rubber bands,
// finger tape, compression shorts and socks cut from the accessory sheet. The painting is recorded
// twice, from level 0 and from level 1, and the replay the player's distance needs is used.
#pragma once

#include <cstdint>

#include "libraries/graphics/DecalStamp.h"
#include "libraries/graphics/DisplayList.h"

class FileBuf;
class FilePath;
class IeBitmap;
class IeTextureDecal;

class SkinStamp : public IeDecalStamp {
 public:
  enum SockType : int32_t { SockNone = 0, SockLow = 1, SockMid = 2, SockHigh = 3, SockBare = 4 };
  enum StampColor : int32_t { Dark = 0, Light = 1 };
  enum TattooType : int32_t { TattooUpper = 0, TattooLower = 1, TattooBand = 2, TattooWideBand = 3 };
  enum Flags : int32_t {
    FlagTattoos = 1, FlagWhiteSleeve = 2, FlagBlackSleeve = 4, FlagRubberBands = 8, FlagFingerTape = 16,
    FlagCompressionShorts = 32, FlagDarkSocks = 64,
  };
  static constexpr int kSlots = 24;

  // Holds a reference on itself: the owner releases it with decRefCount.
  SkinStamp();
  ~SkinStamp() override;

  // No skin or tattoo; the shared skin textures on first use; the sock outlines widened once.
  void Init();
  // The base skin; the skin textures (if still without a picture) at twice its size, 3 mips.
  void SetSkin(IeBitmap *skin);
  IeBitmap *skin() const { return m_skin; }

  // The tattoo file: member 0 a table of (left, right) tattoo ids per player id, the images after.
  static bool LoadTattoos(const FilePath &file);
  static void UnloadTattoos();
  static bool TattoosLoaded() { return s_tattooFile != nullptr; }
  // The player's two tattoo ids; both -1 without a tattoo file or outside the table.
  static void FindTattoo(int playerIndex, short &left, short &right);
  // Tattoo id -1 (or no file): none. A negative id is the wide-band form of image (id & 0x7FFF).
  // The stamp paints the left skin texture when left is set, else the right.
  void SetTattoo(short id, bool left);
  void SetTattoo(IeBitmap *tattoo, bool left);
  IeBitmap *tattoo() const { return m_tattoo; }
  int tattooKind() const { return m_tattooKind; }

  static bool LoadAccessoryDecalSheet(const char *name);
  static void ReleaseAccessoryDecalSheet();

  // Both recordings of the player's skin into his slot.
  void PaintSkin(SockType sock, int flags, int slot);
  void CreateSkinStamp(SockType sock, int flags, int slot, int pass);
  // Whether level 0 is needed at that distance (feet).
  void TestMipZeroNeeded(float distance);
  bool mipZeroNeeded() const { return m_levelZeroNeeded != 0; }
  // Replays the level-0 recording when it is needed, else the level-1 one.
  void draw(IeRenderVU *renderer) override;
  IeDisplayList *replayList() override { return &m_list[m_levelZeroNeeded ? 0 : 1]; }
  const IeDisplayList &list(int pass) const { return m_list[pass ? 1 : 0]; }

  static inline IeTextureDecal *s_ltSkinTex = nullptr;
  static inline IeTextureDecal *s_rtSkinTex = nullptr;
  static inline FileBuf *s_tattooFile = nullptr;
  static inline IeBitmap *s_accessoryBitmap = nullptr;

  // The accessory sheet's rectangles (pixels, y counted from the sheet's last row).
  static const DecalRect s_whiteSleeve, s_blackSleeve, s_compShortFr, s_compShortBk, s_rubberBands, s_fingerTape,
      s_sockBody, s_sockTop, s_sockLogo;
  // The tattoo image's rectangles and their places on the skin (fractions, y from the last row).
  static const DecalRect s_tattoo[4], s_tattooStamp[4];

 private:
  void DrawTattoos();
  void PlaceTattoo(TattooType type);
  void DrawSleeve(StampColor color);
  void DrawRubberBands();
  void DrawFingerTape();
  void DrawCompressionShorts();
  void DrawSocks(SockType type, StampColor color);

  IeBitmap *m_skin = nullptr;    // not referenced: a slot of the skin-tone switch
  IeBitmap *m_tattoo = nullptr;  // one reference
  IeDisplayList m_list[2] = {IeDisplayList("skin stamp level 0"), IeDisplayList("skin stamp level 1")};
  int32_t m_tattooKind = 0;  // 0 none, 1 normal, 2 wide band
  int32_t m_levelZeroNeeded = 0;
};
