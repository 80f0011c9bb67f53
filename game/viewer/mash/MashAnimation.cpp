#include "game/viewer/mash/MashAnimation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "game/viewer/mash/MashObject.h"

MashEvent::~MashEvent() { mashFreeText(m_target); }

namespace {

template <typename T>
void insertKey(std::vector<KeyFrame<T>> &track, int frame, const T &value) {
  auto at = std::upper_bound(track.begin(), track.end(), frame,
                             [](int f, const KeyFrame<T> &k) { return f < k.frame; });
  track.insert(at, KeyFrame<T>{frame, value});
}

template <typename T>
void replaceOrInsertKey(std::vector<KeyFrame<T>> &track, int frame, const T &value) {
  for (KeyFrame<T> &k : track)
    if (k.frame == frame) {
      k.value = value;
      return;
    }
  insertKey(track, frame, value);
}

// The track at frame f: the key P before f (the first key when f is not after it) and the key N
// after it blended by t = (f - P) / (N - P); past the last key the last value holds. Two keys of one
// frame give the first of them.
template <typename T, typename Blend>
T sample(const std::vector<KeyFrame<T>> &track, int f, const T &none, Blend blend) {
  if (track.empty()) return none;
  size_t p = 0;
  while (p + 1 < track.size() && track[p + 1].frame < f) ++p;
  if (p + 1 == track.size()) return track[p].value;
  const KeyFrame<T> &P = track[p], &N = track[p + 1];
  if (N.frame == P.frame) return P.value;
  const float t = float(int64_t(f) - P.frame) / float(int64_t(N.frame) - P.frame);
  return blend(P.value, N.value, t);
}

Vec3 lerp(const Vec3 &a, const Vec3 &b, float t) { return a + (b - a) * t; }
float lerpf(const float &a, const float &b, float t) { return a + t * (b - a); }

// Per byte, each product truncated before the sum. Outside the keys (t beyond 0..1) the colour
// holds the nearer key's value, so every byte stays in 0..255.
unsigned int blendColor(const unsigned int &a, const unsigned int &b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  unsigned int out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float pa = float((a >> shift) & 0xFF), pb = float((b >> shift) & 0xFF);
    const unsigned int byte = unsigned(int(t * pb)) + unsigned(int((1.0f - t) * pa));
    out |= (byte & 0xFF) << shift;
  }
  return out;
}

// Toward zero, saturating at the int range (frames set from files may hold any number).
int truncateFrame(float v) {
  if (!(v >= -2147483648.0f)) return v != v ? 0 : INT_MIN;
  if (v >= 2147483648.0f) return INT_MAX;
  return int(v);
}

template <typename T>
void considerKeys(const std::vector<KeyFrame<T>> &track, int frame, int &best, bool after) {
  for (const KeyFrame<T> &k : track) {
    if (after ? (frame < k.frame && k.frame < best) : (k.frame < frame && k.frame > best)) best = k.frame;
  }
}

}  // namespace

MashAnimation::MashAnimation(MashGroup *group) : m_group(group) {}

MashAnimation::~MashAnimation() {
  mashFreeText(m_name);
  for (KeyFrame<EventList> &k : m_events)
    for (MashEvent *e : k.value) delete e;
}

void MashAnimation::setTranslation(int frame, Vec3 value) { insertKey(m_translation, frame, value); }
void MashAnimation::setScale(int frame, Vec3 value) { insertKey(m_scale, frame, value); }
void MashAnimation::setRotation(int frame, float radians, Axis axis) {
  if (axis >= X && axis <= Z) insertKey(m_rotation[axis], frame, radians);
}
void MashAnimation::setVisibility(int frame, bool visible) { insertKey(m_visibility, frame, visible); }
void MashAnimation::setColor(int frame, unsigned int color) { replaceOrInsertKey(m_color, frame, color); }
void MashAnimation::setAlpha(int frame, float alpha) { replaceOrInsertKey(m_alpha, frame, alpha); }

void MashAnimation::setEvent(int frame, MashEvent *event) {
  if (!event) return;
  for (KeyFrame<EventList> &k : m_events)
    if (k.frame == frame) {
      k.value.push_back(event);
      return;
    }
  insertKey(m_events, frame, EventList{event});
}

Vec3 MashAnimation::getTranslation() const { return sample(m_translation, m_frame, Vec3::ZERO, lerp); }
Vec3 MashAnimation::getScale() const { return sample(m_scale, m_frame, Vec3::ONES, lerp); }
float MashAnimation::getRotation(Axis axis) const {
  if (axis < X || axis > Z) return 0.0f;
  return sample(m_rotation[axis], m_frame, 0.0f, lerpf);
}
unsigned int MashAnimation::getColor() const { return sample(m_color, m_frame, 0u, blendColor); }
float MashAnimation::getAlpha() const { return sample(m_alpha, m_frame, 1.0f, lerpf); }
bool MashAnimation::getVisibility() const {
  // Visibility does not blend: the key before the frame holds, so a key acts from the next frame.
  return sample(m_visibility, m_frame, true, [](const bool &p, const bool &, float) { return p; });
}

int MashAnimation::getNextKeyFrame(int frame) const {
  int best = m_end;
  considerKeys(m_translation, frame, best, true);
  considerKeys(m_scale, frame, best, true);
  for (const auto &r : m_rotation) considerKeys(r, frame, best, true);
  considerKeys(m_color, frame, best, true);
  considerKeys(m_visibility, frame, best, true);
  return best;
}

int MashAnimation::getPrevKeyFrame(int frame) const {
  int best = m_start;
  considerKeys(m_translation, frame, best, false);
  considerKeys(m_scale, frame, best, false);
  for (const auto &r : m_rotation) considerKeys(r, frame, best, false);
  considerKeys(m_color, frame, best, false);
  considerKeys(m_visibility, frame, best, false);
  return best;
}

void MashAnimation::update() {
  // Moves are worked out in 64 bits: files may put the bounds anywhere in the int range.
  const int64_t frame = m_frame;
  const PlayState state = m_state;
  bool forward;
  switch (state) {
    case Play:
    case Advance:
    case Step:
      forward = true;
      break;
    case Rewind:
    case Reverse:
    case Back:
      forward = false;
      break;
    default:  // stopped, or no state
      return;
  }
  // Advance and reverse stop on arriving at the neighbouring key frame (or the bound).
  if (state == Advance && frame + 1 == getNextKeyFrame(m_frame)) m_state = Stopped;
  if (state == Reverse && frame - 1 == getPrevKeyFrame(m_frame)) m_state = Stopped;
  const int64_t moved = forward ? frame + 1 : frame - 1;
  const bool past = forward ? moved > m_end : moved < m_start;
  if (past && !m_loop) {
    // Parked on the bound without a frame event; play keeps playing there.
    m_frame = forward ? m_end : m_start;
    if (state != Play) m_state = Stopped;
    return;
  }
  m_frame = past ? (forward ? m_start : m_end) : int(moved);
  if (state == Step || state == Back) m_state = Stopped;
  event(MashEvent::Frame, -1);
}

void MashAnimation::event(MashEvent::EventType type, int value) {
  // The event key in force: the last one from m_start up to the current frame.
  const KeyFrame<EventList> *key = nullptr;
  for (const KeyFrame<EventList> &k : m_events)
    if (k.frame >= m_start && k.frame <= m_frame) key = &k;
  if (!key) return;
  if (type == MashEvent::Frame && key->frame != m_frame) return;
  for (size_t i = 0; i < key->value.size(); ++i) {
    const MashEvent &e = *key->value[i];
    if (e.m_trigger != type) continue;
    if (e.m_pad >= 0 && e.m_pad != value) continue;
    bool stop = false;
    runEvent(e, stop);
    if (stop) return;
  }
}

void MashAnimation::runEvent(const MashEvent &e, bool &stop) {
  if (e.m_action == MashEvent::Callback) {
    if (m_callback) m_callback->getEvent(e.m_target);
    return;
  }
  if (e.m_action >= MashEvent::Visible && e.m_action <= MashEvent::Nothing) {
    if (!e.m_target || !m_group) return;
    MashObjectList *list = m_group->getObjects(e.m_target);
    if (!list) {
      // A target that finds nothing ends the rest of the key.
      stop = true;
      return;
    }
    const char *slash = std::strrchr(e.m_target, '/');
    const std::string_view leaf(slash ? slash + 1 : e.m_target);
    for (size_t i = 0; i < list->size(); ++i) {
      MashObject *o = (*list)[i];
      if (!o->getName() || leaf != o->getName()) continue;
      if (e.m_action == MashEvent::Visible) o->setVisibility(e.m_value != 0.0f);
      else if (e.m_action == MashEvent::X) o->setX(e.m_value);
      else if (e.m_action == MashEvent::Y) o->setY(e.m_value);
    }
    return;
  }
  if (e.m_action < MashEvent::Play) return;
  MashAnimation *target = this;
  if (e.m_target) target = m_group ? m_group->getAnimation(e.m_target, true) : nullptr;
  if (!target) return;
  if (e.m_value >= 0.0f) target->m_frame = truncateFrame(e.m_value);
  static constexpr PlayState kStates[] = {Play, Rewind, Stopped, Advance, Reverse, Step, Back};
  if (e.m_action <= MashEvent::Back) target->m_state = kStates[e.m_action - MashEvent::Play];
}
