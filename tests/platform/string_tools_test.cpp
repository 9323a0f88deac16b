// The text operations of the product's fields and records, edited in place.

#include "platform/string_tools.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace vyr::platform {
namespace {

using std::string;

// Runs the StringTools functions over tables of inputs and expected results. The in-place edits
// share one table: each row wraps its call in a function taking a string reference, and a single
// loop copies the input, applies the edit and compares. Thousands and DigitsValue return a value
// instead of editing, so each has a table and loop of its own. Every loop adds the row's name or
// input to a failure message, since the line number alone would not tell the rows apart.
string Blanks(std::size_t n) {
  return string(n, ' ');
}

// The wrapped function fixes the extra arguments, such as a width or a source text, so that
// functions with different parameters fit one table.
struct EditCase {
  const char* name;
  std::function<void(string&)> edit;
  string input;
  string expected;
};

// Three characters longer than the 78-column field. Neighbouring letters differ, so a result cut
// one place too early or too late does not compare equal.
const string kLetters81 = [] {
  string s;
  for (int i = 0; i < 81; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}();

// PadRight cuts at the end and PadLeft at the front, while a width of zero or less leaves the text
// alone. Trimming removes blanks and tabs but keeps CR and LF. StripLineEnd cuts at whichever of
// CR or LF comes first. CopyCount gives exactly the count asked for: it copies past an embedded
// NUL and fills up with NULs when the source is shorter.
TEST(StringTools, TextEdits) {
  // Centring trims first, then puts half the free room, rounded down, in front: "X" in 78 columns
  // gets 77 / 2 = 38 blanks before it and 39 after. CentreIn fills a field two narrower than its
  // argument, so 9 means 7 columns, and "AB" gets 5 / 2 = 2 blanks before and 3 after.
  const EditCase cases[] = {
      EditCase{"PadRightGrows", [](string& t) { StringTools::PadRight(t, 5); }, "ABC", "ABC  "},
      EditCase{"PadRightCuts", [](string& t) { StringTools::PadRight(t, 4); }, "ABCDEF", "ABCD"},
      EditCase{"PadRightZero", [](string& t) { StringTools::PadRight(t, 0); }, "ABC", "ABC"},
      EditCase{"PadRightNegative", [](string& t) { StringTools::PadRight(t, -3); }, "ABC", "ABC"},
      EditCase{"PadLeftGrows", [](string& t) { StringTools::PadLeft(t, 5); }, "ABC", "  ABC"},
      EditCase{"PadLeftKeepsTail", [](string& t) { StringTools::PadLeft(t, 4); }, "ABCDEF", "CDEF"},
      EditCase{"PadLeftZero", [](string& t) { StringTools::PadLeft(t, 0); }, "ABC", "ABC"},
      EditCase{"AddBackslash", [](string& t) { StringTools::AddBackslash(t); }, "C:\\VYR",
               "C:\\VYR\\"},
      EditCase{"AddBackslashPresent", [](string& t) { StringTools::AddBackslash(t); }, "C:\\VYR\\",
               "C:\\VYR\\"},
      EditCase{"AddBackslashEmpty", [](string& t) { StringTools::AddBackslash(t); }, "", "\\"},
      EditCase{"StripBackslashOnlyOne", [](string& t) { StringTools::StripBackslash(t); },
               "C:\\VYR\\\\", "C:\\VYR\\"},
      EditCase{"StripBackslashNone", [](string& t) { StringTools::StripBackslash(t); }, "C:\\VYR",
               "C:\\VYR"},
      EditCase{"StripBackslashEmpty", [](string& t) { StringTools::StripBackslash(t); }, "", ""},
      EditCase{"TrimLeft", [](string& t) { StringTools::TrimLeft(t); }, " \t A B \t", "A B \t"},
      EditCase{"TrimRight", [](string& t) { StringTools::TrimRight(t); }, " \tA B \t ", " \tA B"},
      EditCase{"TrimLeftOnlyBlanks", [](string& t) { StringTools::TrimLeft(t); }, " \t \t", ""},
      EditCase{"TrimRightOnlyBlanks", [](string& t) { StringTools::TrimRight(t); }, "\t  \t", ""},
      EditCase{"TrimKeepsOtherSpace", [](string& t) { StringTools::TrimRight(t); }, "A\r\n",
               "A\r\n"},
      EditCase{"Centre78OneCharacter", [](string& t) { StringTools::Centre78(t); }, "  X  ",
               Blanks(38) + "X" + Blanks(39)},
      EditCase{"Centre78Title", [](string& t) { StringTools::Centre78(t); },
               "VYR 3.15 - Installation", Blanks(27) + "VYR 3.15 - Installation" + Blanks(28)},
      EditCase{"Centre78Empty", [](string& t) { StringTools::Centre78(t); }, "\t", Blanks(78)},
      // Longer than the field: lead (78 - 81) / 2 = -1, so PadLeft keeps the
      // last 80 and PadRight the first 78 of those.
      EditCase{"Centre78Cuts81", [](string& t) { StringTools::Centre78(t); }, kLetters81,
               kLetters81.substr(1, 78)},
      EditCase{"Centre38", [](string& t) { StringTools::Centre38(t); }, "ABCD",
               Blanks(17) + "ABCD" + Blanks(17)},
      EditCase{"CentreInOddRest", [](string& t) { StringTools::CentreIn(t, 10); }, "AB",
               Blanks(3) + "AB" + Blanks(3)},
      EditCase{"CentreInOddField", [](string& t) { StringTools::CentreIn(t, 9); }, "AB",
               Blanks(2) + "AB" + Blanks(3)},
      // Field 0: lead -1 keeps the last two, and a field of 0 pads nothing.
      EditCase{"CentreInNoField", [](string& t) { StringTools::CentreIn(t, 2); }, "ABC", "BC"},
      EditCase{"StripLineEndCrLf", [](string& t) { StringTools::StripLineEnd(t); }, "abc\r\n",
               "abc"},
      EditCase{"StripLineEndLfFirst", [](string& t) { StringTools::StripLineEnd(t); }, "ab\ncd\re",
               "ab"},
      EditCase{"StripLineEndCrOnly", [](string& t) { StringTools::StripLineEnd(t); }, "ab\rcd",
               "ab"},
      EditCase{"SpacesToUnderscores", [](string& t) { StringTools::SpacesToUnderscores(t); },
               " A B ", "_A_B_"},
      EditCase{"UnderscoresToSpaces", [](string& t) { StringTools::UnderscoresToSpaces(t); },
               "_A__B", " A  B"},
      EditCase{"OverlayKeepsRest", [](string& t) { StringTools::Overlay("XY", t); }, "ABCDE",
               "XYCDE"},
      EditCase{"OverlayLongerSource", [](string& t) { StringTools::Overlay("VWXYZ", t); }, "AB",
               "VWXYZ"},
      EditCase{"CopyCountZero", [](string& t) { StringTools::CopyCount(t, "ABC", 0); }, "old", ""},
      EditCase{"CopyCountPart", [](string& t) { StringTools::CopyCount(t, "ABCDEF", 4); }, "old",
               "ABCD"},
      EditCase{"CopyCountPastNul",
               [](string& t) { StringTools::CopyCount(t, string("AB\0CD", 5), 5); }, "",
               string("AB\0CD", 5)},
      EditCase{"CopyCountPastEnd", [](string& t) { StringTools::CopyCount(t, "AB", 4); }, "",
               string("AB\0\0", 4)},
  };
  for (const EditCase& c : cases) {
    // The edit works on a copy because the table is const and its input must stay as written.
    string text = c.input;
    c.edit(text);
    // Both sides are std::string, so length and embedded NULs count; compared as C strings, "AB"
    // and "AB\0\0" would look equal.
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

TEST(StringTools, ThousandsGroupsDigitsFromTheRight) {
  // Rounding to a whole number comes before grouping: 999.7 becomes 1000 and so gains a comma. The
  // sign is not counted as a digit, or -123456 would get a comma straight after the minus. The
  // 1e21 row is beyond any 64-bit integer, so a conversion through one would break it.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {123456, "123,456"},
      {1234.6, "1,235"},
      {999.7, "1,000"},
      {1e21, "1,000,000,000,000,000,000,000"},
      // The minus sign stays before the first group.
      {-1, "-1"},
      {-123, "-123"},
      {-1234, "-1,234"},
      {-123456, "-123,456"},
      {-1234567.2, "-1,234,567"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTools::Thousands(c.value), c.text) << c.value;
}

TEST(StringTools, DigitsValueReadsOnlyTheDigits) {
  // Characters that are not digits are skipped wherever they stand, so separators do not end the
  // number and a minus sign is lost. Leading zeros use up the digit limit too: in the last row 20
  // zeros and 123 make 23 digits, and the 99 after them is dropped.
  const struct {
    const char* text;
    // The result is a signed 32-bit number, so a larger value has to stop at 2147483647; wrapping
    // would turn 2147483648 negative.
    std::int32_t value;
  } cases[] = {
      {"1,234", 1234},
      {"1 234 KB", 1234},
      {"", 0},
      {"KB", 0},
      {"-42", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      // Past the 32-bit range the value stays at the top.
      {"2147483648", 2147483647},
      {"99,999,999,999", 2147483647},
      // Only the first 23 digits count.
      {"00000000000000000000000123", 0},
      {"0000000000000000000012399", 123},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTools::DigitsValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace vyr::platform
