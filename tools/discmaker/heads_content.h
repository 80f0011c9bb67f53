// The stand-in disc's heads: the shared head models with their blend shapes, vertex maps and facial
// gestures (HEADS.MDL), one record and one face image per head of the league (HEADS.DAT,
// HEADS.TEX), the hair meshes (HAIR.DAT) and the goggles, face masks and headbands (ADDONS.MDL).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {

constexpr int kHeadClubs = 29;
constexpr int kHeadCount = 419;
constexpr size_t kHeadRecordBytes = 7532;
constexpr size_t kHeadSlotBytes = 88096;
constexpr int kGameHeadVertices = 314;
constexpr int kHiHeadMasters = 570;
constexpr int kHeadShapes = 36;
constexpr int kFacePivots = 19;
constexpr int kGestureKeys = 29;

// Which heads the league's clubs own (consecutive blocks in club-id order) and each player id's head.
struct HeadLayout {
  std::array<int32_t, kHeadClubs> rosterSize{};
  std::vector<int16_t> headIndex;  // by player id, kHeadCount entries, a permutation
};
HeadLayout headLayout(const ClubTable &table);

// The hair of a head: HAIR.DAT offset and the two record sizes (high detail 0: bald).
struct HairEntry {
  int32_t offset = 0, hiSize = 0, gameSize = 0;
};

// What one head record says, as the tool writes it.
struct HeadRecord {
  int8_t pivotSet = 0;
  HairEntry hair;
  std::array<float, kHeadShapes> weights{};
  std::array<std::array<float, 3>, kFacePivots> pivots{};
};
Bytes encodeHeadRecord(const HeadRecord &r);
// The pivots of the unblended head, and those of a head blended with the weights.
std::array<std::array<float, 3>, kFacePivots> headPivots(const std::array<float, kHeadShapes> &weights);

// A delta file: sets of position deltas, each scaled by the weight it names.
struct HdvSet {
  int8_t weight = 0;
  std::vector<std::array<float, 3>> deltas;
};
Bytes encodeHdv(int16_t vertices, const std::vector<HdvSet> &sets);

// The hair styles HAIR.DAT holds, each a game-detail record then a high-detail one.
constexpr int kHairStyles = 3;

// Adds HEADS/HEADS.MDL, HEADS.DAT, HEADS.TEX, HAIR.DAT and ADDONS.MDL below the data folder.
void addHeadFiles(std::vector<DiscItem> &items, const std::string &data);

// The head tables the game is built with (its roster sizes and player heads), as C++ source.
std::string headTablesSource(const HeadLayout &layout);

}  // namespace dm
