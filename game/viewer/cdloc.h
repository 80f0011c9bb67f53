// The disc layout the data-file table was made for, and the locators of the game's data files.
//
// mapFile: the files of the disc, each with its key sector (its start sector in the layout), the sector
// where it was found on the disc at start-up (before that, the key sector plus its count minus 1) and
// its size in 2048-byte sectors. datafiles: each data file's key sector and size in bytes, grouped by
// kind of file (groups indexed by team or stadium hold one entry per team). Both tables are generated
// at build time from the disc the build writes, so they always agree with it.
#pragma once
#include <cstdint>

#include "libraries/utilities/filepath.h"

struct MapFileEntry {
  const char *path;   // from the disc root, "\HOOPDEMO\GAMEDATA\..."
  uint64_t key;       // start sector in the layout
  uint64_t found;     // start sector on the disc (0: not on the disc)
  uint64_t sectors;   // size in sectors
};

struct DataFileEntry {
  uint32_t sector;  // a key sector of mapFile
  uint32_t size;    // bytes
};

constexpr int kMapFileCount = 60;
constexpr int kDataFileCount = 432;

extern MapFileEntry mapFile[kMapFileCount];
extern const DataFileEntry datafiles[kDataFileCount];

// Row i of datafiles as a path; an empty path (no sectors) outside the table.
FilePath dataFilePath(int row);

extern FilePath pathSpecialFXTex, pathFreeThrowTex, pathIconTex, pathShadowTex;
extern FilePath pathCpFHair, pathCPHairMesh, pathCPHeadTexGm, pathCPHeadData, pathCp, pathCpTattoo;
extern FilePath pathLegal, pathLoadGm, pathLogoModel;
extern FilePath pathdefPlays, pathInboundBin, pathOffactBin, pathOffenseBin, pathPlaybookBin, pathStatsDat;
extern FilePath pathHeadAddons, pathHairMeshes, pathHeadsData, pathHeadModels, pathHeadTextures;
extern FilePath pathBallTextures, pathBenchAnims, pathBenchModels, pathOverlayTex;
extern FilePath pathPFPlayerModels, pathPGPlayerModels, pathPFPlayerAnims, pathPGPlayerAnims;
extern FilePath pathPlayerTextures, pathSkinTex, pathRefereeAnims, pathRefereeModels, pathRefereeTextures;
extern FilePath pathPop, pathTattooTex, pathAnnModels, pathAnnTextures, pathAnnAnims;
extern FilePath pathPhotogModels, pathPhotogTextures, pathPhotos, pathMenus, pathCpPivots;
extern FilePath pathBystanderModels, pathCrowdSign;
