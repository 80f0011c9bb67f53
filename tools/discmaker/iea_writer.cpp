/*
 * Turns animation records into a file image and back, and builds a small sample set. Encoding
 * appends each record's header, counts and keys as they stand, without validating them, so broken
 * records give a broken file. Reading walks the image with one running offset that moves only over
 * bytes already known to be there, then passes the records to the same check a caller can run on
 * its own. Position and rotation keys share their templates through the overloads that list or set
 * a key's floats.
 */
#include "tools/discmaker/iea_writer.h"

#include <array>
#include <cmath>
#include <cstring>

namespace dm {
namespace {

constexpr size_t kNameField = 32;

// A key's floats in file order, the time first.
std::array<float, 4> fields(const IeaPosKey &k) { return {k.time, k.x, k.y, k.z}; }
std::array<float, 5> fields(const IeaRotKey &k) { return {k.time, k.x, k.y, k.z, k.w}; }
// The float order must mirror that of fields, because putKeys writes with one and getKeys reads
// back with the other.
void setFields(IeaPosKey &k, const float *f) { k = {f[0], f[1], f[2], f[3]}; }
void setFields(IeaRotKey &k, const float *f) { k = {f[0], f[1], f[2], f[3], f[4]}; }

// Returns the first problem found, or an empty string. Equal times fail as well: 0, 0.5, 0.5 is
// reported at key 2.
template <class Key>
std::string checkKeys(const std::vector<Key> &keys, const std::string &what) {
  for (size_t i = 0; i < keys.size(); ++i) {
    for (float f : fields(keys[i]))
      if (!std::isfinite(f)) return what + " key " + std::to_string(i) + " is not finite";
    if (i > 0 && !(keys[i].time > keys[i - 1].time)) return what + " key times do not increase at key " + std::to_string(i);
  }
  return {};
}

// A count of 0 or 1 stores no keys.
template <class Key>
void putKeys(Bytes &out, const std::vector<Key> &keys) {
  if (keys.size() < 2) return;
  for (const Key &k : keys)
    for (float f : fields(k)) putFloat(out, f);
}

// Moves the offset past the keys it reads and leaves it alone on failure. A negative count is
// taken like 0 and gives an empty list.
template <class Key>
bool getKeys(const Bytes &image, size_t &at, int32_t count, std::vector<Key> &keys) {
  keys.clear();
  if (count < 2) {
    // The zeroed placeholder keeps the list's size at 1, so encoding the record again writes the
    // same count.
    if (count == 1) keys.resize(1, Key{});  // counted, not stored
    return true;
  }
  // Taken from the fields overload, so it is 4 for a position key and 5 for a rotation key.
  constexpr size_t floats = std::tuple_size_v<decltype(fields(Key{}))>;
  // Tested before the resize, so a huge count fails without allocating. Three position keys need 3
  // * 4 * 4 = 48 bytes.
  if (uint64_t(count) * floats * 4 > image.size() - at) return false;
  keys.resize(size_t(count));
  for (Key &k : keys) {
    float f[floats];
    for (size_t j = 0; j < floats; ++j, at += 4) f[j] = getFloat(image, at);
    setFields(k, f);
  }
  return true;
}

// A field without a NUL comes back with all 32 characters, which checkIea then rejects as too
// long.
std::string fieldText(const Bytes &image, size_t at) {
  const char *p = reinterpret_cast<const char *>(&image[at]);
  return std::string(p, strnlen(p, kNameField));
}

}  // namespace

std::string checkIea(const std::vector<IeaRecord> &records) {
  for (size_t i = 0; i < records.size(); ++i) {
    const IeaRecord &r = records[i];
    std::string where = "record " + std::to_string(i) + " (" + r.target + "): ";
    if (r.tag != "ANIM") return where + "tag is not ANIM";
    if (r.target.empty() || r.target.size() >= kNameField) return where + "the transform name needs 1 to 31 characters";
    if (r.label.size() >= kNameField) return where + "the label is longer than 31 characters";
    // This tests whether an override is present, not its value, so even one that equals the list's
    // size is refused.
    if (r.posCount || r.rotCount) return where + "a key count is overridden";
    std::string problem = checkKeys(r.pos, "position");
    if (problem.empty()) problem = checkKeys(r.rot, "rotation");
    if (!problem.empty()) return where + problem;
  }
  return {};
}

Bytes encodeIea(const std::vector<IeaRecord> &records) {
  Bytes out;
  putText(out, "IES1", kIeaHeaderBytes);
  for (const IeaRecord &r : records) {
    putText(out, r.tag, 4);
    put32(out, 0);
    putText(out, r.label, kNameField);
    putText(out, r.target, kNameField);
    put32(out, uint32_t(r.posCount.value_or(int32_t(r.pos.size()))));
    put32(out, uint32_t(r.rotCount.value_or(int32_t(r.rot.size()))));
    putKeys(out, r.pos);
    putKeys(out, r.rot);
  }
  return out;
}

bool readIea(const Bytes &image, std::vector<IeaRecord> &records, std::string &problem) {
  records.clear();
  if (image.size() < kIeaHeaderBytes || std::memcmp(image.data(), "IES1", 4) != 0) {
    problem = "no IES1 header";
    return false;
  }
  size_t at = kIeaHeaderBytes;
  // Fewer than 72 bytes left cannot hold a record header; they end the loop and are reported as
  // trailing bytes below.
  while (image.size() - at >= kIeaHeaderBytes) {
    IeaRecord r;
    r.tag.assign(reinterpret_cast<const char *>(&image[at]), 4);
    r.label = fieldText(image, at + 8);
    r.target = fieldText(image, at + 40);
    at += kIeaHeaderBytes;
    std::string where = "record " + std::to_string(records.size()) + ": ";
    if (r.tag != "ANIM") {
      problem = where + "tag " + r.tag + " is not ANIM";
      return false;
    }
    if (image.size() - at < 8) {
      problem = where + "cut off in its key counts";
      return false;
    }
    int32_t posCount = int32_t(get32(image, at)), rotCount = int32_t(get32(image, at + 4));
    at += 8;
    if (!getKeys(image, at, posCount, r.pos) || !getKeys(image, at, rotCount, r.rot)) {
      problem = where + "cut off in its keys";
      return false;
    }
    records.push_back(std::move(r));
  }
  if (at != image.size()) {
    problem = std::to_string(image.size() - at) + " bytes after the last record";
    return false;
  }
  // The records stay filled in when this check fails, so the caller can still look at them.
  problem = checkIea(records);
  return problem.empty();
}

std::vector<IeaRecord> sampleIeaRecords() {
  const float half = std::sqrt(0.5f);
  IeaRecord lid;
  lid.target = "lidL";
  lid.label = "blink";
  lid.pos = {{0.0f, 0.0f, 0.0f, 0.0f}};  // one key: counted, not stored
  // A quarter turn about x at 0.25 s and back at 0.5 s. The record takes 72 + 8 + 3 * 20 = 140
  // bytes.
  lid.rot = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.25f, half, 0.0f, 0.0f, half}, {0.5f, 0.0f, 0.0f, 0.0f, 1.0f}};
  IeaRecord jaw;
  jaw.target = "jaw";
  jaw.label = "talk";
  // The rotation list stays empty, so its count is 0. The record takes 72 + 8 + 3 * 16 = 128
  // bytes, and the whole sample 72 + 140 + 128 = 340.
  jaw.pos = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -0.25f, 0.0f}, {2.0f, 0.0f, 0.0f, 0.5f}};
  return {lid, jaw};
}

}  // namespace dm
