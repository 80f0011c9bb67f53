#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "libraries/utilities/filepath.h"

class FileBuf;
class IeAnimation;
class IeNode;
class IeObject;
class IeShader;
class IeSkeletalAnimation;
class IeSkeleton;
class IeSkinnedSkeleton;
class IeTexture;
class IeTransform;

// The 44-byte header of a MESH record, as read.
struct MeshHeader {
  int16_t kind = 0;  // 1 mesh, 2 skin, 3 cluster mesh, 4 blend mesh
  int16_t groups = 0;
  int16_t primitives = 0;
  uint16_t flags = 0;  // bit 0 reflective
  int32_t vertices = 0;
  int16_t format = 0;
  int16_t targets = 0;
  int32_t indices = 0;  // 0 with kind 1: a card set
};

// Reads one IES model file into the scene graph below a root the caller
// gives, and keeps what it built findable by name: nodes, materials,
// textures, the skeleton, the skinned skeleton and the model's animations.
// The model owns none of it.
//
// The file is a flat run of tagged records that refer to each other by name.
// Before anything is built the whole file is checked: every count against
// the bytes left and the arrays it sizes, every index against its array,
// every name within its field, every tag known. A file that fails prints
// "model file corrupted. Load aborted." and builds nothing.
class IeModel {
 public:
  // Mask bits of loadSelective.
  static constexpr int kHierarchy = 1;  // TRAN, TRNX, JOIN; the root registered
  static constexpr int kGeometry = 2;   // MESH, SKIN, CLST
  static constexpr int kMaterials = 4;  // MATL, TEXR; the maps emptied first
  static constexpr int kAnimation = 8;  // ANIM, ANMB

  static const char *const ROOT_NAME;           // "root"
  static const char *const SKELETON;            // "~~SN~~"
  static const char *const SKINNED_SKELETON;    // "~~SS~~"
  static const char *const SKELETAL_ANIMATION;  // "~~SA~~"
  static const char *const ANIMATION_CLIP;      // "~~AC~~"
  static const char *const DEFAULT_SHADER;      // "~~DS~~"
  static const char *const SKELETON_NAME;       // "skeleton"
  static const char *const SKINSKEL_NAME;       // "skinskel"
  static const char *const extension;           // ".ies"

  IeModel();
  explicit IeModel(const FilePath &path);
  ~IeModel();
  IeModel(const IeModel &) = delete;
  IeModel &operator=(const IeModel &) = delete;

  // Opens the file and stands on its first record; a name without a folder
  // takes s_path, a name without a dot takes ".ies".
  bool open(const FilePath &path);
  void close();
  // The file the next load reads (one loader can read several files in turn).
  void setPath(const FilePath &path) { m_path = path; }
  // Everything in the model's file below root (null: top-level nodes stay
  // detached). keepArrays keeps the vertex arrays of meshes, cluster meshes
  // and card sets after their packets are built.
  bool load(IeTransform *root, bool keepArrays);
  // Only the record families of the mask; the others are passed over.
  bool loadSelective(IeTransform *root, int mask);
  // The skin meshes of another file into skin set `skinSet` of the skinned
  // skeleton an earlier load built; hidden unless visible.
  bool loadAltSkins(const FilePath &path, int skinSet, bool visible);

  // Lookups that miss add nothing.
  IeNode *findNode(const std::string &name) const;
  IeShader *findShader(const std::string &name) const;
  IeTexture *findTexture(const std::string &name) const;
  IeSkeleton *skeleton() const;
  IeSkinnedSkeleton *skinnedSkeleton() const;
  IeSkeletalAnimation *skeletalAnimation() const;
  // The transform animation ("~~AC~~"); it is an action, which no object
  // map can hold, so it has its own slot beside the node map.
  IeAnimation *animationClip() const { return m_clip; }
  // The node map itself: nodes, and the skeletal animation under its key.
  const std::map<std::string, IeObject *> &nodeMap() const { return m_nodes; }
  // The materials and textures the records made, by record name (not counted: they live as long
  // as the meshes that use them).
  const std::map<std::string, IeShader *> &materialMap() const { return m_materials; }
  const std::map<std::string, IeTexture *> &textureMap() const { return m_textures; }

  // The node becomes a child of the node registered under parentName; an
  // unknown name gets an empty entry and the node stays detached.
  void attachToScene(IeNode *node, const std::string &parentName);

  // Record readers: each stands after its record header (s_header) and
  // consumes exactly its payload.
  void readTransformRecord();
  void readPivotTransformRecord();
  void readJointRecord();
  void readMaterialRecord();
  void readTextureRecord();
  void readMeshRecord();
  void readCardSet(MeshHeader &header);
  void readSkinRecord();
  void readClusterRecord();
  void readAnimationRecord();
  void readBlendAnimationRecord();
  // Passing over one payload without building anything.
  void skipMeshRecord();
  void skipSkinRecord();
  void skipClusterRecord();
  void skipAnimationRecord();
  void skipBlendAnimationRecord();

  static std::string s_path;
  static const uint8_t *s_header;
  static bool s_retainVertexArrays;

 private:
  // The whole open file checked before anything is built; jointLimit is the
  // joint count of the skeleton an earlier load left (0: none).
  bool checkFile(int jointLimit);
  // The record loop over the open file; handle gets each record's tag code
  // with the file after its header. False (with the message) when a record
  // cannot be sized.
  template <class Handle>
  bool readRecords(Handle handle);
  bool corrupt();
  void finishSkeleton();
  // The payload of the record whose header s_header holds.
  std::string recordName() const;
  std::string parentName() const;
  // Reads exactly n bytes; the checked file always has them.
  void readBytes(void *dst, size_t n);
  // Up to count elements straight into an object's array (never past it).
  template <class T>
  void readArray(std::vector<T> &array, size_t count);
  int jointTable(IeSkinnedSkeleton *skinned) const;
  void skip(size_t n);
  void skipPayload(const char *tag);
  void clearNodes();
  // The entry of a name, added empty when missing.
  IeObject *&entry(const std::string &name);
  IeShader *materialFor(const std::string &name);

  FilePath m_path;
  FileBuf *m_file = nullptr;  // owned; null while closed
  std::map<std::string, IeObject *> m_nodes;
  std::map<std::string, IeShader *> m_materials;
  std::map<std::string, IeTexture *> m_textures;
  IeAnimation *m_clip = nullptr;  // "~~AC~~"
  // The folder and name open completed.
  std::string m_folder, m_name;
};
