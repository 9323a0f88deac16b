#include "installer/payload_directory.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

std::string Describe(const PayloadEntry& entry) {
  return EscapeControlBytes(entry.Name());
}

platform::Error Damaged(const std::string& what) {
  return platform::Failure("Installer file is damaged: " + what);
}

}  // namespace

std::string PayloadEntry::Name() const {
  return name.Get();
}

bool PayloadEntry::SetName(std::string_view text) {
  if (text.size() > name.kRoom) return false;
  return name.Set(text);
}

std::size_t PayloadDirectory::UsedCount() const {
  const auto firstUnused = std::find_if(entries.begin(), entries.end(),
                                        [](const PayloadEntry& entry) { return !entry.IsUsed(); });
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
  if (fileLength < kPayloadDirectorySize) {
    return Damaged("too short to hold its file directory");
  }
  const std::uint64_t directoryStart = fileLength - kPayloadDirectorySize;
  const std::size_t used = directory.UsedCount();
  for (std::size_t i = used; i < directory.entries.size(); ++i) {
    const PayloadEntry& entry = directory.entries[i];
    if (entry.IsUsed()) {
      return Damaged("entry " + std::to_string(i + 1) + " (" + Describe(entry) +
                     ") follows an empty one");
    }
    if (!IsBlank(entry)) return Damaged("empty entry " + std::to_string(i + 1) + " is not blank");
  }
  // 64-bit sums: offset + size of 32-bit fields cannot overflow.
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const PayloadEntry& entry = directory.entries[i];
    const std::uint64_t offset = entry.offset.Get();
    if (i > 0 && offset != end) {
      return Damaged(Describe(entry) + " does not follow " + Describe(directory.entries[i - 1]));
    }
    end = offset + entry.size.Get();
    if (end > directoryStart) return Damaged(Describe(entry) + " runs into the file directory");
  }
  if (used > 0 && end != directoryStart) {
    return Damaged("stray bytes after " + Describe(directory.entries[used - 1]));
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
