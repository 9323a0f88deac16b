#include "bbsimport/import_drivers.hpp"

#include "bbsimport/bbs_info.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {
namespace {

using config::ConfigFile;
using config::FileAreaRecord;
using config::MsgAreaRecord;

constexpr std::uint16_t kImportedFileAreaFlags = config::kAreaOnCdrom | config::kAreaHasPassword;

std::int32_t& RecordCountOf(config::Configuration& configuration, ConfigFile code) {
  return configuration.recordCount[static_cast<std::size_t>(config::StreamIndex(code) - 1)];
}

void Tell(const ImportOptions& options, AreaReport report) {
  if (options.observer) options.observer(report);
}

void Tell(const ImportOptions& options, int recordNumber, std::int16_t areaNumber, std::string name,
          AreaOutcome outcome) {
  Tell(options, {recordNumber, areaNumber, std::move(name), outcome, 0, {}});
}

// The fields the package decides; every other setting of the area stays.
// `deleted` among them: an area the package has again is live again.
void MergeFileArea(FileAreaRecord& area, const FileAreaRecord& imported) {
  area.name = imported.name;
  area.downloadDirectory = imported.downloadDirectory;
  area.fileListPath = imported.fileListPath;
  area.security = imported.security;
  area.flags = static_cast<std::uint16_t>((area.flags & ~kImportedFileAreaFlags) |
                                          (imported.flags & kImportedFileAreaFlags));
  area.storageType = imported.storageType;
  area.bbsAreaNumber = imported.bbsAreaNumber;
  area.tagCrc = imported.tagCrc;
  area.tag = imported.tag;
  area.deleted = 0;
}

void MergeMsgArea(MsgAreaRecord& area, const MsgAreaRecord& imported) {
  area.name = imported.name;
  area.path = imported.path;
  area.security = imported.security;
  area.baseType = imported.baseType;
  area.board = imported.board;
  area.deleted = 0;
}

// Marks the records from `first` to the end deleted; false when one cannot
// be read or written.
template <typename Record>
bool MarkSurplusDeleted(config::Configuration& configuration, ConfigFile code, Record& current,
                        int first, int last, const ImportOptions& options,
                        platform::S16 Record::*number) {
  for (int n = first; n <= last; ++n) {
    if (!configuration.ReadRecord(code, n)) return false;
    current.deleted = 1;
    if (!configuration.WriteRecord(code, n)) return false;
    Tell(options, n, (current.*number).Get(), current.name.Get(), AreaOutcome::MarkedDeleted);
  }
  return true;
}

// Puts an area read from the package at record n of the product's file:
// past the end it is appended whole, else it is merged into the area there.
// False when a record cannot be read or written.
template <typename Record>
bool StoreArea(config::Configuration& configuration, ConfigFile code, Record& current,
               const Record& working, int n, platform::S16 Record::*number,
               void (*merge)(Record&, const Record&), const ImportOptions& options) {
  const std::int16_t areaNumber = (working.*number).Get();
  current = {};
  if (n > RecordCountOf(configuration, code)) {
    current = working;
    const bool appended = configuration.AppendRecord(code, true);
    Tell(options, n, areaNumber, working.name.Get(), AreaOutcome::Added);
    return appended;
  }
  const bool read = configuration.ReadRecord(code, n);
  // A new message-area file starts with one blank record: the first area
  // imported into it is new, not an area found again.
  const bool blank = platform::EncodeRecord(current) == platform::EncodeRecord(Record{});
  AreaReport report{n, areaNumber, working.name.Get(), AreaOutcome::Kept, 0, {}};
  if (blank) {
    report.outcome = AreaOutcome::Added;
  } else if ((current.*number).Get() != areaNumber) {
    report.outcome = AreaOutcome::Replaced;
    report.replacedNumber = (current.*number).Get();
    report.replacedName = current.name.Get();
  }
  merge(current, working);
  const bool written = read && configuration.WriteRecord(code, n);
  Tell(options, std::move(report));
  return written;
}

}  // namespace

bool ImportFileAreas(config::Configuration& configuration, const ImportOptions& options) {
  constexpr ConfigFile kCode = ConfigFile::FileAreasFile;
  BBSInfo info(options.messages);
  if (!info.OpenFileAreas(BbsSettings::From(configuration.mainRecord))) return false;
  if (!configuration.OpenConfigFile(kCode) || !configuration.ReadRecord(kCode, 0)) {
    configuration.CloseConfigFile(kCode);
    return false;
  }
  // Record 0 holds the defaults new areas start from.
  const FileAreaRecord defaults = configuration.fileAreaRecord;
  FileAreaRecord& current = configuration.fileAreaRecord;

  bool written = true;
  int n = 0;
  for (FileAreaRecord working = defaults; written && info.ReadFileArea(working);
       working = defaults) {
    ++n;
    written = StoreArea(configuration, kCode, current, working, n, &FileAreaRecord::bbsAreaNumber,
                        MergeFileArea, options);
  }
  if (written && n < RecordCountOf(configuration, kCode)) {
    written = MarkSurplusDeleted(configuration, kCode, current, n + 1,
                                 RecordCountOf(configuration, kCode), options,
                                 &FileAreaRecord::bbsAreaNumber);
  }
  configuration.CloseConfigFile(kCode);
  info.CloseFileAreas();
  if (!written) return false;
  configuration.header.fileAreaTime = info.FileAreaTime();
  configuration.header.fileAreaDate = info.FileAreaDate();
  return true;
}

bool ImportMsgAreas(config::Configuration& configuration, const ImportOptions& options) {
  constexpr ConfigFile kCode = ConfigFile::MsgAreasFile;
  BBSInfo info(options.messages);
  if (!info.OpenMsgAreas(BbsSettings::From(configuration.mainRecord))) return false;
  if (!configuration.OpenConfigFile(kCode)) return false;
  MsgAreaRecord& current = configuration.msgAreaRecord;

  bool written = true;
  int n = 1;
  for (MsgAreaRecord working{}; written && info.ReadMsgArea(working); working = {}) {
    written = StoreArea(configuration, kCode, current, working, n, &MsgAreaRecord::board,
                        MergeMsgArea, options);
    ++n;
  }
  if (written && n <= RecordCountOf(configuration, kCode)) {
    written =
        MarkSurplusDeleted(configuration, kCode, current, n, RecordCountOf(configuration, kCode),
                           options, &MsgAreaRecord::board);
  }
  // The count of areas read; the surplus records stay in the file, deleted.
  if (written) RecordCountOf(configuration, kCode) = n - 1;
  info.CloseMsgAreas();
  configuration.CloseConfigFile(kCode);
  if (!written) return false;
  configuration.header.msgAreaTime = info.MsgAreaTime();
  configuration.header.msgAreaDate = info.MsgAreaDate();
  return true;
}

}  // namespace vyr::bbsimport
