// The console services core on the headless backend: output window, wrap
// and scroll, control characters, colour masks, rectangle copies and keys,
// asserted as whole 80 x 25 pictures.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "support/recording_backend.hpp"

namespace vyr::console {
namespace {

// A whole screen picture written as 25 lines between a leading and a
// trailing line break; each line is padded with fill to 80 columns.
std::string Picture(std::string_view text, char fill) {
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  std::string out;
  int lines = 0;
  while (!text.empty()) {
    // The last line may lack its line break: find then gives npos, and substr takes the rest of
    // the text.
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    int columns = 0;
    for (char c : line) {
      // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and add no
      // column. "▒" is the three bytes E2 96 92, of which just E2 counts, so 80 of them are 240
      // bytes but 80 columns.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    out += line;
    // A picture line must not exceed 80 columns: a negative difference would turn into a huge size
    // in the cast. Spaces at the end of a line may be left out when fill is a space, and a fully
    // empty line becomes a row of fill.
    out.append(static_cast<std::size_t>(kScreenColumns - columns), fill);
    out += '\n';
    ++lines;
    if (end == std::string_view::npos) break;
    // Steps past the line break as well, so a picture that ends in a line break leaves an empty
    // text and no 26th line is counted.
    text.remove_prefix(end + 1);
  }
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so needs a
  // void function. A wrong line count is therefore reported here and the comparison in the test
  // still runs.
  EXPECT_EQ(lines, kScreenRows) << "a picture has 25 lines";
  return out;
}

// The piece is appended as bytes, so it may be a multi-byte character or a whole line with its
// break. Zero or fewer times gives an empty string.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Every cell a character in one attribute, written without scrolling.
void Fill(ConsoleServices& console, char character, std::uint8_t attribute) {
  // Built in the layout RestoreCells takes: two bytes a cell, character first, then attribute, row
  // by row. The full screen makes 2000 pairs, 4000 bytes.
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < kScreenCells; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(character));
    bytes.push_back(attribute);
  }
  // Printing 2000 characters would scroll as soon as the last cell was written; copying a
  // rectangle fills that cell too. A failed assertion returns from this helper alone, and the
  // calling test goes on.
  ASSERT_TRUE(console.RestoreCells(1, 1, kScreenColumns, kScreenRows, bytes));
}

// Gives each test its own backend and console, so window, cursor, attribute and queued keys don't
// carry over from one test to the next.
class ConsoleServicesTest : public ::testing::Test {
 protected:
  // Must stay above console: members are initialised in declaration order and console is
  // constructed from backend. Destruction runs the other way, so the backend outlives the console.
  HeadlessBackend backend;
  ConsoleServices console{backend};
};

TEST_F(ConsoleServicesTest, TextWrapsAtTheWindowsRightEdge) {
  // Columns 10-14 and rows 5-8, a window five columns wide and four rows high. Twelve characters
  // fill two rows and put two in the third, so the text wraps twice without reaching the bottom
  // row.
  console.SetWindow(10, 5, 14, 8);
  console.SetAttribute(0x1E);
  console.Print("%s", "ABCDEFGHIJKL");

  // Nine spaces stand before column 10. The rest of each row is padded by Picture, which also
  // checks that nothing was written right of column 14.
  EXPECT_EQ(DumpText(console), Picture(R"(




         ABCDE
         FGHIJ
         KL


















)",
                                       ' '));
  // The low half of attribute 0x1E is foreground E. Printing colours just the cells it writes:
  // after "KL" the three remaining window cells of that row keep the 7 of the untouched screen.
  EXPECT_EQ(DumpForeground(console), Picture(R"(
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
777777777EEEEE
777777777EEEEE
777777777EE
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777777777777777777777777777777777777777777777777777777777777777777
)",
                                             '7'));
  // Cursor positions are relative to the window and start at 1. After 5 + 5 + 2 characters the
  // next cell is column 3 of row 3, which is column 12, row 7 of the screen.
  EXPECT_EQ(console.CursorX(), 3);
  EXPECT_EQ(console.CursorY(), 3);
}

TEST_F(ConsoleServicesTest, WritingTheBottomRightCellScrollsAtOnce) {
  // The title screen's shade: 25 rows of 80 cells leave rows 1-24 shaded
  // and row 25 blank.
  console.SetWindow(1, 1, 80, 25);
  console.MoveCursor(1, 1);
  console.SetForeground(kLightGrey);
  console.SetBackground(kBlack);
  // Prints 2000 characters one at a time. The last one lands in column 80 of row 25 and the scroll
  // follows within the same call, so the first shaded row leaves at the top and rows 2-25 become
  // rows 1-24.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) console.Print("%c", 0xB1);
  }

  // The character byte 0xB1 is dumped as "▒" in UTF-8. Had the scroll waited for the next
  // character, all 25 rows would still be shaded here.
  EXPECT_EQ(DumpText(console), Repeat(Repeat("▒", 80) + "\n", 24) + std::string(80, ' ') + "\n");
  EXPECT_EQ(DumpForeground(console), Repeat(std::string(80, '7') + "\n", 25));
  EXPECT_EQ(DumpBackground(console), Repeat(std::string(80, '0') + "\n", 25));
  // After the scroll the cursor stands at the start of the blank row, ready for text that needs no
  // further scroll.
  EXPECT_EQ(console.ScreenColumn(), 1);
  EXPECT_EQ(console.ScreenRow(), 25);
}

TEST_F(ConsoleServicesTest, ScrollingInsideAWindowLeavesTheRestAlone) {
  Fill(console, '.', 0x07);
  // Six columns by three rows, 18 cells, exactly the number of characters in the first Print.
  console.SetWindow(30, 10, 35, 12);
  console.SetAttribute(0x1F);
  console.Print("111111222222333333");  // the third row's last cell scrolls
  // The scroll drops the row of ones, moves the twos and threes up and leaves the cursor at the
  // left of the blank third row, where "444" then goes.
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 3);
  console.Print("444");

  const std::string dots(80, '.');
  // The dots around columns 30-35 of rows 10-12 would be displaced if the scroll moved whole
  // screen rows instead of the window's part of them.
  EXPECT_EQ(DumpText(console), Picture(R"(
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
.............................222222............................................
.............................333333............................................
.............................444   ............................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
)",
                                       '.'));
  // Row 12 has background 1 in all six columns although "444" covers three: the row brought in by
  // the scroll is blanked in the current attribute, 0x1F, and not in the 0x07 of the fill.
  EXPECT_EQ(DumpBackground(console), Picture(R"(









00000000000000000000000000000111111
00000000000000000000000000000111111
00000000000000000000000000000111111













)",
                                             '0'));
}

TEST_F(ConsoleServicesTest, DeleteLineMovesTheWindowRowsBelowUp) {
  Fill(console, '.', 0x07);
  // Columns 5-12 and rows 3-7: eight columns wide, five rows high.
  console.SetWindow(5, 3, 12, 7);
  for (int row = 1; row <= 5; ++row) {
    console.MoveCursor(1, row);
    // Row 1 gets A, row 5 gets E. Seven characters leave the eighth column as a dot; an eighth
    // would wrap, and in row 5 it would scroll the window before DeleteLine is called.
    console.Print("%s", std::string(7, static_cast<char>('A' + row - 1)).c_str());
  }
  console.MoveCursor(3, 2);
  // Set after the letters are written, so background 4 can only come from the row that DeleteLine
  // blanks.
  console.SetAttribute(0x4E);
  console.DeleteLine();

  // Row 2 of the window, the Bs, is gone and C, D and E each moved up one row. The new bottom row
  // has eight spaces, one more than the letters, so the blank covers the full window width.
  EXPECT_EQ(DumpText(console), Picture(R"(
...............................................................................
...............................................................................
....AAAAAAA....................................................................
....CCCCCCC....................................................................
....DDDDDDD....................................................................
....EEEEEEE....................................................................
....        ...................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
...............................................................................
)",
                                       '.'));
  // Just screen row 7, columns 5-12, shows the 4 of attribute 0x4E. The rows that moved up brought
  // their old background 0 with them.
  EXPECT_EQ(DumpBackground(console), Picture(R"(






000044444444


















)",
                                             '0'));
  // DeleteLine takes its row from the cursor and leaves the cursor where it was, in the middle of
  // the row that moved up.
  EXPECT_EQ(console.CursorX(), 3);
  EXPECT_EQ(console.CursorY(), 2);
}

TEST_F(ConsoleServicesTest, SetWindowIgnoresInvalidRectanglesAndHomesTheCursor) {
  console.SetWindow(20, 5, 40, 10);
  EXPECT_EQ(console.ScreenColumn(), 20);
  EXPECT_EQ(console.ScreenRow(), 5);
  // Moves off the home position, so that an invalid SetWindow which kept the window but homed the
  // cursor would be noticed below.
  console.MoveCursor(3, 4);

  struct Rectangle {
    int left, top, right, bottom;
  };
  // One case for each way to fail: left or top below 1, right beyond 80, bottom beyond 25, right
  // left of left, bottom above top, and all four negative.
  const Rectangle invalid[] = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},   {1, 1, 80, 26},
      {10, 5, 9, 5},  {10, 5, 10, 4}, {-5, -5, -1, -1},
  };
  // The valid window stays in force through the whole loop, so every rejected call is checked
  // against the same six values.
  for (const Rectangle& r : invalid) {
    console.SetWindow(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(console.WindowLeft(), 20)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(console.WindowTop(), 5);
    EXPECT_EQ(console.WindowRight(), 40);
    EXPECT_EQ(console.WindowBottom(), 10);
    EXPECT_EQ(console.CursorX(), 3);
    EXPECT_EQ(console.CursorY(), 4);
  }

  // One cell is a valid window; writing it scrolls it blank at once.
  console.SetWindow(80, 25, 80, 25);
  // A valid window homes the cursor to its own upper left corner, which is here the last cell of
  // the screen.
  EXPECT_EQ(console.ScreenColumn(), 80);
  EXPECT_EQ(console.ScreenRow(), 25);
  console.Print("X");
  // The single cell is both right edge and bottom row, so "X" is scrolled out by the call that
  // wrote it and the cursor returns to 1,1.
  EXPECT_EQ(console.CellAt(80, 25).character, ' ');
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 1);
}

TEST_F(ConsoleServicesTest, MoveCursorOutsideTheWindowIsIgnored) {
  // Ten columns by five rows, so valid positions run from 1,1 to 10,5 in window coordinates.
  console.SetWindow(10, 5, 19, 9);
  struct Move {
    int x, y;
    bool taken;
  };
  // 10,5 is the last cell inside; 11 and 6 are one too far, 0 one too few. The final 10,6 comes
  // after 5,3: its column is valid and its row is not, so a move that took just the valid half
  // would show.
  const Move moves[] = {
      {10, 5, true}, {1, 1, true},   {11, 1, false}, {1, 6, false},  {0, 1, false},
      {1, 0, false}, {-1, 3, false}, {5, 3, true},   {10, 6, false},
  };
  // The position expected so far: home after SetWindow, then changed by the accepted moves alone.
  // A rejected move must leave the result of the one before it.
  int x = 1, y = 1;
  for (const Move& move : moves) {
    console.MoveCursor(move.x, move.y);
    if (move.taken) {
      x = move.x;
      y = move.y;
    }
    EXPECT_EQ(console.CursorX(), x) << move.x << "," << move.y;
    EXPECT_EQ(console.CursorY(), y) << move.x << "," << move.y;
    // The window's left edge is column 1 of the window, hence the -1: for the move to 5,3 the
    // screen position is 10 + 5 - 1 = 14, 5 + 3 - 1 = 7.
    EXPECT_EQ(console.ScreenColumn(), 10 + x - 1);
    EXPECT_EQ(console.ScreenRow(), 5 + y - 1);
  }
}

TEST_F(ConsoleServicesTest, CarriageReturnLineFeedBackspaceAndBell) {
  // Four rows high, so the line feeds near the end can pass the bottom. The prints build on each
  // other's cursor: X leaves it at 2,1, "de" at 4,2, F at 3,2 and G at 2,2.
  console.SetWindow(5, 5, 20, 8);
  console.Print("abc\rX");   // CR: left column, then overwrite
  console.Print("\nde");     // LF: down one row, column kept
  console.Print("\b\bF");    // BS: back over "de"
  console.Print("\r\b\bG");  // BS stops at the left edge
  console.Print("\a");       // BEL: a beep, nothing written, cursor kept
  EXPECT_EQ(backend.BeepCount(), 1);
  EXPECT_EQ(console.CursorX(), 2);
  EXPECT_EQ(console.CursorY(), 2);
  console.Print("\n\n\nH");  // the third LF passes the bottom row: scroll

  // Backspace moves without erasing, so the "e" stays when F replaces the "d". From row 2 two line
  // feeds reach row 4 and the third scrolls: the row with "Xbc" is lost, "GFe" rises to screen row
  // 5, and H lands in the kept column 2, screen column 6.
  EXPECT_EQ(DumpText(console), Picture(R"(




    GFe


     H

















)",
                                       ' '));
  EXPECT_EQ(console.CursorX(), 3);
  EXPECT_EQ(console.CursorY(), 4);
}

TEST(ConsoleColourTest, ForegroundAndBackgroundMasks) {
  struct Case {
    std::uint8_t start;
    bool foreground;
    int colour;
    std::uint8_t expected;
  };
  // SetForeground replaces bits 0-3 and bit 7 and keeps bits 4-6: 0x9F with colour 0 gives 0x10,
  // and 0x10 with 0x8C gives 0x9C. SetBackground takes the low three bits of the colour into bits
  // 4-6 and keeps the others: 9 is 1001, so 0x07 becomes 0x17, and 0x100 counts as 0.
  const Case cases[] = {
      {0x07, true, 9, 0x09},    {0x17, true, 14, 0x1E},     {0x9F, true, 0, 0x10},
      {0x10, true, 0x8C, 0x9C}, {0x70, true, 0xFF, 0xFF},   {0x07, false, 9, 0x17},
      {0x07, false, 10, 0x27},  {0x8E, false, 7, 0xFE},     {0xFF, false, 0, 0x8F},
      {0x0E, false, 15, 0x7E},  {0x1E, false, 0x100, 0x0E},
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    ConsoleServices console(backend);
    console.SetAttribute(c.start);
    if (c.foreground) {
      console.SetForeground(c.colour);
    } else {
      console.SetBackground(c.colour);
    }
    // The failure message turns start into an int, because a uint8_t would be streamed as a
    // character and not as a hexadecimal number.
    EXPECT_EQ(console.Attribute(), c.expected)
        << std::hex << "start " << int{c.start} << (c.foreground ? " foreground " : " background ")
        << c.colour;
  }
}

TEST_F(ConsoleServicesTest, SavedRectangleIsTwoBytesACellRowByRow) {
  // Cells (3,2)-(6,4): characters A-L, attributes 0x10-0x1B.
  for (int row = 2; row <= 4; ++row) {
    for (int column = 3; column <= 6; ++column) {
      // Numbers the cells 0-11 from left to right, then down. Cell (5,3) has index 1 * 4 + 2 = 6
      // and gets 'G' with attribute 0x16, so each cell differs in both of its bytes.
      const int index = (row - 2) * 4 + (column - 3);
      console.MoveCursor(column, row);
      console.SetAttribute(static_cast<std::uint8_t>(0x10 + index));
      console.Print("%c", 'A' + index);
    }
  }
  // Four columns by three rows by two bytes.
  ASSERT_EQ(ConsoleServices::CellBytes(3, 2, 6, 4), 24u);
  // Filled with a value that occurs nowhere in the expected bytes, so a byte that SaveCells
  // skipped would show.
  std::vector<std::uint8_t> saved(24, 0xEE);
  ASSERT_TRUE(console.SaveCells(3, 2, 6, 4, saved));
  const std::vector<std::uint8_t> expected = {
      'A', 0x10, 'B', 0x11, 'C', 0x12, 'D', 0x13,  //
      'E', 0x14, 'F', 0x15, 'G', 0x16, 'H', 0x17,  //
      'I', 0x18, 'J', 0x19, 'K', 0x1A, 'L', 0x1B,
  };
  EXPECT_EQ(saved, expected);

  // Wipes the source cells, so the letters found afterwards come from the saved buffer.
  console.SetAttribute(0x07);
  console.ClearWindow();
  // The target lies elsewhere but has the same 4 x 3 shape. The buffer carries no position or
  // shape of its own; the rectangle of the call decides how its bytes are laid out.
  ASSERT_TRUE(console.RestoreCells(10, 10, 13, 12, saved));
  EXPECT_EQ(DumpText(console), Picture(R"(









         ABCD
         EFGH
         IJKL













)",
                                       ' '));
  EXPECT_EQ(DumpBackground(console), Picture(R"(









0000000001111
0000000001111
0000000001111













)",
                                             '0'));
  // The low halves of 0x10-0x1B are the digits 0-B in cell order, so each attribute came back with
  // its own character. The high halves give the 1s of the background picture.
  EXPECT_EQ(DumpForeground(console), Picture(R"(









7777777770123
7777777774567
77777777789AB













)",
                                             '7'));
}

TEST_F(ConsoleServicesTest, RectanglesOffTheScreenCopyNothing) {
  EXPECT_EQ(ConsoleServices::CellBytes(1, 1, 80, 25), 4000u);
  // A screen of dots makes any stray write by RestoreCells visible in the final comparison.
  Fill(console, '.', 0x07);
  const std::string before = DumpText(console);

  struct Rectangle {
    int left, top, right, bottom;
  };
  // The first rectangle overlaps the screen in four cells and is still refused: nothing is clipped
  // to the part that fits. The last two have their right or bottom edge before the left or top.
  const Rectangle offScreen[] = {
      {79, 24, 81, 25}, {0, 1, 5, 1}, {1, 25, 1, 26}, {5, 5, 4, 5}, {5, 5, 5, 4},
  };
  for (const Rectangle& r : offScreen) {
    EXPECT_EQ(ConsoleServices::CellBytes(r.left, r.top, r.right, r.bottom), 0u);
    // Large enough for the full screen, so a refusal here is due to the rectangle and not to the
    // buffer's size.
    std::vector<std::uint8_t> buffer(4000, 0xEE);
    EXPECT_FALSE(console.SaveCells(r.left, r.top, r.right, r.bottom, buffer));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(4000, 0xEE));
    EXPECT_FALSE(console.RestoreCells(r.left, r.top, r.right, r.bottom, buffer));
  }
  // A buffer too small for the rectangle copies nothing either.
  std::vector<std::uint8_t> small(7, 'x');
  EXPECT_FALSE(console.RestoreCells(1, 1, 4, 1, small));
  EXPECT_FALSE(console.SaveCells(1, 1, 4, 1, small));
  EXPECT_EQ(small, std::vector<std::uint8_t>(7, 'x'));
  EXPECT_EQ(DumpText(console), before);
}

TEST_F(ConsoleServicesTest, ExtendedKeysGiveZeroThenTheScanCode) {
  // Queued before the first read, in the order the reads below take them. An extended key takes
  // two reads, a plain key one.
  backend.PushExtended(keys::kUp);
  backend.PushKeys("a");
  backend.PushExtended(keys::kF1);
  console.MoveCursor(7, 3);
  console.SetCursorShape(1);

  // The 0 announces an extended key; the caller has to read once more for its scan code.
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(backend.PresentCount(), 1);  // shown before waiting
  // The backend gets positions counted from 0, so the cursor at 7,3 is presented at 6,2. Shape 1
  // arrives as Block.
  EXPECT_EQ(backend.PresentedColumn(), 6);
  EXPECT_EQ(backend.PresentedRow(), 2);
  EXPECT_EQ(backend.PresentedShape(), CursorShape::Block);
  // The second half of the same key, handed over without presenting the screen again.
  EXPECT_EQ(console.ReadKey(), keys::kUp);
  EXPECT_EQ(backend.PresentCount(), 1);  // the scan code needs no wait
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), keys::kF1);
  EXPECT_EQ(backend.PendingKeys(), 0u);
}

// The key scripts of the screen tests give the keyboard's codes: extended
// keys as 0 and their scan code, the others as their character.
TEST(KeyScriptTest, NamedKeysGiveTheKeyboardsCodes) {
  HeadlessBackend backend;
  ConsoleServices console(backend);
  // Named keys stand in braces. The lone "{" at the end closes no name and is taken as an ordinary
  // character.
  vyr::testing::PushScript(backend,
                           "{Home}{End}{PgUp}{PgDn}{Up}{Down}{Left}{Right}{Ins}{Del}"
                           "{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}"
                           "a{Tab}{Enter}{Esc}{BS}{");
  // In the order of the script: first the ten cursor and editing keys, then F1-F10 with the
  // consecutive codes 0x3B-0x44.
  const int extended[] = {0x47, 0x4F, 0x49, 0x51, 0x48, 0x50, 0x4B, 0x4D, 0x52, 0x53,
                          0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44};
  for (const int scan : extended) {
    EXPECT_EQ(console.ReadKey(), 0) << scan;
    EXPECT_EQ(console.ReadKey(), scan);
  }
  // Tab, Enter, Esc and BS give their control codes in a single read, without a leading 0. The
  // int{} around the characters keeps the list to one type, which the loop needs to deduce it.
  for (const int plain : {int{'a'}, 9, 13, 27, 8, int{'{'}}) EXPECT_EQ(console.ReadKey(), plain);
  EXPECT_EQ(backend.PendingKeys(), 0u);
}

}  // namespace
}  // namespace vyr::console
