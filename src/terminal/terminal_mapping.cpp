#include "terminal/terminal_mapping.hpp"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "console/code_page_437.hpp"

namespace vyr::terminal {
using namespace console;

namespace {

// ASCII look-alikes, one per byte, sixteen to a row. Lines become '|', '-'
// and '+' ('=' for the double horizontal line), shades and blocks '#',
// accented letters their base letter.
constexpr std::string_view kAscii =
    " oo****o#o#*****"  // 0x00-0x0F
    "><|!PS-|^v><L-^v"  // 0x10-0x1F
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"  // 0x20-0x7F
    "CueaaaaceeeiiiAA"                  // 0x80-0x8F
    "EaAooouuyOUcLYPf"                  // 0x90-0x9F
    "aiounNao?--24!<>"                  // 0xA0-0xAF
    "###|++++++|+++++"                  // 0xB0-0xBF
    "++++-++++++++=++"                  // 0xC0-0xCF
    "+++++++++++#####"                  // 0xD0-0xDF
    "aBGpSsutFOOd8fen"                  // 0xE0-0xEF
    "=+><()/~o..vn2# ";                 // 0xF0-0xFF

// Letters of the alternate character set, ' ' where there is none. Every
// line and corner maps to its single-line shape (the set has no double
// lines); shades to the checker board, blocks to the solid block.
constexpr std::string_view kLineDrawing =
    "    `  ~        "  // 0x00-0x0F: diamond, bullet
    "+,      -.+,  -."  // 0x10-0x1F: arrows
    "                                "
    "                                "
    "                                "  // 0x20-0x7F
    "                "                  // 0x80-0x8F
    "            }   "                  // 0x90-0x9F: pound sign
    "                "                  // 0xA0-0xAF
    "aaaxuuukkuxkjjjk"                  // 0xB0-0xBF
    "mvwtqnttmlvwtqnv"                  // 0xC0-0xCF
    "vwwmmllnnjl00000"                  // 0xD0-0xDF
    "   {            "                  // 0xE0-0xEF: pi
    " gzy    f~~   0 ";                 // 0xF0-0xFF: plus-minus, >=, <=, degree, dots, square

static_assert(kAscii.size() == 256);
static_assert(kLineDrawing.size() == 256);

// Screen colour 0-7 (black, blue, green, cyan, red, magenta, brown, light
// grey) to the terminal's colour order (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr std::array<int, 8> kTerminalOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// Backgrounds light enough that a monochrome terminal shows them reversed:
// green, cyan, brown and light grey (the selection bar, the editor field).
bool IsLightBackground(int background) {
  return background == 2 || background == 3 || background == 6 || background == 7;
}

std::optional<Key> ExtendedKey(int code) {
  // Scan codes of the PC keyboard.
  switch (code) {
    case KEY_UP:
      return Key{true, keys::kUp};
    case KEY_DOWN:
      return Key{true, keys::kDown};
    case KEY_LEFT:
      return Key{true, keys::kLeft};
    case KEY_RIGHT:
      return Key{true, keys::kRight};
    case KEY_HOME:
    case KEY_A1:
      return Key{true, keys::kHome};
    case KEY_END:
    case KEY_C1:
      return Key{true, keys::kEnd};
    case KEY_PPAGE:
    case KEY_A3:
      return Key{true, keys::kPageUp};
    case KEY_NPAGE:
    case KEY_C3:
      return Key{true, keys::kPageDown};
    case KEY_B2:
      return Key{true, 0x4C};
    case KEY_IC:
      return Key{true, keys::kInsert};
    case KEY_DC:
      return Key{true, keys::kDelete};
    case KEY_BTAB:
      return Key{true, 0x0F};
    case KEY_F(11):
      return Key{true, 0x85};
    case KEY_F(12):
      return Key{true, 0x86};
    case KEY_BACKSPACE:
      return Key{false, keys::kBackspace};
    case KEY_ENTER:
      return Key{false, keys::kEnter};
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return Key{true, static_cast<std::uint8_t>(keys::kF1 + (code - KEY_F(1)))};
  }
  return std::nullopt;
}

}  // namespace

TerminalGlyph GlyphFor(std::uint8_t character) {
  const char line = kLineDrawing[character];
  return TerminalGlyph{Cp437ToUnicode(character), line == ' ' ? '\0' : line, kAscii[character]};
}

GlyphSet ChooseGlyphSet(std::string_view codeset, bool hasLineDrawing) {
  if (codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8") {
    return GlyphSet::Unicode;
  }
  return hasLineDrawing ? GlyphSet::LineDrawing : GlyphSet::Ascii;
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character < 0x80) return std::nullopt;
  const std::optional<std::uint8_t> byte = console::UnicodeToCp437(character);
  if (!byte || *byte < 0x80) return std::nullopt;
  return byte;
}

std::optional<Key> KeyFromTerminal(bool keyCode, std::uint32_t value) {
  if (keyCode) return ExtendedKey(static_cast<int>(value));
  switch (value) {
    case 0:  // would read as the prefix of an extended key
      return std::nullopt;
    case 8:
    case 127:
      return Key{false, keys::kBackspace};
    case '\n':
    case '\r':
      return Key{false, keys::kEnter};
    default:
      break;
  }
  if (value < 0x80) return Key{false, static_cast<std::uint8_t>(value)};
  const std::optional<std::uint8_t> character = UnicodeToCp437(value);
  if (!character) return std::nullopt;
  return Key{false, *character};
}

ColourModel ChooseColourModel(bool hasColours, int colours, int colourPairs, bool noColour) {
  if (!hasColours || noColour || colours < 8 || colourPairs < 64) return ColourModel::Monochrome;
  if (colours >= 16 && colourPairs > 128) return ColourModel::SixteenColours;
  if (colourPairs > 64) return ColourModel::EightColours;
  return ColourModel::EightColoursShared;
}

TerminalStyle StyleFor(std::uint8_t attribute, ColourModel model) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  TerminalStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (model) {
    case ColourModel::Monochrome:
      style.reverse = IsLightBackground(background);
      // Dark grey is the shadow; other bright colours stand out.
      style.dim = foreground == kDarkGrey;
      style.bold = foreground > kDarkGrey;
      break;
    case ColourModel::EightColours:
      style.pair = 1 + background * 8 + (foreground & 7);
      style.bold = foreground >= 8;
      break;
    case ColourModel::EightColoursShared: {
      // Pairs 1-63 only: light grey on black takes pair 0, set to those
      // colours, and the pairs before it move up by one.
      const int index = background * 8 + (foreground & 7);
      style.pair = index == kLightGrey ? 0 : (index < kLightGrey ? index + 1 : index);
      style.bold = foreground >= 8;
      break;
    }
    case ColourModel::SixteenColours:
      style.pair = 1 + background * 16 + foreground;
      break;
  }
  return style;
}

int TerminalColour(int colour, ColourModel model) {
  const int base = kTerminalOrder[colour & 7];
  if (model == ColourModel::SixteenColours && (colour & 8) != 0) return base + 8;
  return base;
}

std::string RowText(const ScreenCells& cells, int row, GlyphSet glyphs) {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  int length = kScreenColumns;
  const Cell* first = &cells[(row - 1) * kScreenColumns];
  while (length > 0 && (first[length - 1].character == ' ' || first[length - 1].character == 0)) {
    --length;
  }
  for (int column = 0; column < length; ++column) {
    const std::uint8_t character = first[column].character;
    if (glyphs == GlyphSet::Unicode) {
      text += Cp437ToUtf8(character);
    } else {
      text += GlyphFor(character).ascii;
    }
  }
  return text;
}

std::string EnlargeMessage(int columns, int rows) {
  return "Please enlarge the terminal to at least 80 x 25 (now " + std::to_string(columns) + " x " +
         std::to_string(rows) + "); Esc quits";
}

std::vector<std::string> EnlargeMessageLines(int columns, int rows) {
  const std::string message = EnlargeMessage(columns, rows);
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t end = std::min(message.find(' ', at), message.size());
    std::string word = message.substr(at, end - at);
    at = end + 1;
    // A word wider than the terminal is cut into pieces of the width.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

ScreenOrigin CentredOrigin(int columns, int rows) {
  return ScreenOrigin{std::max(0, (columns - kScreenColumns) / 2),
                      std::max(0, (rows - kScreenRows) / 2)};
}

}  // namespace vyr::terminal
