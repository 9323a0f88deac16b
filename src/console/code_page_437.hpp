#pragma once
// Code page 437: the character set of the screen cells. Cells keep their
// bytes; they become Unicode only when the screen is shown or dumped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyr::console {

// The glyphs the screens are drawn with.
inline constexpr std::uint8_t kShadeGlyph = 0xB1;  // the background of the title screens
inline constexpr std::uint8_t kSingleHorizontalGlyph = 0xC4;
inline constexpr std::uint8_t kDoubleHorizontalGlyph = 0xCD;

// The UTF-8 text of the glyph that shows a code page 437 byte. Byte 0 shows
// as a blank; the control range 1-31 shows its traditional glyphs.
std::string_view Cp437ToUtf8(std::uint8_t character);
char32_t Cp437ToUnicode(std::uint8_t character);

// The byte whose glyph is a Unicode character: printable ASCII as itself,
// the glyphs of the control range (U+263A for 1, ...) as those bytes, a
// blank as 32; nothing for a character the code page has no glyph for.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// A text of the product (code page 437 bytes, from its files or its cells)
// as UTF-8 for a terminal or a command line: every byte as its glyph.
std::string PrintableText(std::string_view bytes);
// The same, appended to a text.
void AppendPrintableText(std::string& text, std::string_view bytes);

// UTF-8 typed on a command line as the product's text; nothing when it is
// not UTF-8, or holds a control character or one the code page lacks.
std::optional<std::string> Utf8ToCp437(std::string_view text);

}  // namespace vyr::console
