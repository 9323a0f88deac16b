// vyrpack run as a process, checked with the separate Python reader of the
// format, and extraction of an installer made by the Python writer.

#include "installer/payload_packer.hpp"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "installer/extract_payload.hpp"
#include "payload_test_support.hpp"
#include "platform/file.hpp"

namespace vyr::installer {
namespace {

using namespace testing;

// Printed last when an installer was made whose files hold no
// desktop-folder script; never after a refusal.
const std::string kNoScriptWarning =
    "vyrpack: warning: INSTALL2.CMD is not among the files; the installer's desktop-folder step "
    "will find no script to run\n";

class PayloadPackerTest : public PayloadTest {
 protected:
  // Runs vyrpack (or another copy of it) with arguments; its error output is kept.
  int Vyrpack(const std::vector<std::string>& arguments,
              const std::string& program = VYR_TEST_VYRPACK,
              std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    const vyr::testing::ChildResult run = vyr::testing::RunChild(
        program, arguments, {.separateErrors = true, .fileSizeLimit = fileSizeLimit});
    errors_ = run.errors;
    output_ = run.output;
    return run.exitCode;
  }

  // Runs the separate reader and writer of the format; its error output is kept.
  int Python(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {VYR_TEST_PAYLOAD_FORMAT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const vyr::testing::ChildResult run =
        vyr::testing::RunChild(VYR_TEST_PYTHON3, command, {.separateErrors = true});
    pythonErrors_ = run.errors;
    return run.exitCode;
  }

  std::string errors_;
  std::string output_;
  std::string pythonErrors_;
};

TEST_F(PayloadPackerTest, InstallerIsReadBackByTheSeparateReader) {
  std::filesystem::create_directories(At("src/docs"));
  const std::string program = Pattern(4321, 7);
  WriteBytes(At("program.img"), program);
  ASSERT_EQ(chmod(At("program.img").c_str(), 0644), 0);
  const std::vector<StoredFile> files = {
      {"src/vyr.exe", Pattern(70000, 1)},
      {"src/docs/Install2.cmd", "@echo off\r\n"},
      {"src/empty", ""},
      {"src/docs/VYR.DOC", Pattern(4096, 2)},
  };
  for (const StoredFile& file : files) WriteBytes(At(file.name), file.content);

  ASSERT_EQ(Vyrpack({"--program", At("program.img"), At("out.exe"), At("src/vyr.exe"),
                     At("src/docs/Install2.cmd"), At("src/empty"), At("src/docs/VYR.DOC")}),
            0)
      << errors_;
  EXPECT_EQ(errors_, "");
  ASSERT_EQ(Python({"read", At("out.exe"), At("read")}), 0) << pythonErrors_;

  // Upper-cased names in name order, back to back from the first multiple
  // of 4096 after the program image; zero bytes in between.
  EXPECT_EQ(ReadBytes(At("read/@LISTING")),
            "EMPTY 0 8192\n"
            "INSTALL2.CMD 11 8192\n"
            "VYR.DOC 4096 8203\n"
            "VYR.EXE 70000 12299\n");
  EXPECT_EQ(ReadBytes(At("read/@PROGRAM")), program + std::string(8192 - 4321, '\0'));
  EXPECT_EQ(ReadBytes(At("read/EMPTY")), "");
  EXPECT_EQ(ReadBytes(At("read/INSTALL2.CMD")), files[1].content);
  EXPECT_EQ(ReadBytes(At("read/VYR.DOC")), files[3].content);
  EXPECT_EQ(ReadBytes(At("read/VYR.EXE")), files[0].content);
  EXPECT_EQ(std::filesystem::file_size(At("out.exe")), 8192u + 11 + 4096 + 70000 + 630);
  // A program to run, whatever the image's own permissions were.
  struct stat info {};
  ASSERT_EQ(stat(At("out.exe").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  // Nothing left beside the output.
  EXPECT_EQ(Tree(root_),
            (std::vector<std::string>{
                "out.exe", "program.img", "read", "read/@LISTING", "read/@PROGRAM", "read/EMPTY",
                "read/INSTALL2.CMD", "read/VYR.DOC", "read/VYR.EXE", "src", "src/docs",
                "src/docs/Install2.cmd", "src/docs/VYR.DOC", "src/empty", "src/vyr.exe"}));
}

// The same files installed from the separate writer's installer (the first
// file straight after the program image, as older installers have it) and
// from vyrpack's (the first file on a page boundary after zero bytes).
TEST_F(PayloadPackerTest, InstallersWithAndWithoutPaddingInstallTheSameFiles) {
  const std::vector<StoredFile> files = {{"A.TXT", Pattern(1, 1)},
                                         {"B.DAT", Pattern(8192, 2)},
                                         {"C.EXE", Pattern(12345, 3)},
                                         {"E.TXT", ""}};
  std::filesystem::create_directories(At("in"));
  std::vector<std::string> names;
  WriteBytes(At("in/prog"), "MZ" + Pattern(999, 4));
  for (const StoredFile& file : files) {
    WriteBytes(At("in/" + file.name), file.content);
    names.push_back(At("in/" + file.name));
  }
  std::vector<std::string> arguments = {"write", At("UNPADDED.EXE"), At("in/prog")};
  arguments.insert(arguments.end(), names.begin(), names.end());
  ASSERT_EQ(Python(arguments), 0) << pythonErrors_;
  arguments = {"--program", At("in/prog"), At("PADDED.EXE")};
  arguments.insert(arguments.end(), names.begin(), names.end());
  ASSERT_EQ(Vyrpack(arguments), 0) << errors_;
  // Offsets of the first file: 1001 and 4096.
  const std::string padded = ReadBytes(At("PADDED.EXE"));
  ASSERT_EQ(padded.size(), 4096u + 1 + 8192 + 12345 + 630);
  EXPECT_EQ(padded.substr(1001, 4096 - 1001), std::string(4096 - 1001, '\0'));
  EXPECT_EQ(padded.substr(padded.size() - 630 + 17, 4), std::string("\x00\x10\x00\x00", 4));
  const std::string unpadded = ReadBytes(At("UNPADDED.EXE"));
  EXPECT_EQ(unpadded.substr(unpadded.size() - 630 + 17, 4), std::string("\xE9\x03\x00\x00", 4));

  for (const char* installerName : {"UNPADDED.EXE", "PADDED.EXE"}) {
    std::filesystem::remove_all(At("I"));
    std::filesystem::create_directories(At("I"));
    platform::Result<platform::File> installer =
        platform::File::Open(At(installerName), "rb", platform::Share::DenyWrite);
    ASSERT_TRUE(installer.has_value());
    console::HeadlessBackend backend;
    console::ConsoleServices console(backend);
    const ExtractResult result = ExtractPayload(*installer, "C:\\I\\", console);
    EXPECT_EQ(result.refusal, "") << installerName;
    EXPECT_EQ(result.installed, 4) << installerName;
    EXPECT_EQ(result.notInstalled, 0) << installerName;
    for (const StoredFile& file : files) {
      EXPECT_EQ(ReadBytes(At("I/" + file.name)), file.content) << installerName << file.name;
    }
    EXPECT_EQ(Tree(At("I")), (std::vector<std::string>{"A.TXT", "B.DAT", "C.EXE", "E.TXT"}));
  }
}

TEST_F(PayloadPackerTest, RefusalsLeaveNoOutputBehind) {
  WriteBytes(At("prog"), "PROGRAM");
  std::filesystem::create_directories(At("a"));
  std::filesystem::create_directories(At("b"));
  WriteBytes(At("a/readme.txt"), "1");
  WriteBytes(At("b/README.TXT"), "2");
  WriteBytes(At("longname1.txt"), "x");
  WriteBytes(At("a.text"), "x");
  std::filesystem::create_directories(At("dir.txt"));
  { std::ofstream huge(At("huge.dat")); }
  std::filesystem::resize_file(At("huge.dat"), 0x100000000ull);  // sparse, 4 GiB exactly
  std::vector<std::string> many;
  for (int i = 0; i < 31; ++i) {
    many.push_back(At("f" + std::to_string(i)));
    WriteBytes(many.back(), "x");
  }
  const std::string out = At("out.exe");
  const std::string program = "--program=" + At("prog");

  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
  };
  std::vector<std::string> tooMany = {program, out};
  tooMany.insert(tooMany.end(), many.begin(), many.end());
  const Case cases[] = {
      {"31 files", tooMany, "vyrpack: 31 files given; an installer holds at most 30\n"},
      {"name not 8.3",
       {program, out, At("longname1.txt")},
       "vyrpack: " + At("longname1.txt") + ": not an 8.3 file name\n"},
      {"extension not 8.3",
       {program, out, At("a.text")},
       "vyrpack: " + At("a.text") + ": not an 8.3 file name\n"},
      {"same name twice",
       {program, out, At("b/README.TXT"), At("a/readme.txt")},
       "vyrpack: " + At("a/readme.txt") + " and " + At("b/README.TXT") +
           " are both stored as README.TXT\n"},
      {"a directory",
       {program, out, At("dir.txt")},
       "vyrpack: " + At("dir.txt") + ": not a regular file\n"},
      {"missing file",
       {program, out, At("nothere.txt")},
       "vyrpack: " + At("nothere.txt") + ": No such file or directory\n"},
      {"4 GiB",
       {program, out, At("huge.dat")},
       "vyrpack: " + At("huge.dat") + ": too large to store (4 GiB or more)\n"},
      {"missing program",
       {"--program", At("noprog"), out, At("a/readme.txt")},
       "vyrpack: " + At("noprog") + ": No such file or directory\n"},
  };
  const std::vector<std::string> before = Tree(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Vyrpack(c.arguments), 1);
    EXPECT_EQ(errors_, c.message);
    EXPECT_EQ(Tree(root_), before);
  }
  // Usage errors.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{},
                                             {program, out},
                                             {"--bogus", out, At("a/readme.txt")},
                                             {out, At("a/readme.txt"), "--program"}}) {
    EXPECT_EQ(Vyrpack(arguments), 2);
    EXPECT_NE(errors_.find("usage: vyrpack [--program IMAGE] OUTPUT FILE..."), std::string::npos);
  }
  // A failure leaves an existing output (an earlier installer) as it was.
  const std::string previous = InstallerBytes("OLD", {{"OLD.TXT", "previous installer"}});
  WriteBytes(out, previous);
  const std::vector<std::string> withOutput = Tree(root_);
  EXPECT_EQ(Vyrpack({program, out, At("a/readme.txt"), At("b/README.TXT")}), 1);
  EXPECT_EQ(ReadBytes(out), previous);
  // A disk that fills up while the output is written.
  WriteBytes(At("big.dat"), Pattern(100000, 1));
  EXPECT_EQ(Vyrpack({program, out, At("big.dat")}, VYR_TEST_VYRPACK, 50000), 1);
  EXPECT_EQ(errors_, "vyrpack: " + out + ": File too large\n");
  EXPECT_EQ(ReadBytes(out), previous);
  std::filesystem::remove(At("big.dat"));
  EXPECT_EQ(Tree(root_), withOutput);
  // An output that cannot be created.
  EXPECT_EQ(Vyrpack({program, At("nodir/out.exe"), At("a/readme.txt")}), 1);
  EXPECT_EQ(errors_, "vyrpack: " + At("nodir/out.exe") + ": No such file or directory\n");
}

TEST_F(PayloadPackerTest, EveryBadInputIsReportedInOneRun) {
  std::filesystem::create_directories(At("a"));
  std::filesystem::create_directories(At("b"));
  std::filesystem::create_directories(At("dir.txt"));
  WriteBytes(At("a/readme.txt"), "1");
  WriteBytes(At("b/README.TXT"), "2");
  WriteBytes(At("longname1.txt"), "x");
  WriteBytes(At("good.txt"), "x");
  const std::vector<std::string> before = Tree(root_);
  EXPECT_EQ(
      Vyrpack({"--program", At("noprog"), At("out.exe"), At("longname1.txt"), At("nothere.txt"),
               At("good.txt"), At("dir.txt"), At("b/README.TXT"), At("a/readme.txt"), "/dev/zero"}),
      1);
  EXPECT_EQ(errors_, "vyrpack: " + At("longname1.txt") + ": not an 8.3 file name\n" +
                         "vyrpack: " + At("dir.txt") + ": not a regular file\n" +
                         "vyrpack: " + At("nothere.txt") + ": No such file or directory\n" +
                         "vyrpack: " + At("a/readme.txt") + " and " + At("b/README.TXT") +
                         " are both stored as README.TXT\n" +
                         "vyrpack: /dev/zero: not a regular file\n" + "vyrpack: " + At("noprog") +
                         ": No such file or directory\n");
  EXPECT_EQ(Tree(root_), before);
}

// Today's opens of a FIFO would wait for a writer that never comes; the run
// would end only by the 30-second alarm of RunChild (status -1).
TEST_F(PayloadPackerTest, FifoOrDeviceIsRefusedWithoutWaiting) {
  WriteBytes(At("prog"), "PROGRAM");
  WriteBytes(At("A.TXT"), "a");
  ASSERT_EQ(mkfifo(At("PIPE.TXT").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(At("progpipe").c_str(), 0644), 0);
  EXPECT_EQ(Vyrpack({"--program", At("prog"), At("out.exe"), At("PIPE.TXT"), At("A.TXT")}), 1);
  EXPECT_EQ(errors_, "vyrpack: " + At("PIPE.TXT") + ": not a regular file\n");
  EXPECT_EQ(Vyrpack({"--program", At("progpipe"), At("out.exe"), At("A.TXT")}), 1);
  EXPECT_EQ(errors_, "vyrpack: " + At("progpipe") + ": not a regular file\n");
  EXPECT_EQ(Vyrpack({"--program", "/dev/null", At("out.exe"), At("A.TXT")}), 1);
  EXPECT_EQ(errors_, "vyrpack: /dev/null: not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists(At("out.exe")));
}

TEST_F(PayloadPackerTest, OutputIsNeverAnInputOrAnythingButAnEarlierInstaller) {
  WriteBytes(At("prog"), "PROGRAM");
  WriteBytes(At("A.TXT"), "text a");
  WriteBytes(At("B.TXT"), "text b");
  WriteBytes(At("INSTALL2.CMD"), "script");
  std::filesystem::create_symlink(At("A.TXT"), At("link.exe"));
  const std::string program = "--program=" + At("prog");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"output among the files",
       {program, At("A.TXT"), At("A.TXT"), At("INSTALL2.CMD")},
       At("A.TXT") + ": is one of the files to store; give another OUTPUT"},
      {"output is the program image",
       {program, At("prog"), At("A.TXT"), At("INSTALL2.CMD")},
       At("prog") + ": is the program image; give another OUTPUT"},
      {"output links to one of the files",
       {program, At("link.exe"), At("A.TXT"), At("INSTALL2.CMD")},
       At("link.exe") + ": is one of the files to store; give another OUTPUT"},
      // "vyrpack *.TXT" with the OUTPUT forgotten: the first file would be replaced.
      {"output forgotten",
       {program, At("A.TXT"), At("B.TXT"), At("INSTALL2.CMD")},
       At("A.TXT") +
           ": exists and is not an installer, so it is not replaced (OUTPUT comes first)"},
  };
  const std::vector<std::string> before = Tree(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Vyrpack(c.arguments), 1);
    EXPECT_EQ(errors_, "vyrpack: " + c.message + "\n");
    EXPECT_EQ(Tree(root_), before);
    EXPECT_EQ(ReadBytes(At("A.TXT")), "text a");
    EXPECT_EQ(ReadBytes(At("prog")), "PROGRAM");
  }
  // An earlier installer is replaced.
  ASSERT_EQ(Vyrpack({program, At("out.exe"), At("A.TXT"), At("INSTALL2.CMD")}), 0) << errors_;
  ASSERT_EQ(Vyrpack({program, At("out.exe"), At("B.TXT"), At("INSTALL2.CMD")}), 0) << errors_;
  EXPECT_EQ(ReadBytes(At("out.exe")),
            "PROGRAM" + std::string(4096 - 7, '\0') + "text bscript" +
                Slots({Slot("B.TXT", 6, 4096), Slot("INSTALL2.CMD", 6, 4102)}));
}

TEST_F(PayloadPackerTest, MissingFolderScriptIsAWarningOnlyForAnInstallerMade) {
  WriteBytes(At("prog"), "PROGRAM");
  WriteBytes(At("A.TXT"), "a");
  EXPECT_EQ(Vyrpack({"--program", At("prog"), At("out.exe"), At("A.TXT")}), 0);
  EXPECT_EQ(errors_, kNoScriptWarning);
  EXPECT_EQ(output_, "");
  EXPECT_TRUE(std::filesystem::exists(At("out.exe")));
  std::filesystem::remove(At("out.exe"));
  EXPECT_EQ(Vyrpack({"--program", At("noprog"), At("out.exe"), At("A.TXT")}), 1);
  EXPECT_EQ(errors_, "vyrpack: " + At("noprog") + ": No such file or directory\n");
}

TEST_F(PayloadPackerTest, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    EXPECT_EQ(Vyrpack({option}), 0);
    EXPECT_TRUE(output_.starts_with("usage: vyrpack [--program IMAGE] OUTPUT FILE...\n"))
        << output_;
    EXPECT_EQ(errors_, "");
  }
  EXPECT_EQ(Vyrpack({"--version"}), 0);
  EXPECT_EQ(output_, "VYR 3.15\n");
  EXPECT_EQ(errors_, "");
}

// An argument of any length is named by its start and its length, and the
// message stays one short line.
TEST_F(PayloadPackerTest, LongArgumentsAreShortenedInMessages) {
  WriteBytes(At("prog"), "PROGRAM");
  const std::string longName(100000, 'n');
  const std::string shown = std::string(60, 'n') + "\u2026(100000 bytes)";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"--program", At("prog"), At("out.exe"), longName},
       1,
       "vyrpack: " + shown + ": not an 8.3 file name"},
      {{"--" + longName, At("out.exe"), At("prog")},
       2,
       "vyrpack: unknown option --" + std::string(58, 'n') + "\u2026(100002 bytes)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Vyrpack(c.arguments), c.exitCode);
    EXPECT_EQ(errors_.substr(0, errors_.find('\n')), c.firstLine);
    EXPECT_LT(errors_.size(), 1000u);
  }
  EXPECT_FALSE(std::filesystem::exists(At("out.exe")));
}

TEST_F(PayloadPackerTest, ProgramOptionWithoutValueIsAUsageErrorThatSaysSo) {
  WriteBytes(At("A.TXT"), "a");
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {At("out.exe"), At("A.TXT"), "--program"}, {"--program=", At("out.exe"), At("A.TXT")}}) {
    EXPECT_EQ(Vyrpack(arguments), 2);
    EXPECT_TRUE(
        errors_.starts_with("vyrpack: --program needs a value: the installer program image\n"
                            "usage: vyrpack [--program IMAGE] OUTPUT FILE..."))
        << errors_;
  }
  EXPECT_FALSE(std::filesystem::exists(At("out.exe")));
}

// A signal that ends vyrpack while it writes takes the half-built file with
// it. The signal is sent as soon as the temporary file appears.
TEST_F(PayloadPackerTest, SignalWhileWritingLeavesNoTemporaryFile) {
  WriteBytes(At("prog"), "PROGRAM");
  WriteBytes(At("INSTALL2.CMD"), "script");
  { std::ofstream big(At("BIG.DAT")); }
  std::filesystem::resize_file(At("BIG.DAT"), 1024ull * 1024 * 1024);  // sparse
  const std::vector<std::string> before = Tree(root_);
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(signalNumber);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, root_.c_str(), IN_CREATE), 0);
    const std::string program = "--program=" + At("prog");
    const std::string vyrpack = VYR_TEST_VYRPACK;
    const std::string output = At("out.exe");
    const std::string big = At("BIG.DAT");
    const std::string script = At("INSTALL2.CMD");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_DFL);
      execl(vyrpack.c_str(), vyrpack.c_str(), program.c_str(), output.c_str(), big.c_str(),
            script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    alignas(inotify_event) char events[4096];
    bool sent = false;
    while (!sent) {
      const ssize_t got = read(watch, events, sizeof events);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && std::string(event->name).starts_with("out.exe.")) {
          kill(child, signalNumber);
          sent = true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    close(watch);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(Tree(root_), before);
  }
}

TEST_F(PayloadPackerTest, DefaultProgramIsTheOneBesideVyrpack) {
  std::filesystem::create_directories(At("bin"));
  std::filesystem::copy_file(VYR_TEST_VYRPACK, At("bin/vyrpack"));
  std::filesystem::permissions(At("bin/vyrpack"), std::filesystem::perms::owner_all);
  WriteBytes(At("A.TXT"), "a");

  EXPECT_EQ(Vyrpack({At("out.exe"), At("A.TXT")}, At("bin/vyrpack")), 1);
  EXPECT_EQ(errors_,
            "vyrpack: no vyrinst-program or VYRINST beside vyrpack; give --program IMAGE\n");
  EXPECT_FALSE(std::filesystem::exists(At("out.exe")));

  WriteBytes(At("bin/vyrinst-program"), "THE PROGRAM");
  ASSERT_EQ(Vyrpack({At("out.exe"), At("A.TXT")}, At("bin/vyrpack")), 0) << errors_;
  EXPECT_EQ(ReadBytes(At("out.exe")),
            "THE PROGRAM" + std::string(4096 - 11, '\0') + "a" + Slots({Slot("A.TXT", 1, 4096)}));
}

TEST(StoredNameTest, EightDotThreeNamesInUpperCase) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"readme.txt", "README.TXT"},
      {"/some/dir/Install2.Cmd", "INSTALL2.CMD"},
      {"A", "A"},
      {"abcdefgh.abc", "ABCDEFGH.ABC"},
      {"$~!#%&'()-@^_`{}.X", std::nullopt},  // base longer than 8
      {"$~!#%&'(.)-@", "$~!#%&'(.)-@"},
      {"abcdefghi", std::nullopt},
      {"a.abcd", std::nullopt},
      {"a.", std::nullopt},
      {".profile", std::nullopt},
      {"a.b.c", std::nullopt},
      {"a b.txt", std::nullopt},
      {"a+b.txt", std::nullopt},
      {"a;b", std::nullopt},
      {"a\\b", std::nullopt},
      {"\xC3\xA4.txt", std::nullopt},
      {"", std::nullopt},
      {"dir/", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(StoredName(path), expected) << path;
}

}  // namespace
}  // namespace vyr::installer
