// The game's sound manager: the banks of a match, the seven looping crowd beds with their volume
// ramps, the four crowd reactions, the replay swoosh, and the entry points of streamed speech and
// music, on top of the sound wrapper.
//
// Handle slots hold 0 (nothing), the driver's handle, or kSoundHandlePending while a play is in
// flight; the driver's answers arrive during FlushSounds and are read on the next frame.
#pragma once

#include "libraries/utilities/ul_sound.h"

enum CrowdLoop {
  LoopAnticipation = 0,  // crowd-bank sound 2
  LoopHomeBed = 1,       // 4
  LoopAngry = 2,         // 6
  LoopMurmur = 3,        // 7, held at 780
  LoopAwayBed = 4,       // 10
  LoopExcited = 5,       // 8
  LoopWild = 6,          // 9
  kCrowdLoops = 7,
};

enum CrowdSound { CrowdGroan = 0, CrowdBigCheer = 1, CrowdCheer = 2, CrowdBoo = 3, kCrowdSounds = 4 };

enum StreamType {
  StreamCommentary = 0,
  StreamAnnouncer = 1,
  StreamVoice = 2,
  StreamMusic = 3,
  StreamChant = 4,
  kStreamTypes = 5,
};

// One phrase location: the sector and the byte offset within it.
struct TrackInfo {
  int m_sector;
  int m_offset;
};

// The seven phrase-location tables, in table order (play-by-play, colour, colour names and profiles,
// announcer, voices, ambient shouts, arena one-shots).
enum PhraseTable { kPhraseTables = 7 };

class vlSoundMgr : public ulSound {
 public:
  vlSoundMgr();

  // Start-up, after the driver has started: the banks loaded. At exit: unloaded.
  void Init();
  void Term();
  // Per-match sound state; TermGame silences every handle first.
  void InitGame();
  void TermGame();
  // Once a frame, after the crowd AI and the ambient sound.
  void UpdateGame();
  void Pause();
  void Continue();

  // Crowd.
  void SetCrowdLoopVolumeTarget(CrowdLoop loop, int target);
  void PlayCrowdSound(CrowdSound sound, int volume);
  void StopCrowdLoops();
  void PauseCrowd();
  void ContinueCrowd();

  // Effects.
  void PlayGameSound(int id, SoundInfo *info);
  void PlayReplaySwoosh(int pitch);
  void StopReplaySwoosh();
  int GetFrontPan();
  int GetRearPan();

  // Streams.
  void PlayGameStream(StreamType type, int count, TrackInfo *tracks, StreamInfo *info);
  bool IsStreamPlaying(StreamType type) const;
  bool IsStreamDelayed(StreamType type) const;
  bool IsOneShotPlaying() const { return m_oneShotHandle != 0; }
  void PlayOneShot(int id, SoundInfo *info);
  void UpdateOneShot() {}
  void PauseOneShot();
  void ContinueOneShot();
  void FadeOutOneShot();
  void FadeOutGameStream(StreamType type);
  void UpdateSentences() {}
  void UpdateStreams() {}
  void PauseGameStreams();
  void ContinueGameStreams();

  int m_bSwooshStopPending = 0;
  int m_bEnabled = 1;
  int m_bPaused = 0;
  int m_crowdDelay = 0;  // frames before the reaction loops fade
  unsigned int m_swooshHandle = 0;
  unsigned int m_oneShotHandle = 0;
  const SoundFileInfo *m_pSoundFileInfo;
  int m_streamDelay[3] = {};
  int m_loopVolume[kCrowdLoops] = {};
  int m_loopTarget[kCrowdLoops] = {};
  unsigned int m_loopHandle[kCrowdLoops] = {};
  unsigned int m_crowdSoundHandle[kCrowdSounds] = {};
  unsigned int m_streamHandle[kStreamTypes] = {};
  void *m_generalBank = nullptr;
  void *m_crowdBank = nullptr;

  static const SoundFileInfo s_pSoundFileInfo[kPhraseTables];

 private:
  void UpdateReplaySwoosh();
  void UpdateCrowdLoops();
  void UpdateCrowdDelay();
  void UpdateCrowdLoopVolume(CrowdLoop loop);
  void UpdateCrowdSounds();
  void PlayCrowdLoop(CrowdLoop loop, unsigned int *slot, SoundInfo *info);
  void *LoadBank(const char *path);
};
extern vlSoundMgr vlsoundMgr;
