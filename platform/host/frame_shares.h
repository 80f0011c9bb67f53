// Where a frame's time goes between the game's subsystems: wall time on the main thread split
// between the match logic, the cameras, the replay, the sound, the commentary, the 2-D layer, the
// 3-D scene and the display, each counted exclusive of the others it calls (commentary raised by a
// sound event counts as commentary, the sound mixing done inside a 2-D scope as sound). The
// program's timing report prints the shares; off, a scope costs one test of a flag.
#pragma once

namespace host {

enum class Share : int {
  Game,        // everything outside the scopes below: match state, players, referees, rules, balls
  Cameras,     // the camera director and its views
  Replay,      // recording and playing back instant replays
  Sound,       // the sound manager, crowd, ambience, sound events and the mixer
  Commentary,  // choosing and queueing the commentators' sentences
  Overlay2D,   // the on-screen display, pop-ups, menus and overlays
  Scene3D,     // the arena, court, players, ball and effects drawn through the vector units
  Display,     // starting and ending the frame: flip, capture, pacing
  Count
};

void frameSharesStart();
void frameSharesStop();
double frameShareSeconds(Share s);
const char *frameShareName(Share s);

extern bool g_frameSharesOn;

class ShareScope {
 public:
  explicit ShareScope(Share s) {
    if (g_frameSharesOn) enter(s);
  }
  ~ShareScope() {
    if (m_outer >= 0) leave();
  }
  ShareScope(const ShareScope &) = delete;
  ShareScope &operator=(const ShareScope &) = delete;

 private:
  void enter(Share s);
  void leave();
  int m_outer = -1;
};

}  // namespace host
