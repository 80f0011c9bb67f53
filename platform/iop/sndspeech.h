// The speech file of the stand-in sound driver: every recorded phrase of the commentary, the arena
// announcer, the shouts, the chants and the arena's one-shots, in the driver's own format. The driver
// reads it whole when the game names its sector, and plays sentences of phrases from it, each phrase
// named by its location: the byte position p in the file as sector p / 2048 and offset p % 2048.
//
// Speech file (little-endian):
//   offset  size  field
//   0       4     magic "SPK1"
//   4       4     size of the whole file in bytes
//   8       4     sample rate of every phrase (Hz, 8000..48000)
//   12      4     record count n (1..kSpeechMaxRecords), the neutral record included
//   16      ...   records 1..n-1, one after another, each:
//                   0  2  phrase table (0..6)
//                   2  2  phrase number within its table
//                   4  4  frame count (0..rate x 30)
//                   8  .. the samples: signed 16-bit mono, one per frame
// Record 0, the neutral record, is the file's head itself (location {0, 0}): it plays nothing. The
// records end exactly at the file's size.
//
// Driver commands of the speech (beside the bank commands):
//   100  [sector]                          read and check the speech file that starts at that sector
//                                          (answers 1, or 0 when refused with a message)
//   101  [channel volume pan group flags count s0 o0 ... s6 o6]
//                                          a sentence of count (1..7) phrase locations on channel
//                                          0..5 (the five stream types, then the arena one-shot), at
//                                          volume 0..1024 and pan (degrees, -1 centre) in volume group
//                                          0..4; flags as the game passes them (not used). A channel
//                                          plays one sentence and keeps one waiting: a newer one
//                                          replaces the waiting one. An unknown location is skipped.
//   102  [channel]                         stops the channel's sentences (-1: every channel)
//   103  [channel mask, pause]             pauses (1) or resumes (0) the channels of the mask
//   104  [channel, milliseconds]           fades the channel's sentence out over that time, then
//                                          ends it (the waiting one then starts)
// Stopping every sound (command 24) stops every sentence too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace iop {

constexpr uint32_t kSpeechMagic = 0x314B5053;  // "SPK1"
constexpr uint32_t kSpeechHeaderBytes = 16;
constexpr uint32_t kSpeechRecordBytes = 8;
constexpr uint32_t kSpeechMaxRecords = 65536;
constexpr uint32_t kSpeechMaxBytes = 128u << 20;  // locations keep their sector in 16 bits
constexpr uint32_t kSpeechTables = 7;
constexpr int kSentenceChannels = 6;
constexpr int kSentencePhrases = 7;

struct SpeechPhrase {
  uint32_t position;  // byte position of its record
  uint32_t frames;
};

// A checked speech file: the file's bytes as read, and the index of its records.
struct SpeechFile {
  uint32_t rate = 0;
  std::vector<SpeechPhrase> phrases;  // by position, ascending; the neutral record first
  std::vector<uint8_t> image;
  // The phrase at a location, or null.
  const SpeechPhrase *at(uint32_t sector, uint32_t offset) const;
  // Sample k of a phrase (k below its frame count).
  int16_t sample(const SpeechPhrase &p, uint32_t k) const;
};

// Checks and indexes a whole speech file of n bytes (the image may be longer: whole sectors); an empty
// string, or what is wrong with it. The file keeps the image.
std::string parseSpeechFile(std::vector<uint8_t> image, size_t n, SpeechFile &out);

}  // namespace iop
