// The zone tables of the stand-in disc: DATAGAME/OFFENSE.BIN, OFFACT.BIN and INBOUND.BIN, flat byte
// tables written from the readable description tables/zones.txt with the tool's own layouts.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"

namespace dm {

// Table sizes and strides, outermost dimension first.
constexpr size_t kOffenseZoneBytes = 93000;  // team 31, set 4, handler 5, ball zone 15, position 5, alternative 2
constexpr size_t kOffenseActionBytes = 46500;  // team 31, set 4, handler 5, ball zone 15, position 5
constexpr size_t kInboundZoneBytes = 1600;     // side 4, slot 8, inbounder 5, position 5, alternative 2

struct ZoneFiles {
  Bytes offense, action, inbound;
};

// Parses the description and lays the three tables out; false with the line number and the reason.
bool parseZoneDescription(const std::string &text, ZoneFiles &out, std::string &why);
// The repository's description.
bool loadZoneFiles(ZoneFiles &out, std::string &why);

// Byte offsets of an entry.
size_t offenseZoneIndex(int team, int set, int handler, int zone, int position, int alternative);
size_t inboundZoneIndex(int side, int slot, int inbounder, int position, int alternative);

// Target points of a cell: the attacked half court (attacking +x) and the full court.
void halfCourtCellPoint(uint8_t cell, double &x, double &z);
void fullCourtCellPoint(uint8_t cell, double &x, double &z);

// The tool's check of the three files: sizes, the five spots of every entry at least 60 in apart,
// every inbound spot inside the court (other files: none).
std::vector<std::string> checkZoneFile(const std::string &rel, const Bytes &bytes);

// Adds the three files below the data folder.
void addZoneFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
