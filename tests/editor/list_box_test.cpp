/*
 * Runs list boxes with scripted key presses and compares the screens they leave behind with
 * expected pictures, page contents and return values. A test queues its keys on a Screen, builds a
 * list, and calls Run, which takes the keys one by one. The backend keeps one frame for each key
 * taken, so frame 0 is the box as opened and frame n is the screen after n keys. FrameView turns a
 * frame back into a console that ReadPage or the dump functions can read. Keys must be queued
 * before Run, and each script ends with a key that makes Run return.
 */
#include "editor/list_box.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "editor_test_support.hpp"

namespace vyr::editor {
namespace {

using testing::Attributes;
using testing::Ext;
using testing::FrameView;
using testing::NumberedList;
using testing::Picture;
using testing::Screen;
namespace scan = testing::scan;

// What a page of a list box of width 50 (columns 15-68, items from row 7)
// shows: the item numbers read off the screen, and the row of the bar.
struct Page {
  // One entry for each bordered row, from top to bottom, with -1 for a row that shows no digit in
  // the columns ReadPage scans. The size is therefore the page height, even if a number can't be
  // read.
  std::vector<int> numbers;
  int barRow = 0;  // 1-based row within the page, 0 = none
};

// Works from the screen cells alone, not from the state of the ListBox, so it checks what was
// really drawn. The columns and rows are fixed for a box of width 50 with its first item on row 7.
// Another width passed to Run would move the box and make the result meaningless.
Page ReadPage(const console::ConsoleServices& console) {
  Page page;
  // Rows 7 to 21 are the fifteen item rows of the tallest page used here.
  for (int row = 7; row <= 21; ++row) {
    // 0xBA is the double vertical line of the left border. A shorter box ends the loop at its
    // bottom corner: with seven items, row 14 holds the corner, so rows 7 to 13 are read and seven
    // numbers come back.
    if (console.CellAt(15, row).character != 0xBA) break;
    std::string digits;
    // The number is right-aligned in columns 17-23, two blanks follow, and column 26 holds the
    // first letter of the item text. A text that starts with a digit would be joined to its
    // number: item 4 with the text "7 up" would read as 47.
    for (int column = 17; column <= 26; ++column) {
      const char c = static_cast<char>(console.CellAt(column, row).character);
      if (c >= '0' && c <= '9') digits += c;
    }
    // std::stoi throws on a string without digits, so such a row is recorded as -1, and a
    // comparison with Range then fails with readable values.
    page.numbers.push_back(digits.empty() ? -1 : std::stoi(digits));
    // The background colour is in the high half of the attribute, and light grey there marks the
    // bar. Row 7 gives 1 and row 21 gives 15. If several rows were lit, the lowest would be
    // reported.
    if ((console.CellAt(17, row).attribute >> 4) == console::kLightGrey) page.barRow = row - 6;
  }
  return page;
}

// Both ends are included, so Range(16, 30) has fifteen numbers. With from greater than to, the
// result is empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) out.push_back(n);
  return out;
}

// Seven items, the third unused, over the column pattern: a box of seven
// rows at column 15, row 6, width 50 (columns 15-68, rows 6-14), the bar on
// the first item, the shadow in columns 69-70 of rows 7-14 and columns
// 16-70 of row 15 showing the pattern dimmed, and the key line on row 25.
const char* const kSevenText = R"(
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234╔═Areas══════════════════════════════════════════════╗901234567890
12345678901234║       1  Area 1                                    ║901234567890
12345678901234║       2  Area 2                                    ║901234567890
12345678901234║       3  [Unused]                                  ║901234567890
12345678901234║       4  Area 4                                    ║901234567890
12345678901234║       5  Area 5                                    ║901234567890
12345678901234║       6  Area 6                                    ║901234567890
12345678901234║       7  Area 7                                    ║901234567890
12345678901234╚════════════════════════════════════════════════════╝901234567890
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
F2 - Global ON; F3 - Global OFF; F4 Range of areas ON; F5 Range of areas OFF
)";
// One hex digit per cell for the foreground colour, aligned with the text picture above. On row 6
// the E cells are the five letters of the title in columns 17-21. On row 7 the bar turns columns
// 17-66 to 1, exactly the 50 columns of the requested width, while the two cells on each side keep
// the border colour. The 8 cells right of and below the box are the shadow.
const char* const kSevenForeground = R"(
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFF77EEEEE77777777777777777777777777777777777777777777777FFFFFFFFFFFF
FFFFFFFFFFFFFF77111111111111111111111111111111111111111111111111117788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77333333333333333333333333333333333333333333333333337788FFFFFFFFFF
FFFFFFFFFFFFFF77777777777777777777777777777777777777777777777777777788FFFFFFFFFF
FFFFFFFFFFFFFFF8888888888888888888888888888888888888888888888888888888FFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
// Background colours of the same screen. The pattern is 4 and the shadow replaces it with 0, so a
// shadow that is one cell too wide or too short shows up here. The bar is the only run of 7, and
// the title has a background of its own.
const char* const kSevenBackground = R"(
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444001111100000000000000000000000000000000000000000000000444444444444
44444444444444007777777777777777777777777777777777777777777777777700004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444000000000000000000000000000000000000000000000000000000004444444444
44444444444444400000000000000000000000000000000000000000000000000000004444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)";

// Forty items after one PageDown: items 16-30, the bar on the first row,
// fifteen rows from row 7 to 21.
const char* const kFortyText = R"(





              ╔═Areas══════════════════════════════════════════════╗
              ║      16  Area 16                                   ║
              ║      17  Area 17                                   ║
              ║      18  Area 18                                   ║
              ║      19  Area 19                                   ║
              ║      20  Area 20                                   ║
              ║      21  Area 21                                   ║
              ║      22  Area 22                                   ║
              ║      23  Area 23                                   ║
              ║      24  Area 24                                   ║
              ║      25  Area 25                                   ║
              ║      26  Area 26                                   ║
              ║      27  Area 27                                   ║
              ║      28  Area 28                                   ║
              ║      29  Area 29                                   ║
              ║      30  Area 30                                   ║
              ╚════════════════════════════════════════════════════╝


F2 - Global ON; F3 - Global OFF; F4 Range of areas ON; F5 Range of areas OFF
)";
// The screen was not filled with a pattern here, so the shadow falls on blank cells and can't be
// seen in the text picture. Only the 8 cells in columns 69-70 of rows 7-22 and in columns 16-70 of
// row 23 prove that it was drawn.
const char* const kFortyForeground = R"(
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777EEEEE77777777777777777777777777777777777777777777777777777777777
77777777777777771111111111111111111111111111111111111111111111111177887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777777777777777777777777777777777777777777777777777777777887777777777
77777777777777788888888888888888888888888888888888888888888888888888887777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
// The empty screen already has background 0, so the shadow leaves no trace in this picture. What
// it pins down is the title on row 6 and the bar on row 7, which must be back on the first row
// after the page changed.
const char* const kFortyBackground = R"(
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000001111100000000000000000000000000000000000000000000000000000000000
00000000000000007777777777777777777777777777777777777777777777777700000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)";

// Compares the opening screen cell by cell in text, foreground and background. The pattern beneath
// makes any cell drawn outside the box or its shadow visible as a difference.
TEST(ListBoxTest, SevenItemsShowASevenRowBoxWithTheKeyLine) {
  Screen s;
  vyr::testing::FillPattern(s.console);
  ListBox box(s.kit, s.selection);
  ListHead head = NumberedList(box, 7);
  // Changes the third node, the one the picture shows as [Unused]. This has to happen before Run,
  // because frame 0 is drawn before the first key is taken.
  head->next->next->text = "";
  // 27 is Escape, which ends Run with -1. Two keys mean two frames: the box as opened and the box
  // after PageDown.
  s.Keys({Ext(scan::kPageDown), 27});
  EXPECT_EQ(box.Run(head.get(), "Areas", 50), -1);
  // An ASSERT and not an EXPECT, because the frames are indexed below and a missing one would be
  // read out of bounds.
  ASSERT_EQ(s.backend.frames.size(), 2u);
  FrameView first(s.backend.frames[0]);
  EXPECT_EQ(console::DumpText(first.console), Picture(kSevenText));
  EXPECT_EQ(console::DumpForeground(first.console), Attributes(kSevenForeground));
  EXPECT_EQ(console::DumpBackground(first.console), Attributes(kSevenBackground));
  // PageDown in a list shorter than a page: the cursor on the last row.
  FrameView paged(s.backend.frames[1]);
  const Page page = ReadPage(paged.console);
  EXPECT_EQ(page.numbers, Range(1, 7));
  EXPECT_EQ(page.barRow, 7);
  // First and Cursor keep their values after Run has returned. The highlighted item is First +
  // Cursor - 1, here 1 + 7 - 1 = 7.
  EXPECT_EQ(box.First(), 1);
  EXPECT_EQ(box.Cursor(), 7);
}

// Pins the paging rules for a list longer than the page of fifteen rows. A page can't start after
// item 26, since 40 - 15 + 1 = 26, so the last page is full and overlaps the one before it.
TEST(ListBoxTest, FortyItemsPageByFifteen) {
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = NumberedList(box, 40);
  // Six keys for six frames. Escape is taken after the last frame, so Home is the last key whose
  // effect can be seen.
  s.Keys({Ext(scan::kPageDown), Ext(scan::kPageDown), Ext(scan::kPageUp), Ext(scan::kEnd),
          Ext(scan::kHome), 27});
  EXPECT_EQ(box.Run(head.get(), "Areas", 50), -1);
  ASSERT_EQ(s.backend.frames.size(), 6u);
  FrameView afterPageDown(s.backend.frames[1]);
  EXPECT_EQ(console::DumpText(afterPageDown.console), Picture(kFortyText));
  EXPECT_EQ(console::DumpForeground(afterPageDown.console), Attributes(kFortyForeground));
  EXPECT_EQ(console::DumpBackground(afterPageDown.console), Attributes(kFortyBackground));

  struct Expected {
    int from, to, barRow;
  };
  // Indexed by frame. PageDown from 16 would start at 31, but stops at 26 with the bar on row 15,
  // which is item 40. PageUp goes back fifteen from there, 26 - 15 = 11, and puts the bar on the
  // first row, so it does not return to the page starting at 16.
  const Expected expected[] = {
      {1, 15, 1},    // opened
      {16, 30, 1},   // PageDown from the top
      {26, 40, 15},  // second PageDown: the last page, on the last item
      {11, 25, 1},   // PageUp from there
      {26, 40, 15},  // End
      {1, 15, 1},    // Home
  };
  // The check of the frame count above keeps this index in range; a new row in the table needs
  // another key in the script and a new count there.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    FrameView frame(s.backend.frames[i]);
    const Page page = ReadPage(frame.console);
    EXPECT_EQ(page.numbers, Range(expected[i].from, expected[i].to)) << "frame " << i;
    EXPECT_EQ(page.barRow, expected[i].barRow) << "frame " << i;
  }
}

// Checks the two ends of the list and the difference between moving the bar and scrolling the
// page. The script has 20 keys, so the last frame has index 19.
TEST(ListBoxTest, NoWrapAtEitherEndAndScrollingByLines) {
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = NumberedList(box, 20);
  // Up on the first item; fifteen Downs scroll one line; End, Down on the last.
  s.Keys({Ext(scan::kUp)});
  // Calls to Keys add to the queue. Fourteen Downs take the bar from row 1 to row 15, and the
  // fifteenth can only scroll, which moves the page from 1-15 to 2-16. If Up on the first item had
  // wrapped, these counts would no longer fit.
  for (int i = 0; i < 15; ++i) s.Keys({Ext(scan::kDown)});
  s.Keys({Ext(scan::kEnd), Ext(scan::kDown), Ext(scan::kUp), 27});
  box.Run(head.get(), "Areas", 50);
  // Returns the Page by value, so nothing in it depends on the FrameView, which is gone when the
  // lambda returns. The index is the number of keys taken before that screen was drawn.
  const auto pageAt = [&](std::size_t frame) {
    FrameView view(s.backend.frames[frame]);
    return ReadPage(view.console);
  };
  EXPECT_EQ(pageAt(1).numbers, Range(1, 15));  // after Up on the first item
  EXPECT_EQ(pageAt(1).barRow, 1);
  EXPECT_EQ(pageAt(16).numbers, Range(2, 16));  // the fifteenth Down scrolled
  EXPECT_EQ(pageAt(16).barRow, 15);
  // With 20 items the last full page starts at 20 - 15 + 1 = 6.
  EXPECT_EQ(pageAt(17).numbers, Range(6, 20));  // End
  EXPECT_EQ(pageAt(18).numbers, Range(6, 20));  // Down on the last item
  EXPECT_EQ(pageAt(18).barRow, 15);
  EXPECT_EQ(pageAt(19).barRow, 14);  // Up moves the bar, not the page
}

// Run returns the number of the chosen item in the whole list, not the row on the page, and -1
// when Escape is pressed. Enter is 13 in these scripts.
TEST(ListBoxTest, EnterOrSpaceChooseTheHighlightedItemEscapeChoosesNone) {
  struct Case {
    std::vector<int> keys;
    int result;
  };
  const int down = Ext(scan::kDown);
  const Case cases[] = {
      {{down, down, ' '}, 3},
      {{down, down, 27}, -1},
      {{Ext(scan::kEnd), 13}, 40},
  };
  // Each case gets its own Screen and box, so neither unused keys nor the position of an earlier
  // run can reach the next one.
  for (const Case& c : cases) {
    Screen s;
    ListBox box(s.kit, s.selection);
    ListHead head = NumberedList(box, 40);
    for (int key : c.keys) s.Keys({key});
    EXPECT_EQ(box.Run(head.get(), "Areas", 50), c.result);
  }
  // Row 3 of the page that starts at item 21.
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = NumberedList(box, 40);
  s.Keys({Ext(scan::kPageDown)});                           // 16-30
  // From item 16, fourteen Downs bring the bar to row 15 on item 30, and the other five scroll the
  // page to 21-35.
  for (int i = 0; i < 19; ++i) s.Keys({Ext(scan::kDown)});  // 21-35, bar on 35
  // Twelve Ups move the bar from row 15 to row 3 without scrolling. Enter then returns 21 + 3 - 1
  // = 23, which differs from the row, so mixing up the two would be noticed.
  for (int i = 0; i < 12; ++i) s.Keys({Ext(scan::kUp)});    // bar on row 3
  s.Keys({13});
  EXPECT_EQ(box.Run(head.get(), "Areas", 50), 23);
  EXPECT_EQ(box.First(), 21);
  EXPECT_EQ(box.Cursor(), 3);
}

// With no item to choose, Enter and space must not end Run. The three frames prove that both were
// passed over and that Escape was the key that ended it; a return on Enter would also give -1, but
// with a single frame.
TEST(ListBoxTest, EnterInAnEmptyListChoosesNothing) {
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = box.ClearList();
  s.Keys({13, ' ', 27});
  EXPECT_EQ(box.Run(head.get(), "Areas", 50), -1);
  EXPECT_EQ(s.backend.frames.size(), 3u);
}

// Runs the same script for a ListBox and an OnlineBox, since both have to treat F2 to F5 alike.
// Each box is given the selection it changes when it is constructed.
TEST(ListBoxTest, FunctionKeysActOnTheAreaSelectionInEveryListBox) {
  for (const bool online : {false, true}) {
    Screen s;
    ListBox plain(s.kit, s.selection);
    OnlineBox help(s.kit, s.selection);
    // A reference to the existing object, so no ListBox is copied out of the OnlineBox and the
    // calls below reach the box itself.
    ListBox& box = online ? static_cast<ListBox&>(help) : plain;
    ListHead head = NumberedList(box, 3);
    // A mixed bit pattern, neither all on nor all off, so a key that wrongly sets or clears the
    // whole word changes it.
    s.selection.words[5] = 0x1234;
    s.Keys({Ext(scan::kF4), Ext(scan::kF5), 27});
    box.Run(head.get(), "Areas", 50);
    EXPECT_EQ(s.selection.words[5].Get(), 0x1234) << "F4 and F5 change nothing";
    // Has to be checked before the next Run, because the backend goes on adding frames for the
    // same Screen.
    EXPECT_EQ(s.backend.frames.size(), 3u) << "but redraw the page";

    s.Keys({Ext(scan::kF2), 27});
    box.Run(head.get(), "Areas", 50);
    // F2 sets all bits of all words, and F3 then clears them from that full state, so neither
    // result can be left over from the start. ASSERT stops at the first wrong word instead of
    // reporting each one.
    for (const auto& word : s.selection.words) ASSERT_EQ(word.Get(), 0xFFFF);
    s.Keys({Ext(scan::kF3), 27});
    box.Run(head.get(), "Areas", 50);
    for (const auto& word : s.selection.words) ASSERT_EQ(word.Get(), 0x0000);
  }
}

// A plain list line is 45 characters: the number right-aligned in 7, two blanks, and the text
// padded or cut to 36. The long case keeps 36 of its 60 letters. The OnlineBox leaves the text as
// it is and adds no number.
TEST(ListBoxTest, LinesOfAPlainListAndOfTheHelpList) {
  Screen s;
  ListBox box(s.kit, s.selection);
  OnlineBox help(s.kit, s.selection);
  struct Case {
    std::string text;
    int n;
    std::string line;
  };
  const Case cases[] = {
      {"", 7, "      7  [Unused]                            "},
      {"Uploads", 1234, "   1234  Uploads                             "},
      {std::string(60, 'x'), 12, "     12  " + std::string(36, 'x')},
  };
  for (const Case& c : cases) {
    // FormatItem rewrites the string it is given, so each box works on its own copy and the case
    // stays intact for the comparison.
    std::string line = c.text;
    box.FormatItem(line, c.n);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 45u);
    std::string shown = c.text;
    help.FormatItem(shown, c.n);
    EXPECT_EQ(shown, c.text);
  }
}

// Covers building, searching, printing and freeing a list without running a box. The steps depend
// on each other: the same list is changed and reused down to the end.
TEST(ListBoxTest, ListOperations) {
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = box.ClearList();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.AddItem(ListItem("Uploads", 1), head), 1);
  box.AddItem(ListItem(std::string(100, 'a'), 2), head);
  box.AddItem(ListItem("Games", 3), head);
  EXPECT_EQ(box.Count(), 3);
  EXPECT_EQ(box.CountItems(head.get()), 3);
  ASSERT_NE(ListBox::FindItem(head.get(), 2), nullptr);
  // The 100 letters given to ListItem are cut to 80 for storage. Drawing a line shortens the text
  // further, to 36.
  EXPECT_EQ(ListBox::FindItem(head.get(), 2)->text, std::string(80, 'a'));
  EXPECT_EQ(ListBox::FindItem(head.get(), 3)->text, "Games");
  // A number past the end gives null, so callers have to test the result before using it.
  EXPECT_EQ(ListBox::FindItem(head.get(), 4), nullptr);
  EXPECT_EQ(ListBox::AnyItemContains(head.get(), ""), 1);
  EXPECT_EQ(ListBox::AnyItemContains(head.get(), "load"), 1);
  // The search finds text inside an item, but tells capitals from small letters: "load" is in
  // "Uploads", while "games" does not match "Games".
  EXPECT_EQ(ListBox::AnyItemContains(head.get(), "games"), 0);

  // A second list on the same object without ClearList still appends at
  // its own end.
  ListHead other;
  // The box has just appended to the first list. AddItem must go by the head it is given, or "One"
  // and "Two" would end up behind "Games"; the checks below look at both lists for this.
  box.AddItem(ListItem("One", 1), other);
  box.AddItem(ListItem("Two", 2), other);
  EXPECT_EQ(other->next->text, "Two");
  EXPECT_EQ(head->next->next->text, "Games");
  EXPECT_EQ(head->next->next->next, nullptr);

  // A ';' in a text would split its line in the box: shown as ','.
  head->text = "Games; DOS";
  // Builds the text of a page in which each line, the last one included, ends with ';'. That is
  // why a ';' from an item has to be replaced, and the replacement is made in the page text only:
  // the item keeps its own.
  box.FillPage(1, 2, head.get());
  EXPECT_EQ(box.PageText(),
            "      1  Games, DOS                          ;      2  " + std::string(36, 'a') + ";");
  EXPECT_EQ(head->text, "Games; DOS");

  // FreeList also resets the caller's head to null. A null head counts as an empty list, so
  // searching it afterwards finds nothing.
  box.FreeList(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(ListBox::AnyItemContains(head.get(), "x"), 0);
}

// A chain in which each node destroys the next one recursively would need 200000 nested calls and
// could overflow the stack, so FreeList has to release the nodes without such nesting.
TEST(ListBoxTest, AVeryLongListIsFreedWithoutDeepRecursion) {
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = box.ClearList();
  // An AddItem that walked the list from the head each time would take about 20 billion steps in
  // this loop.
  for (int n = 1; n <= 200000; ++n) box.AddItem(ListItem("x", 1), head);
  EXPECT_EQ(box.Count(), 200000);
  box.FreeList(head);
  EXPECT_EQ(head, nullptr);
}

// Address space is limited in the child so that appending runs out; the
// sanitizers reserve more address space than any such limit allows.
#if !defined(__SANITIZE_ADDRESS__)
[[noreturn]] void AppendUntilMemoryRunsOut() {
  // 512 MiB for both the soft and the hard limit. It holds for the whole process, and without
  // privileges a lowered hard limit can't be raised again, so this function belongs in a child
  // process only.
  const rlimit limit{512u << 20, 512u << 20};
  setrlimit(RLIMIT_AS, &limit);
  Screen s;
  ListBox box(s.kit, s.selection);
  ListHead head = box.ClearList();
  const ListItem item(std::string(80, 'x'), 1);
  // The loop has no way out, so the process can end only from within AddItem, when an allocation
  // fails. Each pass adds a node with 80 letters, the longest text an item keeps, to use up the
  // space quickly.
  for (;;) box.AddItem(item, head);
}

TEST(ListBoxDeathTest, RunningOutOfMemoryEndsTheProgramWith255) {
  // EXPECT_EXIT runs the call in a child process, which leaves the memory limit of the test
  // program itself unchanged. Code 255 must come from an orderly exit: a child killed by a signal
  // does not satisfy ExitedWithCode.
  EXPECT_EXIT(AppendUntilMemoryRunsOut(), ::testing::ExitedWithCode(255), "");
}
#endif

}  // namespace
}  // namespace vyr::editor
