#include "game/viewer/camera/ReplayCam.h"

// Elevation 45, heading 70, 200 inches out, polar.
const t_CamDef manReplayCam::manDef = {
    0, 0, "ManualReplay", {45, 70, 200}, {0, 60, 0}, {0, 60, 0},
    {-1000, 0, -1000}, {1000, 1000, 1000}, {0, 0, 0}, {0, 0, 0},
    {1, 1, 1}, {1, 1, 1}, 0, 65, 800, 0.03125f, 256, 0, 0, 0, {2, 2, 2}, 2};

manReplayCam::manReplayCam() { AddInstance(manDef); }
