// A side's uniform: the jersey, shorts, letter and number sheets of the uniform package it wears,
// the placements of the numbers and the name, and one jersey stamp per roster place that paints
// the player's number on the front and back and his name arched across the back into the shared
// jersey decal texture (one slot a player: side x 12 + roster place). The warm-up tops replace the
// jersey and shorts images while the game uniform waits in borrowed scratch memory (s_scratch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "libraries/graphics/DecalStamp.h"
#include "libraries/graphics/DisplayList.h"

class FilePath;
class IeBitmap;
class IeTextureDecal;
struct GamePlayerData;
struct Package;
class Uniform;

// A decal stamp whose painting is recorded once into a display list and replayed whenever the
// target texture must be repainted.
class UniformStamp : public IeDecalStamp {
 public:
  // The name's letters on an arc over the back number.
  void placeName(const char *name, const DecalRegion &g, IeBitmap *sheet);
  // One digit for 1..9, a centred pair for 10..99, "00" for 0 and 100; nothing otherwise.
  void placeNumber(int number, const DecalRegion &g, IeBitmap *sheet);
  // Letter index 0..25 (A..Z); any other index (a space) draws nothing.
  void placeLetter(int index, const DecalRegion &g, IeBitmap *sheet);
  void placeDigit(int digit, const DecalRegion &g, IeBitmap *sheet);
  void release() { m_list.release(); }
  bool created() const { return !m_list.empty(); }
  const IeDisplayList &list() const { return m_list; }

 protected:
  IeDisplayList m_list{"uniform stamp"};
};

class JerseyStamp : public UniformStamp {
 public:
  // Records the jersey image, then (with a name) both numbers and the name.
  void create(Uniform *uniform, const char *name, int number);
  void draw(IeRenderVU *renderer) override;
  IeDisplayList *replayList() override { return &m_list; }
};

// The shorts carry no number in this game: nothing is painted.
class ShortsStamp : public UniformStamp {
 public:
  void draw(IeRenderVU *) override {}
};

class Uniform {
 public:
  static constexpr int kPlaces = 12;
  static constexpr int kSlots = 24;
  // The memory a warm-up package may take (the console read it into the top of its pool).
  static constexpr size_t kWarmupPackageBytes = 79872;

  Uniform();
  ~Uniform();
  Uniform(const Uniform &) = delete;
  Uniform &operator=(const Uniform &) = delete;

  // Default placements, no images; the shared decal textures on first use.
  void Init();
  // Drops the images and every stamp's recording.
  void Release();
  // The game uniform from a uniform package; false (the uniform kept as it was) when the file or
  // one of its images cannot be read.
  bool LoadTeam(const FilePath &file);
  bool LoadAllStarTeam(const FilePath &file);
  bool SetTeamUniform(const Package *package, bool allStar);
  void SetDecalRegionFrontNumber(const DecalRegion &g) { m_frontNumber = g; }

  void Paint(int place, const GamePlayerData *player);
  void PaintJersey(int place, const GamePlayerData *player);
  void PaintShorts(int, const GamePlayerData *) {}
  void AssignJerseyStamp(int place, int slot);
  void AssignShortsStamp(int place, int slot);

  // The warm-up jersey and shorts into the uniform's images, the game ones saved in s_scratch;
  // nothing while a game uniform is already saved or no scratch is lent.
  void SwitchToWarmups(const FilePath &file, int side);
  // The saved game images back, bit for bit.
  void RestoreGameUniform();

  bool IsAllStar() const { return m_allStar; }
  bool WarmupsOn() const { return m_saved != nullptr; }
  JerseyStamp *jerseyStamp(int place) const { return place >= 0 && place < kPlaces ? m_jerseyStamp[place] : nullptr; }

  // "00" for 100, else the number; one buffer, overwritten by the next call.
  static const char *GetShirtNumberString(int number);

  IeBitmap *m_shorts = nullptr, *m_jersey = nullptr, *m_numbers = nullptr, *m_letters = nullptr;
  DecalRegion m_frontNumber, m_backNumber, m_backName, m_shortsNumber;
  bool m_allStar = false;

  // Scratch memory lent by the shell (the replay buffer) while the warm-ups are shown, and its size.
  static inline unsigned char *s_scratch = nullptr;
  static inline size_t s_scratchSize = 0;
  // The players' jersey and shorts decal textures (one slot a player).
  static inline IeTextureDecal *s_jerseyTex = nullptr;
  static inline IeTextureDecal *s_shortsTex = nullptr;
  // The one stamp every player shows in warm-ups: the warm-up top without number or name.
  static inline JerseyStamp *s_warmupStamp = nullptr;
  // Full-size sheet pixels to the loaded sheets: 0.5 once a team uniform is loaded.
  static inline float s_decalScale = 1.0f;
  static const DecalRect s_letterRect[26];
  static const DecalRect s_numRect[10];

 private:
  JerseyStamp *m_jerseyStamp[kPlaces] = {};
  ShortsStamp *m_shortsStamp[kPlaces] = {};
  unsigned char *m_saved = nullptr;  // the game images' copy while warm-ups are shown
};

// Keeps letters (made capitals) and spaces, in place; drops everything else.
void ProcessShirtName(char *name);
