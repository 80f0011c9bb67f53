// The crowd in the stands: sections of upright cards in the arena model, each card showing one of
// 32 small 8-bit pictures; 30 of them belong to animated crowd members (seated people who move,
// stand, cheer and wave balloons as the crowd's mood asks), one is an empty seat. A member's
// picture is sent again in every frame the crowd is drawn, so each member is seen on many cards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FilePath;
class IeBitmap;
class IeCardSet;
class IeDisplay;
class IeRenderVU;
class IeTexture;
class IeTransform;

// One crowd member: which of its four rows of pictures plays and where it is in it.
class Crowd {
 public:
  enum Mood : int32_t { Normal = 0, Excited = 1, Wild = 2 };
  enum Anim : int32_t { FirstRow = 0, SecondRow = 1, CheerRow = 2, BalloonRow = 3 };
  enum Phase : int32_t { Resting = 0, Holding = 1, Rising = 2, Falling = 3, Looping = 4 };
  enum Response : int32_t { Choose = 0, RespondMove = 1, RespondCheer = 2, RespondStand = 3 };

  // Rows of the active semantics table, -1 for none.
  void Init(int first, int second, int cheer, int balloon);
  void Reset(int countdown);
  // One frame: every second frame a step of the member's state machine.
  void Update(Mood mood);

  void Move();
  void Sit();
  void Stand();
  void Cheer();
  void WaveBalloons();
  void Respond(int level);
  void UpdateFrame();

  // For the replay: anim in the low byte, frame in the high byte.
  int16_t GetState() const { return int16_t((m_frame & 0xFF) << 8 | (m_anim & 0xFF)); }
  void SetState(int16_t state);

  // The row playing now, -1 when the member has none for its anim.
  int currentRow() const { return m_anim >= 0 && m_anim < 4 ? m_row[m_anim] : -1; }

  int32_t m_anim = 0;
  int32_t m_phase = 0;
  int32_t m_response = 0;
  int32_t m_frame = 0;
  int32_t m_countdown = 0;
  int32_t m_dir = 1;
  int32_t m_hold = 0;
  int32_t m_row[4] = {-1, -1, -1, -1};  // first, second, cheer, balloon
};

class Crowds {
 public:
  static constexpr int kMembers = 30;
  static constexpr int kPictures = 31;  // the members and the empty seat
  static constexpr int kBalloonMembers = 5;
  static constexpr int kMaxSections = 12;
  static constexpr int kRows = 40;
  static constexpr int kFrameBytes = 64 * 32;
  static constexpr int kHeaderBytes = 0x20;
  static constexpr int kPaletteBytes = 0x400;
  static constexpr int kSignFrames = 24;
  static constexpr int kSignRecordBytes = kHeaderBytes + kPaletteBytes + kSignFrames * kFrameBytes;

  enum TextureSet : int32_t { Set0 = 0, Set1 = 1 };
  enum Section : int32_t { Section0 = 0, Section1 = 1 };

  // Semantics row columns.
  enum Column { Type = 0, Frames = 1, LoopStart = 2, LongestHold = 3, Weight = 4 };
  enum RowType { SeatedMotion = 0, StandingUp = 1, Cheering = 2, Balloons = 3, Sign = 4 };
  static const int8_t s_crowdSemantics[2 * kRows][5];

  // Where a row's pictures lie in the loaded files; null when the file did not hold them.
  struct Animation {
    const uint8_t *pixels = nullptr;
    const uint8_t *palette = nullptr;
  };

  // The pictures' textures, then Reset.
  static void Init(IeDisplay *display);
  // The crowd file of the texture set and the arena's sign record. A file that is missing or cut
  // short leaves the rows it does not hold without pictures (reported); nothing is read past its end.
  static bool LoadTextures(const FilePath &crowdFile, const FilePath &signFile, TextureSet set, int arena);
  // The same from the files' bytes (copied).
  static bool LoadRecords(const uint8_t *crowd, size_t crowdSize, const uint8_t *signs, size_t signSize,
                          TextureSet set, int arena);
  // The picture member i (0..29; 30 and 31 the empty seat) shows now and the frame of it; no pixels
  // when the files did not hold it.
  static Animation Picture(int i, int *frame);
  // The card sets of the arena model become the sections; attendance in percent.
  static void SetSections(IeTransform *root, int attendance, int unused);
  static void SetAttendance(int attendance);
  static void Reset();
  static void Update(Crowd::Mood mood);
  static void Draw(IeRenderVU *renderer);
  // The five balloon members wave (on) or sit (off).
  static void WaveBalloons(Section section, bool on);
  // Frees what Init and LoadTextures made.
  static void Shutdown();

  // The active semantics row r (0..39) of the loaded set.
  static const int8_t *semantics(int row);
  // (3 n) / 2 by arithmetic shift.
  static int frameTime(int n) { return (3 * n) >> 1; }

  static Crowd s_crowdMember[kMembers];
  static Animation s_crowdAnimation[kRows];
  static Animation s_crowdSeat;
  static IeCardSet *s_crowdSection[kMaxSections];
  static int s_numSections;
  static uint64_t *s_textureSlot;  // 32 TEX0 values, the cards' texture table
  static int s_normalDistribution[kPictures];
  static int s_ballonDistribution[kPictures];
  static IeDisplay *s_display;

 private:
  static void GroupMembers();
  static void UploadPictures();

  static int s_set;
  static std::vector<uint8_t> s_crowdData;  // the crowd file, kept for the run
  static std::vector<uint8_t> s_signData;   // the arena's sign record
  static IeBitmap *s_picture[32];
  static IeTexture *s_texture[32];
  // The frame and palette each picture last took from the files: a picture that shows the same
  // frame again is not copied and sent again.
  static Animation s_uploaded[32];
};
