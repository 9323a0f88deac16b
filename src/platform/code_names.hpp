#pragma once
// The names of the values a coded field of the product's records holds: one
// table per code, declared once by the subsystem that owns the code, and
// read by everything that shows, offers or accepts the code (the field
// catalogues, the editor's pickers and value names, the command line).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vyr::platform {

struct CodeName {
  std::int16_t code;
  std::string_view name;  // as the product shows it ("Use old data")
  // The word that names it on a command line ("old"); empty: the name.
  std::string_view word = {};

  constexpr std::string_view Word() const { return word.empty() ? name : word; }
};

// A code's names, in the order the product offers them.
struct CodeTable {
  std::string_view what;  // what the code is, for messages ("date order")
  std::span<const CodeName> names;

  constexpr std::optional<std::string_view> NameOf(std::int64_t code) const {
    for (const CodeName& entry : names) {
      if (entry.code == code) return entry.name;
    }
    return std::nullopt;
  }
  // The code named by `text`: its name or its word, exactly.
  constexpr std::optional<std::int16_t> CodeOf(std::string_view text) const {
    for (const CodeName& entry : names) {
      if (text == entry.name || text == entry.Word()) return entry.code;
    }
    return std::nullopt;
  }
  constexpr bool Has(std::int64_t code) const { return NameOf(code).has_value(); }
};

}  // namespace vyr::platform
