// Extraction of installer files built byte by byte from the table layout,
// with the progress window of the installer on a headless console.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "installer/extract_payload.hpp"
#include "payload_test_support.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/file.hpp"
#include "support/recording_backend.hpp"

namespace vyr::installer {
namespace {

using namespace testing;

// The installer's progress window: columns 18-59, rows 8-16.
constexpr int kLeft = 18, kTop = 8, kRight = 59, kBottom = 16;
constexpr std::size_t kWidth = kRight - kLeft + 1;

// Whole-screen pictures from the window's rows (padded with blanks, or in
// the colour pictures with '7', the light grey the window was cleared in).
std::string Picture(const std::vector<std::string>& rows, char fill) {
  std::string picture;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    std::string line(console::kScreenColumns, fill == ' ' ? ' ' : '7');
    const int index = row - kTop;
    if (index >= 0 && index < static_cast<int>(rows.size())) {
      std::string inside = rows[static_cast<std::size_t>(index)];
      inside.resize(kWidth, fill);
      line.replace(kLeft - 1, kWidth, inside);
    }
    picture += line + '\n';
  }
  return picture;
}

// A window row's colours: the text's length in one colour, then the rest.
std::string Colours(const std::string& text, char colour, char rest = '7') {
  return std::string(text.size(), colour) + std::string(kWidth - text.size(), rest);
}

class ExtractPayloadTest : public PayloadTest {
 protected:
  ExtractPayloadTest() {
    std::filesystem::create_directory(At("I"));
    console_.SetWindow(kLeft, kTop, kRight, kBottom);
    ClearProgressWindow();
  }

  // As the installer prepares the window: light grey on black, cleared.
  void ClearProgressWindow() {
    console_.SetForeground(console::kLightGrey);
    console_.SetBackground(console::kBlack);
    console_.ClearWindow();
  }

  // Writes the installer bytes to a file and extracts it into installDir.
  ExtractResult Extract(const std::string& installer, const std::string& installDir = "C:\\I\\") {
    WriteBytes(At("SETUP.EXE"), installer);
    platform::Result<platform::File> file =
        platform::File::Open(At("SETUP.EXE"), "rb", platform::Share::DenyWrite);
    EXPECT_TRUE(file.has_value());
    if (!file) return {};
    ExtractResult result = ExtractPayload(*file, installDir, console_);
    EXPECT_FALSE(file->IsOpen());
    return result;
  }

  vyr::testing::RecordingBackend backend_;
  console::ConsoleServices console_{backend_};
};

TEST_F(ExtractPayloadTest, EmptyDirectoryInstallsNothing) {
  const ExtractResult result = Extract(InstallerBytes("MZ program", {}));
  EXPECT_EQ(result.installed, 0);
  EXPECT_EQ(result.notInstalled, 0);
  EXPECT_EQ(result.refusal, "");
  EXPECT_EQ(Tree(At("I")), std::vector<std::string>{});
  EXPECT_EQ(DumpText(console_), Picture({}, ' '));
}

TEST_F(ExtractPayloadTest, CopiesEachFileExactlyAndListsItInGreen) {
  const std::vector<StoredFile> files = {
      {"EMPTY.DAT", ""},
      {"BLOCK.DAT", Pattern(4096, 1)},
      {"TAIL.DAT", Pattern(4097, 2)},
      {"INSTALL2.CMD", "@echo off\r\n"},
      {"BIG.EXE", Pattern(3 * 4096 + 123, 3)},
  };
  const ExtractResult result = Extract(InstallerBytes(Pattern(777, 9), files));
  EXPECT_EQ(result.installed, 5);
  EXPECT_EQ(result.notInstalled, 0);
  EXPECT_EQ(result.refusal, "");
  for (const StoredFile& file : files) {
    EXPECT_EQ(ReadBytes(At("I/" + file.name)), file.content) << file.name;
  }
  EXPECT_EQ(Tree(At("I")), (std::vector<std::string>{"BIG.EXE", "BLOCK.DAT", "EMPTY.DAT",
                                                     "INSTALL2.CMD", "TAIL.DAT"}));

  const std::vector<std::string> lines = {
      "Installing C:\\I\\EMPTY.DAT", "Installing C:\\I\\BLOCK.DAT", "Installing C:\\I\\TAIL.DAT",
      "Installing C:\\I\\INSTALL2.CMD", "Installing C:\\I\\BIG.EXE"};
  EXPECT_EQ(DumpText(console_), Picture(lines, ' '));
  std::vector<std::string> colours;
  for (const std::string& line : lines) colours.push_back(Colours(line, 'A'));
  EXPECT_EQ(DumpForeground(console_), Picture(colours, '7'));
  // Each line is shown as it is printed, not only at the end.
  EXPECT_GE(backend_.PresentCount(), 5);
  // The foreground stays at the last colour set.
  EXPECT_EQ(console_.Attribute() & 0x0F, console::kLightGreen);
}

TEST_F(ExtractPayloadTest, ThirtyFilesNeedNoEndingSlotAndScrollTheWindow) {
  std::vector<StoredFile> files;
  for (unsigned i = 0; i < 30; ++i) {
    files.push_back({"FILE" + std::to_string(10 + i) + ".DAT", Pattern(100 + i * 50, i)});
  }
  const std::string installer = InstallerBytes("P", files);
  ASSERT_EQ(installer.size(), 1 + 30 * 100 + 50 * (29 * 30 / 2) + 630);
  const ExtractResult result = Extract(installer);
  EXPECT_EQ(result.installed, 30);
  EXPECT_EQ(result.notInstalled, 0);
  for (const StoredFile& file : files) EXPECT_EQ(ReadBytes(At("I/" + file.name)), file.content);

  // Nine rows: the last eight lines, then the blank row the last line feed scrolled in.
  std::vector<std::string> lines;
  std::vector<std::string> colours;
  for (int i = 32; i <= 39; ++i) {
    lines.push_back("Installing C:\\I\\FILE" + std::to_string(i) + ".DAT");
    colours.push_back(Colours(lines.back(), 'A', 'A'));
  }
  colours.push_back(std::string(kWidth, 'A'));
  EXPECT_EQ(DumpText(console_), Picture(lines, ' '));
  EXPECT_EQ(DumpForeground(console_), Picture(colours, '7'));
}

TEST_F(ExtractPayloadTest, ExistingFileIsOverwrittenTruncatedAndKeepsItsMode) {
  WriteBytes(At("I/README.TXT"), std::string(10000, 'x'));
  ASSERT_EQ(chmod(At("I/README.TXT").c_str(), 0640), 0);
  const ExtractResult result = Extract(InstallerBytes("P", {{"README.TXT", "new text"}}));
  EXPECT_EQ(result.installed, 1);
  EXPECT_EQ(ReadBytes(At("I/README.TXT")), "new text");
  struct stat info {};
  ASSERT_EQ(stat(At("I/README.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ExtractPayloadTest, EmptyInstallDirWritesIntoTheCurrentDirectory) {
  std::filesystem::create_directory(At("HERE"));
  std::filesystem::current_path(At("HERE"));
  const ExtractResult result = Extract(InstallerBytes("P", {{"A.TXT", "a"}, {"B.TXT", "bb"}}), "");
  EXPECT_EQ(result.installed, 2);
  EXPECT_EQ(ReadBytes(At("HERE/A.TXT")), "a");
  EXPECT_EQ(ReadBytes(At("HERE/B.TXT")), "bb");
  EXPECT_EQ(DumpText(console_), Picture({"Installing A.TXT", "Installing B.TXT"}, ' '));
}

TEST_F(ExtractPayloadTest, StampIsTheFixedLocalTimeInEveryZone) {
  struct Zone {
    const char* tz;
    std::time_t expected;  // 1997-11-30 03:15:00 in that zone, seconds since 1970 UTC
  };
  const Zone zones[] = {
      {"UTC0", 880859700},
      {"EST5EDT,M3.2.0,M11.1.0", 880859700 + 5 * 3600},
      // Summer time on that day in the southern hemisphere.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 880859700 - 11 * 3600},
  };
  for (const Zone& zone : zones) {
    SCOPED_TRACE(zone.tz);
    EnvironmentSetting tz("TZ", zone.tz);
    tzset();
    // An existing file with today's time is stamped too.
    WriteBytes(At("I/OLD.TXT"), "old");
    const ExtractResult result = Extract(InstallerBytes("P", {{"NEW.TXT", "n"}, {"OLD.TXT", "o"}}));
    EXPECT_EQ(result.installed, 2);
    for (const char* name : {"I/NEW.TXT", "I/OLD.TXT"}) {
      struct stat info {};
      ASSERT_EQ(stat(At(name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mtim.tv_sec, zone.expected) << name;
      std::tm local{};
      ASSERT_NE(localtime_r(&info.st_mtim.tv_sec, &local), nullptr);
      EXPECT_EQ(local.tm_year + 1900, 1997);
      EXPECT_EQ(local.tm_mon + 1, 11);
      EXPECT_EQ(local.tm_mday, 30);
      EXPECT_EQ(local.tm_hour, 3);
      EXPECT_EQ(local.tm_min, 15);
      EXPECT_EQ(local.tm_sec, 0);
    }
  }
  tzset();
}

TEST_F(ExtractPayloadTest, UncreatableTargetsAreSkippedAndLaterFilesStayExact) {
  WriteBytes(At("I/RDONLY.TXT"), "read-only file");
  ASSERT_EQ(chmod(At("I/RDONLY.TXT").c_str(), 0444), 0);
  WriteBytes(At("I/INUSE.TXT"), "file in use");
  platform::Result<platform::File> holder =
      platform::File::Open(At("I/INUSE.TXT"), "rb", platform::Share::DenyReadWrite);
  ASSERT_TRUE(holder.has_value());
  std::filesystem::create_directory(At("I/ADIR"));
  WriteBytes(At("OUTSIDE.TXT"), "outside");
  std::filesystem::create_symlink(At("OUTSIDE.TXT"), At("I/LINK.TXT"));
  std::filesystem::create_symlink(At("MADE.TXT"), At("I/DANGLING.TXT"));

  const std::vector<StoredFile> files = {
      {"ADIR", "x"},       {"A.TXT", Pattern(5000, 1)}, {"DANGLING.TXT", "x"},
      {"INUSE.TXT", "x"},  {"LINK.TXT", "x"},           {"M.TXT", Pattern(4097, 2)},
      {"RDONLY.TXT", "x"}, {"Z.TXT", Pattern(3, 3)},
  };
  const ExtractResult result = Extract(InstallerBytes("P", files));
  EXPECT_EQ(result.installed, 3);
  EXPECT_EQ(result.notInstalled, 5);
  EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[1].content);
  EXPECT_EQ(ReadBytes(At("I/M.TXT")), files[5].content);
  EXPECT_EQ(ReadBytes(At("I/Z.TXT")), files[7].content);
  // What could not be created is left exactly as it was.
  EXPECT_EQ(ReadBytes(At("I/RDONLY.TXT")), "read-only file");
  EXPECT_EQ(ReadBytes(At("I/INUSE.TXT")), "file in use");
  EXPECT_EQ(ReadBytes(At("OUTSIDE.TXT")), "outside");
  EXPECT_TRUE(std::filesystem::is_symlink(At("I/LINK.TXT")));
  EXPECT_TRUE(std::filesystem::is_symlink(At("I/DANGLING.TXT")));
  EXPECT_FALSE(std::filesystem::exists(At("MADE.TXT")));
  EXPECT_TRUE(std::filesystem::is_directory(At("I/ADIR")));
  EXPECT_TRUE(std::filesystem::is_empty(At("I/ADIR")));

  const std::vector<std::string> lines = {
      "! Unable to create C:\\I\\ADIR",         "Installing C:\\I\\A.TXT",
      "! Unable to create C:\\I\\DANGLING.TXT", "! Unable to create C:\\I\\INUSE.TXT",
      "! Unable to create C:\\I\\LINK.TXT",     "Installing C:\\I\\M.TXT",
      "! Unable to create C:\\I\\RDONLY.TXT",   "Installing C:\\I\\Z.TXT"};
  std::vector<std::string> colours;
  for (const std::string& line : lines)
    colours.push_back(Colours(line, line[0] == '!' ? 'C' : 'A'));
  EXPECT_EQ(DumpText(console_), Picture(lines, ' '));
  EXPECT_EQ(DumpForeground(console_), Picture(colours, '7'));
}

TEST_F(ExtractPayloadTest, NamesThatAreNotPlainFileNamesAreRefused) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {".", "."},
      {"..", ".."},
      {"..\\ESC.TXT", "..\\ESC.TXT"},
      {"../ESC.TXT", "../ESC.TXT"},
      {"SUB\\ESC.TXT", "SUB\\ESC.TXT"},
      {"C:ESC.TXT", "C:ESC.TXT"},
      {"C:\\ESC.TXT", "C:\\ESC.TXT"},
      {"/ESC.TXT", "/ESC.TXT"},
      {"A*.TXT", "A*.TXT"},
      {"A?.TXT", "A?.TXT"},
      {"A\"B", "A\"B"},
      {"<A>", "<A>"},
      {"A|B", "A|B"},
      {"ESC\x1b[2J", "ESC\\x1B[2J"},
      {"LINE\r\nX", "LINE\\x0D\\x0AX"},
      {"TAIL.", "TAIL."},
      {"TAIL ", "TAIL "},
      {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},  // fills the field without its NUL
  };
  std::filesystem::create_directory(At("I/SUB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ClearProgressWindow();
    const ExtractResult result =
        Extract(InstallerBytes("P", {{c.name, "evil"}, {"GOOD.TXT", "good"}}));
    EXPECT_EQ(result.installed, 1);
    EXPECT_EQ(result.notInstalled, 1);
    EXPECT_EQ(ReadBytes(At("I/GOOD.TXT")), "good");
    // Nothing but the one good file anywhere, in or outside the directory.
    EXPECT_EQ(Tree(root_), (std::vector<std::string>{"I", "I/GOOD.TXT", "I/SUB", "SETUP.EXE"}));
    const std::string refusedLine = "! Unable to create C:\\I\\" + c.shown;
    const std::vector<std::string> lines = {refusedLine, "Installing C:\\I\\GOOD.TXT"};
    EXPECT_EQ(DumpText(console_), Picture(lines, ' '));
    EXPECT_EQ(DumpForeground(console_),
              Picture({Colours(lines[0], 'C'), Colours(lines[1], 'A')}, '7'));
    std::filesystem::remove(At("I/GOOD.TXT"));
  }
}

TEST_F(ExtractPayloadTest, DamagedDirectoryIsRefusedBeforeAnythingIsWritten) {
  const std::string program = "PROGRAM";
  const std::string data = "aaaabbbb";
  const std::string cutShort = "The installer file is incomplete: it was cut short";
  const std::string mismatch =
      "The installer file is damaged: its table of files does not fit its contents";
  struct Case {
    const char* what;
    std::string installer;
    std::string reason;
  };
  const std::string whole = InstallerBytes(program, {{"A.TXT", Pattern(3000, 1)}});
  const Case cases[] = {
      {"shorter than the table", std::string(629, '\0'), cutShort},
      {"cut short inside the stored data", whole.substr(0, 2000), cutShort},
      {"gap between files",
       program + data + "x" + Slots({Slot("A.TXT", 4, 7), Slot("B.TXT", 4, 12)}), mismatch},
      {"last file runs into the table",
       program + data + Slots({Slot("A.TXT", 4, 7), Slot("B.TXT", 5, 11)}), cutShort},
      {"stray bytes before the table",
       program + data + "x" + Slots({Slot("A.TXT", 4, 7), Slot("B.TXT", 4, 11)}), mismatch},
      {"used slot after an unused one",
       program + data + Slots({Slot("A.TXT", 8, 7), Slot("", 0, 0), Slot("B.TXT", 0, 15)}),
       cutShort},
      {"names equal but for case",
       program + data + Slots({Slot("FOO.TXT", 4, 7), Slot("foo.txt", 4, 11)}),
       "The installer file is damaged: two of its files have the same name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ExtractResult result = Extract(c.installer);
    EXPECT_EQ(result.installed, 0);
    EXPECT_EQ(result.notInstalled, 0);
    EXPECT_EQ(result.refusal, c.reason);
    EXPECT_EQ(Tree(At("I")), std::vector<std::string>{});
    EXPECT_EQ(DumpText(console_), Picture({}, ' '));
  }
}

// The whole-file check run before anything is asked: an installer with
// files passes; one without files, or cut short, is refused in plain words.
TEST_F(ExtractPayloadTest, InstallerFileCheckRefusesEmptyAndIncompleteFiles) {
  // The start of a 64-bit ELF program whose section table (1 entry of 64
  // bytes at offset 0x100) ends at byte 0x140 = 320.
  std::string elf(320, '\0');
  elf.replace(0, 6,
              "\x7f"
              "ELF\x02\x01");
  elf[0x28] = 0x00;
  elf[0x29] = 0x01;  // section table offset 0x100
  elf[0x3A] = 64;    // entry size
  elf[0x3C] = 1;     // one entry
  const std::string noFiles =
      "This program carries no files to install; make an installer with VYRPACK";
  const std::string cutShort = "The installer file is incomplete: it was cut short";
  struct Case {
    const char* what;
    std::string installer;
    std::optional<std::string> reason;
  };
  const std::string withFiles = InstallerBytes(elf, {{"A.TXT", Pattern(5000, 1)}});
  const Case cases[] = {
      {"program with files", withFiles, std::nullopt},
      {"program and an empty table", elf + std::string(630, '\0'), noFiles},
      {"bare program", elf, noFiles},
      {"program cut short", elf.substr(0, 300), cutShort},
      {"table without entries", InstallerBytes("P", {}), noFiles},
      {"cut inside the data", withFiles.substr(0, 2000), cutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(At("SETUP.EXE"), c.installer);
    auto file = platform::File::Open(At("SETUP.EXE"), "rb", platform::Share::DenyWrite);
    ASSERT_TRUE(file.ok());
    const platform::Result<void> checked = CheckInstallerFile(*file);
    EXPECT_EQ(checked ? std::nullopt : std::optional<std::string>(checked.error().text), c.reason);
    EXPECT_TRUE(file->IsOpen());
  }
}

// Runs one extraction in a child process prepared as the installer program
// prepares itself (its signal handlers; SIGXFSZ left as the user's shell
// leaves it), after `prepare` has set what the test needs (a file-size
// limit, a umask, another user). Returns the child's wait status, and
// fills `report` with the counts and the window's pictures when it ended
// normally.
int ExtractInChild(const std::function<void()>& prepare, const std::string& installer,
                   console::ConsoleServices& console, std::string& report) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(pipeFds[0]);
    signal(SIGXFSZ, SIG_DFL);
    platform::InstallFatalSignalHandlers();
    prepare();
    auto file = platform::File::Open(installer, "rb", platform::Share::DenyWrite);
    if (!file) _exit(99);
    const ExtractResult result = ExtractPayload(*file, "C:\\I\\", console);
    std::string text = std::to_string(result.installed) + " " +
                       std::to_string(result.notInstalled) + "\n" + DumpText(console) +
                       DumpForeground(console);
    for (const FileNotInstalled& failure : result.failures) {
      text += failure.target + ": " + failure.reason + "\n";
    }
    for (const std::string& undated : result.undated) text += "undated " + undated + "\n";
    const bool written =
        write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 98);
  }
  close(pipeFds[1]);
  report.clear();
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    report.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipeFds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return status;
}

// A disk that fills up: in a child process, files may grow to 18000 bytes
// only. B.TXT fails in one of its full blocks, D.TXT in its last, short one.
// The child meets the limit as the installer would: SIGXFSZ is not ignored
// by the test, only by the program's own preparation.
TEST_F(ExtractPayloadTest, FailedWriteIsReportedAndThePartialFileRemoved) {
  const std::vector<StoredFile> files = {{"A.TXT", Pattern(5000, 1)},
                                         {"B.TXT", Pattern(30000, 2)},
                                         {"C.TXT", Pattern(100, 3)},
                                         {"D.TXT", Pattern(20000, 4)}};
  WriteBytes(At("SETUP.EXE"), InstallerBytes("P", files));
  std::string report;
  const int status = ExtractInChild(
      [] {
        const struct rlimit limit { 18000, 18000 };
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      At("SETUP.EXE"), console_, report);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const std::vector<std::string> lines = {
      "Installing C:\\I\\A.TXT", "Installing C:\\I\\B.TXT", "! Unable to write C:\\I\\B.TXT",
      "Installing C:\\I\\C.TXT", "Installing C:\\I\\D.TXT", "! Unable to write C:\\I\\D.TXT"};
  std::vector<std::string> colours;
  for (const std::string& line : lines)
    colours.push_back(Colours(line, line[0] == '!' ? 'C' : 'A'));
  EXPECT_EQ(report, "2 2\n" + Picture(lines, ' ') + Picture(colours, '7') +
                        "C:\\I\\B.TXT: File too large\nC:\\I\\D.TXT: File too large\n");
  EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[0].content);
  EXPECT_EQ(ReadBytes(At("I/C.TXT")), files[2].content);
  EXPECT_EQ(Tree(At("I")), (std::vector<std::string>{"A.TXT", "C.TXT"}));
}

// With a umask that leaves new files without write permission, a partial
// file is still removed (its missing write bits are not a read-only
// attribute that the user set).
TEST_F(ExtractPayloadTest, PartialFileIsRemovedWhateverTheUmask) {
  const std::vector<StoredFile> files = {{"A.TXT", Pattern(100, 1)}, {"B.TXT", Pattern(30000, 2)}};
  WriteBytes(At("SETUP.EXE"), InstallerBytes("P", files));
  std::string report;
  const int status = ExtractInChild(
      [] {
        umask(0277);
        const struct rlimit limit { 9000, 9000 };
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      At("SETUP.EXE"), console_, report);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(report.substr(0, 4), "1 1\n");
  EXPECT_EQ(Tree(At("I")), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[0].content);
}

// In a shared installation directory a file may belong to another user:
// writable by all, its bytes are replaced, but only its owner may set its
// date. It keeps its new bytes, counts as installed, and a warning line of
// its own says that the date could not be set.
TEST_F(ExtractPayloadTest, FileOfAnotherUserIsKeptWhenItsDateCannotBeSet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const std::vector<StoredFile> files = {{"MINE.TXT", Pattern(5000, 1)},
                                         {"S.TXT", Pattern(9000, 2)}};
  WriteBytes(At("SETUP.EXE"), InstallerBytes("P", files));
  WriteBytes(At("I/S.TXT"), "another user's old file");
  ASSERT_EQ(chmod(At("I/S.TXT").c_str(), 0666), 0);
  ASSERT_EQ(chmod(At("I").c_str(), 0777), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(At("SETUP.EXE").c_str(), 0644), 0);
  std::string report;
  const int status = ExtractInChild(
      [] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(97);
      },
      At("SETUP.EXE"), console_, report);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<std::string> lines = {"Installing C:\\I\\MINE.TXT", "Installing C:\\I\\S.TXT",
                                          "! Unable to set the date of C:\\I\\S.TXT"};
  EXPECT_EQ(
      report,
      "2 0\n" + Picture(lines, ' ') +
          Picture({Colours(lines[0], 'A'), Colours(lines[1], 'A'), Colours(lines[2], 'E')}, '7') +
          "undated " + At("I/S.TXT") + "\n");
  EXPECT_EQ(ReadBytes(At("I/S.TXT")), files[1].content);
  EXPECT_EQ(ReadBytes(At("I/MINE.TXT")), files[0].content);
}

// A signal that ends the program while a file is being written takes that
// file's partial copy with it; the files written before stay.
TEST_F(ExtractPayloadTest, SignalWhileWritingRemovesThePartialFile) {
  const std::vector<StoredFile> files = {
      {"A.TXT", Pattern(5000, 1)}, {"B.TXT", Pattern(9000, 2)}, {"C.TXT", Pattern(10, 3)}};
  WriteBytes(At("SETUP.EXE"), InstallerBytes("P", files));
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGXCPU}) {
    SCOPED_TRACE(signalNumber);
    backend_.onPresent = [&](const console::ScreenCells&) {
      if (DumpText(console_).find("Installing C:\\I\\B.TXT") != std::string::npos) {
        raise(signalNumber);
      }
    };
    std::string report;
    const int status = ExtractInChild([] {}, At("SETUP.EXE"), console_, report);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(Tree(At("I")), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[0].content);
    std::filesystem::remove(At("I/A.TXT"));
  }
}

// A backend on which the user presses Ctrl-C after `blocks` looks: it ends
// the program as the terminal does, by SIGINT.
class InterruptingBackend : public vyr::testing::RecordingBackend {
 public:
  int looksBeforeCtrlC = -1;
  void CheckInterrupt() override {
    if (looksBeforeCtrlC >= 0 && looksBeforeCtrlC-- == 0) raise(SIGINT);
  }
};

// Ctrl-C during the copying ends the program between two steps of the
// copy: the file being written goes, the ones written before stay.
TEST_F(ExtractPayloadTest, CtrlCBetweenBlocksEndsTheProgramAndRemovesThePartialFile) {
  const std::vector<StoredFile> files = {
      {"A.TXT", Pattern(5000, 1)},
      {"B.TXT", Pattern(static_cast<std::size_t>(2 * kCopyStepSize + 4096), 2)}};
  WriteBytes(At("SETUP.EXE"), InstallerBytes("P", files));
  InterruptingBackend backend;
  console::ConsoleServices console(backend);
  backend.onPresent = [&](const console::ScreenCells&) {
    // Looks so far: one before A, one step of A, one before B; the Ctrl-C
    // comes after B's second step (of three) has been written.
    if (DumpText(console).find("Installing C:\\I\\B.TXT") != std::string::npos &&
        backend.looksBeforeCtrlC < 0) {
      backend.looksBeforeCtrlC = 2;
    }
  };
  std::string report;
  const int status = ExtractInChild([] {}, At("SETUP.EXE"), console, report);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(Tree(At("I")), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[0].content);
}

// The installer file is cut short while B.TXT is being installed, after the
// directory was read: B.TXT and C.TXT can no longer be read in full.
TEST_F(ExtractPayloadTest, ShortReadIsReportedAndThePartialFileRemoved) {
  const std::vector<StoredFile> files = {
      {"A.TXT", Pattern(100, 1)}, {"B.TXT", Pattern(9000, 2)}, {"C.TXT", Pattern(100, 3)}};
  const std::string installer = InstallerBytes("P", files);
  backend_.onPresent = [&](const console::ScreenCells&) {
    if (DumpText(console_).find("Installing C:\\I\\B.TXT") != std::string::npos &&
        std::filesystem::file_size(At("SETUP.EXE")) == installer.size()) {
      std::filesystem::resize_file(At("SETUP.EXE"), 1 + 100 + 5000);
    }
  };
  const ExtractResult result = Extract(installer);
  EXPECT_EQ(result.installed, 1);
  EXPECT_EQ(result.notInstalled, 2);
  EXPECT_EQ(Tree(At("I")), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(ReadBytes(At("I/A.TXT")), files[0].content);
  const std::vector<std::string> lines = {"Installing C:\\I\\A.TXT", "Installing C:\\I\\B.TXT",
                                          "! C:\\I\\B.TXT: installer file is damaged",
                                          "Installing C:\\I\\C.TXT",
                                          "! C:\\I\\C.TXT: installer file is damaged"};
  EXPECT_EQ(DumpText(console_), Picture(lines, ' '));
  EXPECT_EQ(DumpForeground(console_),
            Picture({Colours(lines[0], 'A'), Colours(lines[1], 'A'), Colours(lines[2], 'C'),
                     Colours(lines[3], 'A'), Colours(lines[4], 'C')},
                    '7'));
}

}  // namespace
}  // namespace vyr::installer
