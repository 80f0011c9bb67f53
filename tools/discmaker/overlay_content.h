// The overlay viewer's images on the stand-in disc: DATAGAME/OVERLAY.TEX with the name tag's
// backing and meter, the pass arrow, the replay bar's and the free-throw bar's panels and the help
// tab; and the replays' vignette, which goes into the effects package. Rows grow upward on
// screen, as the overlay samples them.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

// "NameTag1.gst", "turbo.gst", "arrow.gst", "replaycontrols.gst", "freethrowcontrols.gst",
// "freethrowhelp.gst".
std::vector<PackageItem> overlayTextures();
// "vignette.gst": white, clear in the middle and growing opaque toward the corners.
PackageItem vignetteTexture();

// Adds DATAGAME/OVERLAY.TEX below the data folder.
void addOverlayFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
