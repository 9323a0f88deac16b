/*
 * Drives the status screen on an in-memory 80 by 25 console and reads the cells back. The central
 * test draws the frame with a BBS type and an error count, sends two status updates, then compares
 * characters, foreground and background with three pictures that must stay in step row for row.
 * The others take single operations: text placed at screen positions, the whole-screen copy with
 * its switch, and the return to a plain console. The program's output window runs through most of
 * them: drawing must ignore it and put it back, while leaving must give it up.
 */
#include "editor/status_screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor_test_support.hpp"
#include "fileutil/toolbox.hpp"

namespace vyr::editor {
namespace {

using testing::Attributes;
using testing::Picture;
using testing::RowText;
using testing::Screen;

// The frame over a white-on-red screen, then two updates: the panel with
// its shadow, the labels, the 40-character values and a count of 12
// overwritten by 7; row 25 as it was.
const char* const kFrameText = R"(
╒══════════════════════════════════════════════════════════════════════════════╕
│ VYR 3.15 - (OS/2 Version)  Nov 30 1997                                       │
│ Sample edition - free to use, copy and pass on; no warranty                  │
╘══════════════════════════════════════════════════════════════════════════════╛
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒╔══════════════════════════════════════════════════════════╗▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║                                                          ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║                                                          ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║ BBS Type       : RemoteAccess 2.02                       ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║ Current Area   : Uploads                                 ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║ Current Option : Scanning                                ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║ Errors         : 72                                      ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒║                                                          ║▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒╚══════════════════════════════════════════════════════════╝▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
────────────────────────────────────────────────────────────────────────────────
row 25 stays
)";
// Foreground colour of the same 25 rows, one digit for each cell. The 3s trace what was written in
// the panel: rows 13 and 14 run from column 12 to 68, a 17-character label plus 40 characters of
// value, which ends just before the border at 69. Row 15 stops after two digits. The 8s are the
// shadow, on columns 70 and 71 of rows 10 to 17 and along row 18; it recolours the pattern beneath
// but keeps its characters, so the text picture does not show it.
const char* const kFrameForeground = R"(
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777788777777777
77777777777777777777777777777777777777777777777777777777777777777777788777777777
77777777777333333333333333333333333333333333333333377777777777777777788777777777
77777777777333333333333333333333333333333333333333333333333333333333788777777777
77777777777333333333333333333333333333333333333333333333333333333333788777777777
77777777777333333333333333333377777777777777777777777777777777777777788777777777
77777777777777777777777777777777777777777777777777777777777777777777788777777777
77777777777777777777777777777777777777777777777777777777777777777777788777777777
77777777777888888888888888888888888888888888888888888888888888888888888777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
11111111111111111111111111111111111111111111111111111111111111111111111111111111
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
// Background of the same cells: 7 behind the title box on rows 1 to 4 and 0 elsewhere. The test
// first fills the screen with background 4, so a cell that the frame forgot to paint would show up
// here as a 4.
const char* const kFrameBackground = R"(
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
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
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)";

// The same screen whatever output window the program had set before: the
// whole screen, or the installer's progress window (18, 8, 59, 16).
TEST(StatusScreenTest, FrameThenStatusAtScreenPositionsWhateverTheWindow) {
  // Corners in screen coordinates, counted from 1 and inclusive, in the order SetWindow takes
  // them.
  struct Window {
    int left, top, right, bottom;
  };
  // The second window cuts through the panel, which spans columns 10 to 69 and rows 9 to 17.
  // Drawing relative to the window, or clipped to it, would therefore spoil the picture.
  for (const Window window : {Window{1, 1, 80, 25}, Window{18, 8, 59, 16}}) {
    SCOPED_TRACE(std::to_string(window.left) + "," + std::to_string(window.top));
    Screen s;
    s.console.SetAttribute(0x4F);
    // The clear has to come before SetWindow, since it fills only the current window and the frame
    // must start over a completely coloured screen.
    s.console.ClearWindow();
    s.kit.StatusMessage("row 25 stays");
    s.console.SetWindow(window.left, window.top, window.right, window.bottom);
    StatusScreen status(s.console);
    fileutil::Toolbox toolbox;
    // Three counted errors give the 3 that the frame shows on row 15 before any update has run.
    for (int i = 0; i < 3; ++i) toolbox.CountError();
    // The BBS type is passed in its list-item form, with padding and a closing semicolon. The
    // picture has no semicolon on row 12, so the frame must drop it.
    status.DrawFrame("RemoteAccess 2.02      ;", StatusScreen::ErrorCount(toolbox));
    EXPECT_EQ(s.console.Shape(), console::CursorShape::Hidden);
    // The label takes 17 columns from column 12, so the count starts at column 29. The blank after
    // the 3 shows that no second digit is there yet.
    EXPECT_EQ(RowText(s.console, 15, 12, 19), "Errors         : 3 ");
    // The option comes first and the area second. One value is too short and ends in a newline,
    // the other is too long, so the update has to handle both directions of the 40-character rule.
    StatusInfo info{"Rearchiving files\n", std::string(55, 'A')};
    status.ShowStatus(info, 12);
    // ShowStatus changes the caller's strings in place: the newline goes, and the 17 remaining
    // characters get 23 blanks to make 40. The 55 letters of the area are cut to 40.
    EXPECT_EQ(info.option, "Rearchiving files" + std::string(23, ' '));
    EXPECT_EQ(info.area, std::string(40, 'A'));
    // A shorter count leaves the trailing digit of the longer one.
    StatusInfo next{"Scanning", "Uploads"};
    // Padding lets the short texts wipe out the longer ones: "Uploads" with its 33 blanks covers
    // all 40 letters. The count is not padded, so the 7 replaces only the 1 of 12 and row 15 reads
    // 72, which the picture expects.
    status.ShowStatus(next, 7);
    EXPECT_EQ(console::DumpText(s.console), Picture(kFrameText));
    EXPECT_EQ(console::DumpForeground(s.console), Attributes(kFrameForeground));
    EXPECT_EQ(console::DumpBackground(s.console), Attributes(kFrameBackground));
    // The program's window is still set.
    EXPECT_EQ(s.console.WindowLeft(), window.left);
    EXPECT_EQ(s.console.WindowTop(), window.top);
    EXPECT_EQ(s.console.WindowRight(), window.right);
    EXPECT_EQ(s.console.WindowBottom(), window.bottom);
  }
}

// Column 70 and row 20 both lie beyond a window that ends at column 59 and row 16, while the
// second text falls inside it. The two cases differ in where they leave the cursor.
TEST(StatusScreenTest, PutTextOutsideASmallerWindowKeepsThatWindowAndItsCursorInside) {
  Screen s;
  s.console.SetWindow(18, 8, 59, 16);
  StatusScreen status(s.console);
  // Right of the window and below it: where it is asked, not wrapped in it.
  status.PutText(70, 20, 0x1E, "outside");
  EXPECT_EQ(RowText(s.console, 20, 70, 7), "outside");
  EXPECT_EQ(s.console.CellAt(70, 20).attribute, 0x1E);
  // The window's first row is still blank, so the text was not redirected to the window's start
  // either.
  EXPECT_EQ(RowText(s.console, 8, 18, 7), "       ");
  // The text ended outside the window: the cursor is at the window's start.
  EXPECT_EQ(s.console.ScreenColumn(), 18);
  EXPECT_EQ(s.console.ScreenRow(), 8);
  // Inside the window the cursor stays where the text ended, and output
  // goes on from there.
  status.PutText(20, 10, 0x07, "in");
  // These are screen coordinates, not window ones: two characters from column 20 leave the cursor
  // at 22.
  EXPECT_EQ(s.console.ScreenColumn(), 22);
  EXPECT_EQ(s.console.ScreenRow(), 10);
  s.console.PrintText("side");
  EXPECT_EQ(RowText(s.console, 10, 20, 6), "inside");
}

// The text must not be used as a format string: "%d" would then be replaced or read an argument
// that was never passed.
TEST(StatusScreenTest, PutTextWritesPercentSignsAsTheyStand) {
  Screen s;
  StatusScreen status(s.console);
  status.PutText(5, 3, 0x1E, "100% %d done");
  EXPECT_EQ(RowText(s.console, 3, 5, 12), "100% %d done");
  // All 12 cells carry the attribute, the percent signs and blanks included.
  for (int column = 5; column < 5 + 12; ++column) {
    EXPECT_EQ(s.console.CellAt(column, 3).attribute, 0x1E);
  }
}

// Saving is on from the start. The same switch governs both directions, so the test tries save and
// restore once with it on and once with it off.
TEST(StatusScreenTest, SavingTheWholeScreenOnlyWhileEnabled) {
  Screen s;
  StatusScreen status(s.console);
  EXPECT_EQ(status.SaveEnabled(), 1);
  status.PutText(1, 1, 0x07, "before");
  // 80 columns by 25 rows at two bytes a cell make 4000 bytes; the first byte is the character at
  // the top left.
  std::array<std::uint8_t, 4000> copy{};
  status.SaveWhole(copy);
  EXPECT_EQ(copy[0], 'b');
  status.ClearScreen();
  EXPECT_EQ(s.console.CellAt(1, 1).character, ' ');
  status.RestoreWhole(copy);
  EXPECT_EQ(s.console.CellAt(1, 1).character, 'b');

  status.SetSaveEnabled(0);
  std::array<std::uint8_t, 4000> untouched{};
  // A fill value other than zero makes a skipped save visible: a blank screen or a cleared buffer
  // would not leave 0xAA in every byte.
  untouched.fill(0xAA);
  status.SaveWhole(untouched);
  for (std::uint8_t byte : untouched) ASSERT_EQ(byte, 0xAA);
  status.ClearScreen();
  // This copy still holds the "before" screen, so a restore that ignored the switch would bring
  // back the b. The clear just before it has to work with saving off.
  status.RestoreWhole(copy);
  EXPECT_EQ(s.console.CellAt(1, 1).character, ' ');
}

// DrawFrame runs first because it hides the cursor, which gives Leave something to undo.
TEST(StatusScreenTest, LeaveGivesAPlainConsoleOnRow25WhateverTheWindow) {
  Screen s;
  s.console.SetWindow(18, 8, 59, 16);
  StatusScreen status(s.console);
  status.DrawFrame("", 0);
  status.Leave();
  EXPECT_EQ(s.console.ScreenColumn(), 1);
  // Row 25 is below the window's last row, 16, so the cursor can stand there only once the small
  // window no longer confines it.
  EXPECT_EQ(s.console.ScreenRow(), 25);
  EXPECT_EQ(s.console.Shape(), console::CursorShape::Normal);
  EXPECT_EQ(s.console.Attribute(), 0x07);
  // Printing shows that later ordinary output really starts at column 1 of row 25, not just that
  // the cursor reports it.
  s.console.PrintText("plain output");
  EXPECT_EQ(RowText(s.console, 25, 1, 12), "plain output");
}

}  // namespace
}  // namespace vyr::editor
