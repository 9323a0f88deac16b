// vyrutil: the commands over the BBS area import. They work on the
// configuration the library finds ("VYR", else the current directory) and
// the BBS package it names; the import itself is the library's.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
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

// Calls print(record number, area's bytes) for every area of an area file
// in the configuration directory as it lies, from record `first` on; a file
// not there has no areas. False, with a message, when the file cannot be
// opened or read.
template <typename Print>
bool ListAreas(const std::string& directory, ConfigFile code, int first, Print print) {
  platform::Result<config::StoredRecords> file = config::StoredRecords::Open(code, directory);
  if (!file) {
    CannotDo("open", directory + std::string(config::FindRecordFile(code)->fileName), file.error());
    return false;
  }
  config::RecordView record;
  for (;;) {
    const platform::Result<bool> got = file->Next(record);
    if (!got) {
      CannotDo("read", file->Path(), got.error());
      return false;
    }
    if (!*got) return true;
    if (record.number >= first) print(record.number, record.definition);
  }
}

// A text field of a record's bytes, up to its first NUL, where it lies.
template <typename Record, std::size_t N>
std::string_view TextAt(std::span<const std::uint8_t> record, platform::Text<N> Record::*,
                        std::size_t offset) {
  const std::string_view bytes(reinterpret_cast<const char*>(record.data()) + offset,
                               std::min(N, record.size() - std::min(offset, record.size())));
  return bytes.substr(0, bytes.find('\0'));
}

// A number field of a record's bytes (the bytes the record lacks are 0).
template <typename Record, typename T>
T NumberAt(std::span<const std::uint8_t> record, platform::LittleEndian<T> Record::*,
           std::size_t offset) {
  using Unsigned = std::make_unsigned_t<T>;
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(T) && offset + i < record.size(); ++i) {
    value = static_cast<Unsigned>(value | Unsigned{record[offset + i]} << (8 * i));
  }
  return static_cast<T>(value);
}

// A field of an area's layout, read straight from the area's bytes.
#define VYR_AREA_TEXT(bytes, Record, member) \
  TextAt(bytes, &Record::member, offsetof(Record, member))
#define VYR_AREA_NUMBER(bytes, Record, member) \
  NumberAt(bytes, &Record::member, offsetof(Record, member))

// The glyph of every byte of the product's code page as UTF-8 (what
// PrintableText gives), each in four bytes with its length, so that a text
// is converted by fixed-size copies. Every byte shows as one character.
struct Glyph {
  char bytes[4];
  std::uint8_t size;
};
const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> glyphs{};
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
      const std::string_view utf8 = console::Cp437ToUtf8(static_cast<std::uint8_t>(byte));
      const std::size_t size = std::min(utf8.size(), sizeof glyphs[byte].bytes);
      std::memcpy(glyphs[byte].bytes, utf8.data(), size);
      glyphs[byte].size = static_cast<std::uint8_t>(size);
    }
    return glyphs;
  }();
  return table;
}

// The pieces of a listing's lines, written at a cursor (Listing::Line makes
// the room).
void PutBlanks(char*& at, std::size_t count) {
  std::memset(at, ' ', count);
  at += count;
}
void PutText(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}
// A number right-aligned in its width.
void PutNumber(char*& at, int value, std::size_t width) {
  char digits[16];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) PutBlanks(at, width - length);
  PutText(at, std::string_view(digits, length));
}
// Whether eight bytes are all printable ASCII (0x20 to 0x7E), each its own
// glyph.
bool AllPlain(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const std::uint64_t below = (eight - 0x20 * kOnes) & ~eight;  // a byte under 0x20
  const std::uint64_t del = eight ^ (0x7F * kOnes);
  const std::uint64_t isDel = (del - kOnes) & ~del;  // a byte of 0x7F
  return ((eight | below | isDel) & kHigh) == 0;
}

// A text of the product's files (code page 437) as UTF-8; four bytes of
// room for each of its bytes.
void PutGlyphs(char*& at, std::string_view bytes) {
  const std::array<Glyph, 256>& glyphs = Glyphs();
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Runs of plain text go eight bytes at a time.
    if (bytes.size() - i >= 8) {
      std::uint64_t eight = 0;  // the test is the same in either byte order
      std::memcpy(&eight, bytes.data() + i, 8);
      if (AllPlain(eight)) {
        std::memcpy(at, bytes.data() + i, 8);
        at += 8;
        i += 8;
        continue;
      }
    }
    const Glyph& glyph = glyphs[static_cast<unsigned char>(bytes[i++])];
    std::memcpy(at, glyph.bytes, sizeof glyph.bytes);
    at += glyph.size;
  }
}
// The characters of a UTF-8 text (a character written in several bytes is one).
std::size_t CharactersOf(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}
// A text of `characters` characters padded with blanks to a width, never cut.
void PutPadded(char*& at, std::string_view text, std::size_t characters, std::size_t width) {
  PutText(at, text);
  if (characters < width) PutBlanks(at, width - characters);
}
void PutGlyphsPadded(char*& at, std::string_view bytes, std::size_t width) {
  PutGlyphs(at, bytes);
  if (bytes.size() < width) PutBlanks(at, width - bytes.size());
}

// The lines of a listing, gathered and written in large pieces.
class Listing {
 public:
  Listing() : out_(kPiece + kRoom, '\0') {}
  ~Listing() { Flush(); }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // Text as it is, lines and all.
  void Text(std::string_view text) {
    char* at = Line(text.size());
    PutText(at, text);
    used_ = static_cast<std::size_t>(at - out_.data());
  }
  // Where a line of at most `room` bytes is written.
  char* Line(std::size_t room) {
    if (out_.size() - used_ < room + 1) out_.resize(used_ + room + 1 + kRoom);
    return out_.data() + used_;
  }
  // Ends the line written up to `end`, without the blanks that padded its
  // last column.
  void EndLine(const char* end) {
    auto length = static_cast<std::size_t>(end - out_.data());
    while (length > 0 && out_[length - 1] == ' ') --length;
    out_[length] = '\n';
    used_ = length + 1;
    if (used_ >= kPiece) Flush();
  }
  void Flush() {
    std::cout.write(out_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  static constexpr std::size_t kRoom = 4096;
  std::string out_;
  std::size_t used_ = 0;
};

// The columns of the areas' lines, within 80: record, number, name, type,
// deleted; the directory or path on the lines below, indented under the
// name and cut into pieces that fit.
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kTypeWidth = 17;
constexpr std::size_t kPathIndent = 13;
constexpr std::size_t kPathPiece = 80 - kPathIndent;

// The name of an area's type (its code's) with its width in characters;
// areas of one type follow one another, so the last one is kept.
class TypeNames {
 public:
  explicit TypeNames(const platform::CodeTable& codes) : codes_(codes) {}
  std::pair<std::string_view, std::size_t> Of(std::int16_t code) {
    if (!known_ || code != code_) {
      name_ = codes_.NameOf(code).value_or("");
      characters_ = CharactersOf(name_);
      code_ = code;
      known_ = true;
    }
    return {name_, characters_};
  }

 private:
  const platform::CodeTable& codes_;
  bool known_ = false;
  std::int16_t code_ = 0;
  std::string_view name_;
  std::size_t characters_ = 0;
};

void ListArea(Listing& listing, int record, int number, std::string_view name,
              std::pair<std::string_view, std::size_t> type, bool deleted, std::string_view path) {
  char* at =
      listing.Line(16 + 4 * name.size() + kNameWidth + 2 + type.first.size() + kTypeWidth + 5);
  PutNumber(at, record, 5);
  PutBlanks(at, 1);
  PutNumber(at, number, 5);
  PutBlanks(at, 2);
  PutGlyphsPadded(at, name, kNameWidth);
  PutBlanks(at, 2);
  PutPadded(at, type.first, type.second, kTypeWidth);
  PutBlanks(at, 2);
  PutText(at, deleted ? "yes" : "no");
  listing.EndLine(at);
  // Cut by characters of the product's code page, before they become UTF-8.
  for (std::size_t from = 0; from < path.size(); from += kPathPiece) {
    const std::string_view piece = path.substr(from, kPathPiece);
    at = listing.Line(kPathIndent + 4 * piece.size());
    PutBlanks(at, kPathIndent);
    PutGlyphs(at, piece);
    listing.EndLine(at);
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
    using Area = config::FileAreaRecord;
    TypeNames types(config::kFileBaseTypes);
    const auto print = [&](int number, std::span<const std::uint8_t> area) {
      const std::int16_t storageType = VYR_AREA_NUMBER(area, Area, storageType);
      const bool deleted = VYR_AREA_NUMBER(area, Area, deleted) != 0;
      if (json) {
        // The numbers as they are stored, fields named as `show` names them.
        list.push_back(
            {{"record", number},
             {"bbsAreaNumber", VYR_AREA_NUMBER(area, Area, bbsAreaNumber)},
             {"name", PrintableText(VYR_AREA_TEXT(area, Area, name))},
             {"storageType", storageType},
             {"deleted", deleted},
             {"downloadDirectory", PrintableText(VYR_AREA_TEXT(area, Area, downloadDirectory))},
             {"fileListPath", PrintableText(VYR_AREA_TEXT(area, Area, fileListPath))}});
        return;
      }
      ListArea(listing, number, VYR_AREA_NUMBER(area, Area, bbsAreaNumber),
               VYR_AREA_TEXT(area, Area, name), types.Of(storageType), deleted,
               VYR_AREA_TEXT(area, Area, downloadDirectory));
    };
    ok = ListAreas(directory, ConfigFile::FileAreasFile, 1, print) && ok;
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
    using Area = config::MsgAreaRecord;
    TypeNames types(config::kMsgBaseTypes);
    const auto print = [&](int number, std::span<const std::uint8_t> area) {
      const std::int16_t baseType = VYR_AREA_NUMBER(area, Area, baseType);
      const bool deleted = VYR_AREA_NUMBER(area, Area, deleted) != 0;
      if (json) {
        list.push_back({{"record", number},
                        {"board", VYR_AREA_NUMBER(area, Area, board)},
                        {"name", PrintableText(VYR_AREA_TEXT(area, Area, name))},
                        {"baseType", baseType},
                        {"deleted", deleted},
                        {"path", PrintableText(VYR_AREA_TEXT(area, Area, path))}});
        return;
      }
      ListArea(listing, number, VYR_AREA_NUMBER(area, Area, board), VYR_AREA_TEXT(area, Area, name),
               types.Of(baseType), deleted, VYR_AREA_TEXT(area, Area, path));
    };
    ok = ListAreas(directory, ConfigFile::MsgAreasFile, 1, print) && ok;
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
