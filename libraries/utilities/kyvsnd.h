// The client of the sound driver on the I/O processor.
//
// Commands are queued into one of two 4096-byte command buffers while the other is in flight, and
// shipped as one batch by remote call when nothing is outstanding; their return values come back in
// the batch's receive buffer, between two marker words the driver sets when it has finished, and reach
// each command's callback in order. Synchronous commands, the bank loader (a second server) and the
// stream-safe disc read complete the protocol.
//
// The stream-safe read: every read by sector goes through here. Until the driver's streaming runs, the
// disc library is used directly; while it runs, the driver reads for the client so that the disc is
// never taken from under a stream.
//
// Without its driver (the module failed to load, so its servers never appear) the client reports it
// once and then runs silent: commands are dropped and reads use the disc library.
#pragma once

struct sceCdRMode;

typedef void (*SndCallback)(unsigned int value, unsigned long user);

void snd_StartSoundSystem();
int snd_StopSoundSystem();
void snd_SendIOPCommandNoWait(int id, int length, const void *data, SndCallback callback, unsigned long user);
int snd_SendIOPCommandAndWait(int id, int length, const void *data);
// 1 while a call or a bank load is outstanding, else 0.
int snd_FlushSoundCommands();
// The bank's handle, or 0 when refused (a load or a read is running).
int snd_BankLoadByLoc(int sector, int offset);

void snd_UnloadBank(int bank);
void snd_ResolveBankXREFS();
void snd_SetMasterVolume(int group, int volume);
void snd_SetReverbType(int cores, int type);
void snd_SetReverbDepth(int cores, int left, int right);
void snd_PlaySoundVolPanPMPB_CB(int bank, int sound, int volume, int pan, int pitchModifier, int pitchBend,
                                SndCallback callback, unsigned long user);
void snd_PlaySoundVolPanPMPB_A(int bank, int sound, int volume, int pan, int pitchModifier, int pitchBend);
void snd_PauseSound(unsigned int handle);
void snd_ContinueSound(unsigned int handle);
void snd_StopSound(unsigned int handle);
void snd_StopAllSounds();
void snd_SoundIsStillPlaying_CB(unsigned int handle, SndCallback callback, unsigned long user);
void snd_SetSoundVolPan(unsigned int handle, int volume, int pan);
int snd_InitVAGStreamingEx(int a, int b, int c, int d);
int snd_CloseVAGStreaming();
int snd_StreamSafeCheckCDIdle(int flag);
void snd_SetPanMode(int mode);

// The speech of the stand-in driver (its own commands, platform/iop/sndspeech.h): the speech file by
// its first sector; a sentence of up to seven phrase locations {sector, offset} on a channel (0..4 the
// stream types, 5 the arena one-shot); stop (-1 every channel), pause or resume by channel mask, fade.
void snd_SetSpeechFile(int sector);
void snd_PlaySentence(int channel, int volume, int pan, int group, int flags, int count, const int (*locations)[2]);
void snd_StopSentences(int channel);
void snd_PauseSentences(unsigned int channelMask, int pause);
void snd_FadeSentence(int channel, int milliseconds);

// 1 when the read was started, 0 when refused (a read is still running).
int snd_StreamSafeCdRead(unsigned int sector, unsigned int count, void *buffer, sceCdRMode *mode);
// Mode 0 waits for the running read and returns 0; mode 1 returns 1 while it runs, else 0.
int snd_StreamSafeCdSync(int mode);
// The error of the last finished read, 0 when it succeeded.
int snd_StreamSafeCdGetError();
