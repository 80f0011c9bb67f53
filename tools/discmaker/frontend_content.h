// The front end's pictures on the stand-in disc: the loading screen.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/ies_writer.h"

namespace dm {

// The loading picture, 640 x 448 16-bit: the home club's colour on the left, the away club's on the
// right, a court drawn across the middle and a dark slot for the bar in columns 204..431 of rows
// 396..411 (the bar itself fills columns 208..427 of rows 400..407).
GstImage loadScreenImage(Rgba home, Rgba away);
// One column of the loading bar: 1 x 8, 16-bit.
GstImage loadBarImage();

// The replay wipe's logo: the meshes "invigShape4" to "invigShape7", each with one poly group.
std::vector<IesRecord> logoRecords(Rgba home, Rgba away);

// Adds DATAFE/LOADGM.TEX ("loadscreen.gst", "ldbar.gst") and DATAFE/LOGO.IES below the data folder `data`.
void addFrontEnd(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
