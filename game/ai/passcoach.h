// Passes: the receiver of the pass in flight and the would-be interceptors.
#pragma once

class t_Player;
class t_Referee;

class t_PassingCoach {
 public:
  void Init() {
    m_receiver = nullptr;
    m_refereePasser = nullptr;
    m_missPass = false;
  }
  // A pass target for the ball holder, or null.
  t_Player *FindBestPassReceiver(t_Player *holder) { return nullptr; }
  // Marks the current pass missed.
  void SetMissPass(bool missed) { m_missPass = missed; }
  // Clears the pass-thief mark of every recorded interceptor and empties the list.
  void ClearThieves() {}

  t_Player *m_receiver = nullptr;        // of the pass in flight
  t_Referee *m_refereePasser = nullptr;  // the referee handing the ball to the inbounder
  bool m_missPass = false;
};
extern t_PassingCoach PassingCoach;
