/*
 * Builds, checks, writes and reads model files as a flat list of tagged records. Each builder
 * serialises its arguments straight into a record's payload, and the checks read that payload back
 * at fixed byte offsets, so a builder, the size calculation and the check for a tag must change
 * together. Order matters: a record may refer only to names that earlier records introduced, or to
 * the built-in root and the shared materials. Encoding does not validate, whereas reading splits
 * the file by computed payload sizes and then runs the full check.
 */
#include "tools/discmaker/ies_writer.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace dm {
namespace {

// The material and texture sizes are sums of what their builders append: 4 + 4 * 12 + 3 * 4 + 4 +
// 160 = 228 for a material, 64 + 4 + 8 = 76 for a texture.
constexpr size_t kMaterialBytes = 228;
constexpr size_t kTextureBytes = 76;
constexpr size_t kMaterialTextureBytes = 160;
constexpr size_t kTextureFileBytes = 64;

void putV2(Bytes &b, V2 v) { putFloat(b, v.x), putFloat(b, v.y); }
void putV3(Bytes &b, V3 v) { putFloat(b, v.x), putFloat(b, v.y), putFloat(b, v.z); }
void putV4(Bytes &b, V4 v) { putFloat(b, v.x), putFloat(b, v.y), putFloat(b, v.z), putFloat(b, v.w); }

// Nine floats and the order word, 40 bytes in all; the offsets used for joints and pivots count on
// that.
void putXform(Bytes &b, const IesXform &x) {
  putV3(b, x.translation);
  putV3(b, x.rotation);
  putV3(b, x.scale);
  put32(b, uint32_t(x.order));
}

// These readers assemble little-endian values byte by byte, so a field needs no alignment and the
// host's byte order does not matter.
int16_t s16(const uint8_t *p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
int32_t s32(const uint8_t *p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
float f32(const uint8_t *p) {
  uint32_t u = uint32_t(s32(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The characters of a field before its NUL; false when the field has none.
bool fieldName(const uint8_t *p, size_t width, std::string &out) {
  const char *c = reinterpret_cast<const char *>(p);
  size_t n = strnlen(c, width);
  out.assign(c, n);
  return n < width;
}

// Bytes of vertex data after the indices. Four vertices of format 0x13 take 4 * (12 + 12 + 8) =
// 128. The sum runs in 64 bits so that vertices times targets is not cut to 32.
size_t arrayBytes(int16_t kind, int16_t format, int32_t indices, int64_t v, int64_t targets) {
  // A plain mesh without indices is a card set. Its normal and UV bits add no bytes here, and
  // checkMesh refuses them.
  const bool cardSet = kind == kIesMesh && indices == 0;
  int64_t bytes = 0;
  if (format & kIesPosition) bytes += 12 * v;
  if (format & kIesColor) bytes += 16 * v;
  if (!cardSet) {
    if (format & kIesNormal) bytes += 12 * v;
    if (format & kIesUV) bytes += 8 * v;
  }
  if (kind == kIesBlend) {
    // Either bit of the pair asks for one block of three floats per vertex and target; both
    // together still count it once.
    if (format & 0x140) bytes += 12 * v * targets;
    if (format & 0x280) bytes += 12 * v * targets;
  }
  return size_t(bytes);
}

// The checks of one record against what the records before it made.
struct Known {
  // Each set answers a different parent or reference question. Nodes also hold meshes other than
  // skins, so a transform may hang below a mesh, while an animation may only drive something in
  // transformsAndJoints.
  std::set<std::string> nodes{"root"}, transformsAndJoints{"root"}, pivots, joints, materials, textures;
  std::map<std::string, std::pair<int16_t, int32_t>> meshes;  // kind, vertex count
  std::map<std::string, int16_t> meshTargets;
  std::set<int32_t> jointIds;
};

// Relies on checkIes having matched the payload's length to its counts, since nothing here tests
// an offset against the payload's end. The mesh becomes known only after every test has passed.
std::string checkMesh(const IesRecord &r, Known &known) {
  const uint8_t *p = r.payload.data();
  int16_t kind = s16(p), groups = s16(p + 2), prims = s16(p + 4), format = s16(p + 32), targets = s16(p + 34);
  int32_t v = s32(p + 8), indices = s32(p + 36);
  const bool cardSet = kind == kIesMesh && indices == 0;
  if (kind < kIesMesh || kind > kIesBlend || (indices == 0 && kind != kIesMesh)) return "an unreadable mesh kind";
  if (groups < 0 || prims < 0 || v < 0 || indices < 0 || (kind == kIesBlend && targets < 0)) return "a negative count";
  // 0x3C0 is the union of the two bit pairs, 0x140 and 0x280, that arrayBytes sizes.
  if (kind != kIesBlend && (format & 0x3C0)) return "blend-target bits on a mesh that is no blend mesh";
  if (cardSet && (format & (kIesNormal | kIesUV))) return "normals or texture coordinates on a card set";
  if (kind == kIesSkin && format != 0x13) return "a skin whose format is not position, normal and UV";
  if (!cardSet && (format & kIesPosition) == 0) return "a mesh without positions";
  // A plain mesh's packets lay out positions alone, or with UVs, normals and UVs, or colours and UVs.
  if (kind == kIesMesh && !cardSet) {
    const int drawn = format & (kIesPosition | kIesNormal | kIesColor | kIesUV);
    if (drawn != 0x01 && drawn != 0x11 && drawn != 0x13 && drawn != 0x15) return "a vertex format the renderer has no packet for";
  }
  // One offset runs through groups, primitives, indices and vertex arrays in file order, so each
  // loop has to step over its whole section even where it checks little.
  size_t at = kIesMeshHeaderBytes;
  for (int g = 0; g < groups; ++g, at += kIesGroupBytes) {
    std::string material;
    if (!fieldName(p + at, kIesNameBytes, material)) return "a poly group's material name is not terminated";
    // The loop header still advances the offset, so a card set's groups are passed over correctly.
    // Their material names need a terminator but no earlier material record.
    if (cardSet) continue;
    if (!known.materials.count(material)) return "poly group material \"" + material + "\" is not written before";
    int32_t faces = s32(p + at + 32), groupPrims = s32(p + at + 40);
    if (faces < 0 || faces > indices || groupPrims < 0 || groupPrims > prims) return "a poly group's counts are out of range";
  }
  std::vector<int> used(size_t(groups), 0);
  for (int i = 0; i < prims; ++i, at += kIesPrimitiveBytes) {
    int16_t type = s16(p + at), group = s16(p + at + 2), first = s16(p + at + 4), count = s16(p + at + 6);
    bool drawn = cardSet ? (type == 4 || type == 5) : (type >= 1 && type <= 3);
    if (!drawn) return "primitive " + std::to_string(i) + " has a type the mesh does not draw";
    // Card sets address vertices directly, other meshes the index array. With 6 indices, first 3
    // and count 3 just fits, while first 4 and count 3 reaches 7 and fails.
    int64_t limit = cardSet ? v : indices;
    if (first < 0 || count < 1 || int64_t(first) + count > limit) return "primitive " + std::to_string(i) + " lies outside its array";
    if (!cardSet) {
      if (group < 0 || group >= groups) return "primitive " + std::to_string(i) + " names no poly group";
      // Tallied here and compared below with the count each group states, at byte 40 of its entry.
      ++used[size_t(group)];
    }
  }
  if (!cardSet)
    for (int g = 0; g < groups; ++g)
      if (used[size_t(g)] != s32(p + kIesMeshHeaderBytes + size_t(g) * kIesGroupBytes + 40))
        return "poly group " + std::to_string(g) + " counts primitives it does not have";
  for (int32_t i = 0; i < indices; ++i, at += 4) {
    int32_t index = s32(p + at);
    if (index < 0 || index >= v) return "index " + std::to_string(i) + " names no vertex";
  }
  // Whatever follows the indices is float data, so the arrays need not be told apart.
  for (size_t i = at; i + 4 <= r.payload.size(); i += 4)
    if (!std::isfinite(f32(p + i))) return "a vertex value is not finite";
  known.meshes[r.name] = {kind, v};
  known.meshTargets[r.name] = targets;
  // A skin is left out, so it cannot be the parent of a transform or another mesh; SKIN records
  // find it through known.meshes instead.
  if (kind != kIesSkin) known.nodes.insert(r.name);
  return {};
}

// Dispatches on the tag and, on success, adds what the record defines to the known names. The
// payload must already have the size iesPayloadSize gives, because the offsets are read unchecked.
std::string checkRecord(const IesRecord &r, Known &known) {
  const uint8_t *p = r.payload.data();
  if (r.name.size() >= kIesNameBytes || r.parent.size() >= kIesNameBytes) return "a name longer than 31 characters";
  auto needParent = [&](const std::set<std::string> &in, const char *what) -> std::string {
    return in.count(r.parent) ? std::string() : "parent \"" + r.parent + "\" is no " + what + " written before";
  };
  if (r.tag == "TRAN" || r.tag == "TRNX") {
    std::string bad = needParent(known.nodes, "node");
    if (!bad.empty()) return bad;
    known.nodes.insert(r.name);
    known.transformsAndJoints.insert(r.name);
    if (r.tag == "TRNX") known.pivots.insert(r.name);
    return {};
  }
  if (r.tag == "JOIN") {
    // Stricter than for transforms: a joint hangs below root or another joint, so a joint chain
    // cannot pass through a plain transform.
    if (r.parent != "root" && !known.joints.count(r.parent)) return "joint parent \"" + r.parent + "\" is no joint written before";
    int32_t id = s32(p + 40);
    // The range tests come first, so a bad id is never inserted; insert then reports a repeat
    // through its second member.
    if (id < 0 || id >= kIesMaxJoints || !known.jointIds.insert(id).second) return "joint id missing, out of range or repeated";
    for (int c = 0; c < 3; ++c)
      if (f32(p + 68 + 4 * c) == 0.0f) return "a parent scale of 0";
    known.nodes.insert(r.name);
    known.joints.insert(r.name);
    known.transformsAndJoints.insert(r.name);
    return {};
  }
  if (r.tag == "MATL") {
    std::string texture;
    if (!fieldName(p + 68, kMaterialTextureBytes, texture)) return "the texture name is not terminated";
    // An empty name means an untextured material and passes.
    if (!texture.empty() && !known.textures.count(texture)) return "texture \"" + texture + "\" is not written before";
    known.materials.insert(r.name);
    return {};
  }
  if (r.tag == "TEXR") {
    std::string file;
    if (!fieldName(p, kTextureFileBytes, file) || file.empty()) return "the texture file name is empty or not terminated";
    known.textures.insert(r.name);
    return {};
  }
  if (r.tag == "MESH") {
    std::string bad = needParent(known.nodes, "node");
    return bad.empty() ? checkMesh(r, known) : bad;
  }
  if (r.tag == "SKIN" || r.tag == "CLST") {
    const bool skin = r.tag == "SKIN";
    auto mesh = known.meshes.find(r.parent);
    if (mesh == known.meshes.end() || mesh->second.first != (skin ? kIesSkin : kIesCluster))
      return std::string("parent is no ") + (skin ? "skin" : "cluster mesh") + " written before";
    // The vertex weight count follows 40 filler bytes in a skin, but directly follows the
    // transform count in a cluster record.
    int32_t n = skin ? 0 : s32(p), w = s32(p + (skin ? 40 : 4));
    if (w != mesh->second.second) return "a weight count that is not the mesh's vertex count";
    if (skin) {
      for (int32_t i = 0; i < w; ++i) {
        const uint8_t *weight = p + 44 + size_t(i) * kIesSkinWeightBytes;
        // Joint slots are signed bytes, and a negative one is unused. Only the first must be
        // filled.
        if (int8_t(weight[0]) < 0) return "vertex " + std::to_string(i) + " names no joint first";
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
          int8_t j = int8_t(weight[k]);
          if (j >= 0 && !known.jointIds.count(j)) return "vertex " + std::to_string(i) + " names a joint that is not written";
          // The weight of an unused slot is ignored. Joints 0, 1, -1, -1 with weights 0.75 and
          // 0.25 sum to 1 whatever the last two weights hold.
          sum += j >= 0 ? f32(weight + 4 + 4 * k) : 0.0f;
        }
        if (std::fabs(sum - 1.0f) > 1e-3f) return "vertex " + std::to_string(i) + " weights do not sum to 1";
      }
      return {};
    }
    if (n < 0 || n > kIesMaxClusters) return "a transform table of more than 64";
    for (int32_t i = 0; i < n; ++i) {
      std::string t;
      // Only TRNX records qualify; a plain TRAN of the same name does not.
      if (!fieldName(p + 8 + size_t(i) * kIesNameBytes, kIesNameBytes, t) || !known.pivots.count(t))
        return "cluster transform " + std::to_string(i) + " is no pivot transform written before";
    }
    for (int32_t i = 0; i < w; ++i) {
      // The slot sits behind the weight float. With two transforms, vertex 0 has its slot at 8 + 2
      // * 32 + 4 = 76.
      int32_t slot = s32(p + 8 + size_t(n) * kIesNameBytes + size_t(i) * kIesClusterWeightBytes + 4);
      if (slot >= n) return "vertex " + std::to_string(i) + " names no cluster slot";
    }
    return {};
  }
  if (r.tag == "ANIM") {
    std::string bad = needParent(known.transformsAndJoints, "transform or joint");
    if (!bad.empty()) return bad;
    int32_t k1 = s32(p), k2 = s32(p + 4);
    size_t at = 8;
    // Both key kinds start with the time, so one loop serves them with strides of 16 and 20 bytes.
    // A count below 2 stores nothing, and skipping it leaves the offset where the next kind
    // begins.
    for (auto [count, size] : {std::pair<int32_t, size_t>{k1, 16}, {k2, 20}}) {
      if (count < 2) continue;
      for (int32_t k = 0; k < count; ++k, at += size) {
        for (size_t f = 0; f < size; f += 4)
          if (!std::isfinite(f32(p + at + f))) return "a key value is not finite";
        if (k > 0 && !(f32(p + at) > f32(p + at - size))) return "key times do not increase";
      }
    }
    return {};
  }
  if (r.tag == "ANMB") {
    auto mesh = known.meshes.find(r.parent);
    if (mesh == known.meshes.end() || mesh->second.first != kIesBlend) return "parent is no blend mesh written before";
    int32_t e = s32(p), u = s32(p + 4), k = s32(p + 8);
    // Each key holds one value more than its weights, hence at least 1 value and the limit applied
    // to u - 1.
    if (e < 0 || k < 0 || u < 1 || u - 1 > kIesMaxBlendWeights) return "blend animation counts out of range";
    for (int32_t i = 0; i < e; ++i)
      if (int16_t(s32(p + 12 + 4 * size_t(i))) < 0 || int16_t(s32(p + 12 + 4 * size_t(i))) >= known.meshTargets[r.parent])
        return "a channel drives no blend target of the mesh";
    return {};
  }
  return "unknown tag " + r.tag;
}

}  // namespace

IesRecord iesTransform(const std::string &name, const std::string &parent, const IesXform &x) {
  IesRecord r{"TRAN", name, parent, {}};
  putXform(r.payload, x);
  return r;
}

IesRecord iesPivotTransform(const std::string &name, const std::string &parent, const IesXform &x, V3 pivot) {
  IesRecord r{"TRNX", name, parent, {}};
  putXform(r.payload, x);
  putV3(r.payload, pivot);
  return r;
}

IesRecord iesJoint(const std::string &name, const std::string &parent, const IesJoint &j) {
  IesRecord r{"JOIN", name, parent, {}};
  putXform(r.payload, j.xform);
  put32(r.payload, uint32_t(j.id));
  putV3(r.payload, j.orientation);
  putV3(r.payload, j.rotateAxis);
  putV3(r.payload, j.parentScale);
  // Filler that brings the payload to the 144 bytes iesPayloadSize expects.
  putText(r.payload, "", 64);
  return r;
}

IesRecord iesMaterial(const std::string &name, const IesMaterial &m) {
  IesRecord r{"MATL", name, "", {}};
  put32(r.payload, uint32_t(m.shaderType));
  putV3(r.payload, m.ambient);
  putV3(r.payload, m.diffuse);
  putV3(r.payload, m.emissive);
  putV3(r.payload, m.specular);
  putFloat(r.payload, m.transparency);
  putFloat(r.payload, m.specularity);
  putFloat(r.payload, m.reflectivity);
  // This unread word puts the texture name at byte 68, where checkRecord looks for it.
  put32(r.payload, 0);
  putText(r.payload, m.texture, kMaterialTextureBytes);
  return r;
}

IesRecord iesTexture(const std::string &name, const std::string &file, int32_t flags) {
  IesRecord r{"TEXR", name, "", {}};
  putText(r.payload, file, kTextureFileBytes);
  put32(r.payload, uint32_t(flags));
  putText(r.payload, "", 8);
  return r;
}

// Writes header, groups, primitives, indices and arrays in the order checkMesh walks them. The
// arrays go out at their own lengths, so one that does not match the vertex count, format or
// target count shows up in checkIes as a wrong payload size.
IesRecord iesMesh(const std::string &name, const std::string &parent, const IesMesh &m) {
  IesRecord r{"MESH", name, parent, {}};
  Bytes &b = r.payload;
  put16(b, uint16_t(m.kind));
  put16(b, uint16_t(m.groups.size()));
  put16(b, uint16_t(m.primitives.size()));
  put16(b, m.flags);
  put32(b, uint32_t(m.vertices()));
  // Fills bytes 12 to 31, so that format, targets and index count land at 32, 34 and 36.
  putText(b, "", 20);
  put16(b, uint16_t(m.format));
  put16(b, uint16_t(m.targets));
  put32(b, uint32_t(m.indices.size()));
  put32(b, 0);
  for (const IesGroup &g : m.groups) {
    putText(b, g.material, kIesNameBytes);
    put32(b, uint32_t(g.faces));
    // An unchecked word between the face count at 32 and the primitive count at 40.
    put32(b, 0);
    put32(b, uint32_t(g.primitives));
  }
  for (const IesPrimitive &p : m.primitives) {
    put16(b, uint16_t(p.type));
    put16(b, uint16_t(p.group));
    put16(b, uint16_t(p.first));
    put16(b, uint16_t(p.count));
  }
  for (int32_t i : m.indices) put32(b, uint32_t(i));
  // Array order: positions, normals, texture coordinates, colours, then the blend blocks.
  for (V3 v : m.positions) putV3(b, v);
  for (V3 v : m.normals) putV3(b, v);
  for (V2 v : m.uvs) putV2(b, v);
  for (V4 v : m.colors) putV4(b, v);
  for (V3 v : m.targetPositions) putV3(b, v);
  for (V3 v : m.targetNormals) putV3(b, v);
  return r;
}

// Skin, cluster and animation records carry no name of their own; the parent field names what they
// act on.
IesRecord iesSkin(const std::string &skin, const std::vector<IesSkinWeight> &weights) {
  IesRecord r{"SKIN", "", skin, {}};
  putText(r.payload, "", 40);
  put32(r.payload, uint32_t(weights.size()));
  for (const IesSkinWeight &w : weights) {
    for (int8_t j : w.joint) r.payload.push_back(uint8_t(j));
    for (float f : w.weight) putFloat(r.payload, f);
  }
  return r;
}

IesRecord iesCluster(const std::string &mesh, const std::vector<std::string> &transforms,
                     const std::vector<IesClusterWeight> &weights) {
  IesRecord r{"CLST", "", mesh, {}};
  put32(r.payload, uint32_t(transforms.size()));
  put32(r.payload, uint32_t(weights.size()));
  for (const std::string &t : transforms) putText(r.payload, t, kIesNameBytes);
  for (const IesClusterWeight &w : weights) {
    putFloat(r.payload, w.weight);
    put32(r.payload, uint32_t(w.slot));
  }
  return r;
}

// The overrides change only the stated counts, while the lists alone decide which keys are
// written. Three position keys with posCount 2 give 8 + 48 = 56 bytes, where checkIes expects 8 +
// 32 = 40.
IesRecord iesAnimation(const std::string &node, const std::vector<IesPosKey> &pos, const std::vector<IesRotKey> &rot,
                       std::optional<int32_t> posCount, std::optional<int32_t> rotCount) {
  IesRecord r{"ANIM", "", node, {}};
  put32(r.payload, uint32_t(posCount.value_or(int32_t(pos.size()))));
  put32(r.payload, uint32_t(rotCount.value_or(int32_t(rot.size()))));
  if (pos.size() >= 2)
    for (const IesPosKey &k : pos) putFloat(r.payload, k.time), putV3(r.payload, k.position);
  if (rot.size() >= 2)
    for (const IesRotKey &k : rot) putFloat(r.payload, k.time), putV4(r.payload, k.rotation);
  return r;
}

IesRecord iesBlendAnimation(const std::string &mesh, const std::vector<int32_t> &channelTargets,
                            const std::vector<std::vector<float>> &keys) {
  IesRecord r{"ANMB", "", mesh, {}};
  // The first key's length stands for all keys, so they should be equally long. Without keys, the
  // count falls back to one value per channel plus the extra one.
  size_t values = keys.empty() ? channelTargets.size() + 1 : keys[0].size();
  put32(r.payload, uint32_t(channelTargets.size()));
  put32(r.payload, uint32_t(values));
  put32(r.payload, uint32_t(keys.size()));
  for (int32_t t : channelTargets) put32(r.payload, uint32_t(t));
  for (const std::vector<float> &key : keys)
    for (float f : key) putFloat(r.payload, f);
  return r;
}

// Works the size out from the counts at the payload's start and gives no value for an unknown tag,
// a count it refuses or too few bytes to read the counts. The result may exceed left, so the
// caller has to compare it before using the payload.
std::optional<size_t> iesPayloadSize(const std::string &tag, const uint8_t *p, size_t left) {
  auto need = [&](size_t n) { return left >= n; };
  if (tag == "TRAN") return 40;
  if (tag == "TRNX") return 52;
  if (tag == "JOIN") return 144;
  if (tag == "MATL") return kMaterialBytes;
  if (tag == "TEXR") return kTextureBytes;
  if (tag == "MESH") {
    if (!need(kIesMeshHeaderBytes)) return std::nullopt;
    int16_t kind = s16(p), groups = s16(p + 2), prims = s16(p + 4), format = s16(p + 32), targets = s16(p + 34);
    int32_t v = s32(p + 8), indices = s32(p + 36);
    // A header whose counts are negative has no size.
    if (groups < 0 || prims < 0 || v < 0 || indices < 0 || targets < 0) return std::nullopt;
    // One group, one primitive, 6 indices and 4 vertices of format 0x13 give 44 + 44 + 8 + 24 +
    // 128 = 248.
    return kIesMeshHeaderBytes + kIesGroupBytes * size_t(groups) + kIesPrimitiveBytes * size_t(prims) +
           4 * size_t(indices) + arrayBytes(kind, format, indices, v, targets);
  }
  if (tag == "SKIN") {
    if (!need(44) || s32(p + 40) < 0) return std::nullopt;
    return 44 + kIesSkinWeightBytes * size_t(s32(p + 40));
  }
  if (tag == "CLST") {
    if (!need(8) || s32(p) < 0 || s32(p + 4) < 0) return std::nullopt;
    return 8 + kIesNameBytes * size_t(s32(p)) + kIesClusterWeightBytes * size_t(s32(p + 4));
  }
  if (tag == "ANIM") {
    if (!need(8)) return std::nullopt;
    int32_t k1 = s32(p), k2 = s32(p + 4);
    // A count below 2, negative ones included, adds no key bytes.
    return 8 + (k1 >= 2 ? 16 * size_t(k1) : 0) + (k2 >= 2 ? 20 * size_t(k2) : 0);
  }
  if (tag == "ANMB") {
    if (!need(12)) return std::nullopt;
    int32_t e = s32(p), u = s32(p + 4), k = s32(p + 8);
    if (e < 0 || u < 0 || k < 0) return std::nullopt;
    // Two channels and 3 keys of 3 values take 12 + 8 + 36 = 56 bytes.
    return 12 + 4 * size_t(e) + 4 * size_t(u) * size_t(k);
  }
  return std::nullopt;
}

// Stops at the first problem and returns it with the record's position; an empty string means none
// was found. One Known is carried through the list, which is what enforces the order of
// definitions.
std::string checkIes(const std::vector<IesRecord> &records, const std::set<std::string> &sharedMaterials) {
  Known known;
  // Shared materials count as already written, so a poly group may use one that has no record in
  // this list.
  known.materials = sharedMaterials;
  for (size_t i = 0; i < records.size(); ++i) {
    const IesRecord &r = records[i];
    std::string where = "record " + std::to_string(i) + " (" + r.tag + " " + r.name + "/" + r.parent + "): ";
    std::optional<size_t> size = iesPayloadSize(r.tag, r.payload.data(), r.payload.size());
    if (!size) return where + "unknown tag or counts";
    // Must come before checkRecord, whose reads rely on the exact length.
    if (*size != r.payload.size()) return where + std::to_string(r.payload.size()) + " bytes where the format gives " + std::to_string(*size);
    std::string problem = checkRecord(r, known);
    if (!problem.empty()) return where + problem;
  }
  return {};
}

Bytes encodeIes(const std::vector<IesRecord> &records) {
  Bytes out;
  putText(out, "IES1", kIesHeaderBytes);
  for (const IesRecord &r : records) {
    // Tag, a zero word and two 32-byte names make up the 72 bytes that readIes steps over per
    // record.
    putText(out, r.tag, 4);
    put32(out, 0);
    putText(out, r.name, kIesNameBytes);
    putText(out, r.parent, kIesNameBytes);
    out.insert(out.end(), r.payload.begin(), r.payload.end());
  }
  return out;
}

bool readIes(const Bytes &file, std::vector<IesRecord> &records, std::string &problem,
             const std::set<std::string> &sharedMaterials) {
  records.clear();
  if (file.size() < kIesHeaderBytes || std::memcmp(file.data(), "IES1", 4) != 0) {
    problem = "no IES1 header";
    return false;
  }
  size_t at = kIesHeaderBytes;
  while (file.size() - at >= kIesHeaderBytes) {
    IesRecord r;
    r.tag.assign(reinterpret_cast<const char *>(&file[at]), 4);
    // A name that fills its field without a NUL is refused here rather than shortened, as its last
    // character could not be told from a cut.
    bool named = fieldName(&file[at + 8], kIesNameBytes, r.name) && fieldName(&file[at + 40], kIesNameBytes, r.parent);
    at += kIesHeaderBytes;
    std::string where = "record " + std::to_string(records.size()) + ": ";
    std::optional<size_t> size = iesPayloadSize(r.tag, &file[at], file.size() - at);
    // Checking the size against the remaining bytes keeps the offset within the file, so the
    // unsigned subtraction in the loop condition cannot wrap.
    if (!named || !size || *size > file.size() - at) {
      problem = where + (named ? "unknown tag " + r.tag + " or a payload cut off" : "a name is not terminated");
      return false;
    }
    r.payload.assign(file.begin() + long(at), file.begin() + long(at + *size));
    at += *size;
    records.push_back(std::move(r));
  }
  if (at != file.size()) {
    problem = std::to_string(file.size() - at) + " bytes after the last record";
    return false;
  }
  // Runs last because references can only be judged over the whole list; the records stay filled
  // in if it fails.
  problem = checkIes(records, sharedMaterials);
  return problem.empty();
}

}  // namespace dm
