// The stand-in disc's arena furnishings: the floor-shadow textures, and what the stands and the
// courtside carry (written beside the court model).
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

// "BBSh1.gst" to "BBSh4.gst" (stanchion shadows, 8-bit indexed, black outside the shadow) and
// "ball.gst" (a blurred disc).
std::vector<PackageItem> shadowTextures();

// The advertising boards' texture: four panels of made-up advertisements stacked from the top, each
// a quarter of the height.
Bytes boardTexture();

// Adds the arena files below the data folder `data` ("HOOPDEMO/GAMEDATA/").
void addArena(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
