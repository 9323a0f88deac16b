/*
 * Runs the area selection box and its helpers on a test screen and compares the drawn cells and
 * the selection bits with what the keys should have produced. Keys are queued before a box runs; a
 * frame is recorded as the box waits for a key, so frame 0 is the first picture and frame n shows
 * the effect of key n. Box and checks share one configuration: a test switches areas on there, the
 * box changes them and the test reads them back. Later cases replace the chained list with a table
 * of names, in part read from area files.
 */
#include "editor/area_selection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.hpp"
#include "editor_test_support.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::editor {
namespace {

using testing::Attributes;
using testing::FrameView;
using testing::NumberedList;
using testing::Picture;
using testing::RowText;
using testing::Screen;
using testing::Times;

// Walks the whole range from 0, although the boxes number their lines from 1, so a bit set outside
// the shown list also ends up in the result and fails the comparison. The areas come out in
// ascending order, which the expected vectors rely on.
std::vector<int> SelectedAreas(const config::Configuration& configuration) {
  std::vector<int> on;
  for (int n = 0; n < config::kSelectableAreas; ++n) {
    if (configuration.IsAreaSelected(n) != 0) on.push_back(n);
  }
  return on;
}

// A screen with a configuration whose area selection the boxes work on.
struct AreaScreen : Screen {
  config::Configuration configuration{console};
};

// Eight areas, the sixth unused: areas 2 and 4 selected, and the unused
// area 6 too, which loses its bit when its line is shown. The marks stand in
// the second cell of each selected line; after Down and Enter area 2 is off.
const char* const kMarksText = R"(





              ╔═File areas═════════════════════════════════════════╗
              ║       1  Area 1                                    ║
              ║       2  Area 2                                    ║
              ║       3  Area 3                                    ║
              ║  ■    4  Area 4                                    ║
              ║       5  Area 5                                    ║
              ║       6  [Unused]                                  ║
              ║       7  Area 7                                    ║
              ║       8  Area 8                                    ║
              ╚════════════════════════════════════════════════════╝









F2 - Global ON; F3 - Global OFF; F4 Range of areas ON; F5 Range of areas OFF
)";
const char* const kMarksForeground = R"(
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
7777777777777777EEEEEEEEEE777777777777777777777777777777777777777777777777777777
77777777777777773333333333333333333333333333333333333333333333333377887777777777
77777777777777771111111111111111111111111111111111111111111111111177887777777777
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
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
77777777777777777777777777777777777777777777777777777777777777777777777777777777
)";
const char* const kMarksBackground = R"(
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
00000000000000001111111111000000000000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000000000000000000000000000000000000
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
)";

TEST(AreaSelectionTest, MarksOfTheSelectedAreas) {
  AreaScreen s;
  AreasBox box(s.kit, s.configuration);
  ListHead head = NumberedList(box, 8, {6});
  // Toggling an area that is off switches it on. The box reads this same configuration, so the
  // toggles have to come before Run for the first frame to show the marks.
  s.configuration.ToggleArea(2);
  s.configuration.ToggleArea(4);
  s.configuration.ToggleArea(6);
  s.Keys("{Down}{Enter}{Esc}");
  EXPECT_EQ(box.Run(head.get(), "File areas", 50), -1);
  ASSERT_EQ(s.backend.frames.size(), 3u);
  FrameView first(s.backend.frames[0]);
  // Area n is drawn on row 6 + n, below the top border on row 6, and the mark at column 18 is
  // three cells right of the border at 15. 0xFE is the square of code page 437.
  EXPECT_EQ(first.console.CellAt(18, 8).character, 0xFE) << "area 2 marked";
  EXPECT_EQ(first.console.CellAt(18, 12).character, ' ') << "unused area 6 unmarked";
  FrameView toggled(s.backend.frames[2]);
  EXPECT_EQ(console::DumpText(toggled.console), Picture(kMarksText));
  EXPECT_EQ(console::DumpForeground(toggled.console), Attributes(kMarksForeground));
  EXPECT_EQ(console::DumpBackground(toggled.console), Attributes(kMarksBackground));
  // Of 2, 4 and 6, area 6 went when its line was drawn and area 2 with Enter, which leaves 4.
  EXPECT_EQ(SelectedAreas(s.configuration), (std::vector<int>{4}));
}

TEST(AreaSelectionTest, EnterTwiceLeavesTheAreaAsItWas) {
  AreaScreen s;
  AreasBox box(s.kit, s.configuration);
  ListHead head = NumberedList(box, 20);
  // Eleven Downs reach area 12. The second toggle is the space between Enter and Esc, so the keys
  // number 14: frame 12 is drawn after Enter and frame 13 after the space.
  s.Keys(Times(11, "{Down}") + "{Enter} {Esc}");
  EXPECT_EQ(box.Run(head.get(), "File areas", 50), -1);
  ASSERT_EQ(s.backend.frames.size(), 14u);
  EXPECT_EQ(FrameView(s.backend.frames[12]).console.CellAt(18, 18).character, 0xFE);
  EXPECT_EQ(FrameView(s.backend.frames[13]).console.CellAt(18, 18).character, ' ');
  EXPECT_TRUE(SelectedAreas(s.configuration).empty());
}

// F4 and F5 ask for the start and the end area in two plain lists.
TEST(AreaSelectionTest, RangesOnAndOff) {
  // Both lists open on area 1, whatever was chosen in the first, so area 5 takes four Downs and
  // area 9 takes eight.
  const auto keysTo = [](int area) { return Times(area - 1, "{Down}") + "{Enter}"; };
  struct Case {
    const char* what;
    std::vector<int> before;
    std::string functionKey;
    std::string start;  // keys in the start list
    std::string end;    // keys in the end list
    std::vector<int> after;
  };
  // A range includes both ends and leaves the areas outside it alone; one that runs backwards
  // changes nothing. F5 over 3..6 clears 4 and 6 and keeps 3 and 5 off, which a plain toggle would
  // have switched on. After Escape in the start list the end list is still asked, which is why
  // that case has keys for it too.
  const Case cases[] = {
      {"on 5..9", {2}, "{F4}", keysTo(5), keysTo(9), {2, 5, 6, 7, 8, 9}},
      {"on 9..5", {2}, "{F4}", keysTo(9), keysTo(5), {2}},
      {"escape in the start list", {}, "{F4}", "{Esc}", keysTo(9), {}},
      {"escape in the end list", {}, "{F4}", keysTo(5), "{Esc}", {}},
      {"off 3..6 over areas partly off", {1, 4, 6, 7}, "{F5}", keysTo(3), keysTo(6), {1, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AreaScreen s;
    AreasBox box(s.kit, s.configuration);
    ListHead head = NumberedList(box, 10);
    for (int area : c.before) s.configuration.ToggleArea(area);
    s.Keys(c.functionKey + c.start + c.end + "{Esc}");
    box.Run(head.get(), "File areas", 50);
    EXPECT_EQ(SelectedAreas(s.configuration), c.after);
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
  }
}

TEST(AreaSelectionTest, TheRangeListsShowNoMarks) {
  AreaScreen s;
  AreasBox box(s.kit, s.configuration);
  ListHead head = NumberedList(box, 5);
  s.configuration.ToggleArea(1);
  // F4 opens the start list, the first Escape leads on to the end list, the second returns to the
  // outer box and the third closes it: four keys, four frames.
  s.Keys("{F4}{Esc}{Esc}{Esc}");
  box.Run(head.get(), "File areas", 50);
  ASSERT_EQ(s.backend.frames.size(), 4u);
  FrameView outer(s.backend.frames[0]);
  FrameView startList(s.backend.frames[1]);
  FrameView endList(s.backend.frames[2]);
  EXPECT_EQ(outer.console.CellAt(18, 7).character, 0xFE);
  EXPECT_EQ(startList.console.CellAt(18, 7).character, ' ');
  EXPECT_EQ(startList.console.CellAt(17, 6).character, 'S') << "title Start area";
  EXPECT_EQ(endList.console.CellAt(17, 6).character, 'E');
}

TEST(AreaSelectionTest, AskAreaNumber) {
  struct Case {
    AreaPrompt kind;
    int editMode;
    std::string keys;
    std::int32_t value;
    std::string prompt;
  };
  // In the third case the letter is not accepted and the answer stays 12. In the last one the
  // refused 11 stays in the field, so two Dels empty it before 5 is typed.
  const Case cases[] = {
      {AreaPrompt::JumpTo, 0, "17\r", 17, "Area to jump to : "},
      // An empty answer gives 0 where the edit mode lets it pass (0..32765
      // here; the 1..65534 of the area prompts refuses it).
      {AreaPrompt::NewValue, 10, "\r", 0, "Enter new value : "},
      {AreaPrompt::StartAt, 0, "12A\r", 12, "Area to start at: "},
      {AreaPrompt::EndAt, 0, "3\r", 3, "Area to end at  : "},
      // Checked by the given mode (0..10): 11 is refused, then replaced.
      {AreaPrompt::NewValue, 7, "11\r{Del}{Del}5\r", 5, "Enter new value : "},
  };
  for (const Case& c : cases) {
    Screen s;
    // A patterned background makes a cell that isn't restored show up in the comparison after the
    // call.
    vyr::testing::FillPattern(s.console);
    const std::string before = console::DumpText(s.console);
    s.Keys(c.keys);
    EXPECT_EQ(AskAreaNumber(s.kit, c.kind, c.editMode), c.value) << c.keys;
    EXPECT_EQ(console::DumpText(s.console), before) << "the screen comes back";
    FrameView asked(s.backend.frames[0]);
    EXPECT_EQ(RowText(asked.console, 11, 32, 18), c.prompt);
    EXPECT_EQ(asked.console.CellAt(30, 10).character, 0xC9) << "box at column 30, row 10";
  }
}

TEST(AreaSelectionTest, StripMarksRemovesTheMarks) {
  std::string line = "      7  Area 7";
  line[1] = kSelectionMark;
  // Marks are taken out, not blanked: the text after the mark moves one cell left and the line
  // gets one shorter.
  EXPECT_EQ(StripMarks(line), " " + line.substr(2));
  EXPECT_EQ(StripMarks(line).size(), line.size() - 1);
  // The literal is split because a hex escape takes in every hex digit that follows it, and the
  // letter a is one.
  EXPECT_EQ(StripMarks("\xFE\xFE"
                       "a\xFE"),
            "a");
  EXPECT_EQ(StripMarks(""), "");
}

// The areas of the lists: item n named by the live area whose number in
// the BBS is n, whatever its record; numbers without a live area are empty
// items up to the highest number in use. The records are written at the
// offsets of their tables: file areas 653 bytes (name 0, deleted 145, area
// number 147) after the defaults record, message areas 459 bytes (name 0,
// board 126, deleted 128).
TEST(AreaSelectionTest, AreaListsByTheNumbersTheBbsGives) {
  vyr::testing::ScratchDirectory scratch("vyr-area-list-");
  // OpenConfigFile is given no path, so a VYR value inherited from the caller's environment is
  // kept out for the length of the test.
  vyr::testing::EnvironmentSetting vyr("VYR", std::nullopt);
  const auto area = [](std::size_t size, const std::string& name, std::size_t numberAt, int number,
                       std::size_t deletedAt, bool deleted) {
    // Each replace puts in as many bytes as it takes out, so the record keeps its full size and
    // the next one starts at the right offset. The zero fill ends the name.
    std::string record(size, '\0');
    record.replace(0, name.size(), name);
    record.replace(numberAt, 2, vyr::testing::Le16(static_cast<unsigned>(number)));
    record.replace(deletedAt, 2, vyr::testing::Le16(deleted ? 1 : 0));
    return record;
  };
  const auto file = [&](const std::string& name, int number, bool deleted = false) {
    return area(653, name, 147, number, 145, deleted);
  };
  const auto message = [&](const std::string& name, int number, bool deleted = false) {
    return area(459, name, 126, number, 128, deleted);
  };
  // The first record holds defaults and is passed over in spite of its number 1; the deleted Old,
  // number 0 and number 9000 give no item either. Uploads and Games remain, so the list has four
  // items, with 1 and 3 empty.
  vyr::testing::WriteBytes(scratch.At("FILEAREA.VYR"),
                           file("DEFAULTS", 1) + file("Games", 4) + file("Uploads", 2) +
                               file("Old", 3, true) + file("Nowhere", 0) + file("Far", 9000));
  // No defaults record leads this file, so Local counts as area 1; the deleted area 5 doesn't
  // stretch the list, which ends at 3.
  vyr::testing::WriteBytes(scratch.At("MSGAREA.VYR"),
                           message("Local", 1) + message("Netmail", 3) + message("Gone", 5, true));

  struct Case {
    bool files;
    std::vector<std::string> names;  // items 1, 2, ...
  };
  const Case cases[] = {
      {true, {"", "Uploads", "", "Games"}},
      {false, {"Local", "", "Netmail"}},
  };
  for (const Case& c : cases) {
    AreaScreen s;
    ASSERT_TRUE(s.configuration.OpenConfigFile(config::ConfigFile::FileAreasFile));
    ASSERT_TRUE(s.configuration.OpenConfigFile(config::ConfigFile::MsgAreasFile));
    const AreaNames read = ReadAreaNames(s.configuration, c.files);
    std::vector<std::string> names;
    for (int n = 1; n <= read.Highest(); ++n) names.emplace_back(read.NameOf(n));
    EXPECT_EQ(names, c.names) << (c.files ? "files" : "messages");

    // The box shows the same items, each line as the list makes it.
    AreasBox box(s.kit, s.configuration);
    // The box keeps the names itself, so the chain is null, and CountItems and FillPage, handed
    // that null, work from the names.
    ListHead head = BuildAreaList(box, s.configuration, c.files);
    EXPECT_EQ(head, nullptr) << "no chain of items";
    const int count = box.CountItems(head.get());
    ASSERT_EQ(count, static_cast<int>(c.names.size()));
    box.FillPage(1, count, head.get());
    std::string page;
    for (int n = 1; n <= count; ++n) {
      // The number is right-aligned so that 9 and 10 would end in the same cell, hence three
      // blanks before one digit and two before two digits.
      std::string line = "   " + std::string(n < 10 ? "   " : "  ") + std::to_string(n) + "  " +
                         (c.names[static_cast<std::size_t>(n - 1)].empty()
                              ? std::string("[Unused]")
                              : c.names[static_cast<std::size_t>(n - 1)]);
      line.resize(45, ' ');
      page += line + ";";
    }
    EXPECT_EQ(box.PageText(), page);
  }
}

// A range of areas chosen in lists over the same table of names: the start
// and end lists show the names, and the areas between go on.
TEST(AreaSelectionTest, RangesOverATableOfNames) {
  AreaScreen s;
  AreasBox box(s.kit, s.configuration);
  AreaNames names;
  // n counts the empty entry too, so Three gets number 3; area 2 is left without a name and is
  // listed as unused.
  int n = 0;
  for (const char* name : {"One", "", "Three", "Four", "Five", "Six"}) {
    ++n;
    if (*name != '\0') names.Name(n, name);
  }
  box.ShowNames(std::move(names));
  // Two Downs from item 1 stop at 3, the unused line counting as a step; the end list starts from
  // item 1 again, so four Downs reach 5.
  s.Keys("{F4}{Down}{Down}{Enter}{Down}{Down}{Down}{Down}{Enter}{Esc}");
  EXPECT_EQ(box.Run(nullptr, "File areas", 50), -1);
  EXPECT_EQ(SelectedAreas(s.configuration), (std::vector<int>{3, 4, 5}));
  // The start list (second frame) shows the names of the table.
  ASSERT_GE(s.backend.frames.size(), 2u);
  FrameView startList(s.backend.frames[1]);
  EXPECT_EQ(RowText(startList.console, 7, 16, 14), "       1  One ");
  EXPECT_EQ(RowText(startList.console, 8, 16, 19), "       2  [Unused] ");
}

}  // namespace
}  // namespace vyr::editor
