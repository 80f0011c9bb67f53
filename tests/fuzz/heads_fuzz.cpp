// Head data from arbitrary bytes: the same bytes as a run of hair records, as a delta file deforming
// small meshes, as a head record whose hair is read from them, and as the created players' generic
// records and pivot sets.
#include <cstring>
#include <set>

#include "game/viewer/player/HeadLoader.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(heads) {
  if (size == 0 || size > (4u << 20)) return;
  const fuzz::MemoryMark mark;
  char *block = static_cast<char *>(SimpleMemAllocator::Allocate(unsigned(size)));
  std::memcpy(block, data, size);
  {
    FileBuf buf(block, unsigned(size));
    // Hair records back to back.
    for (int k = 0; k < 16; ++k) {
      IeMesh *mesh = HeadLoader::ReadMeshRecord(&buf, 0, nullptr);
      if (!mesh) break;
      if (int(mesh->indices().size()) > 0 && mesh->vertexCount() == 0) fuzz::finding("indices into no vertices");
      delete mesh;
    }
    // A delta file over meshes of a few sizes, straight and through a map of the same bytes.
    float weights[36];
    for (int i = 0; i < 36; ++i) weights[i] = float(i % 3) - 1.0f;
    HeadLoader loader(0);
    const auto *hdv = reinterpret_cast<const HDVHeader *>(block);
    for (int n : {1, 4, 64}) {
      auto *a = new IeMesh(n, 1, 0, 1), *b = new IeMesh(n, 1, 0, 1);
      loader.BlendHeadAccessory(a, hdv, int(size), weights);
      loader.BlendClusteredHead(a, b, hdv, int(size), weights, reinterpret_cast<const int16_t *>(block), int(size / 2));
      delete a, delete b;
    }
    // A head record, its hair read from the same bytes.
    if (size >= sizeof(HeadData)) {
      HeadData head;
      std::memcpy(&head, block, sizeof head);
      HeadGfx &g = *loader.GetPlayerHead(0);
      g.high = new IeTransform, g.game = new IeTransform, g.holder = new IeTransform;
      FileBuf *const hair = HeadLoader::s_hairModelsFile;
      HeadLoader::s_hairModelsFile = &buf;
      loader.LoadHair(0, &head, nullptr);
      HeadLoader::s_hairModelsFile = hair;
      // The hair meshes, each once however many heads show it, then their instances.
      std::set<IeMesh *> meshes;
      for (IeTransform *t : {g.high, g.game, g.holder}) {
        for (int i = 0; i < t->slotCount(); ++i) {
          if (auto *instance = dynamic_cast<IeMeshInstance *>(t->childAt(i))) meshes.insert(instance->mesh());
          delete t->childAt(i);
        }
        delete t;
      }
      for (IeMesh *m : meshes) delete m;
    }
    // The created players' generic records and pivots.
    FileBuf *const records = HeadLoader::s_cpHeadsDataFile, *const pivots = HeadLoader::s_cpPivotsFile;
    HeadLoader::s_cpHeadsDataFile = HeadLoader::s_cpPivotsFile = &buf;
    HeadData out{};
    for (int tone : {-1, 0, 3, 4, 9, 255})
      for (int guard : {0, 1}) loader.GetCPHeadData(tone, guard, &out);
    Vec3 blended[19];
    for (int set : {0, 1, 7}) loader.BlendPivots(out.m_pivots, set, weights, blended);
    HeadLoader::s_cpHeadsDataFile = records;
    HeadLoader::s_cpPivotsFile = pivots;
  }
  SimpleMemAllocator::Destroy(block);
  mark.expectUnchanged("the head readers");
}
