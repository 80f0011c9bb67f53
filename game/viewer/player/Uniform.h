// A side's uniform: the jersey, shorts, letter and number sheets of the uniform package it wears.
// So far it holds the package's images as they are stored; the stamps that write each player's name
// and number onto his jersey come with the uniforms themselves, and until then the warm-up switch
// does nothing. The warm-up uniforms are built in borrowed scratch memory (s_scratch).
#pragma once

#include <cstdint>

class FilePath;
class IeBitmap;
class IeTextureDecal;
struct GamePlayerData;

class Uniform {
 public:
  Uniform() = default;
  ~Uniform();
  Uniform(const Uniform &) = delete;
  Uniform &operator=(const Uniform &) = delete;

  void Init() {}
  // The game uniform's images from a uniform package; false (the images kept as they were) when the
  // file or one of its images cannot be read.
  bool LoadTeam(const FilePath &file);
  bool LoadAllStarTeam(const FilePath &file) { return LoadTeam(file); }
  void SwitchToWarmups(const FilePath &, int) {}
  void RestoreGameUniform() {}
  void AssignJerseyStamp(int, int) {}
  void AssignShortsStamp(int, int) {}
  void Paint(int, const GamePlayerData *) {}
  bool IsAllStar() const { return m_allStar; }

  IeBitmap *m_shorts = nullptr, *m_jersey = nullptr, *m_numbers = nullptr, *m_letters = nullptr;
  bool m_allStar = false;

  static inline unsigned char *s_scratch = nullptr;
  // The players' jersey decal texture (one slot a player), once the stamps are built.
  static inline IeTextureDecal *s_jerseyTex = nullptr;
};
