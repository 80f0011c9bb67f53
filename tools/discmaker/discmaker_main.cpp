// The stand-in disc tool.
//
//   discmaker --out DIR                  writes the disc tree DIR/HOOPDEMO/GAMEDATA/...
//   discmaker --verify DIR               reads a disc tree back and reports what is missing or wrong
//   discmaker --tables FILE --disc DIR   writes the disc file map and data-file table of that disc
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/discmaker/cdlayout.h"
#include "tools/discmaker/disc_content.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: discmaker --out DIR\n"
               "       discmaker --verify DIR\n"
               "       discmaker --tables FILE --disc DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::string out, verify, tables, disc;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string *target = a == "--out" ? &out : a == "--verify" ? &verify : a == "--tables" ? &tables
                        : a == "--disc" ? &disc : nullptr;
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
  if (out.empty() && verify.empty() && tables.empty()) return usage();
  return 0;
}
