// The stand-in disc's people around the court: the referees' body, heads, shadow and textures.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/ies_writer.h"

namespace dm {

// The records of the referees' body file: the 22 player joints, skins on materials "skinlambert"
// (arms and head) and "jerseylambert" (shirt), "pantslambert" (trousers and shoes), a head mesh on
// the "Head" joint.
std::vector<IesRecord> refereeBodyRecords();
// A spare head file: mesh "polyheadShape" of half width w and height h.
std::vector<IesRecord> refereeHeadRecords(float w, float h);

// The materials the referees' head and shadow files use by name: the body's, and the player
// shadow's (the referees cast the players' shadow model).
std::set<std::string> refereeKnownMaterials();

// Adds REFEREE/REFEREE.MDL and REFEREE/REFEREE.TEX below the data folder `data`.
void addPeopleFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
