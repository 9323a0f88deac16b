#include "terminal/terminal_backend.hpp"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/code_page_437.hpp"

namespace vyr::terminal {
using namespace console;

namespace {

constexpr int kEscapeDelayMilliseconds = 25;
// A blocking read fails only when interrupted; this many failures in a row
// with nothing read means the input is gone even if poll cannot tell.
constexpr int kMaxFailedReads = 20;
constexpr int kEscapeKey = 27;
constexpr int kInterruptKey = 3;  // Ctrl-C in raw mode

constexpr std::array<int, 4> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
std::array<struct sigaction, kRestoringSignals.size()> gPreviousActions{};

TerminalBackend* gActive = nullptr;
bool gAtExitRegistered = false;

extern "C" void RestoreTerminalOnSignal(int signalNumber) {
  if (gFullScreen != 0 && gResetLength > 0) {
    if (write(gOutputFd, gResetSequence, gResetLength) < 0) {
      // A closed terminal cannot be restored; dying is all that is left.
    }
  }
  if (gHaveSavedModes) tcsetattr(gInputFd, TCSANOW, &gSavedModes);
  // Die of the same signal, so that the parent sees why.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signalNumber);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

extern "C" void RestoreTerminalAtExit() {
  if (gActive != nullptr) gActive->Shutdown();
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreTerminalOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kRestoringSignals) sigaddset(&action.sa_mask, signalNumber);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &action, nullptr);
  }
}

void SaveSignalHandlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], nullptr, &gPreviousActions[i]);
  }
}

void RestoreSignalHandlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &gPreviousActions[i], nullptr);
  }
}

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(const TerminalOptions& options,
                                                       std::string* error) {
  std::unique_ptr<TerminalBackend> backend(new TerminalBackend());
  if (!backend->Start(options, error)) return nullptr;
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
  gInputFd = inputFd_;
  gOutputFd = fileno(options.output);
  gHaveSavedModes = tcgetattr(inputFd_, &gSavedModes) == 0;
  SaveSignalHandlers();

  screen_ = newterm(nullptr, options.output, options.input);
  if (screen_ == nullptr) {
    const char* type = std::getenv("TERM");
    return fail(std::string("unknown terminal type \"") + (type != nullptr ? type : "") + "\"");
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Every update is drawn whole: the library need not look for waiting keys
  // in the middle of one, which costs system calls on every progress line.
  typeahead(-1);
  set_escdelay(kEscapeDelayMilliseconds);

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
  InstallSignalHandlers();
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
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const auto attribute = static_cast<std::uint8_t>(background << 4 | foreground);
      const int pair = StyleFor(attribute, colours_).pair;
      if (pair == 0) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(TerminalColour(foreground, colours_)),
                static_cast<short>(TerminalColour(background, colours_)));
    }
  }
}

void TerminalBackend::CaptureResetSequence() {
  std::string sequence = Capability("sgr0") + Capability("cnorm") + Capability("rmkx");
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
  if (screen_ == nullptr) return;
  gFullScreen = 0;
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  RestoreSignalHandlers();
  gActive = nullptr;
  // The alternate screen is gone: the message row is shown once more on the
  // normal screen so that a last message stays readable.
  if (presented_) {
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
    for (int i = 0; i < kScreenCells; ++i) {
      if (latest_[i] != shown_[i]) DrawCell(i, latest_[i]);
    }
    shown_ = latest_;
  }
  PlaceCursor(cursorColumn_, cursorRow_, cursorShape_);
  wrefresh(stdscr);
}

void TerminalBackend::DrawAll() {
  werase(stdscr);
  for (int i = 0; i < kScreenCells; ++i) DrawCell(i, latest_[i]);
  shown_ = latest_;
  clearok(curscr, TRUE);
  fullRedraw_ = false;
  appliedCursor_ = -1;
}

void TerminalBackend::DrawCell(int index, const Cell& cell) {
  const TerminalStyle style = StyleFor(cell.attribute, colours_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.dim) attributes |= A_DIM;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.blink) attributes |= A_BLINK;
  wchar_t text[2] = {L' ', L'\0'};
  const TerminalGlyph glyph = GlyphFor(cell.character);
  if (wideGlyphs_[cell.character] != 0) {
    text[0] = static_cast<wchar_t>(wideGlyphs_[cell.character]);
  } else if (glyphs_ == GlyphSet::LineDrawing && glyph.lineDrawing != '\0') {
    text[0] = static_cast<wchar_t>(glyph.lineDrawing);
    attributes |= A_ALTCHARSET;
  } else {
    text[0] = static_cast<wchar_t>(glyph.ascii);
  }
  cchar_t shown;
  setcchar(&shown, text, attributes, static_cast<short>(style.pair), nullptr);
  // Writing the terminal's bottom-right cell reports an error although the
  // cell is set; nothing to act on.
  mvwadd_wch(stdscr, index / kScreenColumns, index % kScreenColumns, &shown);
}

void TerminalBackend::PlaceCursor(int column, int row, CursorShape shape) {
  const int visibility = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Block ? 2 : 1;
  if (visibility != appliedCursor_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    appliedCursor_ = visibility;
  }
  wmove(stdscr, row, column);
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
    mvwaddstr(stdscr, 0, 0, EnlargeMessage(COLS, LINES).c_str());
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
  wint_t value = 0;
  const int result = wget_wch(stdscr, &value);
  if (result == ERR) {
    if (InputEnded() || ++failedReads_ >= kMaxFailedReads) EndProgram();
    return std::nullopt;
  }
  failedReads_ = 0;
  if (result == KEY_CODE_YES && value == KEY_RESIZE) {
    resized = true;
    return std::nullopt;
  }
  const std::optional<Key> key = KeyFromTerminal(result == KEY_CODE_YES, value);
  if (key && !key->extended && key->code == kInterruptKey) Interrupt();
  return key;
}

bool TerminalBackend::InputEnded() const {
  struct pollfd input {};
  input.fd = inputFd_;
  input.events = POLLIN;
  if (poll(&input, 1, 0) < 0) return errno != EINTR;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  if ((input.revents & POLLIN) != 0) {
    // Readable with nothing to read: end of file.
    int waiting = 0;
    if (ioctl(inputFd_, FIONREAD, &waiting) == 0 && waiting == 0) return true;
  }
  return false;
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
  Shutdown();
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
