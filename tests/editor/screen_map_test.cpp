// Every screen of the editor, driven by the screen map of its design
// (screen_map.json beside this file: every screen and line with its key,
// prompt, record field, offset, type, widget and edit position): row 25
// explains every line with its prompt, and editing one field of each kind
// of widget changes exactly the bytes of that field at its offset, read
// back from the file by the offsets of the map, not by the editor's code.

#include "editor/screen_map.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "config_editor_support.hpp"
#include "editor/screen_values.hpp"

namespace vyr::editor {
namespace {

using json = nlohmann::json;
using testing::EditorBench;
using testing::FileArea;
using testing::MainFile;
using testing::MessageArea;
using testing::Patches;
using vyr::testing::Le16;
using vyr::testing::Le32;

const json& Map() {
  static const json map = [] {
    std::ifstream in(VYR_SCREEN_MAP);
    return json::parse(in);
  }();
  return map;
}

const json& MapScreen(int screen) {
  for (const json& s : Map()) {
    if (s["screen"] == screen) return s;
  }
  static const json none;
  ADD_FAILURE() << "screen " << screen << " is not in the map";
  return none;
}

const json* MapLine(int key) {
  for (const json& s : Map()) {
    for (const json& line : s["lines"]) {
      if (line["key"] == key) return &line;
    }
  }
  return nullptr;
}

// The record files, each with one record of zero bytes (the file areas:
// the defaults record and three areas), so that opening them creates
// nothing and the area lists have areas 1 to 3.
void WriteRecordFiles(EditorBench& bench, const Patches& first = {},
                      const std::string& recordFile = {}) {
  const std::map<std::string, std::size_t> sizes = {
      {"LOGS.VYR", 145},      {"ARCHIVES.VYR", 153},  {"MAINT.VYR", 107}, {"ENFORCE.VYR", 175},
      {"USERMSGS.VYR", 1174}, {"BULLETIN.VYR", 1345}, {"LISTS.VYR", 1634}};
  for (const auto& [name, size] : sizes) {
    bench.Write(name,
                testing::Patched(std::string(size, '\0'), name == recordFile ? first : Patches{}));
  }
  std::string areas = FileArea("", 0);
  const std::string one = FileArea("Uploads", 1);
  areas += recordFile == "FILEAREA.VYR" ? testing::Patched(one, first) : one;
  areas += FileArea("Games", 2) + FileArea("Utilities", 3);
  bench.Write("FILEAREA.VYR", areas);
  bench.Write("MSGAREA.VYR", MessageArea("Local", 1) + MessageArea("Netmail", 2));
}

// The keys that open a screen from the entry the editor offers for it,
// and that entry: a menu, a main-record screen, the first record of a
// record file's list, or the first archiver or virus scanner.
struct Entry {
  std::string keys;
  std::function<void(ConfigEditor&)> run;
  // The keys that leave the screen again after a change, back out of the
  // entry: yes to saving the record of a record file.
  std::string leave = "{Esc}";
};

Entry EntryOf(int screen) {
  const json& s = MapScreen(screen);
  if (s["kind"] == "menu") return {"", [screen](ConfigEditor& e) { e.RunMenu(screen); }};
  if (screen == 950) {
    return {"{Enter}{Enter}", [](ConfigEditor& e) { e.RunUtilities(); }, "{Esc}{Esc}{Esc}"};
  }
  if (screen == 1000) {
    return {"{Down}{Enter}{Enter}", [](ConfigEditor& e) { e.RunUtilities(); }, "{Esc}{Esc}{Esc}"};
  }
  if (s["recordFile"].is_null()) {
    return {"", [screen](ConfigEditor& e) { e.RunMainRecordScreen(screen); }};
  }
  // The file areas' first line is record 0: area 1 is the second.
  return {screen == 600 ? "{Down}{Enter}" : "{Enter}",
          [screen](ConfigEditor& e) { e.RunRecordList(screen); }, "{Esc}Y{Esc}"};
}

// The line under the bar in a frame of a screen's box, or 0.
int HighlightedLine(const vyr::testing::Frame& frame, const json& screen) {
  const json& box = screen["box"];
  const int top = box["top"], left = box["left"], width = box["width"], lines = box["lines"];
  const int columns = box["columns"];
  const auto at = [&](int column, int row) {
    return frame.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  };
  if (at(left, top).character != 0xC9) return 0;
  const int rows = (lines + columns - 1) / columns;
  // A column's items start two cells in; the second column one cell past
  // half the box.
  const int starts[2] = {left + 2, left + width / 2 + 3};
  for (int column = 0; column < columns; ++column) {
    for (int row = 1; row <= rows; ++row) {
      if (at(starts[column], top + row).attribute == 0x71) return column * rows + row;
    }
  }
  return 0;
}

std::string Trim(std::string text) {
  return EditorBench::Trimmed(std::move(text));
}

// --- row 25 for every line -----------------------------------------------------

TEST(ScreenMap, RowTwentyFiveShowsThePromptOfEveryLineOfEveryScreen) {
  for (const json& screen : Map()) {
    const int number = screen["screen"];
    SCOPED_TRACE("screen " + std::to_string(number));
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    WriteRecordFiles(bench);
    bench.Load();
    const Entry entry = EntryOf(number);
    // Down from the first line through every line, then out again.
    std::string keys = entry.keys;
    for (std::size_t i = 0; i < screen["lines"].size(); ++i) keys += "{Down}";
    keys += "{Esc}{Esc}{Esc}{Esc}";
    bench.Keys(keys);
    entry.run(*bench.editor);

    std::map<int, std::string> shown;  // line -> row 25 while it was highlighted
    for (const vyr::testing::Frame& frame : bench.backend.frames) {
      const int line = HighlightedLine(frame, screen);
      if (line == 0 || shown.count(line) != 0) continue;
      const vyr::testing::FrameView view(frame);
      shown[line] = Trim(vyr::testing::RowText(view.console, 25, 1, 80));
    }
    for (const json& line : screen["lines"]) {
      const int l = line["line"];
      // The configuration is RemoteAccess 2.02 with an all-files listing:
      // the three conditional lines do not apply.
      const std::string expected =
          line.contains("promptFalse") ? line["promptFalse"] : line["prompt"];
      ASSERT_TRUE(shown.count(l)) << "line " << l << " was never highlighted";
      EXPECT_EQ(shown[l], expected) << "key " << line["key"];
    }
  }
}

// The three lines whose prompt depends on the configuration, when it applies.
TEST(ScreenMap, ConditionalLinesShowTheirPromptWhenTheyApply) {
  struct Case {
    int screen;
    int line;
    int bbsType;
    int listingType;
  };
  const Case cases[] = {{250, 8, 4, 0}, {850, 14, 0, 1}, {850, 15, 0, 1}, {850, 15, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.screen + c.line));
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile({{testing::kBbsTypeAt, Le16(c.bbsType)}}));
    WriteRecordFiles(bench, {{0, Le16(c.listingType)}}, "LISTS.VYR");
    bench.Load();
    const Entry entry = EntryOf(c.screen);
    const int first = MapScreen(c.screen)["box"]["skipEnds"] == 1 ? 2 : 1;
    std::string keys = entry.keys;
    for (int l = first; l < c.line; ++l) keys += "{Down}";
    bench.Keys(keys + "{Esc}{Esc}{Esc}");
    entry.run(*bench.editor);
    const json& line = *MapLine(c.screen + c.line);
    EXPECT_TRUE(bench.Showed(line["prompt"].get<std::string>())) << line["prompt"];
  }
}

// --- the map and the editor's screens agree ----------------------------------------

// Each line of the map is a line of the editor's screen with the same
// field: its offset in the record (for the archivers and scanners in the
// main record, slot 1), the widget, the line editor's mode and length, and
// where the line editor opens.
TEST(ScreenMap, EveryLineEditsTheFieldTheMapNames) {
  const std::map<std::string, std::set<LineWidget>> widgets = {
      {"EditLine", {LineWidget::Text, LineWidget::Number, LineWidget::DigitsText}},
      {"EditChar", {LineWidget::Character}},
      {"EditPassword", {LineWidget::Password}},
      {"EditRatio", {LineWidget::Ratio}},
      {"SecurityLevel", {LineWidget::Level}},
      {"PickOnOff", {LineWidget::OnOff}},
      {"PickOnOffBit", {LineWidget::OnOffBit}},
      {"ChoiceBox", {LineWidget::Choice}},
      {"AreasBox", {LineWidget::Areas}},
  };
  for (const json& s : Map()) {
    if (s["kind"] != "record") continue;
    const RecordScreen* screen = FindRecordScreen(s["screen"]);
    ASSERT_NE(screen, nullptr) << s["screen"];
    EXPECT_EQ(screen->top, s["box"]["top"]);
    EXPECT_EQ(screen->left, s["box"]["left"]);
    EXPECT_EQ(screen->width, s["box"]["width"]);
    EXPECT_EQ(screen->lines, s["box"]["lines"]);
    EXPECT_EQ(screen->columns, s["box"]["columns"]);
    EXPECT_EQ(screen->helpTopic, s["helpTopic"]);
    const std::size_t slotBase = s["screen"] == 950 ? 123 : s["screen"] == 1000 ? 4983 : 0;
    for (const json& l : s["lines"]) {
      SCOPED_TRACE("key " + std::to_string(l["key"].get<int>()));
      const ScreenLine* line = screen->Line(l["line"]);
      ASSERT_NE(line, nullptr);
      const std::string widget = l["widget"];
      if (widget.starts_with("Pick") && widget != "PickOnOff" && widget != "PickOnOffBit") {
        EXPECT_EQ(line->widget, LineWidget::Picker);
      } else {
        ASSERT_TRUE(widgets.count(widget)) << widget;
        EXPECT_TRUE(widgets.at(widget).count(line->widget)) << widget;
      }
      if (line->widget == LineWidget::Areas) continue;
      const auto field = LineField(*screen, *line);
      ASSERT_TRUE(field.has_value()) << line->field;
      EXPECT_EQ(field->offset + slotBase, l["offset"].get<std::size_t>()) << line->field;
      if (l.contains("bit")) {
        EXPECT_EQ(line->bit, l["bit"]);
      }
      if (widget == "EditLine" || widget == "EditRatio" || widget == "EditChar") {
        EXPECT_EQ(line->mode, l["editMode"]);
        EXPECT_EQ(line->length, l["length"]);
        const int column = line->wide ? screen->left + 2 : screen->ValueColumn(line->line);
        EXPECT_EQ(column, l["edit"][0]);
        EXPECT_EQ(screen->ValueRow(line->line), l["edit"][1]);
      }
    }
  }
}

// --- one field of every kind of widget ------------------------------------------------

// The bytes of a field type of the map: its width.
std::size_t WidthOf(const std::string& type) {
  if (type.starts_with("text[")) return std::stoul(type.substr(5));
  if (type.starts_with("bits[")) return 1024;
  if (type == "char") return 1;
  if (type == "s32" || type == "u32") return 4;
  return 2;  // s16, u16, "u16 bit n"
}

struct FieldEdit {
  int key;
  std::string keys;      // typed with the line highlighted
  std::string expected;  // the field's bytes afterwards
  Patches record = {};   // the record's bytes before, where not zero
  Patches main = {};     // the main record's, where the record is another
  // The ratio's second term, where the line edits one.
  std::string second = {};
};

TEST(ScreenMap, EditingOneFieldOfEachWidgetChangesExactlyItsBytes) {
  const auto text = [](std::string_view value, std::size_t width) {
    return std::string(value) + std::string(width - value.size(), '\0');
  };
  std::string selection(1024, '\0');
  selection[0] = 0x04;  // area 2
  const FieldEdit edits[] = {
      // The line editor: free text, a directory (upper-cased, a separator
      // added; it does not exist, which a notice says), a number, the
      // digits of a number in a text field, a text edited over its label.
      {202, "{Enter}Jane Doe{Enter}", text("Jane Doe", 41)},
      {253, "{Enter}/srv/no-bbs{Enter}x", text("/SRV/NO-BBS/", 41)},
      {212, "{Enter}{Del}12{Enter}", Le16(12)},
      {1005, "{Enter}{Del}7{Enter}", text("7", 4)},
      {709, "{Enter}m.msg{Enter}", text("M.MSG", 81)},
      // A number out of its mode's range starts as the lowest it allows.
      {453, "{Enter}{End}5{Enter}", Le16(15)},
      // Pickers: the BBS type's second choice, a kind picker, a file base.
      {207, "{Enter}{Down}{Enter}", Le16(15)},
      {702, "{Enter}{Down}{Enter}", Le16(1)},
      {601, "{Enter}{Down}{Enter}", Le16(1)},
      {406, "{Enter}{Up}{Up}{Enter}", Le16(8)},
      // On/Off on a field and on one bit of a bit set.
      {209, "{Enter}{Enter}", Le16(1)},
      {807, "{Enter}{Enter}", Le16(0x0001)},
      {602, "{Enter}{Enter}", Le16(0x0005), {{139, Le16(0x0004)}}},
      // Two-choice boxes: a code, and a bit.
      {852, "{Enter}{Down}{Enter}", Le16(1)},
      {608, "{Enter}{Down}{Enter}", Le16(0x0005), {{139, Le16(0x0001)}}},
      // One character; the password typed twice, kept as its check value.
      {218, "{Enter}/{Enter}", "/"},
      {217, "{Enter}{Enter}secret{Enter}secret{Enter}", Le32(testing::PasswordCheck("secret"))},
      // A ratio: its number and second term; security levels as numbers
      // and, for Maximus, as privileges (Twit is -2).
      {703,
       "{Enter}{Del}3{Enter}{Del}2{Enter}",
       std::string("\x03\0\0\0", 4),
       {{89, Le16(4)}},
       {},
       std::string("\x02\0\0\0", 4)},
      {706, "{Enter}{Del}20{Enter}", Le16(20)},
      {707, "{Enter}{Enter}", Le16(0xFFFE), {}, {{testing::kBbsTypeAt, Le16(11)}}},
      // The area selection of a listing: area 2 switched on.
      {866, "{Enter}{Down}{Enter}{Esc}", selection},
  };
  for (const FieldEdit& edit : edits) {
    const json& line = *MapLine(edit.key);
    const int screenNumber = edit.key - line["line"].get<int>();
    const json& screen = MapScreen(screenNumber);
    SCOPED_TRACE("key " + std::to_string(edit.key));
    EditorBench bench;
    const bool inMain = screen["recordFile"].is_null();
    const std::string file = inMain ? "CONFIG.VYR" : screen["recordFile"].get<std::string>();
    bench.Write("CONFIG.VYR", MainFile(inMain ? edit.record : edit.main));
    WriteRecordFiles(bench, edit.record, inMain ? "" : file);
    std::map<std::string, std::string> before;
    for (const char* name :
         {"CONFIG.VYR", "LOGS.VYR", "ARCHIVES.VYR", "MAINT.VYR", "ENFORCE.VYR", "USERMSGS.VYR",
          "BULLETIN.VYR", "LISTS.VYR", "FILEAREA.VYR", "MSGAREA.VYR"}) {
      before[name] = bench.Read(name);
    }
    bench.Load();
    const Entry entry = EntryOf(screenNumber);
    const int first = screen["box"]["skipEnds"] == 1 ? 2 : 1;
    std::string keys = entry.keys;
    for (int l = first; l < line["line"].get<int>(); ++l) keys += "{Down}";
    // The edit, then out, saying yes to saving the record; Exit saves the
    // main record.
    keys += edit.keys + entry.leave;
    bench.Keys(keys);
    entry.run(*bench.editor);
    EditorOutcome outcome{};
    bench.Keys("Y");
    ASSERT_TRUE(bench.editor->Exit(outcome));

    // Where the field lies in its file: after the header in the main file,
    // in the first record of a record file (the second of the file areas).
    const std::size_t record = inMain                   ? testing::kHeaderSize
                               : file == "FILEAREA.VYR" ? screen["size"].get<std::size_t>()
                                                        : 0;
    std::vector<std::pair<std::size_t, std::string>> fields = {
        {record + line["offset"].get<std::size_t>(), edit.expected}};
    if (!edit.second.empty()) {
      fields.emplace_back(record + line["offset2"].get<std::size_t>(), edit.second);
    }
    for (const auto& [name, old] : before) {
      const std::string now = bench.Read(name);
      if (name != file) {
        EXPECT_EQ(now, old) << name << " changed";
        continue;
      }
      ASSERT_EQ(now.size(), old.size()) << name;
      std::string expected = old;
      ASSERT_EQ(edit.expected.size(), WidthOf(line["type"]));
      for (const auto& [offset, bytes] : fields) expected.replace(offset, bytes.size(), bytes);
      for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != expected[i]) {
          ADD_FAILURE() << name << " byte " << i << " is "
                        << int(static_cast<unsigned char>(now[i])) << ", expected "
                        << int(static_cast<unsigned char>(expected[i]));
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vyr::editor
