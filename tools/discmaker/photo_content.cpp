#include "tools/discmaker/photo_content.h"

#include <bzlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/discmaker/cdlayout.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/osd_content.h"

namespace dm {
namespace {

// The palette's ramps of 32 shades: 1..31 the studio backdrop (0 unused), then three skin tones,
// hair, greys (the silhouette, eyes and numbers), and one ramp for each of the first two clubs of
// the table.
enum Ramp { RampBackdrop = 0, RampSkin = 1, RampHair = 4, RampGrey = 5, RampClub = 6, kRamps = 8 };
constexpr int kShades = 32;

Rgba rampColour(const ClubTable &table, int ramp) {
  static const Rgba kFixed[6] = {{70, 96, 128, 255}, {236, 196, 160, 255}, {196, 140, 96, 255},
                                 {120, 78, 50, 255}, {70, 46, 30, 255},    {232, 232, 232, 255}};
  if (ramp < RampClub) return kFixed[ramp];
  const size_t club = size_t(ramp - RampClub);
  if (club >= table.clubs.size()) return {128, 128, 128, 255};
  const auto &c = table.clubs[club].colour;
  return {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255};
}

int shadeIndex(int ramp, float light) {
  return ramp * kShades + std::clamp(int(std::lround(light * (kShades - 1))), ramp == RampBackdrop ? 1 : 0, kShades - 1);
}

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

// The club ramp of a player: his club's place among the table's first two clubs.
int clubRamp(const ClubTable &table, int club) {
  for (size_t k = 0; k < table.clubs.size() && k < 2; ++k)
    if (table.clubs[k].id == club) return RampClub + int(k);
  return RampGrey;
}

// The screen picture of one photo, x right and y down: palette indices.
int photoTexel(int x, int y, int skin, int hair, int shirt, bool silhouette, const Lettering &number) {
  const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
  const float shoulders = ellipse(fx, fy, 64, 152, 64, 56), head = ellipse(fx, fy, 64, 54, 27, 33);
  const bool neck = fx > 51 && fx < 77 && fy > 74 && fy < 104;
  const bool ear = ellipse(fx, fy, 37, 58, 5, 9) <= 1.0f || ellipse(fx, fy, 91, 58, 5, 9) <= 1.0f;
  if (silhouette) {
    if (head <= 1.0f || neck || ear || shoulders <= 1.0f) return shadeIndex(RampGrey, 0.45f - fy / 640.0f);
    return shadeIndex(RampBackdrop, 0.9f - fy / 200.0f);
  }
  if (head <= 1.0f) {
    // Hair over the crown, cut at a height that differs between players.
    const float hairline = 30.0f + float(hair % 4) * 3.0f;
    if (fy < hairline || (fy < hairline + 10 && (fx < 42 || fx > 86))) return shadeIndex(RampHair, 0.3f + 0.3f * (1.0f - head));
    if (ellipse(fx, fy, 53, 54, 3.5f, 2.5f) <= 1.0f || ellipse(fx, fy, 75, 54, 3.5f, 2.5f) <= 1.0f)
      return shadeIndex(RampGrey, 0.05f);
    if (fy > 72 && fy < 75 && fx > 55 && fx < 73) return shadeIndex(RampSkin + skin, 0.35f);
    if (fx > 62 && fx < 66 && fy > 56 && fy < 66) return shadeIndex(RampSkin + skin, 0.6f);
    return shadeIndex(RampSkin + skin, 0.95f - 0.4f * head - (fx - 40) / 300.0f);
  }
  if (ear) return shadeIndex(RampSkin + skin, 0.7f);
  if (neck && shoulders > 1.0f) return shadeIndex(RampSkin + skin, 0.55f);
  if (shoulders <= 1.0f) {
    // The collar, then the number on the chest.
    if (neck && fy < 106) return shadeIndex(RampSkin + skin, 0.5f);
    if (std::fabs(shoulders - ellipse(64, 98, 64, 152, 64, 56)) < 0.03f && std::fabs(fx - 64) < 20) return shadeIndex(RampGrey, 0.9f);
    if (number.at(x - (128 - number.width) / 2, y - 104) >= 128) return shadeIndex(RampGrey, 1.0f);
    return shadeIndex(shirt, 0.9f - 0.5f * shoulders);
  }
  return shadeIndex(RampBackdrop, 0.9f - fy / 200.0f);
}

const PlayerRow *rosteredPlayer(const ClubTable &table, int id) {
  if (id < 0 || id >= kCreatedPhoto || size_t(id) >= table.players.size()) return nullptr;
  const PlayerRow &p = table.players[size_t(id)];
  for (const ClubRow &c : table.clubs)
    if (c.id == p.club && std::find(c.roster.begin(), c.roster.end(), id) != c.roster.end()) return &p;
  return nullptr;
}

Bytes compress(const Bytes &picture) {
  Bytes out(picture.size() + picture.size() / 100 + 600);
  unsigned size = unsigned(out.size());
  const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.data()), &size,
                                          const_cast<char *>(reinterpret_cast<const char *>(picture.data())),
                                          unsigned(picture.size()), 1, 0, 30);
  if (rc != BZ_OK) {
    std::fprintf(stderr, "discmaker: a photo cannot be compressed (bzip2 error %d)\n", rc);
    return {};
  }
  out.resize(size);
  return out;
}

ClubTable clubTable() {
  ClubTable t;
  std::string why;
  if (!loadClubTable(t, why)) std::fprintf(stderr, "discmaker: %s; the photos show no players\n", why.c_str());
  return t;
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const Bytes *findFile(const std::vector<PackageItem> &files, const std::string &name) {
  for (const PackageItem &f : files)
    if (f.name == name) return &f.bytes;
  return nullptr;
}

}  // namespace

Bytes photoPalette(const ClubTable &table) {
  Bytes out;
  for (int i = 0; i < 256; ++i) {
    const int ramp = i / kShades, shade = i % kShades;
    const Rgba c = i == 0 ? Rgba{0, 0, 0, 0} : mix({0, 0, 0, 255}, rampColour(table, ramp), 0.2f + 0.8f * float(shade) / (kShades - 1));
    put32(out, gstColor32(c));
  }
  return out;
}

Bytes photoPicture(const ClubTable &table, int id) {
  const PlayerRow *p = rosteredPlayer(table, id);
  Lettering number;
  if (p) number = letter(p->shirt == 100 ? "00" : std::to_string(p->shirt), "DejaVuSans-Bold.ttf", 20, 16, 20);
  const int skin = p ? p->id % 3 : 0, hair = p ? p->id * 7 / 3 : 0, shirt = p ? clubRamp(table, p->club) : RampGrey;
  Bytes out(kPhotoBytes);
  for (int y = 0; y < kPhotoSide; ++y)
    for (int x = 0; x < kPhotoSide; ++x)  // stored bottom row first: v grows upward on screen
      out[size_t(kPhotoSide - 1 - y) * kPhotoSide + size_t(x)] = uint8_t(photoTexel(x, y, skin, hair, shirt, !p, number));
  return out;
}

Bytes photosFile(const ClubTable &table) {
  const Bytes generic = compress(photoPicture(table, kCreatedPhoto));
  Bytes out;
  for (int id = 0; id < kPhotoCount; ++id) {
    const Bytes stream = rosteredPlayer(table, id) ? compress(photoPicture(table, id)) : generic;
    out.insert(out.end(), stream.begin(), stream.end());
  }
  return out;
}

std::vector<PackageItem> photoFiles(const ClubTable &table) {
  return {{"photoPal.dat", photoPalette(table)}, {"photos.dat", photosFile(table)}};
}

void addPhotoFiles(std::vector<DiscItem> &items, const std::string &data) {
  Bytes pack;
  writePackage(photoFiles(clubTable()), pack);
  items.push_back({data + "DATAFE/PHOTOS.TEX", pack});
}

bool photoStreamOffsets(const Bytes &photos, std::vector<uint32_t> &offsets, std::string &why) {
  offsets.clear();
  size_t at = 0;
  Bytes picture(kPhotoBytes + 1);
  while (at < photos.size()) {
    const int id = int(offsets.size());
    bz_stream s{};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return why = "bzip2 cannot start", false;
    s.next_in = const_cast<char *>(reinterpret_cast<const char *>(photos.data() + at));
    s.avail_in = unsigned(photos.size() - at);
    s.next_out = reinterpret_cast<char *>(picture.data());
    s.avail_out = unsigned(picture.size());
    const int rc = BZ2_bzDecompress(&s);
    const unsigned used = s.total_in_lo32, made = s.total_out_lo32;
    BZ2_bzDecompressEnd(&s);
    if (rc != BZ_STREAM_END) return why = "photo " + std::to_string(id) + " is not a whole bzip2 stream", false;
    if (made != unsigned(kPhotoBytes))
      return why = "photo " + std::to_string(id) + " unpacks to " + std::to_string(made) + " bytes, not 16384", false;
    offsets.push_back(uint32_t(at));
    at += used;
  }
  if (offsets.size() != size_t(kPhotoCount))
    return why = "photos.dat holds " + std::to_string(offsets.size()) + " photos, not 420", false;
  offsets.push_back(uint32_t(photos.size()));
  return true;
}

std::string photoOffsetsCode(const std::vector<uint32_t> &offsets) {
  std::string code =
      "// The photo offsets into photos.dat, written by the disc tool from the disc's DATAFE/PHOTOS.TEX;\n"
      "// do not edit.\n";
  for (size_t i = 0; i < offsets.size(); ++i) code += std::to_string(offsets[i]) + (i % 10 == 9 ? "u,\n" : "u, ");
  code += "\n";
  return code;
}

bool photoOffsetsFromDisc(const std::string &disc, std::string &code, std::string &why) {
  const std::string path = disc + "/" + kDataFolder + "/DATAFE/PHOTOS.TEX";
  Bytes pack;
  std::vector<PackageItem> files;
  if (!readFile(path, pack)) return why = path + " cannot be read", false;
  if (!readPackage(pack, files, why)) return why = path + ": " + why, false;
  const Bytes *photos = findFile(files, "photos.dat");
  std::vector<uint32_t> offsets;
  if (!photos) return why = path + ": no photos.dat", false;
  if (!photoStreamOffsets(*photos, offsets, why)) return why = path + ": " + why, false;
  code = photoOffsetsCode(offsets);
  return true;
}

std::vector<std::string> checkPhotoFile(const std::string &rel, const Bytes &bytes) {
  if (!endsWith(rel, "DATAFE/PHOTOS.TEX")) return {};
  std::vector<PackageItem> files;
  std::string why;
  if (!readPackage(bytes, files, why)) return {rel + ": package " + why};
  std::vector<std::string> problems;
  const Bytes *palette = findFile(files, "photoPal.dat"), *photos = findFile(files, "photos.dat");
  if (!palette || palette->size() != 1024) problems.push_back(rel + ": photoPal.dat is not a 1024-byte palette");
  std::vector<uint32_t> offsets;
  if (!photos) problems.push_back(rel + ": photos.dat is missing");
  else if (!photoStreamOffsets(*photos, offsets, why)) problems.push_back(rel + ": " + why);
  return problems;
}

}  // namespace dm
