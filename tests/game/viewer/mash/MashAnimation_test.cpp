/*
 * Drives MashAnimation frame by frame and checks three things: how each play state moves the
 * current frame, what the tracks return at a frame, and which events fire and what they do. Events
 * are observed through a recording callback on the group, whose log is emptied each time it is
 * read, so the order of updates and reads matters. Animations added to a group are allocated with
 * new and left to it, while those used on their own live on the stack.
 */
#include "game/viewer/mash/MashAnimation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/game/viewer/mash/mash_fixture.h"

using namespace mash_test;

namespace {

// The target text is copied, so callers may pass the characters of a temporary string, as Stepper
// does. The defaults are neutral: a value of -1 leaves the target's frame alone, and a pad of -1
// answers to any pad.
MashEvent *makeEvent(MashEvent::EventType trigger, MashEvent::Action action, const char *target,
                     float value = -1.0f, int pad = -1) {
  MashEvent *e = new MashEvent;
  e->m_trigger = trigger;
  e->m_action = action;
  e->m_target = mashCopyText(target);
  e->m_value = value;
  e->m_pad = pad;
  return e;
}

// An animation of 0..30 in a screen whose callback logs "fN" for the frame events of every frame.
struct Stepper {
  // Sets one callback event on each of the 31 frames from 0 to 30, so the log shows exactly which
  // frames fired. The animation is handed to root and is not deleted here.
  Stepper() {
    anim = new MashAnimation(&root);
    anim->m_name = mashCopyText("anim");
    anim->m_end = 30;
    for (int f = 0; f <= 30; ++f)
      anim->setEvent(f, makeEvent(MashEvent::Frame, MashEvent::Callback, ("f" + std::to_string(f)).c_str()));
    root.addAnimation(anim);
    root.setCallback(&callback);
  }
  // Updates until the animation stops (or n updates), returning the frames it went through.
  std::vector<int> run(int n) {
    // The frame is recorded after each update, including the one that stops the animation. A
    // result shorter than n therefore tells when it stopped.
    std::vector<int> frames;
    for (int i = 0; i < n && anim->m_state != MashAnimation::Stopped; ++i) {
      anim->update();
      frames.push_back(anim->m_frame);
    }
    return frames;
  }
  // Swaps the log out and leaves it empty, so a call returns what has fired since the last one.
  // Some tests call it just to discard earlier entries.
  std::vector<std::string> fired() {
    std::vector<std::string> e;
    e.swap(callback.events);
    return e;
  }
  MashGroup root{nullptr};
  MashAnimation *anim;
  RecordingCallback callback;
};

// Both ends are included and the direction follows from their order: span(19, 10) counts down
// through ten frames.
std::vector<int> span(int from, int to) {
  std::vector<int> v;
  for (int f = from; from <= to ? f <= to : f >= to; from <= to ? ++f : --f) v.push_back(f);
  return v;
}

// Turns frame numbers into the names that Stepper gives its events.
std::vector<std::string> frameEvents(const std::vector<int> &frames) {
  std::vector<std::string> e;
  for (int f : frames) e.push_back("f" + std::to_string(f));
  return e;
}

std::vector<int> cat(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every row starts a fresh animation in a given state and frame, and compares the frames passed,
// the events fired and the state left at the end. Frames and events are listed apart because an
// update that does not move the frame fires nothing: playing from 28 without looping gives frames
// 29, 30, 30, 30 but events for 29 and 30 only.
TEST(MashAnimation, StepsByItsPlayState) {
  struct Case {
    const char *what;
    bool loop;
    MashAnimation::PlayState state;
    // The second number is an upper limit. Rows for states that stop by themselves set it higher
    // than needed, so a missed stop would show as extra frames.
    int from, updates;
    std::vector<int> frames;   // after each update
    std::vector<int> events;   // frames whose frame events fired
    MashAnimation::PlayState after;
  };
  using S = MashAnimation;
  // Translation keys are set at 0, 10 and 20, and the end, 30, counts as a key as well. In the
  // first row 32 updates from frame 0 give 1 to 30, then the wrap to 0, then 1.
  const Case cases[] = {
      {"play, looping, wraps to the start and fires its events there", true, S::Play, 0, 32,
       cat(span(1, 30), {0, 1}), cat(span(1, 30), {0, 1}), S::Play},
      {"play, not looping, parks on the end without events", false, S::Play, 28, 4, {29, 30, 30, 30}, {29, 30},
       S::Play},
      {"rewind, looping, wraps to the end", true, S::Rewind, 1, 3, {0, 30, 29}, {0, 30, 29}, S::Rewind},
      {"rewind, not looping, stops on the start", false, S::Rewind, 1, 3, {0, 0}, {0}, S::Stopped},
      {"advance stops on the next key frame", true, S::Advance, 0, 40, span(1, 10), span(1, 10), S::Stopped},
      {"advance from a key frame goes on to the next", true, S::Advance, 10, 40, span(11, 20), span(11, 20),
       S::Stopped},
      {"advance counts the end as the last key frame", true, S::Advance, 20, 40, span(21, 30), span(21, 30),
       S::Stopped},
      {"advance from the end wraps when looping", true, S::Advance, 30, 40, cat({0}, span(1, 10)),
       cat({0}, span(1, 10)), S::Stopped},
      {"advance from the end stops there when not looping", false, S::Advance, 30, 40, {30}, {}, S::Stopped},
      {"reverse stops on the previous key frame", true, S::Reverse, 20, 40, span(19, 10), span(19, 10),
       S::Stopped},
      {"reverse from the start wraps when looping", true, S::Reverse, 0, 40, cat({30}, span(29, 20)),
       cat({30}, span(29, 20)), S::Stopped},
      {"step moves one frame", true, S::Step, 4, 5, {5}, {5}, S::Stopped},
      {"step from the end, not looping", false, S::Step, 30, 5, {30}, {}, S::Stopped},
      {"step from the end, looping", true, S::Step, 30, 5, {0}, {0}, S::Stopped},
      {"back moves one frame", false, S::Back, 4, 5, {3}, {3}, S::Stopped},
      {"back from the start, looping", true, S::Back, 0, 5, {30}, {30}, S::Stopped},
      {"back from the start, not looping", false, S::Back, 0, 5, {0}, {}, S::Stopped},
      {"an unknown state does nothing", true, S::PlayState(9), 4, 2, {4, 4}, {}, S::PlayState(9)},
  };
  for (const Case &c : cases) {
    Stepper s;
    // These keys are what advance and reverse stop on; the event keys on every frame do not count.
    for (int key : {0, 10, 20}) s.anim->setTranslation(key, {float(key), 0, 0});
    s.anim->m_loop = c.loop;
    s.anim->m_state = c.state;
    s.anim->m_frame = c.from;
    EXPECT_EQ(s.run(c.updates), c.frames) << c.what;
    EXPECT_EQ(s.fired(), frameEvents(c.events)) << c.what;
    EXPECT_EQ(s.anim->m_state, c.after) << c.what;
  }
}

TEST(MashAnimation, StoppedDoesNothingAndExtremeBoundsStayDefined) {
  Stepper s;
  s.anim->m_state = MashAnimation::Stopped;
  s.anim->update();
  EXPECT_EQ(s.anim->m_frame, 0);
  EXPECT_TRUE(s.fired().empty());

  MashGroup root(nullptr);
  MashAnimation a(&root);
  a.m_loop = false;
  // The frame already sits on the largest int, so stepping must compare with the end before adding
  // one. The rewind below is the same case at the other limit.
  a.m_end = a.m_frame = INT_MAX;
  a.update();
  EXPECT_EQ(a.m_frame, INT_MAX);
  a.m_start = a.m_frame = INT_MIN;
  a.m_state = MashAnimation::Rewind;
  a.update();
  EXPECT_EQ(a.m_frame, INT_MIN);
  a.setTranslation(INT_MIN, {0, 0, 0});
  a.setTranslation(INT_MAX, {1, 0, 0});
  a.m_frame = 0;
  // The two keys are 2^32 - 1 frames apart, which does not fit in an int. Frame 0 lies almost
  // exactly halfway, hence a value near 0.5.
  EXPECT_NEAR(a.getTranslation().x, 0.5f, 1e-3f);
  // No key can lie beyond the largest int, so the end is returned.
  EXPECT_EQ(a.getNextKeyFrame(INT_MAX), a.m_end);
}

TEST(MashAnimation, TracksSampleAtTheCurrentFrame) {
  MashGroup root(nullptr);
  MashAnimation a(&root);
  // Empty tracks give their defaults.
  EXPECT_EQ(a.getTranslation(), Vec3::ZERO);
  EXPECT_EQ(a.getScale(), Vec3::ONES);
  EXPECT_EQ(a.getRotation(MashAnimation::Z), 0.0f);
  EXPECT_EQ(a.getAlpha(), 1.0f);
  EXPECT_EQ(a.getColor(), 0u);
  EXPECT_TRUE(a.getVisibility());

  a.setVisibility(0, false);
  a.setVisibility(10, true);
  a.setAlpha(0, 0.0f);
  a.setAlpha(10, 1.0f);
  a.setColor(0, 0x00000000);
  a.setColor(10, 0x7F7F7F7F);
  a.setTranslation(10, {0, 0, 0});
  a.setTranslation(20, {100, 0, 0});
  a.setRotation(0, 1.0f, MashAnimation::Z);
  a.setRotation(0, 2.0f, MashAnimation::Z);  // a second key of one frame: the first holds there

  // A visibility key acts from the frame after its own.
  for (int f = 0; f <= 10; ++f) {
    a.m_frame = f;
    // Holds at frame 0 as well, where no earlier key exists: the first key's value is used instead
    // of the default true.
    EXPECT_FALSE(a.getVisibility()) << f;
  }
  a.m_frame = 11;
  EXPECT_TRUE(a.getVisibility());

  a.m_frame = 5;
  EXPECT_FLOAT_EQ(a.getAlpha(), 0.5f);
  // Halfway between 0 and 0x7F is 63.5, which is cut to 63, or 0x3F, in each byte.
  EXPECT_EQ(a.getColor(), 0x3F3F3F3Fu);
  // The keys run from 0 at frame 10 to 100 at frame 20, which is 10 per frame; five frames before
  // the first key that gives -50.
  EXPECT_EQ(a.getTranslation(), Vec3(-50, 0, 0));  // before the first key the line goes on
  EXPECT_EQ(a.getRotation(MashAnimation::Z), 2.0f);
  a.m_frame = 0;
  EXPECT_EQ(a.getRotation(MashAnimation::Z), 1.0f);
  a.m_frame = 40;
  // After the last key the value is held, unlike before the first one.
  EXPECT_EQ(a.getTranslation(), Vec3(100, 0, 0));
  EXPECT_EQ(a.getColor(), 0x7F7F7F7Fu);

  // Colour bytes are blended one by one, each product truncated before the sum.
  MashAnimation c(&root);
  c.setColor(0, 0x03FF0103);
  c.setColor(10, 0x03000203);
  c.m_frame = 5;
  // The weights are one half each. The top byte gives 1 + 1 = 2 rather than 3, the next 127 + 0 =
  // 0x7F, then 0 + 1 = 1, and the lowest 1 + 1 = 2.
  EXPECT_EQ(c.getColor(), 0x027F0102u);
  c.m_frame = -5;  // before the first key the colour holds the first key's
  EXPECT_EQ(c.getColor(), 0x03FF0103u);

  // Colour and alpha keys of one frame replace each other; motion keys go side by side.
  c.setColor(0, 0x11111111);
  c.setAlpha(3, 0.1f);
  c.setAlpha(3, 0.2f);
  c.setTranslation(5, {1, 0, 0});
  c.setTranslation(5, {2, 0, 0});
  ASSERT_EQ(c.m_color.size(), 2u);
  EXPECT_EQ(c.m_color[0].value, 0x11111111u);
  ASSERT_EQ(c.m_alpha.size(), 1u);
  EXPECT_EQ(c.m_alpha[0].value, 0.2f);
  ASSERT_EQ(c.m_translation.size(), 2u);
  EXPECT_EQ(c.m_translation[1].value, Vec3(2, 0, 0));
}

TEST(MashAnimation, NeighbouringKeyFramesSkipAlphaAndEvents) {
  MashGroup root(nullptr);
  MashAnimation a(&root);
  a.m_start = 2;
  a.m_end = 50;
  a.setAlpha(7, 0.0f);
  a.setEvent(8, makeEvent(MashEvent::Frame, MashEvent::Play, nullptr));
  a.setScale(12, Vec3::ONES);
  a.setRotation(30, 0.0f, MashAnimation::X);
  a.setColor(20, 0);
  a.setVisibility(25, true);
  // The alpha key at 7 and the event key at 8 are passed over. The search is strict, so asking
  // from 12 itself gives the next key, 20.
  EXPECT_EQ(a.getNextKeyFrame(0), 12);
  EXPECT_EQ(a.getNextKeyFrame(12), 20);
  EXPECT_EQ(a.getNextKeyFrame(25), 30);
  // With no later key left, the animation's end is the answer; in the other direction, the start
  // is.
  EXPECT_EQ(a.getNextKeyFrame(30), 50);
  EXPECT_EQ(a.getPrevKeyFrame(25), 20);
  EXPECT_EQ(a.getPrevKeyFrame(12), 2);
  // A frame beyond the end is allowed and finds the last key, 30.
  EXPECT_EQ(a.getPrevKeyFrame(100), 30);
}

TEST(MashAnimation, EventKeysStayInForceUntilTheNextKey) {
  Stepper s;
  MashAnimation *a = new MashAnimation(&s.root);
  a->m_end = 40;
  a->setEvent(0, makeEvent(MashEvent::Cross, MashEvent::Callback, "cross at 0"));
  a->setEvent(10, makeEvent(MashEvent::Cross, MashEvent::Callback, "cross at 10"));
  a->setEvent(10, makeEvent(MashEvent::Open, MashEvent::Callback, "open at 10"));
  s.root.addAnimation(a);
  s.root.setCallback(&s.callback);
  // Opening the group may reach both of its animations, so the one from Stepper is kept out of the
  // way.
  s.anim->m_state = MashAnimation::Stopped;
  s.anim->m_frame = 100;  // past its last event key: its frame events stay quiet
  // Clears the log so that the checks below see only what follows.
  s.fired();
  for (int f : {0, 9}) {
    a->m_frame = f;
    a->event(MashEvent::Cross, 0);
  }
  a->m_frame = 25;
  a->event(MashEvent::Cross, 0);
  EXPECT_EQ(s.fired(), (std::vector<std::string>{"cross at 0", "cross at 0", "cross at 10"}));

  // Open and close come through the group; a frame before the first event key answers nothing.
  a->m_start = 5;
  // The one event key at or before frame 7 is that of frame 0, which holds no Open event. At frame
  // 12 the key of frame 10 is in force and has one, while close finds nothing there to answer it.
  a->m_frame = 7;
  s.root.open();
  a->m_frame = 12;
  s.root.open();
  s.root.close();
  EXPECT_EQ(s.fired(), std::vector<std::string>{"open at 10"});
}

TEST(MashAnimation, EventsFilterByPadAndTrigger) {
  Stepper s;
  MashAnimation *a = new MashAnimation(&s.root);
  for (auto t : {MashEvent::Cross, MashEvent::Open, MashEvent::Close, MashEvent::Frame}) {
    a->setEvent(0, makeEvent(t, MashEvent::Callback, "pad 1", -1, 1));
    // Added after the pad 1 event, and events of one key fire in the order they were set, which
    // the expected lists rely on.
    a->setEvent(0, makeEvent(t, MashEvent::Callback, "any", -1, -1));
  }
  s.root.addAnimation(a);
  s.root.setCallback(&s.callback);
  s.anim->m_frame = 5;  // its own frame events are not at frame 5's key
  s.fired();
  a->event(MashEvent::Cross, 1);
  EXPECT_EQ(s.fired(), (std::vector<std::string>{"pad 1", "any"}));
  a->event(MashEvent::Cross, 2);
  EXPECT_EQ(s.fired(), std::vector<std::string>{"any"});
  a->event(MashEvent::Circle, 1);
  EXPECT_TRUE(s.fired().empty());
  for (auto t : {MashEvent::Open, MashEvent::Close, MashEvent::Frame}) {
    // Without a pad, events bound to a particular pad stay silent and those open to any pad fire.
    a->event(t, -1);
    EXPECT_EQ(s.fired(), std::vector<std::string>{"any"}) << int(t);
  }
}

// One trigger runs through all events of a key in order. Visibility and position actions look for
// objects by path, playback actions look for animations by path, and an event that cannot find its
// target may be skipped or may end the key, depending on the action.
TEST(MashAnimation, EventActions) {
  MashGroup root(nullptr);
  MashGroup *panel = addGroup(&root, "panel");
  Probe *title1 = addProbe(panel, "title");
  // Shares its name with the probe above, because a path stands for all objects that match it.
  Probe *title2 = addProbe(panel, "title");
  Probe *other = addProbe(panel, "other");
  Probe *ownTitle = addProbe(&root, "title");
  // Hidden at first, so that an object made visible by an event can be told from one that was not
  // touched.
  for (Probe *p : {title1, title2, other, ownTitle}) p->setVisibility(false);
  MashAnimation *target = new MashAnimation(panel);
  target->m_name = mashCopyText("spin");
  target->m_state = MashAnimation::Stopped;
  panel->addAnimation(target);

  MashAnimation *a = new MashAnimation(&root);
  a->m_end = 100;
  // A stopped animation still answers events that are sent to it.
  a->m_state = MashAnimation::Stopped;
  using E = MashEvent;
  a->setEvent(0, makeEvent(E::Up, E::Visible, "panel/title", 1));
  a->setEvent(0, makeEvent(E::Up, E::X, "title", 120));
  a->setEvent(0, makeEvent(E::Up, E::Play, "panel/spin", 12.7f));
  a->setEvent(0, makeEvent(E::Up, E::Y, nullptr, 5));          // no target: skipped
  a->setEvent(0, makeEvent(E::Up, E::Callback, "no callback"));  // no callback: skipped
  a->setEvent(0, makeEvent(E::Up, E::Stop, "missing"));          // no such animation: skipped
  a->setEvent(0, makeEvent(E::Up, E::Rewind, nullptr));         // this animation
  a->setEvent(0, makeEvent(E::Down, E::Advance, "panel/spin", -1));
  a->setEvent(0, makeEvent(E::Down, E::Visible, "nothing/title", 1));  // finds no list: ends the key
  a->setEvent(0, makeEvent(E::Down, E::Y, "title", 7));
  root.addAnimation(a);

  a->event(E::Up, 0);
  EXPECT_TRUE(title1->getVisibility());
  EXPECT_TRUE(title2->getVisibility());
  EXPECT_FALSE(other->getVisibility());
  // The path "panel/title" does not reach the title directly under root, just as "title" leaves
  // the two in the panel unmoved.
  EXPECT_FALSE(ownTitle->getVisibility());
  EXPECT_EQ(ownTitle->getLocation().x, 120.0f);
  EXPECT_EQ(title1->getLocation().x, 0.0f);
  // The value 12.7 became the start frame, cut to 12.
  EXPECT_EQ(target->m_frame, 12);
  EXPECT_EQ(target->m_state, MashAnimation::Play);
  // A playback action without a target applies to the animation that owns the event.
  EXPECT_EQ(a->m_state, MashAnimation::Rewind);

  a->event(E::Down, 0);
  EXPECT_EQ(target->m_frame, 12);  // a negative value leaves the frame
  EXPECT_EQ(target->m_state, MashAnimation::Advance);
  // The event for y = 7 stood behind the one that ended the key, so it never ran.
  EXPECT_EQ(ownTitle->getLocation().y, 0.0f);
}

}  // namespace
