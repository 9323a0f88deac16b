#pragma once
// Small text operations shared by the screens and the file readers:
// padding and centring for fixed-width fields, trimming, backslash handling
// of directory texts, line ends, digit extraction and thousands grouping.
// Texts are edited in place; nothing here keeps state, so any instance serves.

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr::platform {

class StringTools {
 public:
  // n > 0: blanks appended up to n characters, then the text cut at n.
  // n <= 0 leaves the text alone.
  static void PadRight(std::string& text, int n);
  // n > 0: right-aligned in n cells by prepending blanks; a longer text keeps
  // its last n characters. n <= 0 leaves the text alone.
  static void PadLeft(std::string& text, int n);

  // Appends '\' unless the text already ends with one ("" becomes "\").
  static void AddBackslash(std::string& text);
  // Removes one trailing '\', if there is one.
  static void StripBackslash(std::string& text);

  // Blanks and tabs.
  static void TrimLeft(std::string& text);
  static void TrimRight(std::string& text);

  // Centring in a field of 78, width - 2 or 38 cells. The text is trimmed,
  // then put after (field - length) / 2 blanks (signed, fraction dropped)
  // and padded to the field; a text longer than the field loses characters
  // at both ends. A field of 0 cells or less is not padded.
  static void Centre78(std::string& text);
  static void CentreIn(std::string& text, int width);
  static void Centre38(std::string& text);

  // Copies the source over the start of the destination; the rest of the
  // destination stays. A source longer than the destination replaces it
  // and the destination grows to the source's length.
  static void Overlay(std::string_view source, std::string& destination);
  // Exactly n characters of the source, NULs included, so fixed-size record
  // fields come across whole. Past the end of the source the copy holds
  // NULs, the way a terminated text reads. n <= 0 gives an empty text.
  static void CopyCount(std::string& destination, std::string_view source, int n);

  // Cut at the first line feed, then at the first carriage return.
  static void StripLineEnd(std::string& text);

  // The value rounded to a whole number ("%.0lf") with a ',' between groups
  // of three digits counted from the right. A minus sign stays in front of
  // the first group ("-1,234"); texts that are not numbers ("inf", "nan")
  // come back as formatted.
  static std::string Thousands(double value);

  // The digits of the text, in order and at most 23 of them, read as a
  // decimal number; 0 when there are none. Beyond the signed 32-bit range
  // the value stays at 2147483647.
  static std::int32_t DigitsValue(std::string_view text);

  static void SpacesToUnderscores(std::string& text);
  static void UnderscoresToSpaces(std::string& text);
};

}  // namespace vyr::platform
