// The play-by-play's choice of a line, shared by its operations: a phrase from a group or a fixed
// one, said alone, after the player's name, after his excited name, or after his club's name, and
// the even draws between two groups that the calls are made of.
#pragma once

#include "game/ai/crowdai.h"
#include "game/sound/Comment.h"
#include "game/sound/PhraseGroup.h"
#include "libraries/utilities/ul_rand.h"

namespace commentline {

struct Choice {
  PhraseGroup *group = nullptr;
  int fixed = -1;
  bool afterName = false;
  bool excitedName = false;
  bool afterClub = false;  // the club name (reading 4) first
  bool Any() const { return group || fixed >= 0; }
  int Phrase() const { return group ? group->GetNext() : fixed; }
};

inline Choice Plain(PhraseGroup &g) { return {&g, -1, false, false, false}; }
inline Choice AfterName(PhraseGroup &g) { return {&g, -1, true, false, false}; }
inline Choice AfterExcitedName(PhraseGroup &g) { return {&g, -1, true, true, false}; }
inline Choice AfterClub(PhraseGroup &g) { return {&g, -1, false, false, true}; }
inline bool Even() { return Random.Get(2u) == 0; }
// The crowd is excited or wild.
inline bool Excited() { return CrowdMood::IsExcited() || CrowdMood::IsWild(); }
inline bool ThreeKind(int shot) { return shot == Comment::ShotThree || shot == Comment::ShotDesperation; }

// "A or AS after the name", "ASX after the excited name or AX", "A or the club name then AS": one
// even draw each.
inline Choice PlainOrAfterName(PhraseGroup &a, PhraseGroup &s) { return Even() ? Plain(a) : AfterName(s); }
inline Choice AfterExcitedOrPlain(PhraseGroup &sx, PhraseGroup &x) { return Even() ? AfterExcitedName(sx) : Plain(x); }
inline Choice PlainOrAfterClub(PhraseGroup &a, PhraseGroup &s) { return Even() ? Plain(a) : AfterClub(s); }

// The choice said: the name or club it asks for, then its phrase.
inline void Say(const Choice &c, int team, int position) {
  if (c.afterClub) Comment::TeamName(Comment::TeamName4, team);
  if (c.afterName)
    Comment::TriggerPlayerName(c.excitedName ? Comment::NameExcited : Comment::NameNormal, team, position, false);
  if (c.Any()) Comment::AddPhrase(c.Phrase());
}

}  // namespace commentline
