#pragma once
// The stand-in animation libraries: every animation id the system plays, authored from a few
// parametrised poses, and the check of a written library against the catalogue and the rules.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/discmaker/ani_writer.h"
#include "tools/discmaker/disc_content.h"

namespace dm {

// Model sets, as the libraries name them.
enum AniModelType { AniBigPlayers = 1, AniGuards = 2, AniReferee = 3, AniAnnouncer = 4 };

// What the catalogue promises of one animation id; the validator holds every library to it.
struct AniPlan {
    int id = 0;
    int length = 10;         // frames
    bool loop = false;
    int translateByte = 1;
    float speed = -1.0f;     // planned travel speed of a gait (in/s); negative: not a gait
    bool ballPredicted = false;
    bool shot = false;       // needs first jump < last ball < last jump
    bool takesBall = false;  // a catch or pickup: ball-handled, the hands meet the ball at a first ball frame > 0
    bool givesBall = false;  // a pass or toss: ball-handled from frame 0, let go at a last ball frame inside the clip
    bool sweepsBall = false; // a steal: ball-handled, the hand sweeps the ball's place from a first ball frame to a later last one
    int gaitGroup = 0;       // clips blended by speed or direction: one group, one length
};

// The planned entries of a model set, one per id from 0 up.
std::vector<AniPlan> aniCatalogue(int modelType);
int aniBonesOf(int modelType);

// The clip of one animation id as authored (the keys the package is written from); false when the
// model set has no such id.
bool authorAniClip(int modelType, int id, AniClip &clip);

// The package of a model set; false with the reason when a clip breaks a rule.
bool buildAniLibrary(int modelType, std::vector<uint8_t> &package, std::string &error);

// Reads a package back with the tool's own reader and lists every broken rule and every
// departure from the catalogue (none: a sound library).
std::vector<std::string> validateAniLibrary(int modelType, const std::vector<uint8_t> &package);

// Disc paths of the four libraries, below the data folder.
struct AniFile {
    int modelType;
    const char *path;
};
extern const AniFile kAniFiles[4];

// Appends the four libraries, as files below the data folder `data` ("HOOPDEMO/GAMEDATA/"); a
// library that breaks a rule is reported and left out, so that the disc check finds it missing.
void addAniLibraries(std::vector<DiscItem> &items, const std::string &data);
// The broken rules of a disc file when it is one of the libraries; none for any other file.
std::vector<std::string> checkAniFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
