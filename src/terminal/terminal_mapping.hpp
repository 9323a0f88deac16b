#pragma once
// The pure half of the terminal backend: how a cell's character and attribute
// become something a given terminal can show, and how the terminal's keys
// become the keyboard codes the screens expect. Nothing here touches a
// terminal, so every table is testable on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_backend.hpp"

namespace vyr::terminal {

// The terminal shows the console's cells and delivers the console's keys.
using console::Cell;
using console::ConsoleBackend;
using console::CursorShape;
using console::Key;
using console::ScreenCells;
namespace keys = console::keys;

// How the terminal shows the characters outside ASCII.
enum class GlyphSet {
  Unicode,      // UTF-8 locale: every code page 437 glyph as itself
  LineDrawing,  // the terminal's alternate character set for lines and shades
  Ascii,        // plain ASCII look-alikes only
};

// The three ways one code page 437 byte can be shown.
struct TerminalGlyph {
  char32_t unicode;  // the glyph itself
  char lineDrawing;  // letter of the alternate character set (VT100 "acsc"), 0 if none
  char ascii;        // printable ASCII look-alike (0x20-0x7E)
};

TerminalGlyph GlyphFor(std::uint8_t character);

// UTF-8 locales show Unicode; otherwise line drawing when the terminal has an
// alternate character set, else ASCII.
GlyphSet ChooseGlyphSet(std::string_view codeset, bool hasLineDrawing);

// The code page 437 byte (0x80-0xFF) of a typed Unicode character; ASCII and
// characters outside the code page give nothing.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// A key read from the terminal (a function-key code of the terminal library
// when keyCode is set, else a character) as the keyboard would give it.
// Keys the screens cannot know give nothing.
std::optional<Key> KeyFromTerminal(bool keyCode, std::uint32_t value);

// How colours are shown.
enum class ColourModel {
  Monochrome,          // no colours: normal, bold, dim and reverse only
  EightColours,        // 8 colours, bright foregrounds as bold; 64 colour pairs
  EightColoursShared,  // as above with only 64 pairs: light grey on black uses pair 0
  SixteenColours,      // colours 8-15 for bright foregrounds; 128 colour pairs
};

ColourModel ChooseColourModel(bool hasColours, int colours, int colourPairs, bool noColour);

// What a cell attribute (bits 0-3 foreground, 4-6 background, 7 blink)
// becomes on the terminal.
struct TerminalStyle {
  int pair = 0;  // colour pair, 0 = the default pair
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

TerminalStyle StyleFor(std::uint8_t attribute, ColourModel model);

// The terminal colour number (0-7 in the terminal's order red, green,
// yellow..., plus 8 for bright) of a screen colour 0-15 under a model.
int TerminalColour(int colour, ColourModel model);

// One screen row (1-25) as text in a glyph set (UTF-8 for Unicode),
// trailing blanks dropped.
std::string RowText(const ScreenCells& cells, int row, GlyphSet glyphs);

// Shown instead of the screen while the terminal is too small for it.
std::string EnlargeMessage(int columns, int rows);
// The same message broken into lines of at most `columns` characters,
// between words (a word longer than a line is cut).
std::vector<std::string> EnlargeMessageLines(int columns, int rows);

// Where the 80 x 25 screen starts (0-based) on a terminal of this size:
// centred on a larger one, at the top-left corner otherwise.
struct ScreenOrigin {
  int column = 0;
  int row = 0;
  friend bool operator==(const ScreenOrigin&, const ScreenOrigin&) = default;
};
ScreenOrigin CentredOrigin(int columns, int rows);

}  // namespace vyr::terminal
