#pragma once
// The table of stored files at the very end of the installer file: thirty
// 21-byte slots naming each file, its size and where its bytes lie.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/little_endian.hpp"
#include "platform/result.hpp"

namespace vyr::installer {

constexpr std::size_t kPayloadNameField = 13;  // 12 characters and a NUL
constexpr std::size_t kPayloadEntrySize = 21;
constexpr std::size_t kPayloadEntryCount = 30;
constexpr std::size_t kPayloadDirectorySize = kPayloadEntrySize * kPayloadEntryCount;

// One slot as stored. A slot whose name begins with a zero byte is unused.
//
//   0                13        17        21
//   +----------------+---------+---------+
//   | name (13)      | size    | offset  |
//   +----------------+---------+---------+
struct PayloadEntry {
  platform::Text<kPayloadNameField> name;  // NUL-terminated and NUL-padded
  platform::U32 size;                      // number of data bytes
  platform::U32 offset;  // absolute position of the first data byte in the installer file

  bool IsUsed() const { return !name.Empty(); }
  // The name up to its first NUL; all 13 bytes when the field holds none.
  std::string Name() const;
  // Stores a name of at most 12 characters; false (entry unchanged) when longer.
  bool SetName(std::string_view text);
};
static_assert(platform::ByteRecord<PayloadEntry>);
static_assert(sizeof(PayloadEntry) == kPayloadEntrySize);
static_assert(offsetof(PayloadEntry, name) == 0);
static_assert(offsetof(PayloadEntry, size) == 13);
static_assert(offsetof(PayloadEntry, offset) == 17);

struct PayloadDirectory {
  std::array<PayloadEntry, kPayloadEntryCount> entries{};

  // Slots before the first unused one.
  std::size_t UsedCount() const;
};
static_assert(sizeof(PayloadDirectory) == kPayloadDirectorySize);
static_assert(offsetof(PayloadDirectory, entries) == 0);

// The directory from the last 630 bytes of an installer file, and back.
PayloadDirectory DecodePayloadDirectory(std::span<const std::uint8_t, kPayloadDirectorySize> bytes);
std::array<std::uint8_t, kPayloadDirectorySize> EncodePayloadDirectory(
    const PayloadDirectory& directory);

// Whether a directory can be the one of a whole installer file of
// fileLength bytes: the used slots come first and every later slot is all
// zero bytes; the stored files lie back to back in slot order, the first
// one anywhere after the program image, and the last one ends exactly where
// the directory begins; no two names are equal without regard to case.
// Otherwise the reason in plain words, a one-line text for the message row:
// "The installer file is incomplete: it was cut short" (too short, no table
// at its end, or a table that promises more bytes than there are), "The installer file is damaged:
// its table of files does not fit its contents", "The installer file is damaged: two of its files
// have the same name".
platform::Result<void> ValidatePayloadDirectory(const PayloadDirectory& directory,
                                                std::uint64_t fileLength);

// Whether a stored name can be created inside the installation directory
// and nowhere else: one plain name, not "." or "..", without separators,
// drive colons, control bytes or the characters the original file systems
// refuse in names (* ? " < > |), and not ending in a dot or blank, which
// those systems would silently drop. At most 12 characters.
bool IsPlainFileName(std::string_view name);

// A text for the screen with control bytes (0x00-0x1F, 0x7F) shown as \xNN.
std::string EscapeControlBytes(std::string_view text);

}  // namespace vyr::installer
