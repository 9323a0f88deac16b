#pragma once
// The archive kinds the product knows, by the code its configuration files
// store, and the signatures the content tests look for.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/code_names.hpp"

namespace vyr::fileutil {

// Stored as a signed 16-bit code; the order runs through every table of the product.
enum ArchiveType : std::int16_t {
  kNoArchive = -1,
  kArc = 0,
  kArj = 1,
  kHap = 2,
  kLzh = 3,
  kPak = 4,
  kSqz = 5,
  kZip = 6,
  kZoo = 7,
  kUc2 = 8,
  kRar = 9,
};
constexpr int kArchiveTypeCount = 10;

struct ArchiveKind {
  std::string_view name;       // "ARC"
  std::string_view extension;  // ".ARC"
};
constexpr std::array<ArchiveKind, kArchiveTypeCount> kArchiveKinds = {{
    {"ARC", ".ARC"},
    {"ARJ", ".ARJ"},
    {"HAP", ".HAP"},
    {"LZH", ".LZH"},
    {"PAK", ".PAK"},
    {"SQZ", ".SQZ"},
    {"ZIP", ".ZIP"},
    {"ZOO", ".ZOO"},
    {"UC2", ".UC2"},
    {"RAR", ".RAR"},
}};

// The code's name ("ZIP"), or "none" for a code outside the table.
constexpr std::string_view ArchiveTypeName(int type) {
  return type >= 0 && type < kArchiveTypeCount ? kArchiveKinds[type].name : "none";
}

// The names as a code table, for the fields that hold an archive type.
inline constexpr auto kArchiveTypeNames = [] {
  std::array<platform::CodeName, kArchiveTypeCount> names{};
  for (int type = 0; type < kArchiveTypeCount; ++type) {
    names[type] = {static_cast<std::int16_t>(type), kArchiveKinds[type].name};
  }
  return names;
}();
inline constexpr platform::CodeTable kArchiveTypes{"archive type", kArchiveTypeNames};

}  // namespace vyr::fileutil
