/*
 * Turns a tree of parsed markup nodes into Mash groups, shapes, text fields and animations.
 * Building walks the tree from the root, and each element picks what to create by comparing its
 * name and reads its attributes through a small view with defaults. The group pointer travels by
 * reference, so the first screen built can hand itself back to the caller and to the siblings
 * after it. Inside an animation a second build overload takes over, turning child elements into
 * keys and events instead of drawn objects. The tree owns its children, and a node deleted alone
 * first takes itself out of its parent's list.
 */
#include "game/viewer/mash/MTMLNode.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"

// ---------------------------------------------------------------------------------------------
// Nodes

MTMLNode::~MTMLNode() {
  // While the parent's own destructor walks its child list, erasing from that list would
  // invalidate the walk, so m_destroying suppresses the call.
  if (m_parent && !m_parent->m_destroying) m_parent->erase(this);
}

ElementNode::ElementNode(const char *name, const Element *element, ContentNode *parent)
    : MTMLNode(parent), m_element(element) {
  // A ContentNode runs this constructor first and then overwrites the kind with its own.
  m_kind = LeafKind;
  std::strncpy(m_name, name, sizeof m_name - 1);
  // strncpy writes no terminator when the name fills the buffer, so the last byte is set by hand
  // and a longer name is cut.
  m_name[sizeof m_name - 1] = '\0';
}

// The result is the stored pointer itself, not a copy; null means the attribute was not given,
// which callers tell apart from an empty value.
char *ElementNode::getAttribute(const char *name) const {
  auto it = m_attributes.find(name);
  return it == m_attributes.end() ? nullptr : it->second;
}

// Setting a name again replaces its value. Only the pointer is kept, so the value's text must stay
// alive as long as the node is read.
void ElementNode::setAttribute(char *name, char *value) { m_attributes[name] = value; }

ContentNode::ContentNode(const char *name, const Element *element, ContentNode *parent)
    : ElementNode(name, element, parent) {
  m_kind = ContentKind;
}

ContentNode::~ContentNode() {
  // Must be set before the first delete, because each child's destructor looks at it.
  m_destroying = true;
  for (MTMLNode *child : m_children) delete child;
  m_children.clear();
}

// Takes over the node, which the destructor will delete. The node's m_parent is not touched here,
// so it has to be constructed with this parent already.
MTMLNode *ContentNode::push_back(MTMLNode *node) {
  m_children.push_back(node);
  return node;
}

// Detaches without deleting: the caller owns the returned node. Null comes back for a null
// argument or a node that is not a child here.
MTMLNode *ContentNode::erase(MTMLNode *node) {
  if (!node) return nullptr;
  auto it = std::find(m_children.begin(), m_children.end(), node);
  if (it == m_children.end()) return nullptr;
  m_children.erase(it);
  node->m_parent = nullptr;
  return node;
}

// ---------------------------------------------------------------------------------------------
// Attribute values, read as the C library's atof and atoi read them

namespace {

// Reads the leading number and ignores what follows: "12px" gives 12, and text with no number
// gives 0.
float readFloat(const char *v) {
  const double d = std::strtod(v, nullptr);
  // Beyond the float range a value reads as an infinity rather than an undefined conversion.
  if (std::fabs(d) > FLT_MAX) return std::signbit(d) ? -INFINITY : INFINITY;
  return float(d);
}

int readInt(const char *v) {
  const long l = std::strtol(v, nullptr, 10);
  // Where long is wider than int, a plain conversion would wrap; clamping makes "3000000000" read
  // as 2147483647.
  return int(std::clamp<long>(l, INT_MIN, INT_MAX));
}

// Works in double and rounds once at the end; 90 gives about 1.5708.
float degreesToRadians(float degrees) { return float(double(degrees) / 180.0 * 3.1415927410125732); }

// Only lower-case letters count as digits, so getColor treats "FF0000" as a bad entry.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A view on a node for the length of one build call; it holds a reference and must not outlive the
// node.
struct Attributes {
  const ElementNode &node;
  const char *operator[](const char *name) const { return node.getAttribute(name); }
  bool has(const char *name) const { return node.getAttribute(name) != nullptr; }
  // The fallback applies only when the attribute is absent. One that is present but not numeric
  // reads as 0, so scalex="" gives 0, not 1.
  float number(const char *name, float none) const {
    const char *v = node.getAttribute(name);
    return v ? readFloat(v) : none;
  }
  int integer(const char *name, int none) const {
    const char *v = node.getAttribute(name);
    return v ? readInt(v) : none;
  }
  char *copy(const char *name) const { return mashCopyText(node.getAttribute(name)); }
  // False only for exactly "false".
  bool visible() const {
    const char *v = node.getAttribute("visible");
    return !v || std::strcmp(v, "false") != 0;
  }
};

// Location, layer, name, animation name and visibility, set before the object joins its group.
void setCommon(MashObject *o, const Attributes &a, int layer, bool animated) {
  o->setLocation({a.number("x", 0.0f), a.number("y", 0.0f), 0.0f});
  o->setLayer(layer);
  o->setName(a.copy("name"));
  // Screens pass false, so an animation attribute on a screen is not read.
  if (animated) o->setAnimation(a.copy("animation"));
  o->setVisibility(a.visible());
}

// Four colours go to corners 0, 1, 3 and 2; two to the top and the bottom pair; one or three make
// the first colour every corner's.
void setCorners(MashRectangle *r, const unsigned int *colors, int count) {
  // Corners 0 and 1 are the top pair and 2 and 3 the bottom, so swapping the last two indices
  // makes a list of four run round the outline instead of row by row.
  if (count == 4) {
    r->setColor(colors[0], 0);
    r->setColor(colors[1], 1);
    r->setColor(colors[2], 3);
    r->setColor(colors[3], 2);
  } else if (count == 2) {
    r->setColor(colors[0], 0);
    r->setColor(colors[0], 1);
    r->setColor(colors[1], 2);
    r->setColor(colors[1], 3);
  } else if (count > 0) {
    // A count of 0 comes from an empty color attribute and leaves the colour the rectangle was
    // constructed with.
    r->setColor(colors[0]);
  }
}

bool is(const ElementNode &n, const char *name) { return std::strcmp(n.m_name, name) == 0; }

// Index = the event's trigger code; 0..15 are the controller buttons.
constexpr const char *kTriggerNames[] = {"left",  "right",  "up",    "down", "square", "circle", "triangle",
                                         "x",     "start",  "select", "l1",  "l2",     "r1",     "r2",
                                         "l3",    "r3",     "frame", "open", "close"};

struct ActionWord {
  const char *word;
  MashEvent::Action action;
};
// X, Y and Visible have no word here; an event gets them from the attributes of those names.
constexpr ActionWord kActionWords[] = {{"callback", MashEvent::Callback}, {"play", MashEvent::Play},
                                       {"rewind", MashEvent::Rewind},     {"stop", MashEvent::Stop},
                                       {"advance", MashEvent::Advance},   {"reverse", MashEvent::Reverse},
                                       {"step", MashEvent::Step},         {"back", MashEvent::Back}};

}  // namespace

// Parses a comma-separated list of colours, each with an optional '#', and returns how many
// entries of out are valid. "#ff0000,80ffffff" gives 2: 0x7Fff0000 and 0x80ffffff. Entries past
// max are never looked at.
int getColor(const char *value, unsigned int *out, int max) {
  if (max <= 0) return 0;
  if (!value) {
    out[0] = kMashDefaultColor;
    return 1;
  }
  // An empty value leaves out untouched, so callers fill it with a default beforehand.
  if (!*value) return 0;
  int count = 0;
  for (const char *p = value; count < max;) {
    const char *end = std::strchr(p, ',');
    if (!end) end = p + std::strlen(p);
    const char *digits = *p == '#' ? p + 1 : p;
    // The length leaves out the '#'. A trailing comma makes a last entry of length 0, which is
    // bad: with max 4, "ff0000,00ff00," ends as the single colour 00ff00.
    const size_t n = size_t(end - digits);
    bool good = n == 6 || n == 8;
    unsigned int word = 0;
    for (const char *d = digits; good && d < end; ++d) {
      const int h = hexDigit(*d);
      good = h >= 0;
      word = word << 4 | unsigned(h);
    }
    if (!good) {
      // A bad entry leaves one colour: the last good one.
      out[0] = count ? out[count - 1] : kMashDefaultColor;
      return 1;
    }
    // Six digits leave the top byte empty, so it is filled with 0x7F; eight digits supply it
    // themselves.
    out[count++] = n == 6 ? 0x7F000000u | word : word;
    if (!*end) break;
    p = end + 1;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Building

void ContentNode::buildChildren(MashGroup *group) {
  // Never null here, so a screen nested among the children joins this group instead of replacing
  // the pointer.
  MashGroup *inside = group;
  for (MTMLNode *child : m_children) child->build(inside);
}

void ContentNode::build(MashGroup *&group) {
  if (!m_element) {  // the root
    // The caller's own reference is passed on, so once the first screen has set it, the later
    // siblings see that screen as their group.
    for (MTMLNode *child : m_children) child->build(group);
    return;
  }
  const Attributes a{*this};
  if (is(*this, "screen")) {
    // The first screen of a file is its root; a later one becomes a child group of it.
    MashGroup *screen = new MashGroup(group);
    setCommon(screen, a, 0, false);
    if (group) group->addObject(screen);
    else group = screen;
    buildChildren(screen);
    return;
  }
  // Outside every screen there is no group to build into: the element is ignored.
  if (!group) return;
  if (is(*this, "group")) {
    // A group joins its parent before its children are built, and defaults to layer 1 where a
    // screen is fixed at 0.
    MashGroup *g = new MashGroup(group);
    setCommon(g, a, a.integer("layer", 1), true);
    group->addObject(g);
    buildChildren(g);
  } else if (is(*this, "textfield")) {
    unsigned int color = kMashDefaultColor;
    getColor(a["color"], &color, 1);
    MashTextField *field =
        new MashTextField(group, a.number("width", 0.0f), a.number("height", 0.0f), 0.0f, nullptr, nullptr);
    setCommon(field, a, a.integer("layer", 1), true);
    field->setColor(color);
    field->setSpacing(a.number("spacing", 5.0f));
    // Has to come before buildText, which asks the field whether it is dynamic to decide if the
    // static text is used.
    field->setDynamic(a.has("dynamic"));
    buildText(field);
    group->addObject(field);
  } else if (is(*this, "animation")) {
    MashAnimation *animation = new MashAnimation(group);
    animation->m_name = a.copy("name");
    animation->m_start = a.integer("start", 0);
    animation->m_end = a.integer("end", 0);
    animation->m_loop = a.has("loop");
    const char *state = a["state"];
    // A missing or unknown state word leaves the animation playing.
    animation->m_state = MashAnimation::Play;
    if (state && std::strcmp(state, "stop") == 0) animation->m_state = MashAnimation::Stopped;
    if (state && std::strcmp(state, "advance") == 0) animation->m_state = MashAnimation::Advance;
    if (state && std::strcmp(state, "reverse") == 0) animation->m_state = MashAnimation::Reverse;
    // The argument's type selects the overload that adds keys and events. The animation joins the
    // group only after these are in.
    for (MTMLNode *child : m_children) child->build(animation);
    group->addAnimation(animation);
  }
}

void ContentNode::buildText(MashTextField *field) {
  const Attributes a{*this};
  const char *align = a["align"];
  // A missing or unknown align stays left.
  MashTextField::Alignment alignment = MashTextField::Left;
  if (align && std::strcmp(align, "center") == 0) alignment = MashTextField::Center;
  if (align && std::strcmp(align, "right") == 0) alignment = MashTextField::Right;
  // The static text is the first child's, taken verbatim; an element there gives no text.
  char *text = nullptr;
  if (!m_children.empty() && !field->isDynamic()) {
    const MTMLNode *first = m_children.front();
    // Both kinds are TextNodes, which the cast relies on. A comment in first place therefore
    // supplies the field's text, and any text after it is not used.
    if (first->m_kind == TextKind || first->m_kind == CommentKind)
      text = mashCopyText(static_cast<const TextNode *>(first)->m_text);
  }
  field->setText(text);
  field->setFont(a.copy("font"));
  field->setSize(a.number("size", 0.0f));
  field->setAlignment(alignment);
  field->setItalic(a.has("italic"));
}

// A leaf never changes the group pointer; one that stands before the first screen is dropped.
void ElementNode::build(MashGroup *&group) {
  if (group) buildShape(group);
}

// Creates the drawn object for a leaf element and adds it to the group once it is set up; a name
// other than image, rectangle or arc creates nothing.
void ElementNode::buildShape(MashGroup *group) {
  const Attributes a{*this};
  const int layer = a.integer("layer", 1);
  // getColor writes only the entries it counts, so all four start from the default.
  unsigned int colors[4] = {kMashDefaultColor, kMashDefaultColor, kMashDefaultColor, kMashDefaultColor};
  if (is(*this, "image")) {
    const int count = getColor(a["color"], colors, 4);
    const bool dynamic = a.has("dynamic");
    MashImage *image = new MashImage(group, a.number("width", 0.0f), a.number("height", 0.0f), nullptr);
    setCommon(image, a, layer, true);
    image->setDynamic(dynamic);
    setCorners(image, colors, count);
    // A dynamic image's bitmap comes from the screen when it is drawn; a named one is read into the
    // bitmap cache now.
    image->setTexture(dynamic ? nullptr : a.copy("src"));
    if (image->getTexture()) MashTexture::loadBitmap(image->getTexture());
    group->addObject(image);
  } else if (is(*this, "rectangle")) {
    const int count = getColor(a["color"], colors, 4);
    const float width = a.number("width", 0.0f), height = a.number("height", 0.0f);
    const float radius = a.number("radius", 0.0f), border = a.number("border", 0.0f);
    unsigned int borderColor = kMashDefaultColor;
    getColor(a["bcolor"], &borderColor, 1);
    MashObject *shape;
    // A rounded rectangle takes just the first colour; per-corner colours need a radius of 0 or
    // none.
    if (radius > 0.0f) {
      MashRoundRectangle *round = new MashRoundRectangle(group, width, height, radius, border, borderColor);
      if (count > 0) round->setColor(colors[0]);
      shape = round;
    } else {
      MashRectangle *rectangle = new MashRectangle(group, width, height, border, borderColor);
      setCorners(rectangle, colors, count);
      shape = rectangle;
    }
    setCommon(shape, a, layer, true);
    group->addObject(shape);
  } else if (is(*this, "arc")) {
    // At most two colours are read, so a list of three valid ones still counts as 2 and uses the
    // first two.
    const int count = getColor(a["color"], colors, 2);
    MashArc *arc = new MashArc(group, a.number("radius", 0.0f), degreesToRadians(a.number("from", 0.0f)),
                               degreesToRadians(a.number("to", 360.0f)), a.number("width", 6.0f));
    setCommon(arc, a, layer, true);
    if (count == 2) {
      arc->setColor(colors[0], 0);
      arc->setColor(colors[1], 1);
    } else {
      // With an empty color attribute this sets the prefilled default, unlike a rectangle, which
      // is then left alone.
      arc->setColor(colors[0]);
    }
    group->addObject(arc);
  }
}

// Adds one key or event to the animation at the element's time, 0 when none is given; other
// element names are ignored.
void ElementNode::build(MashAnimation *animation) {
  const Attributes a{*this};
  const int time = a.integer("time", 0);
  if (is(*this, "frame")) {
    // A frame pins translation, rotation, scale and visibility at its time, whatever it names.
    animation->setTranslation(time, {a.number("x", 0.0f), a.number("y", 0.0f), 0.0f});
    // A frame with only rotation="90" thus also sets position 0,0 and scale 1, so a frame has to
    // repeat the position it wants to hold.
    animation->setRotation(time, degreesToRadians(a.number("rotation", 0.0f)), MashAnimation::Z);
    animation->setScale(time, {a.number("scalex", 1.0f), a.number("scaley", 1.0f), 1.0f});
    animation->setVisibility(time, a.visible());
    unsigned int color = kMashDefaultColor;
    // Colour and alpha get a key only in frames that name them, and an empty color adds none.
    if (a.has("color") && getColor(a["color"], &color, 1) > 0) animation->setColor(time, color);
    if (a.has("alpha")) animation->setAlpha(time, a.number("alpha", 1.0f));
  } else if (is(*this, "event")) {
    MashEvent *e = new MashEvent;
    // Stays in force when the trigger is missing or matches no name.
    e->m_trigger = MashEvent::Frame;
    if (const char *trigger = a["trigger"]) {
      // The index is cast straight to the event type, so the order of the name table must match
      // that enumeration.
      for (int code = 0; code < int(std::size(kTriggerNames)); ++code)
        if (std::strcmp(trigger, kTriggerNames[code]) == 0) e->m_trigger = MashEvent::EventType(code);
    }
    e->m_pad = a.integer("pad", -1);
    bool worded = false;
    if (const char *word = a["action"]) {
      for (const ActionWord &w : kActionWords)
        if (std::strcmp(word, w.word) == 0) {
          e->m_action = w.action;
          worded = true;
        }
    }
    // Without an action word (or with one that is none of the words), x, y and visible choose the
    // action, and play is the default.
    if (worded) {
      // A known word wins over the other attributes: action="stop" with x="5" ignores the x.
      // Otherwise x comes before y and y before visible.
      e->m_value = a.number("value", -1.0f);
    } else if (a.has("x")) {
      e->m_action = MashEvent::X;
      e->m_value = a.number("x", 0.0f);
    } else if (a.has("y")) {
      e->m_action = MashEvent::Y;
      e->m_value = a.number("y", 0.0f);
    } else if (a.has("visible")) {
      e->m_action = MashEvent::Visible;
      // The value is a number for every action, so visibility travels as 1 or 0.
      e->m_value = a.visible() ? 1.0f : 0.0f;
    } else {
      e->m_action = MashEvent::Play;
      e->m_value = a.number("value", -1.0f);
    }
    e->m_target = a.copy("target");
    // Handed over only once trigger, action, value and target are set.
    animation->setEvent(time, e);
  }
}
