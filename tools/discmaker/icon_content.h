// The stand-in disc's floor icons and free-throw bubbles: white shapes whose alpha says where they
// show (the game tints them), alpha 0 wherever the floor must show through.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

// "X.gst", "Circle.gst", "R2.gst", "Square.gst", "Triangle.gst" (the pass buttons on a faint disc),
// "OffStar.gst", "DefStar.gst" (the controlled player's star, filled and outlined), "Spinner.gst"
// (a broken ring), "Replay.gst" and "ReplayOuter.gst" (the replay cursor's cross and ring).
std::vector<PackageItem> iconTextures();
// "ftBall.gst" (a soft bubble), "ftRing.gst" (the perfect-spot ring) and "cgrad.gst" (the beam's
// and the ribbon's gradient).
std::vector<PackageItem> freeThrowTextures();

// Adds COURTS/COMMON/ICONS.TEX and FREETHRW.TEX below the data folder `data`.
void addIconFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
