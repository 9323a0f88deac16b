/*
 * Edits texts in place for fixed-width fields, directory texts and line input, and converts
 * between numbers and digit texts. The three public centring calls differ only in the field width
 * they hand to one shared helper, which trims first and then builds the result from the two
 * padding calls. No state is kept between calls, so the only order that matters is the order of
 * steps inside a function.
 */
#include "platform/string_tools.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace vyr::platform {
namespace {

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

void CentreInField(std::string& text, int field) {
  StringTools::TrimRight(text);
  StringTools::TrimLeft(text);
  const int length = static_cast<int>(text.size());
  // Signed division: a text longer than the field gives a negative lead,
  // so PadLeft keeps its tail and PadRight then keeps the field's width.
  const int lead = (field - length) / 2;
  // PadLeft must run first, since it sets where the text ends. With 3 characters in 38 cells the
  // lead is 17, so the text ends at cell 20 and PadRight adds 18 blanks. With 81 in 78 the lead is
  // -1: PadLeft drops one character in front, PadRight two at the end.
  StringTools::PadLeft(text, lead + length);
  StringTools::PadRight(text, field);
}

// Longest digit run a value can take before it is known to be out of range.
constexpr std::size_t kMaxDigits = 23;

}  // namespace

void StringTools::PadRight(std::string& text, int n) {
  if (n <= 0) return;
  text.resize(static_cast<std::size_t>(n), ' ');
}

void StringTools::PadLeft(std::string& text, int n) {
  if (n <= 0) return;
  const auto cells = static_cast<std::size_t>(n);
  if (text.size() >= cells) {
    text.erase(0, text.size() - cells);
  } else {
    text.insert(0, cells - text.size(), ' ');
  }
}

void StringTools::AddBackslash(std::string& text) {
  if (text.empty() || text.back() != '\\') text += '\\';
}

void StringTools::StripBackslash(std::string& text) {
  if (!text.empty() && text.back() == '\\') text.pop_back();
}

void StringTools::TrimLeft(std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrTab);
  text.erase(text.begin(), first);
}

void StringTools::TrimRight(std::string& text) {
  while (!text.empty() && IsBlankOrTab(text.back())) text.pop_back();
}

void StringTools::Centre78(std::string& text) {
  CentreInField(text, 78);
}
void StringTools::CentreIn(std::string& text, int width) {
  CentreInField(text, width - 2);
}
void StringTools::Centre38(std::string& text) {
  CentreInField(text, 38);
}

void StringTools::Overlay(std::string_view source, std::string& destination) {
  // The copy writes only over existing characters, so the room must be made first.
  if (destination.size() < source.size()) destination.resize(source.size());
  std::copy(source.begin(), source.end(), destination.begin());
}

void StringTools::CopyCount(std::string& destination, std::string_view source, int n) {
  if (n <= 0) {
    destination.clear();
    return;
  }
  const auto count = static_cast<std::size_t>(n);
  destination.assign(source.substr(0, count));
  destination.resize(count, '\0');
}

void StringTools::StripLineEnd(std::string& text) {
  // Together the two cuts end the text at whichever character comes first: "ab\r\ncd" becomes
  // "ab\r", then "ab".
  if (const auto lf = text.find('\n'); lf != std::string::npos) text.erase(lf);
  if (const auto cr = text.find('\r'); cr != std::string::npos) text.erase(cr);
}

std::string StringTools::Thousands(double value) {
  const int length = std::snprintf(nullptr, 0, "%.0lf", value);
  if (length <= 0) return {};
  // The extra byte holds the terminator snprintf writes; the later resize drops it.
  std::string formatted(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(formatted.data(), formatted.size(), "%.0lf", value);
  formatted.resize(static_cast<std::size_t>(length));
  if (formatted.size() <= 3) return formatted;

  const std::size_t signLength = formatted.front() == '-' ? 1 : 0;
  const std::string_view digits = std::string_view(formatted).substr(signLength);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return formatted;
  }
  std::string grouped = formatted.substr(0, signLength);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 commas go in where 6 and 3 digits remain, giving 1,234,567. The test on i keeps
    // 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::int32_t StringTools::DigitsValue(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    // Leading zeros count towards the limit too.
    if (++digits > kMaxDigits) break;
    // Capping at every step keeps the 64-bit product from overflowing. Other characters are
    // skipped, so "-12a3" gives 123.
    value = std::min(value * 10 + (c - '0'), kMax);
  }
  return static_cast<std::int32_t>(value);
}

void StringTools::SpacesToUnderscores(std::string& text) {
  std::replace(text.begin(), text.end(), ' ', '_');
}

void StringTools::UnderscoresToSpaces(std::string& text) {
  std::replace(text.begin(), text.end(), '_', ' ');
}

}  // namespace vyr::platform
