// The match clocks: a countdown in ticks (30 a second) kept as minutes, seconds and tenths, the form
// the scoreboards show; and the 24-second clock, which will not run while the period has less time
// left than it (that is what puts the shot-clock display out late in a period).
#pragma once
#include <cstdint>

class t_GameClock {
 public:
  // Overtime length in minutes, by the regular period length in minutes 0..12.
  static const int OverTimeLenghts[13];

  t_GameClock() = default;
  virtual ~t_GameClock() = default;

  // Stopped, not expired, showing the ticks; they are also the length Reset reloads.
  void Init(int ticks);
  // Shows the ticks; running, expired and the length are kept.
  void SetTime(int ticks);
  // Reloads the length, clears expired, and runs as told.
  virtual void Reset(bool run);
  virtual void Start() { m_running = 1; }
  void Stop() { m_running = 0; }
  void Enable(bool enable) { m_enabled = enable ? 1 : 0; }
  // One tick; true when it counted. A clock loaded with n ticks (a multiple of 3) counts n - 1
  // times and expires on the n-th call.
  bool Update();
  // Time left in ticks; the ticks inside the current tenth are not counted.
  int GetTime() const { return (m_minutes * 600 + m_seconds * 10 + m_tenths) * 3; }
  bool IsExpired() const { return m_expired != 0; }
  bool IsRunning() const { return m_running != 0; }

  int32_t m_running = 0;
  int32_t m_expired = 0;
  int32_t m_enabled = 1;
  int32_t m_minutes = 0;
  int32_t m_seconds = 0;
  int32_t m_tenths = 0;
  int32_t m_subTick = 0;  // ticks left in the current tenth, 3..1
  int32_t m_length = 0;   // ticks

 protected:
  // Ticks that do not fill a tenth are dropped.
  void Split(int ticks);
};

class t_ShotClock : public t_GameClock {
 public:
  // Runs only while the game clock has more time left than this clock; otherwise the shot-clock
  // display goes out and the clock stays stopped. Nothing at all while it already runs.
  void Start() override;
  void Reset(bool run) override;
};
