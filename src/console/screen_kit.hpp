#pragma once
// Framed boxes with a drop shadow, the yes/no questions, the message row and
// the one-line editor: the dialog layer every screen is built from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/string_tools.hpp"

namespace vyr::console {

class ConsoleServices;
class Utility2;

// What a box is drawn from. The items are one text, each ended by ';' (the
// last ';' may be missing); an item of one or two blanks is an empty line.
struct BoxSpec {
  std::int32_t top = 0;       // screen row of the top border
  std::int32_t left = 0;      // screen column of the left border
  std::int32_t width = 0;     // inner width: cells per item with one column
  std::int32_t lines = 0;     // number of items
  std::int32_t barWidth = 0;  // leading cells of the selected item under the bar; 0 = all
  std::int32_t skipEnds = 0;  // non-zero: first and last item are margins a picker skips
  std::int32_t selected = 0;  // 1-based selected item, 0 = none
  std::string title = {};     // empty = no title
  std::string text = {};
};

// The edit modes of the line editor: what a field takes and how its text
// is checked when it is left.
enum EditModes : int {
  kEditPath = 0,       // an existing directory, ending in '\'; a missing one may be created
  kEditDirectory = 1,  // a directory, its trailing '\' taken away
  kEditText = 2,       // any text as typed, blanks and lower case too
  kEditFileName = 3,   // a file name, cut at its extension
  kEditNumber1To200 = 4,
  kEditNumber1To65534 = 5,
  kEditNumber1To32765 = 6,
  kEditNumber0To10 = 7,
  kEditNumber1To99 = 8,
  kEditNumber1To31 = 9,
  kEditNumber0To32765 = 10,
};

// The fixed yes/no questions.
enum class ConfirmKind : int {
  SaveChanges = 0,
  ConfirmDelete = 1,
  ConfigMissing = 2,
  PathMissing = 3,
  FileAreasChanged = 4,
  MessageAreasChanged = 5,
};

class ScreenKit {
 public:
  // The kit draws on the console; the editor creates missing directories
  // through the given Utility2 (the program's global one). Without one, a
  // short-lived Utility2 on the same console does it.
  explicit ScreenKit(ConsoleServices& console, Utility2* utility = nullptr);

  // Background first, as everywhere on the screen.
  void SetColours(int background, int foreground);

  // Draws a framed box of count items in columns with its shadow, at screen
  // position (left, top). While count is not a multiple of columns, an empty
  // item " ;" is appended to text. Items are padded or cut to their column;
  // a title is cut to width + 1 characters so it stays inside the border.
  // A column count below 1 counts as one column. Item selected (1-based, 0 =
  // none) is shown under the bar for its first barWidth cells (0 = all).
  void DrawBox(std::string& text, std::string_view title, int left, int top, int width, int columns,
               int count, int selected, int barWidth);
  // The same from a box descriptor: its lines as the count, its selected
  // line under the bar; the empty items are appended to its text.
  void DrawBox(BoxSpec& box, int columns);

  // Draws the described box (empty items may be appended to its text). Mode
  // 'S' returns 'S' at once; otherwise waits for a key: Enter gives the mode
  // character, an extended key its scan code, upper-cased; Escape gives 27.
  int ShowBox(BoxSpec& spec, char mode, int columns);

  // Blanks row 25 and prints the text there as it stands ('%' included).
  // Like any print, the 80th character of row 25 scrolls the screen, so
  // messages keep to 79 characters.
  void StatusMessage(std::string_view text);

  // Asks one of the fixed questions over the screen and puts the screen
  // back: 1 for Y, 0 for anything else, 27 for Escape.
  int Confirm(ConfirmKind kind);

  // Line editor (line_editor.cpp). Modes 0..10; other values are ignored,
  // since a field checked by any other mode could never be left.
  void SetEditMode(int mode);
  std::int16_t EditMode() const { return editMode_; }
  // Edits a field of length cells (one fewer above 25; at least 1, at most
  // 75) at screen position (x, y), starting from the initial text (cut to
  // the field). A key typed in insert mode with the cursor in the fillers
  // joins the end of the text. In mode 0 a missing path is offered for
  // creation and then counts as passed. Returns the checked text, or after Escape the initial text
  // as it was given. Neither key leaves while the text fails its check.
  std::string EditLine(std::string_view initial, int x, int y, int length);
  // The key that closed the last EditLine: Enter or Escape (0 before any).
  // Escape hands back the initial text, which a caller cannot tell from
  // an unchanged Enter by the text alone.
  int LastEditKey() const { return lastEditKey_; }
  // Checks and normalises the text by the edit mode: 1 passes, 0 fails
  // (with its message on row 25).
  int Validate(std::string& text);
  // The numbers a number mode (4..10) lets pass; nothing for the other modes.
  struct NumberRange {
    std::int32_t low;
    std::int32_t high;
  };
  static std::optional<NumberRange> NumberRangeOf(int mode);

  // Insert or overwrite: one setting for the whole process, shared by every
  // kit and every field. On at start; the Insert key flips it and a field of
  // length 1 turns it off.
  static bool InsertMode() { return insertMode_; }
  static void SetInsertMode(bool on) { insertMode_ = on; }

  // Screen number of the configuration editor's field prompts.
  std::int32_t HelpScreen() const { return helpScreen_; }
  void SetHelpScreen(std::int32_t screen) { helpScreen_ = screen; }

  platform::StringTools& Tools() { return tools_; }
  ConsoleServices& Console() { return console_; }

 private:
  void ShowInsertMode();
  // A printable key as the edit mode takes it; nothing for a blank it drops.
  std::optional<char> Typed(int key) const;
  void PutCharacter(std::uint8_t character);
  void PutRepeated(std::uint8_t character, int count);
  void ShadowCells(int count);
  void MakePath(std::string_view path);

  static bool insertMode_;

  ConsoleServices& console_;
  Utility2* utility_;
  platform::StringTools tools_;
  std::int16_t editMode_ = 0;
  std::int32_t helpScreen_ = 0;
  int lastEditKey_ = 0;
};

}  // namespace vyr::console
