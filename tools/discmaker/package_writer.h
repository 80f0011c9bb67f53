// Packages as the system reads them: a file count, 44-byte entries (two reserved words around the
// file's offset and size, then a 28-byte NUL-terminated name), then the files' bytes, each starting on
// a 16-byte boundary.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

struct PackageItem {
  std::string name;  // at most 27 characters
  Bytes bytes;
};

constexpr size_t kPackageEntryBytes = 44;
constexpr size_t kPackageNameBytes = 28;

// False (with a message) for a name that does not fit.
bool writePackage(const std::vector<PackageItem> &items, Bytes &out);

// The tool's own reading of a package, for --verify: the entries, or false with the problem.
bool readPackage(const Bytes &image, std::vector<PackageItem> &items, std::string &problem);

}  // namespace dm
