/*
 * Plays queued keys to the console services and counts the calls it receives, so that screens run
 * without a terminal. Present notes the cursor but not the cells, so the dump functions read these
 * from ConsoleServices, including changes not yet presented.
 */
#include "console/headless_backend.hpp"

#include <cstdio>
#include <cstdlib>

#include "console/code_page_437.hpp"
#include "console/console_services.hpp"

namespace vyr::console {
namespace {

// Reads past the end add up over the backend's lifetime, as pushing more keys does not reset the
// count. The first 1000 give Escape and the next one aborts.
constexpr int kMaxReadsPastEnd = 1000;

// Walks the 1-based screen positions row by row; the callable must give one cell's text, which may
// be several bytes long.
template <typename CellToText>
std::string Dump(const ConsoleServices& console, CellToText cellToText) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      out += cellToText(console.CellAt(column, row));
    }
    out += '\n';
  }
  return out;
}

char HexDigit(int value) {
  return "0123456789ABCDEF"[value & 0x0F];
}

}  // namespace

void HeadlessBackend::PushKeys(std::string_view keys) {
  for (char c : keys) keys_.push_back(Key{false, static_cast<std::uint8_t>(c)});
}

void HeadlessBackend::PushExtended(std::uint8_t scanCode) {
  keys_.push_back(Key{true, scanCode});
}

void HeadlessBackend::Present(const ScreenCells&, int column, int row, CursorShape shape) {
  ++presents_;
  column_ = column;
  row_ = row;
  shape_ = shape;
}

Key HeadlessBackend::WaitKey() {
  if (keys_.empty()) {
    if (++readsPastEnd_ > kMaxReadsPastEnd) {
      std::fputs("headless console: key script used up, the screen keeps asking\n", stderr);
      std::abort();
    }
    return Key{false, 27};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessBackend::Beep(int, int) {
  ++beeps_;
}

std::string DumpText(const ConsoleServices& console) {
  return Dump(console, [](Cell cell) { return std::string(Cp437ToUtf8(cell.character)); });
}

std::string DumpForeground(const ConsoleServices& console) {
  return Dump(console, [](Cell cell) { return std::string(1, HexDigit(cell.attribute & 0x0F)); });
}

std::string DumpBackground(const ConsoleServices& console) {
  // The blink bit is the top bit of this digit: attribute 0x9E shows 9 here and E in the
  // foreground picture.
  return Dump(console,
              [](Cell cell) { return std::string(1, HexDigit((cell.attribute >> 4) & 0x0F)); });
}

}  // namespace vyr::console
