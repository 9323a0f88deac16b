// The product's code page and UTF-8: texts of the files shown on a command
// line, texts typed there stored, and the way back for every byte.

#include "console/code_page_437.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vyr::console {
namespace {

TEST(CodePage437, EveryByteComesBackFromItsGlyph) {
  for (int byte = 1; byte <= 255; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(PrintableText(one)), one) << byte;
  }
  // Byte 0 shows as a blank, and a blank is 32.
  EXPECT_EQ(PrintableText(std::string(1, '\0')), " ");
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
}

TEST(CodePage437, FileTextsAsUtf8) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"C:\\BBS\\FILES\\", "C:\\BBS\\FILES\\"},
      {"Caf\x82 M\x81nchen", "Café München"},
      {"\x01\xB3\xC4\xDB", "☺│─█"},
      {"\x7F\xFF", "⌂\u00a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.bytes), c.shown) << c.shown;
}

TEST(CodePage437, TypedUtf8AsFileTexts) {
  struct Case {
    std::string typed;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"Sys Op", "Sys Op"},
      {"J\xC3\xB6rg", "J\x94rg"},
      {"\xE2\x94\x82", "\xB3"},        // a line-drawing character
      {"\xC2\xA0", "\xFF"},            // the no-break space
      {"\xE2\x82\xAC", std::nullopt},  // the euro sign has no place
      {"\xF0\x9F\x98\x80", std::nullopt},
      {"tab\there", std::nullopt},  // control characters are no text
      {"\x7F", std::nullopt},
      {"\xC3", std::nullopt},  // cut short
      {"\xC3(", std::nullopt},
      {"\xFF", std::nullopt},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace vyr::console
