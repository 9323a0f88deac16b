#include "bbsimport/import_drivers.hpp"

#include <optional>
#include <span>
#include <string_view>

#include "bbsimport/bbs_info.hpp"
#include "config/field_catalogue.hpp"
#include "config/stored_records.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {
namespace {

using config::ConfigFile;
using config::FileAreaRecord;
using config::MsgAreaRecord;

constexpr std::uint16_t kImportedFileAreaFlags = config::kAreaOnCdrom | config::kAreaHasPassword;

// The fields an import decides, as the catalogues name them, in the order
// of the record; the area number is not among them (another number is
// another area: Replaced). `deleted` is: an area found again is live again.
constexpr std::string_view kFileAreaFields[] = {
    "name",  "tag",     "security",          "storageType",
    "flags", "deleted", "downloadDirectory", "fileListPath"};
constexpr std::string_view kMsgAreaFields[] = {"name", "security", "baseType", "deleted", "path"};

std::int32_t& RecordCountOf(config::Configuration& configuration, ConfigFile code) {
  return configuration.recordCount[static_cast<std::size_t>(config::StreamIndex(code) - 1)];
}

void Tell(const ImportOptions& options, const AreaReport& report) {
  if (options.observer) options.observer(report);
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

const config::RecordCatalogue& CatalogueOf(const FileAreaRecord&) {
  return config::kFileAreaRecordCatalogue;
}
const config::RecordCatalogue& CatalogueOf(const MsgAreaRecord&) {
  return config::kMsgAreaRecordCatalogue;
}
std::span<const std::string_view> ImportedFields(const FileAreaRecord&) {
  return kFileAreaFields;
}
std::span<const std::string_view> ImportedFields(const MsgAreaRecord&) {
  return kMsgAreaFields;
}

// What merging changed in a record, field by field.
template <typename Record>
std::vector<FieldChange> ChangesOf(const Record& before, const Record& after) {
  const auto old = platform::EncodeRecord(before);
  const auto now = platform::EncodeRecord(after);
  std::vector<FieldChange> changes;
  for (const std::string_view name : ImportedFields(before)) {
    const std::optional<config::FieldInfo> field = config::FindField(CatalogueOf(before), name);
    if (!field) continue;
    std::string was = config::ShownValue(*field, old);
    std::string is = config::ShownValue(*field, now);
    if (was != is) changes.push_back({std::string(name), std::move(was), std::move(is)});
  }
  return changes;
}

// The product's area file as an import works on it: the configuration's
// record file through its record operations and current-record buffer or,
// for a dry run, a copy in memory of the file as it lies, which only the
// import sees change. Records are numbered as the record operations number
// them; the file-area file has its defaults in record 0.
template <typename Record>
class AreaFile {
 public:
  AreaFile(config::Configuration& configuration, ConfigFile code, Record& current, bool dryRun)
      : configuration_(configuration), code_(code), current_(current), dryRun_(dryRun) {}
  AreaFile(const AreaFile&) = delete;
  AreaFile& operator=(const AreaFile&) = delete;

  bool Open() {
    if (!dryRun_) return configuration_.OpenConfigFile(code_);
    platform::Result<config::StoredRecords> file =
        config::StoredRecords::Open(code_, config::Configuration::ConfigDirectory());
    if (!file) return false;
    config::StoredRecord record;
    for (;;) {
      const platform::Result<bool> got = file->Next(record);
      if (!got) return false;
      if (!*got) break;
      copy_.push_back(record.As<Record>());
    }
    // A missing file-area file would be made with its defaults record.
    if (code_ == ConfigFile::FileAreasFile && copy_.empty()) copy_.emplace_back();
    return true;
  }
  // False when what was written could not be put on the disk: records
  // are written in large pieces, and the last of them at the close.
  bool Close() { return dryRun_ || configuration_.CloseConfigFile(code_); }
  int Count() const {
    if (!dryRun_) return RecordCountOf(configuration_, code_);
    return static_cast<int>(copy_.size()) - (code_ == ConfigFile::FileAreasFile ? 1 : 0);
  }
  // The count the file is left with (that of the areas read, for message areas).
  void SetCount(int count) {
    if (!dryRun_) RecordCountOf(configuration_, code_) = count;
  }
  // Reads record n into the current-record buffer, cleared first.
  bool Read(int n) {
    current_ = {};
    if (!dryRun_) return configuration_.ReadRecord(code_, n);
    const std::optional<std::size_t> at = Index(n);
    if (!at) return false;
    current_ = copy_[*at];
    return true;
  }
  // Writes the current-record buffer as record n.
  bool Write(int n) {
    if (!dryRun_) return configuration_.WriteRecord(code_, n);
    const std::optional<std::size_t> at = Index(n);
    if (!at) return false;
    copy_[*at] = current_;
    return true;
  }
  // Appends the current-record buffer.
  bool Append() {
    if (!dryRun_) return configuration_.AppendRecord(code_, true);
    copy_.push_back(current_);
    return true;
  }

 private:
  std::optional<std::size_t> Index(int n) const {
    const int index = code_ == ConfigFile::FileAreasFile ? n : n - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= copy_.size()) return std::nullopt;
    return static_cast<std::size_t>(index);
  }

  config::Configuration& configuration_;
  const ConfigFile code_;
  Record& current_;
  const bool dryRun_;
  std::vector<Record> copy_;
};

// Marks the records from `first` to `last` deleted; false when one cannot
// be read or written.
template <typename Record>
bool MarkSurplusDeleted(AreaFile<Record>& file, Record& current, int first, int last,
                        const ImportOptions& options, platform::S16 Record::*number) {
  for (int n = first; n <= last; ++n) {
    if (!file.Read(n)) return false;
    current.deleted = 1;
    if (!file.Write(n)) return false;
    AreaReport report;
    report.recordNumber = n;
    report.areaNumber = (current.*number).Get();
    report.name = current.name.Get();
    report.outcome = AreaOutcome::MarkedDeleted;
    Tell(options, report);
  }
  return true;
}

// Puts an area read from the package at record n of the product's file:
// past the end it is appended whole, else it is merged into the area there.
// False when a record cannot be read or written.
template <typename Record>
bool StoreArea(AreaFile<Record>& file, Record& current, const Record& working, int n,
               const BBSInfo& info, platform::S16 Record::*number,
               void (*merge)(Record&, const Record&), const ImportOptions& options) {
  AreaReport report;
  report.recordNumber = n;
  report.areaNumber = (working.*number).Get();
  report.name = working.name.Get();
  report.cuts = info.CutValues();
  if (n > file.Count()) {
    current = working;
    const bool appended = file.Append();
    report.outcome = AreaOutcome::Added;
    Tell(options, report);
    return appended;
  }
  const bool read = file.Read(n);
  const Record before = current;
  merge(current, working);
  // A new message-area file starts with one blank record: the first area
  // imported into it is new, not an area found again.
  if (platform::EncodeRecord(before) == platform::EncodeRecord(Record{})) {
    report.outcome = AreaOutcome::Added;
  } else if ((before.*number).Get() != report.areaNumber) {
    report.outcome = AreaOutcome::Replaced;
    report.replacedNumber = (before.*number).Get();
    report.replacedName = before.name.Get();
  } else {
    report.changes = ChangesOf(before, current);
    report.outcome = report.changes.empty() ? AreaOutcome::Kept : AreaOutcome::Changed;
  }
  const bool written = read && file.Write(n);
  Tell(options, report);
  return written;
}

}  // namespace

bool ImportFileAreas(config::Configuration& configuration, const ImportOptions& options) {
  constexpr ConfigFile kCode = ConfigFile::FileAreasFile;
  BBSInfo info(options.messages);
  if (!info.OpenFileAreas(BbsSettings::From(configuration.mainRecord))) return false;
  FileAreaRecord& current = configuration.fileAreaRecord;
  AreaFile<FileAreaRecord> file(configuration, kCode, current, options.dryRun);
  if (!file.Open() || !file.Read(0)) {
    (void)file.Close();
    return false;
  }
  // Record 0 holds the defaults new areas start from.
  const FileAreaRecord defaults = current;

  bool written = true;
  int n = 0;
  for (FileAreaRecord working = defaults; written && info.ReadFileArea(working);
       working = defaults) {
    ++n;
    written = StoreArea(file, current, working, n, info, &FileAreaRecord::bbsAreaNumber,
                        MergeFileArea, options);
  }
  if (written && n < file.Count()) {
    written = MarkSurplusDeleted(file, current, n + 1, file.Count(), options,
                                 &FileAreaRecord::bbsAreaNumber);
  }
  written = file.Close() && written;
  info.CloseFileAreas();
  if (!written) return false;
  if (!options.dryRun) {
    configuration.header.fileAreaTime = info.FileAreaTime();
    configuration.header.fileAreaDate = info.FileAreaDate();
  }
  return true;
}

bool ImportMsgAreas(config::Configuration& configuration, const ImportOptions& options) {
  constexpr ConfigFile kCode = ConfigFile::MsgAreasFile;
  BBSInfo info(options.messages);
  if (!info.OpenMsgAreas(BbsSettings::From(configuration.mainRecord))) return false;
  MsgAreaRecord& current = configuration.msgAreaRecord;
  AreaFile<MsgAreaRecord> file(configuration, kCode, current, options.dryRun);
  if (!file.Open()) return false;

  bool written = true;
  int n = 1;
  for (MsgAreaRecord working{}; written && info.ReadMsgArea(working); working = {}) {
    written =
        StoreArea(file, current, working, n, info, &MsgAreaRecord::board, MergeMsgArea, options);
    ++n;
  }
  if (written && n <= file.Count()) {
    written = MarkSurplusDeleted(file, current, n, file.Count(), options, &MsgAreaRecord::board);
  }
  // The count of areas read; the surplus records stay in the file, deleted.
  if (written) file.SetCount(n - 1);
  info.CloseMsgAreas();
  written = file.Close() && written;
  if (!written) return false;
  if (!options.dryRun) {
    configuration.header.msgAreaTime = info.MsgAreaTime();
    configuration.header.msgAreaDate = info.MsgAreaDate();
  }
  return true;
}

}  // namespace vyr::bbsimport
