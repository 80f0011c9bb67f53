/*
 * Edits the bytes of the Options and Rules blocks in place through tables of rows. A screen's init
 * comes first: it points the rows at the bytes and finds the choice matching each one. From then
 * on a left or right key changes a row's index and its byte together, and getText turns the index
 * back into words in the shared text buffer. A row's position ties together the text names, the
 * key handling and the setting, so reordering a table affects all three.
 */
#include "game/viewer/mash/OptionScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/sound/SoundFX.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/mash/MashAnimation.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

namespace {

const MenuChoice diffChoice[] = {{"Rookie", 0}, {"Veteran", 1}, {"All Star", 2}, {"Hall of Fame", 3}};
const MenuChoice onOffChoice[] = {{"Off", 0}, {"On", 1}};
const MenuChoice volumeChoice[] = {{"0", 0},  {"1", 1},   {"2", 2},   {"3", 3},   {"4", 4},  {"5", 5},
                                   {"6", 6},  {"7", 7},   {"8", 8},   {"9", 9},   {"10", 10}, {"11", 11},
                                   {"12", 12}, {"13", 13}, {"14", 14}, {"15", 15}, {"16", 16}};
const MenuChoice foulChoice[] = {{"None", 0}, {"Few", 1}, {"Normal", 2}, {"High", 3}};

// Taking the array by reference lets the compiler supply its length, so the count cannot drift
// from the table.
template <size_t N>
MenuSettingRow row(const MenuChoice (&choices)[N], uint8_t *setting) {
  return {choices, int(N), setting, 0};
}

// Positions in the table of gameOptions. The groups below follow the order of its rows 5 to 9, so
// the two must be changed together.
constexpr int kVolumeFirst = 5, kVolumeLast = 9, kVibrationRow = 10;
// The sound group each volume row sets.
constexpr VolumeGroup kVolumeGroup[] = {VolumeGroup2, VolumeGroup3, VolumeGroup1, VolumeGroup0, VolumeGroup4};

bool specialGame() { return overlay->m_gameType == GameTypeSpecial; }

void align(MenuSettingRow *rows, int count) {
  for (int r = 0; r < count; ++r) {
    MenuSettingRow &row = rows[r];
    // Only the index falls back to the first choice; a byte that matches no choice keeps its value
    // until the row is stepped.
    row.index = 0;
    for (int c = 0; c < row.count; ++c)
      if (row.setting && row.choices[c].value == *row.setting) row.index = c;
  }
}

// Before the screen's first init the rows have no table and nothing steps.
void step(MenuSettingRow &row, int by, bool wrap) {
  if (!row.choices) return;
  row.index += by;
  if (wrap) {
    // Adding the count first keeps the remainder from going negative: with 4 choices, index 0
    // stepped by -1 gives 3 % 4 = 3, and index 3 stepped by 1 gives 8 % 4 = 0.
    row.index = (row.index + row.count) % row.count;
  } else {
    row.index = row.index < 0 ? 0 : row.index >= row.count ? row.count - 1 : row.index;
  }
  // The choice values run from 0 to 16, so the cast to a byte loses nothing.
  if (row.setting) *row.setting = uint8_t(row.choices[row.index].value);
}

char *choiceText(const MenuSettingRow *rows, int count, int r) {
  // The row number comes from a name in a screen file, so it is checked before it is used as an
  // index.
  if (r < 0 || r >= count || !rows[r].choices) return nullptr;
  std::snprintf(MenuScreen::m_buffer, sizeof MenuScreen::m_buffer, "%s", rows[r].choices[rows[r].index].text);
  return MenuScreen::m_buffer;
}

void rewindBar(MashGroup *group) {
  if (group)
    if (MashAnimation *bar = group->getAnimation("menubaranim", true)) bar->m_frame = 0;
}

}  // namespace

void gameOptions(MenuSettingRow (&rows)[OptionsMenu::kRows]) {
  // The rows keep addresses inside this block, so they must be built again if Options comes to
  // point elsewhere.
  uint8_t *o = Options->m_option;
  using O = LowmemGameOptions;
  const MenuSettingRow table[OptionsMenu::kRows] = {
      row(diffChoice, &o[O::Difficulty]),     row(onOffChoice, &o[O::Fatigue]),     row(onOffChoice, &o[4]),
      row(onOffChoice, &o[O::IconsAndTags]),  row(onOffChoice, &o[O::Replays]),     row(volumeChoice, &o[O::VolumeGroup2]),
      row(volumeChoice, &o[O::VolumeGroup3]), row(volumeChoice, &o[O::VolumeGroup1]), row(volumeChoice, &o[O::VolumeGroup0]),
      row(volumeChoice, &o[O::VolumeGroup4]), row(onOffChoice, &o[O::Vibration]),
  };
  std::memcpy(rows, table, sizeof table);
}

void gameRules(MenuSettingRow (&rows)[RulesMenu::kRows]) {
  uint8_t *r = Rules->m_rule;
  // Bytes 4 and 6 have no row of their own; handleKeyPress copies them from the bytes of rows 3
  // and 4.
  const MenuSettingRow table[RulesMenu::kRows] = {
      row(foulChoice, &r[0]),  row(onOffChoice, &r[2]), row(onOffChoice, &r[3]), row(onOffChoice, &r[5]),
      row(onOffChoice, &r[7]), row(onOffChoice, &r[8]), row(onOffChoice, &r[9]), row(onOffChoice, &r[10]),
  };
  std::memcpy(rows, table, sizeof table);
}

void OptionsMenu::init() {
  gameOptions(m_rows);
  // The new table has every index at 0, so the rows must be aligned again after it is built.
  align(m_rows, kRows);
}

void OptionsMenu::reset() { rewindBar(m_group); }

char *OptionsMenu::getText(char *name, unsigned int &color) {
  if (!name) return nullptr;
  // The number is read from the seventh character, so "option10" gives row 10; the name has to
  // begin with "option" for that to hold.
  if (std::strstr(name, "option")) return choiceText(m_rows, kRows, std::atoi(name + 6));
  if (std::strcmp(name, "menutext0") == 0) {
    std::snprintf(m_buffer, sizeof m_buffer, "Difficulty");
    // Dimmed in the same case in which handleKeyPress refuses to step row 0.
    dimUnless(!specialGame(), color);
    return m_buffer;
  }
  return nullptr;
}

int OptionsMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonLeft || button == ButtonRight) {
    soundFX.TriggerSoundFX(SfxMenuValue);
    MenuSettingRow &row = m_rows[m_row];
    const int by = button == ButtonRight ? 1 : -1;
    if (!row.choices) {
      // not initialised: nothing to step
    } else if (m_row >= kVolumeFirst && m_row <= kVolumeLast) {
      // Volumes stop at their ends instead of wrapping, so one more press at 16 does not jump to
      // 0.
      step(row, by, false);
      // Row 7 takes entry 2, VolumeGroup1, the same group whose byte the row edits.
      vlsoundMgr.SetGroupVolume(kVolumeGroup[m_row - kVolumeFirst], row.choices[row.index].value);
    } else if (!(m_row == 0 && specialGame())) {
      step(row, by, true);
      // Rumbles only when vibration has just been switched on, and only on the pad that pressed;
      // the range test guards the index into m_pad.
      if (m_row == kVibrationRow && row.choices[row.index].value && pad >= 0 && pad < 8)
        ulpadMgr.m_pad[pad].SetRumble(true, 255, 4);
    }
  } else if (button == ButtonUp || button == ButtonDown) {
    const int to = m_row + (button == ButtonDown ? 1 : -1);
    if (to < 0 || to >= kRows)
      soundFX.TriggerSoundFX(SfxMenuCursor);
    else
      m_row = to;
  }
  // The base handler gets every key, so the group's animations follow the arrows and triangle
  // still closes the screen.
  MenuScreen::handleKeyPress(button, pad);
  return MenuNoAction;
}

void RulesMenu::init() {
  gameRules(m_rows);
  align(m_rows, kRows);
}

void RulesMenu::reset() { rewindBar(m_group); }

char *RulesMenu::getText(char *name, unsigned int &) {
  if (!name || !std::strstr(name, "rule")) return nullptr;
  // The digits follow the four letters, so "rule7" gives row 7, the last one.
  return choiceText(m_rows, kRows, std::atoi(name + 4));
}

int RulesMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonLeft || button == ButtonRight) {
    soundFX.TriggerSoundFX(SfxMenuValue);
    step(m_rows[m_row], button == ButtonRight ? 1 : -1, true);
    // One row switches each pair of rules: the three-in-the-key rules and the five-second rules.
    uint8_t *r = Rules->m_rule;
    // The copy has to follow the step, which has just written r[5]: switching row 3 to On sets
    // r[5] to 1 and then r[4] to 1.
    if (m_row == 3) r[4] = r[5];
    if (m_row == 4) r[6] = r[7];
  } else if (button == ButtonUp || button == ButtonDown) {
    const int to = m_row + (button == ButtonDown ? 1 : -1);
    // Keeps m_row within 0 to 7, since the left and right keys index m_rows with it unchecked.
    if (to >= 0 && to < kRows) {
      m_row = to;
      soundFX.TriggerSoundFX(SfxMenuCursor);
    }
  }
  MenuScreen::handleKeyPress(button, pad);
  return MenuNoAction;
}
