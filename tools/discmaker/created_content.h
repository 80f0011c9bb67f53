// The files a created player's looks are built from. The demonstration carries no created players
// (their file-table entries name another file), so these are written for the tests: the five
// skin-tone faces, the hair and facial-hair images with the nose strip, and the tattoo parts.
#pragma once

#include "tools/discmaker/disc_writer.h"

namespace dm {

// Five 256 x 256 8-bit face images back to back, each exactly 66,592 bytes; tone t is a ramp of its
// own skin colour, with dark and light ramps and a few eye and lip colours in the same palette.
Bytes createdSkinTones();
// A package of 24 hair images (256 x 128, 32-bit with alpha) at shape x 4 + colour: six shapes in
// four colours (black, brown, blond, red).
Bytes createdHair();
// A package of 24 facial-hair images at (style - 1) x 4 + colour, each the size its placement
// cuts, then the nose strip (64 x 32) at index 24.
Bytes createdFacialHair();
// A package of 21 left and 21 right 32 x 32 tattoo parts and 13 bands of 64 x 32, 8-bit, each
// using its own third of the palette (left 0-84, right 85-169, band 170-255).
Bytes createdTattooParts();

}  // namespace dm
