// The terminal backend in a real terminal: the demo program runs in a tmux
// pane of 80 x 25, keys are typed with send-keys and the pane is read back
// with capture-pane. Each test has a tmux server of its own, so the tests
// can run side by side.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_directory.hpp"

namespace vyr::terminal {
namespace {

using namespace std::chrono_literals;

bool TmuxAvailable() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream directories(path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (!directory.empty() && access((directory + "/tmux").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs a shell command and gives its standard output.
std::string Output(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// One cell of a pane captured with its attributes.
struct StyledCell {
  std::string text;
  int foreground = -1;  // terminal colour 0-15 (0 black, 1 red, ... 4 blue), -1 default
  int background = -1;
  bool bold = false, dim = false, blink = false, reverse = false;
  bool lineDrawing = false;  // shown from the alternate character set
};

using StyledScreen = std::vector<std::vector<StyledCell>>;

void ApplySgr(const std::string& parameters, StyledCell& pen) {
  std::vector<int> values;
  std::stringstream in(parameters);
  std::string value;
  while (std::getline(in, value, ';')) values.push_back(value.empty() ? 0 : std::stoi(value));
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      const bool lineDrawing = pen.lineDrawing;
      pen = StyledCell{};
      pen.lineDrawing = lineDrawing;
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 2) {
      pen.dim = true;
    } else if (v == 5) {
      pen.blink = true;
    } else if (v == 7) {
      pen.reverse = true;
    } else if (v == 22) {
      pen.bold = pen.dim = false;
    } else if (v == 25) {
      pen.blink = false;
    } else if (v == 27) {
      pen.reverse = false;
    } else if (v >= 30 && v <= 37) {
      pen.foreground = v - 30;
    } else if (v == 39) {
      pen.foreground = -1;
    } else if (v >= 40 && v <= 47) {
      pen.background = v - 40;
    } else if (v == 49) {
      pen.background = -1;
    } else if (v >= 90 && v <= 97) {
      pen.foreground = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.background = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? pen.foreground : pen.background) = values[i + 2];
      i += 2;
    }
  }
}

// The rows of "capture-pane -e": text with SGR sequences, and SO/SI around
// characters of the alternate character set.
StyledScreen ParseStyled(const std::string& capture) {
  StyledScreen screen;
  StyledCell pen;  // attributes carry over from one row to the next
  for (const std::string& line : Lines(capture)) {
    std::vector<StyledCell> row;
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhlnsu", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), pen);
        i = end + 1;
      } else if (c == 0x0E || c == 0x0F) {
        pen.lineDrawing = c == 0x0E;
        ++i;
      } else if (c == 0x1B) {
        i += 2;  // a character set designation
      } else {
        std::size_t length = 1;
        while (i + length < line.size() &&
               (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80) {
          ++length;
        }
        StyledCell cell = pen;
        cell.text = line.substr(i, length);
        row.push_back(cell);
        i += length;
      }
    }
    screen.push_back(row);
  }
  return screen;
}

// A cell at a 1-based position; blank past the end of a captured row.
StyledCell At(const StyledScreen& screen, int column, int row) {
  if (row < 1 || row > static_cast<int>(screen.size())) return {};
  const auto& cells = screen[row - 1];
  if (column < 1 || column > static_cast<int>(cells.size())) return {};
  return cells[column - 1];
}

// The demo program in a pane of its own tmux server. The pane runs
//   stty -g >before; ENVIRONMENT demo ARGUMENTS; stty -g >after; echo "exit STATUS"
// and then sleeps, so the screen stays as the program left it.
class DemoSession {
 public:
  explicit DemoSession(const std::string& name) {
    char pattern[] = "/tmp/vyr-terminal-XXXXXX";
    directory_ = mkdtemp(pattern) != nullptr ? pattern : "";
    socket_ = "vyr-" + name + "-" + std::to_string(getpid());
    std::ofstream(directory_ / "tmux.conf") << "set -g status off\n"
                                               "set -g default-shell /bin/sh\n"
                                               "set -g history-limit 0\n";
  }
  ~DemoSession() {
    Tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  void Start(const std::string& environment, const std::string& arguments = "") {
    const std::string inner = "cd " + directory_.string() + " && stty -g >before; " + environment +
                              " " + VYR_TERMINAL_DEMO + " " + arguments +
                              "; status=$?; stty -g >after; echo \"exit $status\"; exec sleep 60";
    Tmux("new-session -d -x 80 -y 25 -s demo '" + inner + "'");
  }

  std::string Tmux(const std::string& arguments) const {
    return Output("env -u TMUX tmux -L " + socket_ + " -f " + (directory_ / "tmux.conf").string() +
                  " " + arguments + " 2>/dev/null");
  }
  std::vector<std::string> Rows() const { return Lines(Tmux("capture-pane -p -t demo")); }
  std::string Row(int row) const {
    const std::vector<std::string> rows = Rows();
    return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
  }
  StyledScreen Styled() const { return ParseStyled(Tmux("capture-pane -p -e -t demo")); }
  void Keys(const std::string& keys) const { Tmux("send-keys -t demo " + keys); }
  std::string Format(const std::string& format) const {
    std::string value = Tmux("display-message -p -t demo '" + format + "'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  std::string File(const std::string& name) const {
    return vyr::testing::ReadBytes((directory_ / name).string());
  }

  // Waits until the pane's rows satisfy a condition; the rows as last seen
  // go into the failure message.
  ::testing::AssertionResult WaitFor(const std::function<bool(const std::vector<std::string>&)>& ok,
                                     std::chrono::milliseconds timeout = 5s) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> rows;
    for (;;) {
      rows = Rows();
      if (ok(rows)) return ::testing::AssertionSuccess();
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(20ms);
    }
    std::string shown;
    for (const std::string& row : rows) shown += "|" + row + "\n";
    return ::testing::AssertionFailure() << "the pane shows:\n" << shown;
  }
  ::testing::AssertionResult WaitForRow(int row, const std::string& text) const {
    return WaitFor([&](const std::vector<std::string>& rows) {
      return row <= static_cast<int>(rows.size()) && rows[row - 1] == text;
    });
  }
  ::testing::AssertionResult WaitForLine(const std::string& text) const {
    return WaitFor([&](const std::vector<std::string>& rows) {
      for (const std::string& row : rows) {
        if (row == text) return true;
      }
      return false;
    });
  }
  ::testing::AssertionResult WaitForDemo() const { return WaitForRow(1, "VYR terminal demo"); }

  // After the program's end: terminal modes as before, cursor shown, normal
  // screen.
  void ExpectRestored() const {
    EXPECT_FALSE(File("before").empty());
    EXPECT_EQ(File("after"), File("before"));
    EXPECT_EQ(Format("#{alternate_on} #{cursor_flag}"), "0 1");
  }

  const std::filesystem::path& Directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::string socket_;
};

const std::string kUtf8 = "LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color";
const std::string kBoxRow = "╔══╗ ║ ╚═╝ ┌─┐ │ └─┘ ░▒▓█";

class TerminalSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not on PATH";
  }
};

TEST_F(TerminalSessionTest, DrawsUnicodeAndColoursReadsKeysAndLeavesTheMessageRow) {
  DemoSession session("main");
  session.Start(kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  EXPECT_EQ(session.Row(2), kBoxRow);
  EXPECT_EQ(session.Row(3), "Keys:");

  const StyledScreen styled = session.Styled();
  const StyledCell title = At(styled, 1, 1);
  EXPECT_EQ(title.text, "V");
  EXPECT_EQ(title.foreground, 11);  // yellow
  EXPECT_EQ(title.background, 4);   // blue
  const StyledCell frame = At(styled, 1, 2);
  EXPECT_EQ(frame.foreground, 7);
  EXPECT_EQ(frame.background, 0);
  const StyledCell bar = At(styled, 2, 4);
  EXPECT_EQ(bar.text, "B");
  EXPECT_EQ(bar.foreground, 4);
  EXPECT_EQ(bar.background, 7);
  const StyledCell shadow = At(styled, 7, 4);
  EXPECT_EQ(shadow.text, "S");
  EXPECT_EQ(shadow.foreground, 8);
  EXPECT_EQ(shadow.background, 0);
  const StyledCell blink = At(styled, 14, 4);
  EXPECT_EQ(blink.text, "B");
  EXPECT_EQ(blink.foreground, 9);
  EXPECT_TRUE(blink.blink);
  const StyledCell field = At(styled, 20, 4);
  EXPECT_EQ(field.text, "F");
  EXPECT_EQ(field.foreground, 4);
  EXPECT_EQ(field.background, 2);

  session.Keys("Up Home F1");
  EXPECT_TRUE(session.WaitForRow(3, "Keys: 0 72 0 71 0 59"));
  session.Keys("Escape");
  EXPECT_TRUE(session.WaitForRow(3, "Keys: 0 72 0 71 0 59 27"));
  session.Keys("q");
  ASSERT_TRUE(session.WaitForLine("exit 0"));
  // The message row of the last screen stays readable on the normal screen.
  EXPECT_EQ(session.Row(1), "Demo ended after 4 keys");
  EXPECT_EQ(session.Row(2), "exit 0");
  session.ExpectRestored();
}

TEST_F(TerminalSessionTest, EveryKeyTheScreensUse) {
  DemoSession session("keys");
  session.Start(kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  struct Batch {
    const char* keys;
    const char* row;
  };
  const Batch batches[] = {
      {"Left Right Down End PPage NPage", "Keys: 0 75 0 77 0 80 0 79 0 73 0 81"},
      {"IC DC F2 F3 F4 F5", "Keys: 0 82 0 83 0 60 0 61 0 62 0 63"},
      {"BSpace Enter Tab C-h a", "Keys: 8 13 9 8 97"},
  };
  for (const Batch& batch : batches) {
    session.Keys(batch.keys);
    EXPECT_TRUE(session.WaitForRow(3, batch.row)) << batch.keys;
    session.Keys("c");
    EXPECT_TRUE(session.WaitForRow(3, "Keys:"));
  }
  // A character of the code page typed in UTF-8 arrives as its byte.
  session.Keys("-l 'éÄ½'");
  EXPECT_TRUE(session.WaitForRow(3, "Keys: 130 142 171"));
  session.Keys("q");
  EXPECT_TRUE(session.WaitForLine("exit 0"));
}

TEST_F(TerminalSessionTest, TooSmallTerminalAsksToEnlargeAndRedrawsWhenLargeEnough) {
  DemoSession session("small");
  session.Start(kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  session.Keys("Up");
  ASSERT_TRUE(session.WaitForRow(3, "Keys: 0 72"));

  const auto showsMessage = [](int columns, int rows) {
    const std::string message = "Please enlarge the terminal to at least 80 x 25 (now " +
                                std::to_string(columns) + " x " + std::to_string(rows) +
                                "); Esc quits";
    return [message](const std::vector<std::string>& lines) {
      // The message breaks between words: its rows, each without blanks at
      // either end, joined by one blank read as the message.
      std::string joined;
      for (std::string line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == ' ') return false;
        joined += (joined.empty() ? "" : " ") + line;
      }
      return joined == message;
    };
  };
  session.Tmux("resize-window -t demo -x 60 -y 20");
  EXPECT_TRUE(session.WaitFor(showsMessage(60, 20)));
  // Keys other than Escape wait with the screen.
  session.Keys("a");
  std::this_thread::sleep_for(100ms);  // read before the terminal grows again
  session.Tmux("resize-window -t demo -x 80 -y 25");
  EXPECT_TRUE(session.WaitForDemo());
  EXPECT_EQ(session.Row(2), kBoxRow);
  EXPECT_EQ(session.Row(3), "Keys: 0 72");

  // Too narrow alone is too small; Escape then ends the program.
  session.Tmux("resize-window -t demo -x 79 -y 30");
  EXPECT_TRUE(session.WaitFor(showsMessage(79, 30)));
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForLine("exit 0"));
  session.ExpectRestored();
}

TEST_F(TerminalSessionTest, HandsTheTerminalToAnotherProgramAndTakesItBack) {
  DemoSession session("suspend");
  session.Start(kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  session.Keys("s");
  // The command writes on a cleared normal screen.
  EXPECT_TRUE(session.WaitForRow(1, "child-output"));
  EXPECT_EQ(session.Format("#{alternate_on}"), "0");
  EXPECT_TRUE(session.WaitForDemo());
  EXPECT_EQ(session.Row(2), kBoxRow);
  session.Keys("Up");
  EXPECT_TRUE(session.WaitForRow(3, "Keys: 0 72"));
  session.Keys("q");
  EXPECT_TRUE(session.WaitForLine("exit 0"));
  session.ExpectRestored();
}

TEST_F(TerminalSessionTest, CtrlCRestoresTheTerminalAndEndsByInterrupt) {
  DemoSession session("interrupt");
  session.Start(kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  session.Keys("C-c");
  ASSERT_TRUE(session.WaitForLine("exit 130"));
  session.ExpectRestored();
}

TEST_F(TerminalSessionTest, SignalsRestoreTheTerminal) {
  struct Case {
    int signal;
    const char* exitLine;
  };
  const Case cases[] = {{SIGTERM, "exit 143"}, {SIGHUP, "exit 129"}, {SIGINT, "exit 130"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitLine);
    DemoSession session("signal" + std::to_string(c.signal));
    session.Start(kUtf8, "--pid-file pid");
    ASSERT_TRUE(session.WaitForDemo());
    const pid_t pid = static_cast<pid_t>(std::stol(session.File("pid")));
    ASSERT_EQ(kill(pid, c.signal), 0);
    ASSERT_TRUE(session.WaitForLine(c.exitLine));
    session.ExpectRestored();
  }
}

TEST_F(TerminalSessionTest, WithoutUtf8LinesComeFromTheLineDrawingSet) {
  DemoSession session("ascii");
  session.Start("LANG=C LC_ALL=C TERM=screen");
  ASSERT_TRUE(session.WaitForDemo());
  // tmux keeps the letters of the alternate character set: double lines
  // became single ones, shades the checker board, the block the block.
  EXPECT_EQ(session.Row(2), "lqqk x mqj lqk x mqj aaa0");
  const StyledScreen styled = session.Styled();
  EXPECT_TRUE(At(styled, 1, 2).lineDrawing);
  EXPECT_FALSE(At(styled, 5, 2).lineDrawing);
  // Eight colours: bright foregrounds in bold, light grey on black explicit.
  const StyledCell title = At(styled, 1, 1);
  EXPECT_EQ(title.foreground, 3);
  EXPECT_EQ(title.background, 4);
  EXPECT_TRUE(title.bold);
  const StyledCell shadow = At(styled, 7, 4);
  EXPECT_EQ(shadow.foreground, 0);
  EXPECT_TRUE(shadow.bold);
  const StyledCell frame = At(styled, 1, 3);
  EXPECT_EQ(frame.foreground, 7);
  EXPECT_EQ(frame.background, 0);
  EXPECT_FALSE(frame.bold);
  session.Keys("q");
  EXPECT_TRUE(session.WaitForLine("exit 0"));
  EXPECT_EQ(session.Row(1), "Demo ended after 0 keys");
}

TEST_F(TerminalSessionTest, NoColorShowsAttributesOnly) {
  DemoSession session("mono");
  session.Start("NO_COLOR=1 " + kUtf8);
  ASSERT_TRUE(session.WaitForDemo());
  const StyledScreen styled = session.Styled();
  const StyledCell title = At(styled, 1, 1);
  EXPECT_TRUE(title.bold);
  EXPECT_FALSE(title.reverse);
  const StyledCell bar = At(styled, 2, 4);
  EXPECT_TRUE(bar.reverse);
  EXPECT_FALSE(bar.bold);
  const StyledCell shadow = At(styled, 7, 4);
  EXPECT_TRUE(shadow.dim);
  const StyledCell blink = At(styled, 14, 4);
  EXPECT_TRUE(blink.blink);
  EXPECT_TRUE(blink.bold);
  EXPECT_TRUE(At(styled, 20, 4).reverse);
  const StyledCell frame = At(styled, 1, 3);
  EXPECT_FALSE(frame.bold || frame.dim || frame.reverse || frame.blink);
  for (const auto& row : styled) {
    for (const StyledCell& cell : row) {
      ASSERT_EQ(cell.foreground, -1) << cell.text;
      ASSERT_EQ(cell.background, -1) << cell.text;
    }
  }
  session.Keys("q");
  EXPECT_TRUE(session.WaitForLine("exit 0"));
}

// No tmux needed: a terminal that hangs up (its other end closed) ends the
// program instead of letting it spin.
TEST(TerminalInputTest, EndOfInputEndsTheProgram) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);  // the terminal's other end is the test's alone
    const int terminal = open(slave.c_str(), O_RDWR | O_NOCTTY);
    if (terminal < 0 || dup2(terminal, 0) < 0 || dup2(terminal, 1) < 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    execl(VYR_TERMINAL_DEMO, VYR_TERMINAL_DEMO, static_cast<char*>(nullptr));
    _exit(127);
  }
  // It draws its screen before it reads; then the terminal goes away.
  std::string shown;
  char buffer[4096];
  while (shown.find("VYR terminal demo") == std::string::npos &&
         std::chrono::steady_clock::now() - started < 5s) {
    struct pollfd output {
      master, POLLIN, 0
    };
    if (poll(&output, 1, 100) <= 0) continue;
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_NE(shown.find("VYR terminal demo"), std::string::npos);
  close(master);
  int status = 0;
  pid_t waited = 0;
  while ((waited = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < 10s) {
    std::this_thread::sleep_for(10ms);
  }
  if (waited == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the program kept waiting after its terminal was gone";
  }
  EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP)) << status;
}

// Standard input or output that is not a terminal, and a terminal that
// cannot place the cursor, are refused before the screen is touched, with
// the reason on standard error.
TEST(TerminalInputTest, RefusesWhatIsNotAUsableTerminal) {
  struct Case {
    const char* what;
    bool inputTerminal;
    bool outputTerminal;
    const char* term;
    std::string message;
  };
  const Case cases[] = {
      {"input from a file", false, true, "xterm",
       "console_terminal_demo: standard input is not a terminal\n"},
      {"output to a file", true, false, "xterm",
       "console_terminal_demo: standard output is not a terminal\n"},
      {"dumb terminal", true, true, "dumb",
       "console_terminal_demo: terminal type \"dumb\" cannot place the cursor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    char errors[] = "/tmp/vyr-refusal-XXXXXX";
    const int errorFd = mkstemp(errors);
    ASSERT_GE(errorFd, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(master);
      const int terminal = open(slave.c_str(), O_RDWR | O_NOCTTY);
      const int null = open("/dev/null", O_RDWR);
      if (terminal < 0 || null < 0 || dup2(c.inputTerminal ? terminal : null, 0) < 0 ||
          dup2(c.outputTerminal ? terminal : null, 1) < 0 || dup2(errorFd, 2) < 0) {
        _exit(126);
      }
      setenv("TERM", c.term, 1);
      execl(VYR_TERMINAL_DEMO, VYR_TERMINAL_DEMO, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(vyr::testing::ReadBytes(errors), c.message);
    // Nothing was drawn on the terminal.
    fcntl(master, F_SETFL, O_NONBLOCK);
    char drawn[64];
    EXPECT_LE(read(master, drawn, sizeof drawn), 0);
    close(master);
    close(errorFd);
    unlink(errors);
  }
}

}  // namespace
}  // namespace vyr::terminal
