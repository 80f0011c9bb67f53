// A created dunk from any slot of the user's data (the input's first bytes, the rest of the slot
// zero; the byte after it picks the guards' or the big players' set), assembled over the disc's own
// animation packages. The packages are registered once; the reserved clip and its record, which an
// assembly rebuilds in place, are put back before every input so that no rebuild carries over.
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/viewer/player/CreateDunk.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// One set's package, kept for the program's life (as the game keeps it).
class AnimationSet {
 public:
  AnimationSet(const char *rel, int type) : m_type(type) {
    std::ifstream in(std::string(HOOP_TEST_DISC) + "/HOOPDEMO/GAMEDATA/" + rel, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_buf = std::make_unique<FileBuf>(m_bytes.data(), unsigned(m_bytes.size()));
  }
  // Registered again when something else replaced the set; false when the package is unusable.
  bool ready() {
    const short id = CreateDunk::s_createDunkAnim[0];
    if (!m_reserved || KinematicsModel::GetAnimationClip(m_type, id) != m_reserved) {
      const Package *p = reinterpret_cast<const Package *>(m_bytes.data());
      char *records, *clips;
      unsigned int recordBytes, clipBytes;
      p->GetFile(0, records, recordBytes);
      p->GetFile(1, clips, clipBytes);
      if (!records || !clips ||
          !KinematicsModel::SetModelDatabase(m_type, &PlayerModel::s_boneInfo, clips, records, clipBytes, recordBytes))
        return false;
      m_reserved = KinematicsModel::GetAnimationClip(m_type, id);
      m_record = KinematicsModel::GetSemantics(m_type, id);
      if (!m_reserved || !m_record) return false;
      const char *c = reinterpret_cast<const char *>(m_reserved);
      m_clipBytes.assign(c, c + sizeof(AnimClip) + 8u * m_reserved->GetNumPosKeys() + 10u * m_reserved->GetNumRotKeys());
      std::memcpy(&m_recordBytes, m_record, sizeof m_recordBytes);
    }
    std::memcpy(m_reserved, m_clipBytes.data(), m_clipBytes.size());
    std::memcpy(m_record, &m_recordBytes, sizeof m_recordBytes);
    return true;
  }

 private:
  int m_type;
  std::vector<char> m_bytes;
  std::unique_ptr<FileBuf> m_buf;  // declares the package's memory
  AnimClip *m_reserved = nullptr;
  AnimSemantics *m_record = nullptr;
  std::vector<char> m_clipBytes;
  AnimSemantics m_recordBytes;
};

}  // namespace

HOOP_FUZZ_TARGET(createdunk) {
  static AnimationSet guards("PLAYERS/PGPLAYER.ANI", PlayerModel::ModelTypeGuards),
      bigs("PLAYERS/PFPLAYER.ANI", PlayerModel::ModelTypeBigPlayers);
  const bool big = size > sizeof(CreateDunkData) && (data[sizeof(CreateDunkData)] & 1);
  AnimationSet &set = big ? bigs : guards;
  if (!set.ready()) fuzz::finding("the disc's animation packages cannot be registered");
  CreateDunkData slots[kCreateDunkSlots] = {};
  std::memcpy(&slots[0], data, size < sizeof(CreateDunkData) ? size : sizeof(CreateDunkData));
  const fuzz::MemoryMark mark;
  {
    CreateDunk dunk(big ? CreateDunk::ModelBigPlayers : CreateDunk::ModelGuards,
                    big ? PlayerModel::ModelTypeBigPlayers : PlayerModel::ModelTypeGuards);
    dunk.SetDunkDatabase(slots);
    (void)dunk.IsDunkActive(0);
    if (dunk.AssembleAnimation(0)) (void)dunk.AssembleAnimation(0);  // a second rebuild over the first
  }
  mark.expectUnchanged("the created-dunk assembly");
}
