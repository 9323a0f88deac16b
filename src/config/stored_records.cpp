#include "config/stored_records.hpp"

#include <cerrno>
#include <span>

#include "config/field_catalogue.hpp"

namespace vyr::config {
namespace {

constexpr platform::File::OpenOptions kLookOnly{.share = platform::Share::DenyNone,
                                                .regularOnly = true};

}  // namespace

MainFileState InspectMainFile(std::string_view path) {
  MainFileState state;
  platform::Result<platform::File> file = platform::File::Open(path, "rb", kLookOnly);
  if (!file) return state;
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
  std::string path = std::string(directory) + std::string(info->fileName);
  platform::Result<platform::File> file = platform::File::Open(path, "rb", kLookOnly);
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
      buffer_(info.RecordSize()),
      deleted_(FindField(*info.catalogue, "deleted")) {}

platform::Result<bool> StoredRecords::Next(StoredRecord& record) {
  if (!file_) return false;
  const platform::Result<std::size_t> got = file_->Read(buffer_.data(), buffer_.size());
  if (!got) return got.error();
  if (*got != buffer_.size()) return false;
  const std::span<const std::uint8_t> bytes(buffer_);
  record.number = number_++;
  record.definition.assign(bytes.begin(), bytes.begin() + info_->definitionSize);
  record.selection.reset();
  if (info_->hasSelection) {
    record.selection =
        platform::DecodeRecordPadded<AreaSelection>(bytes.subspan(info_->definitionSize));
  }
  record.deleted = deleted_ && ReadInteger(*deleted_, record.definition) != 0;
  return true;
}

}  // namespace vyr::config
