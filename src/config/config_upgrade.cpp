// Conversion of version 8 and 9 configurations to the current layout, in
// place. Every converted file is written whole under a temporary name
// first; the originals are replaced only once every copy is complete, and
// the version word is written last, so a failure on the way leaves a
// configuration that still reads as its old version and can be upgraded
// again.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/configuration.hpp"
#include "config/old_layouts.hpp"
#include "config/record_bytes.hpp"
#include "platform/filesystem.hpp"
#include "platform/record_io.hpp"

namespace vyr::config {
namespace {

// One record file of version 8 and how its records become version 10 ones.
enum class Converted { Lists, FileAreas, Bulletins, MsgAreas };
struct Conversion {
  Converted kind;
  const char* name;
  const char* temporary;
  const char* backup;
  std::size_t oldSize;  // definition part
  bool hasSelection;
};

constexpr Conversion kConversions[] = {
    {Converted::Lists, "LISTS.VYR", "LISTS.$$$", "LISTS.BAK", sizeof(ListRecordV8), true},
    {Converted::FileAreas, "FILEAREA.VYR", "FILEAREA.$$$", "FILEAREA.BAK", sizeof(FileAreaRecordV8),
     false},
    {Converted::Bulletins, "BULLETIN.VYR", "BULLETIN.$$$", "BULLETIN.BAK", sizeof(BulletinRecordV8),
     true},
    {Converted::MsgAreas, "MSGAREA.VYR", "MSGAREA.$$$", "MSGAREA.BAK", sizeof(MsgAreaRecordV8),
     false},
};

// A record of the current layout made from an older one: zero bytes, the
// old record's bytes at its start.
template <typename Record>
std::span<std::uint8_t> StartFromOldBytes(Record& record, std::span<const std::uint8_t> old) {
  record = Record{};
  std::memcpy(&record, old.data(), std::min(old.size(), sizeof(Record)));
  return BytesOf(record);
}

// The record 0 a file-area file of the current layout starts with.
FileAreaRecord DefaultsArea() {
  FileAreaRecord area{};
  area.name.Set(kDefaultsAreaName);
  return area;
}

}  // namespace

void Configuration::UpgradeConfiguration() {
  if (!streams_[0]) return;
  platform::File& main = *streams_[0];
  std::array<std::uint8_t, 2> word{};
  bool failed = false;
  const bool haveVersion =
      main.Seek(0, platform::SeekFrom::Start).ok() && ReadWhole(main, word, failed);
  const int version = haveVersion ? (word[0] | word[1] << 8) : -1;

  if (version == kConfigVersion) {
    std::printf("\nConfiguration current, no update necessary\n");
    std::fflush(stdout);
  } else if (version == kVersion8 || version == kVersion9) {
    // The main record is rewritten whole at the end: a cut file would be
    // padded with zeros, so it is refused before anything is changed.
    const std::int64_t length = main.Length().value_or(0);
    if (length < static_cast<std::int64_t>(kConfigFileSize)) {
      PrintInRed("! '" + filePath + "' is damaged: " + std::to_string(length) + " of " +
                 std::to_string(kConfigFileSize) + " bytes, configuration not updated\r\n");
    } else if (version == kVersion9) {
      UpgradeFromVersion9();
    } else {
      UpgradeFromVersion8();
    }
  } else {
    PrintInRed("Configuration too old to be updated.\n");
  }
  CloseConfigFile(ConfigFile::MainFile);
}

// Header and main record to version 10: the version word, and the
// shorten-names switch that the current layout starts off.
bool Configuration::FinishUpgrade() {
  platform::File& main = *streams_[0];
  if (!main.Seek(0, platform::SeekFrom::Start) || !platform::ReadWholeRecord(main, header).ok() ||
      !platform::ReadWholeRecord(main, mainRecord).ok()) {
    return false;
  }
  header.version = kConfigVersion;
  mainRecord.shortenNames = 0;
  return main.Seek(0, platform::SeekFrom::Start) && platform::WriteWholeRecord(main, header) &&
         platform::WriteWholeRecord(main, mainRecord) && main.Flush();
}

void Configuration::UpgradeFromVersion9() {
  constexpr const char* kName = "FILEAREA.VYR";
  constexpr const char* kTemporary = "FILEAREA.$$$";
  platform::Result<platform::File> old =
      platform::File::Open(kName, "rb", platform::Share::DenyWrite);
  if (!old) {
    PrintInRed(std::string("Unable to open '") + kName + "', configuration not updated");
    return;
  }
  platform::Result<platform::File> converted =
      platform::File::Open(kTemporary, "w+b", platform::Share::DenyReadWrite);
  if (!converted) {
    PrintInRed(std::string("Unable to create '") + kTemporary + "', configuration not updated");
    return;
  }
  fileAreaRecord = DefaultsArea();
  bool failed = false;
  WriteWhole(*converted, BytesOf(fileAreaRecord), failed);
  while (!failed && ReadWhole(*old, BytesOf(fileAreaRecord), failed)) {
    WriteWhole(*converted, BytesOf(fileAreaRecord), failed);
  }
  const bool complete = converted->Close().ok() && !failed;
  (void)old->Close();
  if (!complete) {
    (void)platform::DeleteFile(kTemporary);
    PrintInRed(std::string("Unable to write '") + kTemporary + "', configuration not updated");
    return;
  }
  if (!ReplaceByCopy(kTemporary, kName)) {
    (void)platform::DeleteFile(kTemporary);
    PrintInRed(std::string("Unable to replace '") + kName + "', configuration not updated");
    return;
  }
  if (!FinishUpgrade()) {
    PrintInRed("! Unable to write '" + filePath + "'\r\n");
  }
}

// Version 8 goes all the way to the current layout: its file areas gain the
// defaults record (else the first area would become the template and vanish
// from the area list) and the shorten-names switch is reset, as from
// version 9. All four files are converted into temporary files first; a
// temporary file or backup that cannot be made leaves everything as it was
// (version 8 still), and the version word is written last.
void Configuration::UpgradeFromVersion8() {
  std::vector<const Conversion*> converted;
  auto giveUp = [&](const std::string& line) {
    for (const Conversion* done : converted) (void)platform::DeleteFile(done->temporary);
    PrintInRed(line);
    PrintInRed("Configuration not updated.\r\n");
  };

  for (const Conversion& conversion : kConversions) {
    platform::Result<platform::File> old =
        platform::File::Open(conversion.name, "rb", platform::Share::DenyWrite);
    if (!old) {
      PrintInRed(std::string("\r\n! Unable to open '") + conversion.name + "'\r\n");
      continue;
    }
    platform::Result<platform::File> fresh =
        platform::File::Open(conversion.temporary, "w+b", platform::Share::DenyReadWrite);
    if (!fresh) {
      giveUp(std::string("\r\n! Unable to create '") + conversion.temporary + "'\r\n");
      return;
    }
    converted.push_back(&conversion);
    const bool isArea = conversion.kind == Converted::FileAreas;
    bool failed = false;
    if (isArea) {
      // The current layout keeps the template for new areas as record 0.
      fileAreaRecord = DefaultsArea();
      WriteWhole(*fresh, BytesOf(fileAreaRecord), failed);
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
      if (WriteWhole(*fresh, fresh10, failed) && conversion.hasSelection) {
        WriteWhole(*fresh, BytesOf(areaSelection), failed);
      }
    }
    const bool complete = fresh->Close().ok() && !failed;
    if (!complete) {
      giveUp(std::string("\r\n! Unable to write '") + conversion.temporary + "'\r\n");
      return;
    }
  }

  for (const Conversion* conversion : converted) {
    if (!toolbox_.CopyFile(conversion->name, conversion->backup)) {
      giveUp(std::string("\r\n! Unable to create '") + conversion->backup + "'\r\n");
      return;
    }
  }
  for (const Conversion* conversion : converted) {
    if (!ReplaceByCopy(conversion->temporary, conversion->name)) {
      (void)platform::DeleteFile(conversion->temporary);
      PrintInRed(std::string("\r\n! Unable to replace '") + conversion->name + "'\r\n");
    }
  }
  if (!FinishUpgrade()) {
    PrintInRed("! Unable to write '" + filePath + "'\r\n");
  }
}

}  // namespace vyr::config
