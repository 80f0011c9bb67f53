/*
 * Expands the generated list comment_groups.inc several times under different macro definitions,
 * which yields the group objects, a table pairing each group with its owner and a plain pointer
 * table, all in list order. InitPhraseGroups reaches an owner's groups through an index built on
 * first use and runs Init on them. A group's cycle needs Init before GetNext draws from it.
 */
#include "game/sound/PhraseGroup.h"

void PhraseGroup::Init() {
  if (m_bInitialised) return;
  m_cycle.Init(m_size);
  m_bInitialised = 1;
}

int PhraseGroup::GetNext() {
  // The cycle gives a position, not a phrase. With m_base 40 and k = 3 the result is 43; a group
  // with a list returns its entry 3 instead.
  int k = m_cycle.GetNext();
  return m_ids ? m_ids[k] : m_base + k;
}

#define PHRASE_GROUP(name, owner, table, size, base) PhraseGroup g_randcycle##name{#name, table, size, base, nullptr, {}, 0};
#define PHRASE_GROUP_IDS(name, owner, table, size, ...)          \
  static const int16_t s_ids##name[size] = {__VA_ARGS__};        \
  PhraseGroup g_randcycle##name{#name, table, size, 0, s_ids##name, {}, 0};
#include "comment_groups.inc"

namespace {

struct OwnedGroup {
  PhraseOwner owner;
  PhraseGroup *group;
};

const OwnedGroup s_groups[] = {
#define PHRASE_GROUP(name, owner, table, size, base) {PhraseOwner_##owner, &g_randcycle##name},
#define PHRASE_GROUP_IDS(name, owner, table, size, ...) {PhraseOwner_##owner, &g_randcycle##name},
#include "comment_groups.inc"
};
constexpr int kGroups = int(sizeof(s_groups) / sizeof(s_groups[0]));

PhraseGroup *const s_all[] = {
#define PHRASE_GROUP(name, owner, table, size, base) &g_randcycle##name,
#define PHRASE_GROUP_IDS(name, owner, table, size, ...) &g_randcycle##name,
#include "comment_groups.inc"
};

// Per owner, where its groups start in s_groups and how many: an owner's groups stand together in the
// source, but the walk does not rely on it.
struct OwnerSpan {
  // Sized for one owner holding all the groups, so appending can never run past the end.
  int16_t index[kGroups];
  int count;
};

const OwnerSpan *Spans() {
  // Static storage starts zeroed, and the count++ below relies on that.
  static OwnerSpan spans[kPhraseOwners];
  static bool built = false;
  if (!built) {
    for (int i = 0; i < kGroups; ++i) {
      OwnerSpan &s = spans[s_groups[i].owner];
      s.index[s.count++] = int16_t(i);
    }
    built = true;
  }
  return spans;
}

}  // namespace

void InitPhraseGroups(PhraseOwner owner) {
  if (owner < 0 || owner >= kPhraseOwners) return;
  const OwnerSpan &s = Spans()[owner];
  for (int k = 0; k < s.count; ++k) s_groups[s.index[k]].group->Init();
}

void ResetPhraseGroups() {
  // Only the flag is cleared; the cycle keeps its place until the next Init draws a new start.
  for (const OwnedGroup &g : s_groups) g.group->m_bInitialised = 0;
}

PhraseGroup *const *AllPhraseGroups(int &count) {
  count = kGroups;
  return s_all;
}
