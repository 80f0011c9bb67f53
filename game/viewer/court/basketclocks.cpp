// The clocks on the backboards: a shot clock of two red digits and a game clock of four green
// digit positions and a separator. Each face is a shader of the board model whose texture is a
// switch holding one bitmap a digit; both baskets share the shaders, so both show the same values.
#include <string>

#include "game/ai/gameglobals.h"
#include "game/viewer/court/baskets.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/stats/lowmem.h"

namespace {

const char *const s_redNumName[11] = {"rzero.gst", "rone.gst", "rtwo.gst",   "rthree.gst", "rfour.gst", "rfive.gst",
                                      "rsix.gst",  "rseven.gst", "reight.gst", "rnine.gst",  "rnone.gst"};
const char *const s_grnNumName[11] = {"gzero.gst", "gone.gst", "gtwo.gst",   "gthree.gst", "gfour.gst", "gfive.gst",
                                      "gsix.gst",  "gseven.gst", "geight.gst", "gnine.gst",  "gnone.gst"};

// Blank faces: slot 3 of the shot tens, slot 7 of the first game digit, slot 10 of the shot units
// and of the last game digit.
constexpr int kShotTensBlank = 3, kGameFirstBlank = 7, kUnitsBlank = 10;

// A copy of a loaded digit for a further switch (none when the digit is missing).
IeBitmap *copyOf(IeBitmap *b) { return b ? b->clone() : nullptr; }

void attach(IeTextureSwitch *sw, IeBitmap *b, int slot) {
  if (b) sw->attachBitmapAt(b, slot);
}

// The face's shader gets the switch. The texture it had stays with the model's texture map: faces
// may share one (every face of a blank clock can), and the map still names it. False when the
// model has no such face.
bool giveFace(IeModel *model, const char *face, IeTextureSwitch *sw) {
  IeShader *shader = model ? model->findShader(face) : nullptr;
  if (!shader) return false;
  shader->setTexture(sw);
  return true;
}

void show(IeTextureSwitch *sw, int slot) {
  if (sw) sw->setActive(slot);
}

// Whole seconds of a clock, a started second counting as a full one.
int wholeSeconds(int seconds, int tenths) { return (seconds * 10 + tenths + 9) / 10; }

bool shotClockRuleOn() { return Rules != nullptr && Rules->m_rule[LowmemRules::ShotClock] != 0; }

}  // namespace

void Baskets::SetupShotClock(IeModel *model) {
  m_shotTx[0] = new IeTextureSwitch(4);
  m_shotTx[1] = new IeTextureSwitch(11);
  for (int d = 0; d < 10; ++d) {
    IeBitmap *digit = IeTexture::loadBitmap(s_redNumName[d]);
    attach(m_shotTx[0], digit, d);
    attach(m_shotTx[1], copyOf(digit), d);
    m_redDigits[d] = digit;
  }
  IeBitmap *blank = IeTexture::loadBitmap("rnone.gst");
  attach(m_shotTx[0], blank, kShotTensBlank);
  attach(m_shotTx[1], copyOf(blank), kUnitsBlank);
  m_redDigits[10] = blank;
  if (!giveFace(model, "SHOT1", m_shotTx[0])) return;
  giveFace(model, "SHOT2", m_shotTx[1]);
}

void Baskets::SetupGameClock(IeModel *model) {
  m_gameTx[0] = new IeTextureSwitch(8);
  m_gameTx[1] = new IeTextureSwitch(10);
  m_gameTx[2] = new IeTextureSwitch(10);
  m_gameTx[3] = new IeTextureSwitch(11);
  m_pointTx = new IeTextureSwitch(2);
  for (int d = 0; d < 10; ++d) {
    IeBitmap *digit = IeTexture::loadBitmap(s_grnNumName[d]);
    attach(m_gameTx[0], digit, d);
    for (int i = 1; i < 4; ++i) attach(m_gameTx[i], copyOf(digit), d);
    m_greenDigits[d] = digit;
  }
  IeBitmap *blank = IeTexture::loadBitmap("gnone.gst");
  attach(m_gameTx[0], blank, kGameFirstBlank);
  attach(m_gameTx[3], copyOf(blank), kUnitsBlank);
  m_greenDigits[10] = blank;
  attach(m_pointTx, IeTexture::loadBitmap("gcolon.gst"), 0);
  attach(m_pointTx, IeTexture::loadBitmap("gpoint.gst"), 1);
  const char *const faces[4] = {"GAME1", "GAME2", "GAME3", "GAME4"};
  if (!giveFace(model, faces[0], m_gameTx[0])) return;
  for (int i = 1; i < 4; ++i) giveFace(model, faces[i], m_gameTx[i]);
  giveFace(model, "POINT", m_pointTx);
}

void Baskets::UpdateClocks() {
  UpdateShotClock();
  UpdateGameClock();
}

void Baskets::UpdateShotClock() {
  if (!m_shotTx[0] || !m_shotTx[1]) return;
  const int shot = wholeSeconds(GameGlobals::g_nShotClockSeconds, GameGlobals::g_nShotClockTenths);
  auto darken = [this] {
    if (!m_shotLit) return;
    m_shotLit = 0;
    show(m_shotTx[0], kShotTensBlank);
    show(m_shotTx[1], kUnitsBlank);
  };
  if (!shotClockRuleOn() && !GameGlobals::g_bInManFreeThrow) {
    darken();
    return;
  }
  if (!GameGlobals::g_bShotClockOn) {
    darken();
    return;
  }
  if (!m_shotLit) {
    // Dark because the game clock had less time left than the shot clock: lit again once the shot
    // clock is below the whole remaining game time (minutes included), or the game clock has run
    // out.
    const int game = GameGlobals::g_iTimeRemainingMinutes * 60 +
                     wholeSeconds(GameGlobals::g_iTimeRemainingSeconds, GameGlobals::g_iTimeRemainingTenths);
    if (!(shot < game || game == 0)) return;
    m_shotLit = 1;
    m_lastShot = -1;
  }
  if (shot != m_lastShot) {
    m_lastShot = int8_t(shot);
    show(m_shotTx[0], shot / 10);
    show(m_shotTx[1], shot % 10);
  }
}

void Baskets::UpdateGameClock() {
  if (!m_gameTx[0]) return;
  const int m = GameGlobals::g_iTimeRemainingMinutes, s = GameGlobals::g_iTimeRemainingSeconds;
  const int t = GameGlobals::g_iTimeRemainingTenths;
  const bool force = m_replayRunning != 0;
  if (m > 0 && s >= 0) {
    show(m_pointTx, 0);
    bool seconds = false;
    if (m != m_lastMinutes || force) {
      show(m_gameTx[0], m < 10 ? kGameFirstBlank : m / 10);
      show(m_gameTx[1], m % 10);
      // Back from the last-minute form the seconds go where the minutes were shown.
      seconds = m_lastMinutes == 0;
      m_lastMinutes = int8_t(m);
    }
    if (s != m_lastSeconds || force || seconds) {
      show(m_gameTx[2], s / 10);
      show(m_gameTx[3], s % 10);
      m_lastSeconds = int8_t(s);
    }
    return;
  }
  m_lastMinutes = 0;
  show(m_pointTx, 1);
  if (s != m_lastSeconds || force) {
    show(m_gameTx[0], s / 10);
    show(m_gameTx[1], s % 10);
    m_lastSeconds = int8_t(s);
  }
  if (t != m_lastTenths || force) {
    show(m_gameTx[2], t);
    show(m_gameTx[3], kUnitsBlank);
    m_lastTenths = int8_t(t);
  }
}

void Baskets::GetClockTx(IeTexture **out) const {
  for (int i = 0; i < 4; ++i) out[i] = m_gameTx[i];
  out[4] = m_pointTx;
}

void Baskets::GetGreenBitmaps(IeBitmap **out) const {
  for (int i = 0; i < 11; ++i) out[i] = m_greenDigits[i];
}

void Baskets::GetRedBitmaps(IeBitmap **out) const {
  for (int i = 0; i < 11; ++i) out[i] = m_redDigits[i];
}
