// The set plays: the playbook (four plays of four variants for every league team), and the coach
// that starts a play, hands each step's orders to the computer players of the team with the ball,
// waits for the step to be done and ends the play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class t_Player;

// Layout of the playbook file, all single bytes: 31 team entries, each a 4-byte head and four plays;
// a play is a 4-byte head, four variants, its name and the variants' names; a variant is the start
// mask, the ball slot, five start spots, the step count and six steps of 23 bytes.
constexpr size_t kPlayBookBytes = 82956;
constexpr int kPlayBookTeams = 31, kPlaysPerTeam = 4, kVariantsPerPlay = 4, kStepsPerVariant = 6, kPlaySlots = 5;
constexpr size_t kTeamEntryBytes = 2676, kPlayBytes = 668, kVariantBytes = 146, kStepBytes = 23;
constexpr size_t kPlayNameOffset = 588, kVariantNameOffset = 604, kPlayNameBytes = 16;

extern uint8_t PlayBook[kPlayBookBytes];

// A zone byte of the playbook (column low nibble, row high nibble) as a floor point of the attacked
// half before orientation.
Vec3 GetZonePosition(int zone);

class t_PlayCoach {
 public:
  // The orders of a step.
  enum Order {
    OrderHold = 0,
    OrderWalk = 1,
    OrderJog = 2,
    OrderJogToo = 3,
    OrderRun = 4,
    OrderHandMove = 5,
    OrderScreen = 6,
    OrderHandMoveToo = 7,
    OrderPass = 8,
    OrderShoot = 9,
    OrderDunk = 10,
    OrderDunkToo = 11,
    OrderAlleyOop = 12,
    OrderWait = 13,
    OrderPumpFake = 14,
    OrderNothing = 15,
    OrderWaitForCatch = 16,
  };

  // No play.
  void Init();
  // Reads the playbook whole; a missing or short file is reported and no play can be selected.
  void Load();
  // Takes a playbook image; false (the reason in why, and nothing selectable) when it is short.
  // Every variant is checked here: a bad one is kept but refused by SelectPlay.
  bool TakePlayBook(const uint8_t *data, size_t size, std::string &why);
  // Empty when the variant may run, else what is wrong with it.
  static std::string CheckVariant(const uint8_t *variant);

  bool IsPlayRunning() const { return m_running && m_play && m_variant && m_team != -1; }
  // Play 0..3; a variant of 4 or more is drawn. 1 selected, 0 refused.
  int SelectPlay(int play, int variant);
  // 1 once every player of the play is on his start spot.
  int StartPlay();
  // The current step's orders to the computer players; 0 when no play runs.
  int GetNextSequence();
  // Once a tick: 1 on a tick in which a step's orders were handed out.
  int UpdatePlay();
  // Once a tick for each player taking part: his order as movement and moves.
  void UpdatePlayer(t_Player *player);
  int EndPlay();

  // The oriented floor point of a zone byte for the running play.
  Vec3 OrientedZone(int zone) const;
  // The player of slot k (-1 when the map has none).
  t_Player *SlotPlayer(int slot) const;

  int32_t m_running = 0;
  int32_t m_setChosen = 0;
  int32_t m_chosenPlay = 0;
  t_Timer m_callTimer;
  int32_t m_team = -1;
  float m_basketDirection = 1.0f;
  const uint8_t *m_play = nullptr;
  const uint8_t *m_variant = nullptr;
  int32_t m_step = -1;
  int32_t m_ticks = 0;
  int32_t m_mirrored = 0;
  int8_t m_slotMap[kPlaySlots] = {};
  int32_t m_playReady = 1;

  int32_t m_loaded = 0;  // a whole playbook was read
  uint8_t m_variantBad[kPlayBookTeams][kPlaysPerTeam][kVariantsPerPlay] = {};
};
extern t_PlayCoach PlayCoach;
