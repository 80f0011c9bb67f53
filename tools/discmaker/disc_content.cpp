#include "tools/discmaker/disc_content.h"

#include <cstdio>
#include <filesystem>

#include "tools/discmaker/ani_library.h"
#include "tools/discmaker/arena_content.h"
#include "tools/discmaker/bank_writer.h"
#include "tools/discmaker/speech_writer.h"
#include "tools/discmaker/cdlayout.h"
#include "tools/discmaker/frontend_content.h"
#include "tools/discmaker/heads_content.h"
#include "tools/discmaker/icon_content.h"
#include "tools/discmaker/iea_writer.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/model_content.h"
#include "tools/discmaker/osd_content.h"
#include "tools/discmaker/overlay_content.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/photo_content.h"
#include "tools/discmaker/playbook_writer.h"
#include "tools/discmaker/people_content.h"
#include "tools/discmaker/player_content.h"
#include "tools/discmaker/stats_writer.h"
#include "tools/discmaker/zone_writer.h"

namespace fs = std::filesystem;

namespace dm {
namespace {

// Ends in a slash so that a relative name can be appended directly: "SOUND/CROWD1.BNK" becomes
// HOOPDEMO/GAMEDATA/SOUND/CROWD1.BNK.
const std::string kData = std::string(kDataFolder) + "/";

// The kernel image and the driver modules only have to exist: the stand-in I/O processor runs its own
// services in their place.
const char *const kModuleFiles[] = {"IOPRP243.IMG", "SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX",
                                    "LIBSD.IRX",    "KYVSND.IRX"};

Bytes placeholder(const std::string &name) {
  std::string text = "Placeholder for " + name + ": the stand-in I/O processor provides its services.\n";
  return Bytes(text.begin(), text.end());
}

Bytes textBytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

// The length test must come first: with a tail longer than s the unsigned subtraction would wrap
// and compare would throw std::out_of_range.
bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// 251 does not divide a power of two, so data taken from a wrong block boundary shows: byte 256 is
// 5 and byte 2048 is 40, where a period of 256 would give 0 at both.
Bytes patternBytes(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i % 251);
  return b;
}

// The two files named "a" differ in length, 300 and 5000 bytes, so a lookup by name shows which of
// them it found.
Bytes samplePackage() {
  Bytes out;
  writePackage({{"a", patternBytes(300)}, {"b", textBytes("the second file\n")}, {"a", patternBytes(5000)}}, out);
  return out;
}

std::vector<DiscItem> discContent() {
  std::vector<DiscItem> items;
  for (const char *m : kModuleFiles) items.push_back({kData + "MODULES/" + m, placeholder(m)});
  items.push_back({kData + "SOUND/CROWD1.BNK", crowdBank()});
  items.push_back({kData + "SOUND/GENERAL1.BNK", generalBank()});
  items.push_back({kData + "SOUND/SPEECH.SPK", speechFile()});
  items.push_back({kData + "TESTDATA/PATTERN.BIN", patternBytes(5000)});
  items.push_back({kData + "TESTDATA/SAMPLE.PAK", samplePackage()});
  items.push_back({kData + "TESTDATA/SAMPLE.IEA", encodeIea(sampleIeaRecords())});
  addAniLibraries(items, kData);
  addModels(items, kData);
  addArena(items, kData);
  addIconFiles(items, kData);
  addPlayerFiles(items, kData);
  addPeopleFiles(items, kData);
  addHeadFiles(items, kData);
  addStatsFiles(items, kData);
  addZoneFiles(items, kData);
  addPlaybookFile(items, kData);
  addFrontEnd(items, kData);
  addOsdFiles(items, kData);
  addOverlayFiles(items, kData);
  addPhotoFiles(items, kData);
  addMenus(items, kData);
  return items;
}

bool buildDisc(const std::string &root) {
  bool ok = true;
  // The write stands left of && ok, so one failure does not stop the later files from being
  // written; with ok first, the short circuit would skip them.
  for (const DiscItem &it : discContent())
    ok = (it.runs.empty() ? writeFile(root, it.rel, it.bytes) : writeRuns(root, it.rel, it.runs)) && ok;
  return ok;
}

std::vector<std::string> verifyDisc(const std::string &root) {
  std::vector<std::string> problems;
  for (const DiscItem &it : discContent()) {
    Bytes got;
    std::string path = (fs::path(root) / it.rel).string();
    // Files made of runs are compared a piece at a time without being loaded whole, so the format
    // readers below do not see them.
    if (!it.runs.empty()) {
      if (!fs::exists(path))
        problems.push_back(it.rel + ": missing");
      else if (!fileMatchesRuns(path, it.runs))
        problems.push_back(it.rel + ": differs from what the tool writes");
      continue;
    }
    if (!readFile(path, got)) {
      problems.push_back(it.rel + ": missing");
      continue;
    }
    if (endsWith(it.rel, ".PAK")) {
      std::vector<PackageItem> files;
      std::string why;
      if (!readPackage(got, files, why)) problems.push_back(it.rel + ": package " + why);
    }
    if (endsWith(it.rel, ".BNK")) {
      std::string why = checkBank(got);
      if (!why.empty()) problems.push_back(it.rel + ": bank " + why);
    }
    if (endsWith(it.rel, ".SPK")) {
      std::vector<std::vector<std::pair<unsigned, unsigned>>> tables;
      std::string why;
      if (!readPhraseLocations(got, tables, why)) problems.push_back(it.rel + ": speech file " + why);
    }
    if (endsWith(it.rel, ".IEA")) {
      std::vector<IeaRecord> records;
      std::string why;
      if (!readIea(got, records, why)) problems.push_back(it.rel + ": animation file " + why);
    }
    // These get every file that reaches this point, whatever its suffix, with rel to tell which
    // one it is.
    for (const std::string &p : checkAniFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkModelFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkStatsFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkZoneFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkPlaybookFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkOsdFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkPhotoFile(it.rel, got)) problems.push_back(p);
    for (const std::string &p : checkMenuFile(it.rel, got)) problems.push_back(p);
    // Catches what the readers accept, such as a changed value in a well-formed file, so one file
    // can be reported here as well as above.
    if (got != it.bytes) problems.push_back(it.rel + ": bytes differ from what the tool writes");
  }
  // The map files that are on the disc must have a size the layout can hold.
  for (const LayoutFile &f : layoutFromDisc(root))
    if (f.present && f.size == 0) problems.push_back(f.path + ": empty");
  return problems;
}

}  // namespace dm
