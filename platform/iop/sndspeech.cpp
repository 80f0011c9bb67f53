/*
 * Checks a speech file and indexes where its phrases lie, then finds phrases by disc location and
 * reads their samples straight from the kept file image.
 */
#include "platform/iop/sndspeech.h"

#include <algorithm>

#include "libraries/utilities/bytes.h"

namespace iop {

// The binary search relies on the ascending order in which parseSpeechFile adds the phrases.
// Offsets of 2048 or more are refused, so a position has one valid spelling; location {0, 0} finds
// the neutral record.
const SpeechPhrase *SpeechFile::at(uint32_t sector, uint32_t offset) const {
  if (offset >= 2048) return nullptr;
  uint64_t pos = uint64_t(sector) * 2048 + offset;
  auto it = std::lower_bound(phrases.begin(), phrases.end(), pos,
                             [](const SpeechPhrase &p, uint64_t v) { return p.position < v; });
  return it != phrases.end() && it->position == pos ? &*it : nullptr;
}

int16_t SpeechFile::sample(const SpeechPhrase &p, uint32_t k) const {
  // Sample 3 of the record at byte 16 lies at 16 + 8 + 6 = 30.
  return int16_t(ulGetU16(image.data() + p.position + kSpeechRecordBytes + 2 * size_t(k)));
}

std::string parseSpeechFile(std::vector<uint8_t> image, size_t n, SpeechFile &out) {
  out = SpeechFile{};
  if (n > image.size()) return "shorter than its " + std::to_string(n) + " bytes";
  const uint8_t *p = image.data();
  if (n < kSpeechHeaderBytes) return "shorter than its header";
  if (ulGetU32(p) != kSpeechMagic) return "not a speech file";
  uint32_t size = ulGetU32(p + 4), rate = ulGetU32(p + 8), count = ulGetU32(p + 12);
  if (size != n || size > kSpeechMaxBytes) return "its size " + std::to_string(size) + " is not the file's " + std::to_string(n);
  if (rate < 8000 || rate > 48000) return "sample rate " + std::to_string(rate) + " out of range";
  if (count == 0 || count > kSpeechMaxRecords) return "record count " + std::to_string(count) + " out of range";
  std::vector<SpeechPhrase> phrases;
  phrases.reserve(count);
  // The neutral record takes index 0, so an index in phrases equals the record number.
  phrases.push_back({0, 0});
  uint64_t at = kSpeechHeaderBytes;
  for (uint32_t i = 1; i < count; ++i) {
    if (at + kSpeechRecordBytes > size) return "record " + std::to_string(i) + " passes the end of the file";
    const uint8_t *r = p + at;
    uint32_t table = ulGetU16(r), len = ulGetU32(r + 4);
    if (table >= kSpeechTables) return "record " + std::to_string(i) + " names table " + std::to_string(table);
    if (len > rate * 30) return "record " + std::to_string(i) + " is " + std::to_string(len) + " frames long";
    // The sum is done in 64 bits, so a large length can't wrap around and pass the test.
    if (at + kSpeechRecordBytes + 2ull * len > size) return "record " + std::to_string(i) + " passes the end of the file";
    phrases.push_back({uint32_t(at), len});
    at += kSpeechRecordBytes + 2ull * len;
  }
  if (at != size) return "its records end at byte " + std::to_string(at) + " of " + std::to_string(size);
  // out is filled only after the last check, so a refused file leaves it empty.
  out.rate = rate;
  out.phrases = std::move(phrases);
  out.image = std::move(image);
  return {};
}

}  // namespace iop
