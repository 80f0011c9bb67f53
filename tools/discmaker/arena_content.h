// The stand-in disc's arena furnishings: the floor-shadow textures, and what the stands and the
// courtside carry (written beside the court model).
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/ies_writer.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

// "BBSh1.gst" to "BBSh4.gst" (stanchion shadows, 8-bit indexed, black outside the shadow) and
// "ball.gst" (a blurred disc).
std::vector<PackageItem> shadowTextures();

// The advertising boards' texture: four panels of made-up advertisements stacked from the top, each
// a quarter of the height.
Bytes boardTexture();

// The arena floor's half width (across the court) and half length (along it), feet, in the model's
// frame: the stands and their crowd sections rise from its edges.
constexpr float kArenaHalfWidth = 42, kArenaHalfLength = 60;

// The crowd sections of the arena model: card sets of seated people up the stands on the four
// sides, the two ends named for the balloon weights ("N_CROWD", "S_CROWD"). Model frame: the long
// axis on z.
std::vector<IesRecord> crowdSectionRecords();

// The video board "JUMBOGROUP" over the court, off the centre: body, four-sided screen ("JUMBOMOVShape"),
// clock, score and period faces each a mesh with its own material.
std::vector<IesRecord> jumboRecords();
// Its screen's own picture ("jumbo.gst") and the dark face of a digit ("jumboface.gst").
Bytes jumboScreenTexture();
Bytes jumboFaceTexture();

// A crowd file of texture set 0 or 1: the records of picture rows 1 to 39 with their rows' frame
// counts, then the empty seat. A record: 32-byte header, 256-colour palette (as the GS stores it),
// frames of 64 x 32 bytes whose 64-pixel rows run from the card's top to its bottom.
Bytes crowdFile(int set);
// One 24-frame sign record for each arena number 0 to `arenas` - 1.
Bytes crowdSignFile(int arenas);

// The hall around the stands, each group with a material of its own: "DOME" (the roof's inside, a
// low hemisphere far out), "Buildings" (blocks beyond the walls), "ROOFSTUFF" (trusses across the
// roof), "OVERHEADS" (a speaker cluster over the centre), "ALPHAGRP" (translucent banners over the
// ends) and "REFLALPHA" (a translucent ring under the cluster). Model frame.
std::vector<IesRecord> hallRecords();

// The home club's centre-court logo: "LogosUnd" (a disc of the home colour under the lines) and
// "Logos" (the club's emblem over them), flat quads on the floor whose clear texels are cut away
// by the alpha test. Model frame; their textures "logound.gst" and "logo.gst".
std::vector<IesRecord> logoRecords();
Bytes logoUnderTexture();
Bytes logoTexture();

// The arena's lights: "FLARES" (four lamps high over the far corners of the court, each a series
// flare) and "GLARES" (a row of lamps over the far stands and one over each end), small boxes whose
// centres are the lights. Model frame.
std::vector<IesRecord> lightRecords();
// A flare page: the seven regions the flares draw from (glows, a star, rings, a hexagon, a disc),
// white on black, warm or cool.
Bytes flarePageTexture(bool cool);

// Adds the arena files below the data folder `data` ("HOOPDEMO/GAMEDATA/").
void addArena(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
