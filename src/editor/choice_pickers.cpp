#include "editor/choice_pickers.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "editor/value_names.hpp"

namespace vyr::editor {
namespace {

// A picker's box, its choices and the code stored for each position; a
// position beyond the codes (the blank cell completing a column) stores
// nothing.
struct Picker {
  int top, left, width, lines, columns;
  std::string_view title;
  std::string_view status;  // empty: no status message
  std::string_view choices;
};

// Runs the picker's box until Enter or Escape; the position Enter chose.
// F1 runs the box again on the highlighted choice.
std::optional<int> RunPicker(console::ScreenKit& kit, const Picker& picker,
                             int* closedOn = nullptr) {
  console::BoxSpec spec;
  spec.top = picker.top;
  spec.left = picker.left;
  spec.width = picker.width;
  spec.lines = picker.lines;
  spec.barWidth = 0;
  spec.skipEnds = 0;
  spec.selected = 1;
  spec.title = std::string(picker.title);
  spec.text = std::string(picker.choices);
  kit.SetHelpScreen(kNoPromptScreen);

  console::ConsoleServices& console = kit.Console();
  std::vector<std::uint8_t> saved(2 * console::kScreenCells);
  console.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  if (!picker.status.empty()) kit.StatusMessage(picker.status);
  int key = 0;
  do {
    key = ChooseItem(kit, spec, picker.columns);
  } while (key != kChoiceEnter && key != kChoiceEscape);
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  if (closedOn != nullptr) *closedOn = spec.selected;
  if (key != kChoiceEnter) return std::nullopt;
  return spec.selected;
}

// Stores the code of the chosen position, when there is one for it.
template <typename Field>
void Store(Field& field, std::optional<int> position, std::span<const std::int16_t> codes) {
  if (!position || *position < 1 || *position > static_cast<int>(codes.size())) return;
  field = codes[static_cast<std::size_t>(*position - 1)];
}

// Codes 0, 1, 2 ... by position.
template <std::size_t N>
constexpr std::array<std::int16_t, N> Sequence(int first = 0, int step = 1) {
  std::array<std::int16_t, N> codes{};
  for (std::size_t i = 0; i < N; ++i) codes[i] = static_cast<std::int16_t>(first + step * int(i));
  return codes;
}

// A picker that offers a code table: the table's names in its order are the
// choices, each followed by ';', and each position stores its code.
struct TableBox {
  int top, left, width, lines, columns;
  std::string_view title = {};
  std::string_view status = {};
};

std::string ChoicesOf(const platform::CodeTable& codes) {
  std::string choices;
  for (const platform::CodeName& name : codes.names) choices.append(name.name).append(";");
  return choices;
}

std::vector<std::int16_t> CodesOf(const platform::CodeTable& codes) {
  std::vector<std::int16_t> stored;
  for (const platform::CodeName& name : codes.names) stored.push_back(name.code);
  return stored;
}

// Runs a table's picker; Enter on a position stores its code, on the blank
// cell that completes a column `blankCell` when there is one.
template <typename Field>
void PickFromTable(console::ScreenKit& kit, const TableBox& box, const platform::CodeTable& codes,
                   Field& field, std::optional<std::int16_t> blankCell = std::nullopt) {
  const std::string choices = ChoicesOf(codes);
  std::vector<std::int16_t> stored = CodesOf(codes);
  if (blankCell) stored.push_back(*blankCell);
  Store(field,
        RunPicker(kit, {box.top, box.left, box.width, box.lines, box.columns, box.title, box.status,
                        choices}),
        stored);
}

// The five line styles: each character followed by a blank, one more blank
// after the fourth.
constexpr std::string_view kBoxStyles =
    "\xB3 \xC3 \xB4 \xC0  \xD9 \xDA \xBF \xC4 \xC5 \xC1 \xC2 ;"
    "\xBA \xC7 \xB6 \xD3  \xBD \xD6 \xB7 \xC4 \xD7 \xD0 \xD2 ;"
    "\xB3 \xC6 \xB5 \xD4  \xBE \xD5 \xB8 \xCD \xD8 \xCF \xD1 ;"
    "\xBA \xCC \xB9 \xC8  \xBC \xC9 \xBB \xCD \xCE \xCA \xCB ;"
    "+ | -;";

}  // namespace

int ChooseItem(console::ScreenKit& kit, console::BoxSpec& spec, int columns,
               const PromptConditions& conditions) {
  const int c = columns < 1 ? 1 : columns;
  int sel = spec.selected;
  const int lines = spec.lines;
  const int n = lines + (lines % c != 0 ? 1 : 0);
  const int rows = n / c > 0 ? n / c : 1;
  console::ConsoleServices& console = kit.Console();
  const auto draw = [&] {
    // DrawBox appends the cells that complete the last column to the text
    // it is given: each drawing starts from the box descriptor's own text.
    std::string text = spec.text;
    kit.DrawBox(text, spec.title, spec.left, spec.top, spec.width, c, lines, sel, spec.barWidth);
  };
  draw();
  for (;;) {
    ShowFieldPrompt(kit, sel, kit.HelpScreen(), conditions);
    const int key = console.ReadKey();
    if (key == kChoiceEnter) {
      spec.selected = sel;
      return kChoiceEnter;
    }
    if (key == kChoiceEscape) return kChoiceEscape;
    if (key != 0) continue;
    switch (console.ReadKey()) {
      case console::keys::kF1:
        spec.selected = sel;
        return kChoiceHelp;
      case console::keys::kUp:
        if (spec.skipEnds != 0) {
          sel = sel == 2 ? lines - 1 : sel - 1;
        } else {
          sel = sel == 1 ? lines : sel - 1;
        }
        break;
      case console::keys::kDown:
        if (spec.skipEnds != 0) {
          sel = sel == lines - 1 ? 2 : sel + 1;
        } else {
          sel = sel == lines ? 1 : sel + 1;
        }
        break;
      case console::keys::kLeft:
        sel = sel - rows < 1 ? sel + (c - 1) * n / c : sel - rows;
        break;
      case console::keys::kRight:
        sel = sel + rows > n ? (sel - 1) % rows + 1 : sel + rows;
        break;
      default:
        break;
    }
    draw();
  }
}

void PickArchiver(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {7, 3, 5, 10, 1}, fileutil::kArchiveTypes, field);
}

void PickBoxStyle(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<5>();
  Store(field, RunPicker(kit, {10, 24, 25, 5, 1, "", "", kBoxStyles}), kCodes);
}

void PickColour(console::ScreenKit& kit, std::int16_t& field, bool wide) {
  // The narrow box shows the first eight of the sixteen.
  const TableBox narrowBox{11, 30, 15, 8, 1, "Colors"};
  const TableBox wideBox{11, 30, 30, 16, 2, "Colors"};
  PickFromTable(kit, wide ? wideBox : narrowBox, kColours, field);
}

void PickBbsType(console::ScreenKit& kit, std::int16_t& field) {
  // The packages in alphabetical order, with the picker's own spellings
  // ("Proboard", the Hudson flavour of QuickBBS 2.85 as "Classic") and no
  // ';' after the last.
  static constexpr std::array<std::int16_t, 16> kCodes = {8, 15, 10, 13, 11, 12, 9,  2,
                                                          5, 6,  4,  0,  3,  1,  16, 17};
  Store(field,
        RunPicker(kit, {7, 15, 50, 16, 2, "", "",
                        "Concord 0.01;EzyCom 1.20/1.48g;LoraBBS 2.40;LoraBBS 2.99;Maximus 2.02;"
                        "Maximus 3.01;Proboard 2.16;QuickBBS 2.76;QuickBBS 2.85/Classic;"
                        "QuickBBS 2.85/GoldBase;RemoteAccess 1.11;RemoteAccess 2.02;"
                        "RemoteAccess 2.50;SuperBBS 1.17;Telegard 3.02;Telegard 3.09g"}),
        kCodes);
}

void PickMailer(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 35, 19, 9, 1}, config::kMailers, field);
}

void PickLogType(console::ScreenKit& kit, std::int16_t& field) {
  // The blank cell that completes the second column stores 0.
  PickFromTable(kit, {8, 20, 36, 21, 2}, config::kLogFormats, field, std::int16_t{0});
}

void PickArchiveHandling(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {10, 25, 25, 4, 1}, config::kDatedArchiveKinds, field);
}

void PickSortOrder(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {10, 29, 21, 6, 1}, config::kSortOrders, field);
}

void PickListFormat(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 24, 41, 5, 1}, config::kListFormats, field);
}

void PickRunDay(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 25, 25, 8, 1}, config::kRunDays, field);
}

void PickWeekday(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 45, 25, 7, 1}, config::kWeekdays, field);
}

void PickDateFormat(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 34, 10, 6, 1}, dates::kDateOrders, field);
}

void PickLogLevel(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {10, 34, 12, 3, 1}, config::kLogLevels, field);
}

void PickOutdatedAction(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {10, 30, 20, 3, 1}, config::kOutdatedActions, field);
}

void PickFileBaseType(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {8, 34, 20, 7, 1}, config::kFileBaseTypes, field);
}

void PickSecurityLevel(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {6, 30, 18, 12, 1}, kSecurityLevels, field);
}

void PickPrivilege(console::ScreenKit& kit, std::int16_t& field) {
  PickFromTable(kit, {6, 30, 18, 12, 1}, kPrivileges, field);
}

void PickFromList(console::ScreenKit& kit, std::int32_t& result, std::string_view choices,
                  int count) {
  int closedOn = 1;
  RunPicker(kit, {6, 30, 18, count, 1, "", "", choices}, &closedOn);
  result = closedOn;
}

void PickEnforceType(console::ScreenKit& kit, config::EnforceRecord& current) {
  PickFromTable(kit, {9, 30, 15, 8, 1, "", "Type of enforcement"}, config::kEnforceKinds,
                current.kind);
}

void PickUserMessageType(console::ScreenKit& kit, config::UserMessageRecord& current) {
  PickFromTable(kit, {11, 30, 15, 6, 1, "", "Type of messages"}, config::kUserMessageKinds,
                current.kind);
}

void PickMaintenanceType(console::ScreenKit& kit, config::MaintRecord& current) {
  PickFromTable(kit, {11, 30, 15, 4, 1, "", "Type of maintenance"}, config::kMaintSchedules,
                current.schedule);
}

int PickOnOff(console::ScreenKit& kit) {
  const auto position = RunPicker(kit, {11, 36, 5, 2, 1, "", "Turn option On or Off", "On;Off;"});
  if (!position) return kPickOnOffNone;
  return *position == 1 ? 1 : 0;
}

void PickYesNo(console::ScreenKit& kit, std::int16_t& field) {
  const int value = PickOnOff(kit);
  if (value != kPickOnOffNone) field = static_cast<std::int16_t>(value);
}

FieldPicker PickerFor(const platform::CodeTable& codes) {
  struct Offered {
    const platform::CodeTable* codes;
    FieldPicker picker;
  };
  static constexpr Offered kOffered[] = {
      {&config::kYesNo, PickYesNo},
      {&config::kBbsTypes, PickBbsType},
      {&config::kMailers, PickMailer},
      {&dates::kDateOrders, PickDateFormat},
      {&config::kLogLevels, PickLogLevel},
      {&config::kOutdatedActions, PickOutdatedAction},
      {&fileutil::kArchiveTypes, PickArchiver},
      {&config::kLogFormats, PickLogType},
      {&config::kDatedArchiveKinds, PickArchiveHandling},
      {&config::kSortOrders, PickSortOrder},
      {&config::kListFormats, PickListFormat},
      {&config::kRunDays, PickRunDay},
      {&config::kWeekdays, PickWeekday},
      {&config::kFileBaseTypes, PickFileBaseType},
  };
  for (const Offered& offered : kOffered) {
    if (offered.codes == &codes) return offered.picker;
  }
  return nullptr;
}

void PickBulletinType(console::ScreenKit& kit, config::BulletinRecord& current) {
  // The blank 20th cell that completes the second column stores nothing.
  PickFromTable(kit, {8, 14, 50, 19, 2, "", "Bulletin type"}, config::kBulletinKinds, current.kind);
}

}  // namespace vyr::editor
