/*
 * Turns game events, the clock and the score into crowd sound: one-shot reactions, and looping
 * beds that are steered by setting target volumes in vlsoundMgr. CrowdAI::Event first passes an
 * event to CrowdMood::Event, which follows home scoring runs, then picks a reaction and bed
 * changes. CrowdMood::Update works out a mood from 0 to 2, which CrowdAI::Event uses for loudness
 * and CrowdAI::Update for the beds it holds. Both classes rely on the score situation kept by
 * CalcScoreDiff. Team 0 is the home side, and the crowd is on its side. All state is static, so
 * there is one crowd.
 */
#include "game/ai/crowdai.h"

#include <algorithm>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/sound/AmbientFX.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/stats/lowmem.h"

int32_t CrowdAI::g_bEnableCrowdReaction = 1;
// Set while the anticipation bed is up for a home dunk or three attempt, so that a plain miss,
// block, steal, violation or foul knows to drop it. PreGame raises the same bed without the flag,
// and those endings then leave it alone.
int32_t CrowdAI::g_bAttemptTriggered = 0;
int32_t CrowdAI::g_bHomeBasket = 0, CrowdAI::g_bAwayBasket = 0;
int32_t CrowdAI::g_bHome3PtrDunk = 0, CrowdAI::g_bAway3PtrDunk = 0;
int32_t CrowdAI::g_bHomeSteal = 0, CrowdAI::g_bAwaySteal = 0;
int32_t CrowdAI::g_bHomeBlock = 0, CrowdAI::g_bAwayBlock = 0;
int32_t CrowdAI::g_bScoreChange = 0;
// Codes 0, 1 and 2 mean home level or ahead by a small, middling or large margin; 3, 4 and 5 mean
// behind in the same steps. The starting 6 is none of these and stays until CalcScoreDiff sees a
// margin inside the small band.
int32_t CrowdAI::g_iScoreDiffSave = 6;
int32_t CrowdAI::g_crowdMood = 0;
t_Timer CrowdAI::m_fadeCrowdLoopsTimer;

int32_t CrowdMood::s_crowdMood = 0;
int32_t CrowdMood::s_bNailBiter = 0;
int32_t CrowdMood::s_iCrowdVolAdjust = 0;
int32_t CrowdMood::s_nAdjustStreakCounter = 0;
float CrowdMood::s_fStartTimeAdjustSeconds = 0.0f;

namespace {

constexpr int kBed = 512;
constexpr int kAwayFreeThrowBed = 640;
constexpr int kMurmur = 780;

// Positive when the home side leads.
int scoreDifference() { return GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1); }
int secondsLeft() { return GameGlobals::g_iTimeRemainingMinutes * 60 + GameGlobals::g_iTimeRemainingSeconds; }
bool betweenPeriods() { return GameState.m_periodOverResult != 0; }

// A target change written only when it differs, so that a held bed does not re-arm the fade.
void holdTarget(CrowdLoop loop, int target) {
  if (vlsoundMgr.m_loopTarget[loop] != target) vlsoundMgr.SetCrowdLoopVolumeTarget(loop, target);
}

void clearExcitement() {
  holdTarget(LoopExcited, 0);
  holdTarget(LoopWild, 0);
}

}  // namespace

void CrowdAI::Init() {
  vlsoundMgr.StopCrowdLoops();
  m_fadeCrowdLoopsTimer.Clear();
  g_bAttemptTriggered = 0;
  g_bScoreChange = 0;
}

// Unlike Init this leaves the loops playing. The saved score situation is not cleared, so it
// carries over into the next period.
void CrowdAI::Reset() {
  g_bScoreChange = 0;
  g_bAttemptTriggered = 0;
  m_fadeCrowdLoopsTimer.Clear();
}

// The codes move with a margin H, so that a score hovering at a threshold does not flip the crowd
// to and fro. With S 18, B 30 and H 4, a lead of 20 after code 0 stays 0, 23 gives 1 and 35 gives
// 2; back at 30 it is 1 again, and at 18 it is 0.
int CrowdAI::CalcScoreDiff() {
  int t = secondsLeft();
  int S = 18, B = 30, H = 4;
  // In the last two minutes the thresholds shrink with the clock and every call recomputes.
  if (t <= 120) {
    // a is a third of the seconds left. At 60 s B is 20, S 10 and H 9; at 12 s B and S are both 4
    // and H is 3. S never goes below 4, and under 12 s B is raised to S so that the bands cannot
    // cross.
    float a = float(t) * 4.0f / 12.0f;
    float b = std::max(a * 0.5f, 4.0f);
    B = int(a);
    S = int(b);
    if (a < b) B = S;
    H = S - 1;
    g_bScoreChange = 1;
  }
  if (!g_bScoreChange) return g_iScoreDiffSave;
  // The flag is used up here, so outside the last two minutes later calls return the saved code
  // until another score sets it.
  g_bScoreChange = 0;
  int d = scoreDifference();
  int v = g_iScoreDiffSave;
  if (d >= 0 && d <= S) {
    v = 0;
  } else if (d > S && d <= B) {
    if ((v == 0 && d > S + H) || v == 2) v = 1;
  } else if (d > B) {
    if (v == 1 && d > B + H) v = 2;
  } else if (d >= -S) {
    v = 3;
  } else if (d >= -B) {
    if ((v == 3 && d < -S - H) || v == 5) v = 4;
  } else {
    if (v == 3)
      v = 4;
    else if (v == 4 && d < -(B + H))
      v = 5;
  }
  g_iScoreDiffSave = v;
  return v;
}

bool CrowdAI::ChangeReaction(EventType e, int team, int situation, int *reaction) {
  // Codes 0 and 3 are the close scores. A true result makes mood 1 play the reaction at the top
  // volume.
  bool close = situation == 0 || situation == 3;
  switch (e) {
    case FreeThrowMade: case Basket: case ThreeMade: case Block:
      if (!close) return false;
      *reaction = team == 0 ? ReactBigCheer : ReactGroan;
      return true;
    case FreeThrowMissed: case ShotMissed: case ThreeMissed:
      if (!close) return false;
      // A home miss keeps the reaction already chosen but still returns true, so it gets louder
      // without changing.
      if (team != 0) *reaction = ReactBigCheer;
      return true;
    case Event26:
      if (situation != 5) return false;
      *reaction = ReactBoo;
      return true;
    default:
      return false;
  }
}

bool CrowdAI::IncreaseReactionVolume(EventType e, int team) {
  if (e != FreeThrowMissed && e != ShotMissed && e != ThreeMissed) return false;
  return team == 0 && GameState.m_teamStreak[0].m_lastRun >= 4;
}

void CrowdAI::Event(EventType e, int team) {
  // These flags describe the latest event alone: the next call clears them, even one that returns
  // early below.
  g_bHomeBasket = g_bAwayBasket = g_bHome3PtrDunk = g_bAway3PtrDunk = 0;
  g_bHomeSteal = g_bAwaySteal = g_bHomeBlock = g_bAwayBlock = 0;
  const int *targets = vlsoundMgr.m_loopTarget;
  // The switch edits copies of the targets, and the end of the method writes back only those that
  // differ from this snapshot.
  const int was0 = targets[LoopAnticipation], was1 = targets[LoopHomeBed], was4 = targets[LoopAwayBed];
  int loop0 = was0, loop1 = was1, loop4 = was4;
  int reaction = ReactNone;
  int situation = g_iScoreDiffSave;
  if (e == FreeThrowMade || e == Basket || e == DunkMade || e == ThreeMade) {
    g_bScoreChange = 1;
    // Has to come before the switch, which reads the new situation. The other events make do with
    // the saved code.
    situation = CalcScoreDiff();
  }
  // Attempts, PreGame, Event26 and Band let a running chant go on. Events that trigger a chant
  // below stop the old one first.
  if (e != DunkAttempt && e != ThreeAttempt && e != PreGame && e != Event26 && e != Band) ambientFX.StopChant();
  CrowdMood::Event(e, team);
  // Relies on the order of the enum: an event must lie from FreeThrowAtLine to GameOver to reach
  // the switch. The mood has already heard of it by then.
  if (e < FreeThrowAtLine || e > GameOver || e == Event26) return;

  const bool home = team == 0;
  // The end of a violation: a raised anticipation falls back.
  auto endOfViolation = [&] {
    if (g_bAttemptTriggered) {
      g_bAttemptTriggered = 0;
      loop0 = 0;
    }
  };
  switch (e) {
    case FreeThrowAtLine:
      (team == 1 ? loop4 : loop1) = kBed;
      break;
    case FreeThrowMade:
      if (home) {
        loop1 = kBed;
        reaction = ReactCheer;
      } else {
        loop4 = kBed;
      }
      break;
    case FreeThrowMissed:
      if (home) {
        loop1 = kBed;
        if (situation == 3) reaction = ReactGroan;
      } else {
        loop4 = kBed;
        reaction = ReactCheer;
      }
      break;
    case FreeThrowAttempt:
      if (team == 1)
        loop4 = kAwayFreeThrowBed;
      else
        loop1 = kBed;
      break;
    case LastFreeThrowDone:
      loop1 = loop4 = 0;
      break;
    case Basket:
      if (home) {
        reaction = ReactCheer;
        g_bHomeBasket = 1;
      } else {
        reaction = ReactGroan;
        g_bAwayBasket = 1;
      }
      break;
    case ShotMissed:
      if (g_bAttemptTriggered) {
        g_bAttemptTriggered = 0;
        loop0 = 0;
        // Drops the pending fade as well, since the bed is lowered here already.
        m_fadeCrowdLoopsTimer.Clear();
      }
      if (home) reaction = ReactGroan;
      break;
    case DunkMade:
    case ThreeMade:
      if (home) {
        reaction = e == DunkMade ? ReactBigCheer : ReactCheer;
        g_bHomeBasket = 1;
        loop0 = 0;
        g_bAttemptTriggered = 0;
        g_bHome3PtrDunk = 1;
        // When this runs out, Update clears g_bHome3PtrDunk and fades the loops. Until then, or
        // until the next event, GetMoodLevel reports at least 1.
        m_fadeCrowdLoopsTimer.Set(60, false);
      } else {
        reaction = ReactGroan;
        g_bAwayBasket = 1;
        g_bAway3PtrDunk = 1;
      }
      break;
    case DunkMissed:
      if (home) {
        reaction = ReactGroan;
        loop0 = 0;
        g_bAttemptTriggered = 0;
      } else {
        reaction = ReactBigCheer;
      }
      break;
    case DunkAttempt:
    case ThreeAttempt:
      if (home) {
        g_bAttemptTriggered = 1;
        loop0 = kBed;
      }
      break;
    case ThreeMissed:
      if (home) {
        reaction = ReactGroan;
        loop0 = 0;
        g_bAttemptTriggered = 0;
      }
      break;
    case PreGame:
      loop0 = kBed;
      break;
    case Chant:
      ambientFX.TriggerChant(team);
      break;
    case Block:
      if (g_bAttemptTriggered) {
        g_bAttemptTriggered = 0;
        loop0 = 0;
      }
      if (home) {
        g_bHomeBlock = 1;
        reaction = ReactCheer;
      } else {
        g_bAwayBlock = 1;
      }
      break;
    case TipOffWon:
      reaction = home ? ReactBigCheer : ReactGroan;
      m_fadeCrowdLoopsTimer.Set(180, false);
      break;
    case OffensiveRebound:
    case Interception:
      if (home) reaction = ReactCheer;
      break;
    case DefensiveRebound:
      ambientFX.TriggerChant(team);
      if (home) reaction = ReactCheer;
      break;
    case LooseBall:
      // Outside live play a loose ball brings neither chant nor cheer.
      if (GameState.IsState(t_GameState::InPlay, 0)) {
        ambientFX.TriggerChant(team);
        if (home) reaction = ReactCheer;
      }
      break;
    case Steal:
      if (home) {
        reaction = ReactBigCheer;
        g_bHomeSteal = 1;
      } else {
        g_bAwaySteal = 1;
      }
      if (team == 1) reaction = ReactCheer;
      endOfViolation();
      break;
    case Violation:
      if (team == 1) reaction = ReactCheer;
      endOfViolation();
      break;
    case Foul:
    case ShootingFoul:
      if (home) {
        if (situation == 3) reaction = ReactGroan;
      } else {
        reaction = e == Foul ? ReactCheer : ReactBigCheer;
      }
      endOfViolation();
      break;
    case Event25:
      if (team == 1) reaction = (situation == 0 || situation == 3 || situation == 4) ? ReactBigCheer : ReactCheer;
      break;
    case Band:
      ambientFX.TriggerBandLoop();
      break;
    case PeriodStart:
      // Reset clears the fade timer, so it must come before Set or the 180 would be lost.
      Reset();
      m_fadeCrowdLoopsTimer.Set(180, false);
      break;
    case PeriodOver:
      if (situation == 0 || situation == 1)
        reaction = ReactCheer;
      else if (situation == 2)
        reaction = ReactBigCheer;
      else if (situation == 4)
        reaction = ReactBoo;
      break;
    case GameOver:
      // A level score takes the home side's happy branch.
      if (scoreDifference() >= 0) {
        ambientFX.TriggerDitty(3);
        loop0 = kBed;
        reaction = ReactBigCheer;
      } else {
        loop0 = 0;
        reaction = ReactBoo;
      }
      break;
    case Event26:
      break;
  }

  // Loudness climbs with the mood through 592, 656 and 720. Mood 0 keeps the reaction from the
  // switch; in the others ChangeReaction may replace it, so it has to run before the sounds start.
  // An away basket at code 0 brings a groan at 592 in mood 0 and at 720 in mood 1.
  int volume;
  switch (CrowdMood::s_crowdMood) {
    case 0:
      volume = IncreaseReactionVolume(e, team) ? 656 : 592;
      break;
    case 1:
      if (ChangeReaction(e, team, situation, &reaction))
        volume = 720;
      else
        volume = IncreaseReactionVolume(e, team) ? 720 : 656;
      break;
    default:
      ChangeReaction(e, team, situation, &reaction);
      volume = 720;
      break;
  }
  // Reactions are tested as bits. The plain cheer gets 200 more, so it plays at 792 to 920.
  // Switching reactions off silences only these one-shots; the bed targets below are still
  // written.
  if (g_bEnableCrowdReaction) {
    if (reaction & ReactGroan) vlsoundMgr.PlayCrowdSound(CrowdGroan, volume);
    if (reaction & ReactBigCheer) vlsoundMgr.PlayCrowdSound(CrowdBigCheer, volume);
    if (reaction & ReactCheer) vlsoundMgr.PlayCrowdSound(CrowdCheer, volume + 200);
    if (reaction & ReactBoo) vlsoundMgr.PlayCrowdSound(CrowdBoo, volume);
  }
  if (loop0 != was0) vlsoundMgr.SetCrowdLoopVolumeTarget(LoopAnticipation, loop0);
  if (loop4 != was4) vlsoundMgr.SetCrowdLoopVolumeTarget(LoopAwayBed, loop4);
  if (loop1 != was1) vlsoundMgr.SetCrowdLoopVolumeTarget(LoopHomeBed, loop1);
}

void CrowdAI::FadeCrowdLoops(bool between) {
  for (CrowdLoop l : {LoopAnticipation, LoopAngry, LoopHomeBed, LoopAwayBed}) vlsoundMgr.SetCrowdLoopVolumeTarget(l, 0);
  // A break counts as mood 0 and lowers both excitement beds. Mood 1 keeps the excited bed and
  // mood 2 keeps both. The murmur is left alone in each case.
  int m = between ? 0 : CrowdMood::s_crowdMood;
  if (m == 0) {
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopExcited, 0);
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopWild, 0);
  } else if (m == 1) {
    vlsoundMgr.SetCrowdLoopVolumeTarget(LoopWild, 0);
  }
}

bool CrowdAI::IsCrowdNoisy() {
  // Reads the present volumes, not the targets. 450 lies below the usual bed target of 512, so a
  // bed can count as noisy before it is fully up.
  return vlsoundMgr.m_loopVolume[LoopHomeBed] >= 450 || vlsoundMgr.m_loopVolume[LoopAnticipation] >= 450 ||
         CrowdMood::s_crowdMood == 2;
}

int CrowdAI::GetMoodLevel() {
  // The flag of a home dunk or three goes ahead of the noise test.
  if (g_bHome3PtrDunk) return CrowdMood::s_bNailBiter ? 2 : 1;
  // A noisy crowd shows its mood.
  return IsCrowdNoisy() ? CrowdMood::s_crowdMood : 0;
}

void CrowdAI::Update() {
  // A pause also holds the fade timer, which is counted down further below.
  if (GameState.IsGamePaused()) return;
  holdTarget(LoopMurmur, kMurmur);
  int d = scoreDifference();
  if (!betweenPeriods()) {
    const int ticks = GameState.m_gameClock.GetTime();
    // Tested before the mood, so a home side more than 30 behind with under 600 on the clock gets
    // the angry bed whatever the mood.
    if (ticks < 600 && d < -30) {
      holdTarget(LoopAngry, kBed);
      clearExcitement();
    } else if (CrowdMood::s_crowdMood == 1) {
      holdTarget(LoopExcited, kBed);
      holdTarget(LoopWild, 0);
    } else if (CrowdMood::s_crowdMood == 2) {
      holdTarget(LoopExcited, kBed);
      holdTarget(LoopWild, kBed);
    } else if (CrowdMood::s_crowdMood == 0) {
      clearExcitement();
    }
  } else {
    // Each branch raises one of three beds and lowers the other two. Quarters count from 0, so 3
    // and up is the last period or overtime. A home side 15 behind still gets its own bed; at 16
    // behind it is the angry one.
    if (GameGlobals::g_iQuarter >= 3 && d >= 0) {
      holdTarget(LoopAnticipation, kBed);
      holdTarget(LoopAngry, 0);
      holdTarget(LoopHomeBed, 0);
    } else if (d < -15) {
      // The home side far behind at the break: the angry bed.
      holdTarget(LoopAngry, kBed);
      holdTarget(LoopHomeBed, 0);
      holdTarget(LoopAnticipation, 0);
    } else {
      holdTarget(LoopHomeBed, kBed);
      holdTarget(LoopAngry, 0);
      holdTarget(LoopAnticipation, 0);
    }
    clearExcitement();
  }
  if (!m_fadeCrowdLoopsTimer.IsExpired() && m_fadeCrowdLoopsTimer.GetCount() != 0) m_fadeCrowdLoopsTimer.Decrement();
  // Checked right after the countdown, so the fade can start in the same tick.
  if (m_fadeCrowdLoopsTimer.IsTriggered()) {
    g_bHome3PtrDunk = 0;
    if (betweenPeriods()) {
      FadeCrowdLoops(true);
      // Stays 0 for the rest of the break, because CrowdMood::Update returns early between
      // periods.
      CrowdMood::s_crowdMood = 0;
    } else {
      FadeCrowdLoops(false);
    }
  }
}

// ---- mood

void CrowdMood::Init() {
  s_bNailBiter = 0;
  s_iCrowdVolAdjust = 0;
  // Sets how many seconds before the end of a period the mood starts to rise: half the period for
  // 2 to 5 minutes, a third for 6 or 9, a quarter for 12. So 5 minutes gives 150 s, 6 gives 120 s
  // and 12 gives 180 s. Other lengths, or no Options, leave the value as it was.
  int L = Options ? Options->m_option[LowmemGameOptions::PeriodMinutes] : 0;
  if (L >= 2 && L <= 5)
    s_fStartTimeAdjustSeconds = float(L) * 60.0f * 0.5f;
  else if (L == 6 || L == 9)
    s_fStartTimeAdjustSeconds = float(L) * 60.0f / 3.0f;
  else if (L == 12)
    s_fStartTimeAdjustSeconds = float(L) * 60.0f * 0.25f;
}

// Home misses and away baskets wear the run down. From 6, two setbacks leave 4, which still lifts
// the mood in Update; the third leaves 3 and ends the lift; the fourth leaves 2 and ends the
// nail-biter.
void CrowdMood::Decrement() {
  if (s_nAdjustStreakCounter <= 0) return;
  --s_nAdjustStreakCounter;
  if (s_nAdjustStreakCounter < 3) s_bNailBiter = 0;
}

void CrowdMood::Event(CrowdAI::EventType e, int team) {
  switch (e) {
    case CrowdAI::Basket:
    case CrowdAI::DunkMade:
    case CrowdAI::ThreeMade:
      if (team == 0) {
        int run = GameState.m_teamStreak[0].m_run;
        // A run above 8 no longer refreshes the counter, which keeps its last value until setbacks
        // lower it.
        if (run >= 4 && run <= 8) {
          s_nAdjustStreakCounter = run;
          s_bNailBiter = 1;
        }
      } else {
        Decrement();
      }
      break;
    case CrowdAI::ShotMissed:
    case CrowdAI::DunkMissed:
    case CrowdAI::ThreeMissed:
      if (team == 0) Decrement();
      break;
    case CrowdAI::PeriodStart:
      // The streak counter is not cleared, so a run still counts in the new period.
      s_bNailBiter = 0;
      break;
    default:
      break;
  }
}

void CrowdMood::Update() {
  // With a menu open, a replay running or a break on, the mood keeps its last value.
  if (!g_menuSystem.Empty() || Replay::g_replay.m_playing || betweenPeriods()) return;
  int t = secondsLeft();
  int q = GameGlobals::g_iQuarter;
  int m = 0;
  if (float(t) <= s_fStartTimeAdjustSeconds) {
    // The end of a period: more so in the second half of the match.
    m = (q == 0 || q == 2) ? 1 : 2;
    switch (CrowdAI::CalcScoreDiff()) {
      case 0:
      case 3:
        if (q == 1 || q >= 3) s_bNailBiter = 1;
        break;
      case 1:
      case 4:
        s_bNailBiter = 0;
        if (q == 1) --m;
        break;
      case 2:
        s_bNailBiter = 0;
        // A big home lead kills the tension before the last quarter but only dampens it from then
        // on: 2 becomes 0 in quarter 1 and 1 in quarter 3.
        m -= q < 3 ? 2 : 1;
        break;
      case 5:
        s_bNailBiter = 0;
        m = 0;
        break;
    }
  }
  // Added before the clamp, since m can be -1 here: code 2 in quarter 0 gives 1 - 2, and a run
  // lifts that only to 0. At the other end 2 + 1 is cut back to 2.
  if (s_nAdjustStreakCounter >= 4) ++m;
  m = std::clamp(m, 0, 2);
  s_crowdMood = m;
  s_iCrowdVolAdjust = m * 50;
}

// Asks for the target, not the volume, so it is true as soon as the bed is called for.
bool CrowdMood::IsAngry() { return vlsoundMgr.m_loopTarget[LoopAngry] > 0; }
