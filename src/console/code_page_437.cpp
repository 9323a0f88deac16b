/*
 * Converts between code page 437 bytes and Unicode from a single table of UTF-8 glyphs. A byte
 * becomes text by indexing that table, and a code point by decoding the glyph found there. The way
 * back is a binary search in a second table, which is derived from the first at compile time, so
 * the two cannot disagree. The text functions work through their input from left to right, and
 * Utf8ToCp437 gives up as a whole at the first character it cannot turn into a byte.
 */
#include "console/code_page_437.hpp"

#include <algorithm>
#include <array>

namespace vyr::console {
namespace {

// One literal glyph per byte, sixteen to a row.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  //
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  //
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",  //
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",  //
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",  //
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  //
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  //
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",  //
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  //
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  //
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  //
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  //
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  //
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  //
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  //
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};
// clang-format on

constexpr char32_t DecodeUtf8(std::string_view text) {
  // The step through unsigned char matters where char is signed: a glyph byte such as 0xC3 would
  // otherwise widen to a huge value.
  const auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
  };
  // The length of the text alone picks the form, so it must hold exactly one character. Whatever
  // is not 1 or 2 bytes is taken as 3, which is enough for the glyph table. For "é", the bytes C3
  // A9 give (0x03 << 6) | 0x29 = 0xE9.
  if (text.size() == 1) return byte(0);
  if (text.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
  return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
}

// Bytes 1-255 by the character of their glyph, for the way back. Byte 0
// shows as a blank too, but a blank is 32.
struct GlyphByte {
  char32_t unicode;
  std::uint8_t byte;
};
constexpr auto kByGlyph = [] {
  std::array<GlyphByte, 255> table{};
  // Entry i starts out as byte i + 1. Byte 0 is left out because its blank would duplicate that of
  // 32.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(i + 1);
    table[i] = {DecodeUtf8(kGlyphs[byte]), byte};
  }
  // UnicodeToCp437 searches by halving, and the check below compares neighbours only; both rely on
  // this order.
  std::sort(table.begin(), table.end(),
            [](const GlyphByte& a, const GlyphByte& b) { return a.unicode < b.unicode; });
  return table;
}();
static_assert(std::adjacent_find(kByGlyph.begin(), kByGlyph.end(),
                                 [](const GlyphByte& a, const GlyphByte& b) {
                                   return a.unicode == b.unicode;
                                 }) == kByGlyph.end(),
              "every glyph but the blank names one byte");

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t character) {
  return kGlyphs[character];
}

char32_t Cp437ToUnicode(std::uint8_t character) {
  return DecodeUtf8(kGlyphs[character]);
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  // The search stops at the first entry not below the character, which may be a different one,
  // hence the comparison after it. U+00E9 lands on the entry for byte 0x82.
  const auto* const found = std::lower_bound(
      kByGlyph.begin(), kByGlyph.end(), character,
      [](const GlyphByte& entry, char32_t wanted) { return entry.unicode < wanted; });
  if (found == kByGlyph.end() || found->unicode != character) return std::nullopt;
  return found->byte;
}

void AppendPrintableText(std::string& text, std::string_view bytes) {
  // Printable ASCII is its own glyph: a run of it goes over whole.
  const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
  // Each round copies a run, possibly empty, and then at most one byte by its glyph, so it always
  // moves forward. The bytes 'a', 'b', 0xB1, 'c' give "ab", then "▒", then "c" in a second round.
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i;
    while (end < bytes.size() && plain(bytes[end])) ++end;
    text.append(bytes.substr(i, end - i));
    if (end < bytes.size()) text += kGlyphs[static_cast<unsigned char>(bytes[end++])];
    i = end;
  }
}

std::string PrintableText(std::string_view bytes) {
  std::string text;
  // This is a lower bound: glyphs outside ASCII take two or three bytes, and the string grows for
  // them.
  text.reserve(bytes.size());
  AppendPrintableText(text, bytes);
  return text;
}

std::optional<std::string> Utf8ToCp437(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte tell the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // continuation byte in this place gives 0 and is refused.
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // Comparing with what remains keeps the reads of text[i + k] inside a text that is cut short.
    if (length == 0 || length > text.size() - i) return std::nullopt;
    // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < 0x20) return std::nullopt;  // control characters are no text
    const std::optional<std::uint8_t> byte = UnicodeToCp437(code);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    i += length;
  }
  return bytes;
}

}  // namespace vyr::console
