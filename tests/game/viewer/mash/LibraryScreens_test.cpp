// The further menu screens over small screen files of their own: the substitution screen walking
// the bench, refusing to close with a court player who may not play and applying a changed order;
// the playbooks and strategy rows, the matchups' marking and exchange, the standouts by their score,
// the camera settings and the team statistics screen's texts.
#include "game/viewer/mash/LibraryScreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/playcoach.h"
#include "game/ai/roster.h"
#include "game/ai/shothistory.h"
#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "libraries/stats/lowmem.h"
#include "tools/discmaker/stats_writer.h"

namespace {

// The substitution screen's keys as its file would bind them, the team view's switches and a
// field of every kind the screen answers.
const char kSubstitutionScreen[] = R"(<screen name="substitution">
<image name=homelogo dynamic><image name=awaylogo dynamic visible=false>
<textfield name=playername0 dynamic></textfield><textfield name=status0 dynamic></textfield>
<image name=photo0 dynamic>
<animation name=keys end=0 state=stop>
  <event time=0 trigger=left action=callback target=move_left><event time=0 trigger=right action=callback target=move_right>
  <event time=0 trigger=down action=callback target=next_player><event time=0 trigger=up action=callback target=prev_player>
  <event time=0 trigger=l1 action=callback target=team>
</animation>
<animation name=colorswitch end=10 state=stop><frame time=0><frame time=10></animation>
<animation name=logoswitch end=10 state=stop><frame time=0><frame time=10></animation>
</screen>)";

// A team view screen's rows: the bar and the marks of the matchups.
const char kRowScreen[] = R"(<screen name="rows">
<group name=change0 visible=false></group><group name=change1 visible=false></group><group name=change2 visible=false></group>
<group name=change3 visible=false></group><group name=change4 visible=false></group>
<animation name=menubaranim end=4 state=stop><frame time=0><frame time=4></animation>
</screen>)";

// The length goes in without the terminator, so the parser gets the text alone. The parser's raw
// result is owned here from the start; a null one is passed on for the caller to check, as
// openSubstitution does.
std::unique_ptr<MashGroup> build(const char *text) {
  return std::unique_ptr<MashGroup>(MTMLParser::buildScreen(text, std::strlen(text)));
}

// A null answer becomes "(none)", because a std::string may not be made from a null pointer and
// the tables below can then hold missing texts beside real ones. The colour that getText may
// change is dropped here; the practice menu test calls getText itself to look at it.
std::string text(MenuScreen &screen, const char *name) {
  unsigned color = 0x7FFFFFFFu;
  const char *t = screen.getText(const_cast<char *>(name), color);
  return t ? t : "(none)";
}

// The screens read and write the game's global state, so the fixture copies that state before a
// test and puts it back afterwards. Globals it does not copy, such as the playbooks, the shot list
// and the controllers' teams, are saved and restored inside the tests that change them.
class LibraryScreens : public ::testing::Test {
 protected:
  // The copies have to be taken before the first write below. Afterwards both teams hold eight
  // named players in roster order: positions 0 to 4 on court, 5 to 7 on the bench.
  void SetUp() override {
    std::memcpy(m_teams, overlay->m_teamInfo, sizeof m_teams);
    std::memcpy(m_players, overlay->m_playerInfo, sizeof m_players);
    std::memcpy(m_stats, overlay->m_playerGameStat, sizeof m_stats);
    std::memcpy(m_settings, overlay->m_teamSettings, sizeof m_settings);
    std::memcpy(m_plays, overlay->m_teamPlaySettings, sizeof m_plays);
    std::memcpy(m_roster, GameGlobals::g_iSubstituteRoster, sizeof m_roster);
    std::memcpy(m_status, GameGlobals::g_aaesubstitutionstatustype, sizeof m_status);
    std::memcpy(&m_options, Options, sizeof m_options);
    m_fouls = Fouls;
    m_foulLimit = Rules->m_rule[LowmemRules::FoulOutLimit];
    m_state = GameState.m_state;
    GameState.m_state = t_GameState::InPlay;  // statistics count and read
    // Zero leaves all players free to be exchanged. The tests write 1 into an entry to make that
    // player the shooter at the line.
    std::memset(GameGlobals::g_aaesubstitutionstatustype, 0, sizeof m_status);
    const char *last[2][8] = {{"Abe", "Bo", "Cy", "Dov", "Eli", "Fox", "Gus", "Hal"},
                              {"Ike", "Jo", "Kip", "Lu", "Max", "Ned", "Oz", "Pim"}};
    for (int team = 0; team < 2; ++team) {
      TeamRecord &t = overlay->m_teamInfo[team];
      std::snprintf(t.m_city, sizeof t.m_city, "%s", team ? "Betaville" : "Alfaport");
      // The 6 counts the terminator of "Foxes", the 14 leaves out that of the longer name. The
      // away name therefore has no end mark, and the team name text must stop at the field's size
      // by itself.
      std::memcpy(t.m_name, team ? "Ravens12345678" : "Foxes", team ? 14 : 6);  // a name filling its field
      t.m_rosterCount = 8;
      // All twelve entries are written although the roster count is 8, so nothing of an earlier
      // game shows through: entries 8 to 11 get empty names, zero statistics and their own index
      // in the line-up.
      for (int i = 0; i < 12; ++i) {
        t.m_lineup[i] = int16_t(i);
        GameGlobals::g_iSubstituteRoster[team][i] = int16_t(i);
        overlay->m_playerGameStat[team][i].reset();
        GamePlayerData &p = overlay->m_playerInfo[team][i];
        std::snprintf(p.m_lastName, sizeof p.m_lastName, "%s", i < 8 ? last[team][i] : "");
        std::snprintf(p.m_nameText, sizeof p.m_nameText, "%s", i < 8 ? last[team][i] : "");
        // Positions repeat after five players, so the tests can work them out from the index:
        // player 1 is the small forward, player 2 the centre with shirt 12, player 3 the shooting
        // guard, and player 5 has player 0's position again.
        p.m_position = uint8_t(i % 5);
        p.m_shirtNumber = int8_t(10 + i);
      }
    }
    Fouls = t_Fouls();
    // The limit must not be zero here, since with no limit the screen would not report anybody as
    // fouled out.
    Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
    g_menuSystem = MenuSystem();
    // Taken before a test attaches its own group, so TearDown can give the global menu back the
    // group it had.
    m_savedGroup = g_substitutionMenu.group();
    m_sounds = soundFX.m_bEnabled;
    soundFX.m_bEnabled = 1;  // the menu sounds are counted
  }
  // Runs before the fixture's members are destroyed. That matters for the substitution menu, which
  // is global and outlives the test: it gets its former group back while m_group still exists, so
  // it is not left pointing at a deleted one.
  void TearDown() override {
    soundFX.m_bEnabled = m_sounds;
    g_menuSystem = MenuSystem();
    g_substitutionMenu.attach(m_savedGroup);
    std::memcpy(overlay->m_teamInfo, m_teams, sizeof m_teams);
    std::memcpy(overlay->m_playerInfo, m_players, sizeof m_players);
    std::memcpy(overlay->m_playerGameStat, m_stats, sizeof m_stats);
    std::memcpy(overlay->m_teamSettings, m_settings, sizeof m_settings);
    std::memcpy(overlay->m_teamPlaySettings, m_plays, sizeof m_plays);
    std::memcpy(GameGlobals::g_iSubstituteRoster, m_roster, sizeof m_roster);
    std::memcpy(GameGlobals::g_aaesubstitutionstatustype, m_status, sizeof m_status);
    std::memcpy(Options, &m_options, sizeof m_options);
    Fouls = m_fouls;
    Rules->m_rule[LowmemRules::FoulOutLimit] = m_foulLimit;
    GameState.m_state = m_state;
    // Not copied in SetUp but simply cleared, so a wait raised for a manual substitution cannot
    // reach the next test.
    Substitute.m_manualPending[0] = Substitute.m_manualPending[1] = 0;
  }
  // The substitution screen opened on the fixture file.
  void openSubstitution() {
    // The group is attached before the push, so the screen has its objects and animations when it
    // opens. The ASSERT lines end this helper alone; the calling test would still go on after a
    // failure.
    m_group = build(kSubstitutionScreen);
    ASSERT_NE(m_group, nullptr);
    g_substitutionMenu.attach(m_group.get());
    g_menuSystem.PushScreen("substitution");
    ASSERT_STREQ(g_menuSystem.TopTitle(), "substitution");
  }
  // Sends the button as controller 0 through the menu system, so it reaches the screen on top of
  // the stack, and returns the action that the screen answers with.
  static int key(int button) { return g_menuSystem.Operate(button, 0); }
  // The first five roster entries are the players on court, in slot order.
  static std::vector<int> court(int team) {
    return std::vector<int>(GameGlobals::g_iSubstituteRoster[team], GameGlobals::g_iSubstituteRoster[team] + 5);
  }
  // The bench starts at entry 5 and stops at 8, the roster count set in SetUp; the four unused
  // entries behind it are left out.
  static std::vector<int> bench(int team) {
    return std::vector<int>(GameGlobals::g_iSubstituteRoster[team] + 5, GameGlobals::g_iSubstituteRoster[team] + 8);
  }

  // Owns the screen that openSubstitution attaches to the global menu, and so has to live until
  // TearDown has detached it.
  std::unique_ptr<MashGroup> m_group;
  MashGroup *m_savedGroup = nullptr;
  // The sizes of these copies drive the memcpy calls in both directions, so element type and
  // bounds must match the globals. If a global array grows, its copy has to grow too, or part of
  // it would not be restored.
  TeamRecord m_teams[2];
  GamePlayerData m_players[2][12];
  PlayerStats m_stats[2][12];
  TeamDefenseSettings m_settings[2];
  TeamPlaySettings m_plays[2];
  int16_t m_roster[2][12];
  int32_t m_status[2][12];
  LowmemGameOptions m_options;
  t_Fouls m_fouls;
  uint8_t m_foulLimit = 0;
  t_GameState::State m_state = t_GameState::PreGame;
  int32_t m_sounds = 0;
};

// Stepping acts like exchanging the selected slot with bench entries 5, 6 and 7 in turn. From 0 |
// 5 6 7 the first step gives 5 | 0 6 7 and the second 6 | 0 5 7, which is why player 0 stands
// first on the bench below.
TEST_F(LibraryScreens, TheSubstitutionKeysWalkTheSlotsAndTheBench) {
  openSubstitution();
  EXPECT_EQ(text(g_substitutionMenu, "playername0"), "Abe");
  EXPECT_EQ(text(g_substitutionMenu, "teamname"), "Alfaport Foxes");
  key(ButtonDown);  // the first bench player in
  EXPECT_EQ(court(0), (std::vector<int>{5, 1, 2, 3, 4}));
  key(ButtonDown);  // then the next
  EXPECT_EQ(court(0), (std::vector<int>{6, 1, 2, 3, 4}));
  EXPECT_EQ(bench(0), (std::vector<int>{0, 5, 7}));
  key(ButtonUp);  // each previous undoes a next
  key(ButtonUp);
  EXPECT_EQ(court(0), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(bench(0), (std::vector<int>{5, 6, 7}));
  key(ButtonUp);  // from the start, the last bench player
  EXPECT_EQ(court(0), (std::vector<int>{7, 1, 2, 3, 4}));
  // Takes back the wrap just tested, so the slot keys start from the original order.
  key(ButtonDown);
  // Left from the first slot wraps to the last.
  key(ButtonLeft);
  // The first Right below wraps from slot 4 to slot 0 and the second reaches slot 1, so the wrap
  // is tried in both directions.
  EXPECT_EQ(g_substitutionMenu.m_slot, 4);
  key(ButtonRight);
  key(ButtonRight);
  EXPECT_EQ(g_substitutionMenu.m_slot, 1);
  // The team key shows the other side.
  key(ButtonL1);
  EXPECT_EQ(g_substitutionMenu.m_team, 1);
  EXPECT_EQ(text(g_substitutionMenu, "teamname"), "Betaville Ravens12345678");
  EXPECT_EQ(text(g_substitutionMenu, "teamside"), "Away Team");
  // Frame 10 is the end of the animation in the screen file: the team key has moved it there
  // although nothing was drawn in between. The logos start with the home one shown and the away
  // one hidden, so both checks below see a real change.
  EXPECT_EQ(m_group->getAnimation("colorswitch", true)->m_frame, 10);
  EXPECT_FALSE(m_group->getObject("homelogo", true)->getVisibility());
  EXPECT_TRUE(m_group->getObject("awaylogo", true)->getVisibility());
  // Square does nothing.
  key(ButtonSquare);
  EXPECT_EQ(court(1), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Names ending in a digit ask about that court slot; names without one, such as "points", ask
// about the selected slot. That is why the cursor is moved to slot 2, whose player has the
// statistics, before the table is read.
TEST_F(LibraryScreens, TheSubstitutionTexts) {
  openSubstitution();
  PlayerStats &s = overlay->m_playerGameStat[0][2];
  for (const auto &[id, n] : {std::pair{StatTwoMade, 4}, std::pair{StatTwoAttempts, 9}, std::pair{StatThreeMade, 1},
                              std::pair{StatThreeAttempts, 3}, std::pair{StatFreeThrowsMade, 2}, std::pair{StatFreeThrowAttempts, 3},
                              std::pair{StatOffensiveRebounds, 2}, std::pair{StatDefensiveRebounds, 5}, std::pair{StatPersonalFouls, 3}})
    s.add(id, n);
  key(ButtonRight);
  key(ButtonRight);  // slot 2: the centre
  // The wanted figures follow from the numbers added above. Points are 4 × 2 + 1 × 3 + 2 = 13,
  // field goals 4 + 1 of 9 + 3, and rebounds 2 + 5 = 7. Percentages are cut, not rounded: 5 of 12
  // is 41.67 and shows as 41, 2 of 3 shows as 66. "playername7" gives nothing although roster
  // entry 7 has a name, as there are five slots.
  const struct {
    const char *name, *want;
  } cases[] = {
      {"playername2", "Cy"},  {"pos2", "C"},          {"jerseynum2", "#12"},    {"position2", "Center"},
      {"position3", "Shooting\nGuard"}, {"status2", "(none)"}, {"points", "13"}, {"fgtotal", "5/12"},
      {"fgpercent", "41"},    {"fttotal", "2/3"},     {"ftpercent", "66"},      {"3pttotal", "1/3"},
      {"3ptpercent", "33"},   {"rebounds", "7"},      {"fouls", "3"},           {"assists", "0"},
      {"playername7", "(none)"}, {"nothing", "(none)"},
  };
  for (const auto &c : cases) EXPECT_EQ(text(g_substitutionMenu, c.name), c.want) << c.name;
  // The shooter's mark takes the place of the position: slot 3 read "Shooting\nGuard" in the table
  // above.
  GameGlobals::g_aaesubstitutionstatustype[0][3] = 1;
  EXPECT_EQ(text(g_substitutionMenu, "position3"), "Shooting\nFree Throw");
  overlay->m_playerGameStat[0][4].SetInjury(1, 2);
  EXPECT_EQ(text(g_substitutionMenu, "status4"), "Injured");
  Fouls.m_fouledOutOrder[0][1] = 1;
  EXPECT_EQ(text(g_substitutionMenu, "status1"), "Fouled Out");
  // The entry in the foul-out order stays set, so the empty status comes from the limit alone.
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  EXPECT_EQ(text(g_substitutionMenu, "status1"), "(none)") << "no foul limit, nobody fouled out";
}

// The lock belongs to the marked player and not to the team: slot 0 ignores both exchange keys,
// while slot 1 still takes in the first bench player, 5 for 1.
TEST_F(LibraryScreens, TheShooterAtTheLineCannotBeExchanged) {
  openSubstitution();
  GameGlobals::g_aaesubstitutionstatustype[0][0] = 1;
  key(ButtonDown);
  key(ButtonUp);
  EXPECT_EQ(court(0), (std::vector<int>{0, 1, 2, 3, 4}));
  key(ButtonRight);
  key(ButtonDown);
  EXPECT_EQ(court(0), (std::vector<int>{0, 5, 2, 3, 4}));
}

// The home side is on view while the player who may not play is on the away side, so the check on
// closing has to cover both teams. Once he is exchanged for bench player 5 the same key closes the
// screen: a fouled-out man may sit on the bench.
TEST_F(LibraryScreens, TriangleWaitsForPlayableCourtPlayersThenAppliesAChangedOrder) {
  openSubstitution();
  Fouls.m_fouledOutOrder[1][3] = 1;  // the away side's fourth man has fouled out
  // Any count above zero would do; it makes the emptying of the buffer visible at the end.
  Replay::g_replay.m_frameCount = 40;
  EXPECT_EQ(key(ButtonTriangle), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "substitution") << "the screen stays";
  key(ButtonL1);
  key(ButtonRight);
  key(ButtonRight);
  key(ButtonRight);
  key(ButtonDown);
  EXPECT_EQ(court(1), (std::vector<int>{0, 1, 2, 5, 4}));
  EXPECT_EQ(key(ButtonTriangle), MenuApplySubs);
  EXPECT_TRUE(g_menuSystem.Empty());
  EXPECT_EQ(Replay::g_replay.m_frameCount, 0) << "the replay buffer is emptied";
}

// MenuNoAction is also the answer when the screen refuses to close, so the result alone does not
// tell the two cases apart. The pause menu is pushed first to give the stack a title that shows
// once the substitution screen has gone.
TEST_F(LibraryScreens, TriangleWithTheOrderUnchangedKeepsTheReplayAndAnswersTheWait) {
  g_menuSystem.PushScreen("pause menu");
  openSubstitution();
  Substitute.m_manualPending[0] = 1;
  Replay::g_replay.m_frameCount = 40;
  // The two keys cancel out. What counts on closing is whether the order differs from the one at
  // opening, not whether a key was pressed.
  key(ButtonDown);
  key(ButtonUp);
  EXPECT_EQ(key(ButtonTriangle), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "pause menu");
  EXPECT_EQ(Replay::g_replay.m_frameCount, 40);
  EXPECT_FALSE(Substitute.IsManualSubstitutionPending());
}

// No screen file is attached and the menu system is not involved: the events go straight to the
// menu object.
TEST_F(LibraryScreens, TheFreeThrowSubstitutionPutsEachCourtPlayerAtTheLine) {
  FTSubstitutionMenu ft;
  ft.init();
  // The rows are what exchanging slot 0 with slots 1, 2, 3, 4 and then 1 again gives. After {4, 0,
  // 1, 2, 3} the exchange with slot 1 yields {0, 4, 1, 2, 3}, so a full round brings player 0 back
  // to the line but not the others to their old slots. One step back undoes that last exchange.
  const int want[][5] = {{1, 0, 2, 3, 4}, {2, 0, 1, 3, 4}, {3, 0, 1, 2, 4}, {4, 0, 1, 2, 3}, {0, 4, 1, 2, 3}};
  for (const auto &w : want) {
    ft.getEvent(const_cast<char *>("next_player"));
    EXPECT_EQ(court(0), std::vector<int>(w, w + 5));
  }
  ft.getEvent(const_cast<char *>("prev_player"));
  EXPECT_EQ(court(0), std::vector<int>(want[3], want[3] + 5));
  EXPECT_EQ(text(ft, "titleText"), "Substitution");
  EXPECT_EQ(text(ft, "playername0"), "Eli");
}

TEST_F(LibraryScreens, DefensiveStrategyStepsThroughThePlaybookWithWrap) {
  const dm::Bytes bytes = dm::defensePlaybook({"Man", "Zone", "Press"}, true);
  // The bytes are copied into 32-bit words, rounded up to a whole word, so that the playbook
  // starts on a word boundary. The vector lives until the saved playbook is put back at the end of
  // the test.
  std::vector<uint32_t> words((bytes.size() + 3) / 4);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  DefensivePlays saved = OSD_DPlaybook::g_defensiveplays;
  OSD_DPlaybook::g_defensiveplays.Init(reinterpret_cast<unsigned char *>(words.data()));
  auto group = build(kRowScreen);
  DefensiveStrategy screen;
  screen.attach(group.get());
  screen.init();
  screen.reset();
  // Index 2 is the last of the three plays, so a single Right has to wrap to "Man". It is set
  // after init and reset, so neither can overwrite it.
  overlay->m_teamPlaySettings[0].m_list[TeamPlaySettings::DefensePlays][0] = 2;
  overlay->m_teamSettings[0].m_defaultStrategy = 0;
  EXPECT_EQ(text(screen, "play0"), "Press");
  screen.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(text(screen, "play0"), "Man") << "wraps forward";
  // Rows 0 to 3 are left behind and row 4 holds the default strategy, the last one. Unlike the
  // values, the rows do not wrap, so one more Down leaves the cursor where it is.
  for (int i = 0; i < 4; ++i) screen.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(screen.m_row, 4);
  const unsigned cursor = soundFX.m_triggered[SfxMenuCursor];
  screen.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(soundFX.m_triggered[SfxMenuCursor], cursor) << "no move, no sound";
  screen.handleKeyPress(ButtonLeft, 0);
  EXPECT_EQ(overlay->m_teamSettings[0].m_defaultStrategy, 2) << "wraps backward";
  EXPECT_EQ(text(screen, "play4"), "Press");
  EXPECT_EQ(text(screen, "play5"), "(none)");
  OSD_DPlaybook::g_defensiveplays = saved;
}

TEST_F(LibraryScreens, TheOffensivePlaybookNamesTheSetsAndTheRowsPlays) {
  // The fixture does not cover the playbook, so it is copied whole here and written back at the
  // end together with the team id.
  std::vector<uint8_t> saved(PlayBook, PlayBook + kPlayBookBytes);
  int16_t savedId = overlay->m_teamId[0];
  overlay->m_teamId[0] = 31;  // no row of its own: row 0
  std::memset(PlayBook, 0, kTeamEntryBytes);
  // Writes the characters without a terminator; the zeros from the memset above end the names that
  // are shorter than their field.
  auto put = [](size_t at, const char *name) { std::memcpy(PlayBook + at, name, std::strlen(name)); };
  for (int set = 0; set < 4; ++set) {
    // A team's plays start 4 bytes into its entry and lie kPlayBytes apart. The names carry their
    // own place: "Play 23" is variant 3 of set 2.
    const size_t play = 4 + kPlayBytes * size_t(set);
    put(play + kPlayNameOffset, ("Set " + std::to_string(set)).c_str());
    for (int k = 0; k < 4; ++k)
      put(play + kVariantNameOffset + kPlayNameBytes * size_t(k), ("Play " + std::to_string(set) + std::to_string(k)).c_str());
  }
  // Has to come after the loop, as it overwrites "Set 3" in the same field.
  put(4 + kPlayBytes * 3 + kPlayNameOffset, "SixteenCharsLong");  // a name filling its field
  OffensivePlaybook screen;
  screen.init();
  EXPECT_EQ(text(screen, "set1"), "Set 1");
  EXPECT_EQ(text(screen, "set3"), "SixteenCharsLong");
  EXPECT_EQ(text(screen, "play2"), "Play 02");
  // The play texts belong to the set under the cursor: row 0 gave "Play 02" above, and two steps
  // down "play3" reads from set 2.
  screen.handleKeyPress(ButtonDown, 0);
  screen.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(text(screen, "play3"), "Play 23");
  EXPECT_EQ(text(screen, "set4"), "(none)");
  std::copy(saved.begin(), saved.end(), PlayBook);
  overlay->m_teamId[0] = savedId;
}

TEST_F(LibraryScreens, MatchupsMarkARowThenExchangeIt) {
  auto group = build(kRowScreen);
  DefensiveMatchups screen;
  screen.attach(group.get());
  screen.init();
  screen.reset();
  // Points into the live settings, so the checks see an exchange as soon as the screen makes it.
  // Entry i is the roster index of the opponent whom court player i marks, here his own number.
  uint8_t *m = overlay->m_teamSettings[0].m_matchup;
  for (int i = 0; i < 5; ++i) m[i] = uint8_t(i);
  EXPECT_EQ(text(screen, "player1"), "Bo");
  EXPECT_EQ(text(screen, "opppos1"), "SF");
  EXPECT_EQ(text(screen, "opponent2"), "Kip");
  screen.handleKeyPress(ButtonCross, 0);  // mark row 0, the cursor to row 1
  EXPECT_EQ(screen.m_mark, 0);
  EXPECT_TRUE(group->getObject("change0", true)->getVisibility());
  EXPECT_EQ(screen.m_cursor, 1);
  screen.handleKeyPress(ButtonUp, 0);  // row 0 is marked: refused
  EXPECT_EQ(screen.m_cursor, 1);
  // From row 1 to row 2, the partner for the marked row 0. Entries 0 and 2 held 0 and 2, so the
  // exchange leaves 2 and 0.
  screen.handleKeyPress(ButtonDown, 0);
  screen.handleKeyPress(ButtonCross, 0);  // exchange rows 0 and 2
  EXPECT_EQ(m[0], 2);
  EXPECT_EQ(m[2], 0);
  EXPECT_EQ(screen.m_mark, -1);
  EXPECT_FALSE(group->getObject("change0", true)->getVisibility());
  EXPECT_EQ(text(screen, "opponent0"), "Kip");
  // Marking the last row moves the cursor up; triangle clears the mark and stays.
  for (int i = 0; i < 4; ++i) screen.handleKeyPress(ButtonDown, 0);
  screen.handleKeyPress(ButtonCross, 0);
  EXPECT_EQ(screen.m_cursor, 3);
  screen.handleKeyPress(ButtonDown, 0);  // onto the marked last row: refused
  EXPECT_EQ(screen.m_cursor, 3);
  screen.handleKeyPress(ButtonTriangle, 0);
  EXPECT_EQ(screen.m_mark, -1);
  EXPECT_FALSE(group->getObject("change4", true)->getVisibility());
}

TEST_F(LibraryScreens, StandoutsByPointsReboundsAndTwiceTheRest) {
  const struct {
    // Two-pointers made count two points apiece, so player 1 scores 10 and player 6 only 2. For
    // player 3 the rebound counts once and the three assists and two steals double.
    int player, id, n;
  } adds[] = {{1, StatTwoMade, 5}, {3, StatAssists, 3}, {3, StatSteals, 2}, {3, StatOffensiveRebounds, 1}, {6, StatTwoMade, 1}};
  for (const auto &a : adds) overlay->m_playerGameStat[0][a.player].add(a.id, a.n);
  int value = 0;
  // Player 1: 10; player 3: 1 + 2 × 5 = 11.
  EXPECT_EQ(StandoutsMenu::getStandout(0, value), 3);
  EXPECT_EQ(value, 11);
  overlay->m_playerGameStat[0][1].add(StatOffensiveRebounds, 1);  // 11 too: the first in roster order
  EXPECT_EQ(StandoutsMenu::getStandout(0, value), 1);
  EXPECT_EQ(StandoutsMenu::getStandout(1, value), 0) << "all nought: the first";
  // With no players there is nobody to choose, and -1 tells the screen to leave that side's texts
  // empty, as "lastname1" shows below.
  overlay->m_teamInfo[1].m_rosterCount = 0;
  EXPECT_EQ(StandoutsMenu::getStandout(1, value), -1);
  StandoutsMenu screen;
  screen.init();
  EXPECT_EQ(text(screen, "lastname0"), "Bo");
  // The points alone, not the standout score, which is 11 for this player after the added rebound.
  EXPECT_EQ(text(screen, "points0"), "10");
  EXPECT_EQ(text(screen, "lastname1"), "(none)");
}

TEST_F(LibraryScreens, CameraSettingsNameThePresetAndClampItsValues) {
  using O = LowmemGameOptions;
  // Preset 8 is the last one. The settings lie side by side per preset, so its zoom is at
  // CameraZoom + 8, while the entry at CameraZoom belongs to preset 0.
  Options->m_option[O::CameraPreset] = 8;
  Options->m_option[O::CameraTilt] = 40;
  Options->m_option[O::CameraZoom] = 55;
  Options->m_option[O::CameraZoom + 8] = 99;
  Options->m_option[O::CameraCloseUp] = Options->m_option[O::CameraCloseUp + 8] = 0;
  CameraViewMenu screen;
  EXPECT_EQ(text(screen, "camera"), "Shooter");
  screen.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(Options->m_option[O::CameraPreset], 0) << "the presets wrap";
  EXPECT_EQ(text(screen, "camera"), "Press");
  EXPECT_EQ(text(screen, "closeup"), "Off");
  // Wraps back from preset 0 to 8, so the rows below change the last preset's values.
  screen.handleKeyPress(ButtonLeft, 0);
  screen.handleKeyPress(ButtonDown, 0);
  screen.handleKeyPress(ButtonDown, 0);  // zoom of preset 8
  screen.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(Options->m_option[O::CameraZoom + 8], 99) << "clamped";
  // The row after the zoom. It turns on the close-up of preset 8, which was set to 0 at the start
  // like that of preset 0.
  screen.handleKeyPress(ButtonDown, 0);
  screen.handleKeyPress(ButtonRight, 0);
  EXPECT_EQ(text(screen, "closeup"), "On");
}

TEST_F(LibraryScreens, TeamStatisticsTitleAndBackButton) {
  TeamStatsMenu screen;
  EXPECT_EQ(text(screen, "titletext"), "Team Stats");
  EXPECT_EQ(text(screen, "midhelptext"), "back");
  // Compared with the game's own count and not a fixed number, as the test does not set the score.
  EXPECT_EQ(text(screen, "score0"), std::to_string(GameGlobals::GetPoints(0)));
}

TEST_F(LibraryScreens, PlayerStatsWalkTheRosterAndThePlayerOfTheGameIsTheBetterStandout) {
  PlayerStatsMenu stats;
  stats.init();  // no owner: the home team
  EXPECT_EQ(text(stats, "titleText"), "Player Stats");
  // getEvent takes a char pointer that is not const, so the event names are kept in arrays of
  // their own.
  char prev[] = "prev_player", next[] = "next_player", team[] = "team";
  stats.getEvent(prev);
  EXPECT_EQ(stats.m_selected[0], 11) << "down from the first wraps to the last roster position";
  // The first step wraps from 11 back to 0, the second reaches player 1.
  stats.getEvent(next);
  stats.getEvent(next);
  EXPECT_EQ(text(stats, "lastname"), "Bo");
  EXPECT_EQ(text(stats, "position"), "Small Forward");
  EXPECT_EQ(text(stats, "jerseynum"), "#11");
  stats.getEvent(team);
  EXPECT_EQ(stats.m_team, 1);
  EXPECT_EQ(text(stats, "lastname"), "Ike") << "each team keeps its own selection";
  EXPECT_EQ(text(stats, "teamcity"), "Betaville");

  const struct {
    const char *what;
    int homePoints, awayPoints;  // two-pointers made by roster position 2 of each team
    int team, selected;
  } cases[] = {
      {"home ahead", 3, 1, 0, 2},
      {"a tie goes to the away standout", 2, 2, 1, 2},
      {"away ahead", 0, 4, 1, 2},
  };
  // The stated numbers are baskets, so 3 against 1 is a score of 6 against 2. All other players
  // stand at nought, which makes position 2 the standout of a side that has scored. The reset
  // keeps one case's baskets out of the next, and a new menu is made because init does the
  // choosing.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (int side = 0; side < 2; ++side) overlay->m_playerGameStat[side][2].reset();
    overlay->m_playerGameStat[0][2].add(StatTwoMade, c.homePoints);
    overlay->m_playerGameStat[1][2].add(StatTwoMade, c.awayPoints);
    PlayerOfGameMenu best;
    best.init();
    EXPECT_EQ(best.m_team, c.team);
    EXPECT_EQ(best.m_selected[c.team], c.selected);
    EXPECT_EQ(text(best, "titleText"), "Player Of The Game");
    for (int button : {ButtonCross, ButtonLeft, ButtonSquare}) EXPECT_EQ(best.handleKeyPress(button, 0), MenuNoAction);
    EXPECT_EQ(best.m_selected[c.team], c.selected) << "only triangle acts";
  }
}

TEST_F(LibraryScreens, TheStrategyScreenTogglesThePressingTeamsAutomaticSubstitutions) {
  // Saved by hand, as the fixture does not copy the controllers' teams. Controller 2 then plays
  // for the away side and controller 3 for nobody.
  int8_t teams[kControllerPorts];
  std::memcpy(teams, overlay->m_controllerTeam, sizeof teams);
  overlay->m_controllerTeam[2] = 1, overlay->m_controllerTeam[3] = -1;
  overlay->m_teamSettings[0].m_autoSubstitution = overlay->m_teamSettings[1].m_autoSubstitution = 0;
  StrategyMenu screen;
  screen.reset();
  const unsigned sounds = soundFX.m_triggered[SfxMenuValue];
  EXPECT_EQ(screen.handleKeyPress(ButtonLeft, 2), MenuNoAction);
  EXPECT_EQ(overlay->m_teamSettings[1].m_autoSubstitution, 1);
  EXPECT_EQ(overlay->m_teamSettings[0].m_autoSubstitution, 0);
  screen.handleKeyPress(ButtonRight, 2);
  EXPECT_EQ(overlay->m_teamSettings[1].m_autoSubstitution, 0) << "left and right both toggle";
  screen.handleKeyPress(ButtonRight, 3);
  EXPECT_EQ(overlay->m_teamSettings[0].m_autoSubstitution + overlay->m_teamSettings[1].m_autoSubstitution, 0)
      << "a controller on no team changes nothing";
  // Three key presses, three sounds: the press from the controller without a team is heard too,
  // though it changes nothing.
  EXPECT_EQ(soundFX.m_triggered[SfxMenuValue], sounds + 3);
  // A key acts for the controller that pressed it, but the text follows the owner of the menu.
  // With the away side on and the home side off, the two answers below show which team was read.
  g_menuSystem.m_ownerPad = 2;
  overlay->m_teamSettings[1].m_autoSubstitution = 1;
  EXPECT_EQ(text(screen, "autosub"), "On");
  g_menuSystem.m_ownerPad = 3;
  EXPECT_EQ(text(screen, "autosub"), "Off") << "no team: the home team's";
  std::memcpy(overlay->m_controllerTeam, teams, sizeof teams);
}

TEST_F(LibraryScreens, TheShotChartCountsTheFilteredShotsAndGivesTheCameraBack) {
  // Packs a shot as the chart reads it: roster position from bit 0, period from bit 8, made at bit
  // 16, three-pointer at bit 20 and side from bit 24. A three made by home player 2 in the first
  // period is 0x110002.
  auto shot = [](int side, int roster, int period, bool made, bool three) {
    return ShotRecord{uint32_t(roster | period << 8 | int(made) << 16 | int(three) << 20 | side << 24), 0, 0};
  };
  // The home side has two shots made and two missed; the fourth shot is the away side's and must
  // stay out of the counts.
  ShotRecord shots[] = {shot(0, 0, 0, true, false), shot(0, 0, 1, false, true), shot(0, 2, 0, true, true),
                        shot(1, 0, 0, true, false), shot(0, 3, 4, false, false)};
  ShotRecord *savedList = GameGlobals::g_pshotlist;
  const int savedCount = GameGlobals::g_nShots, savedPeriod = GameState.m_period;
  GameGlobals::g_pshotlist = shots;
  GameGlobals::g_nShots = int(std::size(shots));
  IeCamera &camera = BaseViewer::s_camera;
  const Vec3 location = camera.location();
  ShotChartMenu chart;
  chart.init();
  EXPECT_FLOAT_EQ(camera.location().x, -73.0f);
  // Drawing does the counting, so it has to come before the texts are read, here and after each
  // change of the filters.
  chart.draw(nullptr);
  EXPECT_EQ(text(chart, "made"), "2");
  EXPECT_EQ(text(chart, "missed"), "2");
  EXPECT_EQ(text(chart, "period"), "All");
  // Kind 1 keeps the two-pointers and kind 2 the threes; player -1 means all players and period 7
  // all periods. Selection 2 is the first half: it takes the shots of periods 0 and 1, two made
  // and one missed. Selection 6 finds just the miss from period 4.
  const struct {
    int kind, player, period;
    const char *made, *missed;
  } cases[] = {{1, -1, 7, "1", "1"}, {2, -1, 7, "1", "1"}, {0, 0, 7, "1", "1"}, {0, -1, 2, "2", "1"}, {0, -1, 6, "0", "1"}};
  for (const auto &c : cases) {
    chart.m_kind = c.kind, chart.m_player = c.player, chart.m_period = c.period;
    chart.draw(nullptr);
    EXPECT_EQ(text(chart, "made"), c.made) << c.kind << " " << c.player << " " << c.period;
    EXPECT_EQ(text(chart, "missed"), c.missed) << c.kind << " " << c.player << " " << c.period;
  }
  // Square takes the view from above; every key but triangle places the camera again.
  EXPECT_EQ(chart.handleKeyPress(ButtonSquare, 0), MenuCameraOff);
  EXPECT_FLOAT_EQ(camera.location().y, 106.0f);
  chart.close();
  EXPECT_FLOAT_EQ(camera.location().x, location.x);
  EXPECT_FLOAT_EQ(camera.location().y, location.y);
  // In the second period the selections run over the quarters and halves played so far.
  int at = ShotChartMenu::kAll;
  std::string labels;
  chart.m_period = at;
  for (int i = 0; i < 4; ++i) {
    chart.m_period = at = ShotChartMenu::stepSelection(at, 1, 1);
    labels += text(chart, "period") + ";";
  }
  EXPECT_EQ(labels, "1st Qtr;2nd Qtr;1st Half;All;");
  // The list is a local array, so the global pointer must be put back before the test returns.
  GameGlobals::g_pshotlist = savedList;
  GameGlobals::g_nShots = savedCount;
  GameState.m_period = savedPeriod;
}

TEST_F(LibraryScreens, ThePracticePauseMenuOpensOnlyWhatCanBeUsed) {
  const uint32_t gameType = overlay->m_gameType;
  const int frames = Replay::g_replay.m_frameCount;
  overlay->m_gameType = 6;
  // Five frames are too few for the replay entry to open; the next test shows that 20 are enough.
  Replay::g_replay.m_frameCount = 5;
  PracticePauseMenu menu;
  menu.init();
  // Starts at a different value from the dimmed colour, so the check proves that getText wrote it.
  unsigned white = 0x7FFFFFFFu;
  menu.getText(const_cast<char *>("menutext2"), white);
  EXPECT_EQ(white, 0x3C999999u) << "no controllers screen in a practice";
  g_menuSystem.PushScreen("pause menu");  // stands for the practice menu underneath
  menu.reset();
  menu.handleKeyPress(ButtonDown, 0);  // "controllers"
  EXPECT_EQ(menu.handleKeyPress(ButtonCross, 0), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "pause menu") << "nothing opened";
  for (int i = 0; i < 3; ++i) menu.handleKeyPress(ButtonDown, 0);  // "replay", too short
  EXPECT_EQ(menu.handleKeyPress(ButtonCross, 0), MenuNoAction);
  menu.handleKeyPress(ButtonDown, 0);
  EXPECT_EQ(menu.handleKeyPress(ButtonCross, 0), MenuQuitGame);
  EXPECT_TRUE(g_menuSystem.Empty());
  overlay->m_gameType = gameType;
  Replay::g_replay.m_frameCount = frames;
}

// The replay entry, once enough is recorded, hands the pressing controller's side to the display's
// replay control, which starts the user's replay, and leaves the menus.
TEST_F(LibraryScreens, ThePracticePauseMenusReplayPushesTheReplayControl) {
  // Stands in for the display's replay and merely counts: begun rises with every Begin, user just
  // with those started for the user, as the flag adds 0 or 1.
  struct Counting : ReplayTransport {
    int begun = 0, user = 0, ended = 0;
    void Begin(bool u) override { ++begun, user += u; }
    void End() override { ++ended; }
    bool AtEnd() const override { return false; }
    bool AtBeginning() const override { return false; }
    void Nudge(int) override {}
    void Increment(int) override {}
    int Percent() const override { return 0; }
  } transport;
  OSD_Replay::SetTransport(&transport);
  const int frames = Replay::g_replay.m_frameCount, stack = OSD::g_iStack;
  const int8_t team = overlay->m_controllerTeam[3];
  Replay::g_replay.m_frameCount = 20;
  // The side must come from the controller that presses, so controller 3 is put on the away team
  // and sends all the keys below.
  overlay->m_controllerTeam[3] = 1;
  PracticePauseMenu menu;
  g_menuSystem.PushScreen("pause menu");  // stands for the practice menu
  menu.init();
  menu.reset();
  for (int i = 0; i < 4; ++i) menu.handleKeyPress(ButtonDown, 3);  // "replay"
  EXPECT_EQ(menu.handleKeyPress(ButtonCross, 3), MenuManualReplay);
  EXPECT_TRUE(g_menuSystem.Empty());
  ASSERT_EQ(OSD::g_iStack, stack + 1);
  EXPECT_EQ(OSD::g_aposd[stack], &OSD_Replay::g_osdreplay);
  EXPECT_EQ(OSD_Replay::g_osdreplay.m_iTeam, 1);
  EXPECT_EQ(transport.begun, 1);
  EXPECT_EQ(transport.user, 1);
  // The control is taken off by hand: its pop handler runs while the transport is still set, so
  // End can be counted, and the stack index then drops back to its old height.
  OSD_Replay::g_osdreplay.VirtualOnPop();
  OSD::g_iStack = stack;
  EXPECT_EQ(transport.ended, 1);
  // The transport is a local object, so the control must let go of it before the test returns.
  OSD_Replay::SetTransport(nullptr);
  overlay->m_controllerTeam[3] = team;
  Replay::g_replay.m_frameCount = frames;
}

}  // namespace
