/*
 * Draws framed, shadowed boxes on the text console and asks yes/no questions in them. Drawing goes
 * through one routine that works from the console's cursor position and current colours, so each
 * step sets its colours and relies on printing to move the cursor along. Showing a box adds a key
 * read on top of that, and a question wraps the showing in a save and restore of the whole screen.
 * Creating directories is separate from drawing and is handed to a helper object.
 */
#include "console/screen_kit.hpp"

#include <algorithm>
#include <array>

#include "console/console_services.hpp"
#include "console/utility2.hpp"
#include "platform/ascii.hpp"

namespace vyr::console {
namespace {

// In code page 437 these six bytes are the double-line frame pieces. They lie above 127, so they
// are kept unsigned and become char only when printed.
constexpr std::uint8_t kTopLeft = 0xC9;
constexpr std::uint8_t kTopRight = 0xBB;
constexpr std::uint8_t kBottomLeft = 0xC8;
constexpr std::uint8_t kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xBA;

// Same order as the arguments of SetColours. Both members are int, so a swapped pair would still
// compile.
struct Colours {
  int background;
  int foreground;
};
constexpr Colours kFrame{kBlack, kLightGrey};
constexpr Colours kItem{kBlack, kCyan};
// Background 9 counts only its low bits: blue.
constexpr Colours kTitle{kLightBlue, kYellow};
constexpr Colours kBar{kLightGrey, kBlue};
constexpr Colours kShadow{kBlack, kDarkGrey};

struct Question {
  std::string_view text;
  std::string_view status;  // empty: none
  int top;
  int left;
  int width;
  int lines;
  char answer;  // given by Enter
};

// Indexed by the value of ConfirmKind, so the rows must keep the enum's order. In each row lines
// equals the number of ';' in the text, and width has to hold the longest item: "CONFIG.VYR not
// found" takes 20 of 22 cells.
constexpr std::array<Question, 6> kQuestions = {{
    {"  ;Save (Y/n)?  ;  ;", "Save changes?", 10, 32, 15, 3, 'Y'},
    {"  ;Delete (y/N)?  ;  ;", "Confirm deletion", 10, 32, 17, 3, 'N'},
    {"  ;%s not found;Create (Y/n)?  ;  ;", "", 10, 27, 22, 4, 'Y'},
    {"  ;Path not found;Create (Y/n)?  ;  ;", "", 11, 27, 22, 4, 'Y'},
    {"  ;BBS file areas have changed;Import new data? (Y/n)  ;  ;", "", 10, 25, 30, 4, 'Y'},
    {"  ;BBS message areas have changed;Import new data? (Y/n)  ;  ;", "", 10, 22, 33, 4, 'Y'},
}};

constexpr std::string_view kConfigFileName = "CONFIG.VYR";

// The next item of a box text: up to the next ';', which is consumed.
std::string NextItem(const std::string& text, std::size_t& position) {
  // A text with fewer items than the count yields empty strings here, which the box then pads to
  // blank rows.
  if (position >= text.size()) return {};
  const std::size_t end = text.find(';', position);
  std::string item;
  if (end == std::string::npos) {
    item = text.substr(position);
    position = text.size();
  } else {
    item = text.substr(position, end - position);
    position = end + 1;
  }
  return item;
}

}  // namespace

// Only a reference and a pointer are kept, so the console and the given utility must outlive the
// kit.
ScreenKit::ScreenKit(ConsoleServices& console, Utility2* utility)
    : console_(console), utility_(utility) {}

void ScreenKit::SetColours(int background, int foreground) {
  console_.SetBackground(background);
  console_.SetForeground(foreground);
}

void ScreenKit::PutCharacter(std::uint8_t character) {
  const char c = static_cast<char>(character);
  console_.PrintText(std::string_view(&c, 1));
}

void ScreenKit::PutRepeated(std::uint8_t character, int count) {
  // A negative count cast to size_t would ask for an enormous string.
  if (count <= 0) return;
  console_.PrintText(std::string(static_cast<std::size_t>(count), static_cast<char>(character)));
}

// The shadow: cells from the cursor on keep their character and take the
// current (shadow) attribute. They are written as cells rather than printed,
// so a control character underneath stays a character.
void ScreenKit::ShadowCells(int count) {
  for (int i = 0; i < count; ++i) {
    const int column = console_.ScreenColumn();
    const int row = console_.ScreenRow();
    const std::array<std::uint8_t, 2> cell = {console_.CellAt(column, row).character,
                                              console_.Attribute()};
    console_.RestoreCells(column, row, column, row, cell);
    // The next round reads the cursor again to find its cell, so the step to the right has to be
    // made here.
    console_.MoveCursor(console_.CursorX() + 1, console_.CursorY());
  }
}

void ScreenKit::DrawBox(std::string& text, std::string_view title, int left, int top, int width,
                        int columns, int count, int selected, int barWidth) {
  const auto set = [this](Colours colours) { SetColours(colours.background, colours.foreground); };
  columns = std::max(columns, 1);
  count = std::max(count, 0);
  // Five items in two columns become six, which keeps the division into rows exact. With no items
  // rows is 0, but then the item loop that divides by it never runs.
  while (count % columns != 0) {
    text += " ;";
    ++count;
  }
  const int rows = count / columns;
  // With two columns an even width grows by one, so both columns get the
  // same number of cells and the right border meets the top-right corner.
  width += (width + columns + 1) % columns;

  set(kFrame);
  console_.MoveCursor(left, top);
  PutCharacter(kTopLeft);
  PutCharacter(kHorizontal);
  // The frame spans width + 4 cells. Two are drawn already and the right corner takes one, which
  // leaves width + 1 for title and line together.
  int fill = width + 1;
  if (!title.empty()) {
    const std::string_view shown = title.substr(0, static_cast<std::size_t>(std::max(fill, 0)));
    set(kTitle);
    console_.PrintText(shown);
    set(kFrame);
    fill -= static_cast<int>(shown.size());
  }
  PutRepeated(kHorizontal, fill);
  PutCharacter(kTopRight);

  const int columnWidth = std::max(width / columns, 0);
  std::size_t position = 0;
  for (int i = 1; i <= count; ++i) {
    set(kFrame);
    // Items run down the first column, then down the next: of six in two columns, the fourth opens
    // column 2 on the first row. The left column is therefore complete before the right one
    // overlaps it.
    const int column = (i - 1) / rows + 1;
    const int row = top + (i - 1) % rows + 1;
    std::string item = NextItem(text, position);
    item.resize(static_cast<std::size_t>(columnWidth), ' ');

    // With width 31 in two columns each item has 15 cells. The first covers left + 2 to left + 16;
    // the second column starts at left + 16 with two blanks, so its item begins at left + 18 and
    // the border lands on left + 34, under the corner.
    console_.MoveCursor(left + columnWidth * (column - 1) + (column > 1 ? 1 : 0), row);
    if (column == 1) {
      PutCharacter(kVertical);
      PutCharacter(' ');
    } else {
      // Covers the last cell of the item to the left.
      PutRepeated(' ', 2);
    }
    if (i == selected) {
      set(kBar);
      if (barWidth > 0) {
        // Limited to the item's length because substr throws when its start lies past the end.
        const std::size_t head = std::min(static_cast<std::size_t>(barWidth), item.size());
        console_.PrintText(std::string_view(item).substr(0, head));
        set(kItem);
        console_.PrintText(std::string_view(item).substr(head));
      } else {
        console_.PrintText(item);
      }
    } else {
      set(kItem);
      console_.PrintText(item);
    }
    if (column == columns) {
      set(kFrame);
      PutCharacter(' ');
      PutCharacter(kVertical);
      set(kShadow);
      ShadowCells(2);
    }
  }

  set(kFrame);
  console_.MoveCursor(left, top + rows + 1);
  PutCharacter(kBottomLeft);
  PutRepeated(kHorizontal, width + 2);
  PutCharacter(kBottomRight);
  set(kShadow);
  ShadowCells(2);

  // A bottom shadow below the window would otherwise land wherever the
  // cursor stood.
  const int shadowRow = top + rows + 2;
  console_.MoveCursor(left + 1, shadowRow);
  // The shadow is drawn only if the cursor really reached the row below the box.
  if (console_.CursorX() == left + 1 && console_.CursorY() == shadowRow) {
    ShadowCells(width + 5);
  }
  set(kFrame);
}

void ScreenKit::DrawBox(BoxSpec& box, int columns) {
  DrawBox(box.text, box.title, box.left, box.top, box.width, columns, box.lines, box.selected,
          box.barWidth);
}

// Passes 0 for the selection, so no bar appears even when the descriptor has a selected item.
int ScreenKit::ShowBox(BoxSpec& spec, char mode, int columns) {
  DrawBox(spec.text, spec.title, spec.left, spec.top, spec.width, columns, spec.lines, 0, 0);
  if (mode == 'S') return 'S';
  int key = console_.ReadKey();
  // A first 0 announces an extended key, and the second read fetches its scan code.
  if (key == 0) key = console_.ReadKey();
  if (key == keys::kEnter) key = static_cast<unsigned char>(mode);
  return platform::AsciiUpper(key);
}

void ScreenKit::StatusMessage(std::string_view text) {
  SetColours(kFrame.background, kFrame.foreground);
  console_.MoveCursor(1, kScreenRows);
  console_.DeleteLine();
  console_.PrintText(text);
}

// The result has three values, and Escape's 27 is non-zero too, so callers must compare with 1 to
// recognise a yes.
int ScreenKit::Confirm(ConfirmKind kind) {
  const Question& question = kQuestions[static_cast<std::size_t>(kind)];
  // Printed before the screen is saved, so the message is part of the saved picture and still
  // stands on the bottom row after the restore.
  if (!question.status.empty()) StatusMessage(question.status);

  BoxSpec spec;
  spec.top = question.top;
  spec.left = question.left;
  spec.width = question.width;
  spec.lines = question.lines;
  // A copy, since the file name is put into it and drawing may append items.
  spec.text = question.text;
  if (const auto slot = spec.text.find("%s"); slot != std::string::npos) {
    spec.text.replace(slot, 2, kConfigFileName);
  }

  std::array<std::uint8_t, 2 * kScreenCells> saved{};
  console_.SaveCells(1, 1, kScreenColumns, kScreenRows, saved);
  const int key = ShowBox(spec, question.answer, 1);
  console_.RestoreCells(1, 1, kScreenColumns, kScreenRows, saved);
  if (key == keys::kEscape) return keys::kEscape;
  return key == 'Y' ? 1 : 0;
}

void ScreenKit::MakePath(std::string_view path) {
  if (utility_ != nullptr) {
    utility_->MakePath(path);
  } else {
    // A temporary is enough, because creating a path uses nothing stored in the object.
    Utility2(console_).MakePath(path);
  }
}

}  // namespace vyr::console
