#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/system.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

using testing::EnvironmentSetting;

// A command processor stand-in that writes its arguments, one a line, and
// its current directory into a file, then ends with exit code 7.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$0.log\"\n"
    "pwd >> \"$0.log\"\n"
    "exit 7\n";

class CommandProcessorTest : public testing::TempDirectoryTest {
 protected:
  CommandProcessorTest() {
    std::filesystem::create_directories(At("Install/Vyr"));
    std::filesystem::create_directory(At("bin"));
    std::filesystem::current_path(At("Install/Vyr"));
  }
  void WriteScript(const std::string& path, const char* text, bool executable) {
    WriteBytes(path, text);
    std::filesystem::permissions(
        path, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
  }
  EnvironmentSetting comspec_{"COMSPEC", std::nullopt};
  EnvironmentSetting path_{"PATH", At("bin")};
};

TEST_F(CommandProcessorTest, RunsComspecWithSlashCAndTheCommandUntouched) {
  WriteScript(At("bin/shell"), kRecorder, true);
  comspec_.Set(At("bin/shell"));
  EXPECT_EQ(RunCommandProcessor("INSTALL2.CMD"), 7);
  EXPECT_EQ(ReadBytes(At("bin/shell.log")), "/c\nINSTALL2.CMD\n" + At("Install/Vyr") + "\n");
  // No shell of ours comes between: blanks and metacharacters arrive as typed.
  EXPECT_EQ(RunCommandProcessor("echo $HOME; exit 1 > x"), 7);
  EXPECT_EQ(ReadBytes(At("bin/shell.log")),
            "/c\necho $HOME; exit 1 > x\n" + At("Install/Vyr") + "\n");
}

TEST_F(CommandProcessorTest, FindsCmdExeAlongThePath) {
  std::filesystem::create_directory(At("empty"));
  WriteScript(At("bin/Cmd.Exe"), kRecorder, true);
  path_.Set(At("empty") + ":" + At("bin"));
  EXPECT_EQ(RunCommandProcessor("INSTALL2.CMD"), 7);
  EXPECT_EQ(ReadBytes(At("bin/Cmd.Exe.log")), "/c\nINSTALL2.CMD\n" + At("Install/Vyr") + "\n");
}

TEST_F(CommandProcessorTest, FallsBackToTheShell) {
  // Not executable and in lower case: the shell runs it from the current directory.
  WriteScript(At("Install/Vyr/install2.cmd"), "pwd > ran.txt\nexit 3\n", false);
  EXPECT_EQ(RunCommandProcessor("INSTALL2.CMD"), 3);
  EXPECT_EQ(ReadBytes(At("Install/Vyr/ran.txt")), At("Install/Vyr") + "\n");
  // Named with the drive of another directory, it runs from there by its full path.
  std::filesystem::create_directory(At("Other"));
  WriteScript(At("Other/RUN.CMD"), "exit 4\n", false);
  drives_.Set("C=/;D=" + At("Other"));
  EXPECT_EQ(RunCommandProcessor("D:RUN.CMD"), 4);
  EXPECT_EQ(RunCommandProcessor("exit 5"), 5);
  EXPECT_EQ(RunCommandProcessor("kill -TERM $$"), 128 + 15);
}

TEST_F(CommandProcessorTest, NothingToStartGivesMinusOne) {
  comspec_.Set(At("bin/missing"));
  EXPECT_EQ(RunCommandProcessor("INSTALL2.CMD"), -1);
}

TEST(SystemTest, EnvironmentErrorTextsAndClock) {
  EnvironmentSetting setting("VYR_TEST_SETTING", "C:\\VYR\\");
  EXPECT_EQ(GetEnvironment("VYR_TEST_SETTING"), "C:\\VYR\\");
  EXPECT_EQ(GetEnvironment("VYR_TEST_UNSET_SETTING"), std::nullopt);

  EXPECT_EQ(ErrorText(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(ErrorText(EACCES), std::strerror(EACCES));
  EXPECT_FALSE(ErrorText(123456).empty());

  SetClockForTesting([] { return DateTime{1997, 11, 30, 3, 15, 0, 0}; });
  EXPECT_EQ(Now().year, 1997);
  EXPECT_EQ(Now().dayOfWeek, 0);
  SetClockForTesting({});
  EXPECT_GE(Now().year, 2024);
}

}  // namespace
}  // namespace vyr::platform
