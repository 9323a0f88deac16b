#pragma once
// Field types for the byte-exact records of the product's files and of the
// BBS packages' files. Every field is 1-aligned and holds its bytes as they
// lie on disk; values are decoded and encoded with an explicit byte order,
// so a record reads the same on any host. A record is a struct of these
// fields, declared once next to a drawing of its layout, with static_assert
// on its size and on the offset of every field (see installer/payload_directory.hpp).

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vyr::platform {

// An integer stored least significant byte first.
template <typename T>
struct LittleEndian {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  using Value = T;
  std::array<std::uint8_t, sizeof(T)> bytes{};

  constexpr LittleEndian() = default;
  constexpr LittleEndian(T value) { Set(value); }  // NOLINT: a field is set like its value

  constexpr T Get() const {
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      value = static_cast<Unsigned>(
          value | static_cast<Unsigned>(static_cast<Unsigned>(bytes[i]) << (8 * i)));
    }
    return static_cast<T>(value);  // two's complement: the sign comes with the top byte
  }
  constexpr void Set(T value) {
    using Unsigned = std::make_unsigned_t<T>;
    const auto raw = static_cast<Unsigned>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes[i] = static_cast<std::uint8_t>(raw >> (8 * i));
  }
  constexpr operator T() const { return Get(); }  // NOLINT: read like its value
  constexpr LittleEndian& operator=(T value) {
    Set(value);
    return *this;
  }
  friend constexpr bool operator==(const LittleEndian&, const LittleEndian&) = default;
};

using U8 = LittleEndian<std::uint8_t>;
using S8 = LittleEndian<std::int8_t>;
using U16 = LittleEndian<std::uint16_t>;
using S16 = LittleEndian<std::int16_t>;
using U32 = LittleEndian<std::uint32_t>;
using S32 = LittleEndian<std::int32_t>;
using U64 = LittleEndian<std::uint64_t>;
static_assert(sizeof(U8) == 1 && sizeof(U16) == 2 && sizeof(S16) == 2 && sizeof(U32) == 4 &&
              sizeof(S32) == 4 && sizeof(U64) == 8);
static_assert(alignof(U16) == 1 && alignof(U32) == 1 && alignof(U64) == 1);

// An IEEE double stored least significant byte first (counters and totals
// the product keeps as floating point).
struct F64 {
  static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
  using Value = double;
  U64 bits;

  constexpr F64() = default;
  constexpr F64(double value) { Set(value); }  // NOLINT: a field is set like its value
  constexpr double Get() const { return std::bit_cast<double>(bits.Get()); }
  constexpr void Set(double value) { bits.Set(std::bit_cast<std::uint64_t>(value)); }
  constexpr operator double() const { return Get(); }  // NOLINT: read like its value
  constexpr F64& operator=(double value) {
    Set(value);
    return *this;
  }
  friend constexpr bool operator==(const F64&, const F64&) = default;
};
static_assert(sizeof(F64) == 8 && alignof(F64) == 1);

// A NUL-terminated text in a field of N bytes. Read up to the first NUL, or
// all N bytes when the field holds none (a damaged or foreign file). Written
// NUL-terminated and NUL-padded: at most N - 1 characters fit.
template <std::size_t N>
struct Text {
  static_assert(N > 0);
  static constexpr std::size_t kRoom = N - 1;
  std::array<char, N> bytes{};

  std::string Get() const {
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    return std::string(bytes.begin(), end);
  }
  // Stores the text cut to N - 1 characters; false when it had to be cut.
  bool Set(std::string_view text) {
    bytes.fill('\0');
    const std::size_t count = std::min(text.size(), kRoom);
    std::copy_n(text.begin(), count, bytes.begin());
    return count == text.size();
  }
  bool Empty() const { return bytes[0] == '\0'; }
  friend bool operator==(const Text&, const Text&) = default;
};

// A length-prefixed text of at most N characters (the Pascal strings of the
// BBS packages): one length byte, then the characters, no terminator. A
// length byte larger than the room is cut to the room; nothing beyond the
// field is ever read.
template <std::size_t N>
struct PascalText {
  static_assert(N > 0 && N <= 255);
  static constexpr std::size_t kRoom = N;
  std::uint8_t length = 0;
  std::array<char, N> chars{};

  std::string Get() const { return std::string(chars.data(), std::min<std::size_t>(length, N)); }
  // Stores the text cut to N characters, the rest of the room zeroed; false when cut.
  bool Set(std::string_view text) {
    chars.fill('\0');
    const std::size_t count = std::min(text.size(), kRoom);
    std::copy_n(text.begin(), count, chars.begin());
    length = static_cast<std::uint8_t>(count);
    return count == text.size();
  }
  friend bool operator==(const PascalText&, const PascalText&) = default;
};

// Bytes whose meaning the product does not use: carried unchanged.
template <std::size_t N>
struct Reserved {
  std::array<std::uint8_t, N> bytes{};
  friend bool operator==(const Reserved&, const Reserved&) = default;
};

// What a record type must be to be read and written as its bytes: made of
// the fields above (every byte is data, no padding, no alignment).
template <typename T>
concept ByteRecord = std::is_trivially_copyable_v<T> && alignof(T) == 1;

// A record from exactly sizeof(T) bytes; false when the size differs.
template <ByteRecord T>
bool DecodeRecord(std::span<const std::uint8_t> bytes, T& record) {
  if (bytes.size() != sizeof(T)) return false;
  std::memcpy(&record, bytes.data(), sizeof(T));
  return true;
}

// A record from the start of a buffer that may be shorter: the missing
// bytes read as zero (a file that ends inside its last record).
template <ByteRecord T>
T DecodeRecordPadded(std::span<const std::uint8_t> bytes) {
  T record;
  if (bytes.size() >= sizeof(T)) {
    std::memcpy(&record, bytes.data(), sizeof(T));  // whole: one copy of a known size
    return record;
  }
  const std::size_t count = bytes.size();
  if (count > 0) std::memcpy(&record, bytes.data(), count);
  std::memset(reinterpret_cast<unsigned char*>(&record) + count, 0, sizeof(T) - count);
  return record;
}

// One field of a record read from the record's bytes at its offset (as
// offsetof gives it), without decoding the rest: the bytes the record
// lacks read as zero.
template <ByteRecord Field>
Field DecodeFieldAt(std::span<const std::uint8_t> record, std::size_t offset) {
  return DecodeRecordPadded<Field>(record.subspan(std::min(offset, record.size())));
}

// A record's own bytes, to read or change its fields in place by offset.
template <ByteRecord T>
std::span<std::uint8_t, sizeof(T)> RecordBytes(T& record) {
  return std::span<std::uint8_t, sizeof(T)>(reinterpret_cast<std::uint8_t*>(&record), sizeof(T));
}
template <ByteRecord T>
std::span<const std::uint8_t, sizeof(T)> RecordBytes(const T& record) {
  return std::span<const std::uint8_t, sizeof(T)>(reinterpret_cast<const std::uint8_t*>(&record),
                                                  sizeof(T));
}

template <ByteRecord T>
std::array<std::uint8_t, sizeof(T)> EncodeRecord(const T& record) {
  std::array<std::uint8_t, sizeof(T)> bytes{};
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

}  // namespace vyr::platform
