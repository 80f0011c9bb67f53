/*
 * Puts the game's banks, crowd, effects and speech behind one object on top of the sound library.
 * Init loads the banks and then UpdateGame must run regularly: it refreshes the handles of sounds
 * already requested, moves each crowd loop's volume towards its target and counts down the crowd
 * delay. Bank sounds that need later control are started with the address of a handle slot, which
 * the update functions keep current. Speech and arena one-shots go to the driver as sentences on
 * numbered channels and are paused or faded by channel.
 */
#include "game/sound/vlSoundMgr.h"

#include <algorithm>
#include <iterator>

#include "game/ai/gamestate.h"
#include "game/viewer/BaseViewer.h"
#include "libraries/utilities/kyvsnd.h"
#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/ee/kernel.h"

vlSoundMgr vlsoundMgr;

namespace {

// The crowd-bank sound of each loop and of each reaction.
constexpr int kLoopSound[kCrowdLoops] = {2, 4, 6, 7, 10, 8, 9};
constexpr int kReactionSound[kCrowdSounds] = {0, 1, 3, 5};

// The orders in which loops and reactions are walked.
constexpr CrowdLoop kLoopOrder[kCrowdLoops] = {LoopAngry,  LoopAnticipation, LoopExcited, LoopWild,
                                               LoopHomeBed, LoopMurmur,      LoopAwayBed};
constexpr CrowdLoop kRampOrder[kCrowdLoops] = {LoopAnticipation, LoopExcited, LoopWild,  LoopHomeBed,
                                               LoopAngry,        LoopMurmur,  LoopAwayBed};
constexpr CrowdSound kReactionOrder[kCrowdSounds] = {CrowdBigCheer, CrowdGroan, CrowdBoo, CrowdCheer};
constexpr StreamType kStreamOrder[kStreamTypes] = {StreamCommentary, StreamAnnouncer, StreamMusic, StreamVoice,
                                                   StreamChant};

constexpr int kSwooshSound = 45;

// The driver's sentence channels: the five stream types, then the arena one-shot.
constexpr int kOneShotChannel = 5;
// Bits 0 to 4 are the stream channels and bit 5 is the one-shot, so either set can be paused
// without touching the other.
constexpr unsigned int kStreamChannels = 0x1F;
constexpr unsigned int kOneShotChannels = 1u << kOneShotChannel;
constexpr int kSentenceMax = 7;
constexpr int kFadeMilliseconds = 1000;
constexpr PhraseTable kOneShotTable = PhraseTable(6);

}  // namespace

vlSoundMgr::vlSoundMgr() : m_pSoundFileInfo(s_pSoundFileInfo) {}

void *vlSoundMgr::LoadBank(const char *path) {
  // Starts at 0 so that a lookup that leaves it unset is treated as not found.
  unsigned int sector = 0;
  GetSectorLocation(path, sector);
  // Sector 0 is never a file: loading from it would take whatever lies there for a bank.
  if (sector == 0) {
    scePrintf("vlSoundMgr: sound bank %s not found, not loaded\n", path);
    return nullptr;
  }
  return LoadStaticBank(int(sector), 0);
}

void vlSoundMgr::Init() {
  InitSound();
  InitGame();
  SetReverb(true);
  m_generalBank = LoadBank("\\HOOPDEMO\\GAMEDATA\\SOUND\\GENERAL1.BNK");
  m_crowdBank = LoadBank("\\HOOPDEMO\\GAMEDATA\\SOUND\\CROWD1.BNK");
  // The recordings the phrase tables locate.
  unsigned int speech = 0;
  GetSectorLocation("\\HOOPDEMO\\GAMEDATA\\SOUND\\SPEECH.SPK", speech);
  if (speech)
    snd_SetSpeechFile(int(speech));
  else
    scePrintf("vlSoundMgr: speech file SPEECH.SPK not found: speech stays silent\n");
  Sync();
  ResolveBanks();
}

void vlSoundMgr::Term() {
  TermGame();
  // The banks go only after TermGame has stopped all sounds, so nothing is still playing from
  // them. Their pointers are cleared before ResolveBanks runs again.
  UnloadStaticBank(m_crowdBank);
  UnloadStaticBank(m_generalBank);
  m_crowdBank = m_generalBank = nullptr;
  ResolveBanks();
  TermSound();
  ResetCDForAccess();
}

// Forgets the handles without stopping anything. A sound still playing at this point could no
// longer be controlled through them, so between games TermGame has to come first.
void vlSoundMgr::InitGame() {
  m_bSwooshStopPending = 0;
  m_bPaused = 0;
  m_crowdDelay = 0;
  m_swooshHandle = m_oneShotHandle = 0;
  std::fill(std::begin(m_streamDelay), std::end(m_streamDelay), 0);
  std::fill(std::begin(m_loopVolume), std::end(m_loopVolume), 0);
  std::fill(std::begin(m_loopTarget), std::end(m_loopTarget), 0);
  std::fill(std::begin(m_loopHandle), std::end(m_loopHandle), 0u);
  std::fill(std::begin(m_crowdSoundHandle), std::end(m_crowdSoundHandle), 0u);
  std::fill(std::begin(m_streamHandle), std::end(m_streamHandle), 0u);
}

void vlSoundMgr::TermGame() {
  // Volumes go to zero group by group, each followed by a Sync, before everything is stopped. The
  // handles are cleared last because these calls still need them.
  for (StreamType t : kStreamOrder) SetVolume(m_streamHandle[t], 0);
  Sync();
  for (CrowdLoop l : kLoopOrder) SetVolume(m_loopHandle[l], 0);
  Sync();
  for (CrowdSound s : kReactionOrder) SetVolume(m_crowdSoundHandle[s], 0);
  Sync();
  SetVolume(m_oneShotHandle, 0);
  Sync();
  SetVolume(m_swooshHandle, 0);
  Sync();
  StopAllSounds();
  Sync();
  // Loop volumes and targets are left alone here; InitGame zeroes them. Without that, a loop whose
  // volume still equals its target would not be started again.
  std::fill(std::begin(m_loopHandle), std::end(m_loopHandle), 0u);
  std::fill(std::begin(m_crowdSoundHandle), std::end(m_crowdSoundHandle), 0u);
  std::fill(std::begin(m_streamHandle), std::end(m_streamHandle), 0u);
  m_bPaused = 0;
  m_oneShotHandle = m_swooshHandle = 0;
}

// Loop fades and the crowd delay advance by one step per call, not by elapsed time, so calling
// this more than once a frame would speed them up.
void vlSoundMgr::UpdateGame() {
  UpdateOneShot();
  UpdateReplaySwoosh();
  UpdateSentences();
  UpdateStreams();
  UpdateCrowdLoops();
  UpdateCrowdSounds();
}

void vlSoundMgr::Pause() {
  if (m_bPaused) return;
  FlushSounds();
  PauseGameStreams();
  PauseOneShot();
  PauseCrowd();
  // While this is set, UpdateCrowdLoops still refreshes the handles but leaves the volumes and the
  // crowd delay as they are.
  m_bPaused = 1;
}

void vlSoundMgr::Continue() {
  if (!m_bPaused) return;
  FlushSounds();
  ContinueGameStreams();
  ContinueOneShot();
  ContinueCrowd();
  m_bPaused = 0;
}

// ---- crowd

void vlSoundMgr::SetCrowdLoopVolumeTarget(CrowdLoop loop, int target) {
  if (!m_bEnabled || loop < 0 || loop >= kCrowdLoops) return;
  target = std::clamp(target, 0, 1024);
  m_loopTarget[loop] = target;
  // Thirty seconds' worth of frames: at a rate of 60 that is 1800. A zero target does not restart
  // the count, so UpdateCrowdDelay can silence the loops through this method without rearming
  // itself.
  if (target) m_crowdDelay = BaseViewer::s_frameRate * 30;
}

void vlSoundMgr::PlayCrowdSound(CrowdSound sound, int volume) {
  if (!m_bEnabled) return;
  // An unknown reaction becomes the groan, which keeps the index within both arrays.
  int s = (sound >= 0 && sound < kCrowdSounds) ? sound : CrowdGroan;
  unsigned int *slot = &m_crowdSoundHandle[s];
  // A reaction that is still sounding is neither restarted nor changed in volume; the new request
  // is dropped.
  if (IsHandlePlaying(*slot)) return;
  SoundInfo info;
  info.Set(std::clamp(volume, 0, 1024), GetRearPan(), 0);
  PlayStaticBank(m_crowdBank, kReactionSound[s], &info, slot);
}

void vlSoundMgr::StopCrowdLoops() {
  for (CrowdLoop l : kLoopOrder) StopSound(&m_loopHandle[l]);
  FlushSounds();
  // Volume, target and handle are reset together. If an old volume stayed above zero,
  // UpdateCrowdLoopVolume would take the loop for a running one and adjust its volume instead of
  // starting it.
  std::fill(std::begin(m_loopVolume), std::end(m_loopVolume), 0);
  std::fill(std::begin(m_loopTarget), std::end(m_loopTarget), 0);
  std::fill(std::begin(m_loopHandle), std::end(m_loopHandle), 0u);
}

void vlSoundMgr::PauseCrowd() {
  for (CrowdLoop l : kLoopOrder) PauseSound(m_loopHandle[l]);
  for (CrowdSound s : kReactionOrder) PauseSound(m_crowdSoundHandle[s]);
}

void vlSoundMgr::ContinueCrowd() {
  for (CrowdLoop l : kLoopOrder) ContinueSound(m_loopHandle[l]);
  for (CrowdSound s : kReactionOrder) ContinueSound(m_crowdSoundHandle[s]);
}

void vlSoundMgr::PlayCrowdLoop(CrowdLoop loop, unsigned int *slot, SoundInfo *info) {
  if (IsHandlePlaying(*slot)) return;
  // A loop number out of range falls back to sound 0 of the crowd bank.
  int sound = (loop >= 0 && loop < kCrowdLoops) ? kLoopSound[loop] : 0;
  PlayStaticBank(m_crowdBank, sound, info, slot);
}

void vlSoundMgr::UpdateCrowdLoops() {
  // Refreshed before the volumes are stepped, so that the calls below act on current handles.
  for (CrowdLoop l : kRampOrder) UpdateSoundHandle(&m_loopHandle[l]);
  UpdateCrowdDelay();
  if (m_bPaused) return;
  for (CrowdLoop l : kRampOrder) UpdateCrowdLoopVolume(l);
}

void vlSoundMgr::UpdateCrowdDelay() {
  if (!m_crowdDelay || m_bPaused) return;
  // The count goes down only in these three states. In any other it holds its value and resumes
  // later; only a new nonzero target sets it back to the full time.
  if (!GameState.IsState(t_GameState::Inbound, 0) && !GameState.IsState(t_GameState::PeriodOver, 0) &&
      !GameState.IsState(t_GameState::GameOver, 0))
    return;
  if (--m_crowdDelay) return;
  // The murmur (loop 3) stays.
  for (CrowdLoop l : {LoopAngry, LoopAnticipation, LoopExcited, LoopWild, LoopHomeBed, LoopAwayBed})
    SetCrowdLoopVolumeTarget(l, 0);
  // An arena one-shot fades out along with the loops when the count reaches zero.
  FadeOutOneShot();
}

// Steps one loop, up by 20 or down by 5. Rising from 0 to a target of 50 gives 20, 40, 50. Falling
// from 100 to 98 gives 95, and the next call climbs to 98.
void vlSoundMgr::UpdateCrowdLoopVolume(CrowdLoop loop) {
  int cur = m_loopVolume[loop], tgt = m_loopTarget[loop];
  if (cur == tgt) return;
  // A fall is not held at the target: it may end up to 4 below and climb back next frame.
  int next = cur < tgt ? std::min(cur + 20, tgt) : std::max(cur - 5, 0);
  unsigned int *slot = &m_loopHandle[loop];
  // With a zero target the loop sinks by 5 a call and is stopped, not just muted, when it reaches
  // 0. It then has to be started afresh for the next target.
  if (tgt == 0) {
    if (next > 0)
      SetVolume(*slot, next);
    else
      StopSound(slot);
  } else if (cur > 0) {
    SetVolume(*slot, next);
  } else {
    // A volume of 0 means the loop is not running, so it is started here at its first step, 20 at
    // most.
    SoundInfo info;
    info.Set(next, GetRearPan(), 0);
    PlayCrowdLoop(loop, slot, &info);
  }
  m_loopVolume[loop] = next;
}

void vlSoundMgr::UpdateCrowdSounds() {
  for (CrowdSound s : kReactionOrder) UpdateSoundHandle(&m_crowdSoundHandle[s]);
}

// ---- effects

void vlSoundMgr::PlayGameSound(int id, SoundInfo *info) { PlayStaticBank(m_generalBank, id, info, nullptr); }

void vlSoundMgr::PlayReplaySwoosh(int pitch) {
  (void)pitch;  // the swoosh keeps its recorded pitch
  // A swoosh that is still playing is left to finish; it is not restarted.
  if (IsHandlePlaying(m_swooshHandle)) return;
  SoundInfo info;
  info.Set(1024, -1, 0);
  PlayStaticBank(m_generalBank, kSwooshSound, &info, &m_swooshHandle);
  // Drops a stop left over from an earlier swoosh, which would otherwise end this one at the next
  // update.
  m_bSwooshStopPending = 0;
}

void vlSoundMgr::StopReplaySwoosh() {
  FlushSounds();
  if (!IsHandlePlaying(m_swooshHandle)) {
    m_bSwooshStopPending = 0;
    return;
  }
  // A request still in flight cannot be stopped: stop it when its handle arrives.
  m_bSwooshStopPending = StopSound(&m_swooshHandle) ? 0 : 1;
}

void vlSoundMgr::UpdateReplaySwoosh() {
  UpdateSoundHandle(&m_swooshHandle);
  // The pending flag stays set after this stop; the next PlayReplaySwoosh clears it.
  if (IsHandlePlaying(m_swooshHandle) && m_bSwooshStopPending) StopSound(&m_swooshHandle);
}

int vlSoundMgr::GetFrontPan() {
  // Spreads the pan to both sides of 0 on a circle of degrees: draws 0..74 give 284..358 and draws
  // 75..149 give 0..74.
  int r = int(Random.Get(150u));
  return r >= 75 ? r - 75 : r + 284;
}

// Gives 90..269, the half circle behind, which does not overlap the front range.
int vlSoundMgr::GetRearPan() { return 90 + int(Random.Get(180u)); }

// ---- streams

bool vlSoundMgr::IsStreamPlaying(StreamType type) const {
  if (type < 0 || type >= kStreamTypes) return false;
  // Only the first three types have a start delay, so the type is tested before it is used as an
  // index.
  return m_streamHandle[type] != 0 || (type < 3 && m_streamDelay[type] != 0);
}

bool vlSoundMgr::IsStreamDelayed(StreamType type) const { return type >= 0 && type < 3 && m_streamDelay[type] != 0; }

// Speech is handed to the driver, which plays it; nothing here waits for it or keeps its handle, so
// no chooser's decision depends on speech being heard.
void vlSoundMgr::PlayGameStream(StreamType type, int count, TrackInfo *tracks, StreamInfo *info) {
  // A request that fails any of these tests is dropped without a report to the caller.
  if (type < 0 || type >= kStreamTypes || count < 1 || !tracks || !info) return;
  // The location array holds seven entries, so a request for nine phrases plays the first seven.
  count = std::min(count, kSentenceMax);
  int locations[kSentenceMax][2];
  for (int i = 0; i < count; ++i) {
    locations[i][0] = tracks[i].m_sector;
    locations[i][1] = tracks[i].m_offset;
  }
  // Packs the two flags into bits 0 and 1; both set gives 3.
  int flags = (info->m_firstFlag ? 1 : 0) | (info->m_secondFlag ? 2 : 0);
  // The stream type serves directly as the channel number, so its values have to match the bits of
  // kStreamChannels.
  snd_PlaySentence(type, info->m_volume, info->m_pan, info->m_group, flags, count, locations);
}

// An arena one-shot (the band, the organ, the public address) from the last phrase table, on the
// music group.
void vlSoundMgr::PlayOneShot(int id, SoundInfo *info) {
  if (!info) return;
  const SoundFileInfo &table = m_pSoundFileInfo[kOneShotTable];
  int location[1][2] = {{table.GetSector(id), table.GetOffset(id)}};
  // Uses a channel of its own, so a one-shot does not take the place of commentary or music. The
  // volume and pan come from the caller, but the volume group is fixed here.
  snd_PlaySentence(kOneShotChannel, info->m_volume, info->m_pan, VolumeGroup1, 1, 1, location);
}

void vlSoundMgr::PauseOneShot() { snd_PauseSentences(kOneShotChannels, 1); }
void vlSoundMgr::ContinueOneShot() { snd_PauseSentences(kOneShotChannels, 0); }
void vlSoundMgr::FadeOutOneShot() { snd_FadeSentence(kOneShotChannel, kFadeMilliseconds); }

void vlSoundMgr::FadeOutGameStream(StreamType type) {
  // The range test matters because the type is passed on as a channel: 5 would fade the arena
  // one-shot.
  if (type >= 0 && type < kStreamTypes) snd_FadeSentence(type, kFadeMilliseconds);
}

// Leaves the one-shot channel running, which is why Pause calls PauseOneShot as well.
void vlSoundMgr::PauseGameStreams() { snd_PauseSentences(kStreamChannels, 1); }
void vlSoundMgr::ContinueGameStreams() { snd_PauseSentences(kStreamChannels, 0); }
