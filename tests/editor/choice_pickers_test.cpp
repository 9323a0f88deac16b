/*
 * Drives the editor's pick lists with queued keys and checks the values they store and the boxes
 * they draw. One table describes place, size, choices and codes, and two tests walk it: one draws
 * each box and leaves it with Escape, the other presses Enter on each position. Pickers that write
 * into a record are wrapped to fit the signature of those that write into an integer. The
 * remaining tests cover what the table can't express: column moves, blank cells, F1, Escape
 * results and whole screens. Frame n is the screen after n keys, so frame 0 is the box as it
 * opened.
 */
#include "editor/choice_pickers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_test_support.hpp"

namespace vyr::editor {
namespace {

using testing::Attributes;
using testing::Ext;
using testing::FrameView;
using testing::Picture;
using testing::Screen;
namespace scan = testing::scan;

// A semicolon ends an item rather than starting a new one: both A;B; and A;B give two items, so a
// list of choices may have a final semicolon or not. An empty item between two semicolons is kept.
// With no semicolon left, end is the text's length and start moves past it, which ends the loop.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// A picker as the tests see it: its box, its choices and the code of each
// position.
struct PickerCase {
  const char* name;
  // Common signature for both kinds of picker: the value is handed in, and after Escape it has to
  // come back unchanged.
  std::function<void(console::ScreenKit&, std::int16_t&)> pick;
  // Row and column of the corner, the width asked for (the box may widen it by a cell), the number
  // of choices, and the number of columns they are spread over.
  int top, left, width, lines, columns;
  std::string choices;
  // codes[i] is what Enter stores on position i + 1, so this list has to follow the order of the
  // choices and have as many entries as lines.
  std::vector<int> codes;
  std::string status = "";
  // Empty skips the title check. That check reads six cells, the length of Colors, so a title of
  // another length would need it changed.
  std::string title = "";
};

// Shared by the security level and the privilege picker, whose codes differ: Normal, the fourth
// name, stores 64 in one and 2 in the other. The privilege codes also skip 9, with Assistant Sysop
// at 8 and Sysop at 10.
const std::string kSecurityNames =
    "Twit;Disgrace;Limited;Normal;Worthy;Priviledged;Favored;Extra;Clerk;Assistant Sysop;Sysop;"
    "Hidden;";
// The narrow colour box shows only the first eight of these sixteen names, which is why the test
// asks for at least as many names as lines and not for an equal count.
const std::string kColours =
    "Black;Blue;Green;Cyan;Red;Magenta;Brown;Light Gray;Dark Gray;Light Blue;Light Green;"
    "Light Cyan;Light Red;Light Magenta;Yellow;White;";

// Record pickers store into their record's field; seen here through a
// record of that type.
template <typename Record, typename Pick>
std::function<void(console::ScreenKit&, std::int16_t&)> IntoKind(Pick pick) {
  // The lambda keeps its own copy of the picker, loads the field into the record first and copies
  // the record's value back afterwards. Without the first step an untouched record would return 0,
  // and Escape couldn't be told from a stored 0.
  return [pick](console::ScreenKit& kit, std::int16_t& field) {
    Record record{};
    record.kind = field;
    pick(kit, record);
    field = record.kind;
  };
}

std::vector<PickerCase> Pickers() {
  // The values run: top, left, width, lines, columns, choices, codes, then the optional status and
  // title. The archiver box thus has its corner at row 7, column 3, asks for a width of 5 and
  // lists 10 choices in one column. Codes need not follow the order on screen: the BBS types are
  // sorted by name, yet RemoteAccess 2.02, twelfth in the list, stores 0.
  std::vector<PickerCase> cases = {
      {"PickArchiver",
       PickArchiver,
       7,
       3,
       5,
       10,
       1,
       "ARC;ARJ;HAP;LZH;PAK;SQZ;ZIP;ZOO;UC2;RAR;",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"PickBoxStyle",
       PickBoxStyle,
       10,
       24,
       25,
       5,
       1,
       "\xB3 \xC3 \xB4 \xC0  \xD9 \xDA \xBF \xC4 \xC5 \xC1 \xC2 ;"
       "\xBA \xC7 \xB6 \xD3  \xBD \xD6 \xB7 \xC4 \xD7 \xD0 \xD2 ;"
       "\xB3 \xC6 \xB5 \xD4  \xBE \xD5 \xB8 \xCD \xD8 \xCF \xD1 ;"
       "\xBA \xCC \xB9 \xC8  \xBC \xC9 \xBB \xCD \xCE \xCA \xCB ;+ | -;",
       {0, 1, 2, 3, 4}},
      {"PickColour narrow",
       [](console::ScreenKit& kit, std::int16_t& field) { PickColour(kit, field, false); },
       11,
       30,
       15,
       8,
       1,
       kColours,
       {0, 1, 2, 3, 4, 5, 6, 7},
       "",
       "Colors"},
      {"PickColour wide",
       [](console::ScreenKit& kit, std::int16_t& field) { PickColour(kit, field, true); },
       11,
       30,
       30,
       16,
       2,
       kColours,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       "",
       "Colors"},
      {"PickBbsType",
       PickBbsType,
       7,
       15,
       50,
       16,
       2,
       "Concord 0.01;EzyCom 1.20/1.48g;LoraBBS 2.40;LoraBBS 2.99;Maximus 2.02;Maximus 3.01;"
       "Proboard 2.16;QuickBBS 2.76;QuickBBS 2.85/Classic;QuickBBS 2.85/GoldBase;"
       "RemoteAccess 1.11;RemoteAccess 2.02;RemoteAccess 2.50;SuperBBS 1.17;Telegard 3.02;"
       "Telegard 3.09g",
       {8, 15, 10, 13, 11, 12, 9, 2, 5, 6, 4, 0, 3, 1, 16, 17}},
      {"PickMailer",
       PickMailer,
       8,
       35,
       19,
       9,
       1,
       "None;BinkleyTerm;D'Bridge;FrontDoor;InterMail;Portal of Power;MainDoor;Xenia;McMail;",
       {0, 3, 2, 1, 4, 5, 6, 8, 9}},
      {"PickLogType",
       PickLogType,
       8,
       20,
       36,
       21,
       2,
       "RemoteAccess;QuickBBS;SuperBBS;ProBoard;Concord;Maximus;EzyCom;LoraBBS;Telegard;"
       "BinkleyTerm;D'Bridge;FrontDoor;InterMail;Portal of Power;Silver Xpress;BlueWave;JC-QWK;"
       "MainDoor;Xenia;McMail;O.L.M.S.",
       {0, 1, 2, 3, 13, 17, 21, 15, 22, 8, 7, 5, 6, 9, 10, 11, 12, 16, 18, 19, 20}},
      {"PickArchiveHandling",
       PickArchiveHandling,
       10,
       25,
       25,
       4,
       1,
       "Normal;Julian - Rename;Julian - Compress;Size;",
       {0, 1, 2, 3}},
      {"PickSortOrder",
       PickSortOrder,
       10,
       29,
       21,
       6,
       1,
       "A-Z;Z-A;A-Z, new first;A-Z, old first;Z-A, new first;Z-A, old first;",
       {0, 1, 2, 3, 4, 5}},
      {"PickListFormat",
       PickListFormat,
       8,
       24,
       41,
       5,
       1,
       "<filename> <description>;<filename> <size> <description>;"
       "<filename> <date> <description>;<filename> <size> <date> <description>;"
       "<filename> <date> <size> <description>;",
       {2, 1, 4, 0, 3}},
      {"PickRunDay",
       PickRunDay,
       8,
       25,
       25,
       8,
       1,
       "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;Everyday;",
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"PickWeekday",
       PickWeekday,
       8,
       45,
       25,
       7,
       1,
       "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;",
       {0, 1, 2, 3, 4, 5, 6}},
      {"PickDateFormat",
       PickDateFormat,
       8,
       34,
       10,
       6,
       1,
       "MM-DD-YY;MM-YY-DD;DD-MM-YY;DD-YY-MM;YY-MM-DD;YY-DD-MM;",
       {0, 1, 2, 3, 4, 5}},
      {"PickLogLevel", PickLogLevel, 10, 34, 12, 3, 1, "Minimal;Normal;Extensive;", {-1, 0, 1}},
      {"PickOutdatedAction",
       PickOutdatedAction,
       10,
       30,
       20,
       3,
       1,
       "Abort;Use old data;Import new data;",
       {0, 1, 2}},
      {"PickFileBaseType",
       PickFileBaseType,
       8,
       34,
       20,
       7,
       1,
       "RemoteAccess FDB;Concord FDB;LoraBBS FDB;Ezycom FDB;Telegard 3.02 FDB;"
       "Telegard 3.09 FDB;FILES.BBS;",
       {0, 1, 3, 4, 5, 6, 2}},
      {"PickSecurityLevel",
       PickSecurityLevel,
       6,
       30,
       18,
       12,
       1,
       kSecurityNames,
       {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192}},
      {"PickPrivilege",
       PickPrivilege,
       6,
       30,
       18,
       12,
       1,
       kSecurityNames,
       {-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
      {"PickEnforceType",
       IntoKind<config::EnforceRecord>(PickEnforceType),
       9,
       30,
       15,
       8,
       1,
       "Uploads;Downloads;Posts;Calls;Ul:Dl (Files);Ul:Dl (KB);Post:Call;Subscription;",
       {0, 1, 2, 3, 4, 5, 6, 7},
       "Type of enforcement"},
      {"PickUserMessageType",
       IntoKind<config::UserMessageRecord>(PickUserMessageType),
       11,
       30,
       15,
       6,
       1,
       "Newuser;Uploads;Carrier;Birthday;Sub. Exp.;Credit;",
       {0, 1, 2, 3, 4, 5},
       "Type of messages"},
      {"PickBulletinType",
       IntoKind<config::BulletinRecord>(PickBulletinType),
       8,
       14,
       50,
       19,
       2,
       "Top Uploaders (Files);Top Uploaders (KB);Top Downloaders (Files);Top Downloaders (KB);"
       "Top Ul:Dl Ratio (Files);Top Ul:Dl Ratio (KB);Top Message Posters;Top Callers;"
       "Top Post:Call Ratio;Most Downloaded Files;File Area Overview;Message Base Overview;"
       "Most Popular Doors;Daily Downloads;Daily Uploads;User List;Today's Calls;"
       "Today's Birthdays;Today's Sub Exp;",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 30, 40, 50, 60, 70, 71, 72, 73},
       "Bulletin type"},
  };
  // Added apart from the table because this picker stores into schedule, while IntoKind copies
  // kind; the value goes in and out the same way.
  cases.push_back({"PickMaintenanceType",
                   [](console::ScreenKit& kit, std::int16_t& field) {
                     config::MaintRecord record{};
                     record.schedule = field;
                     PickMaintenanceType(kit, record);
                     field = record.schedule;
                   },
                   11,
                   30,
                   15,
                   4,
                   1,
                   "Daily;Weekly;Monthly;Interval;",
                   {0, 1, 2, 3},
                   "Type of maintenance"});
  return cases;
}

// The text of a screen row from a column, count cells.
std::string RowText(const console::ConsoleServices& console, int row, int column, int count) {
  // The cells hold code page 437 characters; cast to char they compare equal to the hex escapes in
  // the box style choices.
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(console.CellAt(c, row).character);
  }
  return text;
}

// Each picker's box in its first state: its place, its choices in their
// columns, the bar on the first choice, its status message; the screen is
// back when it closes.
TEST(ChoicePickersTest, EveryBoxInItsFirstState) {
  for (const PickerCase& picker : Pickers()) {
    SCOPED_TRACE(picker.name);
    Screen s;
    // The pattern fills the screen with column digits, so row 25 starts with 1234567890 until
    // something is written there, and a cell the box failed to put back stands out.
    vyr::testing::FillPattern(s.console);
    // A help screen number is set first so that the -1 checked below must come from the picker: it
    // resets the number and doesn't bring 200 back.
    s.kit.SetHelpScreen(200);
    const std::string before = console::DumpText(s.console);
    s.Keys({27});
    // 1234 is none of the pickers' codes, so finding it again means that nothing was stored.
    std::int16_t field = 1234;
    picker.pick(s.kit, field);
    EXPECT_EQ(field, 1234) << "Escape stores nothing";
    EXPECT_EQ(s.kit.HelpScreen(), -1);
    EXPECT_EQ(console::DumpText(s.console), before);
    // One key, one frame: the picture taken while the box waited for Escape. The assertion ends
    // the test before frames[0] could be read from an empty list.
    ASSERT_EQ(s.backend.frames.size(), 1u);
    FrameView shown(s.backend.frames[0]);

    const std::vector<std::string> items = Split(picker.choices);
    ASSERT_GE(static_cast<int>(items.size()), picker.lines);
    int width = picker.width;
    // With one column the remainder is 0 and the width stays. With two, an even width grows by
    // one, 30 to 31, so that two columns of 15 and a gap of one cell fill it; an odd width is left
    // as it is.
    width += (width + picker.columns + 1) % picker.columns;
    // Rounded up, so 21 choices in two columns need 11 rows and 19 need 10; the last cell of the
    // second column is then blank.
    const int rows = (picker.lines + picker.columns - 1) / picker.columns;
    const int columnWidth = width / picker.columns;
    EXPECT_EQ(shown.console.CellAt(picker.left, picker.top).character, 0xC9);
    // A border and a blank cell on each side add four to the width: from column 30 with width 31
    // the right corner is at 30 + 31 + 3 = 64.
    EXPECT_EQ(shown.console.CellAt(picker.left + width + 3, picker.top).character, 0xBB);
    EXPECT_EQ(shown.console.CellAt(picker.left, picker.top + rows + 1).character, 0xC8);
    if (!picker.title.empty()) {
      EXPECT_EQ(RowText(shown.console, picker.top, picker.left + 2, 6), picker.title);
    }
    for (int i = 0; i < picker.lines; ++i) {
      // Choices run down the first column before the second: with 11 rows, index 10 is the foot of
      // the first column and 11 the top of the second.
      const int column = i / rows;
      // For the second column of the wide colour box x is 30 + 2 + 16 - 1 = 47, the blank before
      // the text, which is why the comparison below starts at x + 1 = 48.
      const int x = picker.left + 2 + column * (columnWidth + 1) - (column > 0 ? 1 : 0) + 0;
      std::string expected = items[static_cast<std::size_t>(i)];
      // A column that has another to its right gives up one cell, so texts are compared over 14
      // cells in the first column of the wide colour box and over 15 in the second. The padding
      // also proves that nothing but blanks follows the name.
      expected.resize(static_cast<std::size_t>(columnWidth) - (column + 1 < picker.columns ? 1 : 0),
                      ' ');
      EXPECT_EQ(RowText(shown.console, picker.top + 1 + i % rows,
                        column == 0 ? picker.left + 2 : x + 1, static_cast<int>(expected.size())),
                expected)
          << "choice " << i + 1;
    }
    // The first choice sits one row below the corner and two cells to its right; the 0x71 expected
    // there is background 7 with foreground 1.
    const console::Cell bar = shown.console.CellAt(picker.left + 2, picker.top + 1);
    EXPECT_EQ(bar.attribute, 0x71) << "the bar on the first choice";
    const std::string row25 = RowText(shown.console, 25, 1, 80);
    std::string status = picker.status;
    status.resize(80, ' ');
    if (picker.status.empty()) {
      EXPECT_EQ(row25.substr(0, 10), "1234567890") << "no message";
    } else {
      EXPECT_EQ(row25, status);
    }
  }
}

// Every position of every picker stores its code on Enter.
TEST(ChoicePickersTest, EnterStoresTheCodeOfEachPosition) {
  for (const PickerCase& picker : Pickers()) {
    SCOPED_TRACE(picker.name);
    for (int position = 1; position <= picker.lines; ++position) {
      // Each position gets its own screen, as the picker closes on Enter and the next run must
      // start with an empty key queue and the bar on choice 1.
      Screen s;
      for (int down = 1; down < position; ++down) s.Keys({Ext(scan::kDown)});
      s.Keys({13});
      std::int16_t field = 1234;
      picker.pick(s.kit, field);
      EXPECT_EQ(field, picker.codes[static_cast<std::size_t>(position - 1)])
          << "position " << position;
    }
    // Up on the first choice is the last one.
    Screen s;
    // This holds for boxes with a blank last cell as well: in the log format box Up from 1 goes to
    // choice 21, not to the empty cell 22.
    s.Keys({Ext(scan::kUp), 13});
    std::int16_t field = 1234;
    picker.pick(s.kit, field);
    EXPECT_EQ(field, picker.codes.back());
  }
}

TEST(ChoicePickersTest, BlankCellsThatCompleteAColumn) {
  {
    // Log formats: 21 choices in two columns of 11; Right from 11 is the
    // blank 22nd cell, which stores 0.
    Screen s;
    for (int i = 1; i < 11; ++i) s.Keys({Ext(scan::kDown)});
    s.Keys({Ext(scan::kRight), 13});
    // Starts at 5 so that the 0 is seen to be written; 0 is also the code of the first choice,
    // RemoteAccess.
    std::int16_t field = 5;
    PickLogType(s.kit, field);
    EXPECT_EQ(field, 0);
  }
  {
    // Bulletins: Right from position 10 lands on the blank 20th cell;
    // Enter there stores nothing and closes the picker.
    Screen s;
    for (int i = 1; i < 10; ++i) s.Keys({Ext(scan::kDown)});
    s.Keys({Ext(scan::kRight), 13});
    config::BulletinRecord record{};
    // A value other than 0, so that a stored 0 like the one in the log format box would be
    // noticed.
    record.kind = 71;
    PickBulletinType(s.kit, record);
    EXPECT_EQ(record.kind.Get(), 71);
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
  }
}

// Column moves in the 16-colour box: Right on Light Gray (8) is White (16),
// Right on White is Light Gray again, Left on Black is Dark Gray (9); in a
// one-column box Left and Right change nothing.
TEST(ChoicePickersTest, ColumnMovesWrapBetweenTheColumns) {
  struct Case {
    bool wide;
    std::vector<int> keys;
    int code;
  };
  const int down = Ext(scan::kDown);
  const int right = Ext(scan::kRight);
  const int left = Ext(scan::kLeft);
  // The code is the position less one. Seven Downs reach position 8, and Right adds eight to give
  // 16, code 15; another Right wraps to 8, code 7. Up from Black goes to 16, and Left from there
  // to 8. In the narrow box Left and Right have no effect, so the bar stays on Blue, code 1.
  const Case cases[] = {
      {true, {down, down, down, down, down, down, down, right, 13}, 15},
      {true, {down, down, down, down, down, down, down, right, right, 13}, 7},
      {true, {left, 13}, 8},
      {true, {right, 13}, 8},
      {true, {Ext(scan::kUp), left, 13}, 7},
      {false, {down, left, right, right, 13}, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int key : c.keys) s.Keys({key});
    // -5 isn't a colour code, so a picker that stored nothing would fail here.
    std::int16_t field = -5;
    PickColour(s.kit, field, c.wide);
    EXPECT_EQ(field, c.code);
  }
}

// F1 redraws the box on the highlighted choice; PickFromList stores the
// line the box closed on, by Enter or by Escape.
TEST(ChoicePickersTest, HelpKeyAndPickFromList) {
  {
    Screen s;
    // Four keys give four frames, so the help key itself waits for no other; the Down after it
    // goes on from Monday to Tuesday, code 2.
    s.Keys({Ext(scan::kDown), Ext(scan::kF1), Ext(scan::kDown), 13});
    std::int16_t field = 0;
    PickWeekday(s.kit, field);
    EXPECT_EQ(field, 2);
    ASSERT_EQ(s.backend.frames.size(), 4u);
    // Frame 2 is taken after F1: Monday, the second choice, is at row 8 + 2 and column 45 + 2.
    FrameView redrawn(s.backend.frames[2]);
    EXPECT_EQ(redrawn.console.CellAt(47, 10).attribute, 0x71) << "still on Monday";
  }
  struct Case {
    std::vector<int> keys;
    int result;
  };
  const int down = Ext(scan::kDown);
  const Case cases[] = {
      {{down, down, 13}, 3},
      {{down, down, 27}, 1},
      {{down, Ext(scan::kF1), down, 27}, 2},
      {{Ext(scan::kUp), 13}, 4},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int key : c.keys) s.Keys({key});
    // No line has this value, so the Escape cases show that a result is written there too.
    std::int32_t result = -7;
    PickFromList(s.kit, result, "First;Second;Third;Fourth;", 4);
    EXPECT_EQ(result, c.result);
  }
}

TEST(ChoicePickersTest, PickOnOff) {
  struct Case {
    std::vector<int> keys;
    int value;
  };
  // The line for 1 comes first; Down and Up both lead from it to the line for 0, one by stepping
  // and one by wrapping. Escape answers with kPickOnOffNone, which a caller has to expect besides
  // 1 and 0.
  const Case cases[] = {
      {{13}, 1},
      {{Ext(scan::kDown), 13}, 0},
      {{Ext(scan::kUp), 13}, 0},
      {{27}, kPickOnOffNone},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int key : c.keys) s.Keys({key});
    EXPECT_EQ(PickOnOff(s.kit), c.value);
  }
}

// The 16-colour box (two columns of eight at column 30, row 11, width 31)
// after Down and Right: the bar on Light Blue in the second column.
const char* const kWideText = R"(
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789╔═Colors══════════════════════════╗5678901234567890
12345678901234567890123456789║ Black           Dark Gray       ║5678901234567890
12345678901234567890123456789║ Blue            Light Blue      ║5678901234567890
12345678901234567890123456789║ Green           Light Green     ║5678901234567890
12345678901234567890123456789║ Cyan            Light Cyan      ║5678901234567890
12345678901234567890123456789║ Red             Light Red       ║5678901234567890
12345678901234567890123456789║ Magenta         Light Magenta   ║5678901234567890
12345678901234567890123456789║ Brown           Yellow          ║5678901234567890
12345678901234567890123456789║ Light Gray      White           ║5678901234567890
12345678901234567890123456789╚═════════════════════════════════╝5678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
)";
// The 3s of the first column are 14 cells wide and those of the second 15, the same widths the
// table test works out. The 1s of the bar are in the second column only, so Black and Blue are
// back to 3. The F around the box belongs to the fill pattern, and the 8s are the shadow.
const char* const kWideForeground = R"(
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF77EEEEEE777777777777777777777777777FFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333771111111111111117788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7733333333333333773333333333333337788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFF7777777777777777777777777777777777788FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888888888888888888888888888888FFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
)";
// The bar's background of 7 is on row 13 only, the second row of choices, as Right keeps the row
// and changes the column.
const char* const kWideBackground = R"(
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444001111110000000000000000000000000004444444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000777777777777777000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444000000000000000000000000000000000000044444444444444
44444444444444444444444444444400000000000000000000000000000000000044444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
)";

// The bulletin box (19 choices and a blank cell in two columns of ten at
// column 14, row 8) after Left from the first choice: the bar on the
// eleventh, File Area Overview; the status message on row 25.
const char* const kBulletinText = R"(
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
1234567890123╔═════════════════════════════════════════════════════╗901234567890
1234567890123║ Top Uploaders (Files)     File Area Overview        ║901234567890
1234567890123║ Top Uploaders (KB)        Message Base Overview     ║901234567890
1234567890123║ Top Downloaders (Files)   Most Popular Doors        ║901234567890
1234567890123║ Top Downloaders (KB)      Daily Downloads           ║901234567890
1234567890123║ Top Ul:Dl Ratio (Files)   Daily Uploads             ║901234567890
1234567890123║ Top Ul:Dl Ratio (KB)      User List                 ║901234567890
1234567890123║ Top Message Posters       Today's Calls             ║901234567890
1234567890123║ Top Callers               Today's Birthdays         ║901234567890
1234567890123║ Top Post:Call Ratio       Today's Sub Exp           ║901234567890
1234567890123║ Most Downloaded Files                               ║901234567890
1234567890123╚═════════════════════════════════════════════════════╝901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
Bulletin type
)";
// The blank twentieth cell has the same colour 3 as the choices above it, so it is drawn as a cell
// of the list. Row 25 is 7 from edge to edge: the message is written over the full width of the
// row and replaces the F of the pattern.
const char* const kBulletinForeground = R"(
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFF7777777777777777777777777777777777777777777777777777777FFFFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337711111111111111111111111117788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF773333333333333333333333337733333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFF777777777777777777777777777777777777777777777777777777788FFFFFFFFFF
FFFFFFFFFFFFFF88888888888888888888888888888888888888888888888888888888FFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
// Background 7 is on row 9, the first row of choices, in the second column: Left from the first
// column wraps to the other one and stays on its row.
const char* const kBulletinBackground = R"(
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444440000000000000000000000000000000000000000000000000000000444444444444
44444444444440000000000000000000000000000777777777777777777777777700004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444440000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)";

TEST(ChoicePickersTest, SixteenColoursAfterAColumnMove) {
  Screen s;
  vyr::testing::FillPattern(s.console);
  // Down reaches Blue, position 2, and Right adds eight to give 10, Light Blue. Escape is there to
  // close the box; frame 2 is the picture just before it.
  s.Keys({Ext(scan::kDown), Ext(scan::kRight), 27});
  std::int16_t field = 0;
  PickColour(s.kit, field, true);
  ASSERT_EQ(s.backend.frames.size(), 3u);
  FrameView moved(s.backend.frames[2]);
  EXPECT_EQ(console::DumpText(moved.console), Picture(kWideText));
  EXPECT_EQ(console::DumpForeground(moved.console), Attributes(kWideForeground));
  EXPECT_EQ(console::DumpBackground(moved.console), Attributes(kWideBackground));
}

TEST(ChoicePickersTest, BulletinBoxAfterAColumnMove) {
  Screen s;
  vyr::testing::FillPattern(s.console);
  // Left from position 1 wraps to the second column, ten positions further on, which gives 11.
  s.Keys({Ext(scan::kLeft), 27});
  config::BulletinRecord record{};
  PickBulletinType(s.kit, record);
  ASSERT_EQ(s.backend.frames.size(), 2u);
  FrameView moved(s.backend.frames[1]);
  EXPECT_EQ(console::DumpText(moved.console), Picture(kBulletinText));
  EXPECT_EQ(console::DumpForeground(moved.console), Attributes(kBulletinForeground));
  EXPECT_EQ(console::DumpBackground(moved.console), Attributes(kBulletinBackground));
}

// A menu run with a prompt screen shows the prompt of the highlighted line.
TEST(ChoicePickersTest, ChooseItemShowsTheFieldPromptOfTheHighlightedLine) {
  Screen s;
  s.kit.SetHelpScreen(150);
  console::BoxSpec spec;
  spec.top = 5;
  spec.left = 10;
  spec.width = 20;
  spec.lines = 6;
  spec.skipEnds = 1;
  spec.selected = 2;
  spec.text = "  ;System information;System paths;Filenames;Logfiles;  ;";
  s.Keys({Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kDown), 13});
  EXPECT_EQ(ChooseItem(s.kit, spec, 1), kChoiceEnter);
  // ChooseItem writes the line it closed on back into the caller's spec.
  EXPECT_EQ(spec.selected, 3) << "Up from 2 wrapped to 5, two Downs gave 2 then 3";
  FrameView first(s.backend.frames[0]);
  EXPECT_EQ(RowText(first.console, 25, 1, 18), "System information");
  FrameView wrapped(s.backend.frames[1]);
  EXPECT_EQ(RowText(wrapped.console, 25, 1, 19), "BBS/Mailer logfiles");
  FrameView last(s.backend.frames[3]);
  EXPECT_EQ(RowText(last.console, 25, 1, 12), "System paths");
}

}  // namespace
}  // namespace vyr::editor
