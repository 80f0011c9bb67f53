/*
 * Decides which arena sound plays and hands it to the sound manager. Ditties and band loops first
 * make sure that sound is enabled and that no music or one-shot is running, then draw a number
 * from a phrase group. TriggerChant makes the same test, weighs the score and the clock and passes
 * its pick to TriggerOneShot or to voices. Update works apart from these and sets off the random
 * shouts.
 */
#include "game/sound/AmbientFX.h"

#include "game/ai/crowdai.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/sound/PhraseGroup.h"
#include "game/sound/Voices.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/FrameViewer.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

AmbientFX ambientFX;

namespace {

constexpr PhraseTable kDittyTable = PhraseTable(3);
constexpr int kDittyBase = 1231;
constexpr int kBandVolume = 912, kOneShotVolume = 706, kDittyVolume = 1024;
constexpr int kShoutFrames = 150;

// The clock shows under 6 seconds.
bool LastSeconds() { return GameGlobals::g_iTimeRemainingMinutes * 60 + GameGlobals::g_iTimeRemainingSeconds < 6; }

}  // namespace

// A one-shot counts as music, so an organ riff holds back a ditty or band loop, and the other way
// round.
bool AmbientFX::IsMusicPlaying() const {
  return vlsoundMgr.IsStreamPlaying(StreamMusic) || vlsoundMgr.IsOneShotPlaying();
}

void AmbientFX::PlayOneShot(int number, int volume) {
  if (host::traceEnabled()) host::trace("ambient one-shot %d", number);
  SoundInfo info;
  info.Set(volume + CrowdMood::s_iCrowdVolAdjust, -1, 0);
  vlsoundMgr.PlayOneShot(number, &info);
}

void AmbientFX::TriggerDitty(int occasion) {
  (void)occasion;
  InitPhraseGroups(PhraseOwner_AmbientFX_TriggerDitty);
  if (!m_bEnabled || IsMusicPlaying()) return;
  const int phrase = g_randcycleNonLicensedDitty.GetNext();
  if (host::traceEnabled()) host::trace("ambient ditty %d", phrase);
  StreamInfo info;
  info.Set(kDittyVolume + CrowdMood::s_iCrowdVolAdjust, -1, true, VolumeGroup1, false);
  const SoundFileInfo &table = vlSoundMgr::s_pSoundFileInfo[kDittyTable];
  TrackInfo track{table.GetSector(phrase), table.GetOffset(phrase)};
  vlsoundMgr.PlayGameStream(StreamMusic, 1, &track, &info);
}

void AmbientFX::TriggerBandLoop() {
  InitPhraseGroups(PhraseOwner_AmbientFX_TriggerBandLoop);
  if (!m_bEnabled || IsMusicPlaying()) return;
  PlayOneShot(g_randcycleBand.GetNext(), kBandVolume);
}

// Makes no test of m_bEnabled or of running music; TriggerChant does that before it calls here.
void AmbientFX::TriggerOneShot(int kind) {
  InitPhraseGroups(PhraseOwner_AmbientFX_TriggerOneShot);
  switch (kind) {
    case 0: PlayOrganDefense(g_randcycleOrganDefense.GetNext()); break;
    case 1: PlayOrganOffense(g_randcycleOrganOffense.GetNext()); break;
    case 2: PlayPAOffenseCharge(g_randcycleOffenseCharge.GetNext()); break;
    case 3: PlayPADefenseHeartbeat(g_randcycleDefenseHeartbeat.GetNext()); break;
    case 4: PlayCrowdDefense(); break;
    default: break;
  }
}

// The groups hand out one-shot numbers directly.
void AmbientFX::PlayOrganDefense(int index) { PlayOneShot(index, kOneShotVolume); }
void AmbientFX::PlayOrganOffense(int index) { PlayOneShot(index, kOneShotVolume); }
void AmbientFX::PlayPAOffenseCharge(int index) { PlayOneShot(index, kOneShotVolume); }
void AmbientFX::PlayPADefenseHeartbeat(int index) { PlayOneShot(index, kOneShotVolume); }
void AmbientFX::PlayCrowdDefense() { PlayOneShot(kCrowdDefense, kOneShotVolume); }

void AmbientFX::TriggerChant(int team) {
  if (!m_bEnabled || IsMusicPlaying()) return;
  const bool nailBiter = CrowdMood::s_bNailBiter != 0;
  // The lead of side 0. Outside a nail-biter a lead of ten or more silences the chants for both
  // sides, while any deficit lets them through: 80 to 71 gives 9 and may chant, 80 to 70 gives 10
  // and does not.
  const int d = GameGlobals::GetPoints(0) - GameGlobals::GetPoints(1);
  // In a nail-biter the home crowd defends to the last second.
  if (!(team == 1 && nailBiter) && LastSeconds()) return;
  if (team == 0) {
    if (nailBiter) {
      switch (Random.Get(3u)) {
        case 0: TriggerOneShot(1); break;
        case 1: TriggerOneShot(2); break;
        default: voices.TriggerChant(); break;
      }
    } else if (d < 10) {
      // Cases 3 to 5 do nothing, so half the calls stay silent.
      switch (Random.Get(6u)) {
        case 0: TriggerOneShot(1); break;
        case 1: TriggerOneShot(2); break;
        case 2: voices.TriggerChant(); break;
        default: break;
      }
    }
  } else if (nailBiter) {
    TriggerOneShot(Random.Get(2u) == 0 ? 3 : 4);
  } else if (d < 10) {
    switch (Random.Get(4u)) {
      case 0: TriggerOneShot(0); break;
      case 1: TriggerOneShot(4); break;
      default: break;
    }
  }
}

// A chant may be a one-shot or the voice stream, so both are faded; a band loop, being a one-shot,
// fades too.
void AmbientFX::StopChant() {
  vlsoundMgr.FadeOutOneShot();
  vlsoundMgr.FadeOutGameStream(StreamChant);
}

// Frames 0, 150, 300 and so on are the only chances; one that falls in a pause or with the ball
// out of play is skipped, not made up later.
void AmbientFX::Update() {
  if (FrameViewer::s_frame % kShoutFrames != 0) return;
  if (GameState.m_periodOverResult != 0 || GameState.IsGamePaused() || !GameGlobals::g_bBallInPlay) return;
  if (Random.Percent(75))
    voices.TriggerPlayerRandom();
  else
    voices.TriggerCrowdRandom();
}
