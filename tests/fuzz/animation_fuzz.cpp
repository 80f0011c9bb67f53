// The animation-file reader over any file, bound below a head of three transforms ("lidL", "jaw",
// and "brow", a group); an animation it accepts is played for a few steps. A refused file leaves
// nothing behind.
#include <vector>

#include "libraries/graphics/AnimFile.h"
#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Transform.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/libraries/graphics/scene_fixtures.h"

HOOP_FUZZ_TARGET(animation) {
  const std::vector<char> bytes(data, data + size);
  IeTransform *root = scene_test::transform(
      "face", {scene_test::transform("lidL"), scene_test::transform("jaw"), scene_test::group("brow")});
  {
    const fuzz::MemoryMark mark;
    IeAnimation *anim = nullptr;
    bool ok;
    {
      IeAnimFile file(fuzz::memoryPath(bytes.data(), bytes.size()));
      ok = file.load(root, anim);
    }
    if (ok != (anim != nullptr)) fuzz::finding("the animation reader's answer and its result disagree");
    if (!ok) {
      mark.expectUnchanged("the animation reader");
    } else {
      anim->setPlayMode(IeAnimation::PlayLoop, 0);
      anim->start(0);
      for (float t : {0.0f, 0.3f, 1.7f, 0.1f, 9.0f}) anim->act(t);
      for (const IeAnimation::AnimChannel &c : anim->channels()) {
        delete c.position;
        delete c.rotation;
      }
      delete anim;
    }
  }
  scene_test::destroyTree(root);
}
