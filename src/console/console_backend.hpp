#pragma once
// What the console services need of a screen and a keyboard. The services
// keep the cells; a backend only shows them and delivers keys, so screens
// can run against a real terminal or headless in tests.

#include <array>
#include <cstdint>

namespace vyr::console {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

// One screen cell: a code page 437 character and its attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using ScreenCells = std::array<Cell, kScreenCells>;

// Colours 0-15; background given first wherever both are named.
enum Colour : int {
  kBlack = 0,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// Keys and scan codes the screens act on.
namespace keys {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kF1 = 0x3B;  // F2-F10 follow in order
constexpr int kF10 = 0x44;
constexpr int kHome = 0x47;
constexpr int kUp = 0x48;
constexpr int kPageUp = 0x49;
constexpr int kLeft = 0x4B;
constexpr int kRight = 0x4D;
constexpr int kEnd = 0x4F;
constexpr int kDown = 0x50;
constexpr int kPageDown = 0x51;
constexpr int kInsert = 0x52;
constexpr int kDelete = 0x53;
}  // namespace keys

enum class CursorShape : int { Hidden = 0, Block = 1, Normal = 2 };

// A key as the keyboard gives it: a character code, or an extended key
// (arrows, function keys...) given by its scan code.
struct Key {
  bool extended = false;
  std::uint8_t code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the cells with the cursor at a 0-based screen position.
  virtual void Present(const ScreenCells& cells, int column, int row, CursorShape shape) = 0;
  // Waits for the next key. A backend decides what end of input means
  // (the terminal ends the program); it never returns without a key.
  virtual Key WaitKey() = 0;
  virtual void Beep(int frequency, int milliseconds) = 0;
  // Between two steps of long work that reads no keys (the copying of a
  // file): looks, without waiting, whether the user asked to stop (Ctrl-C),
  // and if so ends the program as Ctrl-C does while a key is awaited. Keys
  // typed meanwhile are kept for the next WaitKey.
  virtual void CheckInterrupt() {}
  // Hands the terminal to another program (a script run by the installer)
  // and takes it back afterwards.
  virtual void Suspend() {}
  virtual void Resume() {}
};

}  // namespace vyr::console
