/*
 * Keeps the announcers moving by playing randomly chosen clips back to back. InitAnns binds people
 * to models and must run first, since an announcer without a model is skipped. ProcessAnns then
 * counts down each clip's frames and, at zero, draws an action that t_AnnAction starts on the
 * owner's model.
 */
#include "game/ai/announcer.h"

#include "game/ai/gamestate.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/utilities/ul_rand.h"

t_Ann AnnMgr::Ann[AnnMgr::kAnns];
int32_t AnnMgr::s_counter[AnnMgr::kAnns] = {};

namespace {

// The announcers' clip of an action, or null.
AnimClip *clipOf(int action) { return KinematicsModel::GetAnimationClip(AnnouncerModel::kModelType, action); }

}  // namespace

void t_AnnAction::Init(t_Ann *owner) {
  m_owner = owner;
  m_action = Idle;
  m_hand = 0;
  m_frameRate = 0.0f;
}

// Both checks come before any change, so a failed start leaves m_action and the running clip as
// they were.
bool t_AnnAction::Start(int action, int flags) {
  HumanModel *model = m_owner ? m_owner->m_model : nullptr;
  if (!model || !clipOf(action)) return false;
  m_action = action;
  SequenceInfo request{action, SequenceInfo::Hand(m_hand)};
  model->PlayAnimation(request, 0, short(flags), false);
  model->m_frameRateScale = GetPlayerAdjustedFrameRate(1.0f);
  return true;
}

bool t_AnnAction::SetActionIdle(int flags) { return Start(Idle, flags); }
bool t_AnnAction::SetActionCheckEarPiece(int flags) { return Start(CheckEarPiece, flags); }
bool t_AnnAction::SetActionShufflePapers(int flags) { return Start(ShufflePapers, flags); }

bool t_AnnAction::SetAction(int action, int flags) {
  if (action == CheckEarPiece) return SetActionCheckEarPiece(flags);
  if (action == ShufflePapers) return SetActionShufflePapers(flags);
  return SetActionIdle(flags);
}

float t_AnnAction::GetPlayerAdjustedFrameRate(float factor) {
  m_frameRate = factor;
  return factor;
}

// The action needs its owner to reach the model; without it every Start fails.
void t_Ann::Init(AnnouncerModel *model, int index) {
  Person::Init(model, index);
  m_action.Init(this);
}

void t_Ann::Setup() { Person::Setup(); }

void AnnMgr::InitAnns() {
  const int count = AnnouncerModel::s_numAnnouncers < kAnns ? AnnouncerModel::s_numAnnouncers : kAnns;
  for (int i = 0; i < count; ++i) {
    Ann[i].Init(&AnnouncerModel::s_announcerModel[i], i);
    Ann[i].Setup();
    // Links the first announcer to the second when there are two; otherwise the chain ends at
    // once.
    Ann[i].m_next = i == 0 && count > 1 ? &Ann[1] : nullptr;
    // Zero makes the next unpaused ProcessAnns call draw a clip.
    s_counter[i] = 0;
  }
}

void AnnMgr::ProcessAnns(bool /*firstPass*/) {
  // Returning here also freezes the counters, so a pause does not shorten the wait.
  if (GameState.IsGamePaused()) return;
  const int count = AnnouncerModel::s_numAnnouncers < kAnns ? AnnouncerModel::s_numAnnouncers : kAnns;
  for (int i = 0; i < count; ++i) {
    if (!Ann[i].m_model) continue;
    if (s_counter[i] > 0) {
      --s_counter[i];
      continue;
    }
    const int action = int(Random.Get(unsigned(t_AnnAction::kActions)));
    // A clip missing from the library is not played: the next frame draws again.
    if (!Ann[i].m_action.SetAction(action, kActionFlags)) continue;
    const AnimClip *clip = clipOf(Ann[i].m_action.m_action);
    // Seconds become frames at 30 per second, rounded to nearest: 2.51 s gives 75. The next 75
    // calls count down and the one after draws again.
    s_counter[i] = clip ? int32_t(clip->GetDuration() * 30.0f + 0.5f) : 0;
  }
}
