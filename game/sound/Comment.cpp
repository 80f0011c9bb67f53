/*
 * Turns match events into spoken sentences: an operation picks a line for its event, fills one
 * shared phrase buffer, may let the colour commentator append to it, and hands the whole to the
 * commentary stream. Init must run first, because the colour side writes through the pointers it
 * sets. The usual order is gate, choose, zero the phrase count, add phrases, trigger. ShotAttempt
 * leaves the shooter, the shot and how it was called in statics, and ShotResult reads them when
 * the ball lands, so the attempt has to be reported first. A call that arrives while the stream is
 * still playing is dropped, not queued.
 */
#include "game/sound/Comment.h"

#include <cstdio>
#include <cstdlib>

#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/rules.h"
#include "game/sound/ColorCommentary.h"
#include "game/sound/CommentChoice.h"
#include "game/sound/PhraseGroup.h"
#include "game/viewer/ScoreHistory.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/frame_shares.h"
#include "platform/host/trace.h"

// One sentence as disc positions (sector and offset), filled from the front. The colour
// commentator holds a pointer to this same array.
TrackInfo Comment::m_phraseBuffer[Comment::kSentence] = {};
// Runs parallel to m_phraseBuffer and keeps table and phrase number, which the trace prints.
Comment::PhraseId Comment::s_sentenceIds[Comment::kSentence] = {};
// Number of phrases in the sentence so far. It is not cleared after playing, so an operation must
// zero it before adding its first phrase.
int32_t Comment::g_nPhrase = 0;
int32_t Comment::g_bEnable = 1;
int32_t Comment::g_bSignedOff = 0;
// Once set, Replay stays silent until this is cleared again.
int32_t Comment::g_bSaidReplay = 0;
int32_t Comment::g_bSaidShotClock = 0;
int32_t Comment::g_bTriggerBanter = 0;
int32_t Comment::g_bTriggerPlayerProfile = 0;
int32_t Comment::g_bShotAttemptTriggered = 0;
// Name phrase of the player last named, not his roster index. It lets TriggerPlayerName avoid
// saying the same name twice running; -1 means nobody.
int32_t Comment::g_iLastPlayerSaid = -1;
int32_t Comment::g_iShotClockTrigger = 10;
int32_t Comment::g_nFreeThrowsMade = 0;
int32_t Comment::g_nFreeThrowsTaken = 0;
int32_t Comment::g_nFreeThrowsAwarded = 0;
int32_t Comment::g_iTeamIndex = 0;
int32_t Comment::g_iPosition = 0;
int32_t Comment::g_eshot = 0;
int32_t Comment::g_eattempt = 0;
// How the attempt was called: 0 not at all, 1 as a description, 2 by the shooter's name only.
// ShotResult uses 1 to avoid describing a jump shot twice.
int32_t Comment::g_eshotcall = 0;
int32_t Comment::g_shotResultType = 0;
int32_t Comment::g_replayShotType = 0;

using namespace commentline;

namespace {

// Fixed phrase numbers of the play-by-play table.
constexpr int kTeamNameBase[8] = {5826, 5888, 5919, 5950, 6081, 6112, 6143, 5981};
// Second block for the first name variant, used when Even() is false.
constexpr int kTeamNameBase0Other = 5857;
constexpr int kPosition[5] = {4108, 4111, 4107, 4110, 4109};
constexpr int kPositionExcited[5] = {4113, 4116, 4112, 4115, 4114};
constexpr int kNamePlain = 2197, kNamePlainOther = 3253, kNameRecorded = 3672, kNameExcited = 1778;
// Two separate number blocks, one for the score said first and one for the score said second.
// Points are added straight to the base.
constexpr int kScoreFirst = 4584, kScoreSecond = 4380;
constexpr int kTieAfterName = 5002;

bool IsRoster(int roster) { return roster >= 0 && roster < kRosterSize; }

// The pointer goes into the PlayerInfo table and is null for a bad side, a bad roster index or an
// unloaded table.
const GamePlayerData *RosterPlayer(int side, int roster) {
  if (side < 0 || side >= kTeams || !IsRoster(roster) || !PlayerInfo) return nullptr;
  return &PlayerInfo[side][roster];
}

// Gives -1 when there is no such player, which TriggerPlayerName takes as "say nothing".
int NamePhraseAt(int side, int position) {
  const GamePlayerData *p = CommentPlayer(side, position);
  return p ? p->m_namePhrase : -1;
}

// Depends on the order of the ShotType enum: the kinds placed before ShotAlleyOop count as jump
// shots, so inserting or moving a kind changes the result calls.
bool JumpShotKind(int shot) { return shot >= 0 && shot < Comment::ShotAlleyOop; }

}  // namespace

// Goes from court position to roster index through the line-up. The index found there is
// range-checked too, so an empty or odd line-up slot yields null.
const GamePlayerData *CommentPlayer(int side, int position) {
  if (side < 0 || side >= kTeams || position < 0 || position >= kStarters || !TeamInfo) return nullptr;
  return RosterPlayer(side, TeamInfo[side].m_lineup[position]);
}

// Lends the colour commentator this sentence's buffer and counter, so that his phrases land behind
// the play-by-play ones and both are played as one stream.
void Comment::Init() {
  host::ShareScope share(host::Share::Commentary);
  g_colorCommentary.m_pnPhrase = &g_nPhrase;
  g_colorCommentary.m_pPhraseBuffer = m_phraseBuffer;
}

// The calls of the match flow are recorded in the trace.
void Comment::Enable(bool on) {
  host::ShareScope share(host::Share::Commentary);
  g_bEnable = on ? 1 : 0;
  if (host::traceEnabled()) host::trace("sound Comment::Enable %d", g_bEnable);
}



// Kept apart from g_eshot, so a replay can be described by its own shot kind whatever the last
// attempt was.
void Comment::SetReplayShotType(int kind) {
  host::ShareScope share(host::Share::Commentary);
  g_replayShotType = kind;
  if (host::traceEnabled()) host::trace("sound Comment::SetReplayShotType %d", kind);
}

// Also false while a sentence is still being spoken, which keeps a new call from cutting off the
// running one.
bool Comment::CanBuildSentence() { return g_bEnable && !vlsoundMgr.IsStreamPlaying(StreamCommentary); }

void Comment::AddPhrase(int id) {
  host::ShareScope share(host::Share::Commentary);
  // A full sentence drops further phrases silently; the caller is not told.
  if (g_nPhrase < 0 || g_nPhrase >= kSentence) return;
  const SoundFileInfo &table = vlSoundMgr::s_pSoundFileInfo[0];
  m_phraseBuffer[g_nPhrase] = {table.GetSector(id), table.GetOffset(id)};
  // The number is narrowed to 16 bits; the bases used here end in the 6000s and fit well below
  // 32767.
  s_sentenceIds[g_nPhrase] = {0, int16_t(id)};
  ++g_nPhrase;
}

void Comment::TriggerCommentary(bool shotAttempt) {
  host::ShareScope share(host::Share::Commentary);
  // An empty sentence starts no stream, so operations may trigger without checking whether a name
  // or colour line was really added.
  if (g_nPhrase <= 0) return;
  if (host::traceEnabled()) {
    char text[128];
    // `used` adds up the lengths snprintf reports, so the text must never outgrow the buffer, or
    // the unsigned size left would wrap. Seven phrases of nine characters need 63 of the 128;
    // check this again if kSentence grows.
    int used = 0;
    for (int i = 0; i < g_nPhrase && i < kSentence; ++i)
      used += std::snprintf(text + used, sizeof text - size_t(used), " %d:%d", s_sentenceIds[i].table, s_sentenceIds[i].id);
    host::trace("comment sentence%s%s", shotAttempt ? " (attempt)" : "", text);
  }
  StreamInfo info;
  info.Set(1024, -1, false, VolumeGroup2, false);
  vlsoundMgr.PlayGameStream(StreamCommentary, g_nPhrase, m_phraseBuffer, &info);
  g_bShotAttemptTriggered = shotAttempt;
}

// Falls back to id 0 without an overlay or for a bad side, so the result can always be added to a
// name base.
int Comment::GetTeam(int side) { return (overlay && side >= 0 && side < kTeams) ? overlay->m_teamId[side] : 0; }

// A club's phrase is the variant's base plus the team id: entry 1 with team id 4 gives 5888 + 4 =
// 5892. The bases must therefore follow the same team order.
void Comment::TeamName(TeamNameType v, int side) {
  host::ShareScope share(host::Share::Commentary);
  if (v < 0 || v > 7) return;
  int base = kTeamNameBase[v];
  if (v == TeamName0 && !Even()) base = kTeamNameBase0Other;
  AddPhrase(base + GetTeam(side));
}

void Comment::PositionName(NameType type, int position) {
  host::ShareScope share(host::Share::Commentary);
  if (position < 0 || position >= kStarters) return;
  if (type == NameNormal || type == NameRecorded)
    AddPhrase(kPosition[position]);
  else if (type == NameExcited)
    AddPhrase(kPositionExcited[position]);
  else
    AddPhrase(0);
}

// A player of name kind 1 has a recorded name, found as base plus name phrase: phrase 12 said
// plainly is 2197 + 12 = 2209, or 3253 + 12 = 3265 from the other block. Kind 0 is called by his
// court position instead.
void Comment::PlayerName(NameType type, int side, int roster) {
  host::ShareScope share(host::Share::Commentary);
  const GamePlayerData *p = RosterPlayer(side, roster);
  if (!p) return;
  // Noted before anything is added, so a player called by position also counts as just named.
  g_iLastPlayerSaid = p->m_namePhrase;
  if (p->m_nameKind == 0) {
    // A kind 0 player who is not in the line-up has no position to be called by, and nothing is
    // said.
    for (int slot = 0; slot < kStarters; ++slot)
      if (TeamInfo[side].m_lineup[slot] == roster) {
        PositionName(type, slot);
        return;
      }
  } else if (p->m_nameKind == 1) {
    if (type == NameNormal)
      AddPhrase((Even() ? kNamePlain : kNamePlainOther) + p->m_namePhrase);
    else if (type == NameRecorded)
      AddPhrase(kNameRecorded + p->m_namePhrase);
    else if (type == NameExcited)
      AddPhrase(kNameExcited + p->m_namePhrase);
  }
}

void Comment::PlayerNameByPosition(NameType type, int side, int position) {
  host::ShareScope share(host::Share::Commentary);
  if (side < 0 || side >= kTeams || position < 0 || position >= kStarters || !TeamInfo) return;
  PlayerName(type, side, TeamInfo[side].m_lineup[position]);
}

// Skips the name if this player was the last one named, unless forced. The phrases that follow
// must therefore still make sense without it.
void Comment::TriggerPlayerName(NameType type, int side, int position, bool force) {
  host::ShareScope share(host::Share::Commentary);
  if (position == -1) return;
  const int name = NamePhraseAt(side, position);
  if (name < 0 || (name == g_iLastPlayerSaid && !force)) return;
  PlayerNameByPosition(type, side, position);
}

// Scores above 200 are said in two phrases, the hundreds first: 245 is "two hundred" then "forty-five",
// 300 "three hundred", 345 "three hundred" then "forty-five".
void Comment::ScoreNumber(ScoreNumberType t, int side) {
  host::ShareScope share(host::Share::Commentary);
  const int base = t == ScoreFirst ? kScoreFirst : kScoreSecond;
  const int p = GameGlobals::GetPoints(side);
  // A score of 400 or more has no phrases, and the number is left out.
  if (p < 0 || p >= 400) return;
  if (p <= 200) {
    AddPhrase(base + p);
  } else if (p < 300) {
    // 245 as the first score becomes 4584 + 200 = 4784, then 4584 + 45 = 4629.
    AddPhrase(base + 200);
    AddPhrase(base + p - 200);
  } else {
    // "Three hundred" sits at 202 in the block, not at 300. An exact 300 stops here, because
    // adding the remainder would say "zero" after it.
    AddPhrase(base + 202);
    if (p > 300) AddPhrase(base + p - 300);
  }
}

// Appends the score to the current sentence, leader first; it neither clears nor plays it, so the
// caller must do both. On a tie the comparison fails and side 1 is said first.
void Comment::Score() {
  host::ShareScope share(host::Share::Commentary);
  const int leader = GameGlobals::GetPoints(0) > GameGlobals::GetPoints(1) ? 0 : 1;
  TeamName(Even() ? TeamName6 : TeamName2, leader);
  ScoreNumber(ScoreFirst, leader);
  TeamName(TeamName3, 1 - leader);
  ScoreNumber(ScoreSecond, 1 - leader);
}

void Comment::ShotAttempt(int team, int position, ShotType shot, AttemptType attempt) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_ShotAttempt);
  // Stored before the gate below, since ShotResult needs the shooter and the shot even when the
  // attempt itself goes uncalled.
  g_eattempt = attempt;
  g_iTeamIndex = team;
  g_iPosition = position;
  g_eshot = shot;
  const bool newName = NamePhraseAt(team, position) != g_iLastPlayerSaid;
  // Dunks and alley-oops are left for the result call. The 0 tells ShotResult that nothing has
  // been described yet.
  if (!CanBuildSentence() || shot == ShotDunk || shot == ShotAlleyOop) {
    g_eshotcall = 0;
    return;
  }
  // 1 describes the shot, 2 only names the shooter.
  int mode = newName && Even() ? 2 : 1;
  Choice c;
  if (mode == 1) {
    switch (shot) {
      case ShotInside: c = Plain(g_randcycleAttemptInside); break;
      case ShotBaseline: c = Plain(g_randcycleAttemptBaseline); break;
      case ShotTurnaroundJumper: c = Plain(g_randcycleAttemptTurnaroundJmpr); break;
      case ShotFallawayJumper: c = Plain(g_randcycleAttemptFallawayJmpr); break;
      case ShotJumper:
        switch (Random.Get(3u)) {
          case 0: c = Plain(g_randcycleAttemptJumper); break;
          case 1: c = Plain(g_randcycleAttemptGen); break;
          default: c = AfterName(g_randcycleAttemptGenS); break;
        }
        break;
      case ShotHook: c = Plain(g_randcycleAttemptHook); break;
      case ShotAcrobatic: c = Plain(g_randcycleAttemptAcrobatic); break;
      case ShotThree: c = Plain(g_randcycleAttemptThree); break;
      case ShotDesperation: c = Plain(g_randcycleAttemptDesperation); break;
      case ShotLayup: c = Plain(g_randcycleAttemptLayup); break;
      case ShotTipIn:
        c = Even() ? AfterExcitedName(g_randcycleAttemptPutbackLayinSX) : Plain(g_randcycleAttemptPutbackLayinX);
        break;
      case ShotPutbackDunk:
        c = Even() ? AfterExcitedName(g_randcycleAttemptPutbackDunkSX) : Plain(g_randcycleAttemptPutbackDunkX);
        break;
      default:
        // Shot kinds without attempt lines of their own are either passed over or, half the time,
        // called by the shooter's name if he was not just named.
        if (newName && Random.Percent(50)) mode = 2;
        break;
    }
  }
  g_eshotcall = mode;
  // Nothing to say: leave before the phrase count is touched.
  if (!c.Any() && mode == 1) return;
  g_nPhrase = 0;
  // In mode 2 the name is the whole sentence, hence the force. A describing line takes a name only
  // if its group is worded to follow one.
  if (c.afterName || mode == 2)
    TriggerPlayerName(c.excitedName ? NameExcited : NameNormal, team, position, mode == 2);
  if (c.Any()) AddPhrase(c.Phrase());
  TriggerCommentary(true);
}

void Comment::ShotResult(ShotResultType result, int passer) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_ShotResult);
  if (!CanBuildSentence()) return;
  g_shotResultType = result;
  // Depends on the order of ShotResultType: values from ResultMadeRim upwards are made shots.
  const bool missed = result < ResultMadeRim;
  const int team = g_iTeamIndex, position = g_iPosition;
  const int shot = g_eshot;

  // And-one: the foul called on a made shot is the call.
  if (::Violation.IsViolationPending() && !missed) {
    Foul(FoulAndOne, team, position, ThreeKind(shot) ? 3 : 2, false);
    // A made shot updates the score history here, after ShotResultEx, or just before the ordinary
    // line is built. Any new early return for a made shot below the gate needs the same call.
    ScoreHistory::Update();
    return;
  }
  // Half of the made shots may be called by what they did to the score, once both teams have 10
  // points and the quarter allows it. Buzzer shots are kept back for the game-winner test below.
  if (!missed && GameGlobals::GetPoints(0) >= 10 && GameGlobals::GetPoints(1) >= 10 && Random.Percent(50) &&
      GameGlobals::g_iQuarter >= 2 && g_eattempt != AttemptBuzzer) {
    if (ShotResultEx()) {
      ScoreHistory::Update();
      return;
    }
  }

  const bool excited = Excited();
  const int own = GameGlobals::GetPoints(team), other = GameGlobals::GetPoints(1 - team);
  const int margin = std::abs(own - other);
  const bool lead = own > other;
  auto genericMade = [&] { return Plain(excited ? g_randcycleShotResultGenMadeX : g_randcycleShotResultGenMade); };
  auto genericMissed = [&] { return Even() ? Plain(g_randcycleShotResultGenMiss) : AfterName(g_randcycleShotResultGenMissS); };

  Choice c;
  if (g_eshotcall == 1 && JumpShotKind(shot)) {
    // The attempt call described the shot: no second description.
  } else if (!missed && JumpShotKind(shot) && g_eattempt == AttemptBuzzer && GameGlobals::g_iQuarter >= 3 && lead &&
             (margin == 1 || margin == 2 || (margin == 3 && ThreeKind(shot)))) {
    // The points already include this basket, so these margins mean the team was not ahead before
    // it: a three that leads by 3 broke a tie (97-97 to 100-97). A two that leads by 3 only
    // stretched a lead and does not count.
    c = Even() ? AfterExcitedName(g_randcycleShotResultGameWinMadeSX) : Plain(g_randcycleShotResultGameWinMadeX);
    // Overwrites the stored kind so that the tests below and the colour commentator treat it as a
    // game-winner; the local `shot` keeps the original kind.
    g_eshot = ShotGameWinner;
  } else {
    switch (shot) {
      case ShotJumper:
        if (!missed)
          c = genericMade();
        else if (excited)
          c = Plain(g_randcycleShotResultJumperMissX);
        else
          c = Even() ? Plain(g_randcycleShotResultJumperMiss) : genericMissed();
        break;
      case ShotThree:
        if (missed) {
          c = Plain(g_randcycleShotResult3ptMiss);
        } else if (!excited) {
          c = genericMade();
        } else {
          switch (Random.Get(3u)) {
            case 0: c = AfterExcitedName(g_randcycleShotResult3ptMadeSX); break;
            case 1: c = Plain(g_randcycleShotResult3ptMadeX); break;
            default: c = Plain(g_randcycleShotResult3ptMadeXX); break;
          }
        }
        break;
      case ShotDesperation:
        if (missed)
          c = genericMissed();
        else if (excited)
          c = Plain(g_randcycleShotResultDespMadeX);
        else
          c = Even() ? Plain(g_randcycleShotResultDespMade) : AfterName(g_randcycleShotResultDespMadeS);
        break;
      case ShotAlleyOop:
        c = Plain(missed ? g_randcycleShotResultAlleyOopMiss : g_randcycleShotResultAlleyOopMade);
        break;
      case ShotLayup:
        // Layups get no play-by-play line; the empty choice passes the call to the colour
        // commentator below.
        break;
      case ShotDunk:
        if (!missed)
          c = Even() ? AfterExcitedName(g_randcycleShotResultDunkMadeSX) : Plain(g_randcycleShotResultDunkMadeX);
        else if (!excited)
          c = Even() ? Plain(g_randcycleShotResultDunkMiss) : AfterName(g_randcycleShotResultDunkMissS);
        else
          c = Even() ? AfterExcitedName(g_randcycleShotResultDunkMissSX) : Plain(g_randcycleShotResultDunkMissX);
        break;
      default:
        c = missed ? genericMissed() : genericMade();
        break;
    }
  }

  if (!missed) {
    ScoreHistory::Update();
  } else if (!(g_eshot == ShotDunk || g_eshot == ShotGameWinner || c.excitedName) && !Random.Percent(75)) {
    // A quarter of ordinary misses go uncalled. Missed dunks and lines with an excited name skip
    // the draw.
    return;
  }

  g_nPhrase = 0;
  // The colour commentator speaks alone when there is no line, and in a quarter of the cases when
  // there is one.
  if (!c.Any() || !Random.Percent(75)) {
    g_colorCommentary.ShotResult(ShotType(g_eshot), missed, team, position);
    TriggerCommentary(false);
    return;
  }
  // Assist builds and plays a sentence of its own, so this must return. With a line chosen and a
  // passer known, about 19 % of calls end here (0.75 x 0.25) and 56 % go on to the line.
  if (passer >= 0 && Random.Percent(25)) {
    Assist(team, passer);
    return;
  }
  if (c.afterName) TriggerPlayerName(c.excitedName ? NameExcited : NameNormal, team, position, false);
  AddPhrase(c.Phrase());
  if (Random.Percent(75) || g_eshot == ShotDunk || g_eshot == ShotGameWinner)
    g_colorCommentary.ShotResult(ShotType(g_eshot), missed, team, position);
  TriggerCommentary(false);
}

// Calls a basket by the margin it leaves. The first matching branch wins, so their order carries
// meaning. The result is always true, which makes ShotResult stop after it.
bool Comment::ShotResultEx() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_ShotResultEx);
  // The scoring side comes from the crowd's basket flag, while the shooter named below comes from
  // the stored attempt; both must describe the same basket.
  const int scorer = CrowdAI::g_bHomeBasket ? 0 : 1;
  const int own = GameGlobals::GetPoints(scorer), other = GameGlobals::GetPoints(1 - scorer);
  const int m = std::abs(own - other);
  const bool lead = own > other;
  const bool excited = Excited();
  const bool three = ThreeKind(g_eshot);

  // The line: said after the shooter's name (`name`), after the scorer's club name (club >= 0), or alone.
  PhraseGroup *group = nullptr;
  // A single phrase number, used only when no group is chosen.
  int fixed = -1;
  bool name = false, excitedName = false;
  int club = -1;
  int scoring;
  // Chooses between a line that stands alone and one that needs the club's name before it, and in
  // the second case also sets which name variant is said.
  auto pick = [&](PhraseGroup &alone, PhraseGroup &after, int clubVariant) {
    if (Even()) {
      group = &alone;
    } else {
      group = &after;
      club = clubVariant;
    }
  };
  if (m == 0) {
    scoring = 0;
    const bool first = Even();
    if (JumpShotKind(g_eshot)) {
      if (!excited) {
        group = first ? &g_randcycleShotResultTie : &g_randcycleShotResultTieS;
        name = !first;
      } else {
        group = first ? &g_randcycleShotResultTieSX : &g_randcycleShotResultTieX;
        name = excitedName = first;
      }
    } else if (!excited) {
      if (first)
        group = &g_randcycleShotResultTieNonJumper;
      else
        fixed = kTieAfterName, name = true;
    } else {
      group = first ? &g_randcycleShotResultTieNonJumperSX : &g_randcycleShotResultTieNonJumperX;
      name = excitedName = first;
    }
  } else if (lead && ((m == 2 && !three) || (m == 3 && three))) {
    // The margin equals the value of the shot, so the score was level before: 50-50 to 52-50, or
    // to 53-50 with a three.
    scoring = 1;
    if (!excited)
      pick(g_randcycleShotResultBreakTie, g_randcycleShotResultBreakTieS, 0);
    else if (Even())
      group = &g_randcycleShotResultBreakTieSX, club = 0;
    else
      group = &g_randcycleShotResultBreakTieX;
  } else if (lead && (m == 1 || m == 2)) {
    // Leading by less than the shot was worth means the team came from behind: 50-51 to 52-51, or
    // to 53-51 with a three.
    scoring = 1;
    if (!excited)
      pick(g_randcycleShotResultTakesLead, g_randcycleShotResultBreakTieS, 0);
    else if (Even())
      group = &g_randcycleShotResultBreakTieSX, club = 0;
    else
      group = &g_randcycleShotResultTakesLeadX;
  } else if (m <= 3) {
    // Smaller leads were caught above, so a lead here is 3 points after a two (51-50 to 53-50).
    // Otherwise the team still trails by 1 to 3.
    scoring = 2;
    if (lead)
      pick(g_randcycleShotResultCloseLead, g_randcycleShotResultCloseLeadS, 4);
    else
      pick(g_randcycleShotResultCloseTrail, g_randcycleShotResultCloseTrailS, 0);
  } else if (m <= 9) {
    scoring = 4;
    if (lead)
      pick(g_randcycleShotResultNormalLead, g_randcycleShotResultNormalLeadS, 0);
    else
      pick(g_randcycleShotResultNormalTrail, g_randcycleShotResultNormalTrailS, 4);
  } else if (m <= 17) {
    // Margins of 10 to 17. The value 5 (ScoringMedium) is not handed over by this method.
    scoring = 6;
    if (lead)
      pick(g_randcycleShotResultLargeLead, g_randcycleShotResultLargeLeadS, 4);
    else
      pick(g_randcycleShotResultLargeTrail, g_randcycleShotResultLargeTrailS, 0);
  } else {
    scoring = 7;
    if (lead)
      pick(g_randcycleShotResultBlowoutLead, g_randcycleShotResultBlowoutLeadS, 0);
    else
      pick(g_randcycleShotResultBlowoutTrail, g_randcycleShotResultBlowoutTrailS, 0);
  }

  g_nPhrase = 0;
  // Not forced, so a shooter who was just named is left out and the line follows directly.
  if (name) TriggerPlayerName(excitedName ? NameExcited : NameNormal, g_iTeamIndex, g_iPosition, false);
  if (club >= 0) TeamName(TeamNameType(club), scorer);
  AddPhrase(group ? group->GetNext() : fixed);
  g_colorCommentary.ShotResultEx(CommentScoring(scoring), lead);
  TriggerCommentary(false);
  return true;
}

void Comment::Assist(int team, int passer) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Assist);
  if (!CanBuildSentence()) return;
  g_nPhrase = 0;
  // The passer's name is dropped if he was the last one named, and the assist line then opens the
  // sentence.
  TriggerPlayerName(NameNormal, team, passer, false);
  AddPhrase(g_randcycleAssistS.GetNext());
  g_colorCommentary.Assist(team, passer);
  TriggerCommentary(false);
}

void Comment::Replay() {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_Replay);
  if (!CanBuildSentence() || g_bSaidReplay) return;
  // Set before the sentence is built, so the one replay call counts as used even if no phrase
  // comes out of it.
  g_bSaidReplay = 1;
  g_nPhrase = 0;
  // Only threes and dunks have play-by-play lines; for other kinds the sentence holds just what
  // the colour commentator adds.
  if (g_replayShotType == ShotThree)
    AddPhrase(g_randcycleReplay3Ptr.GetNext());
  else if (g_replayShotType == ShotDunk)
    AddPhrase(g_randcycleReplayDunk.GetNext());
  g_colorCommentary.Replay(ShotType(g_replayShotType), g_iTeamIndex, g_iPosition);
  TriggerCommentary(false);
}

void Comment::GoodPlayerOffense(OffenseType type, PeriodType, int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_GoodPlayerOffense);
  if (!CanBuildSentence()) return;
  PhraseGroup *g = nullptr;
  switch (type) {
    case OffenseFieldGoals: g = &g_randcycleGoodPlayerFGPercent; break;
    case OffenseThrees: g = &g_randcycleGoodPlayer3ptPercent; break;
    case OffenseFreeThrows: g = &g_randcycleGoodPlayerFTPercent; break;
    case OffenseRebounds: g = &g_randcycleGoodPlayerRebounds; break;
    case OffenseAssists: g = &g_randcycleGoodPlayerAssists; break;
    case OffensePoints: g = &g_randcycleGoodPlayerPoints; break;
    // Kinds without lines leave before the sentence is cleared.
    default: return;
  }
  g_nPhrase = 0;
  // Forced, because the line speaks about the player and needs his name even if he was just
  // mentioned.
  TriggerPlayerName(NameRecorded, team, position, true);
  AddPhrase(g->GetNext());
  g_colorCommentary.GoodPlayerOffense(type, team, position);
  TriggerCommentary(false);
}

// Covers only field goals, threes and rebounds; the other kinds stay silent for a team. The period
// does not affect the choice.
void Comment::GoodTeamOffense(OffenseType type, PeriodType, int team) {
  host::ShareScope share(host::Share::Commentary);
  InitPhraseGroups(PhraseOwner_Comment_GoodTeamOffense);
  if (!CanBuildSentence()) return;
  PhraseGroup *g = nullptr;
  switch (type) {
    case OffenseFieldGoals: g = &g_randcycleGoodTeamFGPercent; break;
    case OffenseThrees: g = &g_randcycleGoodTeam3ptPercent; break;
    case OffenseRebounds: g = &g_randcycleGoodTeamRebounds; break;
    default: return;
  }
  g_nPhrase = 0;
  TeamName(TeamName4, team);
  AddPhrase(g->GetNext());
  g_colorCommentary.GoodTeamOffense(type);
  TriggerCommentary(false);
}

// There is no play-by-play line here: the colour commentator gets an empty sentence, and if he
// adds nothing, nothing is played.
void Comment::PoorPlayerOffense(OffenseType, PeriodType, int team, int position) {
  host::ShareScope share(host::Share::Commentary);
  if (!CanBuildSentence()) return;
  g_nPhrase = 0;
  g_colorCommentary.PoorPlayerPlay(team, position);
  TriggerCommentary(false);
}
