// Conversion of version 8 and 9 configurations to the current layout, in
// place, as one change: every converted file, the ".BAK" copies of the
// originals and the new main file are written whole beside the originals
// and put on the disk first; one journaled change (change_journal.hpp)
// then renames them into place, the main file with its version word last.
// Interrupted before the journal, the configuration is its old version
// still, the originals untouched, and the upgrade can simply run again;
// interrupted after it, the next holder of the configuration finishes the
// renames. A ".BAK" copy is only ever made from an original.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/change_journal.hpp"
#include "config/configuration.hpp"
#include "config/old_layouts.hpp"
#include "config/record_bytes.hpp"
#include "platform/durable_files.hpp"
#include "platform/filesystem.hpp"
#include "platform/record_io.hpp"

namespace vyr::config {
namespace {

// One record file of version 8 and how its records become version 10 ones.
enum class Converted { Lists, FileAreas, Bulletins, MsgAreas };
struct Conversion {
  Converted kind;
  const char* name;
  const char* backup;
  std::size_t oldSize;  // definition part
  bool hasSelection;
};

constexpr Conversion kConversions[] = {
    {Converted::Lists, "LISTS.VYR", "LISTS.BAK", sizeof(ListRecordV8), true},
    {Converted::FileAreas, "FILEAREA.VYR", "FILEAREA.BAK", sizeof(FileAreaRecordV8), false},
    {Converted::Bulletins, "BULLETIN.VYR", "BULLETIN.BAK", sizeof(BulletinRecordV8), true},
    {Converted::MsgAreas, "MSGAREA.VYR", "MSGAREA.BAK", sizeof(MsgAreaRecordV8), false},
};

// A record of the current layout made from an older one: zero bytes, the
// old record's bytes at its start.
template <typename Record>
std::span<std::uint8_t> StartFromOldBytes(Record& record, std::span<const std::uint8_t> old) {
  record = Record{};
  std::memcpy(&record, old.data(), std::min(old.size(), sizeof(Record)));
  return BytesOf(record);
}

constexpr platform::File::OpenOptions kReadOriginal{
    .share = platform::Share::DenyWrite, .noFollow = true, .regularOnly = true};

// The reason an original cannot be read, in plain words.
platform::Error Reason(platform::Error error) {
  if (error.code == ELOOP) error.text = "it is a symbolic link";
  return error;
}

// A copy of a file's bytes, beside the copy's name and put in its place.
platform::Result<void> CopyWhole(platform::File& source, const std::string& target) {
  if (platform::Result<void> start = source.Seek(0, platform::SeekFrom::Start); !start) {
    return start;
  }
  platform::Result<platform::ReplacementFile> copy = platform::ReplacementFile::Begin(target);
  if (!copy) return copy.error();
  const platform::Result<std::int64_t> length = source.Length();
  if (!length) return length.error();
  const platform::File::CopyOutcome copied =
      copy->file().CopyFrom(source, static_cast<std::uint64_t>(*length));
  if (copied.end != platform::File::CopyEnd::Done) {
    return copied.end == platform::File::CopyEnd::SourceEnded
               ? platform::Failure("the file became shorter while it was copied")
               : copied.error;
  }
  return copy->Commit();
}

// The record 0 a file-area file of the current layout starts with.
FileAreaRecord DefaultsArea() {
  FileAreaRecord area{};
  area.name.Set(kDefaultsAreaName);
  return area;
}

}  // namespace

bool Configuration::UpgradeConfiguration() {
  if (!streams_[0]) return false;
  // Held, a change an interrupted upgrade left is finished first; the main
  // file is then read again, as that change may have replaced it.
  if (!IsHeld()) {
    if (!EnsureHeld()) {
      CloseConfigFile(ConfigFile::MainFile);
      return false;
    }
    if (!OpenConfigFile(ConfigFile::MainFile)) return false;
  }
  platform::File& main = *streams_[0];
  std::array<std::uint8_t, 2> word{};
  bool failed = false;
  const bool haveVersion =
      main.Seek(0, platform::SeekFrom::Start).ok() && ReadWhole(main, word, failed);
  const int version = haveVersion ? (word[0] | word[1] << 8) : -1;

  bool upgraded = false;
  if (version == kConfigVersion) {
    std::printf("\nConfiguration current, no update necessary\n");
    std::fflush(stdout);
    upgraded = true;
  } else if (version == kVersion8 || version == kVersion9) {
    // The main record is rewritten whole at the end: a cut file would be
    // padded with zeros, so it is refused before anything is changed.
    const std::int64_t length = main.Length().value_or(0);
    if (length < static_cast<std::int64_t>(kConfigFileSize)) {
      PrintInRed("! '" + filePath + "' is damaged: " + std::to_string(length) + " of " +
                 std::to_string(kConfigFileSize) + " bytes, configuration not updated\r\n");
    } else if (version == kVersion9) {
      upgraded = UpgradeFromVersion9();
    } else {
      upgraded = UpgradeFromVersion8();
    }
  } else {
    PrintInRed("Configuration too old to be updated.\n");
  }
  CloseConfigFile(ConfigFile::MainFile);
  return upgraded;
}

// The new main file beside the old one: header and main record at
// version 10 with the shorten-names switch that the current layout starts
// off, and whatever followed them. Kept under its temporary name.
bool Configuration::UpgradedMainFile(platform::ReplacementFile& file) {
  platform::File& main = *streams_[0];
  ConfigHeader newHeader{};
  ConfigRecord newRecord{};
  if (!main.Seek(0, platform::SeekFrom::Start) ||
      !platform::ReadWholeRecord(main, newHeader).ok() ||
      !platform::ReadWholeRecord(main, newRecord).ok()) {
    return false;
  }
  newHeader.version = kConfigVersion;
  newRecord.shortenNames = 0;
  const platform::Result<std::int64_t> length = main.Length();
  if (!length || !platform::WriteWholeRecord(file.file(), newHeader) ||
      !platform::WriteWholeRecord(file.file(), newRecord)) {
    return false;
  }
  const auto rest = static_cast<std::uint64_t>(*length) - kConfigFileSize;
  if (rest > 0 && file.file().CopyFrom(main, rest).end != platform::File::CopyEnd::Done) {
    return false;
  }
  if (!file.Keep()) return false;
  header = newHeader;
  mainRecord = newRecord;
  return true;
}

bool Configuration::UpgradeFromVersion9() {
  constexpr const char* kName = "FILEAREA.VYR";
  platform::Result<platform::File> old = platform::File::Open(kName, "rb", kReadOriginal);
  if (!old) {
    if (old.error().code == ENOENT) {
      PrintInRed(std::string("Unable to open '") + kName + "', configuration not updated");
    } else {
      PrintInRed(platform::UnableToLine("open", kName, Reason(old.error())) +
                 "\r\nConfiguration not updated.\r\n");
    }
    return false;
  }
  const auto giveUp = [this](const std::string& line) {
    PrintInRed(line + "\r\nConfiguration not updated.\r\n");
    return false;
  };
  platform::Result<platform::ReplacementFile> converted = platform::ReplacementFile::Begin(kName);
  if (!converted) return giveUp(platform::UnableToLine("create", kName, converted.error()));
  fileAreaRecord = DefaultsArea();
  bool failed = false;
  WriteWhole(converted->file(), BytesOf(fileAreaRecord), failed);
  while (!failed && ReadWhole(*old, BytesOf(fileAreaRecord), failed)) {
    WriteWhole(converted->file(), BytesOf(fileAreaRecord), failed);
  }
  (void)old->Close();
  if (failed || !converted->Keep()) {
    converted->Abandon();
    return giveUp(platform::UnableToLine("write", kName, platform::Failure("incomplete copy")));
  }
  const std::string convertedName = BareName(converted->TemporaryPath());
  platform::Result<platform::ReplacementFile> newMain =
      platform::ReplacementFile::Begin(kMainFileName);
  if (!newMain || !UpgradedMainFile(*newMain)) {
    if (newMain) newMain->Abandon();
    (void)platform::DeleteFile(convertedName);
    return giveUp("! Unable to write '" + filePath + "'");
  }
  ChangeJournal change;
  change.Rename(convertedName, kName);
  change.Rename(BareName(newMain->TemporaryPath()), std::string(kMainFileName));
  if (const platform::Result<void> committed = change.Commit(); !committed) {
    if (ChangeJournal::Pending()) {
      PrintInRed("! " + committed.error().text + "\r\nRun the upgrade again to finish it.\r\n");
      return false;
    }
    return giveUp("! " + committed.error().text);
  }
  return true;
}

// Version 8 goes all the way to the current layout: its file areas gain the
// defaults record (else the first area would become the template and vanish
// from the area list) and the shorten-names switch is reset, as from
// version 9. A record file that does not exist is passed over with its
// message; one that cannot be read for any other reason, or a converted
// file or backup that cannot be written, leaves everything as it was.
bool Configuration::UpgradeFromVersion8() {
  struct Done {
    const Conversion* conversion;
    std::string temporary;  // the converted file, kept under this name
  };
  std::vector<Done> converted;
  auto giveUp = [&](const std::string& line) {
    for (const Done& done : converted) (void)platform::DeleteFile(done.temporary);
    PrintInRed(line);
    PrintInRed("Configuration not updated.\r\n");
    return false;
  };

  for (const Conversion& conversion : kConversions) {
    platform::Result<platform::File> old =
        platform::File::Open(conversion.name, "rb", kReadOriginal);
    if (!old) {
      if (old.error().code == ENOENT) {
        PrintInRed(std::string("\r\n! Unable to open '") + conversion.name + "'\r\n");
        continue;
      }
      return giveUp("\r\n" + platform::UnableToLine("open", conversion.name, Reason(old.error())) +
                    "\r\n");
    }
    platform::Result<platform::ReplacementFile> fresh =
        platform::ReplacementFile::Begin(conversion.name);
    if (!fresh) {
      return giveUp("\r\n" + platform::UnableToLine("create", conversion.name, fresh.error()) +
                    "\r\n");
    }
    const bool isArea = conversion.kind == Converted::FileAreas;
    bool failed = false;
    if (isArea) {
      // The current layout keeps the template for new areas as record 0.
      fileAreaRecord = DefaultsArea();
      WriteWhole(fresh->file(), BytesOf(fileAreaRecord), failed);
    }
    std::vector<std::uint8_t> oldRecord(conversion.oldSize);
    auto readOld = [&] {
      return ReadWhole(*old, oldRecord, failed) &&
             (!conversion.hasSelection || ReadWhole(*old, BytesOf(areaSelection), failed));
    };
    while (!failed && readOld()) {
      std::span<std::uint8_t> fresh10;
      if (conversion.kind == Converted::Lists) {
        fresh10 = StartFromOldBytes(listRecord, oldRecord);
        listRecord.reserved1 = {};
        listRecord.entryFormat.Set(kDefaultEntryFormat);
      } else if (isArea) {
        FileAreaRecordV8 area;
        std::memcpy(&area, oldRecord.data(), sizeof(area));
        fresh10 = StartFromOldBytes(fileAreaRecord, oldRecord);
        fileAreaRecord.reserved = {};
        fileAreaRecord.downloadDirectory.Set(area.downloadDirectory.Get());
        fileAreaRecord.fileListPath.Set(area.fileListPath.Get());
      } else if (conversion.kind == Converted::Bulletins) {
        fresh10 = StartFromOldBytes(bulletinRecord, oldRecord);
      } else {
        MsgAreaRecordV8 area;
        std::memcpy(&area, oldRecord.data(), sizeof(area));
        fresh10 = StartFromOldBytes(msgAreaRecord, oldRecord);
        msgAreaRecord.reserved = {};
        msgAreaRecord.path.Set(area.path.Get());
      }
      if (WriteWhole(fresh->file(), fresh10, failed) && conversion.hasSelection) {
        WriteWhole(fresh->file(), BytesOf(areaSelection), failed);
      }
    }
    if (failed || !fresh->Keep()) {
      fresh->Abandon();
      return giveUp(
          "\r\n" +
          platform::UnableToLine("write", conversion.name, platform::Failure("incomplete copy")) +
          "\r\n");
    }
    converted.push_back({&conversion, BareName(fresh->TemporaryPath())});
    // The backup is the original's bytes, made while the original is
    // still in place (an earlier interrupted run's backup is made again
    // from the same bytes).
    if (const platform::Result<void> backed = CopyWhole(*old, conversion.backup); !backed) {
      return giveUp("\r\n" + platform::UnableToLine("create", conversion.backup, backed.error()) +
                    "\r\n");
    }
  }

  platform::Result<platform::ReplacementFile> newMain =
      platform::ReplacementFile::Begin(kMainFileName);
  if (!newMain || !UpgradedMainFile(*newMain)) {
    if (newMain) newMain->Abandon();
    return giveUp("! Unable to write '" + filePath + "'\r\n");
  }
  ChangeJournal change;
  for (const Done& done : converted) change.Rename(done.temporary, done.conversion->name);
  change.Rename(BareName(newMain->TemporaryPath()), std::string(kMainFileName));
  if (const platform::Result<void> committed = change.Commit(); !committed) {
    if (ChangeJournal::Pending()) {
      PrintInRed("! " + committed.error().text + "\r\nRun the upgrade again to finish it.\r\n");
      return false;
    }
    return giveUp("! " + committed.error().text + "\r\n");
  }
  return true;
}

}  // namespace vyr::config
