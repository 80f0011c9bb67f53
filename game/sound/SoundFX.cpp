/*
 * Turns gameplay and menu triggers into numbered sounds of the general bank. TriggerSoundFX picks
 * the sound, volume and pan, hands them to vlsoundMgr and may then ask TriggerGrunt for a second
 * sound. Floor, rim and backboard sounds share one frame gate, and their volumes come from offsets
 * that are lowered here with each sound but not set back. Variants are drawn from the shared
 * random generator.
 */
#include "game/sound/SoundFX.h"

#include <cstdlib>

#include "game/ai/ball.h"
#include "game/sound/Comment.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/utilities/ul_rand.h"

SoundFX soundFX;

const int s_iReplayTransPitchTable[4] = {2048, 1792, 2048, 1792};

namespace {

constexpr int kVolume = 626;
constexpr int kDunkVolume = 826;
constexpr int kJumpShotNetVolume = 676;
constexpr int kDefaultPan = -1;

int r(unsigned int n) { return int(Random.Get(n)); }

}  // namespace

bool SoundFX::PlayBallBounceSound() {
  uint32_t f = FrameViewer::s_frame;
  // Unsigned subtraction keeps the distance right when the frame counter wraps: from 0xFFFFFFFE to
  // 5 is 7 frames, still refused.
  uint32_t d = f - uint32_t(m_lastBounceFrame);
  m_lastBounceFrame = int32_t(f);
  return d > 7;
}

void SoundFX::UpdateBallBounceVolume(int *offset) {
  *offset -= 50;
  // From 0, five calls reach -250; the sixth would give -300 and is held at -276, so the volume
  // settles at 626 - 276 = 350.
  if (std::abs(*offset) >= 276) *offset = -276;
}

void SoundFX::TriggerGrunt(int kind) {
  if (!m_bEnabled) return;
  // Drawn before the kind is looked at, so any kind uses up one random number here.
  int v = r(2);
  int id = kind == 1 ? 41 + v : kind == 2 ? 43 + v : 0;
  SoundInfo info;
  info.Set(kVolume, vlsoundMgr.GetFrontPan(), 0);
  vlsoundMgr.PlayGameSound(id, &info);
}

void SoundFX::TriggerSoundFX(SoundFXTrigger trigger) {
  if (!m_bEnabled || trigger < 0 || trigger >= SfxTriggerCount) return;
  // Counted before the rate gate, so a bounce that is dropped still counts, while a request made
  // with sound disabled does not.
  ++m_triggered[trigger];
  int id = -1, volume = kVolume, pan = kDefaultPan, grunt = 0;
  switch (trigger) {
    case SfxCollision:
      id = 33 + r(2);
      if (r(2) == 1) grunt = 1;
      break;
    case SfxFall: id = 29 + r(4); break;
    case SfxDunk:
      id = 15 + r(6);
      volume = kDunkVolume;
      if (r(2) == 1) grunt = 2;
      break;
    case SfxKnockedFree:
      id = 0;
      grunt = 1;
      break;
    case SfxBounce:
      // Leaving here uses no random number and does not lower the volume for the next bounce.
      if (!PlayBallBounceSound()) return;
      id = 1 + r(5);
      // A free ball gets quieter bounce by bounce; a dribble keeps its level.
      if (!BallModel::s_ballmodel[0].m_state.m_inHand) {
        volume = kVolume + m_floorBounceVolOffset;
        // Lowered after use: starting from offset 0, the first free bounce plays at 626 and the
        // second at 576.
        UpdateBallBounceVolume(&m_floorBounceVolOffset);
      }
      break;
    case SfxTip: id = 6; break;
    case SfxCatch: id = 7; break;
    case SfxSwish: {
      int shot = Comment::g_eshot;
      const t_BallFlight &flight = t_Ball::g_gameBall.m_flight;
      if ((shot == 8 || shot == 9) && !flight.m_rim && !flight.m_board)
        id = 14;  // a clean three or desperation shot
      else
        id = 12 + r(2);
      volume = shot <= 9 ? kJumpShotNetVolume : kVolume;
      break;
    }
    case SfxRim:
    case SfxBackboard:
      // The gate is the one floor bounces use, so a rim hit three frames after a floor bounce is
      // silent. Rim and board also share one volume offset.
      if (!PlayBallBounceSound()) return;
      id = trigger == SfxRim ? 11 : 9;
      volume = kVolume + m_hoopBounceVolOffset;
      UpdateBallBounceVolume(&m_hoopBounceVolOffset);
      break;
    case SfxWhistle:
      id = 39;
      pan = vlsoundMgr.GetFrontPan();
      break;
    case SfxUnused11: id = 35; break;
    case SfxFreeThrowRelease: id = 36; break;
    case SfxBuzzer: id = 37; break;
    case SfxShotClockZero: id = 38; break;
    case SfxRunStart:
      id = 21 + r(5);
      pan = vlsoundMgr.GetFrontPan();
      break;
    case SfxLanding:
      id = 26 + r(3);
      pan = vlsoundMgr.GetFrontPan();
      break;
    case SfxReplaySwoosh:
      // The logo transition's path picks the pitch; it has only its first path here.
      vlsoundMgr.PlayReplaySwoosh(s_iReplayTransPitchTable[0]);
      // Leaves before the common play call, since PlayReplaySwoosh starts the sound itself and
      // tracks its handle.
      return;
    case SfxMenuCursor: id = 10; break;
    case SfxMenuValue: id = 8; break;
    case SfxUnused20: id = 38; break;
    case SfxMenuPushPop: id = 2; break;
    case SfxMenuConfirm: id = 1; break;
    case SfxTriggerCount: return;
  }
  SoundInfo info;
  info.Set(volume, pan, 0);
  vlsoundMgr.PlayGameSound(id, &info);
  if (grunt) TriggerGrunt(grunt);
}
