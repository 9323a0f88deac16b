/*
 * Reads configuration files made of fixed-size records, front to back, a block at a time. Opening
 * looks up the record layout and file name, and each later call hands out one record from a shared
 * buffer, refilling it when it runs dry, until it returns false at the end. Records come either as
 * views into that buffer or as copies the caller owns; both forms advance the same position. A
 * separate helper reports just the main file's length and version.
 */
#include "config/stored_records.hpp"

#include <algorithm>
#include <cerrno>
#include <span>

#include "config/field_catalogue.hpp"

namespace vyr::config {
namespace {

constexpr platform::File::OpenOptions kLookOnly{.share = platform::Share::DenyNone,
                                                .regularOnly = true};
// The most bytes of whole records read at a time.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

}  // namespace

MainFileState InspectMainFile(std::string_view path) {
  MainFileState state;
  platform::Result<platform::File> file = platform::File::Open(path, "rb", kLookOnly);
  if (!file) return state;
  // A length of -1 means the file opened but its size could not be read.
  state.length = file->Length().value_or(-1);
  std::array<std::uint8_t, sizeof(ConfigHeader)> bytes{};
  const platform::Result<std::size_t> got = file->Read(bytes.data(), bytes.size());
  if (got && *got >= sizeof(ConfigHeader::version)) {
    state.version = platform::DecodeRecordPadded<ConfigHeader>(bytes).version.Get();
  }
  return state;
}

platform::Result<StoredRecords> StoredRecords::Open(ConfigFile code, std::string_view directory) {
  const RecordFileInfo* info = FindRecordFile(code);
  if (info == nullptr) return platform::SystemError(EINVAL);
  // Joined without a separator, so the directory must already end in one.
  std::string path = std::string(directory) + std::string(info->fileName);
  platform::Result<platform::File> file = platform::File::Open(path, "rb", kLookOnly);
  // A missing file is no error: the reader is built without one and its first Next returns false.
  if (!file && file.error().code != ENOENT) return file.error();
  std::optional<platform::File> opened;
  if (file) opened.emplace(std::move(*file));
  return StoredRecords(*info, std::move(path), std::move(opened));
}

StoredRecords::StoredRecords(const RecordFileInfo& info, std::string path,
                             std::optional<platform::File> file)
    : info_(&info),
      path_(std::move(path)),
      file_(std::move(file)),
      number_(info.code == ConfigFile::FileAreasFile ? 0 : 1),
      deleted_(FindField(*info.catalogue, "deleted")) {}

// The spans in the view point into block_, so they hold only until a later call refills it.
platform::Result<bool> StoredRecords::Next(RecordView& record) {
  const std::size_t size = info_->RecordSize();
  if (!file_ || size == 0) return false;
  if (blockLength_ - next_ < size) {
    // As many whole records as a block holds, read straight into it; a
    // small file needs no more room than it has.
    if (ended_) return false;
    if (block_.empty()) {
      std::size_t records = std::max<std::size_t>(1, kBlockBytes / size);
      if (const platform::Result<std::int64_t> length = file_->Length(); length && *length >= 0) {
        // The extra record makes the first read of a small file come up short, which marks the end
        // without a second read. With 1000-byte records and 5000 bytes, room for 6 is made and
        // 5000 of 6000 bytes arrive.
        records = std::clamp<std::size_t>(static_cast<std::size_t>(*length) / size + 1, 1, records);
      }
      block_.resize(records * size);
    }
    const platform::Result<std::size_t> got = file_->Read(block_.data(), block_.size());
    if (!got) return got.error();
    // Short only at the end of the file: a record cut short there is none.
    ended_ = *got < block_.size();
    blockLength_ = *got - *got % size;
    next_ = 0;
    if (blockLength_ == 0) return false;
  }
  const std::span<const std::uint8_t> bytes(block_.data() + next_, size);
  next_ += size;
  record.number = number_++;
  record.definition = bytes.first(info_->definitionSize);
  record.selection = bytes.subspan(info_->definitionSize);
  record.deleted = deleted_ && ReadInteger(*deleted_, record.definition) != 0;
  return true;
}

platform::Result<bool> StoredRecords::Next(StoredRecord& record) {
  RecordView view;
  platform::Result<bool> got = Next(view);
  if (!got || !*got) return got;
  record.number = view.number;
  record.definition.assign(view.definition.begin(), view.definition.end());
  // Cleared because the caller may pass in a record still filled from an earlier call.
  record.selection.reset();
  if (info_->hasSelection) {
    record.selection = platform::DecodeRecordPadded<AreaSelection>(view.selection);
  }
  record.deleted = view.deleted;
  return true;
}

}  // namespace vyr::config
