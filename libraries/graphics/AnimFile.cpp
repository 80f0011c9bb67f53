#include "libraries/graphics/AnimFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/IesFile.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"

std::string IeAnimFile::s_path;

namespace {

const char kExtension[] = ".iea";

constexpr int kHeaderBytes = 72;             // the file header and every record header
constexpr int kTargetName = 40;              // the animated transform's name in a record header
constexpr int kNameBytes = 32;
constexpr int kPosKeyBytes = 16;  // time, x, y, z
constexpr int kRotKeyBytes = 20;  // time, x, y, z, w

// Records of a model file: a model given to the animation reader by mistake.
const char *const kModelTags[] = {"TRAN", "MATL", "MESH", "JOIN", "SKIN", "TEXR"};

bool tagIs(const uint8_t *header, const char *tag) { return std::memcmp(header, tag, 4) == 0; }

// The keys of one kind of a record, as raw bytes: count keys of size bytes
// whose first float is the time, then value floats. False when the file does
// not hold them, or when a time does not increase or a value is not finite:
// the timed search divides by the distance between key times.
bool readKeys(FileBuf &file, unsigned int left, int count, int size, std::vector<uint8_t> &keys) {
  if (uint64_t(count) * uint64_t(size) > left) return false;
  keys.resize(size_t(count) * size_t(size));
  if (file.Read(keys.data(), int(keys.size())) != int(keys.size())) return false;
  float previous = 0.0f;
  for (int k = 0; k < count; ++k) {
    const uint8_t *key = &keys[size_t(k) * size_t(size)];
    for (int f = 0; f < size / 4; ++f)
      if (!std::isfinite(ulGetF32(key + 4 * f))) return false;
    float time = ulGetF32(key);
    if (k > 0 && !(time > previous)) return false;
    previous = time;
  }
  return true;
}

}  // namespace

unsigned int IeAnimFile::bytesLeft() const {
  return m_file && m_file->Opened() ? unsigned(m_file->m_data + m_file->m_size - m_file->m_cursor) : 0;
}

bool IeAnimFile::open(const FilePath &path) {
  close();
  m_file = ieOpenIesFile(path, s_path, kExtension, "animation", "animation file is not a valid IEA file.", m_folder,
                         m_name);
  return m_file != nullptr;
}

void IeAnimFile::close() {
  delete m_file;
  m_file = nullptr;
}

bool IeAnimFile::readAnimationRecord(IeAnimation *animation, IeTransform *transform) {
  uint8_t counts[8];
  if (!m_file || m_file->Read(counts, 8) != 8) return false;
  int32_t posCount = ulGetS32(counts);
  int32_t rotCount = ulGetS32(counts + 4);
  bool dropped = animation->drivesTransform(transform);

  // A count below 2 has no keys in the file.
  std::vector<uint8_t> keys;
  if (posCount >= 2) {
    if (!readKeys(*m_file, bytesLeft(), posCount, kPosKeyBytes, keys)) return false;
    if (!dropped) {
      IePosAnim *track = new IePosAnim(posCount);
      m_madePos.push_back(track);
      for (int k = 0; k < posCount; ++k) {
        const uint8_t *key = &keys[size_t(k) * kPosKeyBytes];
        track->addPosKey(ulGetF32(key), Vec3(ulGetF32(key + 4), ulGetF32(key + 8), ulGetF32(key + 12)));
      }
      animation->addTransformAnim(track, transform);
    }
  }
  if (rotCount >= 2) {
    if (!readKeys(*m_file, bytesLeft(), rotCount, kRotKeyBytes, keys)) return false;
    if (!dropped) {
      IeRotAnim *track = new IeRotAnim(rotCount);
      m_madeRot.push_back(track);
      for (int k = 0; k < rotCount; ++k) {
        const uint8_t *key = &keys[size_t(k) * kRotKeyBytes];
        track->addRotKey(ulGetF32(key),
                         Quat(ulGetF32(key + 4), ulGetF32(key + 8), ulGetF32(key + 12), ulGetF32(key + 16)));
      }
      animation->addTransformAnim(track, transform);
    }
  }
  return true;
}

bool IeAnimFile::fail(const char *message, IeAnimation *&result) {
  scePrintf("%s\n", message);
  scePrintf("Load aborted.\n");
  delete result;
  result = nullptr;
  for (IePosAnim *t : m_madePos) delete t;
  for (IeRotAnim *t : m_madeRot) delete t;
  m_madePos.clear();
  m_madeRot.clear();
  close();
  return false;
}

bool IeAnimFile::load(IeTransform *root, IeAnimation *&result) {
  result = nullptr;
  m_madePos.clear();
  m_madeRot.clear();
  if (!open(m_path)) {
    close();
    return false;
  }
  result = new IeAnimation;
  for (;;) {
    uint8_t header[kHeaderBytes];
    if (m_file->Read(header, kHeaderBytes) < kHeaderBytes) break;  // the end: fewer than 72 bytes remain

    if (tagIs(header, "ANIM")) {
      const char *name = reinterpret_cast<const char *>(header + kTargetName);
      size_t length = strnlen(name, kNameBytes);
      if (length == kNameBytes) return fail("Animation file corrupted.", result);
      IeNode *node = root ? root->findNode(std::string(name, length)) : nullptr;
      auto *transform = dynamic_cast<IeTransform *>(node);
      if (!transform) return fail("Could not find transform for this animation.", result);
      if (!readAnimationRecord(result, transform)) return fail("Animation file corrupted.", result);
      continue;
    }
    for (const char *tag : kModelTags)
      if (tagIs(header, tag)) return fail("Looks like an IES file not an IEA file.", result);
    return fail("Animation file corrupted.", result);
  }
  close();
  FlushCache(0);
  // The tracks now belong to the animation's user.
  m_madePos.clear();
  m_madeRot.clear();
  return true;
}
