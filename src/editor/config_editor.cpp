// The configuration editor: start, menus, the actions of the main menu and
// Exit. Record screens are in record_screen.cpp, the record lists in
// record_list_flow.cpp.

#include "editor/config_editor.hpp"

#include <algorithm>
#include <map>
#include <sstream>

#include "config/stored_records.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "editor/area_selection.hpp"
#include "editor/choice_pickers.hpp"
#include "editor/field_prompts.hpp"
#include "editor/password_entry.hpp"
#include "editor/saved_screen.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/system.hpp"

namespace vyr::editor {
namespace {

using config::ConfigFile;

// The text of a box: each item followed by ';'.
std::string BoxText(std::span<const std::string_view> items) {
  std::string text;
  for (const std::string_view item : items) text.append(item).append(";");
  return text;
}

// Runs a small box of choices with no prompts until Enter (its line) or
// Escape (nothing). It opens on line `selected`.
std::optional<int> ChooseFromBox(console::ScreenKit& kit, console::BoxSpec spec) {
  kit.SetHelpScreen(kNoPromptScreen);
  SavedScreen saved(kit.Console());
  int key = 0;
  do {
    key = ChooseItem(kit, spec, 1);
  } while (key != kChoiceEnter && key != kChoiceEscape);
  if (key != kChoiceEnter) return std::nullopt;
  return spec.selected;
}

// A message cut to what row 25 holds, "..." ending a cut one.
std::string RowMessage(std::string text) {
  constexpr std::size_t kRoom = 79;
  if (text.size() > kRoom) text = text.substr(0, kRoom - 3) + "...";
  return text;
}

// The words of a command line, split on blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool HasDirectory(std::string_view name) {
  return name.find_first_of("/\\:") != std::string_view::npos;
}

}  // namespace

ConfigEditor::ConfigEditor(console::ScreenKit& kit, config::Configuration& configuration,
                           EditorHost& host)
    : kit_(kit),
      console_(kit.Console()),
      configuration_(configuration),
      host_(host),
      help_(kit, configuration.areaSelection) {
  configuration_.SetMessageSink([this](std::string_view text, int level) {
    if (level < 0) errors_.emplace_back(text);
  });
}

std::string ConfigEditor::ConfigDirectory() const {
  return configuration_.mainRecord.configDirectory.Get();
}

// --- start --------------------------------------------------------------------

ConfigEditor::Creation ConfigEditor::OfferNewConfiguration() {
  // A new configuration deletes every configuration file of the directory:
  // the operator sees which before answering.
  const std::string pattern = config::Configuration::ConfigDirectory() + "*.VYR";
  std::string going;
  for (const platform::FoundEntry& found : platform::FindFiles(pattern, 0)) {
    going += (going.empty() ? "" : ", ") + found.name;
  }
  if (!going.empty()) kit_.StatusMessage(RowMessage("Creating deletes " + going));
  if (kit_.Confirm(console::ConfirmKind::ConfigMissing) != 1) return Creation::Declined;
  if (!configuration_.CreateConfiguration()) return Creation::Failed;
  kit_.StatusMessage("");
  return configuration_.LoadConfiguration() ? Creation::Created : Creation::Failed;
}

bool ConfigEditor::AskPassword() {
  const std::uint32_t expected = configuration_.mainRecord.passwordCheck;
  if (expected == 0) return true;
  constexpr int kTries = 3;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::optional<std::uint32_t> typed;
    {
      SavedScreen saved(console_);
      std::string item = "Password: ;";
      kit_.DrawBox(item, "", 25, 10, 30, 1, 1, 0, 0);
      typed = EnterPassword(kit_, 37, 11, 20);
    }
    if (typed && *typed == expected) {
      kit_.StatusMessage("");
      return true;
    }
    kit_.StatusMessage("Invalid password");
  }
  return false;
}

// --- menus ----------------------------------------------------------------------

EditorOutcome ConfigEditor::Run() {
  outcome_ = EditorOutcome::Unchanged;
  RunMenu(kMainMenu);
  return outcome_;
}

void ConfigEditor::RunMenu(int screen) {
  const MenuScreen* menu = FindMenu(screen);
  if (menu == nullptr) return;
  SavedScreen saved(console_);
  console::BoxSpec spec;
  spec.top = menu->top;
  spec.left = menu->left;
  spec.width = menu->width;
  spec.lines = menu->lines;
  spec.skipEnds = 1;
  spec.selected = 2;
  spec.title = std::string(menu->title);
  std::vector<std::string_view> items(static_cast<std::size_t>(menu->lines), " ");
  for (const MenuLine& line : menu->entries) {
    items[static_cast<std::size_t>(line.line - 1)] = line.label;
  }
  spec.text = BoxText(items);
  for (;;) {
    // Pickers leave the prompt screen at -1: it is set before every round.
    kit_.SetHelpScreen(menu->screen);
    const int key = ChooseItem(kit_, spec, 1, ConditionsOf(configuration_));
    const MenuLine* line = menu->Line(spec.selected);
    // Escape goes back one menu; in the main menu it is Exit.
    const bool leaving = key == kChoiceEscape || (key == kChoiceEnter && line != nullptr &&
                                                  line->action == MenuAction::Exit);
    if (leaving) {
      if (menu->screen != kMainMenu || Exit(outcome_)) return;
      continue;
    }
    if (key == kChoiceHelp) {
      ShowHelpKeepingSelection(line ? line->helpTopic : kNoHelpTopic);
    } else if (line) {
      Act(*line);
    }
  }
}

void ConfigEditor::Act(const MenuLine& line) {
  switch (line.action) {
    case MenuAction::Menu:
      RunMenu(line.target);
      break;
    case MenuAction::Record:
      RunMainRecordScreen(line.target);
      break;
    case MenuAction::RecordList:
      RunRecordList(line.target);
      break;
    case MenuAction::Utilities:
      RunUtilities();
      break;
    case MenuAction::EditTextFile:
      EditTextFiles();
      break;
    case MenuAction::Shell:
      Shell();
      break;
    case MenuAction::TrackingOn:
      Tracking(true);
      break;
    case MenuAction::TrackingOff:
      Tracking(false);
      break;
    case MenuAction::Exit:
      break;
  }
}

void ConfigEditor::RunMainRecordScreen(int screen) {
  const RecordScreen* record = FindRecordScreen(screen);
  if (record == nullptr || record->record != ScreenRecord::Main) return;
  RunRecordScreen(*record, platform::RecordBytes(configuration_.mainRecord),
                  std::string(record->title));
}

// --- help -------------------------------------------------------------------------

// F2 and F3 work in every list box, the help viewer's too; there they must
// not change the selection of the record on the screen beneath.
void ConfigEditor::ShowHelpKeepingSelection(int topic) {
  const config::AreaSelection kept = configuration_.areaSelection;
  ShowHelp(kit_, help_, ConfigDirectory(), topic);
  configuration_.areaSelection = kept;
}

// --- messages ---------------------------------------------------------------------

void ConfigEditor::Notice(std::string_view text) {
  SavedScreen saved(console_);
  std::string shown(text.substr(0, 70));
  std::replace(shown.begin(), shown.end(), ';', ',');
  const int width = std::max(static_cast<int>(shown.size()) + 2, 30);
  std::string items = "  ; " + shown + ";  ;";
  kit_.DrawBox(items, "", (80 - width - 4) / 2, 10, width, 1, 3, 0, 0);
  kit_.StatusMessage("Press any key to continue");
  if (console_.ReadKey() == 0) console_.ReadKey();
}

// --- the operating system -----------------------------------------------------------

bool ConfigEditor::RunOnTerminal(const std::vector<std::string>& arguments,
                                 std::string_view banner) {
  SavedScreen saved(console_);
  console_.Suspend();
  const bool ran = host_.RunProgram(arguments, banner);
  console_.Resume();
  return ran;
}

void ConfigEditor::Shell() {
  const std::string shell = platform::GetEnvironment("SHELL").value_or("/bin/sh");
  const std::string program = shell.empty() ? "/bin/sh" : shell;
  if (!RunOnTerminal({program}, "Type exit to return to VYRCFG")) {
    Notice("Unable to run " + program);
  }
}

void ConfigEditor::EditTextFiles() {
  // The product's own control files of the configuration directory (the
  // sample payload ships these four), in the order of their names, and any
  // other file by name.
  static constexpr std::string_view kFiles[] = {"ADD.CTL", "LOCKED.CTL", "NOADOPT.CTL", "TRASH.CTL",
                                                "Other file..."};
  console::BoxSpec spec;
  spec.top = 9;
  spec.left = 32;
  spec.width = 15;
  spec.lines = static_cast<int>(std::size(kFiles));
  spec.selected = 1;
  spec.text = BoxText(kFiles);
  for (;;) {
    kit_.StatusMessage("Choose a text file");
    const std::optional<int> chosen = ChooseFromBox(kit_, spec);
    if (!chosen) return;
    spec.selected = *chosen;
    std::string name(kFiles[static_cast<std::size_t>(*chosen - 1)]);
    if (*chosen == spec.lines) {
      SavedScreen saved(console_);
      std::string item = "File: ;";
      kit_.DrawBox(item, "", 15, 10, 50, 1, 1, 0, 0);
      kit_.StatusMessage(
          "The file to edit; a name without a directory is in the configuration directory");
      kit_.SetEditMode(1);
      name = kit_.EditLine("", 23, 11, 41);
      if (kit_.LastEditKey() == console::keys::kEscape || name.empty()) continue;
    }
    const std::string path = HasDirectory(name) ? name : ConfigDirectory() + name;
    const std::string host = platform::ResolvePath(path).value_or(path);
    // The OS/2 editor of the main record when one is set, else the
    // operator's own.
    std::string editor = configuration_.mainRecord.os2Editor.Get();
    if (Words(editor).empty()) editor = platform::GetEnvironment("VISUAL").value_or("");
    if (Words(editor).empty()) editor = platform::GetEnvironment("EDITOR").value_or("");
    if (Words(editor).empty()) editor = "vi";
    std::vector<std::string> arguments = Words(editor);
    arguments.push_back(host);
    if (!RunOnTerminal(arguments, "")) Notice("Unable to run " + editor);
  }
}

// --- the archivers and virus scanners ---------------------------------------------

void ConfigEditor::RunUtilities() {
  const RecordScreen& archiver = *FindRecordScreen(kArchiverScreen);
  const RecordScreen& scanner = *FindRecordScreen(kScannerScreen);
  const std::span<std::uint8_t> main = platform::RecordBytes(configuration_.mainRecord);
  const auto slot = [&](std::string_view group, int index) {
    const auto* const field =
        std::find_if(config::kConfigRecordFields.begin(), config::kConfigRecordFields.end(),
                     [group](const config::FieldInfo& f) { return f.name == group; });
    return main.subspan(field->offset + static_cast<std::size_t>(index) * field->size, field->size);
  };
  console::BoxSpec kinds;
  kinds.top = 10;
  kinds.left = 33;
  kinds.width = 16;
  kinds.lines = 2;
  kinds.selected = 1;
  kinds.text = "Archivers;Virus scanners;";
  console::BoxSpec scanners;
  scanners.top = 9;
  scanners.left = 34;
  scanners.width = 11;
  scanners.lines = static_cast<int>(config::kScannerSlots);
  scanners.selected = 1;
  scanners.text = "Scanner 1;Scanner 2;Scanner 3;Scanner 4;Scanner 5;";
  for (;;) {
    kit_.StatusMessage("Choose the kind of utility");
    const std::optional<int> kind = ChooseFromBox(kit_, kinds);
    if (!kind) return;
    kinds.selected = *kind;
    // After a slot's screen the same choice comes again, for the next slot;
    // Escape goes back to the kind.
    for (;;) {
      kit_.StatusMessage("Choose the utility");
      if (*kind == 1) {
        std::int16_t code = -1;  // still -1: Escape
        PickArchiver(kit_, code);
        if (code < 0) break;
        const std::string name(ValueNames::ArchiveName(code));
        std::string title(archiver.title);
        title.replace(title.find("%s"), 2, name);
        RunRecordScreen(archiver, slot("archivers", code), title);
      } else {
        const std::optional<int> number = ChooseFromBox(kit_, scanners);
        if (!number) break;
        scanners.selected = *number;
        std::string title(scanner.title);
        title.replace(title.find("%d"), 2, std::to_string(*number));
        RunRecordScreen(scanner, slot("scanners", *number - 1), title);
      }
    }
  }
}

// --- tracking ------------------------------------------------------------------------

// The tracking file knows files, not areas: every ordinary file of the
// download directory of each chosen area gets all five done-flags (ON: the
// maintenance run skips its steps for them) or none (OFF: it does them
// again).
void ConfigEditor::Tracking(bool on) {
  OfferImport(true);
  AreasBox box(kit_, configuration_);
  box.AllAreasOff();
  ListHead head;
  if (!OpenRecordFile(ConfigFile::FileAreasFile)) return;
  head = BuildAreaList(box, configuration_, true);
  CloseRecordFile(ConfigFile::FileAreasFile);
  {
    SavedScreen saved(console_);
    box.Run(head.get(), on ? "Tracking ON" : "Tracking OFF", 50);
  }
  box.FreeList(head);

  // The download directories of the chosen areas, by area number.
  std::map<int, std::pair<std::string, std::string>> chosen;  // number -> name, directory
  platform::Result<config::StoredRecords> areas = config::StoredRecords::Open(
      ConfigFile::FileAreasFile, config::Configuration::ConfigDirectory());
  if (areas) {
    config::StoredRecord stored;
    for (;;) {
      const platform::Result<bool> next = areas->Next(stored);
      if (!next || !*next) break;
      if (stored.number < 1 || stored.deleted) continue;
      const auto area = stored.As<config::FileAreaRecord>();
      const int number = area.bbsAreaNumber.Get();
      if (configuration_.IsAreaSelected(number) != 0) {
        chosen.emplace(number, std::make_pair(area.name.Get(), area.downloadDirectory.Get()));
      }
    }
  }
  box.AllAreasOff();
  if (chosen.empty()) return;

  const std::string directory = ConfigDirectory();
  int files = 0;
  int failed = 0;
  for (const auto& [number, area] : chosen) {
    kit_.StatusMessage(RowMessage("Tracking: " + area.first));
    console_.Flush();
    std::string download = area.second;
    if (download.empty()) continue;
    platform::AddDirectorySeparator(download);
    for (const platform::FoundEntry& found : platform::FindFiles(download + "*.*", 0)) {
      const std::string name = download + found.name;
      ++files;
      if (on) {
        if (!fileutil::Toolbox::MarkTracking(directory, name, 0x1F)) ++failed;
      } else {
        fileutil::TrackingRecord record = fileutil::Toolbox::FindTracking(directory, name);
        if (record.number.Get() == 0) {
          ++failed;
          continue;
        }
        record.doneFlags = 0;
        fileutil::Toolbox::UpdateTracking(directory, record);
      }
    }
  }
  std::string summary = std::string(on ? "Tracking ON: " : "Tracking OFF: ") +
                        std::to_string(files) + " files of " + std::to_string(chosen.size()) +
                        " areas";
  if (failed > 0) summary += "; the tracking file failed for " + std::to_string(failed);
  Notice(summary);
}

// --- Exit --------------------------------------------------------------------------------

bool ConfigEditor::Exit(EditorOutcome& outcome) {
  for (const config::RecordFileInfo& info : config::kRecordFiles) CloseRecordFile(info.code);
  const bool changed = configuration_.ComputeChangeChecksum() != configuration_.changeChecksum;
  if (changed) {
    const int answer = kit_.Confirm(console::ConfirmKind::SaveChanges);
    if (answer == 27) return false;
    if (answer == 1) {
      // A failed save keeps the editor open with the changes in memory:
      // the operator can free the disk and try again.
      if (!configuration_.PackRecordFiles(false)) {
        Notice("The configuration was not saved: " +
               (errors_.empty() ? std::string("it could not be written") : errors_.back()));
        return false;
      }
      outcome = EditorOutcome::Saved;
      return true;
    }
    outcome = EditorOutcome::Discarded;
  } else {
    outcome = EditorOutcome::Unchanged;
  }
  // Records marked deleted were written as they were marked (and areas the
  // import marked): packing drops them, also when the main record's
  // changes are not saved.
  if (recordDeleted_ && !configuration_.PackRecordFiles(true)) {
    Notice("The record files were not packed: " +
           (errors_.empty() ? std::string("they could not be written") : errors_.back()));
  }
  return true;
}

}  // namespace vyr::editor
