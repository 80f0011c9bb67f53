// The stand-in disc's models and textures: the player bodies, the ball's panel textures, the court
// and the baskets, each in the folder and package the viewers read.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/ies_writer.h"

namespace dm {

// The 22 joints of the player skeleton, in joint-id order.
extern const char *const kPlayerJoints[22];

// The records of a player body: the 22-joint skeleton, the body's materials and textures, and
// skin meshes bound to the joints. scale stretches the body (1 is the forwards' build).
std::vector<IesRecord> playerBodyRecords(float scale);

// Adds the model and texture files below the data folder `data` ("HOOPDEMO/GAMEDATA/").
void addModels(std::vector<DiscItem> &items, const std::string &data);

// The tool's check of a model or texture file, or of a package of them, by its path's ending; the
// problems found (none for other files).
std::vector<std::string> checkModelFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
