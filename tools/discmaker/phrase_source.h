// The commentators' phrase source (tables/commentary.txt): the phrase groups of the play-by-play and
// colour commentators, the fixed phrase numbers the code computes, and the words of every phrase. The
// disc tool speaks the phrases from it and generates from it the group table the game compiles in.
#pragma once
#include <string>
#include <vector>

namespace dm {

constexpr int kCommentTables = 3;  // 0 play-by-play, 1 colour, 2 colour names and profiles
// Every phrase table: the commentators' three, then the arena announcer (3), the players', coaches'
// and crowd's voices (4), the ambient spectators (5) and the arena one-shots (6). The commentators'
// tables must be declared; the others may be.
constexpr int kSourceTables = 7;

// Who speaks a range of phrases (the synthesiser's voice); the commentators speak by default.
enum SpeechVoice { VoiceCommentator, VoiceAnnouncer, VoicePlayer, VoiceCoach, VoiceCrowd, VoiceChant, VoiceOrgan,
                   VoiceBand, VoiceStinger, VoiceHeartbeat, VoiceDitty, kSpeechVoices };
extern const char *const kSpeechVoiceNames[kSpeechVoices];

struct PhraseVoice {
  int table = 0, first = 0, count = 0;
  SpeechVoice voice = VoiceCommentator;
};

struct PhraseFixed {
  int table = 0, first = 0, count = 0;
  std::string words;
};

struct PhraseGroupRow {
  enum Kind { Run, Ids, Bases, Select };
  Kind kind = Run;
  int table = 0;  // -1 for a form selector
  std::string name, owner;
  int size = 0, base = 0;  // Run: size numbers from base; Select: forms 0..size-1
  std::vector<int> ids;    // Ids and Bases
  std::string words;
  int line = 0;
};

struct PhraseSource {
  int count[kSourceTables] = {};
  std::string tableName[kSourceTables];
  std::vector<PhraseFixed> fixed;  // blocks and single phrases
  std::vector<PhraseGroupRow> groups;
  std::vector<PhraseVoice> voices;
};

// Reads and checks a source text: an empty string, or the first problem with its line number. A group
// of size 0, a group outside its table, and a group on a fixed number or on another group's are refused.
std::string parsePhraseSource(const std::string &text, PhraseSource &out);
// The repository's source, read and checked; false with the problem in why.
bool loadPhraseSource(PhraseSource &out, std::string &why);

// The words phrase id of a table says; empty when the source gives it none.
std::string phraseWords(const PhraseSource &src, int table, int id);
// Who says it.
SpeechVoice phraseVoice(const PhraseSource &src, int table, int id);

// The group table as the game compiles it (one macro row per owner and per group, in source order).
std::string phraseGroupCode(const PhraseSource &src);

}  // namespace dm
