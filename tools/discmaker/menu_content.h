// The menu package on the stand-in disc, DATAFE/MENUS.TEX: the markup screens' fonts and the screen
// files authored in tools/discmaker/screens.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

// The package's files.
std::vector<PackageItem> menuPackageItems();
// Adds DATAFE/MENUS.TEX below the data folder `data`.
void addMenus(std::vector<DiscItem> &items, const std::string &data);
// What is wrong with the menu package when rel names it; nothing for any other file.
std::vector<std::string> checkMenuFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
