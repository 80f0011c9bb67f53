#include "tools/discmaker/menu_content.h"

#include <cstdio>

#include "tools/discmaker/menu_fonts.h"
#include "tools/discmaker/package_writer.h"

namespace dm {
namespace {

const char *const kMenuPackage = "DATAFE/MENUS.TEX";

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<PackageItem> menuPackageItems() {
  std::vector<PackageItem> items;
  for (int which = 0; which < 2; ++which) {
    MenuFont font;
    std::string why;
    if (!menuFont(which, font, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      continue;
    }
    items.push_back({font.file, encodeGst(font.image)});
  }
  return items;
}

void addMenus(std::vector<DiscItem> &items, const std::string &data) {
  Bytes pack;
  writePackage(menuPackageItems(), pack);
  items.push_back({data + kMenuPackage, pack});
}

std::vector<std::string> checkMenuFile(const std::string &rel, const Bytes &bytes) {
  if (!endsWith(rel, kMenuPackage)) return {};
  std::vector<PackageItem> files;
  std::string why;
  if (!readPackage(bytes, files, why)) return {rel + ": package " + why};
  std::vector<std::string> problems;
  for (int which = 0; which < 2; ++which) {
    MenuFont font;
    if (!menuFont(which, font, why)) {
      problems.push_back(why);
      continue;
    }
    const PackageItem *item = nullptr;
    for (const PackageItem &f : files)
      if (f.name == font.file) item = &f;
    if (!item) {
      problems.push_back(rel + ": no " + font.file);
      continue;
    }
    for (const std::string &p : checkMenuFont(which, item->bytes)) problems.push_back(p);
  }
  return problems;
}

}  // namespace dm
