// The stand-in disc's player bodies: the two body packages (forward and guard builds), each with
// three levels of detail for the normal and lean builds, the skin groups worn on top (second jersey
// cut, second shorts, arm bands, pads and sleeves, warm-ups), a shadow model; the player textures,
// the skin tones and the two clubs' uniform packages; and the bench body.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/ies_writer.h"

namespace dm {

// The 22 joints of the player skeleton, in joint-id order.
extern const char *const kPlayerJoints[22];

enum BodyLevel { LevelHi, LevelGame, LevelBench, LevelShadow };
enum BodyBuild { BuildNorm, BuildLean, BuildFat };
// What a body file holds: the whole body, or a group of skins worn on top of it.
enum BodyPart { PartBase, PartAltJerz, PartShorts, PartBand, PartPad, PartWarm };

// The records of one body file. scale stretches the body (1 is the forwards' build); materials
// writes the body's materials and textures (only the forward package's first file has them: every
// other file is read for its meshes and uses them by name); prefix ("PF" or "PG") names the bench
// level's low head.
std::vector<IesRecord> playerBodyRecords(float scale, BodyLevel level = LevelHi, BodyBuild build = BuildNorm,
                                         BodyPart part = PartBase, bool materials = true, const char *prefix = "PF");

// Joint j's parent (-1 for the root joint) and its offset from it in the bind pose, feet.
int playerJointParent(int joint);
V3 playerJointOffset(int joint);

// The material names the body files use.
std::set<std::string> playerBodyMaterials();

// Adds the player files below the data folder `data` ("HOOPDEMO/GAMEDATA/").
void addPlayerFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
