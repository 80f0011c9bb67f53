// The model reader over any file: a whole load, with and without the vertex arrays kept, and a
// selective one of the record families the last byte picks. A refused file leaves nothing behind.
// An accepted one is taken apart as far as the harness can reach, so that a long run does not fill
// the heap (in the game a model lives as long as the program).
#include <set>
#include <vector>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

// What a loaded model made that lives on past the scene tree in the running game (materials,
// textures, the animations): a fuzz run frees it so that accepted files do not fill the heap.
void freeWhatLivesOn(IeModel &model) {
  std::set<IeShader *> shaders;
  for (const auto &[name, shader] : model.materialMap()) shaders.insert(shader);
  for (IeShader *s : shaders) delete s;
  std::set<IeTexture *> textures;
  for (const auto &[name, texture] : model.textureMap()) textures.insert(texture);
  for (IeTexture *t : textures) delete t;
  delete model.skeletalAnimation();
  delete model.animationClip();
}

// One load; true when the model was read. Afterwards everything the load made is freed: the tree
// below the root, the skins (held by the skinned skeleton's sets, not as its children), the nodes
// left detached (the skeleton among them), and what lives on.
bool loadOnce(const std::vector<char> &bytes, int mask) {
  IeTransform root;
  bool ok;
  std::vector<IeNode *> apart;
  {
    IeModel model(fuzz::memoryPath(bytes.data(), bytes.size()));
    ok = mask < 0 ? model.load(&root, mask == -2) : model.loadSelective(&root, mask);
    if (ok) {
      std::set<IeNode *> seen;
      if (IeSkinnedSkeleton *skinned = model.skinnedSkeleton())
        for (int set = 0; set < skinned->skinSetCount(); ++set)
          for (IeNode *skin : skinned->skinSet(set))
            if (seen.insert(skin).second) apart.push_back(skin);
      for (const auto &[name, object] : model.nodeMap()) {
        auto *node = dynamic_cast<IeNode *>(object);
        if (node && node != &root && !node->parent() && seen.insert(node).second) apart.push_back(node);
      }
      freeWhatLivesOn(model);
    }
  }
  for (int i = 0; i < root.slotCount(); ++i)
    if (IeNode *c = root.childAt(i)) scene_test::destroyTree(c);
  for (IeNode *node : apart) scene_test::destroyTree(node);
  return ok;
}

}  // namespace

HOOP_FUZZ_TARGET(model) {
  const std::vector<char> bytes(data, data + size);
  const int selective = size ? data[size - 1] & 15 : 0;
  for (int mask : {-1, -2, selective}) {
    const fuzz::MemoryMark mark;
    if (!loadOnce(bytes, mask)) mark.expectUnchanged("the model reader");
  }
}
