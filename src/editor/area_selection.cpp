/*
 * Turns the area records into a table of names by area number and shows that table as a list in
 * which areas are marked. ReadAreaNames fills an AreaNames, ShowNames hands it to the box, and
 * each line is then built from it when it is formatted. The marks are not kept here: they live in
 * the configuration's area selection, which the box and its range lists share. Area number and
 * item number are the same throughout, so no translation is needed between them.
 */
#include "editor/area_selection.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"

namespace vyr::editor {

// The three tables are indexed directly by area number, so slot 0 exists but is never filled.
AreaNames::AreaNames()
    : start_(config::kSelectableAreas),
      length_(config::kSelectableAreas),
      named_(config::kSelectableAreas) {
  text_.reserve(std::size_t{64} << 10);
}

bool AreaNames::Name(int n, std::string_view name) {
  if (n < 1 || n >= config::kSelectableAreas) return false;
  const auto at = static_cast<std::size_t>(n);
  // The first name given to a number stays; a later duplicate is ignored and still reported as
  // success.
  if (named_[at] != 0) return true;
  named_[at] = 1;
  start_[at] = static_cast<std::uint32_t>(text_.size());
  // The length has to fit one byte, so a name of 300 characters is stored as its first 255.
  length_[at] = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 255));
  text_.append(name.substr(0, length_[at]));
  highest_ = std::max(highest_, n);
  return true;
}

bool AreaNames::Named(int n) const {
  return n >= 1 && n < config::kSelectableAreas && named_[static_cast<std::size_t>(n)] != 0;
}

std::string_view AreaNames::NameOf(int n) const {
  if (!Named(n)) return {};
  const auto at = static_cast<std::size_t>(n);
  return std::string_view(text_).substr(start_[at], length_[at]);
}

AreaNames ReadAreaNames(config::Configuration& configuration, bool fileAreas) {
  using config::ConfigFile;
  const ConfigFile code = fileAreas ? ConfigFile::FileAreasFile : ConfigFile::MsgAreasFile;
  // By area number: the first live record of a number names it. Only the
  // three fields looked at are taken from each record, where it lies.
  AreaNames names;
  const std::int32_t count = configuration.RecordCount(code);
  const auto take = [&](int record, std::span<const std::uint8_t> bytes) {
    if (record > count) return false;
    using platform::DecodeFieldAt;
    using File = config::FileAreaRecord;
    using Message = config::MsgAreaRecord;
    const std::size_t deletedAt = fileAreas ? offsetof(File, deleted) : offsetof(Message, deleted);
    const std::size_t numberAt =
        fileAreas ? offsetof(File, bbsAreaNumber) : offsetof(Message, board);
    // The name is read from the start of the record's bytes for both kinds, which holds only while
    // it is the first field and equally long in both.
    static_assert(offsetof(File, name) == 0 && offsetof(Message, name) == 0);
    static_assert(sizeof(File::name) == sizeof(Message::name));
    const bool deleted = DecodeFieldAt<platform::S16>(bytes, deletedAt).Get() != 0;
    const int number = DecodeFieldAt<platform::S16>(bytes, numberAt).Get();
    // A number outside the table also counts as not named here; Name then refuses it, so such a
    // record is passed over without ending the visit.
    if (deleted || names.Named(number)) return true;
    // The text up to its NUL, as Get() gives it.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                                std::min(bytes.size(), sizeof(File::name)));
    // Without a NUL, find gives npos and the whole field becomes the name.
    names.Name(number, text.substr(0, text.find('\0')));
    return true;
  };
  configuration.VisitRecords(code, 1, take);
  return names;
}

ListHead BuildAreaList(AreasBox& box, config::Configuration& configuration, bool fileAreas) {
  box.ShowNames(ReadAreaNames(configuration, fileAreas));
  return box.ClearList();
}

// A plain list over the names of an areas box: the lists of a range.
class AreaNamesBox : public ListBox {
 public:
  // Only a reference to the names is kept, so they must outlive this box.
  AreaNamesBox(console::ScreenKit& kit, config::AreaSelection& selection, const AreaNames& names)
      : ListBox(kit, selection), names_(names) {
    SetVirtualCount(names.Highest());
  }
  void FormatItem(std::string& line, int n) override {
    line = names_.NameOf(n);
    FormatNumbered(line, n);
  }

 private:
  const AreaNames& names_;
};

AreasBox::AreasBox(console::ScreenKit& kit, config::Configuration& configuration)
    : ListBox(kit, configuration.areaSelection), configuration_(configuration) {}

void AreasBox::Select() {
  // Both values count from 1: with item 11 on top and the cursor on row 3, area 13 is toggled.
  configuration_.ToggleArea(First() + Cursor() - 1);
}

void AreasBox::ShowNames(AreaNames names) {
  SetVirtualCount(names.Highest());
  names_ = std::move(names);
}

void AreasBox::FormatItem(std::string& line, int n) {
  if (names_) line = names_->NameOf(n);
  // Emptiness is tested before FormatNumbered works on the line, and the mark goes in afterwards
  // because it overwrites the second cell of the finished line.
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

// Both ends are included: 5 and 8 switch 5, 6, 7 and 8. An end below the start changes nothing.
void AreasBox::ChangeRange(const ListItem* head, bool on) {
  std::optional<AreaNamesBox> named;
  std::optional<ListBox> plain;
  ListBox& range = names_ ? static_cast<ListBox&>(named.emplace(Kit(), Selection(), *names_))
                          : plain.emplace(Kit(), Selection());
  const std::int32_t start = range.Run(head, "Start area", 50);
  // The end is asked for even when the first list was escaped; the check comes after both.
  const std::int32_t end = range.Run(head, "End area", 50);
  if (start <= 0 || end <= 0) return;
  for (std::int32_t area = start; area <= end; ++area) {
    // ToggleArea only flips, so areas already in the wanted state are skipped.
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

// Marks are removed, not blanked, so the text after one moves left by a cell.
std::string StripMarks(std::string_view text) {
  std::string stripped;
  for (char c : text) {
    if (c != kSelectionMark) stripped += c;
  }
  return stripped;
}

}  // namespace vyr::editor
