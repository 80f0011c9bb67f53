// Sound effects: every gameplay and interface event that makes a sound asks here by its trigger. A
// trigger becomes one general-bank sound with its variant, volume and pan, sometimes followed by a
// player's grunt; free bounces and rim or board rattles get quieter bounce by bounce, and bounce-type
// sounds closer than eight frames apart are dropped.
#pragma once
#include <cstdint>

enum SoundFXTrigger {
  SfxCollision = 0,   // hard body collision between players
  SfxFall = 1,
  SfxDunk = 2,        // ball release of a dunk
  SfxKnockedFree = 3, // steal, block
  SfxBounce = 4,      // floor and dribble bounce
  SfxTip = 5,         // tip-in touch and landing, tip-off award
  SfxCatch = 6,
  SfxSwish = 7,       // the ball drops through the net
  SfxRim = 8,
  SfxBackboard = 9,
  SfxWhistle = 10,
  SfxUnused11 = 11,
  SfxFreeThrowRelease = 12,  // also the shot-clock beep
  SfxBuzzer = 13,
  SfxShotClockZero = 14,
  SfxRunStart = 15,
  SfxLanding = 16,
  SfxReplaySwoosh = 17,
  SfxMenuCursor = 18,
  SfxMenuValue = 19,
  SfxUnused20 = 20,
  SfxMenuPushPop = 21,
  SfxMenuConfirm = 22,
  SfxTriggerCount = 23,
};

class SoundFX {
 public:
  virtual ~SoundFX() {}

  // Triggers outside 0..22 play nothing.
  void TriggerSoundFX(SoundFXTrigger trigger);
  // Kind 1 an impact, 2 a dunk; any other kind plays sound 0.
  void TriggerGrunt(int kind);
  // The bounce rate limit: true when the last bounce-type sound was asked for more than seven frames
  // ago. Every call restarts the window, a refused one too.
  bool PlayBallBounceSound();
  // One bounce quieter: 50 down, at most 276.
  static void UpdateBallBounceVolume(int *offset);

  int32_t m_bEnabled = 1;
  int32_t m_hoopBounceVolOffset = 0;   // rim and backboard
  int32_t m_floorBounceVolOffset = 0;  // free floor bounces
  int32_t m_lastBounceFrame = 0;
  // How often each trigger was asked for since start-up; the match events' tests read it.
  uint32_t m_triggered[SfxTriggerCount] = {};
};
extern SoundFX soundFX;

// The replay swoosh's pitch by the logo transition's path.
extern const int s_iReplayTransPitchTable[4];
