// vyrutil: the commands over the editor widgets. They load the
// configuration the library finds ("VYR", else the current directory) and
// check everything they need before they take the terminal; off a terminal
// they refuse. What they change is saved through the library's own record
// operations, and only when the user confirms with Enter.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "config/configuration.hpp"
#include "config/field_catalogue.hpp"
#include "configuration_session.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/area_selection.hpp"
#include "editor/choice_pickers.hpp"
#include "editor/field_prompts.hpp"
#include "editor/help_viewer.hpp"
#include "editor/list_box.hpp"
#include "editor/title_screen.hpp"
#include "platform/filesystem.hpp"
#include "terminal/terminal_backend.hpp"

namespace vyr::vyrutil {
namespace {

using config::ConfigFile;
using config::Configuration;

bool OnTerminal(const char* command) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  std::cerr << "vyrutil: '" << command
            << "' shows its box on the terminal and reads keys from it; standard input and "
               "output must be a terminal\n";
  return false;
}

// The terminal with a console and a screen kit on it, for as long as a
// command shows its box; given back on destruction (and by the backend on
// any signal that ends the program).
class TerminalScreen {
 public:
  static std::unique_ptr<TerminalScreen> Open() {
    auto terminal = terminal::TerminalBackend::Open();
    if (!terminal) {
      std::cerr << "vyrutil: cannot use the terminal: " << terminal.error().text << "\n";
      return nullptr;
    }
    return std::unique_ptr<TerminalScreen>(new TerminalScreen(std::move(terminal).value()));
  }
  ~TerminalScreen() {
    // Row 25 holds the closed box's prompt or key line, which the terminal
    // would otherwise show once more after the program: clear it.
    kit.StatusMessage("");
    console.SetCursorShape(console::CursorShape::Normal);
    console.Flush();
    terminal_->Shutdown();
  }
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

 private:
  explicit TerminalScreen(std::unique_ptr<terminal::TerminalBackend> terminal)
      : terminal_(std::move(terminal)), console(*terminal_), kit(console) {}

  std::unique_ptr<terminal::TerminalBackend> terminal_;

 public:
  console::ConsoleServices console;
  console::ScreenKit kit;
};

// ---------------------------------------------------------------------------
// pick FIELD

// The coded fields of the main record that `pick` offers, each with the
// screen line whose prompt explains it; the picker follows from the
// field's code table in the catalogue.
struct PickableField {
  std::string_view name;
  int screen;
  int line;
};
constexpr PickableField kPickableFields[] = {
    {"bbsType", 200, 7},
    {"mailer", 200, 8},
    {"dateFormat", 200, 5},
    {"logLevel", 200, 15},
    {"outdatedAction", 200, 16},
    {"aliasSystem", 200, 9},
    {"postLog", 200, 10},
    {"postErrors", 200, 11},
    {"textFileSwitching", 200, 13},
    {"cleanUserLocations", 200, 14},
    {"semicolonAsExtended", 550, 4},
    {"multiLineDescriptions", 550, 11},
    {"deleteBadArchives", 550, 13},
    {"replaceUploader", 550, 14},
    {"skipNestedArchives", 550, 15},
    {"createFileLists", 550, 16},
    {"shortenNames", 550, 17},
};

std::string FieldNames() {
  std::vector<std::string_view> names;
  for (const PickableField& field : kPickableFields) names.push_back(field.name);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

int Pick(const std::string& name) {
  const auto* const found =
      std::find_if(std::begin(kPickableFields), std::end(kPickableFields),
                   [&name](const PickableField& field) { return field.name == name; });
  if (found == std::end(kPickableFields)) {
    std::cerr << "vyrutil: " << Quoted(name)
              << " is not a field with a picker; the fields: " << FieldNames() << "\n";
    return 2;
  }
  const PickableField& field = *found;
  const config::FieldInfo stored = *config::FindField(config::kConfigRecordCatalogue, field.name);
  const editor::FieldPicker picker = editor::PickerFor(*stored.codes);
  ConfigurationSession loaded;
  // Held while the picker is open, so that nothing else changes what it saves over.
  if (!loaded.Hold() || !loaded.OpenAndLoad()) return 1;
  if (!OnTerminal("pick")) return 1;

  // Nothing chosen while the field keeps a value no picker stores.
  constexpr std::int16_t kNone = std::numeric_limits<std::int16_t>::min();
  std::int16_t chosen = kNone;
  {
    auto screen = TerminalScreen::Open();
    if (!screen) return 1;
    editor::DrawTitleScreen(screen->kit);
    editor::ShowFieldPrompt(screen->kit, field.line, field.screen,
                            editor::ConditionsOf(loaded.configuration));
    picker(screen->kit, chosen);
  }
  // Cancelled: nothing done, which is no success for a script.
  if (chosen == kNone) {
    std::cerr << "vyrutil: nothing was changed\n";
    return 1;
  }
  config::WriteInteger(stored, platform::RecordBytes(loaded.configuration.mainRecord), chosen);
  if (!loaded.configuration.SaveConfiguration()) {
    std::cerr << "vyrutil: could not write " << QuotedFile(loaded.configuration.filePath) << "\n";
    return 1;
  }
  // The code with its name: bbsType = 9 (ProBoard 2.16).
  std::cout << name << " = "
            << PrintableText(config::ShownValue(
                   stored, platform::RecordBytes(loaded.configuration.mainRecord)))
            << "\n";
  return 0;
}

// ---------------------------------------------------------------------------
// select files|messages --list N | --bulletin N

int Select(const std::string& kind, std::optional<int> list, std::optional<int> bulletin) {
  const bool files = kind == "files";
  const ConfigFile code = list ? ConfigFile::ListsFile : ConfigFile::BulletinsFile;
  const int number = list ? *list : *bulletin;
  const char* what = list ? "listing" : "bulletin";
  ConfigurationSession loaded;
  if (!loaded.Hold() || !loaded.OpenAndLoad()) return 1;
  Configuration& configuration = loaded.configuration;
  const ConfigFile areas = files ? ConfigFile::FileAreasFile : ConfigFile::MsgAreasFile;
  if (!configuration.OpenConfigFile(code) || !configuration.OpenConfigFile(areas)) {
    // The file named is the one that could not be opened; the system says why.
    const platform::Result<platform::File> probe =
        platform::File::Open(configuration.filePath, "r+b", platform::Share::DenyWrite);
    CannotDo("open", configuration.filePath,
             probe ? platform::Error{0, "held by another process"} : probe.error());
    return 1;
  }
  const std::int32_t records = configuration.RecordCount(code);
  if (number < 1 || number > records) {
    std::cerr << "vyrutil: there is no " << what << " " << number << "; the " << what
              << " records are 1 to " << records << "\n";
    return 1;
  }
  if (!OnTerminal("select")) return 1;

  bool save = false;
  {
    auto screen = TerminalScreen::Open();
    if (!screen) return 1;
    editor::AreasBox box(screen->kit, configuration);
    editor::ListHead head = editor::BuildAreaList(box, configuration, files);
    // The areas are read first: the record's selection is read last, into
    // the one selection set the box works on.
    if (!configuration.ReadRecord(code, number)) {
      screen.reset();
      std::cerr << "vyrutil: cannot read " << what << " " << number << "\n";
      return 1;
    }
    editor::DrawTitleScreen(screen->kit);
    box.Run(head.get(), files ? "File areas" : "Message areas", 50);
    box.FreeList(head);
    save = screen->kit.Confirm(console::ConfirmKind::SaveChanges) == 1;
  }
  if (!save) {
    std::cerr << "vyrutil: nothing was changed\n";
    return 1;
  }
  if (!configuration.WriteRecord(code, number) || !configuration.CloseConfigFile(code)) {
    std::cerr << "vyrutil: could not write " << what << " " << number << "\n";
    return 1;
  }
  std::string selected;
  for (int area = 1; area < config::kSelectableAreas; ++area) {
    if (configuration.IsAreaSelected(area) != 0) {
      selected += (selected.empty() ? "" : " ") + std::to_string(area);
    }
  }
  std::cout << what << " " << number << " " << kind << ": " << selected << "\n";
  return 0;
}

// ---------------------------------------------------------------------------
// help [TOPIC]

constexpr const char* kHelpTopics =
    "0 system data, 11-14 system information, paths, file names, log files, 1 file manager, "
    "21-24 global file options, file areas, marking and unmarking, 2 user and message manager, "
    "31-32 enforcement and user messages, 3 bulletins, 4 file listings, 5 utilities, 6 archives, "
    "7 maintenance, 8 text files, -1 no help available";

int Help(const std::string& word) {
  // A topic is the editor's number for it; anything else is a usage error.
  std::size_t used = 0;
  int topic = 0;
  try {
    topic = std::stoi(word, &used);
  } catch (...) {
    used = 0;
  }
  if (used == 0 || used != word.size()) {
    std::cerr << "vyrutil: the help topic is a number, not " << Quoted(word)
              << "; the topics: " << kHelpTopics << "\n";
    return 2;
  }
  if (!editor::HasHelpTopic(topic)) {
    std::cerr << "vyrutil: there is no help topic " << topic << "; the topics: " << kHelpTopics
              << "\n";
    return 2;
  }
  ConfigurationSession loaded;
  if (!loaded.OpenAndLoad(ConfigurationSession::Access::ReadOnly)) return 1;
  const std::string directory = loaded.configuration.mainRecord.configDirectory.Get();
  for (std::string_view name : {editor::kHelpIndexName, editor::kManualName}) {
    const std::string path = directory + std::string(name);
    if (!platform::Exists(path)) {
      std::cerr << "vyrutil: no help: " << QuotedFile(path) << " does not exist\n";
      return 1;
    }
  }
  if (!OnTerminal("help")) return 1;
  auto screen = TerminalScreen::Open();
  if (!screen) return 1;
  editor::DrawTitleScreen(screen->kit);
  editor::OnlineBox box(screen->kit, loaded.configuration.areaSelection);
  editor::ShowHelp(screen->kit, box, directory, topic);
  return 0;
}

}  // namespace

void AddEditorCommands(CLI::App& app, CommandContext& context) {
  auto* pick = app.add_subcommand(
      "pick", "Choose the value of a coded field of the main record with its picker (terminal)");
  auto* field = pick->add_option("FIELD")->description("The field: " + FieldNames())->required();
  pick->callback([&context, field] { context.exitCode = Pick(field->as<std::string>()); });

  auto* select = app.add_subcommand(
      "select", "Mark the file or message areas of a listing or a bulletin (terminal)");
  auto* kind = select->add_option("KIND", "files or messages")
                   ->required()
                   ->check(CLI::IsMember({"files", "messages"}));
  auto* list = select->add_option("--list", "The listing record, from 1");
  auto* bulletin = select->add_option("--bulletin", "The bulletin record, from 1");
  list->excludes(bulletin);
  select->callback([&context, kind, list, bulletin] {
    if (list->count() + bulletin->count() != 1) {
      std::cerr << "vyrutil: select needs one of --list N and --bulletin N\n";
      context.exitCode = 2;
      return;
    }
    const auto number = [](CLI::Option* option) -> std::optional<int> {
      if (option->count() == 0) return std::nullopt;
      return option->as<int>();
    };
    context.exitCode = Select(kind->as<std::string>(), number(list), number(bulletin));
  });

  auto* help = app.add_subcommand("help", "Show a section of the on-line help (terminal)");
  auto* topic = help->add_option("TOPIC", "The editor's topic number (-1: no help available)")
                    ->default_val("0");
  help->callback([&context, topic] { context.exitCode = Help(topic->as<std::string>()); });
}

}  // namespace vyr::vyrutil
