// The stand-in disc tool.
//
//   discmaker --out DIR                  writes the disc tree DIR/HOOPDEMO/GAMEDATA/...
//   discmaker --verify DIR               reads a disc tree back and reports what is missing or wrong
//   discmaker --tables FILE --disc DIR   writes the disc file map and data-file table of that disc
//   discmaker --phrases FILE --disc DIR  writes the phrase-location tables of that disc's speech file
//   discmaker --photos FILE --disc DIR   writes the photo offsets of that disc's photo package
//   discmaker --view TYPE:ID --into DIR  draws animation ID of model set TYPE (1 big players,
//                                        2 guards, 3 referees, 4 announcers) as PNG frames
//                                        into DIR (made when missing)
//   discmaker --seeds DIR                writes the fuzz targets' seed files, DIR/<target>/...
//   discmaker --groups FILE              writes the commentators' phrase-group table for the game
//   discmaker --fonts FILE               writes the menu fonts' glyph tables for the game
//   discmaker --heads FILE               writes the head tables (club blocks, player heads) for the game
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/discmaker/ani_view.h"
#include "tools/discmaker/cdlayout.h"
#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/speech_writer.h"
#include "tools/discmaker/fuzz_seeds.h"
#include "tools/discmaker/heads_content.h"
#include "tools/discmaker/menu_fonts.h"
#include "tools/discmaker/photo_content.h"
#include "tools/discmaker/phrase_source.h"

namespace {

// The usage text: on the error stream with status 2 after a bad command line, on the output with
// status 0 for --help.
int usage(bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: discmaker --out DIR\n"
               "       discmaker --verify DIR\n"
               "       discmaker --tables FILE --disc DIR\n"
               "       discmaker --phrases FILE --disc DIR\n"
               "       discmaker --photos FILE --disc DIR\n"
               "       discmaker --view TYPE:ID --into DIR\n"
               "       discmaker --seeds DIR\n"
               "       discmaker --groups FILE\n"
               "       discmaker --fonts FILE\n"
               "       discmaker --heads FILE\n"
               "\n"
               "  --out DIR             write the stand-in disc tree DIR/HOOPDEMO/GAMEDATA/...\n"
               "  --verify DIR          read a disc tree back and report what is missing or wrong\n"
               "  --tables FILE         write the disc file map and data-file table of --disc DIR\n"
               "  --phrases FILE        write the phrase-location tables of --disc DIR's speech file\n"
               "  --photos FILE         write the photo offsets of --disc DIR's photo package\n"
               "  --view TYPE:ID        draw animation ID of model set TYPE (1 big players, 2 guards,\n"
               "                        3 referees, 4 announcers) as stick-figure PNG frames, front and\n"
               "                        side, framed on the whole clip\n"
               "  --into DIR            where --view writes its frames (the folder is made when missing)\n"
               "  --seeds DIR           write the fuzz targets' seed files, one folder a target\n"
               "  --groups FILE         write the commentators' phrase-group table that the game compiles in\n"
               "  --fonts FILE          write the menu fonts' glyph tables that the game compiles in\n"
               "  --heads FILE          write the head tables that the game compiles in\n");
  return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::string out, verify, tables, phrases, photos, disc, view, into, seeds, groups, fonts, heads;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return usage(true);
    std::string *target = a == "--out" ? &out : a == "--verify" ? &verify : a == "--tables" ? &tables : a == "--phrases" ? &phrases
                        : a == "--photos" ? &photos
                        : a == "--disc" ? &disc : a == "--view" ? &view : a == "--into" ? &into : a == "--seeds" ? &seeds
                        : a == "--groups" ? &groups : a == "--fonts" ? &fonts : a == "--heads" ? &heads : nullptr;
    if (!target || i + 1 >= argc) return usage();
    *target = argv[++i];
  }
  if (!out.empty()) {
    if (!dm::buildDisc(out)) return 1;
  }
  if (!verify.empty()) {
    std::vector<std::string> problems = dm::verifyDisc(verify);
    for (const std::string &p : problems) std::printf("%s\n", p.c_str());
    int present = 0;
    for (const dm::LayoutFile &f : dm::layoutFromDisc(verify)) present += f.present;
    std::printf("discmaker: %s: %zu problem(s); %d of %d map files on the disc\n", verify.c_str(), problems.size(),
                present, dm::kMapFiles);
    if (!problems.empty()) return 1;
  }
  if (!tables.empty()) {
    if (disc.empty()) return usage();
    if (!dm::writeText(tables, dm::cdlocTables(dm::layoutFromDisc(disc)))) return 1;
  }
  if (!phrases.empty()) {
    if (disc.empty()) return usage();
    dm::Bytes speech;
    std::vector<std::vector<std::pair<unsigned, unsigned>>> locations;
    std::string why;
    std::string path = disc + "/" + dm::kDataFolder + "/SOUND/SPEECH.SPK";
    if (!dm::readFile(path, speech) || !dm::readPhraseLocations(speech, locations, why)) {
      std::fprintf(stderr, "discmaker: %s: %s\n", path.c_str(), why.empty() ? "cannot be read" : why.c_str());
      return 1;
    }
    if (!dm::writeText(phrases, dm::phraseTablesText(locations))) return 1;
  }
  if (!photos.empty()) {
    std::string code, why;
    if (disc.empty()) return usage();
    if (!dm::photoOffsetsFromDisc(disc, code, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      return 1;
    }
    if (!dm::writeText(photos, code)) return 1;
  }
  if (!view.empty()) {
    int type = 0, id = -1;
    char extra = 0;
    if (into.empty() || std::sscanf(view.c_str(), "%d:%d%c", &type, &id, &extra) != 2) return usage();
    std::string error;
    if (!dm::viewClip(type, id, into, error)) {
      std::fprintf(stderr, "discmaker: %s\n", error.c_str());
      return 1;
    }
  }
  if (!seeds.empty() && !dm::writeFuzzSeeds(seeds)) return 1;
  if (!heads.empty()) {
    dm::ClubTable table;
    std::string why;
    if (!dm::loadClubTable(table, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      return 1;
    }
    if (!dm::writeText(heads, dm::headTablesSource(dm::headLayout(table)))) return 1;
  }
  if (!groups.empty()) {
    dm::PhraseSource src;
    std::string why;
    if (!dm::loadPhraseSource(src, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      return 1;
    }
    if (!dm::writeText(groups, dm::phraseGroupCode(src))) return 1;
  }
  if (!fonts.empty()) {
    std::string code, why;
    if (!dm::menuFontTablesCode(code, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      return 1;
    }
    if (!dm::writeText(fonts, code)) return 1;
  }
  if (out.empty() && verify.empty() && tables.empty() && phrases.empty() && photos.empty() && view.empty() && seeds.empty() && groups.empty() &&
      fonts.empty() && heads.empty())
    return usage();
  return 0;
}
