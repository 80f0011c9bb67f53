// The game's view of the sound driver: start and stop, module loading, static banks, bank sounds
// played into handle slots, pause, stop and volume of handles, the five volume groups, reverb, and the
// wait for the command queue. The game's sound manager derives from it.
//
// A handle slot is an unsigned int of the caller: 0 no sound, 0xFFFFFFFF a play requested whose handle
// has not come back yet, otherwise the driver's handle; the driver's answers are written into it by
// callback during FlushSounds.
#pragma once

struct LowmemGameOptions;

enum VolumeGroup { VolumeGroup0 = 0, VolumeGroup1, VolumeGroup2, VolumeGroup3, VolumeGroup4 };

constexpr unsigned int kSoundHandlePending = 0xFFFFFFFFu;

struct SoundInfo {
  int m_volume;
  int m_pan;
  int m_pitchModifier;
  void Set(int volume, int pan, int pitchModifier) {
    m_volume = volume;
    m_pan = pan;
    m_pitchModifier = pitchModifier;
  }
};

struct StreamInfo {
  bool m_firstFlag;
  bool m_secondFlag;
  int m_volume;
  int m_pan;
  VolumeGroup m_group;
  void Set(int volume, int pan, bool firstFlag, VolumeGroup group, bool secondFlag) {
    m_volume = volume;
    m_pan = pan;
    m_firstFlag = firstFlag;
    m_group = group;
    m_secondFlag = secondFlag;
  }
};

// Where the phrases of a phrase table lie: a base sector and, per phrase, a sector delta and a byte
// offset within that sector.
struct SoundFileInfo {
  int m_baseSector;
  int m_count;
  const unsigned short (*m_entries)[2];
  int GetSector(int i) const { return (i >= 0 && i < m_count) ? m_baseSector + m_entries[i][0] : 0; }
  int GetOffset(int i) const { return (i >= 0 && i < m_count) ? m_entries[i][1] : 0; }
};

class ulSound {
 public:
  virtual ~ulSound() {}

  void InitKyvsnd(bool panMode);
  void TermKyvsnd();
  void LoadKyvsndDrivers();
  void InitSound();
  void TermSound() {}

  // The five group volumes from the options; silent with null.
  void SetAllGroupVolumes(LowmemGameOptions *options);
  void SetGroupVolume(VolumeGroup group, int level);

  void *LoadStaticBank(int sector, int offset);
  void UnloadStaticBank(void *bank);
  void PlayStaticBank(void *bank, int sound, SoundInfo *info, unsigned int *slot);
  void UpdateSoundHandle(unsigned int *slot);
  void PauseSound(unsigned int handle);
  void ContinueSound(unsigned int handle);
  int StopSound(unsigned int *slot);
  void SetVolume(unsigned int handle, int volume);
  bool IsHandlePlaying(unsigned int handle) const { return handle != 0; }

  // Non-zero while commands are still pending.
  int FlushSounds();
  void StopAllSounds();
  void ResolveBanks();
  // Waits (four vertical syncs at a time) until the command queue has drained.
  void Sync();
  void ResetCDForAccess();
  void SetReverb(bool on);

  // Writes value into the slot whose address is user.
  static void UpdateHandleCB(unsigned int value, unsigned long user);

  static bool m_bDynamicBankLoaded;
};
