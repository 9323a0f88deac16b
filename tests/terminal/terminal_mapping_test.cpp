// The terminal backend's pure tables: keys, glyph fallbacks, colour pairs
// and styles, the message row printed at the end.

#define NCURSES_WIDECHAR 1
// Keeps curses from defining its functions as macros too, whose short lower-case names could
// rewrite identifiers in the C++ headers. It has to stand before the first include that may bring
// in curses.h. Constants such as KEY_UP and COLOR_RED remain available.
#define NCURSES_NOMACROS 1
#include "terminal/terminal_mapping.hpp"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>

#include <clocale>
#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/code_page_437.hpp"
#include "console/console_services.hpp"

namespace vyr::terminal {
using namespace console;

namespace {

// Checks both kinds of input that curses delivers, function key codes and typed characters,
// against the keys the screens read.
TEST(TerminalKeysTest, TerminalKeysBecomeKeyboardCodes) {
  struct Case {
    // True when the value is one of the KEY_ codes of curses, false when it is a typed character.
    // The number alone does not tell them apart.
    bool keyCode;
    std::uint32_t value;
    // Nothing when the input must be ignored.
    std::optional<Key> expected;
  };
  // Several inputs share one key: KEY_HOME and the keypad corner KEY_A1 both give 0x47, and
  // KEY_BACKSPACE, 127 and 8 all give character 8.
  const Case cases[] = {
      // Extended keys: scan codes of the PC keyboard.
      {true, KEY_F(1), Key{true, 0x3B}},
      {true, KEY_F(2), Key{true, 0x3C}},
      {true, KEY_F(3), Key{true, 0x3D}},
      {true, KEY_F(4), Key{true, 0x3E}},
      {true, KEY_F(5), Key{true, 0x3F}},
      {true, KEY_F(10), Key{true, 0x44}},
      {true, KEY_HOME, Key{true, 0x47}},
      {true, KEY_UP, Key{true, 0x48}},
      {true, KEY_PPAGE, Key{true, 0x49}},
      {true, KEY_LEFT, Key{true, 0x4B}},
      {true, KEY_RIGHT, Key{true, 0x4D}},
      {true, KEY_END, Key{true, 0x4F}},
      {true, KEY_DOWN, Key{true, 0x50}},
      {true, KEY_NPAGE, Key{true, 0x51}},
      {true, KEY_IC, Key{true, 0x52}},
      {true, KEY_DC, Key{true, 0x53}},
      {true, KEY_A1, Key{true, 0x47}},
      {true, KEY_C3, Key{true, 0x51}},
      // Keys that are plain characters on the keyboard.
      {true, KEY_BACKSPACE, Key{false, 8}},
      {true, KEY_ENTER, Key{false, 13}},
      {false, 127, Key{false, 8}},
      {false, 8, Key{false, 8}},
      {false, '\n', Key{false, 13}},
      {false, '\r', Key{false, 13}},
      {false, 27, Key{false, 27}},
      {false, 'a', Key{false, 'a'}},
      {false, '~', Key{false, '~'}},
      {false, 9, Key{false, 9}},
      {false, 3, Key{false, 3}},  // Ctrl-C: the backend ends the program on it
      // Typed characters of code page 437 become its bytes.
      {false, U'é', Key{false, 0x82}},
      {false, U'Ü', Key{false, 0x9A}},
      {false, U'░', Key{false, 0xB0}},
      {false, U'ß', Key{false, 0xE1}},
      {false, 0xA0, Key{false, 0xFF}},
      // Nothing for keys the screens cannot know: a NUL would read as the
      // start of an extended key; glyphs of the control range are no keys.
      {false, 0, std::nullopt},
      {false, U'€', std::nullopt},
      {false, U'☺', std::nullopt},
      {false, U'⌂', std::nullopt},
      {true, KEY_MOUSE, std::nullopt},
      {true, KEY_RESIZE, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = KeyFromTerminal(c.keyCode, c.value);
    // Ends the test on a mismatch, so that the block below can read both optionals once the key is
    // known to be there.
    ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.keyCode << " " << c.value;
    if (key) {
      EXPECT_EQ(key->extended, c.expected->extended) << c.keyCode << " " << c.value;
      EXPECT_EQ(key->code, c.expected->code) << c.keyCode << " " << c.value;
    }
  }
}

// Converts each byte from 0x80 up to Unicode and back, which also shows that no two of them share
// a Unicode character.
TEST(TerminalKeysTest, EveryUpperHalfCharacterTypesAsItsByte) {
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::optional<std::uint8_t> back =
        UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
  // The reverse lookup gives nothing for ASCII, so a caller has to handle plain letters before
  // asking it.
  EXPECT_FALSE(UnicodeToCp437(U'A').has_value());
}

TEST(TerminalGlyphTest, EveryByteHasAPrintableFallback) {
  // The letters by which curses and VT100 terminals name their line-drawing characters. A glyph
  // with '\0' here has no such shape.
  const std::string_view lineLetters = "lkmjtuvwnqxa0`~+,-.}{gzyf";
  for (int byte = 0; byte < 256; ++byte) {
    const TerminalGlyph glyph = GlyphFor(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(glyph.unicode, Cp437ToUnicode(static_cast<std::uint8_t>(byte))) << byte;
    // Together with the next check this allows only printable ASCII, from blank to '~', so neither
    // control bytes nor DEL can reach the terminal as a fallback.
    EXPECT_GE(glyph.ascii, 0x20) << byte;
    EXPECT_LE(glyph.ascii, 0x7E) << byte;
    if (byte >= 0x20 && byte <= 0x7E) {
      EXPECT_EQ(glyph.ascii, byte);
    }
    // '\0' is not among the letters, so the search would fail for glyphs without a shape if they
    // were not left out.
    if (glyph.lineDrawing != '\0') {
      EXPECT_NE(lineLetters.find(glyph.lineDrawing), std::string_view::npos) << byte;
    }
    // Every line and corner has a line-drawing shape and an ASCII one.
    if (byte >= 0xB3 && byte <= 0xDA) {
      // These 40 bytes are held to the narrower set of lines, corners and junctions, and without
      // the guard above: '\0' fails here.
      EXPECT_NE(std::string_view("lkmjtuvwnqx").find(glyph.lineDrawing), std::string_view::npos)
          << byte;
      EXPECT_NE(std::string_view("+-|=").find(glyph.ascii), std::string_view::npos) << byte;
    }
  }
}

// Single and double lines share their line-drawing letter: 0xDA and 0xC9 are both 'l'. In ASCII
// only the horizontals differ, '-' for 0xC4 and '=' for 0xCD, while both verticals become '|'.
TEST(TerminalGlyphTest, LinesKeepTheirShapeWithoutDoubleLines) {
  struct Case {
    std::uint8_t byte;
    char lineDrawing;
    char ascii;
  };
  const Case cases[] = {
      {0xC9, 'l', '+'},  {0xBB, 'k', '+'},  {0xC8, 'm', '+'}, {0xBC, 'j', '+'},  {0xCD, 'q', '='},
      {0xBA, 'x', '|'},  {0xCE, 'n', '+'},  {0xDA, 'l', '+'}, {0xC4, 'q', '-'},  {0xB3, 'x', '|'},
      {0xC3, 't', '+'},  {0xB5, 'u', '+'},  {0xC1, 'v', '+'}, {0xD1, 'w', '+'},  {0xB0, 'a', '#'},
      {0xB1, 'a', '#'},  {0xB2, 'a', '#'},  {0xDB, '0', '#'}, {0x82, '\0', 'e'}, {0x20, '\0', ' '},
      {0x00, '\0', ' '}, {0xFF, '\0', ' '},
  };
  for (const Case& c : cases) {
    const TerminalGlyph glyph = GlyphFor(c.byte);
    // The byte is printed as an int, since a std::uint8_t would go into the message as a
    // character.
    EXPECT_EQ(glyph.lineDrawing, c.lineDrawing) << int{c.byte};
    EXPECT_EQ(glyph.ascii, c.ascii) << int{c.byte};
  }
}

TEST(TerminalGlyphTest, EveryUnicodeGlyphIsOneCellWide) {
  // The backend falls back to ASCII for a glyph the locale cannot show in
  // one cell; in a UTF-8 locale none of them needs to.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // wcwidth gives 2 for wide characters, 0 for combining ones and -1 for unprintable ones, and
    // each of these would shift the rest of an 80-column row. EXPECT instead of ASSERT lets the
    // test go on to restore the locale.
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(unicode)), 1) << byte;
  }
  // The locale belongs to the whole process, so a changed one would carry over into later tests.
  std::setlocale(LC_CTYPE, previous.c_str());
}

// UTF-8 wins whatever the second argument says. For other codesets that argument decides between
// line drawing and ASCII.
TEST(TerminalGlyphTest, GlyphSetFollowsTheCodeset) {
  EXPECT_EQ(ChooseGlyphSet("UTF-8", false), GlyphSet::Unicode);
  EXPECT_EQ(ChooseGlyphSet("UTF-8", true), GlyphSet::Unicode);
  EXPECT_EQ(ChooseGlyphSet("ANSI_X3.4-1968", true), GlyphSet::LineDrawing);
  EXPECT_EQ(ChooseGlyphSet("ISO-8859-1", true), GlyphSet::LineDrawing);
  EXPECT_EQ(ChooseGlyphSet("ANSI_X3.4-1968", false), GlyphSet::Ascii);
}

// The number of pairs counts as much as the number of colours. Sixteen foregrounds on eight
// backgrounds take pairs 1 to 128, which with the default pair 0 makes 129, so 16 colours with 128
// pairs drop to eight colours. Eight foregrounds need 65 in the same way, and with exactly 64 the
// default pair has to be shared.
TEST(TerminalColourTest, ModelFollowsTheTerminal) {
  struct Case {
    bool hasColours;
    int colours, pairs;
    // Overrides everything the terminal offers: even 256 colours with 65536 pairs give monochrome.
    bool noColour;
    ColourModel expected;
  };
  const Case cases[] = {
      {false, 0, 0, false, ColourModel::Monochrome},
      {true, 256, 65536, true, ColourModel::Monochrome},
      {true, 8, 32, false, ColourModel::Monochrome},
      {true, 256, 65536, false, ColourModel::SixteenColours},
      {true, 16, 256, false, ColourModel::SixteenColours},
      {true, 16, 128, false, ColourModel::EightColours},
      {true, 8, 256, false, ColourModel::EightColours},
      {true, 8, 64, false, ColourModel::EightColoursShared},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourModel(c.hasColours, c.colours, c.pairs, c.noColour), c.expected)
        << c.hasColours << " " << c.colours << " " << c.pairs << " " << c.noColour;
  }
}

// Screen attributes and curses number the colours differently: blue is 1 in an attribute but 4 in
// curses, and red the other way round. A colour passed on unchanged would therefore swap the two.
TEST(TerminalColourTest, ScreenColoursInTheTerminalsOrder) {
  struct Case {
    int colour;
    // Brightness is lost in this column: yellow and brown are both COLOR_YELLOW, and the style has
    // to tell them apart by bold.
    int eight;
    // Bright colours are the curses colour plus 8, so light blue is 12 and not 9.
    int sixteen;
  };
  const Case cases[] = {
      {kBlack, COLOR_BLACK, COLOR_BLACK},
      {kBlue, COLOR_BLUE, COLOR_BLUE},
      {kGreen, COLOR_GREEN, COLOR_GREEN},
      {kCyan, COLOR_CYAN, COLOR_CYAN},
      {kRed, COLOR_RED, COLOR_RED},
      {kMagenta, COLOR_MAGENTA, COLOR_MAGENTA},
      {kBrown, COLOR_YELLOW, COLOR_YELLOW},
      {kLightGrey, COLOR_WHITE, COLOR_WHITE},
      {kDarkGrey, COLOR_BLACK, 8 + COLOR_BLACK},
      {kLightBlue, COLOR_BLUE, 8 + COLOR_BLUE},
      {kYellow, COLOR_YELLOW, 8 + COLOR_YELLOW},
      {kWhite, COLOR_WHITE, 8 + COLOR_WHITE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalColour(c.colour, ColourModel::EightColours), c.eight) << c.colour;
    EXPECT_EQ(TerminalColour(c.colour, ColourModel::SixteenColours), c.sixteen) << c.colour;
  }
}

// Each expected style lists the pair, then bold, dim, reverse and blink.
TEST(TerminalColourTest, StylesOfTheScreensColours) {
  struct Case {
    // The low four bits are the foreground, the next three the background, and the top bit is
    // blink.
    std::uint8_t attribute;
    ColourModel model;
    TerminalStyle expected;
  };
  using M = ColourModel;
  // With eight colours the pair is 1 + 8 * background + the low three foreground bits: 0x1E gives
  // 1 + 8 + 6 = 15, with bold for the bright bit. With sixteen it is 1 + 16 * background +
  // foreground: 0x1E gives 1 + 16 + 14 = 31, without bold. The shared model puts 0x07 on pair 0
  // and moves the black-background foregrounds below it up by one, so 0x06 gives 7, and 0x10
  // follows with 8.
  const Case cases[] = {
      // Without colours: light backgrounds reversed, bright bold, shadow dim.
      {0x07, M::Monochrome, {0, false, false, false, false}},  // frame
      {0x03, M::Monochrome, {0, false, false, false, false}},  // items
      {0x1E, M::Monochrome, {0, true, false, false, false}},   // title
      {0x71, M::Monochrome, {0, false, false, true, false}},   // selection bar
      {0x21, M::Monochrome, {0, false, false, true, false}},   // editor field
      {0x08, M::Monochrome, {0, false, true, false, false}},   // shadow
      {0x8C, M::Monochrome, {0, true, false, false, true}},
      {0x4F, M::Monochrome, {0, true, false, false, false}},
      // Eight colours: bright as bold.
      {0x07, M::EightColours, {8, false, false, false, false}},
      {0x1E, M::EightColours, {15, true, false, false, false}},
      {0x08, M::EightColours, {1, true, false, false, false}},
      {0xF1, M::EightColours, {58, false, false, false, true}},
      // Light grey on black takes the default pair when only 64 exist.
      {0x07, M::EightColoursShared, {0, false, false, false, false}},
      {0x0F, M::EightColoursShared, {0, true, false, false, false}},
      {0x00, M::EightColoursShared, {1, false, false, false, false}},
      {0x06, M::EightColoursShared, {7, false, false, false, false}},
      {0x10, M::EightColoursShared, {8, false, false, false, false}},
      {0x77, M::EightColoursShared, {63, false, false, false, false}},
      // Sixteen colours: a pair for every foreground.
      {0x07, M::SixteenColours, {8, false, false, false, false}},
      {0x1E, M::SixteenColours, {31, false, false, false, false}},
      {0x8C, M::SixteenColours, {13, false, false, false, true}},
      {0x7F, M::SixteenColours, {128, false, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleFor(c.attribute, c.model), c.expected)
        << std::hex << int{c.attribute} << " model " << static_cast<int>(c.model);
  }
}

// Two combinations on one pair would show in the same colours, and a pair outside the range might
// not exist on the terminal. Distinct values that fill the range exactly rule out both.
TEST(TerminalColourTest, EveryColourCombinationHasItsOwnPairInRange) {
  struct Model {
    ColourModel model;
    int foregrounds;  // foregrounds that need pairs of their own
    // Both ends are inclusive. Only the shared model may hand out pair 0, the terminal's default.
    int firstPair, lastPair;
  };
  const Model models[] = {
      {ColourModel::EightColours, 8, 1, 64},
      {ColourModel::EightColoursShared, 8, 0, 63},
      {ColourModel::SixteenColours, 16, 1, 128},
  };
  for (const Model& m : models) {
    std::set<int> pairs;
    // Backgrounds stop at 7 because the fourth bit of that half of the attribute is blink.
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < m.foregrounds; ++foreground) {
        const int pair =
            StyleFor(static_cast<std::uint8_t>(background << 4 | foreground), m.model).pair;
        EXPECT_GE(pair, m.firstPair);
        EXPECT_LE(pair, m.lastPair);
        // Duplicates collapse in the set, so a pair used twice leaves the size checked below too
        // small.
        pairs.insert(pair);
      }
    }
    EXPECT_EQ(pairs.size(), static_cast<std::size_t>(8 * m.foregrounds))
        << static_cast<int>(m.model);
  }
}

TEST(TerminalTextTest, MessageRowAsPlainText) {
  // All cells start with character 0, which counts as blank when a row is turned into text.
  ScreenCells cells{};
  const std::string_view message = "Unable to open \x82t\xC9\xCD";
  for (std::size_t i = 0; i < message.size(); ++i) {
    // Rows count from 1 and cells from 0, so row 25 starts at cell 24 * 80 = 1920.
    cells[24 * kScreenColumns + i].character = static_cast<std::uint8_t>(message[i]);
  }
  EXPECT_EQ(RowText(cells, 25, GlyphSet::Unicode), "Unable to open ét╔═");
  // Plain text cannot switch to the line-drawing character set, so this glyph set falls back to
  // the same ASCII as the next one.
  EXPECT_EQ(RowText(cells, 25, GlyphSet::LineDrawing), "Unable to open et+=");
  EXPECT_EQ(RowText(cells, 25, GlyphSet::Ascii), "Unable to open et+=");
  EXPECT_EQ(RowText(cells, 24, GlyphSet::Unicode), "");
  // Row 26 would start at cell 2000, just past the screen. A row out of range gives an empty text.
  EXPECT_EQ(RowText(cells, 26, GlyphSet::Unicode), "");
}

TEST(TerminalTextTest, EnlargeMessageNamesBothSizes) {
  EXPECT_EQ(EnlargeMessage(60, 20),
            "Please enlarge the terminal to at least 80 x 25 (now 60 x 20); Esc quits");
}

// At every width the message breaks between words: no line is wider than
// the terminal, no word is split, and the lines read as the message.
TEST(TerminalTextTest, EnlargeMessageBreaksBetweenWordsAtAnyWidth) {
  // The first line is exactly 30 characters, so a full line is allowed. The second stops at 26,
  // because a blank and "10);" would make it 31.
  EXPECT_EQ(EnlargeMessageLines(30, 10),
            (std::vector<std::string>{"Please enlarge the terminal to",
                                      "at least 80 x 25 (now 30 x", "10); Esc quits"}));
  // The message is 72 characters long here and fits on one line.
  EXPECT_EQ(EnlargeMessageLines(79, 24), std::vector<std::string>{EnlargeMessage(79, 24)});
  // Starts at 8, the length of "terminal", the longest word, since narrower terminals have to cut
  // it. From 80 columns on the width is no longer what is too small.
  for (int columns = 8; columns <= 79; ++columns) {
    SCOPED_TRACE(columns);
    // The message names the current width, so it has to be built anew for each one.
    const std::string message = EnlargeMessage(columns, 24);
    const std::vector<std::string> lines = EnlargeMessageLines(columns, 24);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns));
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      // Lines are joined with one blank each. A word split across two lines would come back with a
      // blank inside it and fail the comparison below, as would a lost word.
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, message);
  }
  // A word longer than the line is cut, the rest still between words.
  EXPECT_EQ(EnlargeMessageLines(5, 3).front(), "Pleas");
}

// The origin is half the spare room, rounded down: 100 x 30 leaves 20 columns and 5 rows, giving
// 10 and 2. One spare column or row gives 0. A terminal smaller than the screen also starts at 0,
// where the plain formula would give -10 for 60 columns.
TEST(TerminalTextTest, ScreenIsCentredOnALargerTerminal) {
  EXPECT_EQ(CentredOrigin(80, 25), (ScreenOrigin{0, 0}));
  EXPECT_EQ(CentredOrigin(100, 30), (ScreenOrigin{10, 2}));
  EXPECT_EQ(CentredOrigin(81, 26), (ScreenOrigin{0, 0}));
  EXPECT_EQ(CentredOrigin(132, 43), (ScreenOrigin{26, 9}));
  EXPECT_EQ(CentredOrigin(60, 20), (ScreenOrigin{0, 0}));
}

}  // namespace
}  // namespace vyr::terminal
