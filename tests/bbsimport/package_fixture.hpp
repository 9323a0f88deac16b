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

#include "bbsimport/bbs_codes.hpp"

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

// The fixed-record packages with their area files and record lengths, as
// the packages' tables give them.
struct FixedRecordPackage {
  BbsType type;
  const char* fileAreas;
  std::size_t fileLength;
  const char* msgAreas;
  std::size_t msgLength;
};
inline constexpr FixedRecordPackage kFixedRecordPackages[] = {
    {BbsType::RemoteAccess202, "FILES.RA", 168, "MESSAGES.RA", 224},
    {BbsType::SuperBbs117, "FLSEARCH.BBS", 253, "BOARDS.BBS", 70},
    {BbsType::QuickBbs276, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::RemoteAccess250, "FILES.RA", 168, "MESSAGES.RA", 224},
    {BbsType::RemoteAccess111, "FILES.RA", 126, "MESSAGES.RA", 128},
    {BbsType::QuickBbs285Hudson, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::QuickBbs285GoldBase, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::Concord001, "FAREAS.DAT", 391, "MAREAS.DAT", 344},
    {BbsType::ProBoard216, "FILECFG.PRO", 266, "MESSAGES.PB", 500},
    {BbsType::LoraBbs240, "SYSFILE.DAT", 640, "SYSMSG.DAT", 512},
    {BbsType::LoraBbs299, "FILE.DAT", 738, "MSG.DAT", 755},
    {BbsType::EzyCom, "FILES.EZY", 128, "MESSAGES.EZY", 272},
    {BbsType::Telegard302, "FAREAS.DAT", 411, "MAREAS.DAT", 380},
    {BbsType::Telegard309, "FAREAS.DAT", 411, "MAREAS.DAT", 380},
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
