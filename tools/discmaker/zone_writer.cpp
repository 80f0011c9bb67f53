/*
 * Turns a line-based text description of player spots into three flat byte tables, and checks
 * finished tables by file name. Parsing collects cells by team, set and position, and inbound
 * spots by side, and fills the output only once every required entry is present. It then shifts
 * those cells for each ball zone or slot and packs each into one byte at the offset given by the
 * index functions. The checker reads through the same index functions and turns bytes back into
 * points in inches, so layout and cell geometry must stay in step between writing and checking.
 */
#include "tools/discmaker/zone_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/discmaker/disc_writer.h"

namespace dm {
namespace {

constexpr int kTeamRows = 31, kSets = 4, kPositions = 5, kBallZones = 15, kSides = 4, kSlots = 8;
constexpr int kAnyTeam = -1;
constexpr double kMinSpacing = 60.0;
// Half the court's length and width, in inches.
constexpr double kCourtHalfX = 564.0, kCourtHalfZ = 336.0;

// A negative column means "not given". Parsed cells are limited to 0..15, so a real cell can't be
// mistaken for an empty one.
struct Cell {
  int c = -1, r = -1;
};

// Row in the high four bits, column in the low four: column 5, row 7 gives 0x75. Clamping keeps a
// shifted cell on the grid, so two cells can merge at an edge: columns 14 and 15 moved by +1 both
// become 15.
uint8_t packCell(int c, int r) { return uint8_t(std::clamp(r, 0, 15) << 4 | std::clamp(c, 0, 15)); }

// Needs exactly n integers. Anything after them fails the line, even a trailing # remark.
bool readInts(std::istringstream &in, int *v, int n) {
  for (int i = 0; i < n; ++i)
    if (!(in >> v[i])) return false;
  std::string extra;
  return !(in >> extra);
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

double spacing(uint8_t a, uint8_t b, void (*point)(uint8_t, double &, double &)) {
  double ax, az, bx, bz;
  point(a, ax, az);
  point(b, bx, bz);
  return std::hypot(ax - bx, az - bz);
}

// The five cells at base, base + stride, ...: the first pair nearer than the minimum, or "".
std::string crowdedPair(const Bytes &b, size_t base, size_t stride, void (*point)(uint8_t, double &, double &)) {
  // Tries each pair once. There is no bounds check here, so the caller must have verified the
  // table size. A distance of exactly 60 passes.
  for (int p = 0; p < kPositions; ++p)
    for (int q = p + 1; q < kPositions; ++q)
      if (spacing(b[base + stride * size_t(p)], b[base + stride * size_t(q)], point) < kMinSpacing)
        return "positions " + std::to_string(p) + " and " + std::to_string(q) + " are nearer than 60 in";
  return "";
}

}  // namespace

// Each stride is the product of the inner dimensions, e.g. 150 = 15 zones x 5 positions x 2
// alternatives. The last entry (30, 3, 4, 14, 4, 1) lands on 92999, one below kOffenseZoneBytes.
size_t offenseZoneIndex(int team, int set, int handler, int zone, int position, int alternative) {
  return size_t(alternative + 2 * position + 10 * zone + 150 * handler + 750 * set + 3000 * team);
}

// The last entry (3, 7, 4, 4, 1) gives 1 + 8 + 40 + 350 + 1200 = 1599, the final byte of the
// table.
size_t inboundZoneIndex(int side, int slot, int inbounder, int position, int alternative) {
  return size_t(alternative + 2 * position + 10 * inbounder + 50 * slot + 400 * side);
}

void halfCourtCellPoint(uint8_t cell, double &x, double &z) {
  x = (cell & 15) * 33.75 + 16.875;
  z = (cell >> 4) * 39.0 - 292.5;
}

// Columns are twice as wide as on the half court, so side-by-side columns are far enough apart
// here, but adjacent rows in one column are not.
void fullCourtCellPoint(uint8_t cell, double &x, double &z) {
  x = (cell & 15) * 67.5 - 506.25;
  z = (cell >> 4) * 39.0 - 292.5;
}

bool parseZoneDescription(const std::string &text, ZoneFiles &out, std::string &why) {
  // formation[team + 1][set][position][alternative]; row 0 is the shared one.
  std::vector<Cell> formation(size_t(kTeamRows + 1) * kSets * kPositions * 2);
  // Adding 1 to the team puts kAnyTeam (-1) in row 0 and team 0 in row 1.
  auto at = [&](int team, int set, int pos, int alt) -> Cell & {
    return formation[size_t(((team + 1) * kSets + set) * kPositions + pos) * 2 + size_t(alt)];
  };
  Cell inbound[kSides][kPositions];
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    std::istringstream in(line);
    std::string word;
    // Blank lines fail the read and are skipped like # lines, but still count towards the reported
    // line number.
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "offense") {
      std::string team;
      int v[6];
      if (!(in >> team) || !readInts(in, v, 6)) {
        why = where + "an offense line is: offense TEAM SET POS C0 R0 C1 R1";
        return false;
      }
      int row = kAnyTeam;
      if (team != "*") {
        char *end = nullptr;
        long t = std::strtol(team.c_str(), &end, 10);
        if (*end || !inRange(int(t), 0, kTeamRows - 1) || team.empty()) {
          why = where + "team row '" + team + "' is not * or 0..30";
          return false;
        }
        row = int(t);
      }
      if (!inRange(v[0], 0, kSets - 1) || !inRange(v[1], 0, kPositions - 1)) {
        why = where + "set or position out of range";
        return false;
      }
      for (int k = 2; k < 6; ++k)
        if (!inRange(v[k], 0, 15)) {
          why = where + "a cell's column or row is outside 0..15";
          return false;
        }
      // Both alternatives are stored together, so testing alternative 0 later is enough to know
      // that both exist. A repeated line replaces the earlier one.
      at(row, v[0], v[1], 0) = {v[2], v[3]};
      at(row, v[0], v[1], 1) = {v[4], v[5]};
    } else if (word == "inbound") {
      int v[4];
      if (!readInts(in, v, 4)) {
        why = where + "an inbound line is: inbound SIDE POS C R";
        return false;
      }
      if (!inRange(v[0], 0, kSides - 1) || !inRange(v[1], 0, kPositions - 1) || !inRange(v[2], 0, 15) ||
          !inRange(v[3], 0, 15)) {
        why = where + "side, position or cell out of range";
        return false;
      }
      inbound[v[0]][v[1]] = {v[2], v[3]};
    } else {
      why = where + "unknown entry '" + word + "'";
      return false;
    }
  }
  // Only the shared row is mandatory, since it backs every team without its own entry. Checking
  // here, before the output is touched, leaves it unchanged on failure.
  for (int s = 0; s < kSets; ++s)
    for (int p = 0; p < kPositions; ++p)
      if (at(kAnyTeam, s, p, 0).c < 0) {
        why = "no shared formation for set " + std::to_string(s) + " position " + std::to_string(p);
        return false;
      }
  for (int side = 0; side < kSides; ++side)
    for (int p = 0; p < kPositions; ++p)
      if (inbound[side][p].c < 0) {
        why = "no inbound spot for side " + std::to_string(side) + " position " + std::to_string(p);
        return false;
      }

  out.offense.assign(kOffenseZoneBytes, 0);
  for (int t = 0; t < kTeamRows; ++t)
    for (int s = 0; s < kSets; ++s) {
      // The handler doesn't influence the cell, so its five blocks are identical. Zone 0 shifts by
      // row -2, column -1; zone 7 by nothing; zone 14 by row +2, column +1.
      for (int h = 0; h < kPositions; ++h)
        for (int z = 0; z < kBallZones; ++z) {
          // Zone z = 3 x band row + band column; the middle is row 2, column 1.
          const int dr = z / 3 - 2, dc = z % 3 - 1;
          for (int p = 0; p < kPositions; ++p)
            for (int a = 0; a < 2; ++a) {
              // A team row's own position, else the shared one.
              const Cell &f = at(at(t, s, p, 0).c >= 0 ? t : kAnyTeam, s, p, a);
              // The fallback is decided per position, so a team may override one position and
              // share the rest.
              out.offense[offenseZoneIndex(t, s, h, z, p, a)] = packCell(f.c + dc, f.r + dr);
            }
        }
    }
  out.action.assign(kOffenseActionBytes, 0);
  out.inbound.assign(kInboundZoneBytes, 0);
  for (int side = 0; side < kSides; ++side)
    for (int slot = 0; slot < kSlots; ++slot) {
      // Along z for the end lines, along x for the side lines.
      const int shift = slot / 2 - 2;
      const bool endLine = side == 0 || side == 2;
      for (int i = 0; i < kPositions; ++i)
        for (int p = 0; p < kPositions; ++p)
          for (int a = 0; a < 2; ++a) {
            const Cell &f = inbound[side][p];
            out.inbound[inboundZoneIndex(side, slot, i, p, a)] =
                endLine ? packCell(f.c, f.r + shift) : packCell(f.c + shift, f.r);
          }
    }
  return true;
}

bool loadZoneFiles(ZoneFiles &out, std::string &why) {
  const std::string path = std::string(DISCMAKER_TABLES) + "/zones.txt";
  Bytes text;
  if (!readFile(path, text)) {
    why = path + ": cannot be read";
    return false;
  }
  if (!parseZoneDescription(std::string(text.begin(), text.end()), out, why)) {
    why = path + ": " + why;
    return false;
  }
  return true;
}

std::vector<std::string> checkZoneFile(const std::string &rel, const Bytes &b) {
  // Matching the tail lets the check work whatever data folder precedes the name.
  auto endsWith = [&](const char *tail) {
    const std::string t(tail);
    return rel.size() >= t.size() && rel.compare(rel.size() - t.size(), t.size(), t) == 0;
  };
  // Must come back empty before any entry is read, because the loops below index the bytes
  // directly.
  auto sizeProblem = [&](size_t need) -> std::vector<std::string> {
    if (b.size() == need) return {};
    return {rel + ": " + std::to_string(b.size()) + " bytes, the table needs " + std::to_string(need)};
  };
  if (endsWith("DATAGAME/OFFACT.BIN")) return sizeProblem(kOffenseActionBytes);
  if (endsWith("DATAGAME/OFFENSE.BIN")) {
    std::vector<std::string> problems = sizeProblem(kOffenseZoneBytes);
    if (!problems.empty()) return problems;
    for (int t = 0; t < kTeamRows; ++t)
      for (int s = 0; s < kSets; ++s)
        for (int h = 0; h < kPositions; ++h)
          for (int z = 0; z < kBallZones; ++z)
            for (int a = 0; a < 2; ++a) {
              // Starting at position 0 with stride 2 stays within one alternative, so spots of
              // different alternatives are never compared. The first crowded entry ends the check.
              const std::string crowded = crowdedPair(b, offenseZoneIndex(t, s, h, z, 0, a), 2, halfCourtCellPoint);
              if (!crowded.empty())
                return {rel + ": team " + std::to_string(t) + " set " + std::to_string(s) + " handler " +
                        std::to_string(h) + " zone " + std::to_string(z) + ": " + crowded};
            }
    return {};
  }
  if (endsWith("DATAGAME/INBOUND.BIN")) {
    std::vector<std::string> problems = sizeProblem(kInboundZoneBytes);
    if (!problems.empty()) return problems;
    for (int side = 0; side < kSides; ++side)
      for (int slot = 0; slot < kSlots; ++slot)
        for (int i = 0; i < kPositions; ++i) {
          const std::string entry = rel + ": side " + std::to_string(side) + " slot " + std::to_string(slot) +
                                    " inbounder " + std::to_string(i) + ": ";
          // Looks at alternative 0; parseZoneDescription writes the same cell to both
          // alternatives.
          const size_t base = inboundZoneIndex(side, slot, i, 0, 0);
          for (int p = 0; p < kPositions; ++p) {
            double x, z;
            fullCourtCellPoint(b[base + 2 * size_t(p)], x, z);
            if (std::fabs(x) >= kCourtHalfX || std::fabs(z) >= kCourtHalfZ)
              return {entry + "position " + std::to_string(p) + " lies outside the court"};
          }
          const std::string crowded = crowdedPair(b, base, 2, fullCourtCellPoint);
          if (!crowded.empty()) return {entry + crowded};
        }
    return {};
  }
  return {};
}

void addZoneFiles(std::vector<DiscItem> &items, const std::string &data) {
  ZoneFiles files;
  std::string why;
  // Loading comes before the first push, so a failure ends the program with status 1 and no
  // partial set of tables in the list.
  if (!loadZoneFiles(files, why)) {
    // The disc cannot be made without its zone tables.
    std::fprintf(stderr, "discmaker: %s\n", why.c_str());
    std::exit(1);
  }
  items.push_back({data + "DATAGAME/OFFENSE.BIN", files.offense});
  items.push_back({data + "DATAGAME/OFFACT.BIN", files.action});
  items.push_back({data + "DATAGAME/INBOUND.BIN", files.inbound});
}

}  // namespace dm
