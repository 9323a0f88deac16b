#pragma once
// Expected bytes of little-endian fields, written out by hand so that
// fixtures and expectations never come from the record code under test.

#include <cstdint>
#include <string>

namespace vyr::testing {

// The low 16 bits of the value.
inline std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Le32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

}  // namespace vyr::testing
