// The one-line editor of ScreenKit and the checks of its edit modes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "platform/ascii.hpp"
#include "platform/filesystem.hpp"

namespace vyr::console {
namespace {

// Marks the empty cells of a field.
constexpr char kFiller = static_cast<char>(0xB1);
constexpr int kMaxCells = 75;
// Longer fields lose one cell.
constexpr int kLongField = 25;
constexpr int kLastMode = kEditNumber0To32765;

struct Range {
  std::int32_t low;
  std::int32_t high;
  std::string_view message;
};

// Modes 4 to 10. Mode 8 takes the lower bound its message names: a check
// that let 0 through while telling the user 1 would contradict itself.
constexpr std::array<Range, 7> kRanges = {{
    {1, 200, "Must be between 1 and 200"},
    {1, 65534, "Must be between 1 and 65534"},
    {1, 32765, "Must be between 1 and 32765"},
    {0, 10, "Must be between 0 and 10"},
    {1, 99, "Must be between 1 and 99"},
    {1, 31, "Must be between 1 and 31"},
    {0, 32765, "Must be between 0 and 32765"},
}};

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A number the standard way: leading white space, an optional sign, the
// digits up to the first other character, 0 without digits. Values beyond
// the 32-bit range stay at its ends, so they never wrap into a range.
std::int32_t NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

// The keys a field takes: the characters 32 to 126 but ';', which ends an
// item of a box's text.
bool IsPrintableKey(int key) {
  return key != ';' && key >= 32 && key <= 126;
}

// Cells up to the first filler.
std::size_t TextLength(const std::string& field) {
  const std::size_t filler = field.find(kFiller);
  return filler == std::string::npos ? field.size() : filler;
}

}  // namespace

bool ScreenKit::insertMode_ = true;

std::optional<ScreenKit::NumberRange> ScreenKit::NumberRangeOf(int mode) {
  if (mode < 4 || mode > kLastMode) return std::nullopt;
  const Range& range = kRanges[static_cast<std::size_t>(mode - 4)];
  return NumberRange{range.low, range.high};
}

void ScreenKit::SetEditMode(int mode) {
  if (mode >= 0 && mode <= kLastMode) editMode_ = static_cast<std::int16_t>(mode);
}

int ScreenKit::Validate(std::string& text) {
  switch (editMode_) {
    case kEditPath: {
      tools_.StripBackslash(text);
      if (text.empty()) return 1;
      const bool exists = platform::Exists(text);
      tools_.AddBackslash(text);
      if (exists) return 1;
      StatusMessage("Must be a valid pathname");
      return 0;
    }
    case kEditDirectory:
      tools_.StripBackslash(text);
      return 1;
    case kEditText:
      return 1;
    case kEditFileName:
      if (const auto dot = text.find('.'); dot != std::string::npos) text.erase(dot);
      return 1;
    default:
      break;
  }
  if (editMode_ < kEditNumber1To200 || editMode_ > kLastMode) return 0;
  const Range& range = kRanges[static_cast<std::size_t>(editMode_ - kEditNumber1To200)];
  const std::int32_t value = NumberValue(text);
  if (value >= range.low && value <= range.high) return 1;
  StatusMessage(range.message);
  return 0;
}

namespace {

// The field being edited: its cells on the screen, the text with fillers
// after it, and the position being typed at. It knows the keys that move
// in the field and change it; EditLine reads the keys and checks the text.
class FieldEditor {
 public:
  FieldEditor(ConsoleServices& console, std::string_view text, int x, int y, int cells)
      : console_(console), x_(x), y_(y), cells_(cells) {
    Fill(text);
  }

  // The text without its fillers.
  std::string Text() const { return field_.substr(0, TextLength(field_)); }
  // Starts over on a text, at the field's first cell.
  void Fill(std::string_view text) {
    const auto size = static_cast<std::size_t>(cells_);
    field_ = std::string(text.substr(0, size));
    field_.resize(size, kFiller);
    position_ = 0;
  }
  void Draw() {
    console_.MoveCursor(x_, y_);
    console_.PrintText(field_);
  }
  void Home() { position_ = 0; }
  // The position reaches the field's length after its last cell is typed;
  // the cursor then stays on that last cell, which the next key retypes.
  void PlaceCursor() { console_.MoveCursor(x_ + std::min(position_, cells_ - 1), y_); }

  // Home, End, Left, Right and Delete; true when the key was one of them.
  bool Move(int scanCode) {
    switch (scanCode) {
      case keys::kHome:
        position_ = 0;
        return true;
      case keys::kLeft:
        if (position_ > 0) --position_;
        return true;
      case keys::kRight:
        if (position_ < cells_ - 1) ++position_;
        return true;
      case keys::kEnd:
        position_ = std::min(static_cast<int>(TextLength(field_)), cells_ - 1);
        return true;
      case keys::kDelete:
        if (cells_ > 1) RemoveAt(std::min(position_, cells_ - 1));
        return true;
      default:
        return false;
    }
  }
  void Backspace() {
    if (position_ > 0) RemoveAt(--position_);
  }

  // A printable key brings a position past the last cell back onto it.
  void StayInField() {
    if (position_ == cells_) position_ = cells_ - 1;
  }
  // A character typed at the position: inserted, or over the cell there.
  void Type(char typed, bool insert) {
    if (insert) {
      const std::size_t used = TextLength(field_);
      if (used >= field_.size()) return;
      // Typed past the end of the text, the character joins its end: a
      // text never has a gap of fillers inside.
      const std::size_t at = std::min(static_cast<std::size_t>(position_), used);
      field_.erase(used);
      field_.insert(at, 1, typed);
      field_.resize(static_cast<std::size_t>(cells_), kFiller);
      Draw();
      position_ = static_cast<int>(at) + 1;
      return;
    }
    PlaceCursor();
    field_[static_cast<std::size_t>(position_)] = typed;
    console_.PrintText(std::string_view(&typed, 1));
    ++position_;
  }

 private:
  void RemoveAt(int cell) {
    field_.erase(static_cast<std::size_t>(cell), 1);
    field_.push_back(kFiller);
    Draw();
  }

  ConsoleServices& console_;
  int x_, y_, cells_;
  std::string field_;
  int position_ = 0;
};

}  // namespace

// The cursor tells insert (the normal shape) from overwrite (a block).
void ScreenKit::ShowInsertMode() {
  console_.SetCursorShape(insertMode_ ? CursorShape::Normal : CursorShape::Block);
}

std::optional<char> ScreenKit::Typed(int key) const {
  const char typed = static_cast<char>(key);
  if (editMode_ == kEditText) return typed;
  // Every other mode drops blanks and takes letters upper-cased.
  if (typed == ' ') return std::nullopt;
  return platform::AsciiUpper(typed);
}

std::string ScreenKit::EditLine(std::string_view initial, int x, int y, int length) {
  const int cells = std::clamp(length > kLongField ? length - 1 : length, 1, kMaxCells);
  FieldEditor field(console_, initial, x, y, cells);
  console_.MoveCursor(x, y);
  SetColours(kLightGreen, kBlue);
  ShowInsertMode();
  field.Draw();
  if (cells == 1) insertMode_ = false;

  int key = 0;
  std::string text;
  for (;;) {
    field.Home();
    SetColours(kLightGreen, kBlue);
    // The shape always tells insert from overwrite, also right after a
    // field of length 1 turned insert off and after a failed check.
    ShowInsertMode();
    field.PlaceCursor();

    for (;;) {
      key = console_.ReadKey();
      if (key == keys::kEnter || key == keys::kEscape) break;
      if (key == 0) {
        const int scanCode = console_.ReadKey();
        if (scanCode == keys::kInsert) {
          insertMode_ = !insertMode_;
          ShowInsertMode();
        } else {
          field.Move(scanCode);
        }
      } else if (key == keys::kBackspace) {
        field.Backspace();
      } else if (IsPrintableKey(key)) {
        field.StayInField();
        if (const std::optional<char> typed = Typed(key)) field.Type(*typed, insertMode_);
      } else {
        continue;
      }
      field.PlaceCursor();
    }

    text = field.Text();
    console_.SetCursorShape(CursorShape::Hidden);
    bool passed = Validate(text) == 1;
    if (!passed && editMode_ == kEditPath) {
      if (Confirm(ConfirmKind::PathMissing) != 0) {
        tools_.StripBackslash(text);
        MakePath(text);
        tools_.AddBackslash(text);
      }
      passed = true;
    }
    if (passed) break;

    // Editing resumes on the text that was checked; the field is drawn
    // again so the screen shows what is being edited, and the message
    // stays on row 25.
    field.Fill(text);
    SetColours(kLightGreen, kBlue);
    field.Draw();
  }

  console_.SetCursorShape(CursorShape::Hidden);
  SetColours(kBlack, kLightGrey);
  lastEditKey_ = key;
  if (key == keys::kEscape) return std::string(initial);
  return text;
}

}  // namespace vyr::console
