// The record screens of the editor: one engine for every screen of the
// screen map. Each line shows its label and value; Enter edits the field
// with the line's widget, in the bytes of the record the screen was given.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "config/stored_records.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "editor/area_selection.hpp"
#include "editor/choice_pickers.hpp"
#include "editor/config_editor.hpp"
#include "editor/field_prompts.hpp"
#include "editor/password_entry.hpp"
#include "editor/saved_screen.hpp"
#include "editor/screen_values.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"

namespace vyr::editor {
namespace {

using config::ConfigFile;

// A directory's text without its trailing separator ('\' or the host's
// '/'); the root "/" stays as it is.
std::string WithoutSeparator(std::string text) {
  if (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

// The number the line editor's number modes read from a text.
std::int64_t NumberOf(const std::string& text) {
  return std::strtol(text.c_str(), nullptr, 10);
}

// Bulletin kinds that list file areas and the one that lists message areas.
constexpr std::int16_t kMostDownloadedFiles = 20;
constexpr std::int16_t kFileAreaOverview = 21;
constexpr std::int16_t kMessageBaseOverview = 30;

}  // namespace

void ConfigEditor::RunRecordScreen(const RecordScreen& screen, std::span<std::uint8_t> record,
                                   const std::string& title,
                                   const std::function<bool()>& mayLeave) {
  SavedScreen saved(console_);
  console::BoxSpec spec;
  spec.top = screen.top;
  spec.left = screen.left;
  spec.width = screen.width;
  spec.lines = screen.lines;
  spec.skipEnds = screen.skipEnds;
  spec.selected = screen.skipEnds != 0 ? 2 : 1;
  spec.title = title;
  for (;;) {
    // The values may have changed with the last edit: the items are made again.
    spec.text = ItemsOf(screen, record);
    kit_.SetHelpScreen(screen.screen);
    const int key = ChooseItem(kit_, spec, screen.columns, ConditionsOf(configuration_));
    if (key == kChoiceEscape) {
      if (!mayLeave || mayLeave()) return;
      continue;
    }
    if (key == kChoiceHelp) {
      ShowHelpKeepingSelection(screen.helpTopic);
      continue;
    }
    const ScreenLine* line = screen.Line(spec.selected);
    // The blank cell completing a column, and a line that does not apply
    // to this configuration (its prompt says so), edit nothing.
    if (line == nullptr || !LineIsEditable(screen, *line, ConditionsOf(configuration_))) continue;
    EditField(screen, *line, record);
  }
}

std::string ConfigEditor::ItemsOf(const RecordScreen& screen,
                                  std::span<const std::uint8_t> record) {
  ValueContext context;
  context.bbsType = configuration_.mainRecord.bbsType;
  std::string text;
  for (int n = 1; n <= screen.lines; ++n) {
    const ScreenLine* line = screen.Line(n);
    if (line == nullptr) {
      text += " ;";
      continue;
    }
    if (line->widget == LineWidget::Areas) {
      const std::optional<bool> files = SelectionAreas(screen, record);
      context.selectedAreas = files ? std::optional<int>(SelectedAreaCount(*files)) : std::nullopt;
    }
    std::string label(line->label);
    platform::StringTools::PadRight(label, screen.LabelWidth());
    text += label + ": " + LineValueText(screen, *line, record, context, names_) + ";";
  }
  return text;
}

void ConfigEditor::EditField(const RecordScreen& screen, const ScreenLine& line,
                             std::span<std::uint8_t> record) {
  const int column = line.wide ? screen.left + 2 : screen.ValueColumn(line.line);
  const int row = screen.ValueRow(line.line);
  if (line.widget == LineWidget::Areas) {
    EditAreas(screen, record);
    return;
  }
  const std::optional<config::FieldInfo> found = LineField(screen, line);
  if (!found) return;
  const config::FieldInfo& field = *found;
  const std::int64_t value = config::ReadInteger(field, record);
  switch (line.widget) {
    case LineWidget::Text:
      EditText(field, line, record, column, row);
      break;
    case LineWidget::Number:
      EditNumber(field, line.mode, line.length, record, column, row);
      break;
    case LineWidget::DigitsText:
      EditDigits(field, line, record, column, row);
      break;
    case LineWidget::Character:
      EditCharacter(field, line, record, column, row);
      break;
    case LineWidget::OnOff: {
      // Escape chooses neither and keeps the field.
      const int chosen = PickOnOff(kit_);
      if (chosen != kPickOnOffNone) config::WriteInteger(field, record, chosen);
      break;
    }
    case LineWidget::OnOffBit: {
      const int chosen = PickOnOff(kit_);
      if (chosen == kPickOnOffNone) break;
      const std::int64_t mask = std::int64_t{1} << line.bit;
      config::WriteInteger(field, record, chosen != 0 ? (value | mask) : (value & ~mask));
      break;
    }
    case LineWidget::Picker: {
      FieldPicker picker = line.picker;
      if (picker == nullptr && field.codes != nullptr) picker = PickerFor(*field.codes);
      if (picker == nullptr) break;
      auto chosen = static_cast<std::int16_t>(value);
      picker(kit_, chosen);
      if (chosen != value) config::WriteInteger(field, record, chosen);
      break;
    }
    case LineWidget::Choice:
      EditChoice(field, line, record);
      break;
    case LineWidget::Password:
      EditPassword(field, record, column, row);
      break;
    case LineWidget::Ratio: {
      EditNumber(field, line.mode, line.length, record, column, row);
      const auto kind = config::FindField(screen.Catalogue(), "kind");
      const auto second = config::FindField(screen.Catalogue(), line.secondField);
      // The second term of a ratio beside the first, after the ':'.
      if (kind && second && IsRatioKind(config::ReadInteger(*kind, record))) {
        EditNumber(*second, 5, 5, record, column + 6, row);
      }
      break;
    }
    case LineWidget::Level:
      if (UsesPrivileges(configuration_.mainRecord.bbsType)) {
        // A privilege is a signed code kept in the unsigned level field.
        auto chosen = static_cast<std::int16_t>(value);
        PickPrivilege(kit_, chosen);
        if (chosen != static_cast<std::int16_t>(value)) {
          config::WriteInteger(field, record, static_cast<std::uint16_t>(chosen));
        }
      } else {
        EditNumber(field, line.mode, line.length, record, column, row);
      }
      break;
    case LineWidget::Areas:
      break;
  }
  // The package's display name follows its code, as loading sets it.
  if (screen.record == ScreenRecord::Main && line.field == "bbsType") {
    if (const auto name = config::BbsDisplayName(configuration_.mainRecord.bbsType)) {
      configuration_.bbsName = *name;
    }
  }
}

void ConfigEditor::EditText(const config::FieldInfo& field, const ScreenLine& line,
                            std::span<std::uint8_t> record, int column, int row) {
  const std::string stored = config::ReadText(field, record);
  const std::string initial = line.directory ? WithoutSeparator(stored) : stored;
  kit_.SetEditMode(line.mode);
  std::string typed = kit_.EditLine(initial, column, row, line.length);
  if (kit_.LastEditKey() == console::keys::kEscape) return;
  // A stored text longer than the field is shown cut; unless something was
  // typed it keeps its whole text.
  const auto cells = static_cast<std::size_t>(line.length > 25 ? line.length - 1 : line.length);
  if (typed == initial.substr(0, cells)) return;
  if (line.directory) {
    typed = WithoutSeparator(typed);
    if (!typed.empty()) platform::AddDirectorySeparator(typed);
  }
  if (typed == stored || !config::WriteText(field, record, typed)) return;
  // A directory that is not there is said, never created: it may be on a
  // drive or machine the BBS sees and this one does not.
  if (line.directory && !typed.empty() && !platform::IsDirectory(typed)) {
    Notice("The directory " + typed + " does not exist");
  }
}

void ConfigEditor::EditNumber(const config::FieldInfo& field, int mode, int length,
                              std::span<std::uint8_t> record, int column, int row) {
  const std::int64_t stored = config::ReadInteger(field, record);
  const auto range = console::ScreenKit::NumberRangeOf(mode);
  if (!range) return;
  // The line editor checks the text on Escape too: a value outside the
  // mode's range would keep it open, so such a value starts as the lowest
  // the mode allows. Enter stores what the field shows; Escape (told by
  // the key that closed the editor, since it hands back that same text)
  // keeps the old value.
  const std::int64_t initial = stored >= range->low && stored <= range->high ? stored : range->low;
  kit_.SetEditMode(mode);
  const std::string typed = kit_.EditLine(std::to_string(initial), column, row, length);
  if (kit_.LastEditKey() == console::keys::kEscape) return;
  const std::int64_t number = NumberOf(typed);
  if (number != stored) config::WriteInteger(field, record, number);
}

void ConfigEditor::EditDigits(const config::FieldInfo& field, const ScreenLine& line,
                              std::span<std::uint8_t> record, int column, int row) {
  const std::string stored = config::ReadText(field, record);
  const auto range = console::ScreenKit::NumberRangeOf(line.mode);
  if (!range) return;
  const bool digits = !stored.empty() && std::all_of(stored.begin(), stored.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
  const std::int64_t value = digits ? NumberOf(stored) : range->low;
  const std::int64_t initial = value >= range->low && value <= range->high ? value : range->low;
  kit_.SetEditMode(line.mode);
  const std::string typed = kit_.EditLine(std::to_string(initial), column, row, line.length);
  if (kit_.LastEditKey() == console::keys::kEscape) return;
  const std::string number = std::to_string(NumberOf(typed));
  if (number != stored) config::WriteText(field, record, number);
}

void ConfigEditor::EditCharacter(const config::FieldInfo& field, const ScreenLine& line,
                                 std::span<std::uint8_t> record, int column, int row) {
  const std::string stored = config::ReadText(field, record);
  kit_.SetEditMode(line.mode);
  const std::string typed = kit_.EditLine(stored, column, row, line.length);
  if (kit_.LastEditKey() == console::keys::kEscape) return;
  const char character = typed.empty() ? line.emptyCharacter : typed[0];
  if (std::string(1, character) != stored) {
    config::WriteInteger(field, record, static_cast<unsigned char>(character));
  }
}

void ConfigEditor::EditChoice(const config::FieldInfo& field, const ScreenLine& line,
                              std::span<std::uint8_t> record) {
  const std::int64_t value = config::ReadInteger(field, record);
  const bool second =
      line.bit >= 0 ? ((value >> line.bit) & 1) != 0
                    : (field.codes != nullptr ? EffectiveCode(*field.codes, value) : value) == 1;
  console::BoxSpec spec;
  spec.top = line.box.top;
  spec.left = line.box.left;
  spec.width = line.box.width;
  spec.lines = 2;
  // The box opens on the field's choice (the pickers of fixed lists open on
  // their first): an operator sees what is set before changing it.
  spec.selected = second ? 2 : 1;
  spec.text = std::string(line.choices);
  kit_.SetHelpScreen(kNoPromptScreen);
  int key = 0;
  {
    SavedScreen saved(console_);
    do {
      key = ChooseItem(kit_, spec, 1);
    } while (key != kChoiceEnter && key != kChoiceEscape);
  }
  if (key != kChoiceEnter) return;
  const bool chosen = spec.selected == 2;
  if (line.bit >= 0) {
    const std::int64_t mask = std::int64_t{1} << line.bit;
    config::WriteInteger(field, record, chosen ? (value | mask) : (value & ~mask));
  } else if (chosen != second || (value != 0 && value != 1)) {
    config::WriteInteger(field, record, chosen ? 1 : 0);
  }
}

void ConfigEditor::EditPassword(const config::FieldInfo& field, std::span<std::uint8_t> record,
                                int column, int row) {
  const int chosen = PickOnOff(kit_);
  if (chosen == kPickOnOffNone) return;
  if (chosen == 0) {
    config::WriteInteger(field, record, 0);
    return;
  }
  // Typed twice, since a mistyped password would lock the operator out.
  constexpr int kLength = 20;
  kit_.StatusMessage("Type the new password (Escape keeps the old one)");
  const std::optional<std::uint32_t> first = EnterPassword(kit_, column, row, kLength);
  if (!first) return;
  kit_.StatusMessage("Type the new password again");
  const std::optional<std::uint32_t> again = EnterPassword(kit_, column, row, kLength);
  if (!again) return;
  if (*again != *first) {
    Notice("The two passwords differ; the password was not changed");
    return;
  }
  // A check value of 0 means no password at all.
  if (*first == 0) {
    Notice("That password cannot be used; the password was not changed");
    return;
  }
  config::WriteInteger(field, record, *first);
}

std::optional<bool> ConfigEditor::SelectionAreas(const RecordScreen& screen,
                                                 std::span<const std::uint8_t> record) const {
  if (screen.file == ConfigFile::ListsFile) return true;
  if (screen.file != ConfigFile::BulletinsFile) return std::nullopt;
  const auto kind = config::FindField(screen.Catalogue(), "kind");
  const std::int64_t value = kind ? config::ReadInteger(*kind, record) : -1;
  if (value == kMostDownloadedFiles || value == kFileAreaOverview) return true;
  if (value == kMessageBaseOverview) return false;
  return std::nullopt;
}

int ConfigEditor::SelectedAreaCount(bool fileAreas) {
  std::optional<std::vector<int>>& numbers = fileAreas ? fileAreaNumbers_ : msgAreaNumbers_;
  if (!numbers) {
    numbers.emplace();
    const ConfigFile code = fileAreas ? ConfigFile::FileAreasFile : ConfigFile::MsgAreasFile;
    platform::Result<config::StoredRecords> file =
        config::StoredRecords::Open(code, config::Configuration::ConfigDirectory());
    config::StoredRecord stored;
    while (file) {
      const platform::Result<bool> next = file->Next(stored);
      if (!next || !*next) break;
      if (stored.number < 1 || stored.deleted) continue;
      const int number = fileAreas ? stored.As<config::FileAreaRecord>().bbsAreaNumber.Get()
                                   : stored.As<config::MsgAreaRecord>().board.Get();
      if (number >= 1 && number < config::kSelectableAreas) numbers->push_back(number);
    }
    std::sort(numbers->begin(), numbers->end());
    numbers->erase(std::unique(numbers->begin(), numbers->end()), numbers->end());
  }
  return static_cast<int>(std::count_if(numbers->begin(), numbers->end(), [this](int number) {
    return configuration_.IsAreaSelected(number) != 0;
  }));
}

void ConfigEditor::EditAreas(const RecordScreen& screen, std::span<const std::uint8_t> record) {
  const std::optional<bool> files = SelectionAreas(screen, record);
  if (!files) return;
  OfferImport(*files);
  const ConfigFile code = *files ? ConfigFile::FileAreasFile : ConfigFile::MsgAreasFile;
  AreasBox box(kit_, configuration_);
  // The area records are read through their own current record; the
  // record on the screen and its selection stay as they are.
  if (!OpenRecordFile(code)) return;
  ListHead head = BuildAreaList(box, configuration_, *files);
  CloseRecordFile(code);
  const int highest = box.CountItems(head.get());
  {
    SavedScreen saved(console_);
    box.Run(head.get(), *files ? "File areas" : "Message areas", 50);
  }
  box.FreeList(head);
  // F2 selects all 8192 numbers: those no listed area has are cleared, so
  // the record names only areas there are (number 0 names none).
  for (int area = 0; area < config::kSelectableAreas; ++area) {
    if ((area == 0 || area > highest) && configuration_.IsAreaSelected(area) != 0) {
      configuration_.ToggleArea(area);
    }
  }
}

}  // namespace vyr::editor
