/*
 * Serves the sound driver's two remote procedure servers: one runs sound commands, singly or in
 * batches, and the other loads banks from the disc. A request is checked for size and form first,
 * then execute turns its payload words into calls on the mixer, disc reads or changes to the one
 * Driver state. That state holds the status block address, the loaded banks by handle and the
 * current speech file. The servers are registered when the module loads, and a restart of the I/O
 * processor clears the state, so banks, speech and the status address must then be set up again.
 */
#include "platform/iop/sounddriver.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ee/arena.h"
#include "platform/host/faults.h"
#include "platform/host/trace.h"
#include "platform/iop/iopcontrol.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/sifrpc.h"
#include "platform/iop/sndmixer.h"
#include "platform/iop/sndspeech.h"
#include "platform/iop/vdisc.h"

namespace iop {
namespace {

constexpr int kBatchFunction = 77;
constexpr int kLoaderFunction = 3;
constexpr uint32_t kMaxBatch = 256;
// Fills the first and last words of a command answer, with the results between them.
constexpr uint32_t kNoValue = 0xFFFFFFFFu;
// A sentence: channel, volume, pan, group, flags, count, then seven locations.
constexpr int kSentenceWords = 6 + 2 * kSentencePhrases;
constexpr int kMaxPayloadWords = kSentenceWords;

struct Driver {
  // 0 until command 0 names the block; until then stream reads are refused.
  uint32_t statusAddr = 0;
  bool streaming = false;
  int panMode = 0;
  // Voices share ownership of their bank, so erasing an entry alone neither frees the samples nor
  // silences them.
  std::map<uint32_t, std::shared_ptr<SoundBank>> banks;
  uint32_t nextBank = 1;
  std::shared_ptr<const SpeechFile> speech;
};

Driver &driver() {
  static Driver d;
  return d;
}

void refuse(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void refuse(const char *fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "kyvsnd stand-in: %s\n", msg);
  host::trace("kyvsnd: refused: %s", msg);
}

// The payload words each command takes; -1 for an unknown command.
int payloadWords(int id) {
  // An id missing here is refused before execute is reached, so a new command needs a case in both
  // places, and its count must not exceed kMaxPayloadWords.
  switch (id) {
    case 1: case 8: case 24: case 53: return 0;
    case 0: case 6: case 19: case 20: case 21: case 25: case 54: case 83: return 1;
    case 9: case 14: return 2;
    case 15: case 27: case 56: return 3;
    case 42: return 4;
    case 17: case 18: return 6;
    case 100: case 102: return 1;
    case 103: case 104: return 2;
    case 101: return kSentenceWords;
    default: return -1;
  }
}

uint32_t *statusBlock() {
  Driver &d = driver();
  return d.statusAddr ? ee::hostPtrAs<uint32_t>(d.statusAddr, 8) : nullptr;
}

// A read of the disc into main memory for the client; the result goes to status word 4 (0: read).
void streamRead(uint32_t sector, uint32_t count, uint32_t dest) {
  uint32_t *status = statusBlock();
  if (!status) {
    refuse("stream-safe read before the sound system was started");
    return;
  }
  // The byte count is worked out in 64 bits, since 2097152 sectors of 2048 bytes would wrap to 0
  // in 32 and pass as an empty range.
  bool ok = uint64_t(count) * 2048 <= 0xFFFFFFFFu && ee::validConsoleRange(dest, size_t(count) * 2048);
  if (!ok) refuse("stream-safe read of %u sectors to %08x: not in main memory", count, dest);
  if (ok && host::faults().take("snd", {"stream-read", "error"})) ok = false;
  if (ok) ok = disc().readSectors(sector, count, ee::hostPtr(dest, size_t(count) * 2048));
  // Word 4 gets the result before word 0 is cleared, and both are written for a failed read too.
  status[4] = ok ? 0 : 1;
  status[0] = 0;
}

// Reads the speech file that starts at the sector; 1, or 0 with a message.
int32_t loadSpeech(uint32_t sector) {
  Driver &d = driver();
  const VirtualDisc &vd = disc();
  const DiscFile *file = vd.fileAt(sector);
  // The sector must be the file's first one; a sector further inside it is refused.
  if (!file || file->lsn != sector) {
    refuse("speech file at sector %u: no file starts there", sector);
    return 0;
  }
  if (file->size > kSpeechMaxBytes) {
    refuse("speech file %s: %u bytes is too large", file->rel.c_str(), file->size);
    return 0;
  }
  // The disc is read in whole sectors, so the image can be longer than the file; the parser gets
  // the true size separately.
  std::vector<uint8_t> image(size_t(file->sectors()) * 2048);
  if (!vd.readSectors(sector, file->sectors(), image.data())) {
    refuse("speech file %s: the disc cannot be read there", file->rel.c_str());
    return 0;
  }
  auto speech = std::make_shared<SpeechFile>();
  std::string bad = parseSpeechFile(std::move(image), file->size, *speech);
  if (!bad.empty()) {
    refuse("speech file %s: %s", file->rel.c_str(), bad.c_str());
    return 0;
  }
  // Replaced only once the new file has passed its checks, so a refusal keeps the old one.
  // Sentences already playing hold their own reference and finish from the file they began with.
  d.speech = speech;
  host::trace("kyvsnd: speech file %s: %zu records", file->rel.c_str(), speech->phrases.size());
  return 1;
}

void playSentence(const uint32_t *w) {
  Driver &d = driver();
  int channel = int32_t(w[0]), count = int32_t(w[5]);
  if (channel < 0 || channel >= kSentenceChannels || count < 1 || count > kSentencePhrases) {
    refuse("sentence on channel %d with %d phrases", channel, count);
    return;
  }
  if (!d.speech) {
    refuse("sentence on channel %d without a speech file", channel);
    return;
  }
  // Unknown locations are reported and left out. If none is known the list stays empty, and the
  // mixer then leaves the channel as it was.
  std::vector<SpeechPhrase> phrases;
  for (int i = 0; i < count; ++i) {
    const SpeechPhrase *p = d.speech->at(w[6 + 2 * i], w[7 + 2 * i]);
    if (p)
      phrases.push_back(*p);
    else
      refuse("sentence phrase at sector %u offset %u: no phrase there", w[6 + 2 * i], w[7 + 2 * i]);
  }
  // The group is capped as an unsigned number, so a negative one becomes 4.
  soundMixer().playSentence(channel, d.speech, phrases, int32_t(w[1]), int32_t(w[2]), int(std::min(w[3], 4u)));
}

std::shared_ptr<SoundBank> bankOf(uint32_t handle) {
  auto it = driver().banks.find(handle);
  return it == driver().banks.end() ? nullptr : it->second;
}

// Runs one command and gives its result word. It trusts the callers to have matched the payload to
// payloadWords, and reads w without further length checks.
int32_t execute(int id, const uint32_t *w) {
  Driver &d = driver();
  SoundMixer &m = soundMixer();
  switch (id) {
    case 0:
      // Checked once here, because statusBlock later turns the stored address into a pointer for
      // writing.
      if (!ee::validConsoleRange(w[0], 32)) {
        refuse("status block at %08x is not in main memory", w[0]);
        return -1;
      }
      d.statusAddr = w[0];
      return 0;
    case 1:
      m.stopAll();
      d.streaming = false;
      return 0;
    case 6:
      if (auto b = bankOf(w[0])) {
        // The voices go first: they hold the bank themselves and would play on after the erase. An
        // unknown handle is ignored.
        m.stopBank(b.get());
        d.banks.erase(w[0]);
      }
      return 0;
    case 8:
      return 0;
    case 9: {
      int vol = int32_t(w[1]);
      if (w[0] > 4) {
        refuse("volume group %u", w[0]);
        return 0;
      }
      // This only reports the value; the mixer does the clamping.
      if (vol < 0 || vol > 1024) std::fprintf(stderr, "kyvsnd stand-in: group %u volume %d clamped\n", w[0], vol);
      m.setGroupVolume(int(w[0]), vol);
      return 0;
    }
    case 14:
    case 15:
      return 0;  // reverb is recorded in the trace only
    case 17:
    case 18: {
      auto b = bankOf(w[0]);
      // The last two words are pitch offsets in cents and are added: 1200 and -200 play the sound
      // 1000 cents up. An unknown bank gives handle 0.
      uint32_t h = b ? m.play(b, w[1], int32_t(w[2]), int32_t(w[3]), int32_t(w[4]) + int32_t(w[5])) : 0;
      // Command 18 starts the sound just as 17 does but answers 0, so its caller gets no handle to
      // control the voice with.
      return id == 17 ? int32_t(h) : 0;
    }
    case 19:
    case 20:
      m.pause(w[0], id == 19);
      return 0;
    case 21:
      m.stop(w[0]);
      return 0;
    case 24:
      m.stopAll();
      return 0;
    case 25:
      // A paused voice still counts as playing; it leaves the mixer when it is stopped or reaches
      // its end.
      return m.playing(w[0]) ? int32_t(w[0]) : 0;
    case 27:
      m.setVolumePan(w[0], int32_t(w[1]), int32_t(w[2]));
      return 0;
    case 42:
      d.streaming = host::faults().value("snd", {"stream-init"}, 1) != 0;
      return d.streaming ? 1 : 0;
    case 53:
      d.streaming = false;
      return 0;
    case 54:
      return 1;
    case 56:
      streamRead(w[0], w[1], w[2]);
      return 0;
    case 83:
      d.panMode = int32_t(w[0]);
      return 0;
    case 100:
      return loadSpeech(w[0]);
    case 101:
      playSentence(w);
      return 0;
    case 102:
      m.stopSentences(int32_t(w[0]));
      return 0;
    case 103:
      m.pauseSentences(w[0], w[1] != 0);
      return 0;
    case 104:
      m.fadeSentence(int32_t(w[0]), int32_t(w[1]));
      return 0;
  }
  return 0;
}

void traceCommand(int id, const uint32_t *w, int words, int32_t result) {
  if (!host::traceEnabled()) return;
  char args[256] = "";
  size_t at = 0;
  // snprintf returns the length it wanted, so at can pass the end of the buffer; the loop test
  // then stops before the remaining size would wrap below zero.
  for (int i = 0; i < words && at < sizeof args; ++i)
    at += size_t(std::snprintf(args + at, sizeof args - at, "%s%d", i ? " " : "", int32_t(w[i])));
  host::trace("CMD %d [%s] -> 0x%08x", id, args, uint32_t(result));
}

uint32_t word(const uint8_t *p) {
  // Copied bytewise, because nothing here promises that the send buffer is aligned for a 32-bit
  // read.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint16_t half(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Answers a call that could not be served: zero returns between the two markers.
void answerEmpty(void *recv, int rsize) {
  // Two words are the least that can hold both markers; a smaller buffer is left untouched.
  if (rsize < 8) return;
  uint32_t *r = static_cast<uint32_t *>(recv);
  int words = rsize / 4;
  // With 16 bytes there are 4 words: 1 and 2 become zero, 0 and 3 become markers.
  for (int i = 1; i < words - 1; ++i) r[i] = 0;
  r[0] = r[words - 1] = kNoValue;
}

// Checks a batch without running it: "" when sound, else what is wrong.
std::string checkBatch(const uint8_t *send, int ssize, int rsize, uint32_t &n) {
  if (ssize < 4) return "shorter than its count";
  n = word(send);
  if (n == 0 || n > kMaxBatch) return "command count " + std::to_string(n);
  // One word for each result plus the two markers: 3 commands need 20 bytes.
  if (uint64_t(rsize) < uint64_t(n) * 4 + 8) return "receive buffer of " + std::to_string(rsize) + " bytes";
  uint32_t at = 4;
  for (uint32_t i = 0; i < n; ++i) {
    if (at + 4 > uint32_t(ssize)) return "command " + std::to_string(i) + " passes the end of the batch";
    int id = half(send + at), len = half(send + at + 2);
    int want = payloadWords(id);
    if (want < 0) return "command " + std::to_string(i) + " has unknown id " + std::to_string(id);
    // The exact match also bounds the copy in commandServer, whose word array is as long as the
    // largest payload.
    if (len != want * 4)
      return "command " + std::to_string(i) + " (id " + std::to_string(id) + ") has " + std::to_string(len) +
             " payload bytes, wants " + std::to_string(want * 4);
    // The 4-byte head and the payload, rounded up to a whole word: 24 payload bytes advance by 28.
    uint32_t padded = (uint32_t(len) + 4 + 3) & ~3u;
    if (at + padded > uint32_t(ssize)) return "command " + std::to_string(i) + " passes the end of the batch";
    at += padded;
  }
  // Bytes left over after the last command make the batch malformed too.
  if (at != uint32_t(ssize)) return "commands of " + std::to_string(at) + " bytes in a batch of " + std::to_string(ssize);
  return {};
}

void commandServer(int fno, const uint8_t *send, int ssize, void *recv, int rsize) {
  uint32_t *r = static_cast<uint32_t *>(recv);
  if (fno == kBatchFunction) {
    uint32_t n = 0;
    // The whole batch is checked before the first command runs, so a malformed one has no partial
    // effect.
    std::string bad = checkBatch(send, ssize, rsize, n);
    if (!bad.empty()) {
      refuse("malformed batch: %s", bad.c_str());
      answerEmpty(recv, rsize);
      return;
    }
    uint32_t at = 4;
    for (uint32_t i = 0; i < n; ++i) {
      int id = half(send + at), len = half(send + at + 2);
      // Zeroed for each command, so no words of the previous one remain.
      uint32_t w[kMaxPayloadWords] = {};
      std::memcpy(w, send + at + 4, size_t(len));
      int32_t result = execute(id, w);
      traceCommand(id, w, len / 4, result);
      r[i + 1] = uint32_t(result);
      // This step must stay the same as the one in checkBatch, or the loop would read heads at
      // places that were not checked.
      at += (uint32_t(len) + 4 + 3) & ~3u;
    }
    r[0] = r[n + 1] = kNoValue;
    return;
  }
  // A synchronous or immediate call: the function number is the command, the send buffer its payload.
  int want = payloadWords(fno);
  // A single call answers with three words: marker, result, marker.
  if (rsize < 12) {
    refuse("call %d with a receive buffer of %d bytes", fno, rsize);
    answerEmpty(recv, rsize);
    return;
  }
  if (want < 0 || ssize != want * 4) {
    refuse("call %d with %d payload bytes", fno, ssize);
    answerEmpty(recv, rsize);
    return;
  }
  uint32_t w[kMaxPayloadWords] = {};
  if (ssize) std::memcpy(w, send, size_t(ssize));
  int32_t result = execute(fno, w);
  traceCommand(fno, w, want, result);
  r[1] = uint32_t(result);
  r[0] = r[2] = kNoValue;
}

// Loads the bank at a byte position of the disc; its handle, or 0 with a message.
uint32_t loadBank(uint32_t sector, uint32_t offset) {
  const VirtualDisc &vd = disc();
  // The offset may run past its sector: sector 100 with offset 5000 means sector 102, byte 904.
  uint32_t first = sector + offset / 2048, skip = offset % 2048;
  std::vector<uint8_t> head(2 * 2048);
  // A header can straddle two sectors: at byte 2040 its 16 bytes end at 2056, so a second sector
  // is needed, while at byte 2032 they just fit.
  uint32_t headSectors = skip + kBankHeaderBytes > 2048 ? 2 : 1;
  if (!vd.readSectors(first, headSectors, head.data())) {
    refuse("bank at sector %u offset %u: the disc cannot be read there", sector, offset);
    return 0;
  }
  uint32_t size = bankSizeFromHeader(head.data() + skip, headSectors * 2048 - skip);
  if (size == 0 || size > kBankMaxBytes) {
    refuse("bank at sector %u offset %u: no bank header (size %u)", sector, offset, size);
    return 0;
  }
  // The bank must lie inside the file it starts in.
  const DiscFile *file = vd.fileAt(first);
  // The bank's start counted in bytes from the start of its file, in 64 bits so that adding the
  // size can't wrap.
  uint64_t into = file ? uint64_t(first - file->lsn) * 2048 + skip : 0;
  if (!file || into + size > file->size) {
    refuse("bank at sector %u offset %u: its %u bytes pass the end of its file", sector, offset, size);
    return 0;
  }
  // Rounded up to whole sectors: byte 904 plus a size of 4000 is 4904 bytes, which takes 3
  // sectors.
  uint32_t sectors = uint32_t((uint64_t(skip) + size + 2047) / 2048);
  std::vector<uint8_t> image(size_t(sectors) * 2048);
  if (!vd.readSectors(first, sectors, image.data())) {
    refuse("bank at sector %u offset %u: its %u bytes pass the end of the disc", sector, offset, size);
    return 0;
  }
  auto bank = std::make_shared<SoundBank>();
  std::string bad = parseSoundBank(image.data() + skip, size, *bank);
  if (!bad.empty()) {
    refuse("bank at sector %u offset %u: %s", sector, offset, bad.c_str());
    return 0;
  }
  Driver &d = driver();
  uint32_t handle = d.nextBank;
  // Handles skip 0, which is the loader's answer for a failed load, and wrap to 1 before reaching
  // kNoValue.
  d.nextBank = d.nextBank >= 0xFFFFFFFEu ? 1 : d.nextBank + 1;
  d.banks[handle] = bank;
  host::trace("kyvsnd: bank %u loaded from sector %u offset %u: %zu sounds", handle, sector, offset,
              bank->sounds.size());
  return handle;
}

void loaderServer(int fno, const uint8_t *send, int ssize, void *recv, int rsize) {
  // The payload is two words, sector and offset, and the answer is a bare handle without the
  // markers that command answers carry.
  if (fno != kLoaderFunction || ssize != 8 || rsize < 4) {
    refuse("loader call %d with %d payload bytes and %d receive bytes", fno, ssize, rsize);
    if (rsize >= 4) *static_cast<uint32_t *>(recv) = 0;
    return;
  }
  // The receive buffer stays as the caller left it, so the caller sees the call end without an
  // answer.
  if (host::faults().find("snd", {"loader", "never"})) return;
  uint32_t handle = host::faults().find("snd", {"loader", "zero"}) ? 0 : loadBank(word(send), word(send + 4));
  std::memcpy(recv, &handle, 4);
}

void moduleLoaded() {
  registerRpcServer(kSoundCommandServer, commandServer);
  registerRpcServer(kSoundLoaderServer, loaderServer);
}

// The constructor of the static object adds both hooks during program start, before the module can
// be loaded.
struct Registration {
  Registration() {
    onModuleLoad("KYVSND.IRX", moduleLoaded);
    onReboot(soundDriverReset);
  }
} s_registration;

}  // namespace

void soundDriverReset() {
  Driver &d = driver();
  // Voices and sentences are stopped before the state that refers to their banks and speech is
  // dropped.
  soundMixer().stopAll();
  // Bank handles start again at 1, so one kept from before the restart may name a different bank.
  // The mixer's group volumes are not touched here.
  d = Driver{};
  soundMixer().stopSentences(-1);
}

int soundDriverBankCount() { return int(driver().banks.size()); }

}  // namespace iop
