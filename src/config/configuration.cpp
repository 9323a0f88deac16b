#include "config/configuration.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config_defaults.hpp"
#include "config/record_bytes.hpp"
#include "console/string_tools.hpp"
#include "platform/ascii.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/record_io.hpp"
#include "platform/result.hpp"
#include "platform/system.hpp"

namespace vyr::config {
namespace {

// Where the new main file is written whole before the old configuration
// files are deleted; it does not match "*.VYR".
constexpr const char* kNewMainFileName = "CONFIG.$$$";

// BBS package display names by BbsType; empty entries name no package.
constexpr std::array<const char*, 18> kBbsNames = {
    "RemoteAccess 2.02",
    "SuperBBS 1.17",
    "QuickBBS 2.76",
    "RemoteAccess 2.50",
    "RemoteAccess 1.11",
    "QuickBBS 2.85/Hudson",
    "QuickBBS 2.85/GoldBase",
    nullptr,
    "Concord 0.01",
    "ProBoard 2.16",
    "LoraBBS 2.40",
    "Maximus 2.02",
    "Maximus 3.01",
    "LoraBBS 2.99",
    nullptr,
    "EzyCom 1.20/1.48g",
    "Telegard 3.02",
    "Telegard 3.09g",
};

}  // namespace

std::optional<std::string> BbsDisplayName(int bbsType) {
  if (bbsType < 0 || bbsType >= static_cast<int>(kBbsNames.size()) ||
      kBbsNames[bbsType] == nullptr) {
    return std::nullopt;
  }
  return std::string(kBbsNames[bbsType]);
}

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
  console::StringTools::StripBackslash(directory);
  if (!directory.empty()) platform::AddDirectorySeparator(directory);
  return directory;
}

std::string Configuration::EnterConfigDirectory(bool upperCase) {
  const std::optional<std::string> vyr = platform::GetEnvironment("VYR");
  // A "VYR" set to nothing (possible on hosts, never on the product's own
  // systems, where setting it empty removes it) counts as not set: it would
  // otherwise name the root directory (a lone backslash).
  if (!vyr || vyr->empty()) return {};
  std::string directory = upperCase ? platform::AsciiUpper(*vyr) : *vyr;
  console::StringTools::StripBackslash(directory);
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
  if (!opened) {
    streams_[index].reset();
    return false;
  }
  streams_[index].emplace(std::move(*opened));
  return true;
}

bool Configuration::CreateConfiguration() {
  for (std::size_t i = 0; i < streams_.size(); ++i) streams_[i].reset();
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
  ConfigHeader newHeader{};
  newHeader.version = kConfigVersion;

  // The new main file is written whole under another name first: only when
  // that succeeded are the old configuration files given up.
  const std::string newPath = directory + kNewMainFileName;
  {
    platform::Result<platform::File> file =
        platform::File::Open(newPath, "w+b", platform::Share::DenyReadWrite);
    if (!file) {
      toolbox_.LogMessage(platform::UnableToLine("create", newPath, file.error()), -1);
      return false;
    }
    platform::Result<void> written = platform::WriteWholeRecord(*file, newHeader);
    if (written) written = platform::WriteWholeRecord(*file, record);
    const platform::Result<void> closed = file->Close();
    if (written && !closed) written = closed;
    if (!written) {
      toolbox_.LogMessage(platform::UnableToLine("write", newPath, written.error()), -1);
      (void)platform::DeleteFile(newPath);
      return false;
    }
  }
  // The new main file replaces the old one in one rename, so that a complete
  // "CONFIG.VYR", old or new, exists at every instant, and a failure here
  // has changed nothing. Being a new file, it has a new file's permissions
  // (none of a read-only old one).
  if (const platform::Result<void> moved = platform::ReplaceFile(newPath, filePath); !moved) {
    toolbox_.LogMessage(platform::UnableToLine("create", filePath, moved.error()), -1);
    (void)platform::DeleteFile(newPath);
    return false;
  }
  // Then every other configuration file goes, read-only ones too.
  const std::optional<std::string> mainHost = platform::ResolvePath(filePath);
  for (const platform::FoundEntry& found : platform::FindFiles(directory + "*.VYR", 0)) {
    const std::string path = directory + found.name;
    if (platform::ResolvePath(path) == mainHost) continue;
    if (!platform::IsSymbolicLink(path)) (void)platform::SetReadOnly(path, false);
    (void)platform::DeleteFile(path);
  }
  if (!Opened(0, platform::File::Open(filePath, "r+b", platform::Share::DenyReadWrite))) {
    return false;
  }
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

  if (!Opened(index, platform::File::Open(filePath, "r+b", platform::Share::DenyWrite)) &&
      !(info && Opened(index, platform::File::Open(filePath, "w+b", platform::Share::DenyWrite)))) {
    return false;
  }
  platform::File& stream = *streams_[index];
  const std::int64_t length = stream.Length().value_or(0);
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
    if (!AppendRecord(code, false)) return false;
    count = stream.Length().value_or(0) / size;
  }
  if (code == ConfigFile::FileAreasFile) --count;
  recordCount[index - 1] = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
  return true;
}

void Configuration::CloseConfigFile(ConfigFile code) {
  const int index = StreamIndex(code);
  if (index >= 0) streams_[index].reset();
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
  console_.SetCursorShape(static_cast<int>(console::CursorShape::Normal));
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
  const auto textEnd = std::find(characters.begin(), characters.end(), '\0');
  if (const auto semicolon = std::find(characters.begin(), textEnd, ';'); semicolon != textEnd) {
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
  if (!file.Seek(0, platform::SeekFrom::End)) failed = true;
  if (!failed && WriteWhole(file, DefinitionBytes(code), failed) && info->hasSelection) {
    WriteWhole(file, BytesOf(areaSelection), failed);
  }
  ++recordCount[index - 1];
  return !failed;
}

bool Configuration::ReplaceWithCopy(const std::string& packed, const std::string& target) {
  const platform::Result<void> replaced = ReplaceByCopy(packed, target);
  if (replaced) return true;
  toolbox_.LogMessage(platform::UnableToLine("replace", target, replaced.error()), -1);
  (void)platform::DeleteFile(packed);
  return false;
}

bool Configuration::SaveConfiguration() {
  if (!streams_[0]) return false;
  platform::File& main = *streams_[0];
  return main.Seek(0, platform::SeekFrom::Start) && platform::WriteWholeRecord(main, header) &&
         platform::WriteWholeRecord(main, mainRecord) && main.Flush();
}

void Configuration::PackRecordFiles(bool skipSave) {
  if (!skipSave && !SaveConfiguration()) {
    toolbox_.LogMessage(platform::UnableToLine("write", filePath, platform::Failure("not saved")),
                        -1);
  }
  constexpr const char* kPackedName = "NEWCFG.$$$";
  for (const RecordFileInfo& info : kRecordFiles) {
    const std::string name(info.fileName);
    platform::Result<platform::File> source =
        platform::File::Open(name, "r+b", platform::Share::DenyWrite);
    if (!source) continue;
    platform::Result<platform::File> packed =
        platform::File::Open(kPackedName, "w+b", platform::Share::DenyReadWrite);
    if (!packed) {
      // Without a place for the packed copy the file stays as it is.
      toolbox_.LogMessage(platform::UnableToLine("create", kPackedName, packed.error()), -1);
      continue;
    }
    const std::span<std::uint8_t> definition = DefinitionBytes(info.code);
    bool failed = false;
    auto readNext = [&] {
      return ReadWhole(*source, definition, failed) &&
             (!info.hasSelection || ReadWhole(*source, BytesOf(areaSelection), failed));
    };
    while (!failed && readNext()) {
      if (IsDeleted(info.code)) continue;
      if (WriteWhole(*packed, definition, failed) && info.hasSelection) {
        WriteWhole(*packed, BytesOf(areaSelection), failed);
      }
    }
    const platform::Result<void> closed = packed->Close();
    (void)source->Close();
    if (failed || !closed) {
      toolbox_.LogMessage(
          platform::UnableToLine("write", kPackedName,
                                 closed ? platform::Failure("incomplete copy") : closed.error()),
          -1);
      (void)platform::DeleteFile(kPackedName);
      continue;
    }
    ReplaceWithCopy(kPackedName, name);
  }
}

void Configuration::PrintInRed(const std::string& text) {
  console_.SetForeground(console::kLightRed);
  console_.PrintText(text);
  console_.SetForeground(console::kLightGrey);
}

}  // namespace vyr::config
