/*
 * Wraps the snd_ sound library: start-up and shutdown, group volumes, banks and single sounds. A
 * playing sound is tracked through a slot owned by the caller, which holds 0, the pending mark or
 * a real handle. PlayStaticBank marks the slot pending and a callback later fills in the handle;
 * UpdateSoundHandle asks again whether that handle still plays, and StopSound clears the slot.
 * Commands are queued, so answers can arrive after the slot has changed.
 */
#include "libraries/utilities/ul_sound.h"

#include <cstdint>

#include "libraries/utilities/kyvsnd.h"
#include "libraries/utilities/loadutil.h"
#include "platform/gs/libgraph.h"

bool ulSound::m_bDynamicBankLoaded = false;

namespace {

// The option byte that holds each group's level.
constexpr int kGroupOptionByte[5] = {10, 9, 7, 14, 11};

// Neither an empty nor a pending slot names a sound the library could act on, so the calls below
// skip both.
bool realHandle(unsigned int handle) { return handle != 0 && handle != kSoundHandlePending; }

// A still-playing check answers into its slot only if the slot still holds the handle it asked about:
// a stop (slot 0) or a new play (pending or another handle) since the check was queued must not get
// the old handle written back. The checks in flight (at most two batches of 256) sit in this ring.
struct HandleCheck {
  unsigned int *slot;
  unsigned int handle;
};
constexpr unsigned long kChecks = 1024;
HandleCheck s_checks[kChecks];
unsigned long s_nextCheck = 0;

void checkedHandleCB(unsigned int value, unsigned long user) {
  const HandleCheck &c = s_checks[user % kChecks];
  if (*c.slot == c.handle) *c.slot = value;
}

}  // namespace

void ulSound::InitKyvsnd(bool panMode) {
  snd_StartSoundSystem();
  snd_InitVAGStreamingEx(7, 0x10000, 1, 1);
  if (panMode) snd_SetPanMode(1);
  // Null options set every group to 0, so nothing is audible until real levels are applied.
  SetAllGroupVolumes(nullptr);
}

void ulSound::TermKyvsnd() {
  snd_CloseVAGStreaming();
  snd_FlushSoundCommands();
  snd_StopSoundSystem();
  snd_FlushSoundCommands();
}

void ulSound::LoadKyvsndDrivers() {
  LoadModule("LIBSD.IRX;1", 0, nullptr);
  LoadModule("KYVSND.IRX;1", 0, nullptr);
}

void ulSound::InitSound() { m_bDynamicBankLoaded = false; }

void ulSound::SetAllGroupVolumes(LowmemGameOptions *options) {
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(options);
  // Levels are scaled by 64, so an option byte of 16 gives a master volume of 1024.
  for (int group = 0; group < 5; ++group) snd_SetMasterVolume(group, bytes ? bytes[kGroupOptionByte[group]] * 64 : 0);
}

void ulSound::SetGroupVolume(VolumeGroup group, int level) { snd_SetMasterVolume(group, level * 64); }

void *ulSound::LoadStaticBank(int sector, int offset) {
  int bank = snd_BankLoadByLoc(sector, offset);
  // Spins without waiting for a frame, unlike Sync, until the flush returns 0.
  while (snd_FlushSoundCommands()) {
  }
  // Going through uint32_t keeps a negative bank number from being sign-extended in a wider
  // pointer; the cast back to int restores it. Bank 0 becomes null, which UnloadStaticBank
  // ignores.
  return reinterpret_cast<void *>(uintptr_t(uint32_t(bank)));
}

void ulSound::UnloadStaticBank(void *bank) {
  if (bank) snd_UnloadBank(int(uintptr_t(bank)));
}

void ulSound::PlayStaticBank(void *bank, int sound, SoundInfo *info, unsigned int *slot) {
  int b = int(uintptr_t(bank));
  if (slot) {
    StopSound(slot);
    *slot = kSoundHandlePending;
    // The slot's address travels as the user value and UpdateHandleCB writes through it, so the
    // slot must outlive the request. The pending mark is set before the request so that it cannot
    // overwrite the handle.
    snd_PlaySoundVolPanPMPB_CB(b, sound, info->m_volume, info->m_pan, info->m_pitchModifier, 0, UpdateHandleCB,
                               reinterpret_cast<unsigned long>(slot));
  } else {
    snd_PlaySoundVolPanPMPB_A(b, sound, info->m_volume, info->m_pan, info->m_pitchModifier, 0);
  }
}

void ulSound::UpdateSoundHandle(unsigned int *slot) {
  if (!slot || !realHandle(*slot)) return;
  unsigned long n = s_nextCheck++;
  // The handle is copied beside the slot so the callback can tell whether the slot has changed
  // since; check 1030 reuses entry 6.
  s_checks[n % kChecks] = {slot, *slot};
  snd_SoundIsStillPlaying_CB(*slot, checkedHandleCB, n % kChecks);
}

void ulSound::PauseSound(unsigned int handle) {
  if (realHandle(handle)) snd_PauseSound(handle);
}

void ulSound::ContinueSound(unsigned int handle) {
  if (realHandle(handle)) snd_ContinueSound(handle);
}

int ulSound::StopSound(unsigned int *slot) {
  if (!slot || *slot == 0) return 1;
  // The handle is not known yet, so nothing can be stopped: 0 tells the caller to try again after
  // the callback has run.
  if (*slot == kSoundHandlePending) return 0;
  snd_SetSoundVolPan(*slot, 0, -2);
  // Clearing the slot afterwards also makes checkedHandleCB drop the answer to a check still
  // queued for this handle.
  snd_StopSound(*slot);
  *slot = 0;
  return 1;
}

void ulSound::SetVolume(unsigned int handle, int volume) {
  if (realHandle(handle)) snd_SetSoundVolPan(handle, volume, -2);
}

int ulSound::FlushSounds() { return snd_FlushSoundCommands(); }
void ulSound::StopAllSounds() { snd_StopAllSounds(); }
void ulSound::ResolveBanks() { snd_ResolveBankXREFS(); }

void ulSound::Sync() {
  // Waits four vertical syncs between flushes, so this can block for many frames.
  while (snd_FlushSoundCommands())
    for (int i = 0; i < 4; ++i) sceGsSyncV(0);
}

void ulSound::ResetCDForAccess() { snd_StreamSafeCheckCDIdle(1); }

void ulSound::SetReverb(bool on) {
  int depth = on ? 6553 : 0;
  snd_SetReverbType(3, on ? 4 : 0);
  snd_SetReverbDepth(3, depth, depth);
}

void ulSound::UpdateHandleCB(unsigned int value, unsigned long user) {
  *reinterpret_cast<unsigned int *>(user) = value;
}
