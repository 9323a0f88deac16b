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

// A text that did not fit where it went and was cut: the product's field
// (as the record's field catalogue names it), the characters given and
// those kept.
struct CutText {
  std::string_view field;
  std::size_t given = 0;
  std::size_t kept = 0;
};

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
  // Texts the reader cut to the format's room (a control file's 40 characters).
  std::vector<CutText> cuts;
};

struct DecodedMsgArea {
  std::optional<std::string> name;
  std::optional<std::string> basePath;
  std::optional<std::uint16_t> securityLevel;
  std::int16_t board = 0;  // 0 or less: numbered by its position
  MsgBaseType baseType = MsgBaseType::Other;
  std::vector<CutText> cuts;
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

// The bytes of a package record as they lay in the file: the record types
// are made of byte fields only, so a record is its own bytes.
template <platform::ByteRecord Record>
std::string_view BytesOf(const Record& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

// A text the format gives no limit: as many characters as its length byte
// says, or up to its first NUL, read on past the room of its own field when
// a record says more, but never past the record's end. The product's field
// that receives the text cuts it to fit. `offset` is the text's place in
// the record (its length byte for a length-prefixed text).
template <platform::ByteRecord Record>
std::string LengthPrefixedText(const Record& record, std::size_t offset) {
  const std::string_view bytes = BytesOf(record);
  if (offset >= bytes.size()) return {};
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(bytes[offset]), bytes.size() - offset - 1);
  return std::string(bytes.substr(offset + 1, length));
}

template <platform::ByteRecord Record>
std::string NulTerminatedText(const Record& record, std::size_t offset) {
  const std::string_view bytes = BytesOf(record);
  if (offset >= bytes.size()) return {};
  const std::string_view rest = bytes.substr(offset);
  return std::string(rest.substr(0, rest.find('\0')));
}

}  // namespace vyr::bbsimport
