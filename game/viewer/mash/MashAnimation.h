// Key-frame animations of the markup screens, and the events they carry: at given frames, on
// controller buttons, and when the screen opens or closes.
#pragma once

#include <vector>

#include "libraries/math/Vec3.h"

class MashCallback;
class MashGroup;

template <typename T>
struct KeyFrame {
  int frame;
  T value;
};

class MashEvent {
 public:
  // 0..15 are the controller buttons in button-code order.
  enum EventType : int {
    Left = 0, Right, Up, Down, Square, Circle, Triangle, Cross, Start, Select,
    L1, L2, R1, R2, L3, R3,
    Frame = 16, Open = 17, Close = 18,
  };
  enum Action : int {
    Callback = 0, Visible, X, Y, Nothing,
    Play = 5, Rewind, Stop, Advance, Reverse, Step, Back,
  };

  MashEvent() = default;
  virtual ~MashEvent();
  MashEvent(const MashEvent &) = delete;
  MashEvent &operator=(const MashEvent &) = delete;

  EventType m_trigger = Frame;
  Action m_action = Play;
  char *m_target = nullptr;  // owned (mashCopyText); path of the target objects or animation
  float m_value = -1.0f;
  int m_pad = -1;            // negative: any controller
};

class MashAnimation {
 public:
  enum PlayState : int { Reverse = 0, Advance, Play, Rewind, Stopped, Step, Back };
  enum Axis : int { X = 0, Y, Z };
  using EventList = std::vector<MashEvent *>;

  explicit MashAnimation(MashGroup *group);
  virtual ~MashAnimation();
  MashAnimation(const MashAnimation &) = delete;
  MashAnimation &operator=(const MashAnimation &) = delete;

  // Keys go after every key of the same or an earlier frame.
  void setTranslation(int frame, Vec3 value);
  void setScale(int frame, Vec3 value);
  void setRotation(int frame, float radians, Axis axis);
  void setVisibility(int frame, bool visible);
  // A key of the same frame is replaced.
  void setColor(int frame, unsigned int color);
  void setAlpha(int frame, float alpha);
  // The animation keeps the event.
  void setEvent(int frame, MashEvent *event);

  // The tracks sampled at m_frame.
  Vec3 getTranslation() const;
  Vec3 getScale() const;
  float getRotation(Axis axis) const;
  unsigned int getColor() const;
  float getAlpha() const;
  bool getVisibility() const;
  bool hasColorKeys() const { return !m_color.empty(); }
  bool hasAlphaKeys() const { return !m_alpha.empty(); }

  // The nearest key frame of the motion, colour and visibility tracks after (before) the frame;
  // m_end (m_start) when there is none nearer.
  int getNextKeyFrame(int frame) const;
  int getPrevKeyFrame(int frame) const;

  // One frame step by the play state, then the frame's frame events.
  void update();
  // Runs the events of the event key in force that match the trigger; value is the controller for
  // buttons, -1 otherwise.
  void event(MashEvent::EventType type, int value);

  char *m_name = nullptr;  // owned (mashCopyText)
  int m_frame = 0;
  int m_start = 0;
  int m_end = 0;
  bool m_loop = true;
  PlayState m_state = Play;
  std::vector<KeyFrame<Vec3>> m_translation;
  std::vector<KeyFrame<Vec3>> m_scale;
  std::vector<KeyFrame<float>> m_rotation[3];
  std::vector<KeyFrame<unsigned int>> m_color;
  std::vector<KeyFrame<float>> m_alpha;
  std::vector<KeyFrame<bool>> m_visibility;
  std::vector<KeyFrame<EventList>> m_events;
  MashGroup *m_group;
  MashCallback *m_callback = nullptr;

 private:
  void runEvent(const MashEvent &e, bool &stop);
};
