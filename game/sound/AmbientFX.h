// The arena's music and ambience: organ riffs, public-address stingers, the crowd's defence shout and
// band loops as arena one-shots, ditties as a music stream, the choice of when the home chant starts,
// and a random player or crowd shout every 150 frames of play.
#pragma once
#include <cstdint>

// The occasions of a ditty; every occasion draws from the same ditties.
enum AmbientFXDittyType { DittyHomeBasket = 0, DittyPreGame = 2, DittyGameOver = 3 };

class AmbientFX {
 public:
  // One-shot numbers of the arena one-shot table.
  static constexpr int kCrowdDefense = 14;

  virtual ~AmbientFX() {}
  // Once a frame: the random shouts.
  void Update();
  bool IsMusicPlaying() const;
  void TriggerDitty(int occasion);
  void TriggerBandLoop();
  // 0 organ defence, 1 organ offence, 2 PA offence charge, 3 PA defence heartbeat, 4 crowd defence
  // shout; other kinds nothing.
  void TriggerOneShot(int kind);
  // team = the side that has the ball.
  void TriggerChant(int team);
  void StopChant();

  void PlayOrganDefense(int index);
  void PlayOrganOffense(int index);
  void PlayPAOffenseCharge(int index);
  void PlayPADefenseHeartbeat(int index);
  void PlayCrowdDefense();

  int32_t m_bEnabled = 1;

 private:
  void PlayOneShot(int number, int volume);
};
extern AmbientFX ambientFX;
