#include "editor/area_selection.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"

namespace vyr::editor {

ListHead BuildAreaList(ListBox& box, config::Configuration& configuration, bool fileAreas) {
  using config::ConfigFile;
  const ConfigFile code = fileAreas ? ConfigFile::FileAreasFile : ConfigFile::MsgAreasFile;
  // By area number, in a table rather than a tree: the first record of a
  // number names it.
  std::vector<std::optional<std::string>> names(config::kSelectableAreas);
  int highest = 0;
  const std::int32_t count = configuration.RecordCount(code);
  for (int record = 1; record <= count; ++record) {
    if (!configuration.ReadRecord(code, record)) break;
    const config::FileAreaRecord& file = configuration.fileAreaRecord;
    const config::MsgAreaRecord& message = configuration.msgAreaRecord;
    const bool deleted = fileAreas ? file.deleted.Get() != 0 : message.deleted.Get() != 0;
    const int number = fileAreas ? file.bbsAreaNumber.Get() : message.board.Get();
    if (deleted || number < 1 || number >= config::kSelectableAreas) continue;
    std::optional<std::string>& name = names[static_cast<std::size_t>(number)];
    if (name) continue;
    name = fileAreas ? file.name.Get() : message.name.Get();
    highest = std::max(highest, number);
  }
  ListHead head = box.ClearList();
  for (int number = 1; number <= highest; ++number) {
    std::optional<std::string>& name = names[static_cast<std::size_t>(number)];
    box.AddItem(
        ListItem(name ? std::move(*name) : std::string(), static_cast<std::int16_t>(number)), head);
  }
  return head;
}

AreasBox::AreasBox(console::ScreenKit& kit, config::Configuration& configuration)
    : ListBox(kit, configuration.areaSelection), configuration_(configuration) {}

void AreasBox::Select() {
  configuration_.ToggleArea(First() + Cursor() - 1);
}

void AreasBox::FormatItem(std::string& line, int n) {
  const bool unused = line.empty();
  if (unused && configuration_.IsAreaSelected(n) != 0) configuration_.ToggleArea(n);
  FormatNumbered(line, n);
  if (configuration_.IsAreaSelected(n) != 0) line[1] = kSelectionMark;
}

void AreasBox::RangeOn(const ListItem* head) {
  ChangeRange(head, true);
}

void AreasBox::RangeOff(const ListItem* head) {
  ChangeRange(head, false);
}

void AreasBox::ChangeRange(const ListItem* head, bool on) {
  ListBox range(Kit(), Selection());
  const std::int32_t start = range.Run(head, "Start area", 50);
  const std::int32_t end = range.Run(head, "End area", 50);
  if (start <= 0 || end <= 0) return;
  for (std::int32_t area = start; area <= end; ++area) {
    if ((configuration_.IsAreaSelected(area) != 0) != on) configuration_.ToggleArea(area);
  }
}

std::int32_t AskAreaNumber(console::ScreenKit& kit, AreaPrompt kind, int editMode) {
  static constexpr std::array<std::string_view, 4> kPrompts = {
      "Area to start at: ;", "Area to end at  : ;", "Area to jump to : ;", "Enter new value : ;"};
  const auto index = static_cast<std::size_t>(kind);

  console::ConsoleServices& console = kit.Console();
  std::vector<std::uint8_t> saved(2 * console::kScreenCells);
  console.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  // One line, the prompt, with the answer typed behind it; no line is under
  // the bar.
  console::BoxSpec box{.top = 10,
                       .left = 30,
                       .width = 25,
                       .lines = 1,
                       .selected = 2,
                       .text = std::string(kPrompts[index < kPrompts.size() ? index : 0])};
  kit.DrawBox(box, 1);
  kit.SetEditMode(kind == AreaPrompt::NewValue ? editMode : console::kEditNumber1To65534);
  constexpr int kAnswerColumn = 50;
  constexpr int kAnswerCells = 5;
  const std::string answer = kit.EditLine("", kAnswerColumn, box.top + 1, kAnswerCells);
  // The leading decimal number, as the line editor's number modes read it.
  const std::int32_t value =
      answer.empty() ? 0 : static_cast<std::int32_t>(std::strtol(answer.c_str(), nullptr, 10));
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  return value;
}

std::string StripMarks(std::string_view text) {
  std::string stripped;
  for (char c : text) {
    if (c != kSelectionMark) stripped += c;
  }
  return stripped;
}

}  // namespace vyr::editor
