#pragma once
// A console backend without a terminal, for tests: keys come from a script,
// and the screen is read back as whole 80 x 25 pictures.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/console_backend.hpp"

namespace vyr::console {

class ConsoleServices;

class HeadlessBackend : public ConsoleBackend {
 public:
  // Queues plain keys, one per byte ("abc\r" types a, b, c and Enter).
  void PushKeys(std::string_view keys);
  // Queues an extended key by its scan code.
  void PushExtended(std::uint8_t scanCode);
  std::size_t PendingKeys() const { return keys_.size(); }

  void Present(const ScreenCells& cells, int column, int row, CursorShape shape) override;
  // Once the script is used up, every read gives Escape; a screen that keeps
  // asking after that is stuck in a loop, and the run is aborted.
  Key WaitKey() override;
  void Beep(int frequency, int milliseconds) override;
  void Suspend() override { ++suspendCount_; }
  void Resume() override { ++resumeCount_; }

  int BeepCount() const { return beeps_; }
  int PresentCount() const { return presents_; }
  int SuspendCount() const { return suspendCount_; }
  int ResumeCount() const { return resumeCount_; }
  // Cursor as last presented (0-based screen position).
  int PresentedColumn() const { return column_; }
  int PresentedRow() const { return row_; }
  CursorShape PresentedShape() const { return shape_; }

 private:
  std::deque<Key> keys_;
  int readsPastEnd_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
  int suspendCount_ = 0;
  int resumeCount_ = 0;
  int column_ = 0, row_ = 0;
  CursorShape shape_ = CursorShape::Normal;
};

// The screen as 25 lines of 80 characters (code page 437 shown as UTF-8),
// each ended by '\n'.
std::string DumpText(const ConsoleServices& console);
// The attributes as two pictures of 25 lines of 80 hex digits, each ended
// by '\n': the foreground colour (0-F), and the background with blink as
// bit 3 (0-F).
std::string DumpForeground(const ConsoleServices& console);
std::string DumpBackground(const ConsoleServices& console);

}  // namespace vyr::console
