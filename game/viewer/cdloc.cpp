/*
 * Turns rows of the generated datafiles table into FilePath locators. The named ones are fixed to
 * row numbers and filled in by the compiler, while dataFilePath looks up a row chosen at run time.
 * Both go through entry, so the row numbers here must move whenever the table's order changes.
 */
#include "game/viewer/cdloc.h"

// mapFile and datafiles, written by the disc tool from the files it put on the disc.
#include "cdloc_tables.inc"

namespace {
// Does no range check of its own. For the named locators a row outside the table fails to compile,
// because constinit needs a constant expression; at run time dataFilePath checks first.
constexpr FilePath entry(int i) { return FilePath(int(datafiles[i].sector), int(datafiles[i].size)); }
}  // namespace

// Rows 0 to 431 are valid; a negative row or 432 gives the empty path.
FilePath dataFilePath(int row) { return row >= 0 && row < kDataFileCount ? entry(row) : FilePath(0, 0); }

// Built from the table at compile time, so they are ready before any static constructor runs.
constinit FilePath pathSpecialFXTex = entry(72);
// constinit fixes only the starting value, so these objects can still be changed at run time.
constinit FilePath pathFreeThrowTex = entry(73);
constinit FilePath pathIconTex = entry(74);
constinit FilePath pathShadowTex = entry(75);
// The numbering jumps from 75 to 165; the rows between have no name here and are reached through
// dataFilePath.
constinit FilePath pathCpFHair = entry(165);
constinit FilePath pathCPHairMesh = entry(166);
constinit FilePath pathCPHeadTexGm = entry(167);
constinit FilePath pathCPHeadData = entry(168);
constinit FilePath pathCp = entry(169);
constinit FilePath pathCpTattoo = entry(170);
constinit FilePath pathLegal = entry(171);
constinit FilePath pathLoadGm = entry(172);
constinit FilePath pathLogoModel = entry(173);
constinit FilePath pathdefPlays = entry(174);
constinit FilePath pathInboundBin = entry(175);
constinit FilePath pathOffactBin = entry(176);
constinit FilePath pathOffenseBin = entry(177);
constinit FilePath pathPlaybookBin = entry(178);
constinit FilePath pathStatsDat = entry(179);
constinit FilePath pathHeadAddons = entry(180);
constinit FilePath pathHairMeshes = entry(181);
constinit FilePath pathHeadsData = entry(182);
constinit FilePath pathHeadModels = entry(183);
constinit FilePath pathHeadTextures = entry(184);
constinit FilePath pathBallTextures = entry(185);
constinit FilePath pathBenchAnims = entry(186);
constinit FilePath pathBenchModels = entry(187);
constinit FilePath pathOverlayTex = entry(188);
constinit FilePath pathPFPlayerModels = entry(189);
constinit FilePath pathPGPlayerModels = entry(190);
constinit FilePath pathPFPlayerAnims = entry(191);
constinit FilePath pathPGPlayerAnims = entry(192);
constinit FilePath pathPlayerTextures = entry(193);
constinit FilePath pathSkinTex = entry(194);
constinit FilePath pathRefereeAnims = entry(195);
constinit FilePath pathRefereeModels = entry(196);
constinit FilePath pathRefereeTextures = entry(197);
// Another jump, from 197 to 420.
constinit FilePath pathPop = entry(420);
constinit FilePath pathTattooTex = entry(421);
constinit FilePath pathAnnModels = entry(422);
constinit FilePath pathAnnTextures = entry(423);
constinit FilePath pathAnnAnims = entry(424);
constinit FilePath pathPhotogModels = entry(425);
constinit FilePath pathPhotogTextures = entry(426);
constinit FilePath pathPhotos = entry(427);
constinit FilePath pathMenus = entry(428);
constinit FilePath pathCpPivots = entry(429);
constinit FilePath pathBystanderModels = entry(430);
// The last row of the table, kDataFileCount minus 1.
constinit FilePath pathCrowdSign = entry(431);
