// Model files: a 72-byte header ("IES1", the rest unread), then records back to back, each a 72-byte
// record header (tag, 4 unread bytes, the 32-byte name of what it makes, the 32-byte name of what it
// hangs under or applies to) and a payload whose size follows from its tag and the counts it starts
// with. Nothing is padded; names are NUL-terminated in their fields.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

constexpr size_t kIesHeaderBytes = 72;
constexpr size_t kIesNameBytes = 32;
constexpr size_t kIesMeshHeaderBytes = 44;
constexpr size_t kIesGroupBytes = 44;
constexpr size_t kIesPrimitiveBytes = 8;
constexpr size_t kIesSkinWeightBytes = 20;
constexpr size_t kIesClusterWeightBytes = 8;
constexpr int kIesMaxJoints = 64;     // joint ids 0..63
constexpr int kIesMaxClusters = 64;   // transforms of one cluster mesh
constexpr int kIesMaxBlendWeights = 8;

// Mesh kinds and vertex format bits.
enum IesMeshKind : int16_t { kIesMesh = 1, kIesSkin = 2, kIesCluster = 3, kIesBlend = 4 };
enum IesFormat : int16_t {
  kIesPosition = 0x01,
  kIesNormal = 0x02,
  kIesColor = 0x04,
  kIesUV = 0x10,
  kIesTargetPositions = 0x40,
  kIesTargetNormals = 0x80,
};

struct V2 {
  float x = 0, y = 0;
};
struct V3 {
  float x = 0, y = 0, z = 0;
};
struct V4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct IesXform {
  V3 translation, rotation;  // rotation: Euler angles in radians
  V3 scale{1, 1, 1};
  int32_t order = 0;
};

struct IesJoint {
  IesXform xform;
  int32_t id = -1;
  V3 orientation, rotateAxis;
  V3 parentScale{1, 1, 1};
};

struct IesMaterial {
  int32_t shaderType = 4;
  V3 ambient, diffuse{1, 1, 1}, emissive, specular;
  float transparency = 0, specularity = 0, reflectivity = 0;
  std::string texture;  // a TEXR record's name, or empty
};

struct IesGroup {
  std::string material;
  int32_t faces = 0;
  int32_t primitives = 0;
};

struct IesPrimitive {
  int16_t type = 1;  // 1 list, 2 strip, 3 fan; card sets 4 line list, 5 line strip
  int16_t group = 0;
  int16_t first = 0;  // first index (card sets: first vertex)
  int16_t count = 0;
};

// Every kind of MESH record. A card set is kind 1 with no indices; it carries positions and colours
// only. Blend-target blocks are vertex-major: the targets of vertex 0 first.
struct IesMesh {
  int16_t kind = kIesMesh;
  uint16_t flags = 0;  // bit 0 reflective
  int16_t format = kIesPosition;
  int16_t targets = 0;
  std::vector<IesGroup> groups;
  std::vector<IesPrimitive> primitives;
  std::vector<int32_t> indices;
  std::vector<V3> positions, normals;
  std::vector<V2> uvs;
  std::vector<V4> colors;
  std::vector<V3> targetPositions, targetNormals;
  std::optional<int32_t> vertexCount;  // default: the positions' count
  int32_t vertices() const { return vertexCount.value_or(int32_t(positions.size())); }
};

struct IesSkinWeight {
  int8_t joint[4] = {-1, -1, -1, -1};
  float weight[4] = {0, 0, 0, 0};
};

struct IesClusterWeight {
  float weight = 0;
  int32_t slot = -1;  // negative: not moved by a cluster
};

struct IesPosKey {
  float time;  // seconds
  V3 position;
};
struct IesRotKey {
  float time;  // seconds
  V4 rotation;  // quaternion x, y, z, w
};

// One record: its header fields and payload.
struct IesRecord {
  std::string tag, name, parent;
  Bytes payload;
};

IesRecord iesTransform(const std::string &name, const std::string &parent, const IesXform &x);
IesRecord iesPivotTransform(const std::string &name, const std::string &parent, const IesXform &x, V3 pivot);
IesRecord iesJoint(const std::string &name, const std::string &parent, const IesJoint &j);
IesRecord iesMaterial(const std::string &name, const IesMaterial &m);
// flags: bit 0 repeat horizontally, bit 1 repeat vertically.
IesRecord iesTexture(const std::string &name, const std::string &file, int32_t flags);
IesRecord iesMesh(const std::string &name, const std::string &parent, const IesMesh &m);
IesRecord iesSkin(const std::string &skin, const std::vector<IesSkinWeight> &weights);
IesRecord iesCluster(const std::string &mesh, const std::vector<std::string> &transforms,
                     const std::vector<IesClusterWeight> &weights);
// A list of fewer than two keys is counted but not stored; counts may be overridden for broken files.
IesRecord iesAnimation(const std::string &node, const std::vector<IesPosKey> &pos, const std::vector<IesRotKey> &rot,
                       std::optional<int32_t> posCount = {}, std::optional<int32_t> rotCount = {});
// keys: per key its time in frames, then one weight per channel.
IesRecord iesBlendAnimation(const std::string &mesh, const std::vector<int32_t> &channelTargets,
                            const std::vector<std::vector<float>> &keys);

// The payload size the format gives a record, from its tag and the counts at the start of its
// payload (left bytes readable there); nullopt for an unknown tag or counts that are cut off. A mesh's
// arrays follow its kind: a card set has positions and colours only, blend blocks belong to kind 4.
std::optional<size_t> iesPayloadSize(const std::string &tag, const uint8_t *payload, size_t left);

// What makes the records unfit for the system (names, counts, indices, references to records not
// yet written, arrays that disagree with the format); empty when they are sound.
std::string checkIes(const std::vector<IesRecord> &records, const std::set<std::string> &sharedMaterials = {});
// The file's bytes, exactly as given.
Bytes encodeIes(const std::vector<IesRecord> &records);
// The tool's own reading, for --verify: the records, or false with the problem.
bool readIes(const Bytes &file, std::vector<IesRecord> &records, std::string &problem,
             const std::set<std::string> &sharedMaterials = {});

}  // namespace dm
