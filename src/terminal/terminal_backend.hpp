#pragma once
// The console backend of a real terminal, on the wide-character curses
// library. It shows the 80 x 25 cells in the middle of the terminal and
// turns the bytes the terminal sends into keyboard codes (KeyDecoder: a
// whole escape sequence is one key or none, never Escape).
//
// It takes only a terminal that can place the cursor, on standard input and
// output that are both terminals; otherwise Open refuses with the reason.
//
// The terminal is given back in its original state on every way out: the
// destructor or Shutdown, Escape while the terminal is too small, end of
// input, Ctrl-C (read as key 3 in raw mode, also between two steps of long
// work: CheckInterrupt), and every signal that ends the program (through
// platform/fatal_signals.hpp, whose handlers Open installs). Those ways
// that end the program from inside the backend exit with code 0 (Escape,
// end of input) or die by SIGINT (Ctrl-C) or by the signal received, after
// the terminal is restored.
//
// What the program leaves on the message row stays readable after it ends:
// the full-screen mode runs on the terminal's alternate screen, which
// disappears at the end, so Shutdown prints the last screen's row 25 as plain
// text (when it is not blank) on the normal screen. Not after Ctrl-C: the
// message then belongs to work the user broke off.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "console/console_backend.hpp"
#include "platform/result.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminal_mapping.hpp"

struct screen;  // the curses library's screen

namespace vyr::terminal {

struct TerminalOptions {
  std::FILE* input = stdin;
  std::FILE* output = stdout;
  // Forces a glyph set; by default it follows the locale and the terminal.
  std::optional<GlyphSet> glyphs;
  // False shows no colours; so does the environment variable NO_COLOR when
  // set to a non-empty value.
  bool colours = true;
};

class TerminalBackend final : public ConsoleBackend {
 public:
  // Takes over the terminal. Fails, with the reason as its text, when the
  // streams are not a terminal, the terminal type is unknown or cannot
  // place the cursor, or another TerminalBackend is open.
  static platform::Result<std::unique_ptr<TerminalBackend>> Open(
      const TerminalOptions& options = {});
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back; later calls do nothing, and so does the
  // backend from then on.
  void Shutdown();

  void Present(const ScreenCells& cells, int column, int row, CursorShape shape) override;
  // Ends the program (see above) instead of returning on end of input,
  // Ctrl-C, or Escape while the terminal is too small.
  Key WaitKey() override;
  // Reads what has been typed, without waiting; Ctrl-C among it ends the
  // program, other keys wait for WaitKey. Looks at most every few
  // milliseconds, so that it costs nothing between blocks of a copy.
  void CheckInterrupt() override;
  void Beep(int frequency, int milliseconds) override;
  // Leaves full-screen mode and clears the normal screen for another
  // program's output; Resume takes the terminal back and the next Present
  // redraws everything.
  void Suspend() override;
  void Resume() override;

  GlyphSet Glyphs() const { return glyphs_; }
  ColourModel Colours() const { return colours_; }

 private:
  TerminalBackend() = default;
  bool Start(const TerminalOptions& options, std::string* error);
  void SetUpColours(const TerminalOptions& options);
  void CaptureResetSequence();
  // Draws count cells of one row from latest_, the first at index.
  void DrawRun(int index, int count);
  // Sets the colour pair of an attribute the first time a cell needs it.
  void UsePair(std::uint8_t attribute);
  void DrawAll();
  void PlaceCursor(int column, int row, CursorShape shape);
  bool FollowTerminalSize();
  bool TooSmall() const;
  void WaitUntilLargeEnough();
  // One key from the terminal, or nothing for a resize (resized is then set).
  std::optional<Key> ReadTerminalKey(bool& resized);
  // Reads the bytes waiting (waiting at most timeoutMs for the first) into
  // the decoder; false when the input has ended.
  bool ReadInput(int timeoutMs);
  // Shutdown's work; the message row is shown again on the normal screen
  // only when asked.
  void GiveBack(bool showLastMessage);
  [[noreturn]] void EndProgram();
  [[noreturn]] void Interrupt();

  ::screen* screen_ = nullptr;
  std::FILE* output_ = nullptr;
  int inputFd_ = -1;
  GlyphSet glyphs_ = GlyphSet::Ascii;
  ColourModel colours_ = ColourModel::Monochrome;
  std::array<char32_t, 256> wideGlyphs_{};  // per byte, 0 where the fallback is used
  std::array<bool, 129> pairReady_{};       // colour pairs set so far (pair 1-128)
  ScreenCells shown_{};                     // what the terminal shows
  ScreenCells latest_{};                    // what the last Present asked for
  int cursorColumn_ = 0, cursorRow_ = 0;
  CursorShape cursorShape_ = CursorShape::Normal;
  int appliedCursor_ = -1;  // visibility given to the terminal, -1 unknown
  bool presented_ = false;
  bool fullRedraw_ = true;
  bool suspended_ = false;
  int failedReads_ = 0;
  std::string clearSequence_;
  KeyDecoder decoder_;
  std::int64_t lastInterruptCheck_ = 0;
  // Where the 80 x 25 screen starts on a larger terminal (0-based).
  int originColumn_ = 0, originRow_ = 0;
};

}  // namespace vyr::terminal
