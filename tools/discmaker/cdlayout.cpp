#include "tools/discmaker/cdlayout.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace dm {
namespace {

const char *const kMapPaths[kMapFiles] = {
    "UNIFORM\\ZRL\\ALT\\CLUBALFA.UNL",    "UNIFORM\\ZRL\\ALT\\CLUBBETA.UNL",     "UNIFORM\\ZRL\\AWAY\\CLUBBETA.UNA",
    "UNIFORM\\ZRL\\AWAY\\CLUBALFA.UNA",   "UNIFORM\\ZRL\\HOME\\CLUBALFA.UNH",    "UNIFORM\\ZRL\\HOME\\CLUBBETA.UNH",
    "UNIFORM\\WARMUP\\HOME\\CLUBALFA.UNH", "UNIFORM\\WARMUP\\HOME\\CLUBBETA.UNH", "UNIFORM\\WARMUP\\AWAY\\CLUBALFA.UNA",
    "UNIFORM\\WARMUP\\AWAY\\CLUBBETA.UNA", "SOUND\\CROWD1.BNK",                  "SOUND\\GENERAL1.BNK",
    "BASKETS\\MODEL\\CLUBALFA.BBM",       "BASKETS\\TEXTURE\\CLUBALFA.BBT",      "HEADS\\HEADS.MDL",
    "HEADS\\HAIR.DAT",                    "HEADS\\ADDONS.MDL",                   "HEADS\\HEADS.DAT",
    "REFEREE\\REFEREE.TEX",               "REFEREE\\REFEREE.MDL",                "REFEREE\\REFEREE.ANI",
    "DATAGAME\\POP.TEX",                  "DATAGAME\\DEFENSE.DPB",               "DATAGAME\\INBOUND.BIN",
    "DATAGAME\\OFFACT.BIN",               "DATAGAME\\OFFENSE.BIN",               "DATAGAME\\PLAYBOOK.BIN",
    "DATAGAME\\STATS.DAT",                "DATAGAME\\OVERLAY.TEX",               "DATAGAME\\ANNOUNCE.ANI",
    "DATAGAME\\ANNOUNCE.MDL",             "DATAGAME\\ANNOUNCE.TEX",              "DATAGAME\\PHOTOG.MDL",
    "DATAGAME\\PHOTOG.TEX",               "DATAGAME\\BYSTAND.MDL",               "DATAGAME\\FONTS.DAT",
    "PLAYERS\\PLAYER.TEX",                "PLAYERS\\SKIN.TEX",                   "PLAYERS\\BALL.TEX",
    "PLAYERS\\BENCH.ANI",                 "PLAYERS\\BENCH.IES",                  "PLAYERS\\PFPLAYER.MDL",
    "PLAYERS\\TATTOO.TEX",                "PLAYERS\\PGPLAYER.MDL",               "DATAFE\\LOGO.IES",
    "DATAFE\\PHOTOS.TEX",                 "DATAFE\\MENUS.TEX",                   "DATAFE\\LOADGM.TEX",
    "COURTS\\MODEL\\CLUBALFA.IES",        "COURTS\\TEXTURE\\CLUBALFA.TEX",       "COURTS\\CROWD\\CROWDP1.TEX",
    "COURTS\\CROWD\\CROWDP2.TEX",         "COURTS\\CROWD\\CROWDTM.TEX",          "COURTS\\COMMON\\EFFECTS.TEX",
    "COURTS\\COMMON\\ICONS.TEX",          "COURTS\\COMMON\\FREETHRW.TEX",        "COURTS\\COMMON\\SHADOW.TEX",
    "PLAYERS\\PFPLAYER.ANI",              "PLAYERS\\PGPLAYER.ANI",               "HEADS\\HEADS.TEX",
};

int mapIndex(const char *path) {
  for (int i = 0; i < kMapFiles; ++i)
    if (std::string(kMapPaths[i]) == path) return i;
  std::fprintf(stderr, "discmaker: %s is not a map file\n", path);
  std::abort();
}

// A run of data-file entries that name one file; a team-indexed set of 29 whose entry 16 names the
// second club is given by its first entry and the two files.
struct Run {
  int first, last;
  const char *file;
};

std::array<int, kDataFiles> buildTargets() {
  std::array<int, kDataFiles> t{};
  t.fill(-1);
  auto run = [&](int first, int last, const char *file) {
    for (int i = first; i <= last; ++i) t[size_t(i)] = mapIndex(file);
  };
  auto teamSet = [&](int first, const char *alfa, const char *beta) {
    run(first, first + 28, alfa);
    run(first + 16, first + 16, beta);
  };
  run(0, 35, "BASKETS\\MODEL\\CLUBALFA.BBM");
  run(36, 71, "BASKETS\\TEXTURE\\CLUBALFA.BBT");
  run(72, 72, "COURTS\\COMMON\\EFFECTS.TEX");
  run(73, 73, "COURTS\\COMMON\\FREETHRW.TEX");
  run(74, 74, "COURTS\\COMMON\\ICONS.TEX");
  run(75, 75, "COURTS\\COMMON\\SHADOW.TEX");
  for (int i = 76; i <= 85; i += 2) {
    run(i, i, "COURTS\\CROWD\\CROWDP1.TEX");
    run(i + 1, i + 1, "COURTS\\CROWD\\CROWDP2.TEX");
  }
  run(86, 121, "COURTS\\MODEL\\CLUBALFA.IES");
  run(122, 164, "COURTS\\TEXTURE\\CLUBALFA.TEX");
  run(165, 170, "DATAFE\\MENUS.TEX");
  run(171, 172, "DATAFE\\LOADGM.TEX");
  const char *singles[] = {
      "DATAFE\\LOGO.IES",      "DATAGAME\\DEFENSE.DPB", "DATAGAME\\INBOUND.BIN", "DATAGAME\\OFFACT.BIN",
      "DATAGAME\\OFFENSE.BIN", "DATAGAME\\PLAYBOOK.BIN", "DATAGAME\\STATS.DAT",  "HEADS\\ADDONS.MDL",
      "HEADS\\HAIR.DAT",       "HEADS\\HEADS.DAT",      "HEADS\\HEADS.MDL",      "HEADS\\HEADS.TEX",
      "PLAYERS\\BALL.TEX",     "PLAYERS\\BENCH.ANI",    "PLAYERS\\BENCH.IES",    "DATAGAME\\OVERLAY.TEX",
      "PLAYERS\\PFPLAYER.MDL", "PLAYERS\\PGPLAYER.MDL", "PLAYERS\\PFPLAYER.ANI", "PLAYERS\\PGPLAYER.ANI",
      "PLAYERS\\PLAYER.TEX",   "PLAYERS\\SKIN.TEX",     "REFEREE\\REFEREE.ANI",  "REFEREE\\REFEREE.MDL",
      "REFEREE\\REFEREE.TEX"};
  for (int i = 0; i < int(std::size(singles)); ++i) run(173 + i, 173 + i, singles[i]);
  const char *zrlAlt = "UNIFORM\\ZRL\\ALT\\CLUBALFA.UNL", *zrlAltB = "UNIFORM\\ZRL\\ALT\\CLUBBETA.UNL";
  const char *zrlAway = "UNIFORM\\ZRL\\AWAY\\CLUBALFA.UNA", *zrlAwayB = "UNIFORM\\ZRL\\AWAY\\CLUBBETA.UNA";
  const char *zrlHome = "UNIFORM\\ZRL\\HOME\\CLUBALFA.UNH", *zrlHomeB = "UNIFORM\\ZRL\\HOME\\CLUBBETA.UNH";
  const char *wuAway = "UNIFORM\\WARMUP\\AWAY\\CLUBALFA.UNA", *wuAwayB = "UNIFORM\\WARMUP\\AWAY\\CLUBBETA.UNA";
  const char *wuHome = "UNIFORM\\WARMUP\\HOME\\CLUBALFA.UNH", *wuHomeB = "UNIFORM\\WARMUP\\HOME\\CLUBBETA.UNH";
  teamSet(198, zrlAlt, zrlAltB);
  teamSet(227, zrlAway, zrlAwayB);
  teamSet(256, zrlHome, zrlHomeB);
  run(285, 292, zrlAway);
  run(293, 300, zrlHome);
  teamSet(301, zrlAway, zrlAwayB);
  teamSet(330, zrlHome, zrlHomeB);
  teamSet(359, wuAway, wuAwayB);
  teamSet(388, wuHome, wuHomeB);
  run(417, 419, wuAway);
  const char *tail[] = {"DATAGAME\\POP.TEX",    "PLAYERS\\TATTOO.TEX", "DATAGAME\\ANNOUNCE.MDL", "DATAGAME\\ANNOUNCE.TEX",
                        "DATAGAME\\ANNOUNCE.ANI", "DATAGAME\\PHOTOG.MDL", "DATAGAME\\PHOTOG.TEX", "DATAFE\\PHOTOS.TEX",
                        "DATAFE\\MENUS.TEX",    "DATAFE\\MENUS.TEX",   "DATAGAME\\BYSTAND.MDL", "COURTS\\CROWD\\CROWDTM.TEX"};
  for (int i = 0; i < int(std::size(tail)); ++i) run(420 + i, 420 + i, tail[i]);
  for (int i = 0; i < kDataFiles; ++i)
    if (t[size_t(i)] < 0) {
      std::fprintf(stderr, "discmaker: data-file entry %d names no file\n", i);
      std::abort();
    }
  return t;
}

std::string cEscaped(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

const char *mapFilePath(int i) { return kMapPaths[i]; }

int dataFileTarget(int i) {
  static const std::array<int, kDataFiles> targets = buildTargets();
  return targets[size_t(i)];
}

std::vector<LayoutFile> layoutFromDisc(const std::string &root) {
  std::vector<LayoutFile> out;
  unsigned key = kFirstKeySector;
  for (int i = 0; i < kMapFiles; ++i) {
    LayoutFile f;
    f.path = kMapPaths[i];
    std::string rel = f.path;
    for (char &c : rel)
      if (c == '\\') c = '/';
    std::error_code ec;
    fs::path p = fs::path(root) / kDataFolder / rel;
    uintmax_t size = fs::file_size(p, ec);
    f.present = !ec;
    f.size = f.present ? unsigned(size) : 0;
    f.sectors = f.size ? (f.size + 2047) / 2048 : 1;
    f.key = key;
    key += f.sectors;
    out.push_back(f);
  }
  return out;
}

std::string cdlocTables(const std::vector<LayoutFile> &layout) {
  std::string s = "// Generated by the disc tool from the files of the stand-in disc. Do not edit.\n\n";
  s += "MapFileEntry mapFile[kMapFileCount] = {\n";
  char line[256];
  for (const LayoutFile &f : layout) {
    std::snprintf(line, sizeof line, "    {\"%s\", %u, %u, %u},%s\n",
                  cEscaped("\\HOOPDEMO\\GAMEDATA\\" + f.path).c_str(), f.key, f.key + f.sectors - 1, f.sectors,
                  f.present ? "" : "  // not on the disc yet");
    s += line;
  }
  s += "};\n\nconstexpr DataFileEntry datafiles[kDataFileCount] = {\n";
  for (int i = 0; i < kDataFiles; ++i) {
    const LayoutFile &f = layout[size_t(dataFileTarget(i))];
    std::snprintf(line, sizeof line, "    {%u, %u},  // %d %s\n", f.key, f.size, i, f.path.c_str());
    s += line;
  }
  s += "};\n";
  return s;
}

}  // namespace dm
