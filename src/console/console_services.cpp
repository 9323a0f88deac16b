/*
 * Keeps the screen as an array of cells and carries out all drawing on it in memory. Printed text
 * runs from Print through PrintV and PrintText to PutCharacter, which places one character, moves
 * the cursor, and wraps or scrolls inside the window. The backend sees the cells only through
 * Flush, which ReadKey calls before it waits and Suspend and Resume call around a handover. Window
 * and cursor are held in 1-based screen coordinates, while MoveCursor takes window-relative ones
 * and the backend gets 0-based ones.
 */
#include "console/console_services.hpp"

#include <cstdio>
#include <string>

namespace vyr::console {

ConsoleServices::ConsoleServices(ConsoleBackend& backend) : backend_(backend) {}

void ConsoleServices::SetWindow(int left, int top, int right, int bottom) {
  // At() does not check its position, so drawing relies on the window lying within the screen.
  // Everything is tested before the first member changes.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  column_ = left;
  row_ = top;
}

void ConsoleServices::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) At(column, row) = Cell{' ', attribute_};
  }
  column_ = left_;
  row_ = top_;
}

void ConsoleServices::MoveCursor(int x, int y) {
  // Position 1 is the window's own edge: with left_ at 10, x = 5 is screen column 14.
  const int column = left_ + x - 1;
  const int row = top_ + y - 1;
  if (x < 1 || y < 1 || column > right_ || row > bottom_) return;
  column_ = column;
  row_ = row;
}

int ConsoleServices::CursorX() const {
  return column_ - left_ + 1;
}
int ConsoleServices::CursorY() const {
  return row_ - top_ + 1;
}

void ConsoleServices::SetForeground(int colour) {
  // The mask 0x8F takes the blink bit from the colour too, so a plain colour of 0-15 turns
  // blinking off. Light green (10) on attribute 0x17 gives 0x1A.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void ConsoleServices::SetBackground(int colour) {
  // Only three bits hold the background, so colour 9 gives the same as 1. Foreground and blink
  // stay.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour << 4) & 0x70));
}

void ConsoleServices::SetAttribute(std::uint8_t attribute) {
  attribute_ = attribute;
}

void ConsoleServices::Print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  PrintV(format, args);
  va_end(args);
}

void ConsoleServices::PrintV(const char* format, std::va_list args) {
  // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
  // reused after the first walk.
  std::va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  // The extra character is room for the terminating zero that vsnprintf writes; the resize below
  // drops it again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  PrintText(text);
}

void ConsoleServices::PrintText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
}

void ConsoleServices::PutCharacter(std::uint8_t character) {
  switch (character) {
    case '\r':
      column_ = left_;
      return;
    case '\n':
      // A line feed keeps the column; starting a new line at the left edge takes "\r\n".
      ++row_;
      break;
    case '\b':
      // Only the cursor moves back, the cell keeps its character, and the left edge stops it.
      if (column_ > left_) --column_;
      return;
    case '\a':
      backend_.Beep(3000, 100);
      return;
    default:
      At(column_, row_) = Cell{character, attribute_};
      if (++column_ > right_) {
        column_ = left_;
        ++row_;
      }
      break;
  }
  // Leaving the bottom row scrolls at once, so writing the window's
  // bottom-right cell already moves its contents up.
  if (row_ > bottom_) {
    // One character moves the cursor down by at most one row, so a single scroll is enough.
    ScrollWindowUp(top_);
    row_ = bottom_;
  }
}

void ConsoleServices::ScrollWindowUp(int fromRow) {
  // Rows are copied from the top down, so each is read before it is overwritten. When fromRow is
  // the bottom row, only the blanking below runs.
  for (int row = fromRow; row < bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) At(column, row) = At(column, row + 1);
  }
  for (int column = left_; column <= right_; ++column) At(column, bottom_) = Cell{' ', attribute_};
}

void ConsoleServices::DeleteLine() {
  ScrollWindowUp(row_);
}

std::size_t ConsoleServices::CellBytes(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return 0;
  }
  // The whole screen, 80 by 25, takes 4000 bytes.
  return static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1) *
         2;
}

bool ConsoleServices::SaveCells(int left, int top, int right, int bottom,
                                std::span<std::uint8_t> buffer) const {
  const std::size_t needed = CellBytes(left, top, right, bottom);
  // A size of 0 stands for an invalid rectangle and is tested by itself, because every buffer
  // would be large enough for it.
  if (needed == 0 || buffer.size() < needed) return false;
  std::size_t i = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const Cell& cell = cells_[(row - 1) * kScreenColumns + (column - 1)];
      buffer[i++] = cell.character;
      buffer[i++] = cell.attribute;
    }
  }
  return true;
}

bool ConsoleServices::RestoreCells(int left, int top, int right, int bottom,
                                   std::span<const std::uint8_t> buffer) {
  const std::size_t needed = CellBytes(left, top, right, bottom);
  if (needed == 0 || buffer.size() < needed) return false;
  std::size_t i = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      Cell& cell = At(column, row);
      cell.character = buffer[i++];
      cell.attribute = buffer[i++];
    }
  }
  return true;
}

void ConsoleServices::SetCursorShape(int shape) {
  if (shape < 0 || shape > 2) return;
  shape_ = static_cast<CursorShape>(shape);
}

int ConsoleServices::ReadKey() {
  // The second half of an extended key is served without showing the screen or waiting. Up gives 0
  // now and 0x48 on the next call, so a caller that gets 0 must read again before anything else
  // does.
  if (pendingScanCode_) {
    const int scan = *pendingScanCode_;
    pendingScanCode_.reset();
    return scan;
  }
  Flush();
  const Key key = backend_.WaitKey();
  if (key.extended) {
    pendingScanCode_ = key.code;
    return 0;
  }
  return key.code;
}

void ConsoleServices::Beep(int frequency, int milliseconds) {
  backend_.Beep(frequency, milliseconds);
}

void ConsoleServices::Flush() {
  backend_.Present(cells_, column_ - 1, row_ - 1, shape_);
}

void ConsoleServices::CheckInterrupt() {
  backend_.CheckInterrupt();
}

void ConsoleServices::Suspend() {
  Flush();
  backend_.Suspend();
}

void ConsoleServices::Resume() {
  // The backend takes the terminal back first; only then are the cells shown again.
  backend_.Resume();
  Flush();
}

Cell ConsoleServices::CellAt(int column, int row) const {
  // Unlike At(), this takes positions from outside the class, so it checks them before indexing.
  if (column < 1 || row < 1 || column > kScreenColumns || row > kScreenRows) return Cell{};
  return cells_[(row - 1) * kScreenColumns + (column - 1)];
}

}  // namespace vyr::console
