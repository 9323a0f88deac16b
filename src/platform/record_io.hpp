#pragma once
// Whole records read from and written to an open file: exactly sizeof(T)
// bytes, or a failure. A file that ends inside a record is refused here;
// readers that must take such a last record with its missing bytes as zero
// read the bytes themselves and use DecodeRecordPadded.

#include <array>
#include <cstdint>

#include "platform/file.hpp"
#include "platform/little_endian.hpp"
#include "platform/result.hpp"

namespace vyr::platform {

template <ByteRecord T>
Result<void> ReadWholeRecord(File& file, T& record) {
  std::array<std::uint8_t, sizeof(T)> bytes{};
  const Result<std::size_t> got = file.Read(bytes.data(), bytes.size());
  if (!got) return got.error();
  if (*got != bytes.size()) {
    return Failure(*got == 0 ? "the file ends before the record"
                             : "the file ends inside the record");
  }
  DecodeRecord(std::span<const std::uint8_t>(bytes), record);
  return Success();
}

template <ByteRecord T>
Result<void> WriteWholeRecord(File& file, const T& record) {
  const auto bytes = EncodeRecord(record);
  return file.Write(bytes.data(), bytes.size());
}

}  // namespace vyr::platform
