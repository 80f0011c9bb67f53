// The game options and game rules screens: each row steps its choices and writes the setting at
// once, the volume rows clamped and still setting the group volume, the paired rules written
// together, the refused moves and the locked difficulty of the special game type.
#include "game/viewer/mash/OptionScreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/sound/SoundFX.h"
#include "libraries/stats/lowmem.h"
#include "tests/support/game_sound.h"

namespace {

// The option and rule screens write straight into the shared Options and Rules records, so each
// test works on the real records and the fixture saves them whole and puts them back. A test sets
// a record, creates a screen, calls init so that the rows pick up their choices, and then presses
// keys and reads the record, the row's text or the sound counters.
class OptionScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(&m_options, Options, sizeof m_options);
    std::memcpy(&m_rules, Rules, sizeof m_rules);
    m_gameType = overlay->m_gameType;
    overlay->m_gameType = GameTypeMatch;
    m_sounds = soundFX.m_bEnabled;
    soundFX.m_bEnabled = 1;  // the menu sounds are counted
  }
  void TearDown() override {
    soundFX.m_bEnabled = m_sounds;
    std::memcpy(Options, &m_options, sizeof m_options);
    std::memcpy(Rules, &m_rules, sizeof m_rules);
    overlay->m_gameType = m_gameType;
  }
  // The colour is taken by value, so any dimming done by getText is lost here, and tests about
  // colour call getText themselves. A null text becomes "(none)" so that it can be compared as a
  // string.
  static std::string text(MenuScreen &screen, const char *name, unsigned color = 0x7FFFFFFFu) {
    const char *t = screen.getText(const_cast<char *>(name), color);
    return t ? t : "(none)";
  }
  // The rows do not wrap, so twelve presses up reach row 0 from any row of either screen, the
  // longer of which ends at row 10. These presses can count as cursor sounds, so a test reads its
  // starting count after calling this.
  static void moveTo(MenuScreen &screen, int row) {
    for (int i = 0; i < 12; ++i) screen.handleKeyPress(ButtonUp, 0);
    for (int i = 0; i < row; ++i) screen.handleKeyPress(ButtonDown, 0);
  }
  // The counter keeps running from test to test, so only the difference between two readings means
  // anything.
  static unsigned sounds(SoundFXTrigger t) { return soundFX.m_triggered[t]; }

  LowmemGameOptions m_options;
  LowmemRules m_rules;
  uint32_t m_gameType = 0;
  int32_t m_sounds = 0;
};

// A setting is the index of its choice: difficulty 2 is the third name, "All Star", while a volume
// is shown as its number. The row and the rule index need not agree, as rule 9 is shown on row 6.
// The options end at row 10 and the rules at row 7, so the next row of each has no text.
TEST_F(OptionScreens, TheRowsStartOnTheChoiceOfTheirSetting) {
  Options->m_option[LowmemGameOptions::Difficulty] = 2;
  Options->m_option[LowmemGameOptions::VolumeGroup0] = 16;
  Rules->m_rule[LowmemRules::FoulLevel] = 3;
  Rules->m_rule[9] = 1;
  OptionsMenu options;
  RulesMenu rules;
  EXPECT_EQ(text(options, "option0"), "(none)") << "no table before the first init";
  options.init();
  rules.init();
  EXPECT_EQ(text(options, "option0"), "All Star");
  EXPECT_EQ(text(options, "option8"), "16");
  EXPECT_EQ(text(options, "option11"), "(none)");
  EXPECT_EQ(text(rules, "rule0"), "High");
  EXPECT_EQ(text(rules, "rule6"), "On");
  EXPECT_EQ(text(rules, "rule8"), "(none)");
}

TEST_F(OptionScreens, LeftAndRightStepTheChoiceAndWriteTheSetting) {
  OptionsMenu options;
  RulesMenu rules;
  const struct {
    MenuScreen *screen;
    int row;
    uint8_t *setting;
    int start;
    int button;
    int want;
    const char *field, *shown;
  } cases[] = {
      // Wrapping rows.
      {&options, 0, &Options->m_option[LowmemGameOptions::Difficulty], 3, ButtonRight, 0, "option0", "Rookie"},
      {&options, 0, &Options->m_option[LowmemGameOptions::Difficulty], 0, ButtonLeft, 3, "option0", "Hall of Fame"},
      {&options, 1, &Options->m_option[LowmemGameOptions::Fatigue], 0, ButtonLeft, 1, "option1", "On"},
      {&options, 4, &Options->m_option[LowmemGameOptions::Replays], 1, ButtonRight, 0, "option4", "Off"},
      // Volume rows clamp.
      {&options, 5, &Options->m_option[LowmemGameOptions::VolumeGroup2], 16, ButtonRight, 16, "option5", "16"},
      {&options, 9, &Options->m_option[LowmemGameOptions::VolumeGroup4], 0, ButtonLeft, 0, "option9", "0"},
      {&options, 6, &Options->m_option[LowmemGameOptions::VolumeGroup3], 7, ButtonRight, 8, "option6", "8"},
      {&rules, 0, &Rules->m_rule[LowmemRules::FoulLevel], 3, ButtonRight, 0, "rule0", "None"},
      {&rules, 7, &Rules->m_rule[10], 0, ButtonLeft, 1, "rule7", "On"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.field);
    *c.setting = uint8_t(c.start);
    // The setting is written first because init is what reads it into the row's choice.
    c.screen->init();
    moveTo(*c.screen, c.row);
    // Read after the move to the row, and expected to rise by exactly one, even when a volume is
    // already at its end and stays there.
    const unsigned before = sounds(SfxMenuValue);
    EXPECT_EQ(c.screen->handleKeyPress(c.button, 0), MenuNoAction);
    EXPECT_EQ(*c.setting, c.want);
    EXPECT_EQ(text(*c.screen, c.field), c.shown);
    EXPECT_EQ(sounds(SfxMenuValue), before + 1);
  }
}

TEST_F(OptionScreens, EveryPressOnAVolumeRowSetsItsGroupClampedOrNot) {
  testdisc::GameSound sound(1, false);
  Options->m_option[LowmemGameOptions::VolumeGroup3] = 16;
  Options->m_option[LowmemGameOptions::VolumeGroup0] = 0;
  OptionsMenu options;
  // The screen is initialised before the capture starts, so only commands caused by the key
  // presses are in the trace.
  options.init();
  host::TraceCapture cap;
  moveTo(options, 6);  // group 3
  options.handleKeyPress(ButtonRight, 0);
  options.handleKeyPress(ButtonLeft, 0);
  moveTo(options, 8);  // group 0
  options.handleKeyPress(ButtonLeft, 0);
  sound.settle();
  // Each command carries the group and the level times 64. The press right at 16 stays at 16 and
  // still sends 1024, the press left gives 15 and sends 960, and group 0 at its lower end sends 0
  // again.
  EXPECT_EQ(testdisc::driverCommands(cap, 9), (std::vector<std::vector<int>>{{9, 3, 1024}, {9, 3, 960}, {9, 0, 0}}));
}

// Row 3 shows rule 5 and writes rule 4 with it, and row 4 does the same for rules 7 and 6. The
// pairs start at opposite values, so each press must change both members of its pair.
TEST_F(OptionScreens, ThePairedRulesAreWrittenTogether) {
  Rules->m_rule[4] = Rules->m_rule[5] = 0;
  Rules->m_rule[6] = Rules->m_rule[7] = 1;
  RulesMenu rules;
  rules.init();
  moveTo(rules, 3);
  rules.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(Rules->m_rule[5], 1);
  EXPECT_EQ(Rules->m_rule[4], 1);
  rules.handleKeyPress(ButtonDown, 0);
  rules.handleKeyPress(ButtonLeft, 0);
  EXPECT_EQ(Rules->m_rule[7], 0);
  EXPECT_EQ(Rules->m_rule[6], 0);
}

TEST_F(OptionScreens, OnlyTheOptionsSoundARefusedMove) {
  OptionsMenu options;
  RulesMenu rules;
  options.init();
  rules.init();
  // Rows 10 and 7 are the last of the two screens, so the next press down is refused on both.
  moveTo(options, 10);
  moveTo(rules, 7);
  unsigned before = sounds(SfxMenuCursor);
  options.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(options.m_row, 10);
  EXPECT_EQ(sounds(SfxMenuCursor), before + 1) << "the options sound the refused move";
  options.handleKeyPress(ButtonUp, 0);
  EXPECT_EQ(options.m_row, 9);
  EXPECT_EQ(sounds(SfxMenuCursor), before + 1) << "and not a move";
  before = sounds(SfxMenuCursor);
  rules.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(rules.m_row, 7);
  EXPECT_EQ(sounds(SfxMenuCursor), before) << "the rules refuse silently";
  rules.handleKeyPress(ButtonUp, 0);
  EXPECT_EQ(rules.m_row, 6);
  EXPECT_EQ(sounds(SfxMenuCursor), before + 1);
}

// The game type changes after init, and the same screen object must follow it at once, so the type
// is looked up on each call and not remembered. The press right would otherwise take "Veteran" to
// "All Star".
TEST_F(OptionScreens, TheSpecialGameLocksAndDimsTheDifficulty) {
  Options->m_option[LowmemGameOptions::Difficulty] = 1;
  Options->m_option[LowmemGameOptions::Fatigue] = 0;
  OptionsMenu options;
  options.init();
  EXPECT_EQ(text(options, "menutext0"), "Difficulty");
  unsigned white = 0x7FFFFFFFu;
  options.getText(const_cast<char *>("menutext0"), white);
  EXPECT_EQ(white, 0x7FFFFFFFu);
  overlay->m_gameType = GameTypeSpecial;
  options.getText(const_cast<char *>("menutext0"), white);
  EXPECT_EQ(white, 0x3C999999u);
  options.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(Options->m_option[LowmemGameOptions::Difficulty], 1);
  EXPECT_EQ(text(options, "option0"), "Veteran");
  // The other rows still change.
  options.handleKeyPress(ButtonDown, 0);
  options.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(Options->m_option[LowmemGameOptions::Fatigue], 1);
}

}  // namespace
