// vyrutil: the commands over the configuration store. They work on the
// configuration directory the library finds ("VYR", else the current
// directory) and go through the library's own operations; only `show`
// reads the record files itself, so that looking changes nothing.

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "config/configuration.hpp"
#include "config/field_catalogue.hpp"
#include "config/stored_records.hpp"
#include "configuration_session.hpp"
#include "console/code_page_437.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/little_endian.hpp"
#include "platform/path.hpp"
#include "record_json.hpp"

namespace vyr::vyrutil {
namespace {

using config::ConfigFile;
using config::Configuration;

// ---------------------------------------------------------------------------
// Records shown: the text form and JSON (record_json.hpp), each record
// written as it is read, in large pieces.

// The text form: each field as `show` names it, its value as the user reads
// it (the name of a code, the date of a stamp beside the number).
void PrintFields(OutputPieces& out, const config::RecordCatalogue& catalogue,
                 std::span<const std::uint8_t> record, std::string_view indent) {
  std::string line;
  config::ForEachValueField(catalogue,
                            [&](const std::string& path, const config::FieldInfo& field) {
                              line.assign(indent).append(path).append(": ");
                              console::AppendPrintableText(line, config::ShownValue(field, record));
                              line += '\n';
                              out.Append(line);
                            });
}

// The areas whose bit is on in a selection, as a JSON array on one line.
std::string SelectedAreasLine(std::span<const std::uint8_t> selection) {
  std::string areas = "[";
  for (int area = 0; area < config::kSelectableAreas; ++area) {
    if (IsSelected(selection, area)) {
      if (areas.size() > 1) areas += ',';
      areas += std::to_string(area);
    }
  }
  return areas + "]";
}

void PrintRecord(OutputPieces& out, const config::RecordCatalogue& catalogue,
                 const config::RecordView& record) {
  out.Append("[" + std::to_string(record.number) + "]" + (record.deleted ? " (deleted)\n" : "\n"));
  PrintFields(out, catalogue, record.definition, "  ");
  if (!record.selection.empty()) {
    out.Append("  selectedAreas: " + SelectedAreasLine(record.selection) + "\n");
  }
}

// Every whole record of a record file as it lies, shown as it is read:
// looking creates nothing, and only one record is held at a time. False,
// with the reason, when the file cannot be opened or read (what was shown
// before stays shown).
bool ShowRecords(const config::RecordFileInfo& info, bool json) {
  const std::string path = Configuration::ConfigDirectory() + std::string(info.fileName);
  platform::Result<config::StoredRecords> file =
      config::StoredRecords::Open(info.code, Configuration::ConfigDirectory());
  if (!file) {
    CannotDo("read", path, file.error());
    return false;
  }
  OutputPieces out(std::cout);
  bool any = false;
  config::RecordView record;
  for (;;) {
    const platform::Result<bool> got = file->Next(record);
    if (!got) {
      out.Flush();
      CannotDo("read", path, got.error());
      return false;
    }
    if (!*got) break;
    if (json) {
      out.Append(any ? ",\n  " : "[\n  ");
      WriteStoredRecordJson(out, *info.catalogue, record, 2);
    } else {
      PrintRecord(out, *info.catalogue, record);
    }
    any = true;
  }
  if (json) out.Append(any ? "\n]\n" : "[]\n");
  return true;
}

// ---------------------------------------------------------------------------
// The configuration as the commands find it; the library's error lines
// go to standard error and make the command fail.
struct Session : ConfigurationSession {};

bool OpenAndLoad(Session& session,
                 ConfigurationSession::Access access = ConfigurationSession::Access::ReadWrite) {
  return session.OpenAndLoad(access);
}

// ---------------------------------------------------------------------------
// set: every field of the main record that holds a value, named as `show`
// prints it; texts as typed on the command line (UTF-8).

bool SetField(const config::FieldInfo& field, config::ConfigRecord& record,
              const std::string& value) {
  std::optional<std::string> typed = value;
  if (field.type == config::FieldType::Text) typed = console::Utf8ToCp437(value);
  return typed && config::SetFromText(field, platform::RecordBytes(record), *typed);
}

std::string SettableFields() {
  std::string names;
  for (const std::string& name : config::FieldNamePatterns(config::kConfigRecordCatalogue)) {
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

// ---------------------------------------------------------------------------

bool ExistingConfiguration() {
  return platform::Exists(MainFilePath());
}

int RunCreate(bool force) {
  // Held before anything is asked: a configuration in use is said at once.
  Session session;
  if (!session.Hold()) return 1;
  if (ExistingConfiguration() && !force) {
    if (!isatty(STDIN_FILENO)) {
      std::cerr << "vyrutil: '" << HostName(MainFilePath())
                << "' exists; a new configuration would discard it and every record file. "
                   "Use --force to do so without asking.\n";
      return 1;
    }
    std::cerr << "A new configuration discards '" << HostName(MainFilePath())
              << "' and every other configuration file.\nGo on? [y/N] ";
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y") {
      std::cerr << "vyrutil: nothing was changed\n";
      return 1;
    }
  }
  if (!session.configuration.CreateConfiguration()) {
    // The library's line says what failed and whether anything changed.
    std::cerr << "vyrutil: could not create a configuration in '"
              << (Configuration::ConfigDirectory().empty()
                      ? std::string(".")
                      : HostName(Configuration::ConfigDirectory()))
              << "' (the directory must exist, be writable and fit 33 characters)\n";
    return 1;
  }
  if (!session.configuration.CloseConfigFile(ConfigFile::MainFile)) return 1;
  std::cout << "Created " << HostName(session.configuration.filePath) << "\n";
  return 0;
}

int RunShow(const std::string& section, bool json) {
  Session session;
  // Looking changes nothing, so a read-only configuration can be shown.
  if (!OpenAndLoad(session, ConfigurationSession::Access::ReadOnly)) return 1;
  const Configuration& configuration = session.configuration;
  const auto show = [json](const config::RecordCatalogue& catalogue,
                           std::span<const std::uint8_t> record) {
    OutputPieces out(std::cout);
    if (json) {
      WriteRecordJson(out, catalogue, record, 0);
      out.Append("\n");
    } else {
      PrintFields(out, catalogue, record, "");
    }
  };
  if (section == "main") {
    show(config::kConfigRecordCatalogue, platform::RecordBytes(configuration.mainRecord));
    return 0;
  }
  if (section == "header") {
    show(config::kConfigHeaderCatalogue, platform::RecordBytes(configuration.header));
    return 0;
  }
  static const std::map<std::string, ConfigFile> codes = {
      {"lists", ConfigFile::ListsFile},
      {"archives", ConfigFile::DatedArchivesFile},
      {"enforce", ConfigFile::EnforceFile},
      {"logs", ConfigFile::LogsFile},
      {"fileareas", ConfigFile::FileAreasFile},
      {"bulletins", ConfigFile::BulletinsFile},
      {"usermsgs", ConfigFile::UserMessagesFile},
      {"msgareas", ConfigFile::MsgAreasFile},
      {"maint", ConfigFile::MaintFile}};
  return ShowRecords(*config::FindRecordFile(codes.at(section)), json) ? 0 : 1;
}

// The fields that name a directory, by the names the catalogue gives them.
bool NamesADirectory(std::string_view name) {
  const std::string_view last = name.substr(name.find_last_of('.') + 1);
  return last == "directory" || last.ends_with("Directory");
}

// A directory that is set but will not serve: one that does not exist, or
// one named relative to wherever a program happens to start. The value is
// stored all the same (the directory may come later); the user is told.
void WarnOfDirectory(std::string_view name, const std::string& value) {
  if (value.empty()) return;
  const bool rooted =
      platform::SplitPath(value).drive.size() == 2 || value.front() == '\\' || value.front() == '/';
  if (!rooted) {
    // Whether it exists depends on where a program starts: not asked.
    std::cerr << "vyrutil: warning: " << name << " " << Quoted(value)
              << " is relative: it names another directory for each directory a program starts "
                 "in; give it from the root (C:\\BBS\\ or /srv/bbs/)\n";
  } else if (!platform::IsDirectory(value)) {
    std::cerr << "vyrutil: warning: " << name << " " << Quoted(value)
              << " is no directory that exists (set all the same)\n";
  }
}

int RunSet(const std::string& name, const std::vector<std::string>& words) {
  const std::optional<config::FieldInfo> field =
      config::FindField(config::kConfigRecordCatalogue, name);
  if (!field || field->type == config::FieldType::Float) {
    std::cerr << "vyrutil: " << Quoted(name)
              << " is not a field that can be set; the fields: " << SettableFields() << "\n";
    return 2;
  }
  std::string value;
  for (const std::string& word : words) value += (value.empty() ? "" : " ") + word;
  // Tried on a copy first, so that a refused value writes nothing at all.
  config::ConfigRecord trial{};
  if (!SetField(*field, trial, value)) {
    std::cerr << "vyrutil: " << Quoted(value) << " is not a value of " << name
              << "; accepted: " << config::AcceptedValues(*field) << "\n";
    return 2;
  }
  if (field->type == config::FieldType::Text && NamesADirectory(name)) {
    WarnOfDirectory(name, value);
  }
  Session session;
  if (!session.Hold() || !OpenAndLoad(session)) return 1;
  SetField(*field, session.configuration.mainRecord, value);
  // Saved whole or not at all: the exit code says which.
  if (!session.configuration.SaveConfiguration()) {
    std::cerr << "vyrutil: could not write '" << HostName(session.configuration.filePath) << "'\n";
    return 1;
  }
  return session.configuration.CloseConfigFile(ConfigFile::MainFile) ? 0 : 1;
}

int RunPack() {
  Session session;
  // Held from before the main file is read until the last file is packed.
  if (!session.Hold()) return 1;
  if (!OpenAndLoad(session)) return 1;  // packing an older layout would cut its records apart
  session.configuration.CloseConfigFile(ConfigFile::MainFile);
  const bool packed = session.configuration.PackRecordFiles(true);
  return packed && !session.failed ? 0 : 1;
}

int RunUpgrade() {
  const std::string path = HostName(MainFilePath());
  if (!ExistingConfiguration()) {
    std::cerr << "vyrutil: no configuration to upgrade: '" << path << "' does not exist\n";
    return 1;
  }
  if (config::InspectMainFile(MainFilePath()).length == 0) {
    std::cerr << "vyrutil: no configuration to upgrade: '" << path << "' is empty\n";
    return 1;
  }
  Session session;
  // Holding it finishes an upgrade that was interrupted.
  if (!session.Hold()) return 1;
  if (!session.configuration.OpenConfigFile(ConfigFile::MainFile)) {
    if (!session.failed) CannotOpenForWriting(MainFilePath());
    return 1;
  }
  const bool upgraded = session.configuration.UpgradeConfiguration();
  CopyConsoleToStandardError(session.console);
  // A record file that is not there is passed over with its message, as
  // the upgrade always has; anything else that failed fails the command.
  return upgraded ? 0 : 1;
}

}  // namespace

void AddConfigCommands(CLI::App& app, CommandContext& context) {
  auto* create =
      app.add_subcommand("create", "Start a new, default configuration (discards the old one)");
  auto* force =
      create->add_flag("--force")->description("Discard an existing configuration without asking");
  create->callback([&context, force] { context.exitCode = RunCreate(force->count() > 0); });

  auto* show = app.add_subcommand("show", "Show the main record, the header or a record file");
  auto* section =
      show->add_option("section", "What to show (default: main)")
          ->default_val("main")
          ->check(CLI::IsMember({"main", "header", "lists", "archives", "enforce", "logs",
                                 "fileareas", "bulletins", "usermsgs", "msgareas", "maint"}));
  auto* json = show->add_flag("--json")->description("Print JSON for scripts");
  show->callback([&context, section, json] {
    context.exitCode = RunShow(section->as<std::string>(), json->count() > 0);
  });

  auto* set = app.add_subcommand(
      "set", "Set a field of the main record; exit 2 when field or value is refused");
  auto* field = set->add_option("field", "Field name as 'show main' prints it")->required();
  // The words live as long as the callback that reads them.
  auto words = std::make_shared<std::vector<std::string>>();
  set->add_option("value", *words, "The new value (several words are joined by blanks)")
      ->required();
  set->callback(
      [&context, field, words] { context.exitCode = RunSet(field->as<std::string>(), *words); });

  auto* pack = app.add_subcommand("pack", "Drop the deleted records from every record file");
  pack->callback([&context] { context.exitCode = RunPack(); });

  auto* upgrade =
      app.add_subcommand("upgrade", "Bring a version 8 or 9 configuration to the current layout");
  upgrade->callback([&context] { context.exitCode = RunUpgrade(); });
}

}  // namespace vyr::vyrutil
