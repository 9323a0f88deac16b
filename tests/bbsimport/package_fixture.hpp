#pragma once
// Package records for the tests, written byte by byte at the offsets of the
// packages' tables, independent of the layouts the import declares: a test
// names every offset and value it puts into a record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vyr::bbsimport::testing {

class RecordBytes {
 public:
  explicit RecordBytes(std::size_t length) : bytes_(length, '\0') {}
  // A record to change: its bytes as they are.
  explicit RecordBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  RecordBytes& U8(std::size_t offset, std::uint8_t value) {
    return Put(offset, std::string(1, static_cast<char>(value)));
  }
  RecordBytes& U16(std::size_t offset, std::uint16_t value) {
    return U8(offset, static_cast<std::uint8_t>(value & 0xFF))
        .U8(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }
  RecordBytes& U32(std::size_t offset, std::uint32_t value) {
    return U16(offset, static_cast<std::uint16_t>(value & 0xFFFF))
        .U16(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // A length byte followed by the characters.
  RecordBytes& Pascal(std::size_t offset, std::string_view text) {
    return Pascal(offset, text, static_cast<std::uint8_t>(text.size()));
  }
  // The same with a length byte that need not agree with the text (damaged records).
  RecordBytes& Pascal(std::size_t offset, std::string_view text, std::uint8_t lengthByte) {
    U8(offset, lengthByte);
    return Put(offset + 1, std::string(text));
  }
  // The characters followed by a NUL.
  RecordBytes& Text(std::size_t offset, std::string_view text) {
    return Put(offset, std::string(text) + '\0');
  }
  // A text field of `width` bytes: the characters, then NULs up to its end.
  RecordBytes& Field(std::size_t offset, std::string_view text, std::size_t width) {
    if (text.size() >= width) ADD_FAILURE() << "text too long for its field: " << text;
    return Put(offset, std::string(text) + std::string(width - std::min(width, text.size()), '\0'));
  }
  // The characters alone, without a terminator.
  RecordBytes& Chars(std::size_t offset, std::string_view text) {
    return Put(offset, std::string(text));
  }

  const std::string& Bytes() const { return bytes_; }
  operator const std::string&() const { return bytes_; }  // NOLINT: used as the bytes

 private:
  RecordBytes& Put(std::size_t offset, const std::string& part) {
    if (offset + part.size() > bytes_.size()) {
      ADD_FAILURE() << "fixture writes past its record: offset " << offset << " + " << part.size()
                    << " > " << bytes_.size();
      return *this;
    }
    bytes_.replace(offset, part.size(), part);
    return *this;
  }
  std::string bytes_;
};

// Records back to back, as the packages store them.
inline std::string Records(std::initializer_list<std::string> records) {
  std::string all;
  for (const std::string& record : records) all += record;
  return all;
}

// The product's form of a host path: drive C: is the host's root directory.
inline std::string ProductPath(std::string_view hostPath) {
  std::string path = "C:";
  for (char c : hostPath) path += c == '/' ? '\\' : c;
  return path;
}

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace vyr::bbsimport::testing
