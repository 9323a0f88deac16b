#include "terminal/terminal_backend.hpp"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "console/code_page_437.hpp"
#include "platform/fatal_signals.hpp"

namespace vyr::terminal {
using namespace console;

namespace {

// A blocking read fails only when interrupted; this many failures in a row
// with nothing read means the input is gone even if poll cannot tell.
constexpr int kMaxFailedReads = 20;
constexpr int kEscapeKey = 27;
constexpr int kInterruptKey = 3;  // Ctrl-C in raw mode
// How long a wait for a key lasts at most before the terminal's size is
// looked at again, and how often CheckInterrupt reads the input.
constexpr int kIdleMilliseconds = 200;
constexpr std::int64_t kInterruptCheckMilliseconds = 20;

// State the signal handler reads. It may only use async-signal-safe calls,
// so everything it needs is prepared at start: the terminal's reset
// sequences as bytes and the terminal modes from before the start.
volatile std::sig_atomic_t gFullScreen = 0;
int gOutputFd = -1;
int gInputFd = -1;
char gResetSequence[512];
std::size_t gResetLength = 0;
struct termios gSavedModes {};
bool gHaveSavedModes = false;

TerminalBackend* gActive = nullptr;
bool gAtExitRegistered = false;

// Run by the program's signal handler before the program dies.
extern "C" void RestoreTerminalOnSignal() {
  if (gFullScreen != 0 && gResetLength > 0) {
    if (write(gOutputFd, gResetSequence, gResetLength) < 0) {
      // A closed terminal cannot be restored; dying is all that is left.
    }
  }
  if (gHaveSavedModes) tcsetattr(gInputFd, TCSANOW, &gSavedModes);
}

extern "C" void RestoreTerminalAtExit() {
  if (gActive != nullptr) gActive->Shutdown();
}

std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 is terminfo's answer for a capability that is no string.
  if (value == nullptr ||
      value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  return value;
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The library's form of a cell: glyph, attributes and colour pair.
cchar_t RenderCell(const Cell& cell, ColourModel colours, GlyphSet glyphs,
                   const std::array<char32_t, 256>& wideGlyphs) {
  const TerminalStyle style = StyleFor(cell.attribute, colours);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.dim) attributes |= A_DIM;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.blink) attributes |= A_BLINK;
  wchar_t text[2] = {L' ', L'\0'};
  const TerminalGlyph glyph = GlyphFor(cell.character);
  if (wideGlyphs[cell.character] != 0) {
    text[0] = static_cast<wchar_t>(wideGlyphs[cell.character]);
  } else if (glyphs == GlyphSet::LineDrawing && glyph.lineDrawing != '\0') {
    text[0] = static_cast<wchar_t>(glyph.lineDrawing);
    attributes |= A_ALTCHARSET;
  } else {
    text[0] = static_cast<wchar_t>(glyph.ascii);
  }
  // A cell never renders as nothing: a run of cells stops at an empty one.
  if (text[0] == L'\0') text[0] = L' ';
  cchar_t shown{};
  setcchar(&shown, text, attributes, static_cast<short>(style.pair), nullptr);
  return shown;
}

}  // namespace

platform::Result<std::unique_ptr<TerminalBackend>> TerminalBackend::Open(
    const TerminalOptions& options) {
  std::unique_ptr<TerminalBackend> backend(new TerminalBackend());
  std::string reason;
  if (!backend->Start(options, &reason)) return platform::Failure(std::move(reason));
  return backend;
}

TerminalBackend::~TerminalBackend() {
  Shutdown();
}

bool TerminalBackend::Start(const TerminalOptions& options, std::string* error) {
  const auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
  };
  if (gActive != nullptr) return fail("the terminal is already in use");
  if (options.input == nullptr || options.output == nullptr) return fail("no terminal streams");

  // Only the character type follows the user's locale: it decides how
  // characters reach the terminal; number and message formats stay as they are.
  std::setlocale(LC_CTYPE, "");
  inputFd_ = fileno(options.input);
  output_ = options.output;
  // A screen program needs a terminal at both ends; anything else (a file,
  // a pipe) would receive escape sequences or never deliver a key.
  if (isatty(inputFd_) == 0) return fail("standard input is not a terminal");
  if (isatty(fileno(options.output)) == 0) return fail("standard output is not a terminal");
  gInputFd = inputFd_;
  gOutputFd = fileno(options.output);
  gHaveSavedModes = tcgetattr(inputFd_, &gSavedModes) == 0;
  // Before the curses library starts: it then leaves these signals to us.
  platform::InstallFatalSignalHandlers();

  const char* type = std::getenv("TERM");
  const std::string typeName = type != nullptr ? type : "";
  // The terminal's description is looked at before anything is sent to it:
  // one that cannot place the cursor cannot show the screen. Starting the
  // library loads the description and sends nothing until the first
  // update, so the description is loaded once and looked at then; a
  // refused terminal gets back the modes the start changed.
  struct termios modesBefore {};
  const bool haveModesBefore = tcgetattr(gOutputFd, &modesBefore) == 0;
  const auto refuse = [&](const std::string& reason) {
    if (haveModesBefore) tcsetattr(gOutputFd, TCSANOW, &modesBefore);
    return fail(reason);
  };
  screen_ = newterm(nullptr, options.output, options.input);
  if (screen_ == nullptr) {
    // Which reason: a description the library would not take can still be
    // one that exists but lacks cursor addressing.
    int found = 0;
    if (setupterm(nullptr, gOutputFd, &found) == OK) {
      const bool placesCursor = !Capability("cup").empty();
      del_curterm(cur_term);
      if (!placesCursor)
        return refuse("terminal type \"" + typeName + "\" cannot place the cursor");
    }
    return refuse("unknown terminal type \"" + typeName + "\"");
  }
  set_term(screen_);
  if (Capability("cup").empty()) {
    delscreen(screen_);
    screen_ = nullptr;
    return refuse("terminal type \"" + typeName + "\" cannot place the cursor");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Keys are decoded here, from the bytes themselves (KeyDecoder).
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  // Every update is drawn whole: the library need not look for waiting keys
  // in the middle of one, which costs system calls on every progress line.
  typeahead(-1);
  decoder_ = KeyDecoder(std::string_view(nl_langinfo(CODESET)) == "UTF-8");

  const bool hasLineDrawing = !Capability("acsc").empty();
  glyphs_ = options.glyphs ? *options.glyphs : ChooseGlyphSet(nl_langinfo(CODESET), hasLineDrawing);
  for (int character = 0; character < 256; ++character) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(character));
    // A glyph the locale cannot show one cell wide falls back to ASCII.
    const bool showable = unicode < 0x80 || wcwidth(static_cast<wchar_t>(unicode)) == 1;
    wideGlyphs_[character] = glyphs_ == GlyphSet::Unicode && showable ? unicode : 0;
  }
  SetUpColours(options);
  CaptureResetSequence();
  clearSequence_ = Capability("clear");

  gActive = this;
  if (!gAtExitRegistered) {
    std::atexit(RestoreTerminalAtExit);
    gAtExitRegistered = true;
  }
  platform::SetSignalRestore(RestoreTerminalOnSignal);
  gFullScreen = 1;
  return true;
}

void TerminalBackend::SetUpColours(const TerminalOptions& options) {
  const bool noColour = !options.colours || EnvironmentSet("NO_COLOR");
  const bool hasColours = has_colors();
  if (hasColours && !noColour) start_color();
  colours_ = ChooseColourModel(hasColours, COLORS, COLOR_PAIRS, noColour);
  if (colours_ == ColourModel::Monochrome) return;
  if (colours_ == ColourModel::EightColoursShared) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  // The colour pairs are set as cells first need them (UsePair): all 128
  // at the start would cost a good part of drawing the first screen, and
  // a screen uses a few.
  pairReady_.fill(false);
}

void TerminalBackend::UsePair(std::uint8_t attribute) {
  if (colours_ == ColourModel::Monochrome) return;
  const int pair = StyleFor(attribute, colours_).pair;
  if (pair <= 0 || static_cast<std::size_t>(pair) >= pairReady_.size() || pairReady_[pair]) return;
  init_pair(static_cast<short>(pair),
            static_cast<short>(TerminalColour(attribute & 0x0F, colours_)),
            static_cast<short>(TerminalColour((attribute >> 4) & 0x07, colours_)));
  pairReady_[pair] = true;
}

void TerminalBackend::CaptureResetSequence() {
  std::string sequence = Capability("sgr0") + Capability("cnorm");
  const std::string leaveAlternate = Capability("rmcup");
  if (!leaveAlternate.empty()) {
    sequence += leaveAlternate;
  } else {
    // No alternate screen: go below the drawn screen for the shell's prompt.
    const std::string move = Capability("cup");
    if (!move.empty()) {
      const char* bottom = tiparm(move.c_str(), LINES - 1, 0);
      if (bottom != nullptr) sequence += bottom;
    }
    sequence += "\r\n";
  }
  gResetLength = std::min(sequence.size(), sizeof gResetSequence);
  std::memcpy(gResetSequence, sequence.data(), gResetLength);
}

void TerminalBackend::Shutdown() {
  GiveBack(true);
}

void TerminalBackend::GiveBack(bool showLastMessage) {
  if (screen_ == nullptr) return;
  gFullScreen = 0;
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  platform::SetSignalRestore(nullptr);
  gActive = nullptr;
  // The alternate screen is gone: the message row is shown once more on the
  // normal screen so that a last message stays readable.
  if (presented_ && showLastMessage) {
    const std::string lastMessage = RowText(latest_, kScreenRows, glyphs_);
    if (!lastMessage.empty()) {
      std::fputs(lastMessage.c_str(), output_);
      std::fputc('\n', output_);
    }
  }
  std::fflush(output_);
}

void TerminalBackend::Present(const ScreenCells& cells, int column, int row, CursorShape shape) {
  latest_ = cells;
  cursorColumn_ = column;
  cursorRow_ = row;
  cursorShape_ = shape;
  presented_ = true;
  if (screen_ == nullptr || suspended_) return;
  if (FollowTerminalSize()) fullRedraw_ = true;
  if (TooSmall()) WaitUntilLargeEnough();
  if (fullRedraw_) {
    DrawAll();
  } else {
    // Each row from its first to its last changed cell, in one go; the
    // library sends only what differs from the terminal's screen.
    for (int start = 0; start < kScreenCells; start += kScreenColumns) {
      int first = start;
      int last = start + kScreenColumns - 1;
      while (first <= last && latest_[first] == shown_[first]) ++first;
      while (last >= first && latest_[last] == shown_[last]) --last;
      if (first <= last) DrawRun(first, last - first + 1);
    }
    shown_ = latest_;
  }
  PlaceCursor(cursorColumn_, cursorRow_, cursorShape_);
  wrefresh(stdscr);
}

void TerminalBackend::DrawAll() {
  const ScreenOrigin origin = CentredOrigin(COLS, LINES);
  originColumn_ = origin.column;
  originRow_ = origin.row;
  werase(stdscr);
  for (int start = 0; start < kScreenCells; start += kScreenColumns) {
    DrawRun(start, kScreenColumns);
  }
  shown_ = latest_;
  clearok(curscr, TRUE);
  fullRedraw_ = false;
  appliedCursor_ = -1;
}

void TerminalBackend::DrawRun(int index, int count) {
  // A screen is mostly runs of equal cells (shade, blanks, box lines): a
  // cell like the one before it reuses its rendering.
  std::array<cchar_t, kScreenColumns + 1> rendered{};
  for (int i = 0; i < count; ++i) {
    const Cell& cell = latest_[index + i];
    if (i > 0 && cell == latest_[index + i - 1]) {
      rendered[i] = rendered[i - 1];
    } else {
      UsePair(cell.attribute);
      rendered[i] = RenderCell(cell, colours_, glyphs_, wideGlyphs_);
    }
  }
  // Copied into the window as they are, without moving the cursor, so the
  // bottom-right cell needs no care.
  mvwadd_wchnstr(stdscr, originRow_ + index / kScreenColumns,
                 originColumn_ + index % kScreenColumns, rendered.data(), count);
}

void TerminalBackend::PlaceCursor(int column, int row, CursorShape shape) {
  const int visibility = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Block ? 2 : 1;
  if (visibility != appliedCursor_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    appliedCursor_ = visibility;
  }
  wmove(stdscr, originRow_ + row, originColumn_ + column);
}

bool TerminalBackend::FollowTerminalSize() {
  // The library learns a new size only while reading a key; output between
  // key reads (progress lines) asks the terminal itself. With LINES or
  // COLUMNS in the environment the library keeps to those instead.
  if (std::getenv("LINES") != nullptr || std::getenv("COLUMNS") != nullptr) return false;
  struct winsize size {};
  if (ioctl(gOutputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return false;
  }
  if (size.ws_col == COLS && size.ws_row == LINES) return false;
  resizeterm(size.ws_row, size.ws_col);
  return true;
}

bool TerminalBackend::TooSmall() const {
  return COLS < kScreenColumns || LINES < kScreenRows;
}

void TerminalBackend::WaitUntilLargeEnough() {
  while (TooSmall()) {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    const std::vector<std::string> message = EnlargeMessageLines(COLS, LINES);
    for (std::size_t i = 0; i < message.size() && static_cast<int>(i) < LINES; ++i) {
      mvwaddstr(stdscr, static_cast<int>(i), 0, message[i].c_str());
    }
    curs_set(0);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    bool resized = false;
    const std::optional<Key> key = ReadTerminalKey(resized);
    if (resized) {
      FollowTerminalSize();
    } else if (key && !key->extended && key->code == kEscapeKey) {
      EndProgram();
    }
  }
  fullRedraw_ = true;
  appliedCursor_ = -1;
}

std::optional<Key> TerminalBackend::ReadTerminalKey(bool& resized) {
  for (;;) {
    if (std::optional<Key> key = decoder_.NextKey()) {
      if (!key->extended && key->code == kInterruptKey) Interrupt();
      return key;
    }
    // Wait for input, but no longer than a pending Escape needs to be
    // decided, and look at the terminal's size now and then.
    int timeout = kIdleMilliseconds;
    if (const std::optional<std::int64_t> deadline = decoder_.Deadline()) {
      timeout = static_cast<int>(
          std::clamp<std::int64_t>(*deadline - NowMilliseconds(), 0, kIdleMilliseconds));
    }
    if (!ReadInput(timeout)) EndProgram();
    decoder_.Tick(NowMilliseconds());
    if (!decoder_.HasKey() && FollowTerminalSize()) {
      resized = true;
      return std::nullopt;
    }
  }
}

bool TerminalBackend::ReadInput(int timeoutMs) {
  struct pollfd input {};
  input.fd = inputFd_;
  input.events = POLLIN;
  const int ready = poll(&input, 1, timeoutMs);
  if (ready < 0) return errno == EINTR || ++failedReads_ < kMaxFailedReads;
  if (ready == 0) return true;
  if ((input.revents & POLLIN) == 0) {
    // Hung up or closed with nothing left to read.
    return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }
  std::uint8_t bytes[256];
  const ssize_t count = read(inputFd_, bytes, sizeof bytes);
  if (count == 0) return false;  // end of input
  if (count < 0) return errno == EINTR || errno == EAGAIN || ++failedReads_ < kMaxFailedReads;
  failedReads_ = 0;
  const std::int64_t now = NowMilliseconds();
  for (ssize_t i = 0; i < count; ++i) decoder_.Feed(bytes[i], now);
  return true;
}

void TerminalBackend::CheckInterrupt() {
  if (screen_ == nullptr || suspended_) return;
  const std::int64_t now = NowMilliseconds();
  if (now - lastInterruptCheck_ < kInterruptCheckMilliseconds) return;
  lastInterruptCheck_ = now;
  if (!ReadInput(0)) EndProgram();
  // Keys typed meanwhile stay queued, in order, for the next WaitKey; only
  // a Ctrl-C among them acts now.
  KeyDecoder kept = decoder_;
  bool interrupted = false;
  while (const std::optional<Key> key = kept.NextKey()) {
    if (!key->extended && key->code == kInterruptKey) interrupted = true;
  }
  if (interrupted) Interrupt();
}

Key TerminalBackend::WaitKey() {
  if (screen_ == nullptr) return Key{false, kEscapeKey};
  for (;;) {
    bool resized = false;
    const std::optional<Key> key = ReadTerminalKey(resized);
    if (resized) {
      FollowTerminalSize();
      if (TooSmall()) WaitUntilLargeEnough();
      DrawAll();
      PlaceCursor(cursorColumn_, cursorRow_, cursorShape_);
      wrefresh(stdscr);
      continue;
    }
    if (key) return *key;
  }
}

void TerminalBackend::EndProgram() {
  Shutdown();
  std::exit(0);
}

void TerminalBackend::Interrupt() {
  // A message standing on row 25 belongs to the screen the user broke off
  // ("Must be a valid pathname" for a key typed ahead): it does not outlive it.
  GiveBack(false);
  // The program's handler removes what must not stay (a half-written
  // file), then the program dies of SIGINT as it would by the key in a
  // cooked terminal.
  std::raise(SIGINT);
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(128 + SIGINT);
}

void TerminalBackend::Beep(int, int) {
  if (screen_ != nullptr && !suspended_) beep();
}

void TerminalBackend::Suspend() {
  if (screen_ == nullptr || suspended_) return;
  def_prog_mode();
  endwin();
  gFullScreen = 0;
  suspended_ = true;
  // The other program writes on a blank screen, as it would on the console.
  std::fputs(clearSequence_.c_str(), output_);
  std::fflush(output_);
}

void TerminalBackend::Resume() {
  if (screen_ == nullptr || !suspended_) return;
  reset_prog_mode();
  suspended_ = false;
  gFullScreen = 1;
  fullRedraw_ = true;
}

}  // namespace vyr::terminal
