#include "tools/discmaker/created_content.h"

#include <cmath>
#include <cstdlib>

#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

namespace {

constexpr int kFace = 256;
// Palette of a face: skin ramp 0-191, dark ramp 192-223 (hair, brows), light ramp 224-247, lips and
// eyes 248-255.
constexpr int kSkinEntries = 192, kDarkFirst = 192, kLightFirst = 224, kLipFirst = 248;

const Rgba kSkin[5] = {{238, 200, 170}, {205, 150, 110}, {170, 115, 80}, {125, 82, 55}, {85, 55, 38}};
const Rgba kHairColours[4] = {{20, 18, 16}, {90, 55, 30}, {215, 180, 100}, {160, 60, 25}};

Bytes package(const std::vector<PackageItem> &items) {
  Bytes out;
  writePackage(items, out);
  return out;
}

std::vector<Rgba> facePalette(Rgba skin) {
  std::vector<Rgba> p(256);
  for (int i = 0; i < kSkinEntries; ++i) p[size_t(i)] = mix(mix(skin, {0, 0, 0}, 0.55f), mix(skin, {255, 255, 255}, 0.3f), float(i) / (kSkinEntries - 1));
  for (int i = 0; i < 32; ++i) p[size_t(kDarkFirst + i)] = mix({0, 0, 0}, {130, 90, 60}, float(i) / 31);
  for (int i = 0; i < 24; ++i) p[size_t(kLightFirst + i)] = mix({150, 150, 150}, {255, 255, 255}, float(i) / 23);
  const Rgba extra[8] = {{150, 60, 60}, {180, 80, 80}, {120, 40, 45}, {200, 110, 100},
                         {40, 70, 120}, {60, 110, 60}, {90, 60, 30}, {250, 250, 245}};
  for (int i = 0; i < 8; ++i) p[size_t(kLipFirst + i)] = extra[i];
  return p;
}

// A face seen flat, its rows from the chin up (the first row is the chin, as the head's texture
// coordinates take it): shaded skin, a mouth, a nose, two eyes with whites and brows.
int faceIndex(int x, int y) {
  auto inEllipse = [](int x, int y, int cx, int cy, int rx, int ry) {
    const float dx = float(x - cx) / float(rx), dy = float(y - cy) / float(ry);
    return dx * dx + dy * dy <= 1.0f;
  };
  for (int side : {-1, 1}) {
    const int cx = 128 + side * 44;
    if (inEllipse(x, y, cx, 136, 8, 8)) return kLipFirst + 4;                  // iris
    if (inEllipse(x, y, cx, 136, 20, 10)) return kLipFirst + 7;                // white
    if (y >= 154 && y < 160 && std::abs(x - cx) < 24) return kDarkFirst + 6;   // brow
  }
  if (inEllipse(x, y, 128, 52, 30, 8)) return kLipFirst + (y > 52 ? 0 : 1);  // lips
  if (inEllipse(x, y, 128, 96, 10, 14)) return kSkinEntries - 40;            // nose
  // Lighter in the middle, darker to the sides, the chin and the crown.
  const float dx = float(x - 128) / 128.0f, dy = float(y - 116) / 140.0f;
  const float light = 1.0f - 0.6f * (dx * dx + dy * dy);
  return int(std::lround(std::fmax(0.0f, std::fmin(1.0f, light)) * (kSkinEntries - 1)));
}

// A 32-bit image with alpha drawn where `on` says, in `ink` lit by row.
Bytes decal(int w, int h, Rgba ink, const std::function<bool(int x, int y)> &on) {
  return encodeGst(directGst(w, h, kPsmCT32, 0, 2 /* has alpha */, [=](int x, int y) {
    if (!on(x, y)) return Rgba{0, 0, 0, 0};
    return mix(ink, {255, 255, 255}, 0.15f * float((x / 4 + y / 4) % 2));
  }));
}

}  // namespace

Bytes createdSkinTones() {
  Bytes out;
  for (const Rgba &skin : kSkin) {
    const Bytes image = encodeGst(indexedGst(kFace, kFace, kPsmT8, 0, 0, facePalette(skin), faceIndex));
    out.insert(out.end(), image.begin(), image.end());
  }
  return out;
}

Bytes createdHair() {
  std::vector<PackageItem> items;
  // Rows from the first: the image's first row lies just above the mouth, its last on the crown;
  // the face shows through below the hairline, and the sides come down to the eyes.
  for (int shape = 0; shape < 6; ++shape)
    for (int colour = 0; colour < 4; ++colour) {
      const int line = 96 - shape * 5;  // the hairline's row
      items.push_back({"hair" + std::to_string(shape) + std::to_string(colour) + ".gst",
                       decal(256, 128, kHairColours[colour], [=](int x, int y) {
                         const int dip = shape % 2 ? (std::abs(x - 128) < 40 ? 10 : 0) : 0;
                         return y >= line - dip || ((x < 24 || x >= 232) && y >= 40);
                       })});
    }
  return package(items);
}

Bytes createdFacialHair() {
  static const int kSize[6][2] = {{128, 64}, {64, 32}, {128, 128}, {128, 64}, {128, 64}, {32, 32}};
  std::vector<PackageItem> items;
  for (int style = 0; style < 6; ++style)
    for (int colour = 0; colour < 4; ++colour) {
      const int w = kSize[style][0], h = kSize[style][1];
      items.push_back({"fhair" + std::to_string(style + 1) + std::to_string(colour) + ".gst",
                       decal(w, h, kHairColours[colour], [=](int x, int y) {
                         // A beard: a band round the rim with a gap for the mouth; small styles a patch.
                         if (style == 1 || style == 5) return (x + y) % 3 != 0;
                         const float dx = float(x - w / 2) / float(w / 2), dy = float(y - h) / float(h);
                         const float r = dx * dx + dy * dy;
                         return r < 1.0f && (r > 0.35f || style == 2);
                       })});
    }
  items.push_back({"nosestrip.gst", decal(64, 32, {235, 225, 205}, [](int, int y) { return y >= 8 && y < 24; })});
  return package(items);
}

Bytes createdTattooParts() {
  std::vector<PackageItem> items;
  auto part = [&](const std::string &name, int w, int h, int first, int entries, Rgba ink,
                  const std::function<bool(int, int)> &on) {
    // The part's first entry is clear: the skin shows through around the ink.
    std::vector<Rgba> colours(256, Rgba{0, 0, 0, 0});
    for (int i = 1; i < entries; ++i) colours[size_t(first + i)] = mix(ink, {0, 0, 0}, float(i) / float(entries));
    items.push_back({name, encodeGst(indexedGst(w, h, kPsmT8, 0, 2, colours, [=](int x, int y) {
                       return on(x, y) ? first + 1 + (x + y) % 8 : first;
                     }))});
  };
  for (int i = 0; i < 21; ++i)
    part("left" + std::to_string(i) + ".gst", 32, 32, 0, 85, {30, 40, 110},
         [i](int x, int y) { return (x - 8 - i % 16) * (x - 8 - i % 16) + (y - 16) * (y - 16) < 40; });
  for (int i = 0; i < 21; ++i)
    part("right" + std::to_string(i) + ".gst", 32, 32, 85, 85, {110, 20, 30},
         [i](int x, int y) { return std::abs(x - y) < 2 + i % 4; });
  for (int i = 0; i < 13; ++i)
    part("band" + std::to_string(i) + ".gst", 64, 32, 170, 86, {20, 90, 40},
         [i](int x, int y) { return (y / 4 + x / 8 + i) % 3 == 0; });
  return package(items);
}

}  // namespace dm
