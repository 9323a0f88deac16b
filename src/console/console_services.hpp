#pragma once
// The 80 x 25 text screen and keyboard every screen draws on and reads from:
// a buffer of character-and-attribute cells with an output window that wraps
// and scrolls, shown and fed by a backend.

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/console_backend.hpp"

namespace vyr::console {

class ConsoleServices {
 public:
  explicit ConsoleServices(ConsoleBackend& backend);

  // Window in screen coordinates; an invalid rectangle is ignored, a valid
  // one homes the cursor to its top-left cell.
  void SetWindow(int left, int top, int right, int bottom);
  // Blanks the window in the current attribute; cursor to (1,1).
  void ClearWindow();
  // Window-relative, 1-based; ignored outside the window.
  void MoveCursor(int x, int y);
  int CursorX() const;
  int CursorY() const;

  void SetForeground(int colour);
  void SetBackground(int colour);
  void SetAttribute(std::uint8_t attribute);
  std::uint8_t Attribute() const { return attribute_; }

  // printf-style text at the cursor in the current attribute.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintV(const char* format, std::va_list args);
  // Text as it stands (a '%' is printed).
  void PrintText(std::string_view text);

  // The cursor's row leaves the window: rows below move up, the window's
  // bottom row becomes blank.
  void DeleteLine();

  // Rectangles in screen coordinates, 2 bytes a cell (character, attribute),
  // row by row. A rectangle off the screen, or a buffer too small for it,
  // copies nothing and gives false.
  static std::size_t CellBytes(int left, int top, int right, int bottom);
  bool SaveCells(int left, int top, int right, int bottom, std::span<std::uint8_t> buffer) const;
  bool RestoreCells(int left, int top, int right, int bottom, std::span<const std::uint8_t> buffer);

  // 0 hidden, 1 block, 2 normal; other values are ignored.
  void SetCursorShape(int shape);
  void SetCursorShape(CursorShape shape) { shape_ = shape; }
  CursorShape Shape() const { return shape_; }

  // Shows the screen, then waits for a key without echo. An extended key
  // gives 0, then its scan code on the next call.
  int ReadKey();
  void Beep(int frequency, int milliseconds);
  // Shows the screen now (progress output that does not wait for a key).
  void Flush();
  // Ends the program here if the user pressed Ctrl-C (long work between
  // two steps); other keys typed meanwhile stay for ReadKey.
  void CheckInterrupt();
  // Hands the terminal to another program and takes it back.
  void Suspend();
  void Resume();

  // Screen cell at a 1-based screen position (positions outside give a blank).
  Cell CellAt(int column, int row) const;
  const ScreenCells& Cells() const { return cells_; }
  // Window and cursor in screen coordinates.
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }
  int ScreenColumn() const { return column_; }
  int ScreenRow() const { return row_; }

 private:
  void PutCharacter(std::uint8_t character);
  void ScrollWindowUp(int fromRow);
  Cell& At(int column, int row) { return cells_[(row - 1) * kScreenColumns + (column - 1)]; }

  ConsoleBackend& backend_;
  ScreenCells cells_{};
  std::uint8_t attribute_ = 0x07;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int column_ = 1, row_ = 1;  // screen coordinates
  CursorShape shape_ = CursorShape::Normal;
  std::optional<std::uint8_t> pendingScanCode_;
};

}  // namespace vyr::console
