// The stand-in disc's models and textures: the ball's panel textures, the court and the baskets,
// each in the folder and package the viewers read.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/ies_writer.h"

namespace dm {

// Adds the model and texture files below the data folder `data` ("HOOPDEMO/GAMEDATA/").
void addModels(std::vector<DiscItem> &items, const std::string &data);

// The tool's check of a model or texture file, or of a package of them, by its path's ending; the
// problems found (none for other files).
std::vector<std::string> checkModelFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
