#pragma once
// The configuration's own record transfers: a record's bytes, whole reads
// and writes that keep a file's error indicator as the record operations
// answer with it, and the replacing of a file by its rewritten copy. Used
// inside the configuration store only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file.hpp"
#include "platform/filesystem.hpp"

namespace vyr::config {

// The bytes of a record of the layouts (packed structs of byte fields).
template <typename T>
std::span<std::uint8_t> BytesOf(T& record) {
  return {reinterpret_cast<std::uint8_t*>(&record), sizeof(T)};
}

// Reads into a buffer: what arrives replaces the start of the buffer, the
// rest keeps its bytes (a read past the end of the file). True when whole;
// `failed` is set when the file reported an error (a short read at the end
// of the file is not one).
inline bool ReadWhole(platform::File& file, std::span<std::uint8_t> buffer, bool& failed) {
  const platform::Result<std::size_t> got = file.Read(buffer.data(), buffer.size());
  if (!got) {
    failed = true;
    return false;
  }
  return *got == buffer.size();
}

// True when written; `failed` is set otherwise.
inline bool WriteWhole(platform::File& file, std::span<const std::uint8_t> buffer, bool& failed) {
  if (file.Write(buffer.data(), buffer.size())) return true;
  failed = true;
  return false;
}

// The last name of a host path: what a bare name in the current directory
// is called.
inline std::string BareName(std::string_view host) {
  const std::size_t slash = host.rfind('/');
  return std::string(slash == std::string_view::npos ? host : host.substr(slash + 1));
}

}  // namespace vyr::config
