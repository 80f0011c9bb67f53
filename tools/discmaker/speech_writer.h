// The speech file in the stand-in sound driver's format (described with its reader,
// platform/iop/sndspeech.h): a 16-byte head ("SPK1", total size, sample rate, record count) that is
// also the neutral record, then one record per phrase (table, phrase number, frame count, 16-bit mono
// samples). From a speech file the tool also generates the seven phrase-location tables the game
// compiles in, so they always agree with the disc.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

// The phrases of each table, entry 0 (the neutral record) included: play-by-play, colour, colour
// names and profiles, arena announcer, voices, ambient shouts, arena one-shots.
constexpr int kPhraseTableCount = 7;
constexpr int kPhraseCounts[kPhraseTableCount] = {6441, 1707, 810, 1370, 2045, 208, 31};
constexpr const char *kPhraseTableNames[kPhraseTableCount] = {"VCOMMENT", "VCOLOR",   "VCOLOR2", "VANOUNCE",
                                                              "VVOICE",   "VAMBIENT", "VONESHOT"};

struct SpeechRecord {
  uint16_t table = 0, phrase = 0;
  std::vector<int16_t> samples;
};

Bytes writeSpeech(uint32_t rate, const std::vector<SpeechRecord> &records);

// The disc's speech file: every phrase the phrase source (tables/commentary.txt) gives words to,
// spoken in its speaker's voice; every other phrase a placeholder recording (a short tone of its own
// pitch).
constexpr uint32_t kSpeechRate = 8000;
Bytes speechFile();

// The tool's own reading of a speech file: the location {sector, offset} of every phrase, by table,
// entry 0 {0, 0}. False with the problem when the file is damaged or a phrase is missing or doubled.
bool readPhraseLocations(const Bytes &speech, std::vector<std::vector<std::pair<unsigned, unsigned>>> &tables,
                         std::string &why);
// The C++ text of the seven tables.
std::string phraseTablesText(const std::vector<std::vector<std::pair<unsigned, unsigned>>> &tables);

}  // namespace dm
