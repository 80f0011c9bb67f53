// The player photographs of the display and the menus: at start-up each rostered player's
// compressed photo is copied out of the photo package; on request one is unpacked into one of five
// 128 x 128 8-bit bitmaps that share the photo palette. Each bitmap remembers whose photo it holds,
// so asking again for the same player in the same slot costs one comparison.
#pragma once

#include <cstdint>

class IeBitmap;
class IePalette;
class Package;

// Byte offsets into "photos.dat" by photo index (a player id), the file's length last.
constexpr int kPhotoOffsets = 421;
extern const uint32_t photoOffsets[kPhotoOffsets];

class PhotoManager {
 public:
  static constexpr int kPlayers = 24;  // 0..11 home, 12..23 away
  static constexpr int kSlots = 5;
  static constexpr int kSide = 128, kPhotoBytes = kSide * kSide;
  // The photo of created players, and of any id the photo table does not hold.
  static constexpr int kGenericPhoto = 419;
  static constexpr uint8_t kEmpty = 255;

  PhotoManager();
  virtual ~PhotoManager();
  PhotoManager(const PhotoManager &) = delete;
  PhotoManager &operator=(const PhotoManager &) = delete;

  // From the disc's photo package; what cannot be read is left out with a message.
  void init();
  // From a loaded photo package (null: no photos); drops what an earlier init made.
  void init(const Package *pack);
  // Player `player`'s photo in `slot`, unpacked unless the slot holds him already. A slot of 5 or
  // more gives slot 4's bitmap and a negative one slot 0's, loading nothing. A photo that does not
  // unpack shows the generic photo, and the slot stays unclaimed so that the next call tries again.
  IeBitmap *load(int player, int slot);
  // The slot's bitmap, clamped as in load; nothing loaded.
  IeBitmap *getBitmap(int slot);
  // The bitmaps, palette and photos dropped.
  void release();

  uint8_t **m_compressed;  // player k's photo; entry kPlayers: the generic photo
  int32_t m_compressedSize[kPlayers + 1] = {};
  IeBitmap **m_bitmaps;
  int8_t m_slotPlayer[kSlots];  // 255 (-1): none
  IePalette *m_palette = nullptr;
  int32_t m_unpacked = 0;  // photos unpacked so far

 private:
  bool unpack(int entry, IeBitmap *bitmap);
};

extern PhotoManager g_photoMgr;
