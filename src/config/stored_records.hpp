#pragma once
// The configuration's files read as they lie, for looking at them: nothing
// is created, held, locked or changed, and a record file that is not there
// simply has no records. The record operations of `Configuration` are for
// working on a configuration; they open its files for writing and create a
// missing record file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.hpp"
#include "config/field_catalogue.hpp"
#include "config/record_layouts.hpp"
#include "platform/file.hpp"
#include "platform/little_endian.hpp"
#include "platform/result.hpp"

namespace vyr::config {

// What a main file holds before anything loads it.
struct MainFileState {
  std::int64_t length = -1;  // -1: it cannot be opened
  int version = -1;          // the header's version word; -1: too short to hold one
};
MainFileState InspectMainFile(std::string_view path);

// One whole record of a record file, numbered as the record operations
// number it: from 1, in the file-area file from 0 (the defaults record).
struct StoredRecord {
  int number = 0;
  std::vector<std::uint8_t> definition;    // the definition part, its catalogue's size
  std::optional<AreaSelection> selection;  // lists, bulletins and user messages
  bool deleted = false;                    // its `deleted` field is not 0

  // The definition as its layout.
  template <platform::ByteRecord Record>
  Record As() const {
    return platform::DecodeRecordPadded<Record>(definition);
  }
};

// One whole record where it lies in what was read last: valid until the
// next record is asked for.
struct RecordView {
  int number = 0;
  std::span<const std::uint8_t> definition;
  std::span<const std::uint8_t> selection;  // empty in files that keep none
  bool deleted = false;

  template <platform::ByteRecord Record>
  Record As() const {
    return platform::DecodeRecordPadded<Record>(definition);
  }
};

// The records of one record file of a configuration directory, one after
// the other, read in large blocks of whole records. The file is shared with
// every other program while it is read.
class StoredRecords {
 public:
  // `directory` is the configuration directory as the library names it
  // (Configuration::ConfigDirectory()). A missing file opens as one without
  // records; anything else that keeps it from opening is the error.
  static platform::Result<StoredRecords> Open(ConfigFile code, std::string_view directory);

  // The next whole record into `record`: true when there was one, false at
  // the end of the file (a record cut short by the end is none); the error
  // when the file cannot be read.
  platform::Result<bool> Next(StoredRecord& record);
  // The same without a copy: the record as it lies in the block read.
  platform::Result<bool> Next(RecordView& record);

  const RecordFileInfo& Info() const { return *info_; }
  const std::string& Path() const { return path_; }

 private:
  StoredRecords(const RecordFileInfo& info, std::string path, std::optional<platform::File> file);

  const RecordFileInfo* info_;
  std::string path_;
  std::optional<platform::File> file_;  // none: the file is not there
  int number_;
  // Whole records as read, and where the next one starts in them.
  std::vector<std::uint8_t> block_;
  std::size_t blockLength_ = 0;
  std::size_t next_ = 0;
  bool ended_ = false;
  // Where the layout keeps `deleted`, looked up once for all records.
  std::optional<FieldInfo> deleted_;
};

}  // namespace vyr::config
