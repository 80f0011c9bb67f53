// The substitutes on the two benches: they jump up and cheer when their team scores, blocks a
// shot or steals the ball, as often as the crowd's excitement says; otherwise they sit through
// their idle clips.
#pragma once
#include <cstdint>

class BenchPlayerModel;

class BenchAI {
 public:
  BenchAI();
  ~BenchAI() {}

  // Once a frame: the home half of the bench models, then the away half.
  void Update();
  void UpdateHomePlayer();
  void UpdateAwayPlayer();

  // One per entry of the bench model pool (home side first): he may cheer while it is set.
  int32_t m_armed[14];
  // Three pairs; in each the first is for the guard set, the second for the big-player set.
  int16_t m_cheerClips[6];

 private:
  // One bench model's step for its half's event; `cheer` is that half's chance rule.
  template <typename Chance>
  void UpdatePlayer(int i, bool event, bool away, Chance cheer);
};

extern BenchAI benchAI;
