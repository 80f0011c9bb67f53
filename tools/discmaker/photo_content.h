// The player photographs on the stand-in disc: DATAFE/PHOTOS.TEX, a package of "photoPal.dat" (the
// 256 photo colours in plain index order) and "photos.dat" (one bzip2 stream a photo id, 0..419,
// back to back, each unpacking to a 128 x 128 picture of palette indices, bottom row first).
//
// The rostered players' photos are head shots drawn here: a face and shoulders in the club's
// colours with the shirt number on the chest. Every other id, and id 419 (the created players'),
// is one grey silhouette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {

constexpr int kPhotoSide = 128, kPhotoBytes = kPhotoSide * kPhotoSide;
constexpr int kPhotoCount = 420, kCreatedPhoto = 419;

// 1024 bytes: entry i at byte 4 i, R | G << 8 | B << 16 | A << 24 with A in 0..128.
Bytes photoPalette(const ClubTable &table);
// Photo `id`'s picture: 16384 palette indices, bottom row first.
Bytes photoPicture(const ClubTable &table, int id);
// photos.dat: every id's stream.
Bytes photosFile(const ClubTable &table);
// "photoPal.dat" and "photos.dat".
std::vector<PackageItem> photoFiles(const ClubTable &table);
// Adds DATAFE/PHOTOS.TEX below the data folder.
void addPhotoFiles(std::vector<DiscItem> &items, const std::string &data);

// The photo offsets of a photos.dat, found by unpacking its streams one after another: one offset a
// stream and the file's length last. False, with the reason, when a stream is damaged, unpacks to
// other than 16384 bytes, or the file does not hold exactly 420 of them.
bool photoStreamOffsets(const Bytes &photos, std::vector<uint32_t> &offsets, std::string &why);
// The offsets as the game compiles them in.
std::string photoOffsetsCode(const std::vector<uint32_t> &offsets);
// The same from a disc's PHOTOS.TEX; false with the reason.
bool photoOffsetsFromDisc(const std::string &disc, std::string &code, std::string &why);

// --verify: the palette's size, every stream of photos.dat.
std::vector<std::string> checkPhotoFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
