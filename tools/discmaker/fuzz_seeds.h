// Seed files for the fuzz targets: small, sound files of every format a reader takes, one folder a
// target, from the disc's own content (the files inside its packages too) and a few made here.
#pragma once
#include <string>

namespace dm {

// Writes DIR/<target>/<file> for the binary readers' targets; false with a message on failure.
bool writeFuzzSeeds(const std::string &dir);

}  // namespace dm
