/*
 * Runs ShowHelp against manuals and index files written to a scratch directory, and once against
 * the shipped manual. A topic is mapped to a section, the index gives the section's start and the
 * next one's start as its end, and the lines between are shown in a list box closed by an end
 * marker. Each test queues its keys first, lets ShowHelp run until the box closes, then reads the
 * recorded frames, one for each key. The cases cover layout, topic mapping, missing or unusual
 * files, damaged offsets and paging.
 */
#include "editor/help_viewer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/list_box.hpp"
#include "editor_test_support.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::editor {
namespace {

using testing::Attributes;
using testing::FrameView;
using testing::Picture;
using testing::RowText;
using testing::Screen;
using vyr::testing::ReadBytes;
using vyr::testing::ScratchDirectory;
using vyr::testing::WriteBytes;

// VYR_PAYLOAD_DIR has to be defined as a string literal when this test is built. Only the last
// test reads from that directory.
const std::string kPayloadDir = VYR_PAYLOAD_DIR;

// Builds the index file's bytes: one 32-bit offset for each section, low byte first, with no
// header, so section k's entry starts at byte 4 * k. The offset 52 becomes 34 00 00 00 in
// hexadecimal.
std::string IndexOf(const std::vector<std::uint32_t>& offsets) {
  std::string bytes;
  for (std::uint32_t value : offsets) {
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((value >> (8 * b)) & 0xFF);
  }
  return bytes;
}

// The lines a help box shows, read off the screen: the box of width w sits
// at column (80 - w) / 2, its items from row 7 until the bottom border.
std::vector<std::string> ShownLines(const console::ConsoleServices& console, int width) {
  // Integer division rounds down: width 71 gives column 4, width 45 gives column 17.
  const int left = (80 - width) / 2;
  std::vector<std::string> lines;
  // 0xBA is the double vertical line of code page 437. The bottom border starts with a corner
  // instead, which ends the loop for a short list; row 21 ends it for a full page of 15 lines.
  // With no box at this column the result is empty.
  for (int row = 7; row <= 21 && console.CellAt(left, row).character == 0xBA; ++row) {
    // Skips the border and one blank column, then takes as many cells as the box is wide. Trailing
    // blanks are trimmed below, so an empty item comes back as "".
    std::string line = RowText(console, row, left + 2, width);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The leading spaces matter in comparisons, since ShownLines trims only the end of a line.
const std::string kEndMarker = "                            [END OF SECTION]";

// A manual of twenty sections: section k is "Section k", one line of its
// own and a closing line, with the page furniture and long lines of
// section 5 (topic 1).
struct SmallManual {
  // Both members are built together in the constructor; changing the text afterwards would leave
  // the offsets pointing at the wrong places.
  std::string text;
  std::vector<std::uint32_t> offsets;

  SmallManual() {
    for (int k = 0; k < 20; ++k) {
      // Taken before the section is appended, so it is the position of its heading. Section 0
      // takes 11 + 19 + 22 = 52 bytes with its line ends, so section 1 starts at 52 and section 2
      // at 104.
      offsets.push_back(static_cast<std::uint32_t>(text.size()));
      text += "Section " + std::to_string(k) + "\r\n";
      // Of the next lines, the page footer, the form feed and the line after each of them must not
      // appear, while the lower-case "page 3" line must, which shows that the footer match depends
      // on case.
      if (k == 5) {
        text += "before the footer\r\n";
        text += "                     Page 12\r\n";
        text += "dropped with the footer\r\n";
        text += "\f\r\n";
        text += "dropped with the form feed\r\n";
        text += "the page after\r\n";
        // One character more than the 71 that fit.
        text += std::string(72, 'w') + "\r\n";
        // The letters mark where the line is divided: the first piece is the 98 a's, the second
        // the two b's. The a's beyond the visible 71 are lost and do not move to the next row.
        text += std::string(98, 'a') + std::string(2, 'b') + "\r\n";
        text += "lower case page 3 stays\r\n";
      } else {
        text += "text of section " + std::to_string(k) + "\r\n";
      }
      // The line whose read reaches the next section is not shown.
      text += "last line, not shown\r\n";
    }
    // Gives the file a line after section 19, which becomes the last line read when a section has
    // no following index entry.
    text += "the chapter after the help\r\n";
  }
};

// Each test gets a new scratch directory, screen and box. The order of the members matters:
// directory_ is built from scratch_, and box_ from parts of screen_, so the members used must be
// declared first.
class HelpViewerTest : public ::testing::Test {
 protected:
  // Calling it again within a test replaces both files for the next Show.
  void Install(const std::string& manual, const std::string& index) {
    WriteBytes(scratch_.At("VYR.DOC"), manual);
    WriteBytes(scratch_.At("VYRDOC.IDX"), index);
  }
  // Shows a topic with the given keys; the frames shown before each key.
  void Show(int topic, std::string_view keys = "{Esc}") {
    // Keys must be queued before the call, because ShowHelp returns only after the box has been
    // closed. Scripts for a box therefore end in {Esc}; tests that expect no box pass an empty
    // script.
    screen_.Keys(keys);
    ShowHelp(screen_.kit, box_, directory_, topic);
  }
  // Frames pile up over all Show calls of a test, so tests that call it repeatedly note the size
  // beforehand or take the last frame.
  const std::vector<vyr::testing::Frame>& Frames() { return screen_.backend.frames; }

  ScratchDirectory scratch_{"vyrhelp"};
  std::string directory_ = scratch_.Root() + "/";
  Screen screen_;
  OnlineBox box_{screen_.kit, screen_.selection};
};

// Topic 1 of the small manual over the column pattern: the box at column 4,
// width 71, titled "VYR On-Line Help"; the section's own lines with the
// furniture dropped, a 72-character line showing 71, a 100-character line in
// two pieces (the first cut to 72, so 71 shown), then an empty line and the
// end marker.
const char* const kSectionText = R"(
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
12345678901234567890123456789012345678901234567890123456789012345678901234567890
123╔═VYR On-Line Help════════════════════════════════════════════════════════╗90
123║ Section 5                                                               ║90
123║ before the footer                                                       ║90
123║ the page after                                                          ║90
123║ wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww ║90
123║ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║90
123║ bb                                                                      ║90
123║ lower case page 3 stays                                                 ║90
123║                                                                         ║90
123║                             [END OF SECTION]                            ║90
123╚═════════════════════════════════════════════════════════════════════════╝90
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
const char* const kSectionForeground = R"(
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFF77EEEEEEEEEEEEEEEE777777777777777777777777777777777777777777777777777777777FF
FFF77111111111111111111111111111111111111111111111111111111111111111111111117788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77333333333333333333333333333333333333333333333333333333333333333333333337788
FFF77777777777777777777777777777777777777777777777777777777777777777777777777788
FFFF8888888888888888888888888888888888888888888888888888888888888888888888888888
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
// Read together with the foreground: the selected line is 1 on 7 over the 71 text columns only,
// the title 1 in the background over its 16 characters, and the pattern around the box keeps its
// 4.
const char* const kSectionBackground = R"(
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44400111111111111111100000000000000000000000000000000000000000000000000000000044
44400777777777777777777777777777777777777777777777777777777777777777777777770000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44400000000000000000000000000000000000000000000000000000000000000000000000000000
44440000000000000000000000000000000000000000000000000000000000000000000000000000
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
44444444444444444444444444444444444444444444444444444444444444444444444444444444
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)";

// Checks the complete layout, characters and both colours, of one section holding all the special
// lines. The pattern is drawn first so that any cell touched outside the box shows up, and so that
// there is something to restore.
TEST_F(HelpViewerTest, ASectionWithPageFurnitureAndLongLines) {
  const SmallManual manual;
  Install(manual.text, IndexOf(manual.offsets));
  vyr::testing::FillPattern(screen_.console);
  const std::string before = console::DumpText(screen_.console);
  Show(1);
  // One key means one frame; the ASSERT also guards the index on the next line.
  ASSERT_EQ(Frames().size(), 1u);
  FrameView shown(Frames()[0]);
  EXPECT_EQ(console::DumpText(shown.console), Picture(kSectionText));
  EXPECT_EQ(console::DumpForeground(shown.console), Attributes(kSectionForeground));
  EXPECT_EQ(console::DumpBackground(shown.console), Attributes(kSectionBackground));
  EXPECT_EQ(console::DumpText(screen_.console), before) << "the screen comes back";
}

TEST_F(HelpViewerTest, TopicsMapToTheirSections) {
  const SmallManual manual;
  Install(manual.text, IndexOf(manual.offsets));
  // The sections of two-digit topics come before that of their leading digit: 21 to 24 are
  // sections 6 to 9, and topic 2 itself is section 10. Topic 1, section 5, is not listed because
  // its text differs and the test above covers it.
  const struct {
    int topic;
    int section;
  } cases[] = {{0, 0},  {11, 1},  {12, 2},  {13, 3}, {14, 4}, {21, 6}, {22, 7}, {23, 8}, {24, 9},
               {2, 10}, {31, 11}, {32, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}, {8, 18}};
  for (const auto& c : cases) {
    const std::size_t frame = Frames().size();
    Show(c.topic);
    ASSERT_EQ(Frames().size(), frame + 1) << "topic " << c.topic;
    FrameView view(Frames()[frame]);
    const std::string k = std::to_string(c.section);
    // The section's third line is left out, as the read that takes it reaches the next section's
    // offset. A blank line and the marker are added after the text.
    EXPECT_EQ(ShownLines(view.console, 71),
              (std::vector<std::string>{"Section " + k, "text of section " + k, "", kEndMarker}))
        << "topic " << c.topic;
  }
}

// Topic -1 is a valid request that shows a fixed message in a narrower box; other numbers without
// a section open nothing.
TEST_F(HelpViewerTest, NoHelpBoxAndTopicsWithoutASection) {
  const SmallManual manual;
  Install(manual.text, IndexOf(manual.offsets));
  Show(-1);
  ASSERT_EQ(Frames().size(), 1u);
  FrameView view(Frames()[0]);
  EXPECT_EQ(ShownLines(view.console, 45),
            (std::vector<std::string>{"No help available for this topic", "", kEndMarker}));
  EXPECT_EQ(view.console.CellAt(17, 6).character, 0xC9) << "a box 45 wide at column 17";
  // The right border lies width + 3 columns from the left one, 45 + 3 = 48, as the text has a
  // blank column on each side.
  EXPECT_EQ(view.console.CellAt(17 + 48, 6).character, 0xBB);

  for (int topic : {9, 10, 15, 20, 25, 30, 33, -2}) {
    Show(topic, {});
    EXPECT_EQ(Frames().size(), 1u) << "topic " << topic << " shows nothing";
  }
  EXPECT_TRUE(HasHelpTopic(-1));
  EXPECT_FALSE(HasHelpTopic(9));
  EXPECT_EQ(HelpSection(1), 5);
  // Topic -1 has help but no section, so a true HasHelpTopic does not promise that HelpSection
  // holds a value.
  EXPECT_EQ(HelpSection(-1), std::nullopt);
}

// Tries the manual without the index, then the index without the manual. Even topic -1, whose
// message does not come from the manual, stays silent unless both files are there.
TEST_F(HelpViewerTest, NothingWithoutBothFiles) {
  const SmallManual manual;
  WriteBytes(scratch_.At("VYR.DOC"), manual.text);
  Show(-1, {});
  Show(11, {});
  std::filesystem::remove(scratch_.At("VYR.DOC"));
  WriteBytes(scratch_.At("VYRDOC.IDX"), IndexOf(manual.offsets));
  Show(-1, {});
  Show(11, {});
  EXPECT_TRUE(Frames().empty());
  // Stricter than counting frames: the screen must not have been presented even once.
  EXPECT_EQ(screen_.backend.PresentCount(), 0);
}

// Opening a FIFO for reading normally waits until a writer opens it, so a viewer that did so would
// hang this test. Each file is replaced in turn while the other is a regular one.
TEST_F(HelpViewerTest, AFifoInPlaceOfAHelpFileShowsNothingAndDoesNotWait) {
  const SmallManual manual;
  WriteBytes(scratch_.At("VYRDOC.IDX"), IndexOf(manual.offsets));
  ASSERT_EQ(mkfifo(scratch_.At("VYR.DOC").c_str(), 0600), 0);
  Show(11, {});
  // Both paths must be free before the roles change: mkfifo fails on an existing name, and writing
  // the manual into the old FIFO would wait for a reader.
  std::filesystem::remove(scratch_.At("VYR.DOC"));
  std::filesystem::remove(scratch_.At("VYRDOC.IDX"));
  WriteBytes(scratch_.At("VYR.DOC"), manual.text);
  ASSERT_EQ(mkfifo(scratch_.At("VYRDOC.IDX").c_str(), 0600), 0);
  Show(11, {});
  EXPECT_TRUE(Frames().empty());
}

TEST_F(HelpViewerTest, ADamagedIndexIsReadSafely) {
  const SmallManual manual;
  // Returns the lines of the last page. {End} and {Esc} give two frames, and the second, at frame
  // + 1, is the one drawn after {End}.
  const auto lastLine = [&](int topic) {
    const std::size_t frame = Frames().size();
    Show(topic, "{End}{Esc}");
    FrameView view(Frames()[frame + 1]);
    return ShownLines(view.console, 71);
  };
  // Ten entries only: section 9 runs to the end of the manual (whose last
  // line, reaching the end, is not shown); section 18 starts at the end.
  std::vector<std::uint32_t> shortIndex(manual.offsets.begin(), manual.offsets.begin() + 10);
  // The two extra bytes are less than one entry and must not count as an eleventh offset.
  Install(manual.text, IndexOf(shortIndex) + "\x01\x02");
  // Topic 24 is section 9, the last entry present. Its text is 33 lines long, more than the 15
  // rows of a page, so the end is visible only after {End}.
  std::vector<std::string> lines = lastLine(24);
  // Keeps size() - 3 from wrapping below zero. The last three lines are the final text line, the
  // blank line and the marker.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "last line, not shown") << "closing section 19";
  Show(8);
  FrameView empty(Frames().back());
  EXPECT_EQ(ShownLines(empty.console, 71), (std::vector<std::string>{"", kEndMarker}));

  // Offsets beyond the manual, and an end before its start.
  std::vector<std::uint32_t> damaged = manual.offsets;
  // Section 1, topic 11, now starts far past the end of the file. The value is 16 below the 32-bit
  // limit, so adding to it in 32 bits could wrap round to a small offset.
  damaged[1] = 0xFFFFFFF0u;
  // Section 2, topic 12, starts at 104 but now ends at 5, which must give an empty section and not
  // a negative length.
  damaged[3] = 5;
  Install(manual.text, IndexOf(damaged));
  for (int topic : {11, 12}) {
    Show(topic);
    FrameView view(Frames().back());
    EXPECT_EQ(ShownLines(view.console, 71), (std::vector<std::string>{"", kEndMarker}))
        << "topic " << topic;
  }
  // An index of zero bytes still counts as present: the box opens with an empty section, unlike a
  // missing index, which shows nothing.
  Install(manual.text, "");
  Show(0);
  FrameView none(Frames().back());
  EXPECT_EQ(ShownLines(none.console, 71), (std::vector<std::string>{"", kEndMarker}));
}

// Topic 22 is section 7. The four frames are the first page and the pages after {PgDn}, {End} and
// {Home}; the second is not inspected.
TEST_F(HelpViewerTest, TheShippedManualPagedToItsEndAndBack) {
  directory_ = kPayloadDir + "/";
  Show(22, "{PgDn}{End}{Home}{Esc}");
  ASSERT_EQ(Frames().size(), 4u);
  FrameView first(Frames()[0]);
  const std::vector<std::string> top = ShownLines(first.console, 71);
  // 15 lines is a full page, rows 7 to 21, so the section is long enough for paging to matter.
  ASSERT_EQ(top.size(), 15u);
  EXPECT_EQ(top[0], "=== File area manager " + std::string(48, '='));
  FrameView last(Frames()[2]);
  const std::vector<std::string> bottom = ShownLines(last.console, 71);
  ASSERT_EQ(bottom.size(), 15u);
  EXPECT_EQ(bottom[13], "");
  EXPECT_EQ(bottom[14], kEndMarker);
  FrameView home(Frames()[3]);
  EXPECT_EQ(ShownLines(home.console, 71), top);
  // A ';' of the manual is shown as ',' and does not split its line.
  EXPECT_NE(std::find(bottom.begin(), bottom.end(),
                      std::string(24, ' ') + "already in it, honour secured archives"),
            bottom.end());
  // Checked on the last page, where reading past the section's end would bring in the next
  // heading.
  for (const std::string& line : bottom) {
    EXPECT_EQ(line.find("Page "), std::string::npos);
    EXPECT_EQ(line.find("=== Marking areas"), std::string::npos) << "the next section";
  }
}

}  // namespace
}  // namespace vyr::editor
