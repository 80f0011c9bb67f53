// The arena's video board: a screen showing one of several pictures, and a scoreboard with the
// game clock, both scores and the period. The board's parts are found in the arena model by name;
// their materials get texture switches of the basket clocks' green digits, kept current every
// frame. The cameras read where the board hangs and how big it is.
#pragma once

#include <cstdint>

#include "libraries/graphics/Bounds.h"
#include "libraries/math/Vec3.h"

class Baskets;
class IeBitmap;
class IeCamera;
class IeNode;
class IeRenderVU;
class IeShader;
class IeTexture;
class IeTextureSwitch;
class IeTransform;

class Jumbotron {
 public:
  enum JumboMode : int32_t {
    JumboDefault = 0,
    JumboLive = 1,     // the display buffer
    JumboCapture = 2,  // the dissolve's capture bitmap
    JumboCapture2 = 3,  // the same, taken anew at every update
    JumboConstr = 4,   // the live game picture of the video-board view
    JumboAnimated = 5,
  };
  // The digit switches, in order.
  enum Digit : int32_t { HomeOnes, HomeTens, HomeHundreds, AwayOnes, AwayTens, AwayHundreds, Period, kDigits };
  static constexpr int kBlank = 10;  // the slot of the blank digit

  Jumbotron();
  virtual ~Jumbotron();
  Jumbotron(const Jumbotron &) = delete;
  Jumbotron &operator=(const Jumbotron &) = delete;

  // Finds the board under the arena's root and takes it out of the root's drawing.
  void init(IeTransform *root);
  // The basket clocks' faces and green digits on the board's clock and score faces.
  void initScoreboard(Baskets *baskets);
  void setMode(JumboMode mode);
  // Once a frame: the capture of mode 3, the score, the pictures of mode 5.
  void update(IeRenderVU *renderer);
  void draw(IeRenderVU *renderer, IeCamera *camera);
  void enable(bool on) { m_enabled = on; }
  void updateScore();

  // The slots a score shows (modulo 1000): hundreds and tens blank while the score is below them.
  static void ScoreDigits(int score, int &hundreds, int &tens, int &ones);
  // The period slot of a 0-based period index: 1 to 4, overtime blank.
  static int PeriodDigit(int quarter);

  JumboMode m_mode = JumboAnimated;
  IeNode *m_board = nullptr;  // "JUMBOGROUP"
  IeTransform *m_mirror = nullptr;
  IeShader *m_screenShader = nullptr;
  IeTexture *m_screenTx = nullptr;
  IeTextureSwitch *m_animation = nullptr;  // nothing gives it pictures: mode 5 stays unlit
  IeTextureSwitch *m_digits[kDigits] = {};
  IeBitmap *m_defaultPicture = nullptr;
  IeBitmap *m_livePicture = nullptr;
  IeBitmap *m_greenDigits[11] = {};
  int32_t m_hasScoreboard = 0;
  int32_t m_hasScreen = 0;
  int32_t m_enabled = 1;
  float m_bottom = 40.0f;  // the board's lowest height, feet
  float m_radius = 25.0f;  // the board's size, feet
  Vec3 m_centre;           // feet
  IeBoundingBox m_screenBox;
  int32_t m_animCounter = 0;

  // The arena's board; null before the arena is loaded.
  static inline Jumbotron *s_instance = nullptr;
};
