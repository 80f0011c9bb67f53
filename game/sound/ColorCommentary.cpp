/*
 * Chooses the colour commentator's lines and appends them to the sentence behind m_pnPhrase and
 * m_pPhraseBuffer. An event method first calls InitPhraseGroups with its own owner code, then
 * picks a phrase group from the kind of event, the state of the score or the player's ratings, and
 * passes it through Add to AddPhrase. A player's or club's name goes in first when the chosen
 * group is one that follows a name. Many of the play lines also ask CanBuildSentence, which
 * refuses as the clock runs out. Nothing here empties the sentence or plays it; that is left to
 * the caller.
 */
#include "game/sound/ColorCommentary.h"

#include "game/ai/gameglobals.h"
#include "game/sound/PhraseGroup.h"

ColorCommentary g_colorCommentary;

namespace {

constexpr int kClubBlock = 31;
constexpr int kProfileBase = 419;
constexpr int kClubProfile1 = 661, kClubProfile2 = 692;
constexpr int kClubHistory = 723, kClubHistoryStep = 29;
constexpr int kStar = 86;

// Either of the two lowest speech bits means that the name can be said; the next bit, 4, stands
// for a profile.
bool HasName(const GamePlayerData *p) { return p && (p->m_speechFlags & 3); }
bool HasProfile(const GamePlayerData *p) { return p && (p->m_speechFlags & 4); }

}  // namespace

// Drops the phrase silently when no sentence is attached, the table is out of range or the
// sentence is full; the caller is not told.
void ColorCommentary::AddPhrase(int id, int table) {
  if (!m_pnPhrase || !m_pPhraseBuffer || table < 0 || table >= kPhraseTables) return;
  if (*m_pnPhrase < 0 || *m_pnPhrase >= Comment::kSentence) return;
  const SoundFileInfo &t = vlSoundMgr::s_pSoundFileInfo[table];
  m_pPhraseBuffer[*m_pnPhrase] = {t.GetSector(id), t.GetOffset(id)};
  // s_sentenceIds runs beside Comment's own buffer, so ids are noted only for phrases that went
  // there; those of another buffer would put the two out of step.
  if (m_pPhraseBuffer == Comment::m_phraseBuffer) Comment::s_sentenceIds[*m_pnPhrase] = {int16_t(table), int16_t(id)};
  ++*m_pnPhrase;
}

void ColorCommentary::Add(PhraseGroup &group) { AddPhrase(group.GetNext(), group.m_table); }

// False only at 0:01 and 0:00 on the clock: 0:02 still passes, and so does 1:00, because a whole
// minute left is enough.
bool ColorCommentary::CanBuildSentence() const {
  return GameGlobals::g_iTimeRemainingMinutes > 0 || GameGlobals::g_iTimeRemainingSeconds >= 2;
}

int ColorCommentary::GetTeam(int side) const { return Comment::GetTeam(side); }

void ColorCommentary::TeamName(int side) {
  int id = GetTeam(side);
  if (id >= kClubBlock) id -= kClubBlock;
  AddPhrase(id, 1);
}

// Adds nothing for slot -1, an unknown player or one without a name; the caller's next line is
// added all the same.
void ColorCommentary::PlayerName(int team, int slot) {
  if (slot == -1) return;
  const GamePlayerData *p = CommentPlayer(team, slot);
  if (HasName(p)) AddPhrase(p->m_namePhrase, 2);
}

// Compares name phrases, not players, so two players who share a phrase count as the same one and
// are not named in a row. A player who passes the tests is still used only one time in five.
bool ColorCommentary::UsePlayerName(int team, int slot) {
  const GamePlayerData *p = CommentPlayer(team, slot);
  if (!p || p->m_speechFlags == 0 || p->m_namePhrase == Comment::g_iLastPlayerSaid) return false;
  return Random.Percent(20);
}

// The one-in-five draw of UsePlayerName comes first, so a star passes only a fifth of the time,
// and false does not mean an ordinary player. k picks the rating the play calls for: 86 passes, 85
// does not.
bool ColorCommentary::NamedStar(int team, int slot, int k) {
  if (!UsePlayerName(team, slot)) return false;
  const GamePlayerData *p = CommentPlayer(team, slot);
  return p && k >= 0 && k < kRatings && p->m_rating[k] >= kStar;
}

// Pre-game, breaks, final call, time-outs.

void ColorCommentary::ThanksIntro() {
  InitPhraseGroups(PhraseOwner_ColorCommentary_ThanksIntro);
  Add(g_randcycleThanksIntroW);
}

void ColorCommentary::StartGameIntro(ColorGameType kind) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_StartGameIntro);
  switch (kind) {
    case ColorLeagueGame: Add(g_randcycleGenericWelcomeW); break;
    case ColorPlayoffGame: Add(g_randcyclePlayoffWelcomeW); break;
    case ColorFinals: Add(g_randcycleFinalsWelcomeW); break;
    case ColorAllStarGame: Add(g_randcycleAllstarWelcomeW); break;
    default: break;
  }
}

bool ColorCommentary::PlayerProfilesIntro(int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_PlayerProfilesIntro);
  const GamePlayerData *p = CommentPlayer(team, slot);
  if (!HasProfile(p)) return false;
  // The group gives an index into the player's m_profile here, not a phrase; a profile value of 10
  // becomes phrase 419 + 10 = 429.
  const int k = g_randcyclePlayerProfileW.GetNext();
  AddPhrase(kProfileBase + p->m_profile[k], 2);
  return true;
}

void ColorCommentary::TeamProfilesIntro(int team) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_TeamProfilesIntro);
  // One time in three the club's name leads into a general line; otherwise a single phrase of the
  // club's own is enough: club 4 gives 665 or 696.
  switch (Random.Get(3u)) {
    case 0:
      TeamName(team);
      AddPhrase(g_randcycleTeamProfileGenW.GetNext(), 2);
      break;
    case 1: AddPhrase(kClubProfile1 + GetTeam(team), 2); break;
    default: AddPhrase(kClubProfile2 + GetTeam(team), 2); break;
  }
}

void ColorCommentary::TeamHistory(int team) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_TeamHistory);
  const int k = g_randcycleTeamHistoryW.GetNext();
  // The club is the offset within a block and k picks the block: club 4 with k = 2 gives 723 + 4 +
  // 29 * 2 = 785.
  AddPhrase(kClubHistory + GetTeam(team) + kClubHistoryStep * k, 2);
}

void ColorCommentary::QuarterOver(int home, int away, int q) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_QuarterOver);
  // Only a level score gets a line; q counts periods from 0, so the overtimes, 4 and above, take
  // the last group.
  if (home != away) return;
  if (q == 0 || q == 1)
    Add(g_randcycleQuarterHalfTieW);
  else if (q == 2 || q == 3)
    Add(g_randcycleQuarter4thTieW);
  else
    Add(g_randcycleQuarterNthTieW);
}

void ColorCommentary::BetweenQuarterBanter(CommentScoring scoring, int q) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_BetweenQuarterBanter);
  if (q != 1) return;
  if (scoring == ScoringClose)
    Add(g_randcycleQuarterHalfCloseW);
  else if (scoring == ScoringOneSided)
    Add(g_randcycleQuarterHalfBlowoutW);
}

void ColorCommentary::VictoryBanter(CommentScoring scoring, int winner) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_VictoryBanter);
  // Each margin has two groups, one that stands alone and one that follows the winner's name; a
  // coin toss decides. The default case returns before either pointer is read.
  PhraseGroup *alone, *after;
  switch (scoring) {
    case ScoringClose: alone = &g_randcycleVictoryMarginCloseW, after = &g_randcycleVictoryMarginCloseWS; break;
    case ScoringMedium: alone = &g_randcycleVictoryMarginMediumW, after = &g_randcycleVictoryMarginMediumWS; break;
    case ScoringLarge: alone = &g_randcycleVictoryMarginLargeW, after = &g_randcycleVictoryMarginLargeWS; break;
    default: return;
  }
  if (Random.Get(2u) == 0) {
    Add(*alone);
  } else {
    TeamName(winner);
    Add(*after);
  }
}

void ColorCommentary::GameOver(GameType type, bool clinch, int round) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_GameOver);
  // A clinching win speaks of the round alone, and a round past 3 adds nothing. Clinching with
  // round 0 goes on to the ordinary closing lines.
  if (clinch && round != 0) {
    if (round == 1)
      Add(g_randcycleGameOverDivW);
    else if (round == 2)
      Add(g_randcycleGameOverConfW);
    else if (round == 3)
      Add(g_randcycleGameOverChampW);
    return;
  }
  Add(type == GameTypePlayoff ? g_randcycleGameOverPlayoffGenW : g_randcycleGameOverGameW);
}

void ColorCommentary::Timeout(Comment::TimeoutType type) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Timeout);
  if (type == Comment::TimeoutGeneral)
    Add(g_randcycleTimeoutGenW);
  else if (type == Comment::TimeoutStopRun)
    Add(g_randcycleTimeoutStopRunW);
}

// Plays.

void ColorCommentary::GenericShotLine(Comment::ShotType kind, bool missed, int team, int slot) {
  // A game winner is exempt from the clock test, or a missed one in the last second would get no
  // line. InitPhraseGroups is left to ShotResult, which calls this.
  if (kind != Comment::ShotGameWinner && !CanBuildSentence()) return;
  if (missed) {
    const bool airball = Comment::g_shotResultType == Comment::ResultMissedClean &&
                         (kind == Comment::ShotThree || kind == Comment::ShotJumper);
    Add(airball ? g_randcycleMissedAirballW : g_randcycleMissedGenW);
  } else if (UsePlayerName(team, slot)) {
    PlayerName(team, slot);
    Add(g_randcycleMadeGenWS);
  } else {
    Add(g_randcycleMadeGenW);
  }
}

// Some kinds speak only one way: a desperation shot when it goes in, a layup when it does not. The
// clock is tested only on the paths through GenericShotLine, so the other lines are added even in
// the last second.
void ColorCommentary::ShotResult(Comment::ShotType kind, bool missed, int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_ShotResult);
  switch (kind) {
    case Comment::ShotJumper:
      if (!missed) {
        GenericShotLine(kind, missed, team, slot);
      } else if (UsePlayerName(team, slot)) {
        PlayerName(team, slot);
        Add(g_randcycleMissedJumperWS);
      } else {
        Add(g_randcycleMissedJumperW);
      }
      break;
    case Comment::ShotThree:
      // For a three-point star who may be named, the two draws give the name in 10 of 100 calls,
      // the EX line in 10 and the plain line in 80.
      if (NamedStar(team, slot, 10)) {
        if (Random.Percent(50)) {
          PlayerName(team, slot);
          Add(missed ? g_randcycleMissed3ptWS : g_randcycleMade3ptWS);
        } else {
          Add(missed ? g_randcycleMissed3ptEx : g_randcycleMade3ptEx);
        }
      } else {
        Add(missed ? g_randcycleMissed3ptW : g_randcycleMade3ptW);
      }
      break;
    case Comment::ShotDesperation:
      if (!missed) Add(g_randcycleMadeDespW);
      break;
    case Comment::ShotAlleyOop:
      if (!missed) {
        if (NamedStar(team, slot, 8)) {
          PlayerName(team, slot);
          Add(g_randcycleMadeAlleyOopWS);
        } else {
          Add(g_randcycleMadeAlleyOopW);
        }
      } else if (UsePlayerName(team, slot)) {
        PlayerName(team, slot);
        Add(g_randcycleMissedAlleyOopWS);
      } else {
        Add(g_randcycleMissedAlleyOopW);
      }
      break;
    case Comment::ShotLayup:
      if (missed) Add(g_randcycleMissedLayupW);
      break;
    case Comment::ShotDunk:
      if (missed) {
        Add(g_randcycleMissedDunkW);
      } else if (NamedStar(team, slot, 8)) {
        PlayerName(team, slot);
        Add(g_randcycleMadeDunkWS);
      } else {
        Add(g_randcycleMadeDunkW);
      }
      break;
    case Comment::ShotTipIn:
      if (missed) break;
      if (NamedStar(team, slot, 7)) {
        PlayerName(team, slot);
        Add(g_randcycleMadePutbackLayinWS);
      } else {
        Add(g_randcycleMadePutbackLayinW);
      }
      break;
    case Comment::ShotPutbackDunk:
      if (missed) break;
      Add(NamedStar(team, slot, 7) ? g_randcycleMadePutbackDunkEX : g_randcycleMadePutbackDunkW);
      break;
    case Comment::ShotGameWinner:
      if (!missed)
        Add(g_randcycleMadeGameWinW);
      else
        GenericShotLine(kind, missed, team, slot);
      break;
    default:
      GenericShotLine(kind, missed, team, slot);
      break;
  }
}

void ColorCommentary::ShotResultEx(CommentScoring scoring, bool lead) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_ShotResultEx);
  if (!CanBuildSentence()) return;
  // lead matters only for the four margin kinds; a tie or a fresh lead has a single group.
  switch (scoring) {
    case ScoringTie: Add(g_randcycleTieW); break;
    case ScoringTookLead: Add(g_randcycleBreakTieW); break;
    case ScoringClose: Add(lead ? g_randcycleCloseLeadW : g_randcycleCloseTrailW); break;
    case ScoringNormal: Add(lead ? g_randcycleNormalLeadW : g_randcycleNormalTrailW); break;
    case ScoringLarge: Add(lead ? g_randcycleLargeLeadW : g_randcycleLargeTrailW); break;
    case ScoringBlowout: Add(lead ? g_randcycleBlowoutLeadW : g_randcycleBlowoutTrailW); break;
    default: break;
  }
}

void ColorCommentary::FreeThrowEx(CommentScoring scoring) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_FreeThrowEx);
  if (!CanBuildSentence()) return;
  if (scoring == ScoringTie)
    Add(g_randcycleFreeThrowTieW);
  else if (scoring == ScoringTookLead)
    Add(g_randcycleFreeThrowBreakTieW);
}

void ColorCommentary::Assist(int team, int passer) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Assist);
  if (!CanBuildSentence()) return;
  // Two separate draws: a star passer who may be named gets the EX line in 20 of 100 calls, is
  // named in 0.8 * 20 = 16 and gets the plain line in the other 64.
  if (NamedStar(team, passer, 6)) {
    Add(g_randcycleAssistEX);
  } else if (UsePlayerName(team, passer)) {
    PlayerName(team, passer);
    Add(g_randcycleAssistWS);
  } else {
    Add(g_randcycleAssistW);
  }
}

void ColorCommentary::Replay(Comment::ShotType kind, int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Replay);
  // Only threes and dunks have replay lines. The clock is not tested, so the replay of a shot at
  // the buzzer still gets its line.
  if (kind == Comment::ShotThree) {
    if (!UsePlayerName(team, slot)) {
      Add(g_randcycleReplay3PtrW);
    } else if (Random.Percent(50)) {
      PlayerName(team, slot);
      Add(g_randcycleReplay3PtrWS);
    } else {
      Add(g_randcycleReplay3PtrEX);
    }
  } else if (kind == Comment::ShotDunk) {
    if (NamedStar(team, slot, 8)) {
      PlayerName(team, slot);
      Add(g_randcycleReplayDunkWS);
    } else {
      Add(g_randcycleReplayDunkW);
    }
  }
}

void ColorCommentary::Foul(FoulType kind, bool trouble, bool shooting, int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Foul);
  if (!CanBuildSentence()) return;
  // The order sets the priority: foul trouble, then a foul on a three or desperation shot, then
  // the general line two times in three. The kind of foul is heard only in what is left, so a
  // blocking player who may be named is named in 1/3 * 1/5, about 7 in 100.
  if (trouble) {
    Add(g_randcycleFoulTroubleW);
    return;
  }
  if (shooting && (Comment::g_eshot == Comment::ShotThree || Comment::g_eshot == Comment::ShotDesperation)) {
    Add(g_randcycleFoul3PtrW);
    return;
  }
  if (Random.Get(3u) != 0) {
    Add(g_randcycleFoulGenericW);
    return;
  }
  switch (kind) {
    case FoulReachIn: Add(g_randcycleFoulReachInW); break;
    case FoulCharging: Add(g_randcycleFoulChargingW); break;
    case FoulBlocking:
      if (UsePlayerName(team, slot)) {
        PlayerName(team, slot);
        Add(g_randcycleFoulBlockingWS);
      } else {
        Add(g_randcycleFoulBlockingW);
      }
      break;
    case FoulIntentional: Add(g_randcycleFoulIntentionalW); break;
    case FoulOffensive: Add(g_randcycleFoulOffensiveW); break;
    case FoulDefensive: Add(g_randcycleFoulDefensiveW); break;
    case FoulOut: Add(g_randcycleFoulOutW); break;
    case FoulStopClock: Add(g_randcycleFoulStopClockW); break;
    default: break;
  }
}

void ColorCommentary::Rebound(Comment::ReboundType kind, int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Rebound);
  if (!CanBuildSentence()) return;
  // An offensive rebound looks at rating 7 and never says the name; the other two kinds share
  // rating 0 and do name a star.
  if (kind == Comment::ReboundOffensive) {
    Add(NamedStar(team, slot, 7) ? g_randcycleReboundOffEX : g_randcycleReboundOffW);
  } else if (kind == Comment::ReboundDefensive || kind == Comment::ReboundOwnShot) {
    if (NamedStar(team, slot, 0)) {
      PlayerName(team, slot);
      Add(g_randcycleReboundWS);
    } else {
      Add(g_randcycleReboundW);
    }
  }
}

void ColorCommentary::Block(int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Block);
  if (!CanBuildSentence()) return;
  // The range test below rests on the order of Comment::ShotType: a kind placed between
  // ShotBaseline and ShotJumper counts as a jump shot unless it is caught earlier, as ShotThree
  // is.
  const int shot = Comment::g_eshot;
  if (shot == Comment::ShotThree) {
    Add(NamedStar(team, slot, 1) ? g_randcycleBlock3PtrEX : g_randcycleBlock3PtrW);
  } else if (shot >= Comment::ShotBaseline && shot <= Comment::ShotJumper) {
    Add(g_randcycleBlockJumpShotW);
  } else if (shot == Comment::ShotLayup) {
    Add(g_randcycleBlockLayupW);
  } else if (NamedStar(team, slot, 1)) {
    if (Random.Percent(50)) {
      PlayerName(team, slot);
      Add(g_randcycleBlockWS);
    } else {
      Add(g_randcycleBlockEX);
    }
  } else {
    Add(g_randcycleBlockW);
  }
}

void ColorCommentary::Steal(int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Steal);
  if (!CanBuildSentence()) return;
  if (NamedStar(team, slot, 2)) {
    PlayerName(team, slot);
    Add(g_randcycleStealWS);
  } else {
    Add(g_randcycleStealW);
  }
}

void ColorCommentary::Violation(ViolationType kind, int team, int player) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_Violation);
  if (!CanBuildSentence()) return;
  switch (kind) {
    case ViolationShotClock: Add(g_randcycleShotClockW); break;
    case ViolationUpCourt: Add(g_randcycleBackcourtW); break;
    case ViolationInbound: Add(g_randcycleInboundsW); break;
    case ViolationOffInKey: Add(g_randcycleOffInKeyW); break;
    case ViolationDefInKey: Add(g_randcycleDefInKeyW); break;
    case ViolationOverAndBack: Add(g_randcycleOverAndBackW); break;
    case ViolationTravelling: Add(g_randcycleTravelW); break;
    case ViolationGoaltending: Add(g_randcycleGoalTendingW); break;
    default: break;
  }
}

// Says only which statistic stands out; whether the figures earn it must be settled by the caller,
// as nothing is compared here.
void ColorCommentary::GoodPlayerOffense(OffenseType kind, int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_GoodPlayerOffense);
  if (!CanBuildSentence()) return;
  switch (kind) {
    case OffenseFieldGoals: Add(g_randcyclePlayerOffFGPercent); break;
    case OffenseThrees: Add(g_randcyclePlayerOff3ptPercent); break;
    case OffenseFreeThrows: Add(g_randcyclePlayerOffFTPercent); break;
    case OffenseRebounds: Add(g_randcyclePlayerOffRebounds); break;
    case OffenseAssists: Add(g_randcyclePlayerOffAssists); break;
    case OffensePoints: Add(g_randcyclePlayerOffPoints); break;
    default: break;
  }
}

void ColorCommentary::GoodTeamOffense(OffenseType kind) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_GoodTeamOffense);
  if (!CanBuildSentence()) return;
  // Free throws, assists and points have a player's line but no team line, so they add nothing.
  if (kind == OffenseFieldGoals)
    Add(g_randcycleTeamOffFGPercentW);
  else if (kind == OffenseThrees)
    Add(g_randcycleTeamOff3ptPercentW);
  else if (kind == OffenseRebounds)
    Add(g_randcycleTeamOffRebound);
}

void ColorCommentary::PoorPlayerPlay(int team, int slot) {
  InitPhraseGroups(PhraseOwner_ColorCommentary_PoorPlayerPlay);
  if (!CanBuildSentence()) return;
  // The two groups are not interchangeable: the S group follows a name, the other stands alone.
  if (UsePlayerName(team, slot)) {
    PlayerName(team, slot);
    Add(g_randcyclePlayingPoorS);
  } else {
    Add(g_randcyclePlayingPoor);
  }
}
