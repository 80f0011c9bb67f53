/*
 * Carries the stands' pictures from the data files to the cards on screen. LoadRecords copies the
 * files and points each semantics row at its pictures; GroupMembers then deals the rows out to the
 * members and fills two tables of weights. SetSections hands those weights to the model's card
 * sets, so both Init and loading must come before it. In play, Update steps the members' state
 * machines, and Draw copies the frames now showing into the pictures before it draws the sections.
 * A card knows a member only by its index, so members, pictures and texture slots share one
 * numbering.
 */
#include "game/viewer/arena/Crowds.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/Object.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

// clang-format off
const int8_t Crowds::s_crowdSemantics[2 * kRows][5] = {
    // Texture set 0.
    {4, 24, 0, 30, 0},  {4, 15, 0, 60, 0},  {4, 15, 0, 20, 0},  {4, 15, 0, 40, 0},  {4, 15, 0, 20, 0},
    {1, 25, 0, 50, 50}, {0, 32, 0, 50, 50}, {2, 25, 18, 50, 0}, {3, 22, 15, 50, 0}, {0, 25, 0, 50, 50},
    {0, 32, 0, 50, 50}, {2, 18, 12, 50, 0}, {0, 25, 0, 50, 50}, {0, 32, 0, 50, 50}, {2, 22, 16, 50, 0},
    {3, 20, 16, 50, 0}, {0, 25, 0, 50, 50}, {1, 32, 0, 50, 50}, {2, 20, 15, 50, 0}, {3, 22, 15, 50, 0},
    {0, 25, 0, 50, 50}, {0, 32, 0, 30, 50}, {2, 21, 16, 50, 0}, {0, 25, 0, 50, 50}, {0, 25, 0, 50, 50},
    {2, 15, 8, 50, 0},  {0, 25, 0, 50, 50}, {0, 32, 0, 50, 50}, {2, 21, 11, 50, 0}, {0, 25, 0, 50, 50},
    {0, 32, 0, 50, 50}, {2, 18, 6, 50, 0},  {0, 25, 0, 50, 50}, {0, 32, 0, 30, 50}, {2, 20, 12, 50, 0},
    {3, 22, 11, 50, 0}, {0, 15, 0, 50, 50}, {0, 25, 0, 30, 50}, {2, 20, 14, 50, 0}, {3, 25, 20, 50, 0},
    // Texture set 1.
    {4, 24, 0, 30, 0},  {4, 15, 0, 20, 0},  {4, 24, 0, 40, 0},  {4, 15, 0, 60, 0},  {4, 24, 0, 50, 0},
    {0, 25, 0, 50, 50}, {0, 32, 0, 50, 50}, {2, 20, 15, 50, 0}, {0, 25, 0, 50, 50}, {0, 32, 0, 50, 50},
    {2, 25, 20, 50, 0}, {3, 19, 7, 50, 0},  {0, 25, 0, 50, 50}, {1, 32, 0, 50, 50}, {2, 18, 14, 50, 0},
    {3, 22, 16, 50, 0}, {0, 25, 0, 50, 50}, {1, 32, 0, 50, 50}, {2, 9, 6, 50, 0},   {3, 22, 12, 50, 0},
    {0, 25, 0, 50, 50}, {0, 32, 0, 50, 50}, {2, 20, 8, 50, 0},  {0, 25, 0, 50, 50}, {1, 32, 0, 50, 50},
    {2, 20, 11, 50, 0}, {0, 25, 0, 50, 50}, {1, 15, 0, 50, 50}, {2, 15, 7, 50, 0},  {3, 15, 7, 50, 0},
    {0, 25, 0, 50, 50}, {1, 23, 0, 50, 50}, {2, 23, 10, 50, 0}, {0, 15, 0, 50, 50}, {1, 20, 0, 50, 50},
    {2, 22, 9, 50, 0},  {3, 29, 25, 50, 0}, {0, 10, 0, 50, 50}, {1, 15, 0, 50, 50}, {2, 15, 7, 50, 0},
};
// clang-format on

Crowd Crowds::s_crowdMember[kMembers];
Crowds::Animation Crowds::s_crowdAnimation[kRows];
Crowds::Animation Crowds::s_crowdSeat;
// Pointers into the arena model, held without a reference; only the first s_numSections places
// count.
IeCardSet *Crowds::s_crowdSection[kMaxSections] = {};
int Crowds::s_numSections = 0;
uint64_t *Crowds::s_textureSlot = nullptr;
// How often each picture is dealt to the cards: places 0 to 29 are the members, place 30 is the
// empty seat.
int Crowds::s_normalDistribution[kPictures] = {};
// The table for the end stands. Its members' total equals the normal table's, because a balloon
// member takes over exactly what its pair gives up.
int Crowds::s_ballonDistribution[kPictures] = {};
IeDisplay *Crowds::s_display = nullptr;
int Crowds::s_set = 0;
std::vector<uint8_t> Crowds::s_crowdData;
std::vector<uint8_t> Crowds::s_signData;
IeBitmap *Crowds::s_picture[32] = {};
IeTexture *Crowds::s_texture[32] = {};
Crowds::Animation Crowds::s_uploaded[32] = {};

namespace {

// A seated person's starting weights: the signs rarely, the seated and standing pairs often, the
// balloon members only where the balloon table gives them their pair's share.
void normalWeights(int table[Crowds::kPictures]) {
  // The total is 5 x 1 + 20 x 15 = 305; the balloon members (25 to 29) and the empty seat (30)
  // start at 0.
  for (int i = 0; i < Crowds::kPictures; ++i) table[i] = i < 5 ? 1 : i < 25 ? 15 : 0;
}

// An upper bound below the lower one is raised to it, so the range is never reversed.
int randBetween(int lo, int hi) { return randInt(lo, std::max(lo, hi)); }

// Collects the card sets of a model, at most the crowd's sections.
struct CrowdCallback : IeCallback {
  // Returns true once twelve card sets are found; SetSections relies on this limit when it fills
  // s_crowdSection.
  bool operator()(IeObject *object) override {
    if (auto *cards = dynamic_cast<IeCardSet *>(object)) found.push_back(cards);
    return found.size() >= size_t(Crowds::kMaxSections);
  }
  std::vector<IeCardSet *> found;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// One member

void Crowd::Init(int first, int second, int cheer, int balloon) {
  // Only the rows and the countdown are set here. Phase, frame and hold keep their old values,
  // which is why GroupMembers ends with a Reset.
  m_row[0] = first, m_row[1] = second, m_row[2] = cheer, m_row[3] = balloon;
  m_countdown = 4;
}

// Resting with no hold left lets Move start the member on its first step, which comes at the
// update where the countdown reaches 0.
void Crowd::Reset(int countdown) {
  m_countdown = countdown;
  m_anim = 0, m_phase = Resting, m_response = RespondMove, m_frame = 0, m_dir = 1, m_hold = 0;
}

// Undoes the packing of GetState. Phase and hold are not part of the state, so this sets what is
// shown and not what the member does next.
void Crowd::SetState(int16_t state) {
  m_anim = int8_t(state & 0xFF);
  m_frame = int8_t(state >> 8 & 0xFF);
}

// The mood chooses what to start or end, then UpdateFrame advances the picture by one step. After
// a Reset to 4 the first step falls on the fourth call, later ones on every second call.
void Crowd::Update(Mood mood) {
  if (--m_countdown > 0) return;
  if (mood == Excited || mood == Wild) {
    switch (m_response) {
      // This step only picks the response; it is acted on from the next step. The pick then lasts
      // until a step in the normal mood puts Choose back.
      case Choose: Respond(mood == Excited ? 8 : 10); break;
      case RespondMove: Move(); break;
      case RespondCheer: Cheer(); break;
      case RespondStand: Stand(); break;
      default: break;
    }
  } else if (mood == Normal) {
    // Cheering and standing can go on without end, so the first calm step has to sit the member
    // down. Later calm steps find Choose here and go to Move.
    if (m_response == RespondCheer || m_response == RespondStand)
      Sit();
    else
      Move();
    m_response = Choose;
  }
  m_countdown = 2;
  UpdateFrame();
}

void Crowd::Respond(int level) {
  const int r = randInt(0, 999);
  // Level 8 gives cheer below 640, stand below 760 and move for the rest; level 10 moves the
  // limits to 800 and 950.
  m_response = r < level * 80 ? RespondCheer : r < level * 95 ? RespondStand : RespondMove;
}

void Crowd::Move() {
  // A motion under way, or a rest not yet over, is left alone, so this may be called at every
  // step.
  if (m_phase != Resting || m_hold != 0) return;
  const int first = m_row[0], second = m_row[1];
  if (first < 0) {
    m_anim = SecondRow;
  } else if (second < 0) {
    m_anim = FirstRow;
  } else if (Crowds::semantics(first)[Crowds::Type] == Crowds::StandingUp) {
    // A standing row is kept for Stand; ordinary fidgeting takes the other row of the pair.
    m_anim = SecondRow;
  } else if (Crowds::semantics(second)[Crowds::Type] == Crowds::StandingUp) {
    m_anim = FirstRow;
  } else {
    const int w1 = Crowds::semantics(first)[Crowds::Weight], w2 = Crowds::semantics(second)[Crowds::Weight];
    // Weights 50 and 50 draw from 0 to 99: below 50 plays the first row, from 50 on the second.
    m_anim = randBetween(0, w1 + w2 - 1) >= w1 ? SecondRow : FirstRow;
  }
  m_phase = Rising;
  m_dir = 1;
  const int row = m_row[m_anim];
  const int h = row >= 0 ? Crowds::semantics(row)[Crowds::LongestHold] : 0;
  // Counted in steps, not frames: a longest hold of 50 gives between 9 and 75 steps.
  m_hold = h < 1 ? 0 : randBetween(Crowds::frameTime(6), Crowds::frameTime(h));
}

// Does not drop the member at once: it holds for 1 to 30 more steps and then falls, so a crowd
// told to sit together does not sit down in unison.
void Crowd::Sit() {
  if (m_phase == Resting || m_phase == Falling) return;
  m_phase = Holding;
  m_hold = randBetween(Crowds::frameTime(1), Crowds::frameTime(20));
}

void Crowd::Stand() {
  // While rising or holding the member is already on its way up or standing, so repeated calls
  // change nothing.
  if (m_phase != Resting && m_phase != Falling && m_phase != Looping) return;
  const bool firstStands = m_row[0] >= 0 && Crowds::semantics(m_row[0])[Crowds::Type] == Crowds::StandingUp;
  const bool secondStands = m_row[1] >= 0 && Crowds::semantics(m_row[1])[Crowds::Type] == Crowds::StandingUp;
  if (firstStands || secondStands) {
    m_anim = firstStands ? FirstRow : SecondRow;
    // In practice an endless hold; the member stays up until Sit replaces it with a short one.
    m_hold = INT32_MAX;
    m_phase = Rising;
    m_dir = 1;
  } else if (m_row[2] >= 0) {
    m_hold = 0;
    m_response = RespondCheer;
    m_anim = CheerRow;
  }
}

void Crowd::Cheer() {
  // A member already on its cheer row is not restarted, since this is called at every step while
  // the response lasts.
  if (m_anim == CheerRow || m_row[2] < 0) return;
  m_phase = Rising, m_dir = 1, m_hold = 0, m_anim = CheerRow, m_frame = 0;
}

void Crowd::WaveBalloons() {
  if (m_anim == BalloonRow || m_row[3] < 0) return;
  m_phase = Rising, m_anim = BalloonRow, m_dir = 1, m_hold = 0, m_frame = 0;
}

void Crowd::UpdateFrame() {
  const int row = currentRow();
  if (row < 0) return;
  const int8_t *s = Crowds::semantics(row);
  const int last = s[Crowds::Frames] - 1, loop = s[Crowds::LoopStart];
  // Swings between the loop start and the last frame. With 25 frames and loop start 18 it runs 24,
  // 23, down to 18, then up to 24 again.
  auto loopStep = [&] {
    m_frame += m_dir;
    if (m_frame <= loop || m_frame >= last) m_dir = -m_dir;
  };
  switch (m_phase) {
    case Resting:
      if (m_hold > 0) --m_hold;
      break;
    case Holding:
      if (--m_hold <= 0) {
        m_phase = Falling, m_dir = -1, m_hold = 0;
      } else if (loop > 0 && m_frame >= loop) {
        // A looping row keeps swinging during its last hold. If Sit came while the frame was still
        // below the loop start, the picture stands still until the hold is over.
        loopStep();
      }
      break;
    case Rising:
      if (++m_frame >= last) {
        m_dir = -1;
        // A row with a loop start swings from here on and ignores m_hold. Without one the last
        // frame is held for m_hold steps, or the row runs back at once when there is no hold.
        m_phase = loop > 0 ? Looping : m_hold > 0 ? Holding : Falling;
      }
      break;
    case Falling:
      if (--m_frame <= 0) {
        const bool seated = m_anim == FirstRow || m_anim == SecondRow;
        m_phase = Resting, m_dir = 1;
        // The rest before Move may start again: 15 to 150 steps after one of the first two rows,
        // 15 to 60 after cheering or balloons. Stand and Cheer do not wait for it.
        m_hold = randBetween(Crowds::frameTime(10), Crowds::frameTime(seated ? 100 : 40));
        // Back on the first row at frame 0, which is the picture of a resting member; it also lets
        // Cheer and WaveBalloons start anew.
        m_anim = FirstRow;
      }
      break;
    case Looping:
      loopStep();
      break;
    default:
      break;
  }
  // Needed when the row changes without a new frame number, as in Stand: the old frame may lie
  // past the end of a shorter row.
  m_frame = std::clamp(m_frame, 0, std::max(last, 0));
}

// ---------------------------------------------------------------------------------------------
// The crowd

const int8_t *Crowds::semantics(int row) {
  // The table holds both sets one after the other, so set 1 begins at entry 40. A row of -1 would
  // read as row 0, so callers test for it first.
  return s_crowdSemantics[s_set * kRows + std::clamp(row, 0, kRows - 1)];
}

void Crowds::Init(IeDisplay *display) {
  s_display = display;
  if (!s_textureSlot) {
    s_textureSlot = static_cast<uint64_t *>(ee::eeMemalign(64, 32 * sizeof(uint64_t)));
    std::memset(s_textureSlot, 0, 32 * sizeof(uint64_t));
  }
  for (int i = 0; i < 32; ++i) {
    // Pictures that exist are kept, so a second Init only resets the members.
    if (s_picture[i]) continue;
    s_picture[i] = new IeBitmap(64, 32, gs::PSMT8, 0, 0);
    s_picture[i]->incRefCount();
    auto *palette = new IePalette(256, IePalette::Layout32);
    s_picture[i]->attachPalette(palette);
    s_texture[i] = new IeTexture(s_picture[i]);
    s_texture[i]->incRefCount();
    s_texture[i]->setMinFilter(IeTexture::Nearest);
    s_texture[i]->setMagFilter(IeTexture::Linear);
  }
  Reset();
}

void Crowds::Shutdown() {
  for (int i = 0; i < 32; ++i) {
    if (s_texture[i]) s_texture[i]->decRefCount();
    if (s_picture[i]) s_picture[i]->decRefCount();
    s_texture[i] = nullptr;
    s_picture[i] = nullptr;
  }
  // The card sets' shared table pointer is cleared before the memory goes, so that it does not
  // outlive the slots.
  if (IeCardSet::s_textureTable == s_textureSlot) IeCardSet::s_textureTable = nullptr;
  if (s_textureSlot) ee::eeFree(s_textureSlot);
  s_textureSlot = nullptr;
  s_numSections = 0;
  std::fill(std::begin(s_crowdAnimation), std::end(s_crowdAnimation), Animation{});
  std::fill(std::begin(s_uploaded), std::end(s_uploaded), Animation{});
  s_crowdSeat = {};
  // Swapping with an empty vector gives the memory back, which clear() would not have to do. The
  // animations pointing into these bytes were reset above.
  std::vector<uint8_t>().swap(s_crowdData);
  std::vector<uint8_t>().swap(s_signData);
}

bool Crowds::LoadTextures(const FilePath &crowdFile, const FilePath &signFile, TextureSet set, int arena) {
  // Both buffers last only for this call, which is enough because LoadRecords keeps its own
  // copies.
  FileBuf signs(signFile), crowd(crowdFile);
  if (!crowd.Opened()) scePrintf("crowd: cannot read the crowd file\n");
  return LoadRecords(crowd.Opened() ? reinterpret_cast<const uint8_t *>(crowd.m_data) : nullptr,
                     crowd.Opened() ? crowd.m_size : 0,
                     signs.Opened() ? reinterpret_cast<const uint8_t *>(signs.m_data) : nullptr,
                     signs.Opened() ? signs.m_size : 0, set, arena);
}

bool Crowds::LoadRecords(const uint8_t *crowd, size_t crowdSize, const uint8_t *signs, size_t signSize,
                         TextureSet set, int arena) {
  // Must come first: semantics() reads the frame counts of the set chosen here, and these give the
  // record sizes below.
  s_set = set == Set1 ? 1 : 0;
  std::fill(std::begin(s_crowdAnimation), std::end(s_crowdAnimation), Animation{});
  // UploadPictures compares addresses. New data may land where the old lay, so without this a
  // stale picture could pass for the current one.
  std::fill(std::begin(s_uploaded), std::end(s_uploaded), Animation{});
  s_crowdSeat = {};
  bool whole = true;

  // The arena's sign: one record of 24 frames at arena x the record size.
  const size_t signAt = size_t(std::max(arena, 0)) * kSignRecordBytes;
  // A record is 32 + 1024 + 24 x 2048 = 50208 bytes, so arena 3 starts at 150624. A negative arena
  // number takes the first record.
  if (signs && signSize >= signAt + kSignRecordBytes) {
    s_signData.assign(signs + signAt, signs + signAt + kSignRecordBytes);
    s_crowdAnimation[0] = {s_signData.data() + kHeaderBytes + kPaletteBytes, s_signData.data() + kHeaderBytes};
  } else {
    scePrintf("crowd: no sign record for arena %d\n", arena);
    s_signData.clear();
    whole = false;
  }

  // Rows 1 to 39 in order, each with its row's frame count, then the empty seat. A record that
  // runs past the file's end, and every one after it, is left without pictures.
  if (crowd)
    s_crowdData.assign(crowd, crowd + crowdSize);
  else
    s_crowdData.clear();
  size_t at = 0;
  const size_t size = s_crowdData.size();
  for (int row = 1; row <= kRows; ++row) {
    // The records carry no size that is read here; each start follows from the frame counts before
    // it. A row of 15 frames takes 1056 + 30720 = 31776 bytes, so a wrong count in the table
    // shifts every later row.
    const size_t frames = row < kRows ? size_t(semantics(row)[Frames]) : 1;
    const size_t bytes = kHeaderBytes + kPaletteBytes + frames * kFrameBytes;
    if (at + bytes > size) {
      scePrintf("crowd: the crowd file ends before row %d\n", row);
      whole = false;
      break;
    }
    const Animation a{s_crowdData.data() + at + kHeaderBytes + kPaletteBytes, s_crowdData.data() + at + kHeaderBytes};
    if (row < kRows)
      s_crowdAnimation[row] = a;
    else
      s_crowdSeat = a;
    at += bytes;
  }
  FlushCache(0);
  GroupMembers();
  return whole;
}

// Walks the rows in order: each sign row makes one member, and each run of one or two seated or
// standing rows, with its cheer and balloon rows if they follow, makes a pair. Both sets give 5
// signs and 10 pairs, which fills members 0 to 24.
void Crowds::GroupMembers() {
  normalWeights(s_normalDistribution);
  std::copy(std::begin(s_normalDistribution), std::end(s_normalDistribution), std::begin(s_ballonDistribution));
  for (Crowd &m : s_crowdMember) m.Init(-1, -1, -1, -1);
  // Answers -1 past the last row. semantics() would clamp to row 39 there, and the look-ahead
  // below could take that row twice.
  auto type = [](int row) { return row < kRows ? int(semantics(row)[Type]) : -1; };
  int member = 0, balloonMember = 25, row = 0;
  while (member < 25 && row < kRows) {
    const int t = type(row);
    if (t == Sign) {
      s_crowdMember[member++].Init(row, -1, -1, -1);
      ++row;
      continue;
    }
    if (t != SeatedMotion && t != StandingUp) {
      ++row;
      continue;
    }
    const int first = row++;
    const int second = type(row) == SeatedMotion || type(row) == StandingUp ? row++ : -1;
    const int cheer = type(row) == Cheering ? row++ : -1;
    const int balloon = type(row) == Balloons ? row++ : -1;
    // Two members share the same rows; their random draws make them move differently.
    for (int k = 0; k < 2 && member < 25; ++k) s_crowdMember[member++].Init(first, second, cheer, balloon);
    if (balloon >= 0 && balloonMember < kMembers) {
      s_crowdMember[balloonMember].Init(first, second, cheer, balloon);
      // In set 0, rows 5 to 8 go to members 5 and 6 and to balloon member 25. Here 25 gets 15 + 15
      // = 30 and the pair gets 0, so balloons replace these people in the end stands.
      s_ballonDistribution[balloonMember] = s_normalDistribution[member - 2] + s_normalDistribution[member - 1];
      s_ballonDistribution[member - 2] = s_ballonDistribution[member - 1] = 0;
      ++balloonMember;
    }
  }
  Reset();
}

void Crowds::SetAttendance(int attendance) {
  // The lower limit of 1 keeps the division below from dividing by zero.
  const int a = std::clamp(attendance, 1, 100);
  for (int *table : {s_normalDistribution, s_ballonDistribution}) {
    int sum = 0;
    for (int i = 0; i < kMembers; ++i) sum += table[i];
    // Sets the empty seat's share to 100 - a percent. For 80 percent and a sum of 305 it is 20 x
    // 305 / 80 = 76, about a fifth of 381. The sum leaves out the seat itself, so repeated calls
    // do not add up.
    table[kMembers] = int(float(100 - a) * float(sum) / float(a));
  }
}

void Crowds::SetSections(IeTransform *root, int attendance, int) {
  s_numSections = 0;
  if (!root) return;
  CrowdCallback collect;
  // The sections are collected first and reattached afterwards, so the tree does not change while
  // it is being traversed.
  root->traverse(&collect);
  if (attendance < 100) SetAttendance(attendance);
  for (IeCardSet *section : collect.found) {
    if (IeNodeSet *parent = section->parent()) {
      parent->detachChild(section);
      section->attachParent(parent);
    }
    const std::string &name = section->name();
    // Matches anywhere in the name, so numbered sections count too. These ends use the table with
    // the balloon members, the other sections the normal one.
    const bool ends = name.find("N_CROWD") != std::string::npos || name.find("S_CROWD") != std::string::npos ||
                      name.find("N2_CROWD") != std::string::npos || name.find("S2_CROWD") != std::string::npos;
    section->assignTextures(0, kPictures, ends ? s_ballonDistribution : s_normalDistribution, 5, 1);
    s_crowdSection[s_numSections++] = section;
  }
  IeCardSet::s_textureTable = s_textureSlot;
}

void Crowds::Reset() {
  for (Crowd &m : s_crowdMember) m.Reset(4);
}

void Crowds::Update(Crowd::Mood mood) {
  for (Crowd &m : s_crowdMember) m.Update(mood);
}

// The section is not looked at: all five balloon members follow the call. One that is resting or
// already falling ignores being told to sit.
void Crowds::WaveBalloons(Section, bool on) {
  for (int i = 25; i < kMembers; ++i) {
    if (on)
      s_crowdMember[i].WaveBalloons();
    else
      s_crowdMember[i].Sit();
  }
}

Crowds::Animation Crowds::Picture(int i, int *frame) {
  *frame = 0;
  if (i >= 0 && i < kMembers) {
    const Crowd &m = s_crowdMember[i];
    const int row = m.currentRow();
    if (row >= 0 && s_crowdAnimation[row].pixels) {
      // A replayed state may name any frame: it stays inside the row's record.
      *frame = std::clamp(m.m_frame, 0, semantics(row)[Frames] - 1);
      return s_crowdAnimation[row];
    }
  }
  // Also the answer for a member without a row for its anim, or whose row has no pictures. It can
  // itself be without pixels after a short file, so the caller tests for that.
  return s_crowdSeat;
}

void Crowds::UploadPictures() {
  for (int i = 0; i < 32; ++i) {
    if (!s_picture[i]) continue;
    int frame = 0;
    const Animation a = Picture(i, &frame);
    if (!a.pixels) continue;
    const Animation shown{a.pixels + size_t(frame) * kFrameBytes, a.palette};
    // The address of the frame stands for its content, which holds as long as the loaded bytes
    // stay unchanged between loads.
    if (shown.pixels != s_uploaded[i].pixels || shown.palette != s_uploaded[i].palette) {
      std::memcpy(s_picture[i]->pixels(), shown.pixels, kFrameBytes);
      std::memcpy(s_picture[i]->palette()->entries(), shown.palette, kPaletteBytes);
      s_picture[i]->palette()->markDirty();
      s_picture[i]->markDirty();
      s_uploaded[i] = shown;
    }
    s_texture[i]->cache();
    // TEX0 names where the texture and its palette lie in GS memory, so it is read after cache()
    // and at every draw, even when the picture itself did not change.
    s_textureSlot[i] = s_texture[i]->registersInUse().tex0;
  }
}

void Crowds::Draw(IeRenderVU *renderer) {
  // Without pictures the members' frames are neither uploaded nor their cards drawn.
  if (!renderer || !s_numSections || !s_textureSlot || !host::settings().pictures) return;
  // What was queued earlier goes out before the pictures are replaced.
  renderer->flushQueue(false);
  UploadPictures();
  IeCamera &camera = BaseViewer::s_camera;
  const Vec3 d = camera.worldDirection();
  for (int i = 0; i < s_numSections; ++i) {
    IeCardSet *section = s_crowdSection[i];
    section->cull(&camera, IeNode::CullTest(3));
    if (!section->visible()) continue;
    // Cards seen from behind are not drawn (the facing is in the model's frame, before its turn).
    const Vec3 &n = section->facing();
    // The dot product of view direction and facing, with the quarter turn worked in: facing (0, 0,
    // 1) in the model is (1, 0, 0) in the world. Looking along +x gives 1 and hides the section,
    // looking along -x gives -1 and draws it. The limit of 0.3 keeps sections that are nearly
    // edge-on.
    if (d.x * n.z + d.y * n.y - d.z * n.x > 0.3f) {
      section->setVisible(false);
      continue;
    }
    section->draw(renderer);
  }
  renderer->flushQueue(false);
}
