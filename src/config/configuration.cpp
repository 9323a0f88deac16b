#include "config/configuration.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/change_journal.hpp"
#include "config/config_defaults.hpp"
#include "config/field_catalogue.hpp"
#include "config/record_bytes.hpp"
#include "console/console_services.hpp"
#include "platform/ascii.hpp"
#include "platform/durable_files.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/record_io.hpp"
#include "platform/result.hpp"
#include "platform/string_tools.hpp"
#include "platform/system.hpp"

namespace vyr::config {
Configuration::Configuration(console::ConsoleServices& console)
    : console_(console), exitProgram_([](int code) { std::exit(code); }) {
  areaSelection = AreaSelection{};
  for (std::size_t i = 0; i < bitMasks.size(); ++i) {
    bitMasks[i] = static_cast<std::uint16_t>(1u << i);
  }
  // Kept whole, however long: cutting it would name another program.
  commandProcessor = platform::AsciiUpper(platform::GetEnvironment("COMSPEC").value_or("CMD.EXE"));
}

std::string Configuration::ConfigDirectory() {
  std::string directory = platform::GetEnvironment("VYR").value_or("");
  platform::StringTools::StripBackslash(directory);
  if (!directory.empty()) platform::AddDirectorySeparator(directory);
  return directory;
}

void Configuration::AnchorConfigDirectory() {
  const std::optional<std::string> vyr = platform::GetEnvironment("VYR");
  if (!vyr || vyr->empty() || vyr->front() == '/' || vyr->front() == '\\' ||
      !platform::SplitPath(*vyr).drive.empty()) {
    return;
  }
  std::string anchored = platform::CurrentDirectory();
  if (anchored.empty() || anchored.back() != '/') anchored += '/';
  anchored += *vyr;
  (void)setenv("VYR", anchored.c_str(), 1);
}

std::string Configuration::EnterConfigDirectory(bool upperCase) {
  const std::optional<std::string> vyr = platform::GetEnvironment("VYR");
  // A "VYR" set to nothing (possible on hosts, never on the product's own
  // systems, where setting it empty removes it) counts as not set: it would
  // otherwise name the root directory (a lone backslash).
  if (!vyr || vyr->empty()) return {};
  std::string directory = upperCase ? platform::AsciiUpper(*vyr) : *vyr;
  platform::StringTools::StripBackslash(directory);
  if (!platform::SplitPath(directory).drive.empty()) {
    toolbox_.ChangeToDirectory(directory);
  } else if (!directory.empty()) {
    // A host path without a drive letter: packing and the upgrade work on
    // bare names, so the directory must become current all the same.
    (void)platform::ChangeDirectory(directory);
  }
  // A host path keeps its own separator: /tmp/cfg/ names /TMP/CFG/CONFIG.VYR.
  platform::AddDirectorySeparator(directory);
  return directory;
}

bool Configuration::Opened(int index, platform::Result<platform::File> opened) {
  streamFailed_[index] = false;
  streamWritten_[index] = false;
  streamCreated_[index] = false;
  if (!opened) {
    streams_[index].reset();
    return false;
  }
  streams_[index].emplace(std::move(*opened));
  // A record file written in place is synced when it is closed.
  if (index > 0) streams_[index]->SetWriteBehind(true);
  return true;
}

platform::Result<void> Configuration::Hold() {
  if (hold_) return platform::Success();
  const std::string directory = EnterConfigDirectory(false);
  if (!directory.empty() && !platform::IsDirectory(directory)) {
    return platform::SystemError(ENOENT);
  }
  platform::Result<platform::DirectoryLock> lock = platform::DirectoryLock::Take(directory);
  if (!lock) return lock.error();
  hold_.emplace(std::move(*lock));
  // What an interrupted run began is finished before anything else is
  // read or written; its temporary files are the journal's to use.
  const platform::Result<bool> recovered = ChangeJournal::Recover();
  if (!recovered) {
    hold_.reset();
    return recovered.error();
  }
  RemoveLeftovers();
  return platform::Success();
}

void Configuration::Release() {
  hold_.reset();
}

bool Configuration::EnsureHeld() {
  if (hold_) return true;
  const platform::Result<void> held = Hold();
  if (held) return true;
  const std::string directory = ConfigDirectory();
  const std::string shown =
      directory.empty() ? std::string("the current directory") : "'" + directory + "'";
  if (held.error().code == EBUSY) {
    toolbox_.LogMessage("! The configuration in " + shown + " is " + platform::kInUseText, -1);
  } else if (held.error().code == 0) {
    toolbox_.LogMessage("! " + held.error().text, -1);
  } else {
    toolbox_.LogMessage(
        "! Unable to hold the configuration in " + shown + " - (" + held.error().text + ")", -1);
  }
  return false;
}

// Temporary files of the configuration's own names whose run was
// interrupted: nobody else writes them while the configuration is held.
// The fixed names of earlier versions of the product go as well.
void Configuration::RemoveLeftovers() {
  static constexpr const char* kFixedNames[] = {"NEWCFG.$$$",   "CONFIG.$$$",   "LISTS.$$$",
                                                "FILEAREA.$$$", "BULLETIN.$$$", "MSGAREA.$$$"};
  for (const platform::FoundEntry& found : platform::FindFiles("*.$$$", platform::kHidden)) {
    std::string base;
    bool ours =
        platform::IsTemporaryName(found.name, &base) && ChangeJournal::IsConfigurationName(base);
    // Copies of earlier versions, beside their target as "<name>.<pid>.$$$".
    if (!ours && found.name.size() > 4) {
      const std::string stem = found.name.substr(0, found.name.size() - 4);
      const std::size_t dot = stem.rfind('.');
      ours = dot != std::string::npos && dot + 1 < stem.size() &&
             stem.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
             ChangeJournal::IsConfigurationName(stem.substr(0, dot));
    }
    for (const char* fixed : kFixedNames) {
      ours = ours || platform::AsciiUpper(found.name) == fixed;
    }
    if (ours) (void)platform::DeleteFile(found.name);
  }
}

bool Configuration::CreateConfiguration() {
  for (std::optional<platform::File>& stream : streams_) stream.reset();
  const std::string directory = EnterConfigDirectory(true);
  filePath = directory + std::string(kMainFileName);
  // The record names the directory as "VYR" has it, upper-cased, with a
  // separator appended unless it ends in one (unlike the file names above,
  // no trailing backslash is taken away first).
  std::string prefix;
  if (const std::optional<std::string> vyr = platform::GetEnvironment("VYR");
      vyr && !vyr->empty()) {
    prefix = platform::AsciiUpper(*vyr);
    platform::AddDirectorySeparator(prefix);
  }

  ConfigRecord record;
  if (!MakeDefaultConfigRecord(prefix, record)) {
    toolbox_.LogMessage("! The configuration directory '" + prefix + "' is too long", -1);
    return false;
  }
  if (!EnsureHeld()) return false;
  ConfigHeader newHeader{};
  newHeader.version = kConfigVersion;

  // The new main file is written whole beside the old one first: only when
  // that succeeded are the old configuration files given up.
  const auto unchanged = [this](std::string_view what, std::string_view path,
                                const platform::Error& error) {
    toolbox_.LogMessage(platform::UnableToLine(what, path, error) + "; nothing was changed", -1);
    return false;
  };
  platform::Result<platform::ReplacementFile> fresh = platform::ReplacementFile::Begin(filePath);
  if (!fresh) return unchanged("create", filePath, fresh.error());
  platform::Result<void> written = platform::WriteWholeRecord(fresh->file(), newHeader);
  if (written) written = platform::WriteWholeRecord(fresh->file(), record);
  if (written) written = fresh->Keep();
  if (!written) return unchanged("write", filePath, written.error());
  // Being a new file, it has a new file's permissions (none of a read-only
  // old one).
  (void)platform::SetReadOnly(fresh->TemporaryPath(), false);

  // One change puts the new main file in place and takes every other
  // configuration file away, read-only ones too.
  // The journal names files as they are called in the directory: the
  // main file by the name its rename will replace, so that it is never
  // among the files taken away (a name looked up again could come out
  // otherwise when the directory cannot be read).
  ChangeJournal change;
  const std::optional<std::string> mainHost = platform::ResolvePath(filePath);
  const std::string mainName = mainHost ? BareName(*mainHost) : std::string(kMainFileName);
  change.Rename(BareName(fresh->TemporaryPath()), mainName);
  const platform::Result<std::vector<platform::FoundEntry>> old =
      platform::SearchFiles(directory + "*.VYR", 0);
  if (!old) {
    (void)platform::DeleteFile(fresh->TemporaryPath());
    return unchanged("read", directory.empty() ? "." : directory, old.error());
  }
  for (const platform::FoundEntry& found : *old) {
    if (found.name != mainName) change.Delete(found.name);
  }
  if (const platform::Result<void> committed = change.Commit(); !committed) {
    if (ChangeJournal::Pending()) {
      toolbox_.LogMessage(
          "! " + committed.error().text + "; the new configuration is finished by the next run",
          -1);
    } else {
      toolbox_.LogMessage("! " + committed.error().text + "; nothing was changed", -1);
    }
    return false;
  }
  if (!Opened(0, platform::File::Open(filePath, "r+b",
                                      {.share = platform::Share::DenyReadWrite,
                                       .noFollow = true,
                                       .regularOnly = true}))) {
    return false;
  }
  mainFilePath_ = filePath;
  header = newHeader;
  mainRecord = record;
  return streams_[0]->Seek(0, platform::SeekFrom::Start).ok();
}

bool Configuration::OpenConfigFile(ConfigFile code) {
  CloseConfigFile(code);
  const int index = StreamIndex(code);
  filePath = EnterConfigDirectory(false);
  if (index < 0) return false;
  const RecordFileInfo* info = FindRecordFile(code);
  filePath += info ? info->fileName : kMainFileName;
  if (info && !EnsureHeld()) return false;

  // Never through a symbolic link: the configuration's files are written
  // in place, and a link would carry the writes to whatever it names.
  const platform::File::OpenOptions options{
      .share = platform::Share::DenyWrite, .noFollow = true, .regularOnly = true};
  platform::Result<platform::File> opened = platform::File::Open(filePath, "r+b", options);
  bool created = false;
  if (!opened && opened.error().code == ENOENT && info) {
    // Only a file that is not there is made; an existing one is never cut.
    platform::File::OpenOptions create = options;
    create.exclusive = true;
    opened = platform::File::Open(filePath, "w+b", create);
    created = opened.ok();
  }
  if (!opened) {
    // A missing main file is the caller's to report.
    if (info || opened.error().code != ENOENT) {
      platform::Error error = opened.error();
      if (error.code == ELOOP) error.text = "it is a symbolic link";
      toolbox_.LogMessage(platform::UnableToLine("open", filePath, error), -1);
    }
    Opened(index, std::move(opened));
    return false;
  }
  Opened(index, std::move(opened));
  if (!info) mainFilePath_ = filePath;
  platform::File& stream = *streams_[index];
  const platform::Result<std::int64_t> measured = stream.Length();
  if (!measured) {
    toolbox_.LogMessage(platform::UnableToLine("read", filePath, measured.error()), -1);
    streams_[index].reset();
    return false;
  }
  const std::int64_t length = *measured;
  if (!info) {
    // Nothing to load from an empty main file, and no default to give it.
    if (length <= 0) {
      streams_[index].reset();
      return false;
    }
    return true;
  }
  const auto size = static_cast<std::int64_t>(info->RecordSize());
  std::int64_t count = length / size;
  if (count == 0) {
    // The default record goes to the disk with whatever else is written
    // before the file is closed (a new file with its directory entry): an
    // empty file left by a power loss before then gets it again here.
    if (!AppendRecord(code, false) || !streams_[index]->Flush()) {
      toolbox_.LogMessage(
          platform::UnableToLine("write", filePath, platform::Failure("the default record")), -1);
      streams_[index].reset();
      return false;
    }
    streamCreated_[index] = created;
    count = stream.Length().value_or(0) / size;
  }
  if (code == ConfigFile::FileAreasFile) --count;
  recordCount[index - 1] = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
  return true;
}

platform::Result<void> Configuration::OpenMainFileForReading() {
  CloseConfigFile(ConfigFile::MainFile);
  filePath = EnterConfigDirectory(false) + std::string(kMainFileName);
  // Only a regular file: a FIFO in its place would never give its bytes.
  platform::Result<platform::File> opened = platform::File::Open(
      filePath, "rb", {.share = platform::Share::DenyWrite, .regularOnly = true});
  if (!opened) return opened.error();
  if (opened->Length().value_or(0) <= 0) return platform::Failure("the file is empty");
  Opened(0, std::move(opened));
  mainFilePath_ = filePath;
  return platform::Success();
}

bool Configuration::CloseConfigFile(ConfigFile code) {
  const int index = StreamIndex(code);
  if (index < 0 || !streams_[index]) return true;
  platform::File& stream = *streams_[index];
  platform::Result<void> ok = streamWritten_[index] ? stream.Sync() : platform::Success();
  const platform::Result<void> closed = stream.Close();
  if (ok && !closed) ok = closed;
  // A file made by this open has its name put on the disk too.
  if (ok && streamCreated_[index]) ok = platform::SyncDirectory(EnterConfigDirectory(false));
  streams_[index].reset();
  streamWritten_[index] = false;
  streamCreated_[index] = false;
  if (ok) return true;
  const RecordFileInfo* info = FindRecordFile(code);
  toolbox_.LogMessage(
      platform::UnableToLine("write", info ? info->fileName : kMainFileName, ok.error()), -1);
  return false;
}

bool Configuration::IsOpen(ConfigFile code) const {
  const int index = StreamIndex(code);
  return index >= 0 && streams_[index].has_value();
}

std::int32_t Configuration::RecordCount(ConfigFile code) const {
  const int index = StreamIndex(code);
  return index > 0 ? recordCount[index - 1] : 0;
}

void Configuration::EndProgram(int code) {
  CloseConfigFile(ConfigFile::MainFile);
  console_.SetCursorShape(console::CursorShape::Normal);
  console_.Flush();
  std::fflush(stdout);
  exitProgram_(code);
}

bool Configuration::LoadConfiguration() {
  if (!streams_[0]) return false;
  platform::File& stream = *streams_[0];
  const std::int64_t length = stream.Length().value_or(0);
  ConfigHeader loadedHeader{};
  const bool haveHeader = stream.Seek(0, platform::SeekFrom::Start).ok() &&
                          platform::ReadWholeRecord(stream, loadedHeader).ok();
  if (haveHeader && loadedHeader.version.Get() != kConfigVersion) {
    console_.ClearWindow();
    std::printf("\n\n! '%s' is for an older version.  Aborting.\n", filePath.c_str());
    std::printf("Run 'ZERURO2 -UPGRADE' to upgrade the configuration.\n");
    EndProgram(1);
    return false;
  }
  ConfigRecord loaded{};
  if (!haveHeader || !platform::ReadWholeRecord(stream, loaded).ok()) {
    // A cut file would load as zeros and later be saved over what is left.
    console_.ClearWindow();
    std::printf("\n\n! '%s' is damaged: %lld of %zu bytes.  Aborting.\n", filePath.c_str(),
                static_cast<long long>(length), kConfigFileSize);
    EndProgram(1);
    return false;
  }
  header = loadedHeader;
  mainRecord = loaded;
  changeChecksum = ComputeChangeChecksum();

  // Cut at the first ';' of the text: a NUL in its place, every other byte
  // of the field as it was (a field without one is not touched).
  std::array<char, 11>& characters = mainRecord.extendedDescriptionChars.bytes;
  auto* const textEnd = std::find(characters.begin(), characters.end(), '\0');
  if (auto* const semicolon = std::find(characters.begin(), textEnd, ';'); semicolon != textEnd) {
    *semicolon = '\0';
  }
  if (mainRecord.dateSeparator.Get() == 0) mainRecord.dateSeparator = '-';
  SetBbsName();
  return true;
}

void Configuration::SetBbsName() {
  if (std::optional<std::string> name = BbsDisplayName(mainRecord.bbsType)) bbsName = *name;
}

void Configuration::SetUtilityDefaults() {
  config::SetUtilityDefaults(mainRecord);
}

std::uint32_t Configuration::ComputeChangeChecksum() const {
  const auto record = platform::EncodeRecord(mainRecord);
  const auto head = platform::EncodeRecord(header);
  return fileutil::Toolbox::RawCrcOfBlock(record) + fileutil::Toolbox::RawCrcOfBlock(head);
}

int Configuration::IsAreaSelected(int area) const {
  if (area < 0 || area >= kSelectableAreas) return 0;
  const std::uint16_t word = areaSelection.words[area / 16];
  return toolbox_.HasBit(word, bitMasks[area % 16]) ? 1 : 0;
}

void Configuration::ToggleArea(int area) {
  if (area < 0 || area >= kSelectableAreas) return;
  std::uint16_t word = areaSelection.words[area / 16];
  toolbox_.ToggleBits(word, bitMasks[area % 16]);
  areaSelection.words[area / 16] = word;
}

// ---------------------------------------------------------------------------
// Record files

std::span<std::uint8_t> Configuration::DefinitionBytes(ConfigFile code) {
  return WithRecordType(code, std::span<std::uint8_t>{},
                        [this](auto type) { return BytesOf(CurrentRecord(type)); });
}

bool Configuration::IsDeleted(ConfigFile code) {
  return WithRecordType(code, false,
                        [this](auto type) { return CurrentRecord(type).deleted.Get() != 0; });
}

void Configuration::ResetRecord(ConfigFile code) {
  const std::span<std::uint8_t> bytes = DefinitionBytes(code);
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  const RecordFileInfo* info = FindRecordFile(code);
  if (info && info->hasSelection) areaSelection = AreaSelection{};
  if (code == ConfigFile::ListsFile) {
    listRecord.entryFormat.Set(kDefaultEntryFormat);
    listRecord.maximumAge = 30;
  } else if (code == ConfigFile::BulletinsFile) {
    bulletinRecord.maximumEntries = 10;
  }
}

bool Configuration::TransferRecord(ConfigFile code, int number, bool write) {
  const RecordFileInfo* info = FindRecordFile(code);
  const int index = StreamIndex(code);
  if (!info || index < 0 || !streams_[index] || number < 0) return false;
  platform::File& file = *streams_[index];
  bool& failed = streamFailed_[index];
  const auto size = static_cast<std::int64_t>(info->RecordSize());
  std::int64_t position = 0;
  if (code == ConfigFile::FileAreasFile) {
    position = number * size;
  } else if (number > 0) {
    position = (number - 1) * size;
  }
  if (!file.Seek(position, platform::SeekFrom::Start)) {
    failed = true;
    return false;
  }
  const std::span<std::uint8_t> definition = DefinitionBytes(code);
  if (write) {
    streamWritten_[index] = true;
    if (WriteWhole(file, definition, failed) && info->hasSelection) {
      WriteWhole(file, BytesOf(areaSelection), failed);
    }
  } else if (ReadWhole(file, definition, failed) && info->hasSelection) {
    ReadWhole(file, BytesOf(areaSelection), failed);
  }
  // A short read at the end of the file is not an error.
  return !failed;
}

bool Configuration::ReadRecord(ConfigFile code, int number) {
  return TransferRecord(code, number, false);
}

bool Configuration::VisitRecords(ConfigFile code, int first, const RecordVisitor& visit) {
  const RecordFileInfo* info = FindRecordFile(code);
  const int index = StreamIndex(code);
  if (!info || index < 0 || !streams_[index] || first < 0) return false;
  platform::File& file = *streams_[index];
  bool& failed = streamFailed_[index];
  const std::size_t size = info->RecordSize();
  const int origin = code == ConfigFile::FileAreasFile ? 0 : 1;  // the number of the first record
  const std::int64_t position =
      std::max<std::int64_t>(first - origin, 0) * static_cast<std::int64_t>(size);
  if (!file.Seek(position, platform::SeekFrom::Start)) {
    failed = true;
    return false;
  }
  // Blocks small enough to stay in the cache while they are looked at.
  constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
  std::vector<std::uint8_t> block(std::max<std::size_t>(1, kBlockBytes / size) * size);
  int number = std::max(first, origin);
  for (;;) {
    const platform::Result<std::size_t> got = file.Read(block.data(), block.size());
    if (!got) {
      failed = true;
      return false;
    }
    for (std::size_t at = 0; at + size <= *got; at += size) {
      if (!visit(number++,
                 std::span<const std::uint8_t>(block.data() + at, info->definitionSize))) {
        return true;
      }
    }
    if (*got < block.size()) return true;  // the end of the file
  }
}

bool Configuration::WriteRecord(ConfigFile code, int number) {
  return TransferRecord(code, number, true);
}

bool Configuration::AppendRecord(ConfigFile code, bool keep) {
  const RecordFileInfo* info = FindRecordFile(code);
  const int index = StreamIndex(code);
  if (!info || index < 0 || !streams_[index]) return false;
  if (!keep) ResetRecord(code);
  platform::File& file = *streams_[index];
  bool& failed = streamFailed_[index];
  streamWritten_[index] = true;
  // After the last whole record, where the record's number says it is.
  const auto size = static_cast<std::int64_t>(info->RecordSize());
  const platform::Result<std::int64_t> length = file.Length();
  if (!length || !file.Seek(*length / size * size, platform::SeekFrom::Start)) failed = true;
  if (!failed && WriteWhole(file, DefinitionBytes(code), failed) && info->hasSelection) {
    WriteWhole(file, BytesOf(areaSelection), failed);
  }
  ++recordCount[index - 1];
  return !failed;
}

bool Configuration::SaveConfiguration() {
  if (!streams_[0]) return false;
  if (!EnsureHeld()) return false;
  const std::string path = mainFilePath_.empty() ? filePath : mainFilePath_;
  const auto unsaved = [&](const platform::Error& error) {
    toolbox_.LogMessage(platform::UnableToLine("write", path, error), -1);
    return false;
  };
  platform::File& main = *streams_[0];
  platform::Result<platform::ReplacementFile> fresh = platform::ReplacementFile::Begin(path);
  if (!fresh) return unsaved(fresh.error());
  platform::File& out = fresh->file();
  platform::Result<void> written = platform::WriteWholeRecord(out, header);
  if (written) written = platform::WriteWholeRecord(out, mainRecord);
  // Whatever follows header and record in the old file stays.
  if (written) {
    const platform::Result<std::int64_t> length = main.Length();
    if (!length) {
      written = length.error();
    } else if (*length > static_cast<std::int64_t>(kConfigFileSize)) {
      if (platform::Result<void> moved =
              main.Seek(static_cast<std::int64_t>(kConfigFileSize), platform::SeekFrom::Start);
          !moved) {
        written = moved;
      } else {
        const auto rest = static_cast<std::uint64_t>(*length) - kConfigFileSize;
        const platform::File::CopyOutcome copied = out.CopyFrom(main, rest);
        if (copied.end != platform::File::CopyEnd::Done &&
            copied.end != platform::File::CopyEnd::SourceEnded) {
          written = copied.error;
        }
      }
    }
  }
  if (written) written = fresh->Commit();
  if (!written) return unsaved(written.error());
  // The stream goes on with the new file, held as the old one was.
  platform::Result<platform::File> reopened = platform::File::Open(
      path, "r+b", {.share = platform::Share::DenyWrite, .noFollow = true, .regularOnly = true});
  if (!reopened) {
    streams_[0].reset();
    return unsaved(reopened.error());
  }
  streams_[0].emplace(std::move(*reopened));
  return true;
}

// Copies the whole records of `source` whose `deleted` field is 0 to
// `packed`, reading the source in large blocks of whole records and writing
// each run of live records that lie together in one piece (a record cut
// short at the end is dropped). False, with the reason in `trouble`, when
// the source cannot be read or the copy written. `block` is the memory the
// records are read into.
bool Configuration::CopyLiveRecords(const RecordFileInfo& info, platform::File& source,
                                    platform::File& packed, std::vector<std::uint8_t>& block,
                                    platform::Error& trouble) {
  const std::size_t size = info.RecordSize();
  const std::optional<FieldInfo> deleted = FindField(*info.catalogue, "deleted");
  if (size == 0 || !deleted) {
    trouble = platform::Failure("the file's records have no deletion mark");
    return false;
  }
  constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
  block.resize(std::max<std::size_t>(1, kBlockBytes / size) * size);
  for (;;) {
    const platform::Result<std::size_t> got = source.Read(block.data(), block.size());
    if (!got) {
      trouble = platform::Failure("the file cannot be read");
      return false;
    }
    const std::size_t whole = *got - *got % size;
    std::size_t run = 0;  // where the run of live records being gathered starts
    for (std::size_t at = 0; at <= whole; at += size) {
      const bool live =
          at < whole && ReadInteger(*deleted, std::span<const std::uint8_t>(block).subspan(
                                                  at, info.definitionSize)) == 0;
      if (live) continue;
      if (at > run) {
        if (platform::Result<void> wrote = packed.Write(block.data() + run, at - run); !wrote) {
          trouble = wrote.error();
          return false;
        }
      }
      run = at + size;
    }
    if (*got < block.size()) break;  // the end of the file
  }
  if (platform::Result<void> flushed = packed.Flush(); !flushed) {
    trouble = flushed.error();
    return false;
  }
  return true;
}

bool Configuration::PackRecordFiles(bool skipSave) {
  if (!EnsureHeld()) return false;
  if (!skipSave && !SaveConfiguration()) return false;
  const auto fail = [&](std::string_view what, std::string_view path, platform::Error error) {
    if (error.code == ELOOP) error.text = "it is a symbolic link";
    toolbox_.LogMessage(platform::UnableToLine(what, path, error), -1);
    return false;
  };
  // Every packed copy is written first, each held open with its source,
  // and then each in turn put on the disk and in its file's place: the
  // disk writes the later copies while the earlier ones are synced. A file
  // that cannot be packed ends it; the files before it are replaced.
  struct Packing {
    std::string name;
    platform::File source;
    platform::ReplacementFile packed;
  };
  std::vector<Packing> packings;
  const auto commitAll = [&] {
    for (Packing& packing : packings) {
      if (const platform::Result<void> committed = packing.packed.Commit(); !committed) {
        return fail("replace", packing.name, committed.error());
      }
    }
    return true;
  };
  std::vector<std::uint8_t> block;  // the blocks of records read, for every file
  for (const RecordFileInfo& info : kRecordFiles) {
    const std::string name(info.fileName);
    platform::Result<platform::File> source = platform::File::Open(
        name, "rb", {.share = platform::Share::DenyWrite, .noFollow = true, .regularOnly = true});
    if (!source) {
      // Only a file that is not there has nothing to pack.
      if (source.error().code == ENOENT) continue;
      commitAll();
      return fail("open", name, source.error());
    }
    platform::Result<platform::ReplacementFile> packed = platform::ReplacementFile::Begin(name);
    if (!packed) {
      commitAll();
      return fail("create", name, packed.error());
    }
    platform::Error trouble;  // why the packed copy is not complete
    if (!CopyLiveRecords(info, *source, packed->file(), block, trouble)) {
      packed->Abandon();
      commitAll();
      return fail("write the packed copy of", name, trouble);
    }
    packings.push_back({name, std::move(*source), std::move(*packed)});
  }
  return commitAll();
}

void Configuration::PrintInRed(const std::string& text) {
  console_.SetForeground(console::kLightRed);
  console_.PrintText(text);
  console_.SetForeground(console::kLightGrey);
}

}  // namespace vyr::config
