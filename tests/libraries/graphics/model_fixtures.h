// Model files for the model reader's tests, written with the disc tool's own writers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/Model.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/ies_writer.h"

namespace model_test {

using dm::IesRecord;

inline dm::IesXform at(float x, float y, float z) {
  dm::IesXform t;
  t.translation = {x, y, z};
  return t;
}

inline dm::IesMaterial plainMaterial(const std::string &texture = "") {
  dm::IesMaterial m;
  m.ambient = {0.5f, 0.5f, 0.5f};
  m.texture = texture;
  return m;
}

// A triangle list of n vertices (n a multiple of 3) on one material, in the
// format given (positions always; normals, UVs and colours by the bits).
inline dm::IesMesh triangleList(int n, const std::string &material, int16_t format = dm::kIesPosition,
                                int16_t kind = dm::kIesMesh) {
  dm::IesMesh m;
  m.kind = kind;
  m.format = format;
  m.groups = {{material, n / 3, 1}};
  m.primitives = {{1, 0, 0, int16_t(n)}};
  for (int i = 0; i < n; ++i) {
    m.indices.push_back(i);
    m.positions.push_back({float(i % 7), float(i / 7), float(i % 3)});
    if (format & dm::kIesNormal) m.normals.push_back({0, 1, 0});
    if (format & dm::kIesUV) m.uvs.push_back({float(i % 2), float(i % 3) / 2});
    if (format & dm::kIesColor) m.colors.push_back({1, 1, 1, 1});
  }
  return m;
}

// A card set of n cards (two positions and colours each) as one line list.
inline dm::IesMesh cardSet(int cards) {
  dm::IesMesh m;
  m.format = dm::kIesPosition | dm::kIesColor;
  m.groups = {{"", 0, 0}};
  m.primitives = {{4, 0, 0, int16_t(2 * cards)}};
  for (int i = 0; i < 2 * cards; ++i) {
    m.positions.push_back({float(i), float(i % 2) * 5, 0});
    m.colors.push_back({0.5f, 0.5f, 0.5f, 1});
  }
  return m;
}

// A mesh of kind 2 to 4 over a triangle list of n vertices.
inline dm::IesMesh deformable(int16_t kind, int n, const std::string &material) {
  return triangleList(n, material, dm::kIesPosition | dm::kIesNormal | dm::kIesUV, kind);
}

// A model with a record of every kind, in an order the reader accepts:
// textures (one of them the light-flare file), materials (one with a dark
// ambient), a transform with two pivot transforms, a two-joint skeleton, a
// plain mesh with a group whose material is missing, a skin with its
// weights, a cluster mesh with its table, a blend mesh with two targets and
// its weight animation, a card set, and key tracks for a joint and for the
// transform.
inline std::vector<IesRecord> allKindsRecords(const std::string &textureFolder) {
  dm::IesMaterial dark = plainMaterial();
  dark.ambient = {0.1f, 0.2f, 0.29f};
  dm::IesJoint hip, knee;
  hip.id = 0;
  hip.xform = at(0, 3, 0);
  knee.id = 1;
  knee.xform = at(0, -1.5f, 0);
  dm::IesMesh plain = triangleList(6, "skinMat", dm::kIesPosition | dm::kIesUV);
  plain.groups = {{"skinMat", 1, 1}, {"missingMat", 1, 1}};
  plain.primitives = {{1, 0, 0, 3}, {1, 1, 3, 3}};
  dm::IesMesh leg = deformable(dm::kIesSkin, 6, "skinMat");
  std::vector<dm::IesSkinWeight> legWeights(6);
  for (int i = 0; i < 6; ++i) {
    legWeights[size_t(i)].joint[0] = int8_t(i < 3 ? 0 : 1);
    legWeights[size_t(i)].weight[0] = i % 3 == 2 ? 0.5f : 1.0f;
    if (i % 3 == 2) legWeights[size_t(i)].joint[1] = int8_t(i < 3 ? 1 : 0), legWeights[size_t(i)].weight[1] = 0.5f;
  }
  dm::IesMesh cluster = deformable(dm::kIesCluster, 3, "dark");
  dm::IesMesh blend = deformable(dm::kIesBlend, 3, "dark");
  blend.format = int16_t(blend.format | dm::kIesTargetPositions | dm::kIesTargetNormals);
  blend.targets = 2;
  for (int v = 0; v < 3; ++v)
    for (int t = 0; t < 2; ++t) {
      blend.targetPositions.push_back({0, float(t + 1), 0});
      blend.targetNormals.push_back({0, 1, 0});
    }
  std::vector<std::vector<float>> blendKeys;
  for (int k = 0; k < 10; ++k) blendKeys.push_back({float(3 * k), float(k) / 9, 1 - float(k) / 9});
  return {
      dm::iesTexture("skinTex", textureFolder + "skin.gst", 3),
      dm::iesTexture("flareTex", "ptlites.gst", 0),
      dm::iesMaterial("skinMat", plainMaterial("skinTex")),
      dm::iesMaterial("flareMat", plainMaterial("flareTex")),
      dm::iesMaterial("dark", dark),
      dm::iesTransform("body", "root", at(0, 1, 0)),
      dm::iesPivotTransform("pivotA", "body", at(1, 0, 0), {0, 0, 0}),
      dm::iesPivotTransform("pivotB", "body", at(-1, 0, 0), {0, 0, 0}),
      dm::iesJoint("hip", "root", hip),
      dm::iesJoint("knee", "hip", knee),
      dm::iesMesh("plainShape", "body", plain),
      dm::iesMesh("legShape", "hip", leg),
      dm::iesSkin("legShape", legWeights),
      dm::iesMesh("clusterShape", "body", cluster),
      dm::iesCluster("clusterShape", {"pivotA", "pivotB"}, {{1.0f, 0}, {0.25f, 1}, {0.0f, -1}}),
      dm::iesMesh("blendShape", "body", blend),
      dm::iesBlendAnimation("blendShape", {0, 1}, blendKeys),
      dm::iesMesh("crowdShape", "body", cardSet(2)),
      dm::iesAnimation("knee", {{0, {0, 0, 0}}, {1, {0, 0.1f, 0}}, {2, {0, 0.2f, 0}}}, {}),
      dm::iesAnimation("body", {{0, {0, 0, 0}}},
                       {{0, {0, 0, 0, 1}}, {0.25f, {0, 0, 0, 1}}, {0.5f, {0, 0, 0, 1}}, {0.75f, {0, 0, 0, 1}}, {1, {0, 0, 0, 1}}}),
  };
}

// A model's records on a disc of the test's own, and the model's loads.
class ModelOnDisc : public ::testing::Test {
 protected:
  void TearDown() override { IeModel::s_path.clear(); }

  // The file MODELS/<name>.ies of the records (or of raw bytes).
  void put(const std::string &name, const std::vector<IesRecord> &records) { putBytes(name, dm::encodeIes(records)); }
  void putBytes(const std::string &name, const dm::Bytes &bytes) { disc.writeData("MODELS/" + name + ".ies", bytes); }
  void putTexture(const std::string &file, const dm::GstImage &image) { disc.writeData(file, dm::encodeGst(image)); }

  FilePath path(const char *name) { return FilePath(name, "MODELS\\"); }

  // The console lines a call printed, without the file buffer's own.
  static std::vector<std::string> messages(const host::TraceCapture &cap) {
    std::vector<std::string> out;
    for (const std::string &l : cap.linesStartingWith("OUT "))
      if (l.rfind("OUT FileBuf:", 0) != 0) out.push_back(l.substr(4));
    return out;
  }

  testdisc::TempDisc disc;
};

// A small texture of one colour; 24-bit images have no alpha.
inline dm::GstImage flatTexture(dm::Rgba c, int psm = dm::kPsmCT24) {
  return dm::directGst(8, 8, psm, 0, 0, [c](int, int) { return c; });
}

}  // namespace model_test
