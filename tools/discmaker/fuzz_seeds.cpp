#include "tools/discmaker/fuzz_seeds.h"
#include "tools/discmaker/heads_content.h"

#include <cstdio>

#include "tools/discmaker/bank_writer.h"
#include "tools/discmaker/created_content.h"
#include "tools/discmaker/speech_writer.h"
#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {

namespace {

// Larger files only slow the fuzzer: it mutates within a bounded length.
constexpr size_t kLargestSeed = 96 << 10;

bool startsWith(const Bytes &b, const char *magic) {
  for (size_t i = 0; magic[i]; ++i)
    if (i >= b.size() || b[i] != uint8_t(magic[i])) return false;
  return true;
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseName(const std::string &rel) { return rel.substr(rel.rfind('/') + 1); }

struct Seeds {
  std::string dir;
  bool ok = true;
  void put(const std::string &target, const std::string &name, const Bytes &bytes) {
    if (bytes.size() <= kLargestSeed) ok = writeFile(dir, target + "/" + name, bytes) && ok;
  }
  // A file by its magic: models and animation files share the "IES1" header, told apart by name.
  void sort(const std::string &name, const Bytes &bytes) {
    if (startsWith(bytes, "GST1")) put("texture", name, bytes);
    if (startsWith(bytes, "IES1")) put(endsWith(name, ".IEA") || endsWith(name, ".iea") ? "animation" : "model", name, bytes);
  }
};

}  // namespace

bool writeFuzzSeeds(const std::string &dir) {
  Seeds seeds{dir};
  for (const DiscItem &item : discContent()) {
    const std::string name = baseName(item.rel);
    seeds.sort(name, item.bytes);
    if (endsWith(name, ".ANI")) seeds.put("cliplib", name, item.bytes);
    if (endsWith(name, ".PAK")) seeds.put("package", name, item.bytes);
    if (endsWith(name, ".UNH") || endsWith(name, ".UNA") || endsWith(name, ".UNL") || name == "TATTOO.TEX")
      seeds.put("uniform", name, item.bytes);
    std::vector<PackageItem> inside;
    std::string problem;
    if (!endsWith(name, ".BNK") && readPackage(item.bytes, inside, problem)) {
      for (size_t i = 0; i < inside.size(); ++i) seeds.sort(name + "." + std::to_string(i) + "." + inside[i].name, inside[i].bytes);
    }
  }
  // The created-player files the tests paint faces and build tattoos from.
  seeds.put("created", "skintones", createdSkinTones());
  seeds.put("created", "hair", createdHair());
  seeds.put("created", "facialhair", createdFacialHair());
  seeds.put("created", "tattooparts", createdTattooParts());
  // Small textures of every pixel mode the reader takes, with mip levels.
  const auto texel = [](int x, int y) { return Rgba{uint8_t(x * 16), uint8_t(y * 16), 90, uint8_t(x == y ? 128 : 255)}; };
  for (int psm : {kPsmCT32, kPsmCT24, kPsmCT16})
    seeds.put("texture", "small_" + std::to_string(psm) + ".gst", encodeGst(directGst(16, 8, psm, 2, 0, texel)));
  const std::vector<Rgba> colours = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}};
  for (int psm : {kPsmT8, kPsmT4})
    seeds.put("texture", "small_" + std::to_string(psm) + ".gst",
              encodeGst(indexedGst(16, 16, psm, 2, 0, colours, [](int x, int y) { return (x + y) % 4; })));
  // A bank of two short sounds, one looping.
  BankSound click, hum;
  click.samples = {0, 12000, -12000, 6000, -3000, 0};
  hum.samples.assign(64, 0);
  for (size_t i = 0; i < hum.samples.size(); ++i) hum.samples[i] = int16_t((i % 8) * 1000 - 4000);
  hum.loops = true;
  hum.group = 2;
  seeds.put("soundbank", "small.bnk", writeBank(kBankRate, {click, hum}));
  seeds.put("speech", "small.spk", writeSpeech(kSpeechRate, {{0, 1, {1, -1, 2}}, {6, 30, {}}, {3, 2, {7, 7, 7, 7}}}));
  // Created-dunk slots of the user's data (196 bytes: in use, 15 pad bytes, an apex pose of 22 rotations
  // as four 4.12 fixed-point shorts, the take-off and landing rows), then a byte choosing the set.
  for (int model = 0; model < 2; ++model)
    for (int row = 0; row < 3; ++row) {
      Bytes slot(16, 0);
      slot[0] = 1;
      for (int bone = 0; bone < 22; ++bone) {
        put16(slot, uint16_t(bone == 3 ? 400 : 0)), put16(slot, 0), put16(slot, 0);
        put16(slot, uint16_t(bone == 3 ? 4076 : 4096));
      }
      put16(slot, uint16_t(row * 5)), put16(slot, uint16_t(row * 4));
      slot.push_back(uint8_t(model));
      seeds.put("createdunk", "slot_" + std::to_string(model) + "_" + std::to_string(row), slot);
    }
  // The statistics file and the defensive playbook as the disc holds them, and their broken forms.
  ClubTable clubs;
  std::string why;
  if (loadClubTable(clubs, why)) {
    for (const DamagedFile &f : damagedStatsFiles(clubs)) seeds.put("stats", "damaged_" + std::to_string(int(f.damage)), f.bytes);
  }
  for (const DamagedPlaybook &b : damagedPlaybooks()) {
    std::string name = std::string("damaged_") + b.name;
    for (char &c : name) c = c == ' ' ? '_' : c;
    seeds.put("defense", name, b.bytes);
  }
  for (const DiscItem &item : discContent()) {
    if (endsWith(item.rel, "STATS.DAT")) seeds.put("stats", "STATS.DAT", item.bytes);
    if (endsWith(item.rel, "DEFENSE.DPB")) seeds.put("defense", "DEFENSE.DPB", item.bytes);
    if (endsWith(item.rel, "PHOTOS.TEX")) seeds.put("photos", "PHOTOS.TEX", item.bytes);
    // The head readers: hair records, a roster player's head record, the delta files.
    if (endsWith(item.rel, "HAIR.DAT")) seeds.put("heads", "HAIR.DAT", item.bytes);
    if (endsWith(item.rel, "HEADS.DAT") && item.runs.size() > 165) seeds.put("heads", "record_165", *item.runs[165]);
    std::vector<PackageItem> members;
    std::string problem;
    if (endsWith(item.rel, "HEADS.MDL") && readPackage(item.bytes, members, problem))
      for (size_t i = 6; i < 10 && i < members.size(); ++i) seeds.put("heads", members[i].name, members[i].bytes);
  }
  if (!seeds.ok) std::fprintf(stderr, "discmaker: cannot write the fuzz seeds into %s\n", dir.c_str());
  return seeds.ok;
}

}  // namespace dm
