#include "installer/payload_directory.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ascii.hpp"

namespace vyr::installer {
namespace {

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool IsBlank(const PayloadEntry& entry) {
  const auto bytes = platform::EncodeRecord(entry);
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The reasons, in words for the user who started the installer. They never
// show bytes of the file: a damaged table holds no names worth showing.
constexpr const char* kCutShort = "The installer file is incomplete: it was cut short";
constexpr const char* kTableMismatch =
    "The installer file is damaged: its table of files does not fit its contents";
constexpr const char* kSameName =
    "The installer file is damaged: two of its files have the same name";

}  // namespace

std::string PayloadEntry::Name() const {
  return name.Get();
}

bool PayloadEntry::SetName(std::string_view text) {
  if (text.size() > name.kRoom) return false;
  return name.Set(text);
}

std::size_t PayloadDirectory::UsedCount() const {
  const auto* const firstUnused = std::find_if(
      entries.begin(), entries.end(), [](const PayloadEntry& entry) { return !entry.IsUsed(); });
  return static_cast<std::size_t>(firstUnused - entries.begin());
}

PayloadDirectory DecodePayloadDirectory(
    std::span<const std::uint8_t, kPayloadDirectorySize> bytes) {
  // Every field is a byte array (the numbers decode themselves), so the
  // bytes are the record as it stands, whatever the host's byte order.
  PayloadDirectory directory;
  platform::DecodeRecord(std::span<const std::uint8_t>(bytes), directory);
  return directory;
}

std::array<std::uint8_t, kPayloadDirectorySize> EncodePayloadDirectory(
    const PayloadDirectory& directory) {
  return platform::EncodeRecord(directory);
}

platform::Result<void> ValidatePayloadDirectory(const PayloadDirectory& directory,
                                                std::uint64_t fileLength) {
  if (fileLength < kPayloadDirectorySize) return platform::Failure(kCutShort);
  const std::uint64_t directoryStart = fileLength - kPayloadDirectorySize;
  const std::size_t used = directory.UsedCount();
  // Bytes at the end that are not laid out as a table at all: what a file
  // that was cut short (a download broken off) ends with.
  for (std::size_t i = used; i < directory.entries.size(); ++i) {
    if (!IsBlank(directory.entries[i])) return platform::Failure(kCutShort);
  }
  // 64-bit sums: offset + size of 32-bit fields cannot overflow.
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const PayloadEntry& entry = directory.entries[i];
    const std::uint64_t offset = entry.offset.Get();
    if (i > 0 && offset != end) return platform::Failure(kTableMismatch);
    end = offset + entry.size.Get();
    // The table promises more bytes than the file has.
    if (end > directoryStart) return platform::Failure(kCutShort);
  }
  if (used > 0 && end != directoryStart) return platform::Failure(kTableMismatch);
  // The file systems the names are written to need not tell FOO.TXT from
  // foo.txt: the second would silently replace the first.
  for (std::size_t i = 0; i < used; ++i) {
    for (std::size_t j = i + 1; j < used; ++j) {
      if (platform::EqualIgnoringAsciiCase(directory.entries[i].Name(),
                                           directory.entries[j].Name())) {
        return platform::Failure(kSameName);
      }
    }
  }
  return platform::Success();
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() >= kPayloadNameField) return false;
  if (name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return IsControlByte(c) || std::strchr("\\/:*?\"<>|", c) != nullptr;
  });
}

std::string EscapeControlBytes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (IsControlByte(c)) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace vyr::installer
