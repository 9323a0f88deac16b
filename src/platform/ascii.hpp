#pragma once
// Case of ASCII letters only. Names on the host are bytes, and the product's
// own names and switches are plain ASCII; code page 437 letters and any
// other byte stay as they are, whatever the locale (unlike std::toupper).

#include <string>
#include <string_view>

namespace vyr::platform {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// A key code: a character code 0-255, anything else unchanged.
constexpr int AsciiUpper(int key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace vyr::platform
