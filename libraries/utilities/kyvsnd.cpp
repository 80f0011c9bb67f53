/*
 * Queues numbered commands for the sound driver, sends them by remote call and hands the answers
 * back. snd_SendIOPCommandNoWait appends to the buffer chosen by s_fill; snd_FlushSoundCommands is
 * the pump that delivers finished returns, ships the next batch and swaps the buffers. At most one
 * call to the command server is in flight, recorded in s_outstanding and s_awaited.
 * snd_StartSoundSystem has to come first, because s_absent drops commands until it succeeds.
 * Callbacks run only inside a flush, so queued work advances only when some function here is
 * called.
 */
#include "libraries/utilities/kyvsnd.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/iop/libcdvd.h"
#include "platform/iop/sifrpc.h"

namespace {

constexpr unsigned int kCommandServer = 0x123456;
constexpr unsigned int kLoaderServer = 0x123457;
// Function number for a whole batch; a command sent alone travels under its own id instead.
constexpr int kBatchFunction = 77;
constexpr int kLoaderFunction = 3;
constexpr int kBufferBytes = 4096;
constexpr int kMaxCommands = 256;
// The value has opposite senses: in a return buffer its arrival means the driver has finished,
// while in s_loaderResult its presence means the load is still running.
constexpr uint32_t kMarker = 0xFFFFFFFFu;
// Binds tried before the driver counts as absent; a loaded driver answers the first or second.
constexpr int kBindAttempts = 1000;

struct ReturnDef {
  SndCallback callback;
  unsigned long user;
};

// data holds the command count in word 0, then the packed commands. returns holds a marker, one
// word for each command and a second marker, so defs[i] belongs to returns[i + 1].
struct CommandBuffer {
  alignas(64) uint8_t data[kBufferBytes];
  int freeBytes;
  int count;
  ReturnDef defs[kMaxCommands];
  alignas(64) uint32_t returns[kMaxCommands + 8];
};

CommandBuffer s_buffers[2];
// Index of the buffer being filled; s_fill ^ 1 is the one last shipped, which must stay untouched
// until its markers arrive.
int s_fill = 0;
uint32_t *s_outstanding = nullptr;  // receive buffer of the call in flight
int s_awaited = 0;                  // return words it awaits

// Its 64 bytes are the limit on the parameters of a waiting command.
alignas(64) uint8_t s_syncSend[64];
alignas(64) uint32_t s_syncRecv[3];
alignas(64) uint32_t s_immediateRecv[3];

// Word 0: the stream-safe read is running; word 4: the driver's result of the last read (0: read).
// The driver writes it, so it lives in main memory.
volatile uint32_t *s_status = nullptr;

uint32_t s_loaderParams[2];
volatile uint32_t s_loaderResult = 0;
bool s_loadBusy = false;

// Chooses who reads the disc: the driver while true, the disc library otherwise.
bool s_streaming = false;
bool s_readPending = false;
bool s_readDone = false;
// The driver never appeared, or the system was not started yet: commands are dropped.
bool s_absent = true;

sceSifClientData s_commandClient;
sceSifClientData s_loaderClient;

// The first 4 bytes are kept back for the command count, written only at shipping, so an empty
// buffer offers 4092 bytes.
void emptyBuffer(CommandBuffer &b) {
  b.count = 0;
  b.freeBytes = kBufferBytes - 4;
}

void spin(int counts) {
  volatile int sink = 0;
  for (int i = 0; i < counts; ++i) sink = i;
  (void)sink;
}

// False when the server never appeared (the driver is absent). A failed bind stops for good.
bool bind(sceSifClientData &client, unsigned int id) {
  std::memset(&client, 0, sizeof client);
  for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
    if (sceSifBindRpc(&client, id, 0) < 0) {
      scePrintf("error: sceSifBindRpc in %s, at line %d\n", "libraries/utilities/kyvsnd.cpp", __LINE__);
      // The console halts here; the system cannot run without its driver.
      std::exit(70);
    }
    // serve stays null until the other processor has registered the server, so a bind that
    // reported no error may still have to be repeated.
    if (client.serve) return true;
    spin(10000);
  }
  scePrintf("kyvsnd: sound driver not present (no server 0x%x); running without sound\n", id);
  return false;
}

// Clears both marker positions before the call goes out; marks left by an earlier call in the same
// buffer would otherwise pass for the new answer.
void markReturns(uint32_t *recv, int awaited) {
  recv[0] = 0;
  recv[awaited + 1] = 0;
  s_outstanding = recv;
  s_awaited = awaited;
}

// Waits until the client can take another call. Only the loader's wait flushes commands: the flush
// itself waits here on the command client and would recurse.
void waitOutCall(sceSifClientData &client) {
  while (sceSifCheckStatRpc(&client)) {
    scePrintf("kyvsnd: RPC collision!\n");
    if (&client == &s_loaderClient) snd_FlushSoundCommands();
  }
}

// True when no call is in flight or the current one has fully answered. The cache flush comes
// first so that the words written by the other processor are read from memory. An idle call alone
// is not enough: both markers must have arrived too.
bool gotReturns() {
  FlushCache(0);
  if (!s_outstanding) return true;
  if (sceSifCheckStatRpc(&s_commandClient)) return false;
  if (s_outstanding[0] == kMarker && s_outstanding[s_awaited + 1] == kMarker) {
    s_outstanding = nullptr;
    return true;
  }
  scePrintf("kyvsnd: Sif says RPC isn't busy, but we still don't have returns from the IOP!\n");
  return false;
}

}  // namespace

void snd_StartSoundSystem() {
  for (CommandBuffer &b : s_buffers) emptyBuffer(b);
  s_fill = 0;
  s_outstanding = nullptr;
  if (!s_status) s_status = static_cast<uint32_t *>(ee::eeMemalign(64, 8 * sizeof(uint32_t)));
  std::memset(const_cast<uint32_t *>(s_status), 0, 8 * sizeof(uint32_t));
  sceSifInitRpc(0);
  s_absent = !bind(s_commandClient, kCommandServer);
  if (s_absent) return;
  s_loadBusy = false;
  s_loaderResult = 0;
  s_absent = !bind(s_loaderClient, kLoaderServer);
  if (s_absent) return;
  s_status[0] = 0;
  s_status[4] = 0;
  // The driver is told where to write the status words. s_absent is already false here, or this
  // command would be dropped.
  uint32_t address = ee::consoleAddr(const_cast<uint32_t *>(s_status));
  snd_SendIOPCommandAndWait(0, 4, &address);
}

void snd_SendIOPCommandNoWait(int id, int length, const void *data, SndCallback callback, unsigned long user) {
  // A 4088-byte command with its 4-byte header just fills an empty buffer; anything longer would
  // never find room in the loop below.
  if (s_absent || length < 0 || length > kBufferBytes - 8) return;
  // A bare command with nothing in flight goes out at once as its own call.
  if (length == 0 && !callback && !s_outstanding) {
    markReturns(s_immediateRecv, 1);
    sceSifCallRpc(&s_commandClient, id, SIF_RPCM_NOWAIT, nullptr, 0, s_immediateRecv, sizeof s_immediateRecv,
                  nullptr, nullptr);
    return;
  }
  // Header and parameters, rounded up to whole words: 6 bytes of parameters take 12, of which the
  // last 2 are zero padding.
  int padded = (length + 4 + 3) & ~3;
  int looks = 0;
  bool stalled = false;
  for (;;) {
    CommandBuffer &b = s_buffers[s_fill];
    if (b.count < kMaxCommands && b.freeBytes >= padded) break;
    // The first flush may free space by shipping and swapping. A second look at a full buffer
    // means the other one is still in flight, so the stall is reported once and the loop keeps
    // polling.
    if (++looks == 2) {
      stalled = true;
      scePrintf("snd_SendIOPCommandNoWait: BUFFER %d FULL(%d)! Sound stalled waiting for IOP comands to finish!\n",
                s_fill, b.count);
    }
    snd_FlushSoundCommands();
  }
  if (stalled) scePrintf("snd_SendIOPCommandNoWait: continueing (%d).\n", looks);
  // Chosen again here, since a flush in the loop may have swapped the buffers.
  CommandBuffer &b = s_buffers[s_fill];
  uint8_t *at = b.data + (kBufferBytes - b.freeBytes);
  uint16_t head[2] = {uint16_t(id), uint16_t(length)};
  std::memcpy(at, head, 4);
  if (length) std::memcpy(at + 4, data, size_t(length));
  std::memset(at + 4 + length, 0, size_t(padded - 4 - length));
  b.freeBytes -= padded;
  b.defs[b.count] = {callback, user};
  ++b.count;
  snd_FlushSoundCommands();
}

int snd_FlushSoundCommands() {
  if (s_absent) return 0;
  // Kept aside because gotReturns clears s_outstanding on success. Comparing it with the batch's
  // returns tells a batch, whose callbacks are due, from a single call, which has none.
  uint32_t *out = s_outstanding;
  if (out && gotReturns()) {
    CommandBuffer &sent = s_buffers[s_fill ^ 1];
    if (out == sent.returns) {
      for (int i = 0; i < sent.count; ++i)
        if (sent.defs[i].callback) sent.defs[i].callback(sent.returns[i + 1], sent.defs[i].user);
      sent.count = 0;  // its callbacks have run
    }
  }
  if (s_loadBusy) {
    FlushCache(0);
    if (s_loaderResult != kMarker) s_loadBusy = false;
  }
  CommandBuffer &b = s_buffers[s_fill];
  // A batch goes out only when nothing is outstanding, so the other buffer has been answered and
  // can be emptied for filling. With 3 commands the receive size is 20 bytes: 3 words and 2
  // markers.
  if (!s_outstanding && b.count > 0) {
    std::memcpy(b.data, &b.count, 4);
    markReturns(b.returns, b.count);
    waitOutCall(s_commandClient);
    sceSifCallRpc(&s_commandClient, kBatchFunction, SIF_RPCM_NOWAIT, b.data, kBufferBytes - b.freeBytes, b.returns,
                  b.count * 4 + 8, nullptr, nullptr);
    s_fill ^= 1;
    emptyBuffer(s_buffers[s_fill]);
  }
  if (s_readPending && snd_StreamSafeCdSync(1) == 0) s_readPending = false;
  return (s_outstanding || s_loadBusy) ? 1 : 0;
}

// Drains the queue and any bank load first, so the command runs after everything queued before it.
// The result 0 can also mean that the command was refused or the driver is absent.
int snd_SendIOPCommandAndWait(int id, int length, const void *data) {
  if (s_absent || length < 0 || length > int(sizeof s_syncSend)) return 0;
  if (length) std::memcpy(s_syncSend, data, size_t(length));
  while (snd_FlushSoundCommands()) {
  }
  markReturns(s_syncRecv, 1);
  waitOutCall(s_commandClient);
  sceSifCallRpc(&s_commandClient, id, SIF_RPCM_NOWAIT, length ? s_syncSend : nullptr, length, s_syncRecv,
                sizeof s_syncRecv, nullptr, nullptr);
  while (!gotReturns()) {
  }
  // Ships anything queued meanwhile, now that the command client is free.
  snd_FlushSoundCommands();
  return int32_t(s_syncRecv[1]);
}

// Starts the load and blocks until the loader has replaced the marker in s_loaderResult.
// s_loadBusy is still set on return; the next flush sees the result and clears it.
int snd_BankLoadByLoc(int sector, int offset) {
  if (s_absent) return 0;
  if (s_loadBusy) {
    scePrintf("snd_BankLoadByLoc: Load already in progress!\n");
    return 0;
  }
  if (snd_StreamSafeCdSync(1)) {
    scePrintf("snd_BankLoadByLoc: CD BUSY!\n");
    return 0;
  }
  s_loaderResult = kMarker;
  s_loaderParams[0] = uint32_t(sector);
  s_loaderParams[1] = uint32_t(offset);
  s_loadBusy = true;
  waitOutCall(s_loaderClient);
  sceSifCallRpc(&s_loaderClient, kLoaderFunction, SIF_RPCM_NOWAIT, s_loaderParams, sizeof s_loaderParams,
                const_cast<uint32_t *>(&s_loaderResult), 4, nullptr, nullptr);
  for (;;) {
    FlushCache(0);
    if (s_loaderResult != kMarker) return int32_t(s_loaderResult);
  }
}

int snd_StopSoundSystem() {
  int r = snd_SendIOPCommandAndWait(1, 0, nullptr);
  // Disc reads go back to the disc library from here on.
  s_streaming = false;
  return r;
}

void snd_UnloadBank(int bank) { snd_SendIOPCommandNoWait(6, 4, &bank, nullptr, 0); }

void snd_ResolveBankXREFS() { snd_SendIOPCommandNoWait(8, 0, nullptr, nullptr, 0); }

void snd_SetMasterVolume(int group, int volume) {
  int32_t p[2] = {group, volume};
  snd_SendIOPCommandNoWait(9, sizeof p, p, nullptr, 0);
}

void snd_SetReverbType(int cores, int type) {
  int32_t p[2] = {cores, type};
  snd_SendIOPCommandNoWait(14, sizeof p, p, nullptr, 0);
}

void snd_SetReverbDepth(int cores, int left, int right) {
  int32_t p[3] = {cores, left, right};
  snd_SendIOPCommandNoWait(15, sizeof p, p, nullptr, 0);
}

// The driver's return word for this command reaches the callback in a later flush; the _A form
// discards it.
void snd_PlaySoundVolPanPMPB_CB(int bank, int sound, int volume, int pan, int pitchModifier, int pitchBend,
                                SndCallback callback, unsigned long user) {
  int32_t p[6] = {bank, sound, volume, pan, pitchModifier, pitchBend};
  snd_SendIOPCommandNoWait(17, sizeof p, p, callback, user);
}

void snd_PlaySoundVolPanPMPB_A(int bank, int sound, int volume, int pan, int pitchModifier, int pitchBend) {
  int32_t p[6] = {bank, sound, volume, pan, pitchModifier, pitchBend};
  snd_SendIOPCommandNoWait(18, sizeof p, p, nullptr, 0);
}

void snd_PauseSound(unsigned int handle) { snd_SendIOPCommandNoWait(19, 4, &handle, nullptr, 0); }
void snd_ContinueSound(unsigned int handle) { snd_SendIOPCommandNoWait(20, 4, &handle, nullptr, 0); }
void snd_StopSound(unsigned int handle) { snd_SendIOPCommandNoWait(21, 4, &handle, nullptr, 0); }
void snd_StopAllSounds() { snd_SendIOPCommandNoWait(24, 0, nullptr, nullptr, 0); }

void snd_SoundIsStillPlaying_CB(unsigned int handle, SndCallback callback, unsigned long user) {
  snd_SendIOPCommandNoWait(25, 4, &handle, callback, user);
}

void snd_SetSoundVolPan(unsigned int handle, int volume, int pan) {
  int32_t p[3] = {int32_t(handle), volume, pan};
  snd_SendIOPCommandNoWait(27, sizeof p, p, nullptr, 0);
}

// When streaming already runs, the call returns 1 and the new parameters are ignored. Otherwise
// the bank load and the disc read must end first, because the driver takes over the disc.
int snd_InitVAGStreamingEx(int a, int b, int c, int d) {
  if (s_streaming) return 1;
  while (s_loadBusy) snd_FlushSoundCommands();
  snd_StreamSafeCdSync(0);
  int32_t p[4] = {a, b, c, d};
  s_streaming = snd_SendIOPCommandAndWait(42, sizeof p, p) == 1;
  return s_streaming ? 1 : 0;
}

int snd_CloseVAGStreaming() {
  if (!s_streaming) return 0;
  while (s_loadBusy) snd_FlushSoundCommands();
  // s_streaming is still true, so this waits for the driver's own read; clearing the flag earlier
  // would ask the disc library instead.
  snd_StreamSafeCdSync(0);
  int r = snd_SendIOPCommandAndWait(53, 0, nullptr);
  s_streaming = false;
  return r;
}

int snd_StreamSafeCheckCDIdle(int flag) {
  int32_t p = flag;
  return snd_SendIOPCommandAndWait(54, 4, &p);
}

void snd_SetSpeechFile(int sector) { snd_SendIOPCommandNoWait(100, 4, &sector, nullptr, 0); }

void snd_PlaySentence(int channel, int volume, int pan, int group, int flags, int count, const int (*locations)[2]) {
  // The command has a fixed length of 20 words: six parameters and seven location pairs. With a
  // count of 2 the pairs fill words 6 to 9, and words 10 to 19 stay zero.
  int32_t p[6 + 2 * 7] = {channel, volume, pan, group, flags, count};
  for (int i = 0; i < count && i < 7; ++i) {
    p[6 + 2 * i] = locations[i][0];
    p[7 + 2 * i] = locations[i][1];
  }
  snd_SendIOPCommandNoWait(101, sizeof p, p, nullptr, 0);
}

void snd_StopSentences(int channel) { snd_SendIOPCommandNoWait(102, 4, &channel, nullptr, 0); }

void snd_PauseSentences(unsigned int channelMask, int pause) {
  uint32_t p[2] = {channelMask, uint32_t(pause)};
  snd_SendIOPCommandNoWait(103, sizeof p, p, nullptr, 0);
}

void snd_FadeSentence(int channel, int milliseconds) {
  int32_t p[2] = {channel, milliseconds};
  snd_SendIOPCommandNoWait(104, sizeof p, p, nullptr, 0);
}

void snd_SetPanMode(int mode) { snd_SendIOPCommandNoWait(83, 4, &mode, nullptr, 0); }

int snd_StreamSafeCdRead(unsigned int sector, unsigned int count, void *buffer, sceCdRMode *mode) {
  if (!s_streaming) return sceCdRead(sector, count, buffer, mode);
  if (snd_StreamSafeCdSync(1) == 1) return 0;
  // The driver writes the sectors into main memory by address.
  if (!ee::inArena(buffer, size_t(count) * 2048)) {
    scePrintf("snd_StreamSafeCdRead: buffer %p is not in main memory\n", buffer);
    return 0;
  }
  // Marked as running before the command is queued, so a sync made at once sees the read. Setting
  // it afterwards could overwrite the driver's completion and leave a waiter looping.
  s_status[0] = 1;
  s_status[4] = 0;
  uint32_t p[3] = {sector, count, ee::consoleAddr(buffer)};
  snd_SendIOPCommandNoWait(56, sizeof p, p, nullptr, 0);
  s_readPending = true;
  s_readDone = false;
  return 1;
}

int snd_StreamSafeCdSync(int mode) {
  if (!s_streaming) return sceCdSync(mode);
  FlushCache(0);
  s_readDone = s_status[0] == 0;
  if (s_readDone) return 0;
  if (mode == 1) return 1;
  // The read command may still sit in an unshipped buffer, so the wait has to keep flushing. The
  // flush polls with mode 1, which returns above and so does not recurse into this loop.
  while (s_status[0] != 0) {
    snd_FlushSoundCommands();
    FlushCache(0);
  }
  s_readDone = true;
  return 0;
}

int snd_StreamSafeCdGetError() {
  if (!s_streaming) return sceCdGetError();
  FlushCache(0);
  return int(s_status[4]);
}
