// The rosters of the match: the line-ups as player ids while the program runs, roster slots while a
// match runs.
#pragma once

class t_RosterSelect {
 public:
  void Init() {}
  void Reset() {}
  void RevertBack() {}
  void RecordMinutes() {}
};
extern t_RosterSelect RosterSelect;
