/*
 * Drives one body's Kinematics and keeps the static table of animation data, indexed by model
 * type, that feeds it. SetModelDatabase fills a table entry, and SetModelType then binds a model
 * to it by copying its pointers and handing the clip library to Kinematics. Until that binding,
 * GetSemantics on the model answers null and PlayAnimation only prints a message. Table entries
 * are emptied but not freed, so a bound model's m_database pointer keeps pointing at a live entry.
 */
#include "libraries/animation/KinematicsModel.h"

#include "libraries/animation/AnimAction.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "platform/ee/kernel.h"

namespace {

constexpr float kDefaultBlend = 0.3f;  // seconds

}  // namespace

const DefaultBoneInfo DefaultBoneInfo::s_defaultBoneInfo;

float KinematicsModel::s_frameRateScaleGlobal = 1.0f;
std::vector<ModelDatabase *> KinematicsModel::s_database;

AnimClip *ModelDatabase::GetClip(int id) const {
    // The range test comes before the cast to short, and it also turns away negative ids, so a bad
    // id gives null.
    if (!m_clipLibrary || id < 0 || id >= m_clipLibrary->GetNumClips()) return nullptr;
    return m_clipLibrary->GetAnimationClip((short)id);
}

AnimSemantics *ModelDatabase::GetSemantics(int id) const {
    if (!m_semantics || id < 0 || id >= m_numSemantics) return nullptr;
    return m_semantics + id;
}

KinematicsModel::KinematicsModel()
    : m_kinematics(new Kinematics(1)), m_boneInfo(&DefaultBoneInfo::s_defaultBoneInfo) {}

KinematicsModel::KinematicsModel(const BoneInfo *info)
    : m_kinematics(new Kinematics(info->GetNumBones())), m_boneInfo(info) {
    m_kinematics->SetBoneMirrorPairs(info->GetNumBoneMirrorPairs(), info->GetBoneMirrorPairs());
}

KinematicsModel::~KinematicsModel() { delete m_kinematics; }

void KinematicsModel::Update(float dt) {
    // The three rates multiply: a dt of 0.02 with rates 1.5, 0.9 and 1 advances the animation by
    // 0.027. With m_enabled at zero Kinematics gets no update at all.
    if (m_enabled) m_kinematics->Update(dt * m_frameRateScale * m_skeletonRateScale * s_frameRateScaleGlobal);
}

void KinematicsModel::StopAnimation() { m_kinematics->StopAnimation(); }

AnimSemantics *KinematicsModel::GetSemantics(int id) const { return m_database ? m_database->GetSemantics(id) : nullptr; }

void KinematicsModel::PlayAnimation(short id, short flags, bool queue) {
    const AnimSemantics *record = GetSemantics(id);
    if (!record) {
        scePrintf("KinematicsModel: no animation %d for model type %d\n", id, m_type);
        return;
    }
    m_kinematics->PlayAnimation(AnimAction(record, flags, kDefaultBlend, 0.0f), queue);
}

float KinematicsModel::GetAnimTime() const { return m_kinematics->m_action[Kinematics::Incoming].GetTime(); }

float KinematicsModel::SetAnimTime(float t) { return m_kinematics->SetAnimTime(t); }

Vec3 KinematicsModel::GetRootTranslation(int id, int from, int to) const {
    const ClipLibrary *library = m_kinematics->GetClipLibrary();
    const AnimClip *clip = library && id >= 0 && id < library->GetNumClips() ? library->GetAnimationClip((short)id) : nullptr;
    if (!clip) return Vec3::ZERO;
    const Vec3 t = clip->CalcTranslation(from, to);
    const Vec3 &s = m_kinematics->m_modelScale;
    return Vec3(t.x * s.x, t.y * s.y, t.z * s.z);
}

const ModelDatabase *KinematicsModel::Registered(int type) {
    // A type counts as registered only while its entry has bone information, so a slot that was
    // never filled and one emptied by ClearModelDatabase both answer null.
    if (type < 0 || type >= (int)s_database.size()) return nullptr;
    const ModelDatabase *entry = s_database[type];
    return entry && entry->m_boneInfo ? entry : nullptr;
}

int KinematicsModel::SetModelType(int type) {
    const ModelDatabase *entry = Registered(type);
    // Kinematics was built for a fixed number of bones, so a set with another count is refused
    // before any member changes.
    if (!entry || entry->m_boneInfo->GetNumBones() != m_boneInfo->GetNumBones()) return 0;
    m_database = entry;
    m_type = type;
    m_boneInfo = entry->m_boneInfo;
    m_semantics = entry->m_semantics;
    m_kinematics->SetClipLibrary(entry->m_clipLibrary);
    m_kinematics->SetBoneMirrorPairs(m_boneInfo->GetNumBoneMirrorPairs(), m_boneInfo->GetBoneMirrorPairs());
    return 1;
}

int KinematicsModel::SetModelDatabase(int type, BoneInfo *info, void *clips, void *semantics, unsigned int clipBytes,
                                      unsigned int semanticsBytes) {
    if (type < 0 || !info) return 0;
    // The records are read in place, as 2-byte fields.
    if ((uintptr_t)semantics & (alignof(AnimSemantics) - 1)) {
        scePrintf("KinematicsModel: animation records for model type %d not 2-byte aligned\n", type);
        return 0;
    }
    // The new library is built and checked before the table is touched, so a failed call leaves an
    // earlier registration of the type as it was.
    ClipLibrary *library = new ClipLibrary(clips, clipBytes);
    if (!library->IsValid() || library->GetModelType() != type) {
        scePrintf("KinematicsModel: animation library for model type %d %s\n", type,
                  library->IsValid() ? "is of another model type" : "cannot be read");
        delete library;
        return 0;
    }
    // Registering type 4 in an empty table makes five slots, with 0 to 3 null. The vector holds
    // pointers, so growing it does not move the entries.
    if ((int)s_database.size() <= type) s_database.resize(type + 1, nullptr);
    // An entry keeps its address for the program's life: styles and models hold on to it.
    ModelDatabase *&entry = s_database[type];
    if (!entry) entry = new ModelDatabase;
    delete entry->m_clipLibrary;
    entry->m_boneInfo = info;
    entry->m_semantics = static_cast<AnimSemantics *>(semantics);
    // The division drops a partial record at the end of the data. Null semantics give a count of
    // zero, so each lookup by id then answers null.
    entry->m_numSemantics = semantics ? (int)(semanticsBytes / sizeof(AnimSemantics)) : 0;
    entry->m_clipLibrary = library;
    return 1;
}

ModelDatabase *KinematicsModel::GetModelDatabase(int type) {
    ModelDatabase *entry = type >= 0 && type < (int)s_database.size() ? s_database[type] : nullptr;
    return entry && entry->m_boneInfo ? entry : nullptr;
}

AnimClip *KinematicsModel::GetAnimationClip(int type, int id) {
    const ModelDatabase *entry = Registered(type);
    return entry ? entry->GetClip(id) : nullptr;
}

AnimSemantics *KinematicsModel::GetSemantics(int type, int id) {
    const ModelDatabase *entry = Registered(type);
    return entry ? entry->GetSemantics(id) : nullptr;
}

void KinematicsModel::ClearModelDatabase() {
    // The entries themselves stay (models and styles hold on to them); emptied, they register
    // nothing and answer no record and no clip.
    for (ModelDatabase *entry : s_database) {
        if (!entry) continue;
        // ModelDatabase has no destructor, so the library must be deleted before the assignment
        // overwrites the last pointer to it here.
        delete entry->m_clipLibrary;
        *entry = ModelDatabase();
    }
}
