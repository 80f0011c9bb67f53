// The on-screen display's layers and the services they share: a stack of modal layers fed with one
// controller's input a frame, the display's one PolyBank and one Text, the images, team logos and
// fonts loaded at start-up, the bracket every layer draws inside, and shared text, frame, period,
// clock and roster helpers. Everything here is static and lives for the whole program.
#pragma once

#include <cstdint>

#include "libraries/utilities/polybank.h"
#include "libraries/utilities/text.h"

class BallMesh;
class BallShadow;
class IeBitmap;
class IePalette;
class IeTransform;
class Package;

class OSD {
 public:
  // The forms of the period text: short ("1st"), long ("1st Qtr"), period end ("End of 1st Qtr").
  enum Quarter : int32_t { QuarterShort = 0, QuarterLong = 1, QuarterEnd = 2 };
  static constexpr int kStackSize = 10;
  static constexpr int kBitmaps = 15;
  static constexpr int kHomeLogo = 11, kAwayLogo = 12;
  static constexpr int kLogoSize = 128, kLogoBytes = kLogoSize * kLogoSize;
  // Team ids from this one on are development-league teams, whose logos have a file of their own.
  static constexpr int kFirstDevelopmentTeam = 31;

  // Onto the top of the stack, operated by that side; a full stack refuses it.
  static void Push(OSD *layer, int side);
  int Operate() { return VirtualOperate(); }
  // VirtualDraw inside the draw bracket.
  void Draw();
  // One frame of input to the top layer; finished layers are popped first, except one operated by
  // its own side. An empty stack gives MenuResumePlay.
  static int OperateMenu(unsigned pad, unsigned newPresses, unsigned held, int side);
  // The top layer, then the menu system.
  static void DrawMenu();
  // Start-up: the small 3-D ball, the menu system, then the bank and text, the display's images, the
  // two team logos and the fonts from "POP.TEX". What cannot be read is left empty, with a message.
  static void Init();
  // The same from the display's package (null: nothing to load).
  static void LoadDisplay(const Package *pack);
  // A side's logo: a development-league team's from "qvtmLogos.dat" at (id - 31) x 16384, any other
  // from "smLogos.dat" at id x 16384, each side by its own id. Null (with a message) when the file
  // does not hold it or there is no palette.
  static IeBitmap *LoadTeamLogo(const Package *pack, IePalette *palette, int teamId);
  // The draw bracket: saves the bank colour and the text's shadow, font, colour and fixed spacing,
  // then sets opaque white, shadow on and the small font. Not re-entrant.
  static void BeginDraw();
  static void EndDraw();
  // One string in colour c, small or statistics-panel font, left-aligned or centred, without shadow
  // and with the font's gap widened; the pen x after it.
  static float DrawText(UniColor c, float x, float y, const char *text, int smallFont, int leftAlign);
  // A frame of thickness t round r in the bank's colour.
  static void DrawFlatFrame(RECT r, int t);
  // The roster index of the player at a line-up slot (0..11) of the side; -1 for a slot outside
  // the line-up.
  static int GetPlayerIndex(int slot, int side);
  static const char *GetQuarterString(Quarter form);
  // The game clock, "%d:%02d" from a minute up, else "%d.%d"; one buffer, overwritten by each call.
  static char *GetTimeString();
  // The display's images and fonts dropped (a test's display goes).
  static void Shutdown();
  // The small 3-D ball from the ball textures' package and its shadow from the shadow textures'
  // package, once for the program's life; without a package that part is left out.
  static void LoadBall(const Package *ballPack, const Package *shadowPack);
  // The small ball with its shadow resting on the court at p (inches along the court's x and z
  // axes), through the 3-D renderer and the shared camera; orange when selected, else light grey.
  // The last argument changes nothing.
  static void DrawBall(const Point &p, int selected, int);

  virtual void VirtualDraw() = 0;
  virtual int VirtualOperate();
  virtual void VirtualOnPush() {}
  virtual void VirtualOnPop() {}

  int32_t m_iTeam = 0;  // the side of the controller that operates the layer
  int32_t m_bDone = 0;  // finished: popped by the next OperateMenu

  static OSD *g_aposd[kStackSize];
  static int32_t g_iStack;
  static uint32_t g_iController, g_iButtons, g_iButtonsDown;
  static PolyBank g_polybank;
  static Text g_text;
  static PolyBank *g_ppolybank;
  static Text *g_ptext;
  static IeBitmap *g_pBitmap[kBitmaps];
  static IePalette *g_logoPalette;
  static UniColor g_bPolyColorSave, g_colorTextSave;
  static int32_t g_bDropShadowSave, g_iFontIndexSave, g_iFixedSpacingSave;
  // Text buffer of the pop-ups: characters 0, 48 and 96 for a frame's drawing, 192 and 240 for
  // texts that must last as long as their pop-up.
  static char g_aszBuf[288];
  static IeTransform *g_ballTrans;
  static BallMesh *g_ballMesh;
  static BallShadow *g_ballShadow;

 protected:
  ~OSD() = default;
};
