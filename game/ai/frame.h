// Moments in an animation in the four units gameplay speaks: whole clip frames, 20.12 fixed-point
// frames, frames stored in a clip's semantics record and game ticks. t_Frame is the common currency;
// it counts half frames, so a fixed-point frame converts with one shift.
#pragma once
#include <cstdint>

class Person;

// A whole animation frame of the playing clip.
struct t_AnimFrame {
  int32_t m_frame = 0;
  t_AnimFrame() = default;
  explicit t_AnimFrame(int frame) : m_frame(frame) {}

  // The frame of the action the person's body plays (the incoming one during a segue).
  static t_AnimFrame CurrentFrame(Person *person);
};

// An animation frame in 20.12 fixed point (frame x 4096).
struct t_AnimFixFrame {
  int32_t m_frame = 0;
  t_AnimFixFrame() = default;
  explicit t_AnimFixFrame(int frame) : m_frame(frame) {}

  static t_AnimFixFrame CurrentFrame(Person *person);
};

// A frame number as a clip's semantics record stores it; -1 when the clip has no such frame.
struct t_SemanticsFrame {
  int32_t m_frame = -1;
  t_SemanticsFrame() = default;
  explicit t_SemanticsFrame(int frame) : m_frame(frame) {}

  // Of clip `anim` in the person's own animation set, or in model database `db`. A clip without a
  // record answers -1 (and 0 frames).
  static t_SemanticsFrame FirstBallFrame(Person *person, int anim);
  static t_SemanticsFrame FirstBallFrame(int db, int anim);
  static t_SemanticsFrame LastBallFrame(Person *person, int anim);
  static t_SemanticsFrame LastBallFrame(int db, int anim);
  static t_SemanticsFrame FirstJumpFrame(Person *person, int anim);  // feet leave the floor
  static t_SemanticsFrame LastJumpFrame(Person *person, int anim);
  static t_SemanticsFrame FirstHangFrame(Person *person, int anim);  // hanging on the rim
  static t_SemanticsFrame LastHangFrame(Person *person, int anim);
  static t_SemanticsFrame LastFallFrame(Person *person, int anim);
  static t_SemanticsFrame NumFrames(Person *person, int anim);
  static t_SemanticsFrame LastFrame(Person *person, int anim);
  static t_SemanticsFrame LastFrame(int db, int anim);
};

// A count of game ticks.
struct t_GameFrame {
  int32_t m_frame = 0;
  t_GameFrame() = default;
  explicit t_GameFrame(int ticks) : m_frame(ticks) {}
};

// Time in half frames; -1 none.
class t_Frame {
 public:
  t_Frame() = default;
  explicit t_Frame(const t_AnimFrame &f) : m_value(f.m_frame < 0 ? -1 : f.m_frame * 2) {}
  explicit t_Frame(const t_AnimFixFrame &x) : m_value(x.m_frame < 0 ? -1 : x.m_frame >> 11) {}
  explicit t_Frame(const t_SemanticsFrame &s) : m_value(s.m_frame < 0 ? -1 : s.m_frame * 2) {}
  explicit t_Frame(const t_GameFrame &g) : m_value(g.m_frame < 0 ? -1 : g.m_frame * 2) {}

  // A span of half frames (none when negative).
  static t_Frame Span(int halfFrames) {
    t_Frame f;
    f.m_value = halfFrames < 0 ? -1 : halfFrames;
    return f;
  }

  int Value() const { return m_value; }
  int GetSemantics() const { return m_value >> 1; }
  int GetAnimationFix() const { return int(uint32_t(m_value) << 11); }
  // An odd half frame counts as a whole tick.
  int GetGame() const { return m_value / 2 + (m_value & 1); }

  // Scaled by the person's playback rate: to his clip time and from it. None reads as 0.
  int AdjustToPlayer(Person *person) const;
  int AdjustFromPlayer(Person *person) const;
  int Get(Person *person) const { return AdjustToPlayer(person); }
  int GetSemantics(Person *person) const { return AdjustToPlayer(person) >> 1; }
  int GetGame(Person *person) const { return AdjustToPlayer(person) / 2 + 1; }

  // The person's playback rate: the global rate scale x his body's rate factor x his action's
  // adjusted rate.
  static float PlaybackRate(Person *person);

 private:
  int32_t m_value = -1;
};

// A person's current and previous clip ids.
struct t_Anim {
  // The clip of the newest action slot of the person's body.
  static int16_t CurrentAnim(Person *person);
  // The clip of the other slot, the one being blended out.
  static int16_t PreviousAnim(Person *person);
};
