// The commentators' phrase groups: n interchangeable phrases, drawn without repetition until the whole
// group has been used (a rotation from a random start, in a random direction). Each group belongs to
// one commentary operation, which initialises its groups on every call before it tests anything else;
// the cycles keep their places for the life of the program, across matches.
//
// The table (names, owners, sizes, bases) is generated at build time from the phrase source that also
// gives the disc its speech (tools/discmaker/tables/commentary.txt).
#pragma once
#include <cstdint>

#include "libraries/utilities/ul_rand.h"

struct PhraseGroup {
  const char *m_name;
  int m_table;            // phrase table; -1 for a group that draws a form 0..size-1
  int m_size;             // at least 1
  int m_base;             // the first phrase of size consecutive ones
  const int16_t *m_ids;   // or the listed phrases, null when consecutive
  RandCycle m_cycle;
  int32_t m_bInitialised;

  // RandCycle::Init(size) the first time (two draws of the shared generator).
  void Init();
  // The next phrase of the group (or form, for a selector).
  int GetNext();
};

enum PhraseOwner {
#define PHRASE_OWNER(owner) PhraseOwner_##owner,
#include "comment_groups.inc"
  kPhraseOwners
};

#define PHRASE_GROUP(name, owner, table, size, base) extern PhraseGroup g_randcycle##name;
#define PHRASE_GROUP_IDS(name, owner, table, size, ...) extern PhraseGroup g_randcycle##name;
#include "comment_groups.inc"

// Initialises, in table order, every group of the operation whose flag is clear.
void InitPhraseGroups(PhraseOwner owner);
// Clears every group's initialised flag, as at program start (for tests that replay draws).
void ResetPhraseGroups();
// All groups in table order, and their number.
PhraseGroup *const *AllPhraseGroups(int &count);
