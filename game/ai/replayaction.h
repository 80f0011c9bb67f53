// The replay director: plays the automatic instant replay after a made basket. It pauses the
// match, picks one of four styles (half speed, quarter speed over the last 75 frames, real time with
// a freeze at the release, or a speed that eases down around the release), moves the playback
// position every frame, sprinkles short flashes over the picture, asks the camera director for the
// replay camera and its spin, and ends at the newest frame or at CROSS or START.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class ReplayAction {
 public:
  enum PlayMode { RealTime = 0, HalfSpeed = 1, QuarterSpeed = 2, Eased = 3, Freeze = 4 };

  // Arms and starts a replay.
  static void Init();
  // Places it: the release of the camera director's focus player, the style, the start.
  static void Start();
  // Once a frame, after the camera director and before the models.
  static void Update();
  // Ends it: the models return to the newest frame and recording resumes.
  static void Stop();
  // The style for a draw r of 0..99.
  static int ChooseMode(int r);

  static inline int32_t active = 0;     // an instant replay is running
  static inline int32_t setCamera = 0;  // the replay-start camera event is still to be posted
  static inline int32_t playMode = RealTime;
  static inline t_Timer delayTimer;          // the freeze at the release
  static inline int32_t sFocusTime = 0;      // sixteenths of a frame: two frames before the release
  static inline int32_t sDuration = 0;       // how far back from the newest frame it started
  static inline int32_t sFrameFromEnd = 0;   // frames before the newest at which it stops; 0 none
};
