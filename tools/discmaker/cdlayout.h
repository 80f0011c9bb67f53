// The layout of the disc's data files that the system compiles in: the 60 files of the disc file map
// in table order, and which of them each of the 432 data-file table entries names. From the files on
// a built disc it generates the two tables (key sectors ascending from the first, sizes from the files).
#pragma once
#include <string>
#include <vector>

namespace dm {

constexpr int kMapFiles = 60;
constexpr int kDataFiles = 432;
constexpr unsigned kFirstKeySector = 7342;
constexpr const char *kDataFolder = "HOOPDEMO/GAMEDATA";

// Map file i's path below the data folder, with '\' separators as the system spells it.
const char *mapFilePath(int i);
// The map file that data-file entry i names.
int dataFileTarget(int i);

struct LayoutFile {
  std::string path;  // below the data folder, '\' separators
  unsigned key = 0;
  unsigned sectors = 0;  // at least 1, so that every key is distinct
  unsigned size = 0;     // bytes; 0 when the disc lacks the file
  bool present = false;
};

// The map files as laid out from the disc at root.
std::vector<LayoutFile> layoutFromDisc(const std::string &root);
// The C++ text of the two tables.
std::string cdlocTables(const std::vector<LayoutFile> &layout);

}  // namespace dm
