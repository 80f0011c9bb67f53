// What the stand-in disc holds, and the check of a built disc.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

struct DiscItem {
  std::string rel;  // below the disc root, '/' separators
  Bytes bytes;
  Runs runs;  // when not empty, the file is these pieces and bytes stays empty
};

// Every file of the disc, in a fixed order, with its bytes.
std::vector<DiscItem> discContent();
// Writes the disc tree below root; false on a write failure.
bool buildDisc(const std::string &root);
// Reads a disc tree back with the tool's own readers; the problems found (none: a sound disc).
std::vector<std::string> verifyDisc(const std::string &root);

// The byte pattern of the test files: byte i is i mod 251.
Bytes patternBytes(size_t n);
// The small test package: files "a", "b" and a second "a".
Bytes samplePackage();

}  // namespace dm
