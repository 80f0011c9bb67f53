#include "game/viewer/overlay/PhotoManager.h"

#include <bzlib.h>

#include <cstdio>
#include <cstring>

#include "game/viewer/cdloc.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/gs/regs.h"

// Written by the disc tool from the photo package it wrote, so that the table and the disc agree.
const uint32_t photoOffsets[kPhotoOffsets] = {
#include "photo_offsets.inc"
};

PhotoManager g_photoMgr;

namespace {

constexpr int kGenericEntry = PhotoManager::kPlayers;
constexpr int kPaletteBytes = 1024;

// The photo index of a player id: the generic photo for created players and for ids the table
// does not hold.
int photoIndex(int id) {
  if (IsCreatedPlayer(id) || id < 0 || id >= PhotoManager::kGenericPhoto) return PhotoManager::kGenericPhoto;
  return id;
}

void report(const char *what) { std::fprintf(stderr, "hoopdemo: DATAFE\\PHOTOS.TEX: %s; the photos are left out\n", what); }

}  // namespace

PhotoManager::PhotoManager() : m_compressed(new uint8_t *[kPlayers + 1]()), m_bitmaps(new IeBitmap *[kSlots]()) {
  std::memset(m_slotPlayer, kEmpty, sizeof m_slotPlayer);
}

// The photos live as long as the program; only the two tables go with the manager.
PhotoManager::~PhotoManager() {
  delete[] m_compressed;
  delete[] m_bitmaps;
}

void PhotoManager::release() {
  for (int k = 0; k <= kPlayers; ++k) {
    delete[] m_compressed[k];
    m_compressed[k] = nullptr;
    m_compressedSize[k] = 0;
  }
  for (int s = 0; s < kSlots; ++s) {
    if (m_bitmaps[s]) m_bitmaps[s]->decRefCount();
    m_bitmaps[s] = nullptr;
  }
  if (m_palette) m_palette->decRefCount();
  m_palette = nullptr;
  std::memset(m_slotPlayer, kEmpty, sizeof m_slotPlayer);
}

void PhotoManager::init() {
  FileBuf file(pathPhotos);
  if (!file.Opened()) report("the package cannot be read");
  init(file.Opened() ? reinterpret_cast<const Package *>(file.m_data) : nullptr);
}

void PhotoManager::init(const Package *pack) {
  release();
  char *data = nullptr;
  unsigned size = 0;
  if (pack) pack->GetFile("photoPal.dat", data, size);
  // A missing palette leaves every colour clear: the photos draw nothing.
  m_palette = new IePalette(256, IePalette::Layout32);
  m_palette->incRefCount();
  if (pack && (!data || size != kPaletteBytes)) report(data ? "photoPal.dat is not a 1024-byte palette" : "photoPal.dat is missing");
  else if (data) m_palette->setEntries(0, 256, data);
  for (int s = 0; s < kSlots; ++s) {
    IeBitmap *b = new IeBitmap(kSide, kSide, gs::PSMT8, 0, 0);
    b->attachPalette(m_palette);
    b->setFlags(b->flags() | IeBitmap::HasAlpha);
    b->incRefCount();
    m_bitmaps[s] = b;
  }
  if (!pack) return;

  char *photos = nullptr;
  unsigned photosSize = 0;
  pack->GetFile("photos.dat", photos, photosSize);
  if (!photos) return report("photos.dat is missing");
  for (int k = 0; k <= kPlayers; ++k) {
    const int index = k == kGenericEntry ? kGenericPhoto : photoIndex(PlayerInfo[k / kRosterSize][k % kRosterSize].m_playerId);
    const uint32_t from = photoOffsets[index], to = photoOffsets[index + 1];
    // A file shorter than the table leaves the photo empty; it then shows the generic one.
    if (to < from || to > photosSize) {
      std::fprintf(stderr, "hoopdemo: DATAFE\\PHOTOS.TEX: photos.dat is too short for photo %d\n", index);
      continue;
    }
    m_compressedSize[k] = int32_t(to - from);
    m_compressed[k] = new uint8_t[to - from ? to - from : 1];
    std::memcpy(m_compressed[k], photos + from, to - from);
  }
}

bool PhotoManager::unpack(int entry, IeBitmap *bitmap) {
  ++m_unpacked;
  unsigned size = kPhotoBytes;
  const int rc = m_compressed[entry]
                     ? BZ2_bzBuffToBuffDecompress(reinterpret_cast<char *>(bitmap->pixels()), &size,
                                                  reinterpret_cast<char *>(m_compressed[entry]),
                                                  unsigned(m_compressedSize[entry]), 0, 0)
                     : BZ_DATA_ERROR;
  bitmap->markDirty();
  FlushCache(0);
  return rc == BZ_OK && size == unsigned(kPhotoBytes);
}

IeBitmap *PhotoManager::load(int player, int slot) {
  if (slot < 0 || slot >= kSlots || !m_bitmaps[0]) return getBitmap(slot);
  IeBitmap *bitmap = m_bitmaps[slot];
  if (player < 0 || player >= kPlayers) player = kGenericEntry;
  if (player != kGenericEntry && m_slotPlayer[slot] == int8_t(player)) return bitmap;
  // A damaged photo is not remembered: the generic one shows meanwhile, and the next call retries.
  if (player != kGenericEntry && unpack(player, bitmap)) {
    m_slotPlayer[slot] = int8_t(player);
    return bitmap;
  }
  m_slotPlayer[slot] = int8_t(kEmpty);
  if (!unpack(kGenericEntry, bitmap)) std::memset(bitmap->pixels(), 0, kPhotoBytes);
  return bitmap;
}

IeBitmap *PhotoManager::getBitmap(int slot) {
  if (slot >= kSlots) slot = kSlots - 1;
  if (slot < 0) slot = 0;
  return m_bitmaps[slot];
}
