#pragma once
// What a package reader takes from one area record, in the product's terms,
// before the common clean-up and before it lands in the product's record.
// A text left empty (nothing) was not mentioned by the format: the product's
// working record keeps what it held. Flags a record format does not mention
// stay false; a control file only ever sets them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsimport/bbs_codes.hpp"
#include "platform/ascii.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

struct DecodedFileArea {
  std::optional<std::string> name;
  std::optional<std::string> downloadDirectory;
  std::optional<std::string> fileList;  // path of the file list or file database
  std::optional<std::string> tag;       // its check value is taken when it is stored
  std::optional<std::uint32_t> securityLevel;
  std::int16_t areaNumber = 0;  // 0: numbered by its position
  bool cdRom = false;
  bool password = false;
  // The control files only set flags: the working record's (those of the
  // defaults for new areas) stay as they are otherwise.
  bool flagsOnlySet = false;
  FileBaseType baseType = FileBaseType::FilesBbs;
};

struct DecodedMsgArea {
  std::optional<std::string> name;
  std::optional<std::string> basePath;
  std::optional<std::uint16_t> securityLevel;
  std::int16_t board = 0;  // 0 or less: numbered by its position
  MsgBaseType baseType = MsgBaseType::Other;
};

// Where the record being read lies, for the formats that need it.
struct RecordContext {
  std::uint32_t position = 1;      // the record's number in its file, from 1
  std::string cdRomListDirectory;  // of the main configuration record
  // The bytes of a record of the companion file ("FILEPATH.EZY") by its
  // number from 1, as many as the file holds of it; nothing when the
  // number is 0 or less or the file ends before the record.
  std::function<std::optional<std::vector<std::uint8_t>>(int number)> companionRecord;
};

// The first `limit` characters of a text: the "at most N" of the formats.
inline std::string AtMost(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A text the format gives no limit: as many characters as its length byte
// says, or up to its first NUL, read on past the room of its own field when
// a record says more, but never past the record's end. The product's field
// that receives the text cuts it to fit. `offset` is the text's place in
// the record (its length byte for a length-prefixed text).
template <typename Record>
std::string LengthPrefixedText(const Record& record, std::size_t offset) {
  const auto bytes = platform::EncodeRecord(record);
  if (offset >= bytes.size()) return {};
  const std::size_t length = std::min<std::size_t>(bytes[offset], bytes.size() - offset - 1);
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(bytes[offset + 1 + i]);
  return text;
}

template <typename Record>
std::string NulTerminatedText(const Record& record, std::size_t offset) {
  const auto bytes = platform::EncodeRecord(record);
  std::string text;
  for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i) {
    text += static_cast<char>(bytes[i]);
  }
  return text;
}

}  // namespace vyr::bbsimport
