/*
 * Turns the crowd's basket, block and steal flags into cheers on the bench. Each frame both halves
 * of the model pool go through the same step, with their own event flags and their own chance rule
 * passed in as a lambda. The armed flag, kept per model between frames, limits a lasting event to
 * one roll. The crowd's mood decides whether that roll is certain, likely or unlikely.
 */
#include "game/ai/benchai.h"

#include "game/ai/crowdai.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

BenchAI benchAI;

namespace {

constexpr int kMirroredCheerPair = 2;  // clip 342: mirrored on the away bench, never on the home one
constexpr short kLocked = AnimAction::FlagLockOrientation;
constexpr short kLockedMirrored = AnimAction::FlagLockOrientation | AnimAction::FlagMirrored;

// A pending clip counts as playing, so a clip that is requested but not yet started is not
// replaced.
bool playsNoClip(BenchPlayerModel &model) {
  const Kinematics *k = model.GetKinematics();
  return k->m_playState == Kinematics::Stopped && !k->IsPending();
}

// Certain, 65 % or 25 %.
bool chance(bool certain, bool likely) {
  if (certain) return true;
  return Random.Percent(likely ? 65 : 25);
}

}  // namespace

BenchAI::BenchAI() : m_cheerClips{333, 333, 332, 332, 342, 342} {
  for (int32_t &armed : m_armed) armed = 1;
}

void BenchAI::Update() {
  UpdateHomePlayer();
  UpdateAwayPlayer();
}

template <typename Chance>
void BenchAI::UpdatePlayer(int i, bool event, bool away, Chance cheer) {
  BenchPlayerModel &model = BenchPlayerModel::s_benchPlayer[i];
  int32_t &armed = m_armed[i];
  if (event) {
    if (armed && model.IsIdleActive()) {
      // A failed chance disarms him as well: he waits for a frame without an event.
      armed = 0;
      if (cheer()) {
        const int pair = int(Random.Get(3u));
        // The two entries of a pair lie side by side: pair 2 with model type 2 gives index 4,
        // other types index 5.
        const short clip = m_cheerClips[2 * pair + (model.GetModelType() == 2 ? 0 : 1)];
        short flags;
        if (pair == kMirroredCheerPair)
          flags = away ? kLockedMirrored : kLocked;
        else
          flags = Random.Percent(50) ? kLockedMirrored : kLocked;
        model.PlayAnimation(clip, flags, true);
        if (host::traceEnabled()) host::trace("bench %d cheers clip %d flags %d", i, clip, flags);
      }
    }
  } else if (!armed && model.IsIdleActive()) {
    armed = 1;
  }
  // This also covers a finished cheer: he returns to the idle clips and is armed again, even while
  // the event flag is still set.
  if (!model.IsIdleActive() && playsNoClip(model)) {
    armed = 1;
    model.PlayFluffAnimations();
  }
}

void BenchAI::UpdateHomePlayer() {
  const int half = BenchPlayerModel::s_numPlayers / 2;
  const bool event = CrowdAI::g_bHomeBasket || CrowdAI::g_bHomeBlock || CrowdAI::g_bHomeSteal;
  const bool big = CrowdAI::g_bHome3PtrDunk != 0;
  for (int i = 0; i < half; ++i)
    UpdatePlayer(i, event, false, [big] {
      return chance(CrowdMood::IsWild() || (CrowdMood::IsExcited() && big), CrowdMood::IsExcited() || big);
    });
}

void BenchAI::UpdateAwayPlayer() {
  // The cap is the size of m_armed, which the loop indexes by pool position.
  const int n = BenchPlayerModel::s_numPlayers < 14 ? BenchPlayerModel::s_numPlayers : 14;
  const bool event = CrowdAI::g_bAwayBasket || CrowdAI::g_bAwayBlock || CrowdAI::g_bAwaySteal;
  const bool big = CrowdAI::g_bAway3PtrDunk != 0;
  // Decided once for the whole half.
  const bool excitedAndNoisy = CrowdMood::IsExcited() && CrowdAI::IsCrowdNoisy();
  // An angry crowd makes the away bench certain to cheer, where the home bench needs a wild one.
  for (int i = BenchPlayerModel::s_numPlayers / 2; i < n; ++i)
    UpdatePlayer(i, event, true, [big, excitedAndNoisy] {
      return chance(CrowdMood::IsAngry() || excitedAndNoisy || (CrowdMood::IsExcited() && big),
                    CrowdMood::IsExcited() || big);
    });
}
