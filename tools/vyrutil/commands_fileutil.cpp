// vyrutil: the commands over the fileutil library: check values, archive
// tests, tracking records and file time stamps. Paths are in the product's
// form (drive letters through VYR_DRIVES; without it C: is the root).

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "config/configuration.hpp"
#include "configuration_session.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/durable_files.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/string_tools.hpp"

namespace vyr::vyrutil {
namespace {

using fileutil::Toolbox;

// The digit count is a minimum, padded with zeros and never a cut: 0x1F with 4 digits gives
// "001F". A 32-bit value has at most 8 hexadecimal digits, so the buffer holds the widths used
// here, 4 and 8, with their NUL.
std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

void CannotOpen(const std::string& path, const platform::Error& error) {
  CannotDo("open", path, error);
}

// A count of bytes or of anything else that cannot be negative, said in
// words when it is (the parser's own range check would print the largest
// number it knows in full).
std::string NotNegative(const std::string& text) {
  std::size_t used = 0;
  long long value = 0;
  try {
    // Base 0 takes the base from the prefix, so "0x10" is 16 and "010" is 8. A text without digits
    // and a number beyond long long both throw, and both get the same answer.
    value = std::stoll(text, &used, 0);
  } catch (...) {
    return "must be a whole number, 0 or more";
  }
  // stoll stops at the first character it cannot use: "12x" converts to 12 with only 2 of its 3
  // characters used, and is refused here.
  if (used != text.size()) return "must be a whole number, 0 or more";
  // To the option parser an empty string from a validator means that the text is accepted.
  return value < 0 ? "must be 0 or more" : "";
}

// A regular file opened for reading, or the message why it cannot be.
platform::Result<platform::File> OpenForReading(const std::string& path) {
  platform::Result<platform::File> file =
      platform::File::Open(path, "rb", {.share = platform::Share::DenyNone, .regularOnly = true});
  // The message is already written when the caller sees the failed result, so callers only return
  // their exit code.
  if (!file) CannotOpen(path, file.error());
  return file;
}

// --- crc -------------------------------------------------------------------

struct CrcArguments {
  // Must be a key of TextCrcs(): the default does not pass through the option's check before
  // RunCrc looks it up.
  std::string kind = "Crc32OfText";
  std::vector<std::string> texts;
  std::string file;
  std::int64_t offset = 0;
};

// One table serves both the choices that --kind accepts and the lookup in RunCrc, so a kind added
// here is known to both. It is built on the first call and kept. The functions share one
// signature; the lambda captures nothing and therefore converts to the same pointer type.
const std::map<std::string, std::uint32_t (*)(std::string_view)>& TextCrcs() {
  static const std::map<std::string, std::uint32_t (*)(std::string_view)> kinds = {
      {"Crc32OfText", &Toolbox::Crc32OfText},
      {"Crc32OfName", &Toolbox::Crc32OfName},
      {"RawCrcOfUpperName", &Toolbox::RawCrcOfUpperName},
      {"RawCrcOfLowerName", &Toolbox::RawCrcOfLowerName},
      {"RawCrcOfBlock",
       [](std::string_view text) {
         return Toolbox::RawCrcOfBlock(
             {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
       }},
  };
  return kinds;
}

// Returns 0 when the values were printed, 1 when the file cannot be opened and 2 when neither a
// text nor a file was given. An empty --file counts as no file and falls through to the texts.
int RunCrc(const CrcArguments& args) {
  if (!args.file.empty()) {
    platform::Result<platform::File> file = OpenForReading(args.file);
    if (!file) return 1;
    std::cout << Hex(Toolbox::RawCrcOfStream(&*file, args.offset), 8) << "\n";
    return 0;
  }
  if (args.texts.empty()) {
    std::cerr << "vyrutil crc: give one or more texts, or --file PATH\n";
    return 2;
  }
  // at() throws for an unknown name; the IsMember check on --kind keeps such names from getting
  // here.
  const auto crc = TextCrcs().at(args.kind);
  for (const std::string& text : args.texts) std::cout << Hex(crc(text), 8) << "\n";
  return 0;
}

void AddCrc(CLI::App& app, CommandContext& context) {
  // The options write into this object when the command line is parsed, after this function has
  // returned. The callback's copy of the shared pointer keeps it alive until then; the context is
  // captured by reference and must outlive the parse. The other Add functions here work the same
  // way.
  auto args = std::make_shared<CrcArguments>();
  CLI::App* command = app.add_subcommand(
      "crc", "Check values: one line of eight hexadecimal digits per text, or of a file");
  std::vector<std::string> kinds;
  for (const auto& [name, function] : TextCrcs()) kinds.push_back(name);
  command->add_option("--kind", args->kind, "The check value of the texts (default Crc32OfText)")
      ->check(CLI::IsMember(kinds));
  CLI::Option* texts = command->add_option("TEXT", args->texts, "Texts, their bytes as given");
  CLI::Option* file = command->add_option(
      "--file", args->file, "RawCrcOfStream of a file: the register after its bytes, not inverted");
  // An offset without --file is a parse error, so RunCrc does not have to deal with one that
  // belongs to no file.
  command->add_option("--offset", args->offset, "Where in the file to start (with --file)")
      ->check(CLI::Validator(NotNegative, "NUMBER"))
      ->needs(file);
  file->excludes(texts);
  command->callback([args, &context] { context.exitCode = RunCrc(*args); });
}

// --- archive -----------------------------------------------------------------

struct ArchiveArguments {
  std::vector<std::string> paths;
  bool json = false;
};

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// A file that cannot be opened does not end the run: it still gets its line or JSON object, the
// later paths follow, and the exit code stays 1 from then on.
int RunArchive(const ArchiveArguments& args) {
  nlohmann::ordered_json results = nlohmann::ordered_json::array();
  int exitCode = 0;
  for (const std::string& path : args.paths) {
    const fileutil::ArchiveType type = Toolbox::ArchiveTypeOfName(path);
    // The tests answer false for a file they cannot open; the reason is
    // found out here so that the line can say it.
    const platform::Result<platform::File> probe = platform::File::Open(
        path, "rb", {.share = platform::Share::DenyWrite, .regularOnly = true});
    // The probe lives to the end of the loop's turn, so the file is still held open, with writers
    // denied, while the three tests below run.
    const bool opened = probe.ok();
    const bool secured = Toolbox::IsSecuredArchive(path);
    const bool multiVolume = Toolbox::IsMultiVolume(path);
    const bool selfExtracting = Toolbox::IsSelfExtracting(path);
    if (!opened) {
      exitCode = 1;
      CannotOpen(path, probe.error());
    }
    if (args.json) {
      // The keys keep this order because the JSON type is the ordered one. The type goes out as
      // its number here, while the text line gives its name.
      results.push_back({{"path", path},
                         {"type", static_cast<int>(type)},
                         {"secured", secured},
                         {"multiVolume", multiVolume},
                         {"selfExtracting", selfExtracting},
                         {"opened", opened}});
      continue;
    }
    std::cout << path << ": type " << fileutil::ArchiveTypeName(type) << ", secured "
              << YesNo(secured) << ", multi-volume " << YesNo(multiVolume) << ", self-extracting "
              << YesNo(selfExtracting);
    if (!opened) std::cout << " (could not be opened)";
    std::cout << "\n";
  }
  // Printed once after the loop, so that the output is a single array; messages about files that
  // did not open have gone to standard error by then.
  if (args.json) std::cout << results.dump(2) << "\n";
  return exitCode;
}

void AddArchive(CLI::App& app, CommandContext& context) {
  auto args = std::make_shared<ArchiveArguments>();
  CLI::App* command = app.add_subcommand(
      "archive",
      "Archive type by name and the content tests: authenticity stamp, volume, self-extracting");
  command->add_option("PATH", args->paths, "Archive or program files")->required();
  command->add_flag("--json", args->json,
                    "One JSON array of {path, type, secured, multiVolume, selfExtracting, opened}");
  command->callback([args, &context] { context.exitCode = RunArchive(*args); });
}

// --- track -------------------------------------------------------------------

struct TrackArguments {
  std::vector<std::string> names;
  std::uint16_t set = 0;
  // Owned by the parser's command; RunTrack asks it whether --set was given.
  const CLI::Option* setOption = nullptr;
  std::string directory;
};

// The five done-flags of a tracking record; nothing else may be set.
constexpr std::uint16_t kDoneFlags = 1 | 2 | 4 | 8 | 16;

// The validator of --set. Base 0 allows "0x1F" as well as "31". The mask test refuses bits outside
// the five flags: 5 (1 + 4) passes, while 32 leaves 32 after the mask and is refused.
std::string DoneFlags(const std::string& text) {
  std::size_t used = 0;
  long value = -1;
  try {
    // When this throws, value keeps its -1, and that is what refuses an empty text, whose length
    // equals the used count of 0.
    value = std::stol(text, &used, 0);
  } catch (...) {
    used = 0;
  }
  if (used == text.size() && value >= 0 && (value & ~long{kDoneFlags}) == 0) return "";
  return Quoted(text) +
         " is no set of done-flags: 1 scanned, 2 description imported, 4 exported, 8 comment, "
         "16 converted, or a sum of them (0 to 31)";
}

// --dir; else the directory the configuration is opened from ("VYR", else
// the current directory), so that a copied configuration keeps its own
// tracking file rather than writing into the directory its main record
// names.
std::string TrackingDirectory(const TrackArguments& args) {
  if (args.directory.empty()) return config::Configuration::ConfigDirectory();
  std::string directory = args.directory;
  // RunTrack puts the file name directly behind the directory, with no separator of its own, so
  // the directory has to end in one.
  platform::StringTools::AddBackslash(directory);
  return directory;
}

int RunTrack(const TrackArguments& args) {
  const std::string directory = TrackingDirectory(args);
  // Flags of 0 mark nothing, so leaving out --set and giving --set 0 both come to a plain lookup.
  const std::uint16_t flags = args.setOption->count() > 0 ? args.set : 0;
  // Looked up, and with --set marked, in one hold of the file for all names.
  const std::vector<std::string_view> names(args.names.begin(), args.names.end());
  // The views point into args.names, which outlives the call. The records are in the order of the
  // names, so record i belongs to name i; the loop below and the error message both depend on
  // that.
  const fileutil::TrackingMarks marks = Toolbox::MarkTrackingNames(directory, names, flags);
  std::string lines;
  for (std::size_t i = 0; i < marks.records.size(); ++i) {
    const fileutil::TrackingRecord& record = marks.records[i];
    // A record numbered 12 with flags 1 and 4 gives "12 0x0005 " and then the name as it was
    // typed.
    lines += std::to_string(record.number.Get()) + " 0x" + Hex(record.doneFlags.Get(), 4) + " " +
             args.names[i] + "\n";
  }
  // Written before the error is looked at, so that names finished ahead of a failure still show
  // their numbers.
  std::cout << lines;
  if (marks.error) {
    const std::string file = directory + fileutil::kTrackingFileName;
    const platform::Error& error = *marks.error;
    // A sharing refusal and a read-only file both answer EACCES.
    const platform::Result<unsigned> attributes = platform::GetAttributes(file);
    // If the attributes cannot be read either, the file counts as not read-only, and EACCES is
    // then reported as a file in use.
    const bool readOnly = attributes && (*attributes & platform::kReadOnly) != 0;
    std::cout.flush();
    // The count of finished records is the index of the name that failed: after two records it is
    // args.names[2], the third name.
    std::cerr << "vyrutil: cannot look up " << Quoted(args.names[marks.records.size()]) << " in "
              << QuotedFile(file) << " - ("
              << (error.code == EACCES && !readOnly ? platform::kInUseText
                  : error.code == ELOOP             ? "it is a symbolic link"
                                                    : error.text.c_str())
              << ")\n";
    return 1;
  }
  return 0;
}

void AddTrack(CLI::App& app, CommandContext& context) {
  auto args = std::make_shared<TrackArguments>();
  CLI::App* command = app.add_subcommand(
      "track", "Looks names up in TRACKING.VYR (adding new ones): prints number, done-flags, name");
  command->add_option("NAME", args->names, "File names, compared without regard to case")
      ->required();
  args->setOption =
      command
          ->add_option("--set", args->set,
                       "Done-flags to add and write back: 1 scanned, 2 description imported, "
                       "4 exported, 8 comment, 16 converted, or their sum (0x.. for hexadecimal)")
          ->check(CLI::Validator(DoneFlags, "FLAGS"));
  command->add_option("--dir", args->directory,
                      "Directory of TRACKING.VYR (default: the configuration's own directory)");
  command->callback([args, &context] { context.exitCode = RunTrack(*args); });
}

// --- stamp -------------------------------------------------------------------

struct StampArguments {
  std::uint32_t seconds = 0;
  const CLI::Option* secondsOption = nullptr;
  std::string file;
};

// Both sources end in one packed value, date in the upper 16 bits and time in the lower, and the
// whole output is derived from it. Returns 1 when the file or its stamp cannot be read, 2 when no
// source was given.
int RunStamp(const StampArguments& args) {
  std::uint32_t packed = 0;
  if (!args.file.empty()) {
    const platform::Result<platform::File> file = OpenForReading(args.file);
    if (!file) return 1;
    const platform::Result<platform::PackedDateTime> stamp = file->GetTimeStamp();
    if (!stamp) {
      CannotDo("read the time stamp of", args.file, stamp.error());
      return 1;
    }
    // Widened before the shift, so that a date from 0x8000 up (the years from 2044) fills the top
    // bit of an unsigned value.
    packed = static_cast<std::uint32_t>(stamp->date) << 16 | stamp->time;
  } else if (args.secondsOption->count() > 0) {
    // Chosen by whether SECONDS was given, not by its value, because 0 is a valid second count.
    packed = Toolbox::SecondsToFileTime(args.seconds);
  } else {
    std::cerr << "vyrutil stamp: give SECONDS or --file PATH\n";
    return 2;
  }
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  char fields[64];
  // The date holds 7 bits of years since 1980, 4 of month and 5 of day; the time holds 5 bits of
  // hours, 6 of minutes and 5 of two-second steps. 0x58214A30 gives 2024-01-01 09:17:32, the last
  // 16 steps doubled. The fields are shown unchecked: a packed 0 prints 1980-00-00 00:00:00.
  std::snprintf(fields, sizeof fields, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9),
                (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F, 2 * (time & 0x1F));
  std::cout << "Packed 0x" << Hex(packed, 8) << " (date 0x" << Hex(date, 4) << ", time 0x"
            << Hex(time, 4) << ")\n"
            << "DateTime " << fields << "\n"
            << "FileDayNumber " << Toolbox::FileDayNumber(packed) << "\n"
            << "FileTimeSeconds " << Toolbox::FileTimeSeconds(packed) << "\n";
  return 0;
}

void AddStamp(CLI::App& app, CommandContext& context) {
  auto args = std::make_shared<StampArguments>();
  CLI::App* command = app.add_subcommand(
      "stamp",
      "Packed file date and time of a second count (or of a file), with its day and second "
      "counts");
  CLI::Option* seconds = command->add_option(
      "SECONDS", args->seconds, "Seconds since 1 January 1970 as the file day numbers count them");
  // Kept because the number alone cannot tell a given 0 from the default.
  args->secondsOption = seconds;
  command->add_option("--file", args->file, "A file whose last-write stamp to show")
      ->excludes(seconds);
  command->callback([args, &context] { context.exitCode = RunStamp(*args); });
}

}  // namespace

// An empty `only` registers all four commands. Otherwise just the one with exactly that name is
// added, and a name not in the table adds nothing and raises no error.
void AddFileutilCommands(CLI::App& app, CommandContext& context, std::string_view only) {
  const std::pair<std::string_view, void (*)(CLI::App&, CommandContext&)> commands[] = {
      {"crc", AddCrc}, {"archive", AddArchive}, {"track", AddTrack}, {"stamp", AddStamp}};
  for (const auto& [name, add] : commands) {
    if (only.empty() || only == name) add(app, context);
  }
}

}  // namespace vyr::vyrutil
