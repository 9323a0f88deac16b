#pragma once
// Code page 437: the character set of the screen cells. Cells keep their
// bytes; they become Unicode only when the screen is shown or dumped.

#include <cstdint>
#include <string_view>

namespace vyr::console {

// The UTF-8 text of the glyph that shows a code page 437 byte. Byte 0 shows
// as a blank; the control range 1-31 shows its traditional glyphs.
std::string_view Cp437ToUtf8(std::uint8_t character);
char32_t Cp437ToUnicode(std::uint8_t character);

}  // namespace vyr::console
