/*
 * Builds a scene from a file of tagged records, each a 72-byte header and a payload whose size
 * follows from its tag and counts. A load opens the file, checks it whole and then runs the record
 * loop, where readers build objects and enter them in maps by record name. Later records find
 * earlier ones through those maps, so a parent, texture or material has to come before its user.
 * The current header and the keep-arrays flag are static, so two loads must not overlap. The
 * skeleton is connected after the last record, when its joints are all there.
 */
#include "libraries/graphics/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/BlendAnim.h"
#include "libraries/graphics/BlendMesh.h"
#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/ClusterMesh.h"
#include "libraries/graphics/KeyTrack.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/IesFile.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"

const char *const IeModel::ROOT_NAME = "root";
// The keys in tildes stand in the same maps as names read from the file, so they must stay unlike
// any record name: a record of the same name would replace the entry.
const char *const IeModel::SKELETON = "~~SN~~";
const char *const IeModel::SKINNED_SKELETON = "~~SS~~";
const char *const IeModel::SKELETAL_ANIMATION = "~~SA~~";
const char *const IeModel::ANIMATION_CLIP = "~~AC~~";
const char *const IeModel::DEFAULT_SHADER = "~~DS~~";
const char *const IeModel::SKELETON_NAME = "skeleton";
const char *const IeModel::SKINSKEL_NAME = "skinskel";
const char *const IeModel::extension = ".ies";

std::string IeModel::s_path;
// Points at the header of the record being read. The readers take their record and parent names
// from here and not from a parameter.
const uint8_t *IeModel::s_header = nullptr;
// Set at the start of each load and read by the mesh readers when they decide whether a mesh keeps
// its arrays after the packets are built.
bool IeModel::s_retainVertexArrays = false;

static_assert(sizeof(Vec3) == 12 && sizeof(Vec2) == 8 && sizeof(ColorRGBA) == 16 && sizeof(int) == 4,
              "vertex arrays are read straight from the file");

namespace {

constexpr size_t kHeaderBytes = 72;         // the file header and every record header
constexpr size_t kNameBytes = 32;
constexpr size_t kNameAt = 8, kParentAt = 40;
constexpr size_t kMeshHeaderBytes = 44, kGroupBytes = 44, kPrimitiveBytes = 8;
constexpr size_t kTransformBytes = 40, kPivotBytes = 52, kJointBytes = 144, kMaterialBytes = 228, kTextureBytes = 76;
constexpr size_t kMaterialTextureAt = 68, kMaterialTextureBytes = 160, kTextureFileBytes = 64;
constexpr size_t kSkinHeaderBytes = 44, kSkinWeightBytes = 20, kClusterWeightBytes = 8;
constexpr size_t kPosKeyBytes = 16, kRotKeyBytes = 20;
constexpr int kMaxJointId = 63;  // joint masks of the animations are 64 bits
constexpr int kMaxClusters = 64;
constexpr int kMaxBlendWeights = 8;
// The scene graph's walks recurse once a level: a chain of parents deeper than
// any model has would run the stack out.
constexpr int kMaxDepth = 256;
// Joint tracks take this as their fixed key distance, and the key times of blend animations are
// multiplied by it: a key at 45 plays at 1.5 seconds.
constexpr float kFrameTime = 1.0f / 30.0f;

enum class Tag { Tran, Trnx, Join, Mesh, Skin, Clst, Matl, Texr, Anim, Anmb, Unknown };

Tag tagOf(const uint8_t *header) {
  static const struct {
    const char *text;
    Tag tag;
  } kTags[] = {{"TRAN", Tag::Tran}, {"TRNX", Tag::Trnx}, {"JOIN", Tag::Join}, {"MESH", Tag::Mesh},
               {"SKIN", Tag::Skin}, {"CLST", Tag::Clst}, {"MATL", Tag::Matl}, {"TEXR", Tag::Texr},
               {"ANIM", Tag::Anim}, {"ANMB", Tag::Anmb}};
  for (const auto &t : kTags)
    if (std::memcmp(header, t.text, 4) == 0) return t.tag;
  // An unknown tag has no payload size, so the file check refuses the whole file: without a size
  // there is no way to find the next header.
  return Tag::Unknown;
}

// Sign extension matters here: the bytes FF FF read as -1 and not 65535, so the tests for negative
// counts and indices can catch them.
int16_t s16(const uint8_t *p) { return int16_t(ulGetU16(p)); }

// The characters of a field before its NUL; false when the field has none.
bool fieldText(const uint8_t *p, size_t width, std::string *out = nullptr) {
  const char *c = reinterpret_cast<const char *>(p);
  // With no NUL in the field, n equals width. The text handed out is then the full field and stays
  // bounded, though the result is false.
  size_t n = strnlen(c, width);
  if (out) out->assign(c, n);
  return n < width;
}

MeshHeader meshHeader(const uint8_t *p) {
  MeshHeader h;
  // Only these fields are used; bytes 12 to 31 and the last four of the 44 are left unread.
  h.kind = s16(p);
  h.groups = s16(p + 2);
  h.primitives = s16(p + 4);
  h.flags = ulGetU16(p + 6);
  h.vertices = ulGetS32(p + 8);
  h.format = s16(p + 32);
  h.targets = s16(p + 34);
  h.indices = ulGetS32(p + 36);
  return h;
}

// A mesh of kind 1 without indices is a card set. The other kinds need at least one index to be
// readable.
bool isCardSet(const MeshHeader &h) { return h.kind == 1 && h.indices == 0; }
bool readableMesh(const MeshHeader &h) { return h.kind >= 1 && h.kind <= 4 && (h.indices > 0 || h.kind == 1); }

// Bytes of a mesh's vertex arrays as its reader takes them: a card set has
// positions and colours only, and only a blend mesh has target blocks.
int64_t vertexArrayBytes(const MeshHeader &h) {
  // The count is widened first so that the products cannot overflow: even 2^31 vertices with 32767
  // targets at 12 bytes stay far below 2^63. Format 0x15 with 100 vertices gives 1200 + 1600 + 800
  // = 3600 bytes, while a card set with the same header stops at 2800, without the UVs.
  const int64_t v = h.vertices;
  int64_t bytes = 0;
  if (h.format & VertexPosition) bytes += 12 * v;
  if (h.format & VertexColor) bytes += 16 * v;
  if (isCardSet(h)) return bytes;
  if (h.format & VertexNormal) bytes += 12 * v;
  if (h.format & VertexUV) bytes += 8 * v;
  if (h.kind == 4) {
    // Either bit of the pair adds one block of 12 bytes per vertex and target; both bits together
    // still add only one.
    if (h.format & 0x140) bytes += 12 * v * h.targets;
    if (h.format & 0x280) bytes += 12 * v * h.targets;
  }
  return bytes;
}

// A payload's size from its tag and the counts it starts with, the left
// bytes of the file readable there; nullopt when the counts are cut off,
// negative, or name an unreadable mesh.
std::optional<int64_t> payloadSize(Tag tag, const uint8_t *p, int64_t left) {
  // The fixed sizes are returned without a look at what is left, so every caller must compare the
  // result with the remaining bytes itself.
  switch (tag) {
    case Tag::Tran: return int64_t(kTransformBytes);
    case Tag::Trnx: return int64_t(kPivotBytes);
    case Tag::Join: return int64_t(kJointBytes);
    case Tag::Matl: return int64_t(kMaterialBytes);
    case Tag::Texr: return int64_t(kTextureBytes);
    case Tag::Mesh: {
      if (left < int64_t(kMeshHeaderBytes)) return std::nullopt;
      MeshHeader h = meshHeader(p);
      if (!readableMesh(h) || h.groups < 0 || h.primitives < 0 || h.vertices < 0 || h.indices < 0 ||
          (h.kind == 4 && h.targets < 0))
        return std::nullopt;
      // One mesh of kind 1 with 2 groups, 1 primitive, 3 indices, 3 vertices and format 0x11 takes
      // 44 + 88 + 8 + 12 + 60 = 212 bytes.
      return int64_t(kMeshHeaderBytes) + int64_t(kGroupBytes) * h.groups + int64_t(kPrimitiveBytes) * h.primitives +
             4 * int64_t(h.indices) + vertexArrayBytes(h);
    }
    case Tag::Skin: {
      if (left < int64_t(kSkinHeaderBytes) || ulGetS32(p + 40) < 0) return std::nullopt;
      return int64_t(kSkinHeaderBytes) + int64_t(kSkinWeightBytes) * ulGetS32(p + 40);
    }
    case Tag::Clst: {
      if (left < 8 || ulGetS32(p) < 0 || ulGetS32(p + 4) < 0) return std::nullopt;
      return 8 + int64_t(kNameBytes) * ulGetS32(p) + int64_t(kClusterWeightBytes) * ulGetS32(p + 4);
    }
    case Tag::Anim: {
      if (left < 8) return std::nullopt;
      const int32_t k1 = ulGetS32(p), k2 = ulGetS32(p + 4);
      // A track with fewer than two keys has no key bytes in the file, even when its count is 1.
      // Counts of 10 and 1 give 8 + 160 + 0 = 168 bytes. The animation reader uses the same limit,
      // and the two must agree or the rotation keys are read from the wrong place.
      return 8 + (k1 >= 2 ? int64_t(kPosKeyBytes) * k1 : 0) + (k2 >= 2 ? int64_t(kRotKeyBytes) * k2 : 0);
    }
    case Tag::Anmb: {
      if (left < 12) return std::nullopt;
      const int32_t e = ulGetS32(p), u = ulGetS32(p + 4), k = ulGetS32(p + 8);
      if (e < 0 || u < 0 || k < 0) return std::nullopt;
      // Two 32-bit counts times four can reach nearly 2^64, more than a signed 64-bit product
      // holds, so this size is not worked out with plain operators.
      return ulSizeAdd(12 + 4 * int64_t(e), ulSizeMul(4 * int64_t(u), k));
    }
    case Tag::Unknown: break;
  }
  return std::nullopt;
}

// Keys whose times are used must be finite and increase: the timed search
// divides by the distance between two key times.
bool timedKeysSound(const uint8_t *keys, int32_t count, size_t keyBytes) {
  // Each key starts with its time, and its other floats must be finite as well. Times 0, 1, 1 fail
  // at the third key, because equal times would leave a distance of zero to divide by.
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t *key = keys + size_t(k) * keyBytes;
    for (size_t f = 0; f < keyBytes; f += 4)
      if (!std::isfinite(ulGetF32(key + f))) return false;
    if (k > 0 && !(ulGetF32(key) > ulGetF32(key - keyBytes))) return false;
  }
  return true;
}

// The whole-file check that comes before anything is built: every record's
// payload lies inside the file and its counts, indices and names lie inside
// their arrays and fields. Relations between records that the reader
// tolerates (a missing parent, a weight record for something that is no
// skin) are left to the readers, which pass such records over.
class FileCheck {
 public:
  // jointLimit: the joint table of the skeleton the skins will use, for
  // files whose skins name joints without joint records of their own (0:
  // none known, and the skin matrices that exist are the limit).
  FileCheck(const uint8_t *records, int64_t size, int jointLimit)
      : m_at(records), m_end(records + size), m_jointLimit(jointLimit) {}

  bool run() {
    // Fewer than 72 bytes at the end stop the walk without an error. The record loop ends in the
    // same way, so both see the same records.
    while (m_end - m_at >= int64_t(kHeaderBytes)) {
      const uint8_t *header = m_at;
      m_at += kHeaderBytes;
      const Tag tag = tagOf(header);
      // The size is compared with the bytes left before record() runs; that is why the checks
      // below can index into the payload without bounds tests of their own.
      std::optional<int64_t> size = payloadSize(tag, m_at, m_end - m_at);
      if (!size || *size > m_end - m_at) return false;
      std::string name, parent;
      if (!fieldText(header + kNameAt, kNameBytes, &name) || !fieldText(header + kParentAt, kNameBytes, &parent))
        return false;
      if (!record(tag, m_at, name, parent)) return false;
      m_at += *size;
    }
    // This waits for the last record because a skin may come before the joint records that decide
    // how far its joint numbers can go.
    return weightsNameJoints();
  }

 private:
  bool record(Tag tag, const uint8_t *p, const std::string &name, const std::string &parent) {
    // A parent not seen yet counts as level 1, which covers the root itself: its child gets 2, the
    // child of that 3, and a node that would get 257 fails the file. A repeated name takes the
    // depth of its latest record, just as the node map keeps the latest node.
    if (tag == Tag::Tran || tag == Tag::Trnx || tag == Tag::Join || tag == Tag::Mesh) {
      auto up = m_depth.find(parent);
      const int depth = (up == m_depth.end() ? 1 : up->second) + 1;
      if (depth > kMaxDepth) return false;
      m_depth[name] = depth;
    }
    switch (tag) {
      case Tag::Join: {
        const int32_t id = ulGetS32(p + 40);
        // A joint number becomes a bit in a 64-bit mask, so 63 is the highest that fits.
        if (id > kMaxJointId) return false;
        m_joints.insert(name);
        ++m_jointRecords;
        if (id + 1 > m_maxJointId + 1) m_maxJointId = id;
        return true;
      }
      case Tag::Matl: return fieldText(p + kMaterialTextureAt, kMaterialTextureBytes);
      case Tag::Texr: return fieldText(p, kTextureFileBytes);
      case Tag::Mesh: return mesh(p, name);
      case Tag::Skin: {
        const int32_t w = ulGetS32(p + 40);
        if (!countMatches(m_skins, parent, w)) return false;
        // Only the place and count of the weights are kept. The pointer leads into the file's own
        // bytes, so those must stay in memory until run() ends.
        m_skinWeights.push_back({p + kSkinHeaderBytes, w});
        return true;
      }
      case Tag::Clst: {
        const int32_t n = ulGetS32(p), w = ulGetS32(p + 4);
        if (n > kMaxClusters || !countMatches(m_clusters, parent, w)) return false;
        for (int32_t i = 0; i < n; ++i)
          if (!fieldText(p + 8 + size_t(i) * kNameBytes, kNameBytes)) return false;
        const uint8_t *weights = p + 8 + size_t(n) * kNameBytes;
        // The int at byte 4 of each weight picks one of the n names above, so with n = 3 a value
        // of 3 is already out of range.
        for (int32_t i = 0; i < w; ++i)
          if (ulGetS32(weights + size_t(i) * kClusterWeightBytes + 4) >= n) return false;
        return true;
      }
      // Joints are known here only from earlier records. That matches the reader, which also finds
      // only nodes already entered.
      case Tag::Anim: {
        // Joint tracks run at one key a frame and never read their times.
        if (m_joints.count(parent)) return true;
        const int32_t k1 = ulGetS32(p), k2 = ulGetS32(p + 4);
        const uint8_t *keys = p + 8;
        if (k1 >= 2 && !timedKeysSound(keys, k1, kPosKeyBytes)) return false;
        // The rotation keys follow directly on the position keys, so the pointer moves only when
        // position keys are really there.
        if (k1 >= 2) keys += size_t(k1) * kPosKeyBytes;
        return k2 < 2 || timedKeysSound(keys, k2, kRotKeyBytes);
      }
      case Tag::Anmb: {
        const int32_t e = ulGetS32(p), u = ulGetS32(p + 4), k = ulGetS32(p + 8);
        if (u < 2 || u - 1 > kMaxBlendWeights) return true;  // refused by the reader, passed over
        return timedKeysSound(p + 12 + 4 * size_t(e), k, 4 * size_t(u));
      }
      default: return true;
    }
  }

  bool mesh(const uint8_t *p, const std::string &name) {
    const MeshHeader h = meshHeader(p);
    // A vertex or target count nothing in the record backs would size arrays
    // from nothing but the header.
    if (h.vertices > 0 && vertexArrayBytes(h) == 0) return false;
    // 0x3C0 joins the bits of 0x140 and 0x280, the two tests that add target blocks to the size. A
    // target count with none of them has no data behind it.
    if (h.kind == 4 && h.targets > 0 && !(h.format & 0x3C0)) return false;
    const bool cards = isCardSet(h);
    const uint8_t *groups = p + kMeshHeaderBytes;
    for (int g = 0; g < h.groups; ++g) {
      const uint8_t *group = groups + size_t(g) * kGroupBytes;
      if (!fieldText(group, kNameBytes)) return false;
      // The card set reader skips the group table, so only the name field is checked and the
      // counts may hold anything.
      if (cards) continue;
      const int32_t faces = ulGetS32(group + 32), primitives = ulGetS32(group + 40);
      if (faces < 0 || faces > h.indices || primitives < 0 || primitives > h.primitives) return false;
    }
    const uint8_t *prims = groups + size_t(h.groups) * kGroupBytes;
    for (int i = 0; i < h.primitives; ++i) {
      const uint8_t *prim = prims + size_t(i) * kPrimitiveBytes;
      const int type = s16(prim), group = s16(prim + 2), first = s16(prim + 4), count = s16(prim + 6);
      const bool drawn = cards ? (type == LineList || type == LineStrip) : (type >= TriangleList && type <= TriangleFan);
      if (!drawn) continue;  // ignored by the reader
      // Cards run over the vertices directly, the other meshes over the index array. The sum below
      // is taken in int from two 16-bit values and cannot overflow: with 36 indices, first 30 and
      // count 6 just fit, first 31 does not.
      const int64_t limit = cards ? h.vertices : h.indices;
      if (first < 0 || count < 0 || first + count > limit) return false;
      if (!cards && (group < 0 || group >= h.groups)) return false;
    }
    const uint8_t *indices = prims + size_t(h.primitives) * kPrimitiveBytes;
    // With no vertices every index fails, so an indexed mesh always has at least one vertex once
    // this loop has passed.
    for (int32_t i = 0; i < h.indices; ++i) {
      const int32_t index = ulGetS32(indices + 4 * size_t(i));
      if (index < 0 || index >= h.vertices) return false;
    }
    // The vertex counts are kept by mesh name for the weight records, which name their mesh as
    // their parent. Only skins and cluster meshes take such records.
    if (h.kind == 2) m_skins[name] = h.vertices;
    if (h.kind == 3) m_clusters[name] = h.vertices;
    return true;
  }

  // A weight record for a mesh of this file has one weight per vertex.
  static bool countMatches(const std::map<std::string, int32_t> &meshes, const std::string &mesh, int32_t weights) {
    auto it = meshes.find(mesh);
    // A name not in the map passes. The weight readers compare the count with the mesh again
    // before they hand the weights over.
    return it == meshes.end() || it->second == weights;
  }

  // Skin weights name joints of the skeleton: the file's own joints, else
  // the skeleton of the earlier load; the first of each vertex always names
  // one. Neither can pass the joints whose skin matrices exist.
  bool weightsNameJoints() const {
    // Joint numbers may have gaps or be negative, so the larger of the two bounds counts: joints
    // 0, 1 and 5 give max(6, 3) = 6, three joints numbered -1 give 3. A file without joints goes
    // by the skeleton it will be used with.
    int limit = m_jointRecords > 0 ? std::max(m_maxJointId + 1, m_jointRecords) : m_jointLimit;
    if (limit <= 0) limit = IeSkeleton::kMaxSkinnedJoints;
    if (limit > IeSkeleton::kMaxSkinnedJoints) limit = IeSkeleton::kMaxSkinnedJoints;
    for (const auto &[weights, count] : m_skinWeights)
      for (int32_t i = 0; i < count; ++i) {
        // The four joint numbers are signed bytes at the start of each weight. The first has to
        // name a joint; the other three may be -1 for no joint, but no other negative value
        // passes.
        const int8_t *joint = reinterpret_cast<const int8_t *>(weights + size_t(i) * kSkinWeightBytes);
        for (int k = 0; k < 4; ++k)
          if (joint[k] >= limit || (joint[k] < 0 && (k == 0 || joint[k] != -1))) return false;
      }
    return true;
  }

  const uint8_t *m_at, *m_end;
  // Used only when the file has no joint records of its own.
  int m_jointLimit;
  int m_jointRecords = 0;
  int m_maxJointId = -1;
  std::set<std::string> m_joints;
  std::map<std::string, int> m_depth;  // levels below the root, by node name
  std::map<std::string, int32_t> m_skins, m_clusters;  // vertex counts
  std::vector<std::pair<const uint8_t *, int32_t>> m_skinWeights;
};

Vec3 vec3At(const uint8_t *p) { return Vec3(ulGetF32(p), ulGetF32(p + 4), ulGetF32(p + 8)); }
ColorRGB colorAt(const uint8_t *p) { return ColorRGB(ulGetF32(p), ulGetF32(p + 4), ulGetF32(p + 8)); }

template <class T>
T *lookup(const std::map<std::string, IeObject *> &map, const std::string &name) {
  // find() adds nothing to the map, unlike entry(). A missing name, a null entry and an object of
  // another type all come back as null.
  auto it = map.find(name);
  return it == map.end() ? nullptr : dynamic_cast<T *>(it->second);
}

}  // namespace

IeModel::IeModel() : m_path("", "") {}
IeModel::IeModel(const FilePath &path) : m_path(path) {}

IeModel::~IeModel() {
  // Only the file is deleted. The node and material maps hold plain pointers, so clearing them
  // destroys none of the objects, which may still hang in a scene.
  close();
  clearNodes();
  m_materials.clear();
  m_textures.clear();
}

IeNode *IeModel::findNode(const std::string &name) const { return lookup<IeNode>(m_nodes, name); }

IeShader *IeModel::findShader(const std::string &name) const {
  auto it = m_materials.find(name);
  return it == m_materials.end() ? nullptr : it->second;
}

IeTexture *IeModel::findTexture(const std::string &name) const {
  auto it = m_textures.find(name);
  // The entry itself can be null: a material that names a texture not read yet leaves an empty one
  // behind. Callers see the same null as for a missing name.
  return it == m_textures.end() ? nullptr : it->second;
}

IeSkeleton *IeModel::skeleton() const { return lookup<IeSkeleton>(m_nodes, SKELETON); }
IeSkinnedSkeleton *IeModel::skinnedSkeleton() const { return lookup<IeSkinnedSkeleton>(m_nodes, SKINNED_SKELETON); }
IeSkeletalAnimation *IeModel::skeletalAnimation() const {
  return lookup<IeSkeletalAnimation>(m_nodes, SKELETAL_ANIMATION);
}

void IeModel::clearNodes() {
  m_nodes.clear();
  // The clip is forgotten with the nodes whose transforms it drives, so the next load starts a new
  // one.
  m_clip = nullptr;
}

// A name not yet known gets a null entry, so this serves both for storing and for looking up.
// Readers cast the result, and a cast of null stays null. The reference holds while other names
// are added, as std::map does not move its entries.
IeObject *&IeModel::entry(const std::string &name) { return m_nodes[name]; }

void IeModel::attachToScene(IeNode *node, const std::string &parentName) {
  auto *parent = dynamic_cast<IeNodeSet *>(entry(parentName));
  // A node whose parent is missing or cannot have children stays outside the scene without an
  // error, though it can still be found by name.
  if (!node || !parent) return;
  // A record naming itself or something below it as its parent would close a
  // loop in the tree.
  for (const IeNode *up = parent; up; up = up->parent())
    if (up == node) return;
  parent->attachChild(node);
}

bool IeModel::open(const FilePath &path) {
  // A file left open by an earlier call is deleted first, so one model never holds two.
  close();
  m_file = ieOpenIesFile(path, s_path, extension, "model", "model file is not a valid IES file.", m_folder, m_name);
  return m_file != nullptr;
}

void IeModel::close() {
  delete m_file;
  m_file = nullptr;
}

bool IeModel::corrupt() {
  scePrintf("model file corrupted. Load aborted.\n");
  close();
  // Always false, so that a caller can report, close and fail in a single return.
  return false;
}

std::string IeModel::recordName() const {
  std::string s;
  // Valid only while a record is being read. The record loop clears the header at its end, and the
  // name is empty from then on.
  fieldText(s_header + kNameAt, kNameBytes, &s);
  return s;
}

std::string IeModel::parentName() const {
  std::string s;
  fieldText(s_header + kParentAt, kNameBytes, &s);
  return s;
}

void IeModel::readBytes(void *dst, size_t n) {
  // The array behind a zero count may be empty, and its data pointer may then be null, so nothing
  // is read at all.
  if (n) m_file->Read(dst, int(n));
}

template <class T>
void IeModel::readArray(std::vector<T> &array, size_t count) {
  // The count from the file is capped by the size the array already has. The array must therefore
  // be sized first, and an array left empty takes no bytes.
  readBytes(array.data(), sizeof(T) * std::min(count, array.size()));
}

void IeModel::skip(size_t n) { m_file->Seek(int(n), FileBuf::SeekCursor); }

void IeModel::skipPayload(const char *tag) {
  const int64_t left = int64_t(m_file->m_data + m_file->m_size - m_file->m_cursor);
  std::optional<int64_t> size = payloadSize(tagOf(reinterpret_cast<const uint8_t *>(tag)),
                                            reinterpret_cast<const uint8_t *>(m_file->m_cursor), left);
  // A payload that cannot be sized, or that claims more than is left, moves the cursor to the end
  // of the file and not past it.
  skip(size_t(size && *size <= left ? *size : left));
}

void IeModel::skipMeshRecord() { skipPayload("MESH"); }
void IeModel::skipSkinRecord() { skipPayload("SKIN"); }
void IeModel::skipClusterRecord() { skipPayload("CLST"); }
void IeModel::skipAnimationRecord() { skipPayload("ANIM"); }
void IeModel::skipBlendAnimationRecord() { skipPayload("ANMB"); }

// The record loop. The file has been checked whole, so each payload's size
// is known before its reader runs; the cursor is put at the payload's end
// afterwards whatever the reader took, so a record a reader passes over
// never moves the next header.
namespace {

// The record header being read; s_header points here for as long as the
// program runs, so a reader called outside a load reads a cleared header.
uint8_t s_headerBuffer[kHeaderBytes];

}  // namespace

template <class Handle>
bool IeModel::readRecords(Handle handle) {
  uint8_t *header = s_headerBuffer;
  // Set before the first read, because the readers called below look up their names through it.
  s_header = header;
  while (m_file->Read(header, kHeaderBytes) == int(kHeaderBytes)) {
    const Tag tag = tagOf(header);
    const int64_t left = int64_t(m_file->m_data + m_file->m_size - m_file->m_cursor);
    std::optional<int64_t> size = payloadSize(tag, reinterpret_cast<const uint8_t *>(m_file->m_cursor), left);
    if (!size || *size > left) return corrupt();
    // The end is worked out before the reader moves the cursor. A payload of 40 bytes at offset
    // 100 puts the next header at 140, even when its reader took nothing.
    const int64_t end = int64_t(m_file->m_cursor - m_file->m_data) + *size;
    handle(tag);
    m_file->Seek(int(end), FileBuf::SeekStart);
  }
  // A name asked for after the loop comes out empty and not as that of the last record.
  std::memset(s_headerBuffer, 0, sizeof s_headerBuffer);
  return true;
}

bool IeModel::checkFile(int jointLimit) {
  // Everything from the cursor on is taken as records, so this has to follow open() directly. The
  // check works on the bytes in memory and leaves the cursor where it was for the record loop.
  const uint8_t *records = reinterpret_cast<const uint8_t *>(m_file->m_cursor);
  const int64_t size = int64_t(m_file->m_data + m_file->m_size - m_file->m_cursor);
  // A failed check also closes the file, so the callers need only return.
  return FileCheck(records, size, jointLimit).run() || corrupt();
}

namespace {

// The record family of a tag: the loadSelective mask bit that reads it.
int familyOf(Tag tag) {
  switch (tag) {
    case Tag::Tran:
    case Tag::Trnx:
    case Tag::Join: return IeModel::kHierarchy;
    case Tag::Mesh:
    case Tag::Skin:
    case Tag::Clst: return IeModel::kGeometry;
    case Tag::Matl:
    case Tag::Texr: return IeModel::kMaterials;
    // The two animation tags end here. Unknown tags would too, but the record loop stops at them
    // before it asks for a family.
    default: return IeModel::kAnimation;
  }
}

void readRecord(IeModel &model, Tag tag) {
  switch (tag) {
    case Tag::Tran: model.readTransformRecord(); break;
    case Tag::Trnx: model.readPivotTransformRecord(); break;
    case Tag::Join: model.readJointRecord(); break;
    case Tag::Mesh: model.readMeshRecord(); break;
    case Tag::Skin: model.readSkinRecord(); break;
    case Tag::Clst: model.readClusterRecord(); break;
    case Tag::Matl: model.readMaterialRecord(); break;
    case Tag::Texr: model.readTextureRecord(); break;
    case Tag::Anim: model.readAnimationRecord(); break;
    case Tag::Anmb: model.readBlendAnimationRecord(); break;
    case Tag::Unknown: break;
  }
}

}  // namespace

bool IeModel::load(IeTransform *root, bool keepArrays) {
  // The maps are emptied before the file is opened, so a failed load leaves the model empty and
  // not with the objects of the load before.
  clearNodes();
  m_materials.clear();
  m_textures.clear();
  if (!open(m_path)) return false;
  // A skinned skeleton passed as root may already have joints; their number limits the skin
  // weights of a file that brings none.
  if (!checkFile(jointTable(dynamic_cast<IeSkinnedSkeleton *>(root)))) return false;
  s_retainVertexArrays = keepArrays;
  // Records whose parent is "root" find the caller's node through this entry, so it must be in
  // place before the loop.
  m_nodes[ROOT_NAME] = root;
  if (auto *skinned = dynamic_cast<IeSkinnedSkeleton *>(root)) m_nodes[SKINNED_SKELETON] = skinned;
  if (!readRecords([this](Tag tag) { readRecord(*this, tag); })) return false;
  close();
  // This needs every joint of the file and so cannot be done by the joint reader.
  finishSkeleton();
  // Writes the data cache back to main memory. DMA reads memory directly and would otherwise miss
  // what the processor has just written into the packets.
  FlushCache(0);
  return true;
}

bool IeModel::loadSelective(IeTransform *root, int mask) {
  clearNodes();
  if (mask == 0) return true;
  // Materials and textures of an earlier load are kept unless this load reads them anew, so a load
  // of geometry alone still finds its shaders by name.
  if (mask & kMaterials) {
    m_materials.clear();
    m_textures.clear();
  }
  if (!open(m_path)) return false;
  if (!checkFile(jointTable(dynamic_cast<IeSkinnedSkeleton *>(root)))) return false;
  s_retainVertexArrays = false;
  if (mask & kHierarchy) m_nodes[ROOT_NAME] = root;
  if (auto *skinned = dynamic_cast<IeSkinnedSkeleton *>(root)) m_nodes[SKINNED_SKELETON] = skinned;
  bool ok = readRecords([&](Tag tag) {
    // Both names are copied here because they are needed again for the second entry, after the
    // reader has run.
    const std::string name = recordName(), parent = parentName();
    if (mask & familyOf(tag))
      readRecord(*this, tag);
    else if (tag == Tag::Mesh)
      skipMeshRecord();
    // Without the hierarchy a mesh hangs under nothing: it is found under the
    // name of the transform it belongs to as well as its own.
    if (tag == Tag::Mesh && !(mask & kHierarchy)) m_nodes[parent] = entry(name);
  });
  if (!ok) return false;
  close();
  finishSkeleton();
  FlushCache(0);
  return true;
}

void IeModel::finishSkeleton() {
  IeSkeleton *sk = skeleton();
  // No joint record was read in this load, so there is nothing to connect.
  if (!sk) return;
  // When skins exist, the skeleton is handed to them and not to the scene root, and the bind pose
  // is taken from the joints as the file placed them.
  if (IeSkinnedSkeleton *skinned = skinnedSkeleton()) {
    skinned->setSkeleton(sk);
    sk->setBindPose();
  } else if (sk->childCount() > 0) {
    // Without skins the skeleton becomes an ordinary child of the root. One without children stays
    // out of the scene.
    attachToScene(sk, ROOT_NAME);
  }
}

bool IeModel::loadAltSkins(const FilePath &path, int skinSet, bool visible) {
  IeSkinnedSkeleton *skinned = skinnedSkeleton();
  // A skinned skeleton has three sets; asking for one past them would add
  // sets for ever.
  if (!skinned || skinSet < 0 || skinSet >= IeSkinnedSkeleton::kMaxSkinSets) return false;
  // The maps are not cleared here, unlike in the other loads: the new skins rely on the skinned
  // skeleton, materials and textures already in them.
  if (!open(path)) return false;
  if (!checkFile(jointTable(skinned))) return false;
  s_retainVertexArrays = false;
  // Sets are added until the wanted index exists: with one set present, asking for set 2 adds two.
  // The loop gives up as soon as a set cannot be added.
  while (skinned->skinSetCount() <= skinSet)
    if (!skinned->addSkinSet()) break;
  // The mesh reader attaches skins to the active set, so the choice has to be made before the
  // record loop.
  skinned->setSkinSet(skinSet);
  bool ok = readRecords([&](Tag tag) {
    const std::string name = recordName();
    switch (tag) {
      case Tag::Mesh:
        // The header is only looked at, the cursor stays, and readMeshRecord can then read it from
        // the start. Meshes that are no skins are passed over.
        if (meshHeader(reinterpret_cast<const uint8_t *>(m_file->m_cursor)).kind != 2) break;
        readMeshRecord();
        if (!visible)
          if (IeNode *skin = findNode(name)) skin->setVisible(false);
        break;
      // The weights find their skin by name. The mesh record before them has put the new skin
      // under that name, in place of an earlier one with the same name.
      case Tag::Skin: readSkinRecord(); break;
      // Materials and textures of the earlier load serve the new skins.
      case Tag::Matl:
        if (!findShader(name)) readMaterialRecord();
        break;
      case Tag::Texr:
        if (!findTexture(name)) readTextureRecord();
        break;
      default: break;  // passed over
    }
  });
  if (!ok) return false;
  close();
  // Set 0 is active again after the load, whichever set was filled.
  skinned->setSkinSet(0);
  FlushCache(0);
  return true;
}

int IeModel::jointTable(IeSkinnedSkeleton *skinned) const {
  IeSkeleton *sk = skinned ? skinned->skeleton() : nullptr;
  // 0 means that no joint table is known; the file check then falls back on its own limits.
  return sk ? sk->tableSize() : 0;
}

IeShader *IeModel::materialFor(const std::string &name) {
  // An unknown name leaves a null entry here. A material record that comes later fills it, but a
  // group already built keeps the fallback, so materials belong before the meshes.
  IeShader *&material = m_materials[name];
  if (material) return material;
  IeShader *&fallback = m_materials[DEFAULT_SHADER];
  // The fallback is made on first need and shared by every group without a material; a change to
  // it shows on all of them.
  if (!fallback) {
    fallback = new IeShader(IeShader::ShaderType(2));
    fallback->setName(DEFAULT_SHADER);
  }
  return fallback;
}

// TRAN and TRNX share their first 40 bytes.
namespace {

void setTransform(IeTransform *t, const uint8_t *p) {
  t->setTranslation(vec3At(p));
  // The layout is translation at 0, rotation at 12, scale at 24 and the rotation order at 36. The
  // angles mean nothing without that order, so the two are passed together.
  t->rotate(vec3At(p + 12), ulGetS32(p + 36));
  t->setScale(vec3At(p + 24));
}

}  // namespace

void IeModel::readTransformRecord() {
  uint8_t p[kTransformBytes];
  readBytes(p, sizeof p);
  auto *t = new IeTransform;
  t->setName(recordName());
  setTransform(t, p);
  // The node is entered before it is attached. A record that names itself as parent then finds
  // itself, and the loop test in attachToScene refuses it.
  entry(recordName()) = t;
  attachToScene(t, parentName());
}

void IeModel::readPivotTransformRecord() {
  uint8_t p[kPivotBytes];
  readBytes(p, sizeof p);
  auto *t = new IePivotTransform;
  t->setName(recordName());
  setTransform(t, p);
  // The pivot follows the 40 shared bytes and makes up the last 12 of the 52.
  t->setPivot(vec3At(p + 40));
  entry(recordName()) = t;
  attachToScene(t, parentName());
}

void IeModel::readJointRecord() {
  uint8_t p[kJointBytes];
  readBytes(p, sizeof p);
  // One rotation order serves both the joint's rotation, through setTransform, and its
  // orientation.
  const int order = ulGetS32(p + 36);
  auto *joint = new IeJoint(ulGetS32(p + 40));
  joint->setName(recordName());
  setTransform(joint, p);
  joint->orient(vec3At(p + 44), order);
  joint->rotateAxis(vec3At(p + 56));
  joint->parentScale(vec3At(p + 68));
  IeSkeleton *sk = skeleton();
  // The first joint record creates the skeleton. It is entered under its reserved key and not
  // under its node name, and finishSkeleton gives it its place later.
  if (!sk) {
    sk = new IeSkeleton;
    sk->setName(SKELETON_NAME);
    entry(SKELETON) = sk;
  }
  entry(recordName()) = joint;
  // A joint under the root belongs to the skeleton directly. Any other is added to the skeleton
  // and then hung under its parent joint, which has to be read before it.
  if (parentName() == ROOT_NAME) {
    sk->addRootJoint(joint);
  } else {
    sk->addJoint(joint);
    attachToScene(joint, parentName());
  }
}

void IeModel::readMaterialRecord() {
  uint8_t p[kMaterialBytes];
  readBytes(p, sizeof p);
  auto *material = new IeShader(IeShader::ShaderType(ulGetS32(p)));
  material->setName(recordName());
  // File order: ambient, diffuse, emissive, specular.
  material->setAmbientColor(colorAt(p + 4));
  material->setDiffuseColor(colorAt(p + 16));
  material->setSpecularColor(colorAt(p + 40));
  material->setEmissiveColor(colorAt(p + 28));
  material->setTransparency(ulGetF32(p + 52));
  material->setSpecularity(ulGetF32(p + 56));
  material->setReflectivity(ulGetF32(p + 60));
  const ColorRGB &ambient = material->ambientColor();
  // The ambient colour is raised only when all three parts are dark: (0.1, 0.2, 0.25) becomes
  // (0.3, 0.3, 0.3), while (0.1, 0.2, 0.5) stays as it is.
  if (ambient.r < 0.3f && ambient.g < 0.3f && ambient.b < 0.3f) material->setAmbientColor(ColorRGB(0.3f, 0.3f, 0.3f));
  std::string textureName;
  fieldText(p + kMaterialTextureAt, kMaterialTextureBytes, &textureName);
  if (!textureName.empty()) {
    // Looking the name up this way leaves an empty entry when the texture is not there yet, and
    // such an entry keeps a later texture record from filling it. Textures therefore have to come
    // before the materials that use them.
    if (IeTexture *texture = m_textures[textureName]) {
      material->setTexture(texture);
      material->setDefaultAlphaBlending();
      // Light flares add their colour to what is behind them.
      if (texture->name() == "ptlites") {
        material->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendZero, IeShader::AlphaSrc,
                                        IeShader::BlendDest);
        texture->setTextureFunction(IeTexture::Highlight2);
      }
    }
  }
  m_materials[recordName()] = material;
}

void IeModel::readTextureRecord() {
  uint8_t p[kTextureBytes];
  readBytes(p, sizeof p);
  std::string file;
  fieldText(p, kTextureFileBytes, &file);
  // A bitmap already loaded is used first, then the file is tried, and the default bitmap stands
  // in when that fails, so a missing picture does not stop the load.
  IeBitmap *bitmap = IeTexture::findBitmap(file);
  if (!bitmap) bitmap = IeTexture::loadBitmap(file);
  if (!bitmap) bitmap = IeTexture::defaultBitmap();
  // Any entry of the name, even an empty one a material left, blocks a new
  // texture; the bitmap is still found or loaded above.
  if (m_textures.count(recordName())) return;
  const int32_t flags = ulGetS32(p + 64);
  auto *texture = new IeTexture(bitmap);
  // This fixed name is what the material reader tests for when it sets up light flares. The map
  // still goes by the record's own name.
  texture->setName(file == "ptlites.gst" ? "ptlites" : recordName());
  // Bit 0 repeats the picture along U and bit 1 along V: flags of 1 repeat U and clamp V, flags of
  // 3 repeat both.
  texture->setWrapU(flags & 1 ? IeTexture::Repeat : IeTexture::Clamp);
  texture->setWrapV(flags & 2 ? IeTexture::Repeat : IeTexture::Clamp);
  m_textures[recordName()] = texture;
}

void IeModel::readMeshRecord() {
  uint8_t p[kMeshHeaderBytes];
  readBytes(p, sizeof p);
  MeshHeader h = meshHeader(p);
  if (isCardSet(h)) {
    readCardSet(h);
    return;
  }
  // Passed on with every primitive: 2 for skins, cluster meshes and reflective meshes, 1 for the
  // rest.
  int sizeClass = 1;
  IeMesh *mesh = nullptr;
  IeBlendMesh *blend = nullptr;
  switch (h.kind) {
    case 1:
      mesh = new IeMesh(h.vertices, h.format, h.indices, h.groups);
      mesh->setKeepArrays(s_retainVertexArrays);
      break;
    case 2:
      mesh = new IeSkin(h.vertices, h.format, h.indices, h.groups);
      sizeClass = 2;
      break;
    case 3:
      mesh = new IeClusterMesh(h.vertices, h.format, h.indices, h.groups);
      mesh->setKeepArrays(s_retainVertexArrays);
      sizeClass = 2;
      break;
    case 4:
      mesh = blend = new IeBlendMesh(h.vertices, h.format, h.indices, h.groups, h.targets);
      break;
    default:
      return;  // unreadable; the file check refuses such files
  }
  mesh->setName(recordName());
  if (h.flags & 1) {
    sizeClass = 2;
    mesh->setReflective(true);
  }
  for (int g = 0; g < h.groups; ++g) {
    uint8_t group[kGroupBytes];
    readBytes(group, sizeof group);
    std::string material;
    fieldText(group, kNameBytes, &material);
    // Groups are added in file order, so a group's slot equals the number by which the primitives
    // name it. A reordering here would give primitives the wrong material.
    mesh->addPolyGroup(new IePolyGroup(materialFor(material), ulGetS32(group + 32), ulGetS32(group + 40)));
  }
  // The primitives come before the index and vertex arrays in the file but are added to their
  // groups after them, so they are held here in between.
  std::vector<uint8_t> prims(size_t(h.primitives) * kPrimitiveBytes);
  readBytes(prims.data(), prims.size());
  const size_t v = size_t(h.vertices);
  // These reads follow the file's order: indices, positions, normals, UVs, colours and then the
  // blend targets. No array has a header of its own, so swapping two lines would fill one with the
  // bytes of another.
  readArray(mesh->indices(), size_t(h.indices));
  if (h.format & VertexPosition) readArray(mesh->positions(), v);
  if (h.format & VertexNormal) readArray(mesh->normals(), v);
  if (h.format & VertexUV) readArray(mesh->uvs(), v);
  if (h.format & VertexColor) readArray(mesh->colors(), v);
  if (blend) {
    // A target block holds one vector per vertex for each target: 100 vertices and 3 targets make
    // 300 vectors, or 3600 bytes.
    const size_t targets = v * size_t(h.targets);
    if (h.format & BlendPositionTargets) readArray(blend->positionTargets(), targets);
    if (h.format & BlendNormalTargets) readArray(blend->normalTargets(), targets);
  }
  for (int i = 0; i < h.primitives; ++i) {
    const uint8_t *prim = &prims[size_t(i) * kPrimitiveBytes];
    if (IePolyGroup *group = mesh->polyGroup(s16(prim + 2)))
      group->addPrimitive(PrimitiveType(s16(prim)), s16(prim + 4), s16(prim + 6), sizeClass);
  }
  // Bounds come before the packets, because building the packets frees the vertex arrays unless
  // they are kept.
  mesh->computeModelBounds();
  mesh->buildVertexBuffer();
  // From here on weight and animation records can find the mesh by naming it as their parent.
  entry(recordName()) = mesh;
  if (h.kind != 2) {
    attachToScene(mesh, parentName());
    return;
  }
  // Skins hang in the skinned skeleton's active set, not under their parent.
  IeSkinnedSkeleton *skinned = skinnedSkeleton();
  // The first skin creates the skinned skeleton when the caller's root is not one itself; later
  // skins join the same one.
  if (!skinned) {
    skinned = new IeSkinnedSkeleton;
    skinned->setName(SKINSKEL_NAME);
    entry(SKINNED_SKELETON) = skinned;
    attachToScene(skinned, ROOT_NAME);
  }
  skinned->attachSkin(static_cast<IeSkin *>(mesh));
}

void IeModel::readCardSet(MeshHeader &h) {
  if (h.kind != 1) return;
  auto *cards = new IeCardSet(h.vertices, h.format, h.primitives);
  cards->setKeepArrays(s_retainVertexArrays);
  cards->setName(recordName());
  if (h.flags & 1) cards->setReflective(true);
  // Cards use no materials from the file, but the group table still lies before the primitives and
  // has to be stepped over.
  skip(size_t(h.groups) * kGroupBytes);
  std::vector<uint8_t> prims(size_t(h.primitives) * kPrimitiveBytes);
  readBytes(prims.data(), prims.size());
  const size_t v = size_t(h.vertices);
  if (h.format & VertexPosition) readArray(cards->positions(), v);
  if (h.format & VertexColor) readArray(cards->colors(), v);
  for (int i = 0; i < h.primitives; ++i) {
    const uint8_t *prim = &prims[size_t(i) * kPrimitiveBytes];
    const int type = s16(prim);
    // Only line types make cards. Other types are dropped here, and for that reason the file check
    // does not test their ranges.
    if (type == LineList || type == LineStrip) cards->addPrimitive(PrimitiveType(type), s16(prim + 4), s16(prim + 6));
  }
  cards->computeModelBounds();
  cards->buildVertexBuffer();
  entry(recordName()) = cards;
  attachToScene(cards, parentName());
}

void IeModel::readSkinRecord() {
  auto *skin = dynamic_cast<IeSkin *>(entry(parentName()));
  uint8_t header[kSkinHeaderBytes];
  readBytes(header, sizeof header);
  const int32_t count = ulGetS32(header + 40);
  // The count cannot be negative, as no payload size is given for such a record. A negative one
  // would turn into a huge size here.
  std::vector<IeSkinVertexWeight> weights(static_cast<size_t>(count));
  readArray(weights, weights.size());
  // Weights are taken by vertex number: a record for another shape is passed over.
  if (skin && count == skin->vertexCount()) skin->setVertexWeights(count, weights.data());
}

void IeModel::readClusterRecord() {
  uint8_t counts[8];
  readBytes(counts, sizeof counts);
  const int32_t transforms = ulGetS32(counts), count = ulGetS32(counts + 4);
  auto *cluster = dynamic_cast<IeClusterMesh *>(entry(parentName()));
  // The table gets its size before the loop below fills it by index.
  if (cluster) cluster->setTransformTableSize(transforms);
  for (int32_t i = 0; i < transforms; ++i) {
    uint8_t field[kNameBytes];
    // The names are read even when there is no cluster mesh, since the weights lie behind them.
    readBytes(field, sizeof field);
    std::string name;
    fieldText(field, kNameBytes, &name);
    auto *pivot = dynamic_cast<IePivotTransform *>(entry(name));
    // A name that leads to no pivot transform read earlier leaves its place in the table unset;
    // the places after it keep their numbers, which the weights refer to.
    if (cluster && pivot) cluster->setTransform(i, pivot);
  }
  std::vector<IeClusterVertexWeight> weights(static_cast<size_t>(count));
  readArray(weights, weights.size());
  if (cluster && count == cluster->vertexCount()) cluster->setVertexWeights(count, weights.data());
}

void IeModel::readAnimationRecord() {
  uint8_t counts[8];
  readBytes(counts, sizeof counts);
  const int32_t posCount = ulGetS32(counts), rotCount = ulGetS32(counts + 4);
  IeObject *target = entry(parentName());
  auto *joint = dynamic_cast<IeJoint *>(target);
  // A joint is a transform as well, so both casts succeed for it. The joint tests come first
  // below, which keeps its keys in the skeletal animation and out of the clip.
  auto *transform = dynamic_cast<IeTransform *>(target);
  IeSkeletalAnimation *skeletal = nullptr;
  IeAnimation *clip = nullptr;
  if (joint) {
    skeletal = lookup<IeSkeletalAnimation>(m_nodes, SKELETAL_ANIMATION);
    if (!skeletal) entry(SKELETAL_ANIMATION) = skeletal = new IeSkeletalAnimation;
  }
  if (transform) {
    if (!m_clip) m_clip = new IeAnimation;
    clip = m_clip;
    // The first record of a node wins.
    if (clip->drivesTransform(transform)) clip = nullptr;
  }
  std::vector<uint8_t> keys;
  if (posCount >= 2) {
    // The keys are read even when nothing takes them, so that the rotation keys behind them start
    // at the right place.
    keys.resize(size_t(posCount) * kPosKeyBytes);
    readBytes(keys.data(), keys.size());
    if (joint) {
      auto *track = new IePosAnimFixed(kFrameTime, posCount);
      // Joint tracks skip the time in the first four bytes of each key: their keys lie one frame
      // apart, whatever the file says.
      for (int k = 0; k < posCount; ++k) track->addPosKey(vec3At(&keys[size_t(k) * kPosKeyBytes + 4]));
      skeletal->addJointAnimation(track, joint->number());
    } else if (clip) {
      auto *track = new IePosAnim(posCount);
      for (int k = 0; k < posCount; ++k) {
        const uint8_t *key = &keys[size_t(k) * kPosKeyBytes];
        // A plain transform uses the time from the file, which the file check has found finite and
        // increasing.
        track->addPosKey(ulGetF32(key), vec3At(key + 4));
      }
      clip->addTransformAnim(track, transform);
    }
  }
  if (rotCount >= 2) {
    keys.resize(size_t(rotCount) * kRotKeyBytes);
    readBytes(keys.data(), keys.size());
    auto quatAt = [&](int k) {
      // Four bytes of time come before the four parts of the quaternion, 20 bytes for each key.
      const uint8_t *q = &keys[size_t(k) * kRotKeyBytes + 4];
      return Quat(ulGetF32(q), ulGetF32(q + 4), ulGetF32(q + 8), ulGetF32(q + 12));
    };
    if (joint) {
      auto *track = new IeRotAnimFixed(kFrameTime, rotCount);
      for (int k = 0; k < rotCount; ++k) track->addRotKey(quatAt(k));
      skeletal->addJointAnimation(track, joint->number());
    } else if (clip) {
      auto *track = new IeRotAnim(rotCount);
      for (int k = 0; k < rotCount; ++k) track->addRotKey(ulGetF32(&keys[size_t(k) * kRotKeyBytes]), quatAt(k));
      clip->addTransformAnim(track, transform);
    }
  }
}

void IeModel::readBlendAnimationRecord() {
  uint8_t counts[12];
  readBytes(counts, sizeof counts);
  const int32_t channels = ulGetS32(counts), values = ulGetS32(counts + 4), keyCount = ulGetS32(counts + 8);
  // The blend mesh's table and the animation's weights hold eight channels;
  // a record with more (or with no time per key) is passed over.
  if (values < 1 || values - 1 > kMaxBlendWeights) return;
  // The time counts as one of the values: a record with 5 values per key has 4 weights.
  auto *anim = new IeBlendAnim(values - 1, channels, keyCount);
  std::vector<uint8_t> table(4 * size_t(channels));
  readBytes(table.data(), table.size());
  // The table entries are 4 bytes wide in the file, but only the low 16 bits of each are used.
  for (int32_t c = 0; c < channels; ++c) anim->setChannelTarget(c, int16_t(ulGetU32(&table[4 * size_t(c)])));
  std::vector<uint8_t> keys(4 * size_t(values) * size_t(keyCount));
  readBytes(keys.data(), keys.size());
  float weights[kMaxBlendWeights];
  for (int32_t k = 0; k < keyCount; ++k) {
    const uint8_t *key = &keys[4 * size_t(values) * size_t(k)];
    // Value 0 of a key is its time, so weight w is read from place w + 1. The limit above keeps w
    // below the eight places of the array.
    for (int32_t w = 0; w + 1 < values; ++w) weights[w] = ulGetF32(key + 4 * size_t(w + 1));
    anim->addBlendKey(ulGetF32(key) * kFrameTime, weights);
  }
  auto *mesh = dynamic_cast<IeBlendMesh *>(entry(parentName()));
  // A parent that is no blend mesh cannot take the animation. Nothing else holds it yet, so it is
  // deleted here.
  if (!mesh) {
    delete anim;
    return;
  }
  // The animation learns its mesh first and is then handed to that mesh.
  anim->setTargetMesh(mesh);
  mesh->animationSet(anim);
}
