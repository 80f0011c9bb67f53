// Engine animation files: the model file's 72-byte header, then ANIM records of a 72-byte record
// header (tag, 4 unread bytes, a 32-byte label, the 32-byte name of the transform animated) and a
// payload of the position key count, the rotation key count, and the keys of each kind when there
// are at least two of it (a single key is counted but not stored).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

struct IeaPosKey {
  float time;  // seconds
  float x, y, z;
};

struct IeaRotKey {
  float time;  // seconds
  float x, y, z, w;  // a unit quaternion
};

struct IeaRecord {
  std::string target;  // the transform, at most 31 characters
  std::vector<IeaPosKey> pos;
  std::vector<IeaRotKey> rot;
  std::string label;  // bytes 8..39 of the header, unread by the system

  // Broken files for the tests: another tag, or counts that disagree with the keys written.
  std::string tag = "ANIM";
  std::optional<int32_t> posCount, rotCount;
};

constexpr size_t kIeaHeaderBytes = 72;
constexpr size_t kIeaPosKeyBytes = 16;
constexpr size_t kIeaRotKeyBytes = 20;

// What makes the records unfit for the system (a name too long, times not increasing, a value that
// is not finite, an overridden count); empty when they are sound.
std::string checkIea(const std::vector<IeaRecord> &records);
// The file's bytes, exactly as given (broken records included).
Bytes encodeIea(const std::vector<IeaRecord> &records);

// The tool's own reading of a file, for --verify: the records, or false with the problem.
bool readIea(const Bytes &image, std::vector<IeaRecord> &records, std::string &problem);

// The two-transform sample of the test data: an eyelid that only turns, a jaw that only moves.
std::vector<IeaRecord> sampleIeaRecords();

}  // namespace dm
