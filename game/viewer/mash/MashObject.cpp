/*
 * Builds, searches, steps and draws a tree of screen objects in which groups hold child objects
 * and animations. An object keeps only the name of its animation and looks it up through its
 * parent group whenever it needs it. Drawing pushes a placement, draws whatever lies inside it and
 * pops the same number of transforms, so children inherit the placement of their group. Updates,
 * buttons, opening and closing run through a group's animations first and then down into its
 * children. Path lookups share one recursive search that walks from group to group.
 */
#include "game/viewer/mash/MashObject.h"

#include <cstring>

#include "game/viewer/mash/MashAnimation.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/math/Mat4.h"

// The length includes the terminating zero. The copy comes from new[], so it must be released with
// mashFreeText, whose delete[] matches it and accepts null.
char *mashCopyText(const char *text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char *copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

void mashFreeText(char *text) { delete[] text; }

namespace {

// Names match a path component, or the whole path; an object without a name never matches.
bool nameMatches(const char *name, std::string_view component, std::string_view whole) {
  if (!name) return false;
  const std::string_view n(name);
  return n == component || n == whole;
}

// "a/b/c" gives "a"; a path without a slash comes back whole, and callers detect the last
// component by that equal length.
std::string_view firstComponent(std::string_view path) {
  const size_t slash = path.find('/');
  return slash == std::string_view::npos ? path : path.substr(0, slash);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MashObject

MashObject::MashObject(MashGroup *parent) : m_parent(parent) {}

MashObject::~MashObject() {
  mashFreeText(m_name);
  mashFreeText(m_animation);
}

void MashObject::setName(char *name) {
  // Passing the pointer already held must not free it, or the object would keep a dangling name.
  if (name != m_name) mashFreeText(m_name);
  m_name = name;
}

void MashObject::setAnimation(char *animation) {
  if (animation != m_animation) mashFreeText(m_animation);
  m_animation = animation;
}

// The lookup is repeated on every call and nothing is cached, so removing an animation leaves no
// stale pointer here. The name is a path relative to the parent group.
MashAnimation *MashObject::placedBy() const {
  if (!m_parent || !m_animation) return nullptr;
  return m_parent->getAnimation(m_animation, true);
}

int MashObject::pushPlacement(IeRenderGS *renderer, MashAnimation *animation) const {
  // Both hidden cases return before the first push, so a caller that gets -1 must not pop. A
  // return of 0 means visible with nothing to undo.
  if (!m_visible) return -1;
  if (animation && !animation->getVisibility()) return -1;
  int pushes = 0;
  auto push = [&](const Mat4 &m) {
    renderer->pushModelTransform(m);
    ++pushes;
  };
  // The last matrix pushed acts first on a vertex. With location x 100, translation x 10 and scale
  // 2, a vertex at x 1 goes to 2, then 12, then 112.
  if (m_location != Vec3::ZERO) push(Mat4(Mat4::Translate, m_location.x, m_location.y, m_location.z));
  if (animation) {
    const Vec3 t = animation->getTranslation();
    if (t != Vec3::ZERO) push(Mat4(Mat4::Translate, t.x, t.y, t.z));
    const float angle = animation->getRotation(MashAnimation::Z);
    if (angle != 0.0f) push(Mat4().makeRotation(angle, 0.0f, 0.0f, 1.0f));
    const Vec3 s = animation->getScale();
    if (s != Vec3::ONES) push(Mat4(Mat4::Scale, s.x, s.y, s.z));
  }
  return pushes;
}

void MashObject::popPlacement(IeRenderGS *renderer, int pushes) {
  for (int i = 0; i < pushes; ++i) renderer->popModelTransform();
}

// ---------------------------------------------------------------------------------------------
// MashGroup

MashGroup::MashGroup(MashGroup *parent) : MashObject(parent) {}

MashGroup::~MashGroup() {
  for (MashObject *o : m_objects) delete o;
  for (MashAnimation *a : m_animations) delete a;
}

void MashGroup::draw(IeRenderGS *renderer) {
  // The group's own animation comes from its parent, while the children look theirs up in this
  // group. A hidden group returns here and so hides its whole subtree.
  const int pushes = pushPlacement(renderer, placedBy());
  if (pushes < 0) return;
  // By index: a child's draw may reach screen code, which must not leave us on a stale iterator.
  for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->draw(renderer);
  popPlacement(renderer, pushes);
}

void MashGroup::update() {
  for (size_t i = 0; i < m_animations.size(); ++i) m_animations[i]->update();
  for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->update();
}

// The button code is used directly as an event type, so it must stay within 0..15; 16 to 18 would
// trigger frame, open and close events.
void MashGroup::handleKeyPress(int button, int controller) {
  for (size_t i = 0; i < m_animations.size(); ++i)
    m_animations[i]->event(MashEvent::EventType(button), controller);
  for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->handleKeyPress(button, controller);
}

void MashGroup::open() {
  for (size_t i = 0; i < m_animations.size(); ++i) m_animations[i]->event(MashEvent::Open, -1);
  for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->open();
}

void MashGroup::close() {
  for (size_t i = 0; i < m_animations.size(); ++i) m_animations[i]->event(MashEvent::Close, -1);
  for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->close();
}

void MashGroup::setCallback(MashCallback *callback) {
  for (MashObject *o : m_objects) o->setCallback(callback);
  for (MashAnimation *a : m_animations) a->m_callback = callback;
}

void MashGroup::addObject(MashObject *object) {
  if (!object) return;
  // With layers 3, 2, 2, 1, a new object of layer 2 lands just before the 1. The layer is read
  // only here, so setLayer on an object already in the list does not move it.
  auto at = m_objects.begin();
  while (at != m_objects.end() && (*at)->getLayer() >= object->getLayer()) ++at;
  m_objects.insert(at, object);
}

bool MashGroup::removeObject(const char *name) {
  if (!name) return false;
  for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
    const char *n = (*it)->getName();
    if (n && std::strcmp(n, name) == 0) {
      // The pointer is saved and the entry erased before the delete, so the list never holds a
      // destroyed object.
      MashObject *o = *it;
      m_objects.erase(it);
      delete o;
      return true;
    }
  }
  return false;
}

// For "a/b/c" the search finds child a, continues in it with "b/c", then in b with "c". It fails
// as soon as a leading component is missing or is not a group.
MashObject *MashGroup::find(std::string_view path, bool recursive, MashGroup *&holder) {
  const std::string_view head = firstComponent(path);
  if (recursive && head.size() != path.size()) {
    // A separate holder keeps intermediate groups out of the caller's, which is set only when the
    // final object is found.
    MashGroup *unused = nullptr;
    MashGroup *group = dynamic_cast<MashGroup *>(find(path, false, unused));
    if (!group) return nullptr;
    return group->find(path.substr(head.size() + 1), true, holder);
  }
  // Without recursion only direct children are compared, so "a/b" yields the child named a, or one
  // whose name is the whole text "a/b". The first match in layer order wins.
  for (MashObject *o : m_objects) {
    if (nameMatches(o->getName(), head, path)) {
      holder = this;
      return o;
    }
  }
  return nullptr;
}

MashObject *MashGroup::getObject(const char *path, bool recursive) {
  if (!path) return nullptr;
  MashGroup *holder = nullptr;
  return find(path, recursive, holder);
}

MashGroup *MashGroup::findGroup(std::string_view path) {
  MashGroup *holder = nullptr;
  return dynamic_cast<MashGroup *>(find(path, true, holder));
}

MashObjectList *MashGroup::getObjects(const char *path) {
  if (!path) return &m_objects;
  const std::string_view p(path);
  // "a/b/" gives the children of b, while "a/b" gives the list that contains b, which is the
  // children of a. The result is the live list, not a copy.
  if (!p.empty() && p.back() == '/') {
    MashGroup *group = findGroup(p.substr(0, p.size() - 1));
    return group ? &group->m_objects : nullptr;
  }
  MashGroup *holder = nullptr;
  return find(p, true, holder) ? &holder->m_objects : nullptr;
}

void MashGroup::addAnimation(MashAnimation *animation) {
  if (animation) m_animations.push_back(animation);
}

bool MashGroup::removeAnimation(const char *name) {
  if (!name) return false;
  for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
    const char *n = (*it)->m_name;
    if (n && std::strcmp(n, name) == 0) {
      MashAnimation *a = *it;
      m_animations.erase(it);
      delete a;
      return true;
    }
  }
  return false;
}

// Leading components are resolved among child objects and only the last among animations:
// "a/b/move" goes through groups a and b, then searches b's animations for "move".
MashAnimation *MashGroup::findAnimation(std::string_view path, bool recursive) {
  const std::string_view head = firstComponent(path);
  if (recursive && head.size() != path.size()) {
    MashGroup *unused = nullptr;
    MashGroup *group = dynamic_cast<MashGroup *>(find(path, false, unused));
    if (!group) return nullptr;
    return group->findAnimation(path.substr(head.size() + 1), true);
  }
  for (MashAnimation *a : m_animations)
    if (nameMatches(a->m_name, head, path)) return a;
  return nullptr;
}

MashAnimation *MashGroup::getAnimation(const char *path, bool recursive) {
  return path ? findAnimation(path, recursive) : nullptr;
}

MashAnimationList *MashGroup::getAnimations(const char *path) {
  if (!path) return &m_animations;
  const std::string_view p(path);
  if (!p.empty() && p.back() == '/') {
    MashGroup *group = findGroup(p.substr(0, p.size() - 1));
    return group ? &group->m_animations : nullptr;
  }
  // The path names an object here, not an animation: "a/b" returns the animations of a, the group
  // that holds b.
  MashGroup *holder = nullptr;
  return find(p, true, holder) ? &holder->m_animations : nullptr;
}
