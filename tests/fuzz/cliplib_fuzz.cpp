// An animation package (file 0 the game records, file 1 the clip library) registered for the model
// type its library names, as the character models do, then every clip and record read through the
// calls the players use. Once the database is cleared, nothing the registration made is left.
#include <cstring>

#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/Quat.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/package.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The calls walk the key streams from the start, so a few of each keep the run fast.
void readClip(const AnimClip &clip, int bones) {
  const float duration = clip.GetDuration();
  (void)clip.GetDistance(), (void)clip.GetSpeed();
  Quat pose[64];  // the whole-mask form writes one rotation for every bit of a 64-bit mask
  Vec3 root;
  clip.Evaluate(duration * 0.37f, root);
  clip.Evaluate(duration * 0.37f, pose, bones);
  clip.Evaluate(duration + 1.0f, pose);
  int a, b;
  clip.FindKeyFramePos(duration, a, b);
  clip.FindKeyFrameRot(duration * 0.5f, bones - 1, a, b);
  (void)clip.CalcTranslation(0, clip.GetLength() * 4096);
}

void readRecord(const AnimSemantics &r) {
  for (auto type : {AnimSemantics::EventBlendIn, AnimSemantics::EventJump, AnimSemantics::EventHang,
                    AnimSemantics::EventFall, AnimSemantics::EventCritical}) {
    (void)r.GetEventFrameFirst(type), (void)r.GetEventFrameLast(type);
  }
  int first, last, start;
  (void)r.GetBallFrames(first, last);
  for (int frame : {0, 1, r.GetFrameCount() / 2, r.GetFrameCount(), 1000}) {
    (void)r.GetHandBallEvent(frame);
    (void)r.GetNextHandBallEvent(frame, start);
    (void)r.GetPrevHandBallEvent(frame, start);
  }
}

}  // namespace

HOOP_FUZZ_TARGET(cliplib) {
  if (size == 0 || size > (16u << 20)) return;
  const fuzz::MemoryMark mark;
  char *block = static_cast<char *>(SimpleMemAllocator::Allocate(unsigned(size)));
  std::memcpy(block, data, size);
  {
    FileBuf buf(block, unsigned(size));
    const Package *package = reinterpret_cast<const Package *>(buf.m_data);
    char *records, *clips;
    unsigned int recordBytes, clipBytes;
    package->GetFile(0, records, recordBytes);
    package->GetFile(1, clips, clipBytes);
    int16_t type = 0;
    if (clips && clipBytes >= 2) std::memcpy(&type, clips, 2);
    BoneInfo *info = type == AnnouncerModel::kModelType ? static_cast<BoneInfo *>(&AnnouncerModel::s_boneInfo)
                                                        : &PlayerModel::s_boneInfo;
    if (records && clips && type >= 1 && type <= 4 &&
        KinematicsModel::SetModelDatabase(type, info, clips, records, clipBytes, recordBytes)) {
      const ModelDatabase *db = KinematicsModel::GetModelDatabase(type);
      for (int id = -1; id <= db->m_numSemantics; ++id) {
        if (const AnimSemantics *r = KinematicsModel::GetSemantics(type, id)) {
          readRecord(*r);
          if (const AnimClip *c = KinematicsModel::GetAnimationClip(type, r->m_clip)) readClip(*c, info->GetNumBones());
        }
      }
      for (int id = 0; id < 400; ++id)
        if (const AnimClip *c = KinematicsModel::GetAnimationClip(type, id)) readClip(*c, info->GetNumBones());
    }
    KinematicsModel::ClearModelDatabase();
  }
  SimpleMemAllocator::Destroy(block);
  mark.expectUnchanged("the clip library");
}
