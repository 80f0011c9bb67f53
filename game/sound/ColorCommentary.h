// The colour commentator. He never speaks alone: a play-by-play operation that wants a second voice
// calls one colour operation after its own phrases, which appends at most a name and one phrase to the
// same sentence before the play-by-play side hands it over. His lines are in phrase table 1 (club
// names and all colour lines); player names, profiles, club profiles and histories in table 2.
#pragma once

#include "game/ai/fouls.h"
#include "game/ai/rules.h"
#include "game/sound/Comment.h"
#include "libraries/stats/lowmem.h"

struct PhraseGroup;

// How the score stands, as the play-by-play operations hand it over.
enum CommentScoring {
  ScoringTie = 0,
  ScoringTookLead = 1,  // broke a tie or took the lead
  ScoringClose = 2,
  ScoringOneSided = 3,  // at half-time, 21 or more
  ScoringNormal = 4,
  ScoringMedium = 5,
  ScoringLarge = 6,
  ScoringBlowout = 7,
};

enum ColorGameType { ColorLeagueGame = 0, ColorPlayoffGame = 1, ColorFinals = 2, ColorAllStarGame = 3 };

class ColorCommentary {
 public:
  ColorCommentary() = default;
  ~ColorCommentary() {
    m_pnPhrase = nullptr;
    m_pPhraseBuffer = nullptr;
  }

  // Shared mechanics. AddPhrase drops a phrase past the sentence's seventh.
  void AddPhrase(int id, int table);
  // The game clock shows a whole minute or at least 2 seconds: the gate of the play lines.
  bool CanBuildSentence() const;
  int GetTeam(int side) const;
  void TeamName(int side);
  void PlayerName(int team, int slot);
  // He may be named, was not just named by play-by-play, and a 20 % draw holds (drawn only then).
  bool UsePlayerName(int team, int slot);

  // Pre-game, breaks, the final call and time-outs (added whatever the clock).
  void ThanksIntro();
  void StartGameIntro(ColorGameType kind);
  bool PlayerProfilesIntro(int team, int slot);
  void TeamProfilesIntro(int team);
  void TeamHistory(int team);
  void QuarterOver(int home, int away, int q);
  void BetweenQuarterBanter(CommentScoring scoring, int q);
  void VictoryBanter(CommentScoring scoring, int winner);
  void GameOver(GameType type, bool clinch, int round);
  void Timeout(Comment::TimeoutType type);

  // Plays.
  void ShotResult(Comment::ShotType kind, bool missed, int team, int slot);
  void ShotResultEx(CommentScoring scoring, bool lead);
  void FreeThrowEx(CommentScoring scoring);
  void Assist(int team, int passer);
  void Replay(Comment::ShotType kind, int team, int slot);
  void Foul(FoulType kind, bool trouble, bool shooting, int team, int slot);
  void Rebound(Comment::ReboundType kind, int team, int slot);
  void Block(int team, int slot);
  void Steal(int team, int slot);
  void Violation(ViolationType kind, int team, int player);
  void GoodPlayerOffense(OffenseType kind, int team, int slot);
  void GoodTeamOffense(OffenseType kind);
  void PoorPlayerPlay(int team, int slot);

  // The play-by-play sentence (set by Comment::Init).
  int *m_pnPhrase = nullptr;
  TrackInfo *m_pPhraseBuffer = nullptr;

 private:
  void Add(PhraseGroup &group);  // the group's next phrase
  void GenericShotLine(Comment::ShotType kind, bool missed, int team, int slot);
  // Named, and rating byte k is 86 or more; the rating is read only when named.
  bool NamedStar(int team, int slot, int k);
};
extern ColorCommentary g_colorCommentary;
