/*
 * Builds MTML text into live screen objects with MTMLParser::buildScreen and checks what comes
 * out: shapes, text fields, animations with their frames and events, and the treatment of elements
 * around and outside a screen. A test holds the returned root in a unique_ptr, so the whole tree
 * is destroyed with it, and reaches nested objects by slash-separated paths such as "second/r".
 * Colours recur throughout: the hex digits keep their order in the packed value, and six digits
 * get an alpha of 0x7F. The last test also compares heap block counts, so it must destroy its tree
 * before it measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/viewer/mash/MTMLNode.h"
#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "platform/ee/heap.h"
#include "tests/game/viewer/mash/mash_fixture.h"

using mash_test::names;

namespace {

// buildScreen hands back a raw pointer that the caller owns. It is null when the text holds no
// screen element, so a test that may meet this checks the pointer before using it.
std::unique_ptr<MashGroup> build(const std::string &text) {
  return std::unique_ptr<MashGroup>(MTMLParser::buildScreen(text.data(), text.size()));
}

// The cast checks existence and type together: a missing path and an object of another class both
// give null. The failure is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value. Null is therefore still returned, and a caller that wants to go
// on after a miss has to test for it.
template <typename T>
T *child(MashGroup &g, const char *path) {
  T *o = dynamic_cast<T *>(g.getObject(path, true));
  EXPECT_NE(o, nullptr) << path;
  return o;
}

constexpr unsigned int D = kMashDefaultColor;

TEST(MTMLBuild, ColourLists) {
  struct Case {
    const char *value;
    // The number of slots getColor may fill. With 1, the second colour of "000001,000002" is left
    // out.
    int max;
    std::vector<unsigned int> colors;
  };
  const Case cases[] = {
      {"#0000ff", 4, {0x7F0000FF}},  // red is the lowest byte
      {"00ff00,#ff0000", 4, {0x7F00FF00, 0x7FFF0000}},
      {"#00112233", 4, {0x00112233}},  // eight digits carry their own alpha
      {"aabbcc,#12345", 4, {0x7FAABBCC}},  // a bad entry ends the list as the last good colour
      {"#12345,aabbcc", 4, {D}},
      {"aabbcc,", 4, {0x7FAABBCC}},
      {"FF0000", 4, {D}},  // only lower-case digits are digits
      {"ff00zz", 4, {D}},
      {"000001,000002,000003,000004,000005", 4, {0x7F000001, 0x7F000002, 0x7F000003, 0x7F000004}},
      {"000001,000002", 1, {0x7F000001}},
      {nullptr, 4, {D}},  // an absent attribute is one default colour
      {"", 4, {}},        // an empty one none
  };
  for (const Case &c : cases) {
    // Filled with 1, which no row expects, so a slot that is counted but never written shows up as
    // a mismatch.
    unsigned int out[4] = {1, 1, 1, 1};
    const int n = getColor(c.value, out, c.max);
    // The vector is cut to the returned count, so one comparison checks both the number of colours
    // and their values. A negative count is taken as zero, because the end iterator must not lie
    // before the start.
    EXPECT_EQ(std::vector<unsigned int>(out, out + std::max(n, 0)), c.colors) << (c.value ? c.value : "null");
  }
}

TEST(MTMLBuild, ShapesAndTheirColours) {
  auto screen = build(R"(<screen name=main x=5 y=6 layer=9 animation=a>
    <rectangle name=red color="#0000ff" width=10 height=20 border=3 bcolor=00ff00>
    <rectangle name=two color="111111,222222">
    <rectangle name=four color="000001,000002,000003,000004">
    <rectangle name=round radius=3 color="000001,000002,000003,000004">
    <rectangle name=empty color="">
    <image name=pic src=pic.gst color="000001,000002,000003">
    <image name=both src=pic.gst dynamic>
    <arc name=ring>
    <arc name=band color="000001,000002" from=90 to=180 width=2 radius=40>
  </screen>)");
  ASSERT_NE(screen, nullptr);
  EXPECT_STREQ(screen->getName(), "main");
  EXPECT_EQ(screen->getLocation(), Vec3(5, 6, 0));
  // The layer=9 and animation=a in the text are there to be ignored.
  EXPECT_EQ(screen->getLayer(), 0);  // a screen is always on layer 0 and takes no animation
  EXPECT_EQ(screen->getAnimation(), nullptr);

  auto *red = child<MashRectangle>(*screen, "red");
  // A single colour is spread over all four corners.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(red->getColor(i), 0x7F0000FFu);
  EXPECT_EQ(red->getWidth(), 10.0f);
  ASSERT_NE(red->border(0), nullptr);
  EXPECT_EQ(red->border(0)->getColor(0), 0x7F00FF00u);
  EXPECT_EQ(red->border(0)->getWidth(), 3.0f);
  EXPECT_EQ(red->border(3)->getLocation(), Vec3(0, 10, 0));

  // Reads the four corner colours by index. If the lookup failed, the loop ends at once and the
  // empty vector fails the comparison instead of a null pointer being followed.
  auto corners = [&](const char *name) {
    auto *r = child<MashRectangle>(*screen, name);
    std::vector<unsigned int> c;
    for (int i = 0; r && i < 4; ++i) c.push_back(r->getColor(i));
    return c;
  };
  // With two colours the first goes to corners 0 and 1 and the second to corners 2 and 3.
  EXPECT_EQ(corners("two"), (std::vector<unsigned int>{0x7F111111, 0x7F111111, 0x7F222222, 0x7F222222}));
  // Four colours do not land in list order: the third goes to corner 3 and the fourth to corner 2,
  // giving 1, 2, 4, 3 by index.
  EXPECT_EQ(corners("four"), (std::vector<unsigned int>{0x7F000001, 0x7F000002, 0x7F000004, 0x7F000003}));
  // An empty list yields no colours, so the corners keep the default.
  EXPECT_EQ(corners("empty"), (std::vector<unsigned int>{D, D, D, D}));
  // Three colours match neither the two-colour nor the four-colour form, and the first one is used
  // for every corner.
  EXPECT_EQ(corners("pic"), (std::vector<unsigned int>{0x7F000001, 0x7F000001, 0x7F000001, 0x7F000001}));
  EXPECT_EQ(red->border(0)->getColor(0), 0x7F00FF00u);

  // The radius attribute turns a rectangle element into a MashRoundRectangle, which has one colour
  // and takes the first of the four.
  auto *round = child<MashRoundRectangle>(*screen, "round");
  EXPECT_EQ(round->getColor(), 0x7F000001u);
  EXPECT_EQ(round->getRadius(), 3.0f);

  EXPECT_STREQ(child<MashImage>(*screen, "pic")->getTexture(), "pic.gst");
  auto *both = child<MashImage>(*screen, "both");
  // With dynamic present, src is not taken over, even though both were given.
  EXPECT_EQ(both->getTexture(), nullptr);
  EXPECT_TRUE(both->isDynamic());

  auto *ring = child<MashArc>(*screen, "ring");
  // An arc without attributes is a full circle of width 6 and radius 0.
  EXPECT_EQ(ring->getWidth(), 6.0f);
  EXPECT_EQ(ring->getRadius(), 0.0f);
  EXPECT_EQ(ring->getFrom(), 0.0f);
  // The comparison is exact, so the expected value is worked out in double from pi rounded to
  // float and narrowed at the end. Using M_PI here could differ in the last bit.
  EXPECT_EQ(ring->getTo(), float(360.0 / 180.0 * 3.1415927410125732));
  auto *band = child<MashArc>(*screen, "band");
  EXPECT_EQ(band->getColor(0), 0x7F000001u);
  EXPECT_EQ(band->getColor(1), 0x7F000002u);
  // Angles are written in degrees and stored in radians: 90 becomes pi / 2.
  EXPECT_FLOAT_EQ(band->getFrom(), float(M_PI / 2));
}

TEST(MTMLBuild, CommonAttributes) {
  auto screen = build(R"(<screen>
    <rectangle name=a layer=2 visible=False animation="panel/slide">
    <rectangle name=b>
    <rectangle name=c layer=2 visible=false>
    <rectangle name=d layer=0 x=-3.5 y=12abc>
  </screen>)");
  // Higher layers come first and equal layers keep their order in the text: a and c on 2, then b
  // on the default 1, then d on 0.
  EXPECT_EQ(names(*screen->getObjects(nullptr)), (std::vector<std::string>{"a", "c", "b", "d"}));
  auto *a = child<MashObject>(*screen, "a");
  EXPECT_TRUE(a->getVisibility());  // false only for exactly "false"
  EXPECT_STREQ(a->getAnimation(), "panel/slide");
  EXPECT_EQ(child<MashObject>(*screen, "b")->getLayer(), 1);
  EXPECT_FALSE(child<MashObject>(*screen, "c")->getVisibility());
  // Number reading stops at the first character that does not fit, so "12abc" gives 12.
  EXPECT_EQ(child<MashObject>(*screen, "d")->getLocation(), Vec3(-3.5f, 12, 0));
}

TEST(MTMLBuild, TextFields) {
  // Ordinary literals rather than a raw string, because white space between tags becomes text and
  // here decides what a field holds.
  auto screen = build(
      "<screen>"
      "<textfield name=plain width=100 height=20 size=12 font=universe align=center italic color=#ffffff>\n"
      "Two\nlines</textfield>"
      "<textfield name=defaults>x</textfield>"
      "<textfield name=commented><!-- no text -->y</textfield>"
      "<textfield name=element><rectangle name=inner>z</textfield>"
      "<textfield name=live dynamic>static</textfield>"
      "<textfield name=empty align=RIGHT></textfield>"
      "</screen>");
  auto *plain = child<MashTextField>(*screen, "plain");
  // The line break right after the opening tag belongs to the text and is not trimmed.
  EXPECT_STREQ(plain->getText(), "\nTwo\nlines");
  EXPECT_STREQ(plain->getFont(), "universe");
  EXPECT_EQ(plain->getSize(), 12.0f);
  EXPECT_EQ(plain->getAlign(), MashTextField::Center);
  EXPECT_TRUE(plain->getItalic());
  EXPECT_EQ(plain->getColor(), 0x7FFFFFFFu);
  EXPECT_EQ(plain->getWidth(), 100.0f);
  auto *defaults = child<MashTextField>(*screen, "defaults");
  EXPECT_EQ(defaults->getSpacing(), 5.0f);
  EXPECT_EQ(defaults->getSize(), 0.0f);
  EXPECT_EQ(defaults->getFont(), nullptr);
  EXPECT_EQ(defaults->getAlign(), MashTextField::Left);
  EXPECT_FALSE(defaults->getItalic());
  EXPECT_EQ(defaults->getColor(), D);
  // Only the first child counts. A comment there gives an empty string, not null, and the "y"
  // after it is not used.
  EXPECT_STREQ(child<MashTextField>(*screen, "commented")->getText(), "");
  // An element as the first child gives no text, and elements inside a field are not built.
  EXPECT_EQ(child<MashTextField>(*screen, "element")->getText(), nullptr);
  EXPECT_EQ(screen->getObject("inner", true), nullptr);
  EXPECT_EQ(child<MashTextField>(*screen, "live")->getText(), nullptr);
  EXPECT_EQ(child<MashTextField>(*screen, "empty")->getText(), nullptr);
  // The upper-case word is not recognised, so the default stays.
  EXPECT_EQ(child<MashTextField>(*screen, "empty")->getAlign(), MashTextField::Left);
}

TEST(MTMLBuild, AnimationsFramesAndEvents) {
  auto screen = build(R"(<screen>
    <animation name=slide start=2 end=40 loop state=advance>
      <frame time=5 alpha=0.25>
      <frame time=9 x=3 scaley=2 rotation=90 visible=false color=#0000ff>
      <event>
      <event time=3 x=120 value=7 trigger=x pad=1>
      <event time=3 visible=false target=panel/title>
      <event time=3 y=4 trigger=open>
      <event time=3 action=jump value=2 trigger=Left>
      <event time=3 action=stop value=1 target=other trigger=close>
      <rectangle name=notbuilt>
      <group name=notbuilteither></group>
    </animation>
    <animation name=plain state=sideways></animation>
    <animation state=stop></animation>
    <frame time=1>
  </screen>)");
  auto *slide = screen->getAnimation("slide", false);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->m_start, 2);
  EXPECT_EQ(slide->m_end, 40);
  EXPECT_TRUE(slide->m_loop);
  EXPECT_EQ(slide->m_state, MashAnimation::Advance);
  EXPECT_EQ(slide->m_frame, 0);
  // The rectangle and the group inside the animation create no objects.
  EXPECT_TRUE(screen->getObjects(nullptr)->empty());

  // A frame pins translation, rotation, scale and visibility; colour and alpha only when given.
  ASSERT_EQ(slide->m_translation.size(), 2u);
  EXPECT_EQ(slide->m_translation[0].frame, 5);
  EXPECT_EQ(slide->m_translation[0].value, Vec3::ZERO);
  EXPECT_EQ(slide->m_translation[1].value, Vec3(3, 0, 0));
  ASSERT_EQ(slide->m_scale.size(), 2u);
  EXPECT_EQ(slide->m_scale[0].value, Vec3::ONES);
  // A frame fills the parts it does not name with neutral values: scaley=2 alone gives (1, 2, 1).
  EXPECT_EQ(slide->m_scale[1].value, Vec3(1, 2, 1));
  ASSERT_EQ(slide->m_rotation[MashAnimation::Z].size(), 2u);
  EXPECT_FLOAT_EQ(slide->m_rotation[MashAnimation::Z][1].value, float(M_PI / 2));
  ASSERT_EQ(slide->m_visibility.size(), 2u);
  EXPECT_TRUE(slide->m_visibility[0].value);
  EXPECT_FALSE(slide->m_visibility[1].value);
  ASSERT_EQ(slide->m_alpha.size(), 1u);
  EXPECT_EQ(slide->m_alpha[0].value, 0.25f);
  ASSERT_EQ(slide->m_color.size(), 1u);
  EXPECT_EQ(slide->m_color[0].frame, 9);
  EXPECT_EQ(slide->m_color[0].value, 0x7F0000FFu);

  // Two keys for six events: the bare event falls to frame 0, and the five with time=3 share one
  // key in text order.
  ASSERT_EQ(slide->m_events.size(), 2u);
  ASSERT_EQ(slide->m_events[0].value.size(), 1u);
  const MashEvent &plainEvent = *slide->m_events[0].value[0];
  EXPECT_EQ(slide->m_events[0].frame, 0);
  EXPECT_EQ(plainEvent.m_trigger, MashEvent::Frame);
  EXPECT_EQ(plainEvent.m_action, MashEvent::Play);
  EXPECT_EQ(plainEvent.m_value, -1.0f);
  EXPECT_EQ(plainEvent.m_pad, -1);
  EXPECT_EQ(plainEvent.m_target, nullptr);

  struct Expected {
    MashEvent::EventType trigger;
    MashEvent::Action action;
    float value;
    int pad;
    const char *target;
  };
  // An x, y or visible attribute chooses the action and supplies the value. The first event
  // therefore ends up as X with 120, and its value=7 is dropped; visible=false becomes Visible
  // with 0.
  const Expected at3[] = {
      {MashEvent::Cross, MashEvent::X, 120, 1, nullptr},  // trigger "x" is the cross button
      {MashEvent::Frame, MashEvent::Visible, 0, -1, "panel/title"},
      {MashEvent::Open, MashEvent::Y, 4, -1, nullptr},
      {MashEvent::Frame, MashEvent::Play, 2, -1, nullptr},  // an unknown word acts as no word
      {MashEvent::Close, MashEvent::Stop, 1, -1, "other"},
  };
  const MashAnimation::EventList &list = slide->m_events[1].value;
  // Has to stop the test on a mismatch, since the loop indexes at3 by the length of the list.
  ASSERT_EQ(list.size(), std::size(at3));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->m_trigger, at3[i].trigger) << i;
    EXPECT_EQ(list[i]->m_action, at3[i].action) << i;
    EXPECT_EQ(list[i]->m_value, at3[i].value) << i;
    EXPECT_EQ(list[i]->m_pad, at3[i].pad) << i;
    EXPECT_STREQ(list[i]->m_target, at3[i].target) << i;
  }

  EXPECT_EQ(screen->getAnimation("plain", false)->m_state, MashAnimation::Play);
  EXPECT_FALSE(screen->getAnimation("plain", false)->m_loop);
  MashAnimationList *all = screen->getAnimations(nullptr);
  // The unnamed animation is kept as well, and can be reached through the list. The frame that
  // stands outside any animation adds nothing.
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[2]->m_name, nullptr);
  EXPECT_EQ((*all)[2]->m_state, MashAnimation::Stopped);
}

TEST(MTMLBuild, ScreensAndStrayElements) {
  // Taken before the inner block, whose end destroys the screen, so the final comparison covers
  // building and freeing alike.
  const ee::HeapStats before = ee::eeHeapStats();
  {
    // Elements before the first screen are ignored; after it they, and a second screen, join it.
    auto screen = build(R"(<rectangle name=stray><group name=lost><arc></group>
      <animation name=lostanim></animation>
      <screen name=first><group name=g x=1><arc name=a></group></screen>
      <textfield name=between>t</textfield>
      <screen name=second layer=5><rectangle name=r></screen>)");
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->getName(), "first");
    EXPECT_EQ(names(*screen->getObjects(nullptr)), (std::vector<std::string>{"g", "between", "second"}));
    EXPECT_EQ(screen->getAnimations(nullptr)->size(), 0u);
    auto *second = child<MashGroup>(*screen, "second");
    // A nested screen ignores its layer=5 just as the outermost one ignores its own.
    EXPECT_EQ(second->getLayer(), 0);
    EXPECT_EQ(second->getParent(), screen.get());
    EXPECT_NE(screen->getObject("second/r", true), nullptr);
    EXPECT_NE(screen->getObject("g/a", true), nullptr);
    EXPECT_EQ(child<MashObject>(*screen, "g/a")->getParent(), screen->getObject("g", false));
  }
  // A text without a screen gives null, and the check below shows that the group and arc in it
  // leave no blocks behind.
  EXPECT_EQ(build("no screen here <group><arc></group>"), nullptr);
  EXPECT_EQ(build(""), nullptr);
  EXPECT_EQ(ee::eeHeapStats().liveBlocks, before.liveBlocks);
}

}  // namespace
