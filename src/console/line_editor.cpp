// The one-line editor of ScreenKit and the checks of its edit modes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "platform/filesystem.hpp"
#include "platform/ascii.hpp"

namespace vyr::console {
namespace {

// Marks the empty cells of a field.
constexpr char kFiller = static_cast<char>(0xB1);
constexpr int kMaxCells = 75;
// Longer fields lose one cell.
constexpr int kLongField = 25;
constexpr int kLastMode = 10;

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

// Cells up to the first filler.
std::size_t TextLength(const std::string& field) {
  const std::size_t filler = field.find(kFiller);
  return filler == std::string::npos ? field.size() : filler;
}

}  // namespace

bool ScreenKit::insertMode_ = true;

void ScreenKit::SetEditMode(int mode) {
  if (mode >= 0 && mode <= kLastMode) editMode_ = static_cast<std::int16_t>(mode);
}

int ScreenKit::Validate(std::string& text) {
  switch (editMode_) {
    case 0: {
      tools_.StripBackslash(text);
      if (text.empty()) return 1;
      const bool exists = platform::Exists(text);
      tools_.AddBackslash(text);
      if (exists) return 1;
      StatusMessage("Must be a valid pathname");
      return 0;
    }
    case 1:
      tools_.StripBackslash(text);
      return 1;
    case 2:
      return 1;
    case 3:
      if (const auto dot = text.find('.'); dot != std::string::npos) text.erase(dot);
      return 1;
    default:
      break;
  }
  if (editMode_ < 4 || editMode_ > kLastMode) return 0;
  const Range& range = kRanges[static_cast<std::size_t>(editMode_ - 4)];
  const std::int32_t value = NumberValue(text);
  if (value >= range.low && value <= range.high) return 1;
  StatusMessage(range.message);
  return 0;
}

std::string ScreenKit::EditLine(std::string_view initial, int x, int y, int length) {
  const int cells = std::clamp(length > kLongField ? length - 1 : length, 1, kMaxCells);
  const auto fieldSize = static_cast<std::size_t>(cells);
  const auto showShape = [this] { console_.SetCursorShape(insertMode_ ? 2 : 1); };

  // The field buffer: the text, then fillers up to the field's length.
  std::string field(initial.substr(0, fieldSize));
  field.resize(fieldSize, kFiller);
  console_.MoveCursor(x, y);
  SetColours(kLightGreen, kBlue);
  showShape();
  console_.PrintText(field);
  if (cells == 1) insertMode_ = false;

  int p = 0;
  // p reaches the field's length after its last cell is typed; the cursor
  // then stays on that last cell, which the next key retypes.
  const auto placeCursor = [&] { console_.MoveCursor(x + std::min(p, cells - 1), y); };
  const auto printField = [&] {
    console_.MoveCursor(x, y);
    console_.PrintText(field);
  };
  const auto removeAt = [&](int cell) {
    field.erase(static_cast<std::size_t>(cell), 1);
    field.push_back(kFiller);
    printField();
  };

  int key = 0;
  std::string text;
  for (;;) {
    p = 0;
    SetColours(kLightGreen, kBlue);
    // The shape always tells insert from overwrite, also right after a
    // field of length 1 turned insert off and after a failed check.
    showShape();
    placeCursor();

    for (;;) {
      key = console_.ReadKey();
      if (key == keys::kEnter || key == keys::kEscape) break;
      if (key == 0) {
        switch (console_.ReadKey()) {
          case keys::kHome:
            p = 0;
            break;
          case keys::kLeft:
            if (p > 0) --p;
            break;
          case keys::kRight:
            if (p < cells - 1) ++p;
            break;
          case keys::kEnd:
            p = std::min(static_cast<int>(TextLength(field)), cells - 1);
            break;
          case keys::kInsert:
            insertMode_ = !insertMode_;
            showShape();
            break;
          case keys::kDelete:
            if (cells > 1) removeAt(std::min(p, cells - 1));
            break;
          default:
            break;
        }
        placeCursor();
        continue;
      }
      if (key == keys::kBackspace) {
        if (p > 0) removeAt(--p);
        placeCursor();
        continue;
      }
      if (key == ';' || key < 32 || key > 126) continue;

      if (p == cells) p = cells - 1;
      char typed = static_cast<char>(key);
      if (editMode_ != 2) {
        if (typed == ' ') {
          placeCursor();
          continue;
        }
        typed = platform::AsciiUpper(typed);
      }
      if (insertMode_) {
        const std::size_t used = TextLength(field);
        if (used < fieldSize) {
          // Typed past the end of the text, the character joins its end:
          // a text never has a gap of fillers inside.
          const std::size_t at = std::min(static_cast<std::size_t>(p), used);
          field.erase(used);
          field.insert(at, 1, typed);
          field.resize(fieldSize, kFiller);
          printField();
          p = static_cast<int>(at) + 1;
        }
      } else {
        placeCursor();
        field[static_cast<std::size_t>(p)] = typed;
        console_.PrintText(std::string_view(&typed, 1));
        ++p;
      }
      placeCursor();
    }

    text = field.substr(0, TextLength(field));
    console_.SetCursorShape(0);
    bool passed = Validate(text) == 1;
    if (!passed && editMode_ == 0) {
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
    field = text.substr(0, fieldSize);
    field.resize(fieldSize, kFiller);
    SetColours(kLightGreen, kBlue);
    printField();
  }

  console_.SetCursorShape(0);
  SetColours(kBlack, kLightGrey);
  if (key == keys::kEscape) return std::string(initial);
  return text;
}

}  // namespace vyr::console
