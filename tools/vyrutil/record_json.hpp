#pragma once
// The JSON of `show --json`: records field by field as their catalogues name
// them, written as text straight from the record's bytes, one record at a
// time, so that a file of any size is shown with the memory of one record.
// The text is what nlohmann's dump(2) gives for the same values (two blanks
// of indent per level, `"name": value`, texts as UTF-8 with `"`, `\` and
// control characters escaped, an empty array or object as [] or {}): the
// JSON that scripts have been reading.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

#include "config/field_catalogue.hpp"
#include "config/stored_records.hpp"

namespace vyr::vyrutil {

// Text for a stream, written at a cursor into room made ahead and sent on
// in large pieces (and when it is destroyed).
class OutputPieces {
 public:
  explicit OutputPieces(std::ostream& stream);
  ~OutputPieces();
  OutputPieces(const OutputPieces&) = delete;
  OutputPieces& operator=(const OutputPieces&) = delete;

  // Where at least `size` more bytes may be written.
  char* Room(std::size_t size);
  // What was written from Room on ends at `end`; a large piece goes out.
  void Wrote(const char* end);
  void Append(std::string_view text);
  void Flush();

 private:
  std::ostream& stream_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

// A record as a JSON object; `indent` is the depth of the line the object
// starts on, in blanks.
void WriteRecordJson(OutputPieces& out, const config::RecordCatalogue& catalogue,
                     std::span<const std::uint8_t> record, std::size_t indent);

// One stored record of a record file as shown: number, deleted, the record,
// and the selected areas where the file keeps a selection.
void WriteStoredRecordJson(OutputPieces& out, const config::RecordCatalogue& catalogue,
                           const config::RecordView& record, std::size_t indent);

// Whether an area is on in the bytes of an area selection as stored (area
// n is bit n mod 16 of little-endian word n / 16, so bit n mod 8 of byte
// n / 8).
inline bool IsSelected(std::span<const std::uint8_t> selection, int area) {
  const auto at = static_cast<std::size_t>(area / 8);
  return at < selection.size() && ((selection[at] >> (area % 8)) & 1) != 0;
}

}  // namespace vyr::vyrutil
