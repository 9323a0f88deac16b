// vyrutil: the commands over the BBS area import. They work on the
// configuration the library finds ("VYR", else the current directory) and
// the BBS package it names; the import itself is the library's.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bbsimport/bbs_codes.hpp"
#include "bbsimport/bbs_info.hpp"
#include "bbsimport/import_drivers.hpp"
#include "commands.hpp"
#include "config/configuration.hpp"
#include "config/stored_records.hpp"
#include "configuration_session.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "editor/status_screen.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/little_endian.hpp"
#include "terminal/terminal_backend.hpp"

namespace vyr::vyrutil {
namespace {

using bbsimport::AreaOutcome;
using bbsimport::AreaReport;
using config::ConfigFile;

// Exit code of `outdated` when the BBS's areas changed since the last import.
constexpr int kOutdated = 3;

void PrintError(std::string_view text, int level) {
  if (level == -1) std::cerr << "vyrutil: " << text << "\n";
}

void AppendNumber(std::string& out, int value, std::size_t width = 0) {
  char digits[16];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendOutcome(std::string& out, const AreaReport& report) {
  switch (report.outcome) {
    case AreaOutcome::Kept:
      out += "kept";
      return;
    case AreaOutcome::Added:
      out += "new";
      return;
    case AreaOutcome::MarkedDeleted:
      out += "marked deleted";
      return;
    case AreaOutcome::Replaced:
      // The record and its settings were those of another area.
      out += "replaces ";
      AppendNumber(out, report.replacedNumber);
      out += ' ';
      console::AppendPrintableText(out, report.replacedName);
      return;
    case AreaOutcome::Changed:
      out += "changed:";
      for (std::size_t i = 0; i < report.changes.size(); ++i) {
        const bbsimport::FieldChange& change = report.changes[i];
        out.append(i == 0 ? " " : ", ").append(change.field).append(" ");
        console::AppendPrintableText(out, change.before);
        out += " -> ";
        console::AppendPrintableText(out, change.after);
      }
      return;
  }
}

// One line of the import's report: record, area number, name and what was
// done with it ("%5d %5d  %-40s  outcome", the name's width in characters).
void AppendReportLine(std::string& out, const AreaReport& report) {
  AppendNumber(out, report.recordNumber, 5);
  out += ' ';
  AppendNumber(out, report.areaNumber, 5);
  out += "  ";
  const std::size_t start = out.size();
  console::AppendPrintableText(out, report.name);
  std::size_t shown = 0;
  for (std::size_t i = start; i < out.size(); ++i) {
    shown += (static_cast<unsigned char>(out[i]) & 0xC0) != 0x80 ? 1 : 0;
  }
  if (shown < 40) out.append(40 - shown, ' ');
  out += "  ";
  AppendOutcome(out, report);
}

// A text of the package that was cut to fit: the area and the field, so
// that a path that is now wrong does not pass unseen.
void AppendCutWarning(std::string& out, bool messages, const AreaReport& report,
                      const bbsimport::CutText& cut) {
  out.append("vyrutil: warning: ").append(messages ? "message" : "file").append(" area ");
  AppendNumber(out, report.areaNumber);
  out += " (record ";
  AppendNumber(out, report.recordNumber);
  out += ", ";
  console::AppendPrintableText(out, report.name);
  out.append("): ").append(cut.field).append(" of ");
  out += std::to_string(cut.given);
  out += " characters cut to ";
  out += std::to_string(cut.kept);
}

// The report's lines (standard output) and its warnings and errors
// (standard error) while an import runs, each stream gathered and written
// in large pieces; a terminal gets every line as it comes. With the status
// screen on the terminal, everything waits until the terminal is given back.
// Once released, every line goes out as it ends, in its place among what
// the command writes itself.
class ImportOutput {
 public:
  ImportOutput() {
    immediate_[0] = isatty(STDOUT_FILENO) != 0;
    immediate_[1] = isatty(STDERR_FILENO) != 0;
  }
  ~ImportOutput() { Flush(); }
  ImportOutput(const ImportOutput&) = delete;
  ImportOutput& operator=(const ImportOutput&) = delete;

  // The text of a line is appended to the string given; the line ends here.
  std::string& Line(bool toErrors) { return pending_[toErrors ? 1 : 0]; }
  void EndLine(bool toErrors) {
    std::string& text = pending_[toErrors ? 1 : 0];
    text += '\n';
    if (!hold_ && (immediate_[toErrors ? 1 : 0] || text.size() >= kPiece)) Write(toErrors);
  }
  // Everything waits for Release (the status screen has the terminal).
  void Hold() { hold_ = true; }
  // Writes what was gathered or held (the terminal is free again).
  void Release() {
    hold_ = false;
    immediate_[0] = immediate_[1] = true;
    Flush();
  }
  void Flush() {
    Write(false);
    Write(true);
  }

 private:
  void Write(bool toErrors) {
    std::string& text = pending_[toErrors ? 1 : 0];
    if (text.empty()) return;
    std::ostream& out = toErrors ? std::cerr : std::cout;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    text.clear();
  }

  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  bool hold_ = false;
  bool immediate_[2] = {false, false};
  std::string pending_[2];
};

// The processing status screen on the terminal while an import runs: the
// package, the area being read and the errors so far. Nothing when the
// terminal cannot be taken; the terminal is given back when it ends.
class ImportStatusScreen {
 public:
  static std::unique_ptr<ImportStatusScreen> Open(const std::string& bbsName, std::string option) {
    auto backend = terminal::TerminalBackend::Open();
    if (!backend) return nullptr;
    return std::unique_ptr<ImportStatusScreen>(
        new ImportStatusScreen(std::move(backend).value(), bbsName, std::move(option)));
  }
  ~ImportStatusScreen() { backend_->Shutdown(); }
  ImportStatusScreen(const ImportStatusScreen&) = delete;
  ImportStatusScreen& operator=(const ImportStatusScreen&) = delete;

  void Show(const std::string& area, std::int32_t errors) {
    editor::StatusInfo info{option_, area};
    screen_.ShowStatus(info, errors);
    console_.Flush();
  }

 private:
  ImportStatusScreen(std::unique_ptr<terminal::TerminalBackend> backend, const std::string& bbsName,
                     std::string option)
      : backend_(std::move(backend)),
        console_(*backend_),
        screen_(console_),
        option_(std::move(option)) {
    screen_.DrawFrame(bbsName, 0);
    console_.Flush();
  }

  std::unique_ptr<terminal::TerminalBackend> backend_;
  console::ConsoleServices console_;
  editor::StatusScreen screen_;
  std::string option_;
};

int RunImport(bool messageAreas, bool pack, bool dryRun) {
  // Outlives the session, whose configuration writes through it.
  ImportOutput output;
  ConfigurationSession session;
  // Held for the whole import, the save and the pack. A dry run only
  // looks: nothing is held, the main file is opened for reading.
  if (dryRun) {
    if (!session.OpenAndLoad(ConfigurationSession::Access::ReadOnly)) return 1;
  } else if (!session.Hold() || !session.OpenAndLoad()) {
    return 1;
  }
  config::Configuration& configuration = session.configuration;
  // On a terminal the status screen shows the import as it runs; the
  // report's lines and warnings wait until the terminal is given back.
  std::unique_ptr<ImportStatusScreen> status;
  if (!dryRun && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    status = ImportStatusScreen::Open(
        configuration.BbsName(), messageAreas ? "Importing message areas" : "Importing file areas");
  }
  int counts[5] = {0, 0, 0, 0, 0};  // by AreaOutcome
  int errors = 0;
  if (status) output.Hold();
  // The configuration's own error lines take their place among the others.
  configuration.SetMessageSink([&](std::string_view text, int level) {
    output.Line(true).append(text);
    output.EndLine(true);
    if (level < 0) session.failed = true;
  });
  bbsimport::ImportOptions options;
  options.dryRun = dryRun;
  options.messages = [&](std::string_view text, int level) {
    if (level != -1) return;
    ++errors;
    output.Line(true).append("vyrutil: ").append(text);
    output.EndLine(true);
  };
  options.observer = [&](const AreaReport& report) {
    ++counts[static_cast<int>(report.outcome)];
    // The screen's cells hold code page 437, as the name is stored.
    if (status) status->Show(report.name, errors);
    AppendReportLine(output.Line(false), report);
    output.EndLine(false);
    for (const bbsimport::CutText& cut : report.cuts) {
      AppendCutWarning(output.Line(true), messageAreas, report, cut);
      output.EndLine(true);
    }
  };
  const bool ran = messageAreas ? bbsimport::ImportMsgAreas(configuration, options)
                                : bbsimport::ImportFileAreas(configuration, options);
  status.reset();
  output.Release();
  if (!ran) {
    // The reason is the error line above (the library's or the BBS reader's).
    std::cerr << "vyrutil: the " << (messageAreas ? "message" : "file") << " areas of "
              << configuration.BbsName() << " were not imported"
              << (errors == 0 && !session.failed ? " (the BBS's area file has no areas to read)"
                                                 : "")
              << "\n";
    return 1;
  }
  std::cout << (messageAreas ? "Message" : "File") << " areas of " << configuration.BbsName()
            << (dryRun ? " (dry run, nothing written)" : "") << ": "
            << counts[static_cast<int>(AreaOutcome::Kept)] << " kept, "
            << counts[static_cast<int>(AreaOutcome::Changed)] << " changed, "
            << counts[static_cast<int>(AreaOutcome::Replaced)] << " replaced, "
            << counts[static_cast<int>(AreaOutcome::Added)] << " new, "
            << counts[static_cast<int>(AreaOutcome::MarkedDeleted)] << " marked deleted\n";
  if (dryRun) return session.failed ? 1 : 0;
  // The new stamps become permanent with the main file; packing saves it too.
  if (pack) {
    if (!configuration.PackRecordFiles(false)) {
      std::cerr << "vyrutil: the areas were imported, but the record files were not packed\n";
      return 1;
    }
  } else if (!configuration.SaveConfiguration()) {
    std::cerr << "vyrutil: the new stamps could not be saved in "
              << QuotedFile(configuration.filePath) << "\n";
    return 1;
  }
  return session.failed ? 1 : 0;
}

int RunOutdated() {
  ConfigurationSession session;
  if (!session.OpenAndLoad(ConfigurationSession::Access::ReadOnly)) return 1;
  const config::Configuration& configuration = session.configuration;
  const auto settings = bbsimport::BbsSettings::From(configuration.mainRecord);
  bbsimport::BBSInfo info(PrintError);
  // The checks answer "unchanged" for a file they cannot open; here that
  // is a failure, so the stamps are taken first and compared here.
  const config::ConfigHeader& header = configuration.header;
  if (!info.TakeFileAreaStamps(settings)) return 1;
  const bool files = !(header.fileAreaTime.Get() == info.FileAreaTime() &&
                       header.fileAreaDate.Get() == info.FileAreaDate());
  if (!info.TakeMsgAreaStamps(settings)) return 1;
  const bool messages = !(header.msgAreaTime.Get() == info.MsgAreaTime() &&
                          header.msgAreaDate.Get() == info.MsgAreaDate());
  std::cout << "File areas: " << (files ? "changed" : "unchanged") << " since the last import\n"
            << "Message areas: " << (messages ? "changed" : "unchanged")
            << " since the last import\n";
  return files || messages ? kOutdated : 0;
}

// Calls print(record number, area) for every area of an area file in the
// configuration directory as it lies, from record `first` on; a file not there has no areas. False,
// with a message, when the file cannot be opened or read.
template <typename Record, typename Print>
bool ListAreas(const std::string& directory, ConfigFile code, int first, Print print) {
  platform::Result<config::StoredRecords> file = config::StoredRecords::Open(code, directory);
  if (!file) {
    CannotDo("open", directory + std::string(config::FindRecordFile(code)->fileName), file.error());
    return false;
  }
  config::StoredRecord record;
  for (;;) {
    const platform::Result<bool> got = file->Next(record);
    if (!got) {
      CannotDo("read", file->Path(), got.error());
      return false;
    }
    if (!*got) return true;
    if (record.number >= first) print(record.number, record.As<Record>());
  }
}

// The name of a code, or nothing for one its table does not know.
std::string NameOf(const platform::CodeTable& codes, std::int16_t code) {
  return std::string(codes.NameOf(code).value_or(""));
}

// A text field's characters up to its first NUL, as Get() gives them.
template <std::size_t N>
std::string_view BytesOf(const platform::Text<N>& text) {
  const std::string_view bytes(text.bytes.data(), N);
  return bytes.substr(0, bytes.find('\0'));
}

// The lines of a listing, gathered and written in large pieces: a number
// right-aligned in its width, a text left-aligned and padded with blanks to
// its width in characters (a character that UTF-8 writes in several bytes
// is one), never cut.
class Listing {
 public:
  ~Listing() { Flush(); }
  Listing& Number(int value, std::size_t width) {
    char digits[16];
    const auto length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < width) out_.append(width - length, ' ');
    out_.append(digits, length);
    return *this;
  }
  // A text of the product's files (code page 437), as PrintableText gives it.
  Listing& Printable(std::string_view bytes, std::size_t width = 0) {
    const std::size_t start = out_.size();
    console::AppendPrintableText(out_, bytes);
    Pad(start, width);
    return *this;
  }
  Listing& Text(std::string_view text, std::size_t width = 0) {
    const std::size_t start = out_.size();
    out_.append(text);
    Pad(start, width);
    return *this;
  }
  // Ends the line, without the blanks that padded its last column.
  void EndLine() {
    while (!out_.empty() && out_.back() == ' ') out_.pop_back();
    out_ += '\n';
    if (out_.size() >= kPiece) Flush();
  }
  void Flush() {
    std::cout.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }

 private:
  void Pad(std::size_t start, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = start; i < out_.size(); ++i) {
      if ((static_cast<unsigned char>(out_[i]) & 0xC0) != 0x80) ++characters;
    }
    if (characters < width) out_.append(width - characters, ' ');
  }

  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string out_;
};

// The columns of the areas' lines, within 80: record, number, name, type,
// deleted; the directory or path on the lines below, indented under the
// name and cut into pieces that fit.
constexpr std::size_t kPathIndent = 13;
constexpr std::size_t kPathPiece = 80 - kPathIndent;

void ListArea(Listing& listing, int record, int number, std::string_view name,
              std::string_view type, bool deleted, std::string_view path) {
  listing.Number(record, 5).Text(" ").Number(number, 5).Text("  ");
  listing.Printable(name, 40).Text("  ").Text(type, 17).Text("  ");
  listing.Text(deleted ? "yes" : "no").EndLine();
  // Cut by characters of the product's code page, before they become UTF-8.
  for (std::size_t at = 0; at < path.size(); at += kPathPiece) {
    listing.Text("", kPathIndent).Printable(path.substr(at, kPathPiece)).EndLine();
  }
}

int RunAreas(const std::string& which, bool json) {
  // Named before the library makes the configuration directory current.
  const std::string directory = config::Configuration::ConfigDirectory();
  // A mistyped "VYR" would list no areas as if there were none, and a
  // damaged configuration none of its own: the main file is loaded first.
  {
    ConfigurationSession session;
    if (!session.OpenAndLoad(ConfigurationSession::Access::ReadOnly)) return 1;
  }
  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  bool ok = true;
  if (which != "messages") {
    nlohmann::ordered_json& list = result["fileAreas"] = nlohmann::ordered_json::array();
    Listing listing;
    if (!json) {
      listing.Text(
          "File areas\n  Rec  Area  Name                                      Type"
          "               Del\n"
          "             Download directory\n");
    }
    ok = ListAreas<config::FileAreaRecord>(
             directory, ConfigFile::FileAreasFile, 1,
             [&](int number, const config::FileAreaRecord& area) {
               if (json) {
                 // The numbers as they are stored, fields named as `show` names them.
                 list.push_back(
                     {{"record", number},
                      {"bbsAreaNumber", area.bbsAreaNumber.Get()},
                      {"name", PrintableText(BytesOf(area.name))},
                      {"storageType", area.storageType.Get()},
                      {"deleted", area.deleted.Get() != 0},
                      {"downloadDirectory", PrintableText(BytesOf(area.downloadDirectory))},
                      {"fileListPath", PrintableText(BytesOf(area.fileListPath))}});
                 return;
               }
               ListArea(listing, number, area.bbsAreaNumber.Get(), BytesOf(area.name),
                        NameOf(config::kFileBaseTypes, area.storageType), area.deleted.Get() != 0,
                        BytesOf(area.downloadDirectory));
             }) &&
         ok;
  }
  if (which != "files") {
    nlohmann::ordered_json& list = result["messageAreas"] = nlohmann::ordered_json::array();
    Listing listing;
    if (!json) {
      listing.Text(
          "Message areas\n  Rec Board  Name                                      Type"
          "               Del\n"
          "             Path\n");
    }
    ok = ListAreas<config::MsgAreaRecord>(
             directory, ConfigFile::MsgAreasFile, 1,
             [&](int number, const config::MsgAreaRecord& area) {
               if (json) {
                 list.push_back({{"record", number},
                                 {"board", area.board.Get()},
                                 {"name", PrintableText(BytesOf(area.name))},
                                 {"baseType", area.baseType.Get()},
                                 {"deleted", area.deleted.Get() != 0},
                                 {"path", PrintableText(BytesOf(area.path))}});
                 return;
               }
               ListArea(listing, number, area.board.Get(), BytesOf(area.name),
                        NameOf(config::kMsgBaseTypes, area.baseType), area.deleted.Get() != 0,
                        BytesOf(area.path));
             }) &&
         ok;
  }
  if (json && ok) std::cout << result.dump(2) << "\n";
  return ok ? 0 : 1;
}

}  // namespace

void AddImportCommands(CLI::App& app, CommandContext& context) {
  auto* importing = app.add_subcommand(
      "import", "Import the file or message areas of the configured BBS package");
  auto* kind = importing->add_option("kind", "files or messages")
                   ->required()
                   ->check(CLI::IsMember({"files", "messages"}));
  auto* pack = importing->add_flag("--pack")->description(
      "Pack the record files afterwards (drops the areas marked deleted)");
  auto* dryRun = importing->add_flag("--dry-run")
                     ->description("Print what the import would do, and write nothing");
  dryRun->excludes(pack);
  importing->callback([&context, kind, pack, dryRun] {
    context.exitCode =
        RunImport(kind->as<std::string>() == "messages", pack->count() > 0, dryRun->count() > 0);
  });

  auto* outdated = app.add_subcommand(
      "outdated", "Tell whether the BBS's areas changed since the last import (exit code 3 if so)");
  outdated->callback([&context] { context.exitCode = RunOutdated(); });

  auto* areas = app.add_subcommand("areas", "List the product's file and message areas");
  auto* which = areas->add_option("kind", "files or messages (default: both)")
                    ->default_val("both")
                    ->check(CLI::IsMember({"files", "messages", "both"}));
  auto* json = areas->add_flag("--json")->description(
      R"(Print JSON for scripts: {"fileAreas": [...], "messageAreas": [...]})");
  areas->callback([&context, which, json] {
    context.exitCode = RunAreas(which->as<std::string>(), json->count() > 0);
  });
}

}  // namespace vyr::vyrutil
