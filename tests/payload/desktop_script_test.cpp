// INSTALL2.CMD as the build puts it into the payload, run with /bin/sh in a
// scratch tree: a home directory, an installation directory whose name has
// blanks and shell and launcher metacharacters, and a directory outside
// both that the script must leave alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::payload_test {
namespace {

using vyr::testing::ChildResult;
using vyr::testing::ReadBytes;
using vyr::testing::RunChild;
using vyr::testing::ScratchDirectory;

namespace fs = std::filesystem;

const fs::path kPayloadDir = VYR_PAYLOAD_DIR;
const std::string kInstallDirName = R"(inst dir $x "q" 'a' b\s %p `t`)";
const std::vector<std::string> kPrograms = {"VYRINST", "VYRPACK", "VYRUTIL", "VYRCFG"};

// Everything below a directory: type, permission bits, contents or link target.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const fs::path& root) {
  Snapshot snapshot;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    const fs::file_status status = fs::symlink_status(path);
    std::string entry = std::to_string(static_cast<int>(status.permissions()) & 07777) + " ";
    if (fs::is_symlink(status)) {
      entry += "link " + fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
      entry += "directory";
    } else {
      // Long files by size and hash, so that a failure report stays readable.
      const std::string bytes = ReadBytes(path);
      entry += bytes.size() <= 400 ? "file " + bytes
                                   : "file of " + std::to_string(bytes.size()) + " bytes, hash " +
                                         std::to_string(std::hash<std::string>{}(bytes));
    }
    snapshot[path.lexically_relative(root).string()] = entry;
  }
  return snapshot;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void WriteScript(const fs::path& path, const std::string& text) {
  WriteText(path, "#!/bin/sh\n" + text);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

class DesktopScript : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    root_ = scratch_.Path();
    // The expected launcher lines below spell the root out unescaped.
    ASSERT_EQ(root_.string().find_first_not_of(
                  "/abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"),
              std::string::npos)
        << "temporary directory with special characters: " << root_;
    home_ = root_ / "home";
    install_ = root_ / kInstallDirName;
    fs::create_directories(home_ / ".config");
    fs::create_directories(install_);
    fs::create_directories(root_ / "outside");
    fs::create_directories(root_ / "bin");
    fs::copy_file(kPayloadDir / "INSTALL2.CMD", install_ / "INSTALL2.CMD");
    WriteText(install_ / "VYR.DOC", "manual\r\n");
    WriteText(install_ / "VYRPACK.DOC", "packer manual\r\n");
    // Neither a program nor used by the script: stays as it is.
    WriteText(install_ / "VYR.ICO", "icon");
    for (const std::string& program : kPrograms) WriteText(install_ / program, "program\n");
    // Without a desktop of its own, xdg-user-dir fails, so that the
    // script reads user-dirs.dirs itself.
    WriteScript(root_ / "bin" / "xdg-user-dir", "exit 1\n");
    WriteText(home_ / ".config" / "user-dirs.dirs",
              "# written by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n");
  }

  std::vector<std::string> Environment(bool withHome = true) const {
    std::vector<std::string> environment = {
        "PATH=" + (root_ / "bin").string() + ":/usr/bin:/bin",
        "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
    };
    if (withHome) environment.push_back("HOME=" + home_.string());
    return environment;
  }

  ChildResult Run(bool withHome = true) const {
    return RunChild("/bin/sh", {"INSTALL2.CMD"},
                    {.directory = install_, .environment = Environment(withHome)});
  }

  fs::path Folder() const { return home_ / R"(My "Desk")" / "VYR 3.15"; }

  ScratchDirectory scratch_{"vyr-payload-"};
  fs::path root_;
  fs::path home_;
  fs::path install_;
};

TEST_F(DesktopScript, MakesTheFolderWithLaunchersAndTouchesNothingElse) {
  const Snapshot before = Take(root_);
  const ChildResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Folder: " + Folder().string()), std::string::npos) << run.output;

  // The installation directory as a string value of a desktop entry, and
  // as a quoted Exec argument that is then escaped as a string once more.
  const std::string inst = install_.string();
  const std::string escaped = root_.string() + R"(/inst dir $x "q" 'a' b\\s %p `t`)";
  const std::string quoted = root_.string() + R"(/inst dir \\$x \\"q\\" 'a' b\\\\s %%p \\`t\\`)";

  Snapshot expected = before;
  for (const std::string& program : kPrograms)
    expected[kInstallDirName + "/" + program] = "493 file program\n";
  const std::string folder = R"(home/My "Desk"/VYR 3.15)";
  expected[R"(home/My "Desk")"] = "493 directory";
  expected[folder] = "493 directory";
  expected[folder + "/VYR 3.15 Directory.desktop"] =
      "493 file [Desktop Entry]\nType=Application\nVersion=1.0\nName=VYR 3.15 Directory\n"
      "Comment=Opens the directory into which VYR was installed\n"
      "Exec=xdg-open \"" +
      quoted + "\"\nIcon=" + escaped + "/VYR.ICO\nTerminal=false\n";
  // The editor runs in a terminal, in the installation directory.
  expected[folder + "/VYR 3.15 Configuration.desktop"] =
      "493 file [Desktop Entry]\nType=Application\nVersion=1.0\nName=VYR 3.15 Configuration\n"
      "Comment=Edits the VYR configuration with VYRCFG\n"
      "Exec=\"" +
      quoted + "/VYRCFG\"\nPath=" + escaped + "\nIcon=" + escaped + "/VYRCFG.ICO\nTerminal=true\n";
  expected[folder + "/VYR 3.15 Manual.txt"] = "511 link " + inst + "/VYR.DOC";
  expected[folder + "/VYR 3.15 Packer Manual.txt"] = "511 link " + inst + "/VYRPACK.DOC";
  EXPECT_EQ(Take(root_), expected);
}

TEST_F(DesktopScript, SecondRunLeavesTheSameTree) {
  const ChildResult first = Run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const Snapshot once = Take(root_);
  const ChildResult second = Run();
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(Take(root_), once);
}

TEST_F(DesktopScript, ReplacesOnlyItsOwnFiles) {
  ASSERT_EQ(Run().exitCode, 0);
  WriteText(Folder() / "NOTES.TXT", "the user's own file\n");
  fs::remove(install_ / "VYRPACK.DOC");
  const ChildResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(fs::symlink_status(Folder() / "VYR 3.15 Packer Manual.txt")));
  EXPECT_TRUE(fs::is_symlink(Folder() / "VYR 3.15 Manual.txt"));
  EXPECT_TRUE(fs::is_regular_file(Folder() / "VYR 3.15 Directory.desktop"));
  EXPECT_EQ(ReadBytes(Folder() / "NOTES.TXT"), "the user's own file\n");
}

TEST_F(DesktopScript, LeavesADirectoryInThePlaceOfItsOwnFileAlone) {
  fs::create_directories(Folder() / "VYR 3.15 Manual.txt");
  WriteText(Folder() / "VYR 3.15 Manual.txt" / "KEEP.TXT", "kept\n");
  const ChildResult run = Run();
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("is a directory; it is left alone."), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(Folder() / "VYR 3.15 Manual.txt" / "KEEP.TXT"), "kept\n");
}

TEST_F(DesktopScript, TakesTheDesktopFromXdgUserDir) {
  WriteScript(root_ / "bin" / "xdg-user-dir", "echo \"$HOME/Bureau\"\n");
  const ChildResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(home_ / "Bureau" / "VYR 3.15" / "VYR 3.15 Directory.desktop"));
  EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(DesktopScript, WithoutUserDirsUsesDesktopInHome) {
  fs::remove(home_ / ".config" / "user-dirs.dirs");
  const ChildResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(home_ / "Desktop" / "VYR 3.15" / "VYR 3.15 Manual.txt"));
}

// Each refusal ends with a non-zero code before anything is changed, the
// execute bits of the programs included.
TEST_F(DesktopScript, RefusesWithoutHomeOrWithADesktopOutsideHome) {
  struct Case {
    const char* name;
    std::string userDirs;  // empty: HOME is not set
    bool linkOut;          // home/Link is a link to ../outside
  };
  const std::vector<Case> cases = {
      {"HOME not set", "", false},
      {"absolute desktop outside", "XDG_DESKTOP_DIR=\"" + (root_ / "outside").string() + "\"\n",
       false},
      {"climbing out of HOME", "XDG_DESKTOP_DIR=\"$HOME/../outside/Desk\"\n", false},
      {"link out of HOME", "XDG_DESKTOP_DIR=\"$HOME/Link/Desk\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.linkOut) fs::create_directory_symlink("../outside", home_ / "Link");
    if (!c.userDirs.empty()) WriteText(home_ / ".config" / "user-dirs.dirs", c.userDirs);
    const Snapshot before = Take(root_);
    const ChildResult run = Run(!c.userDirs.empty());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("No desktop folder was made."), std::string::npos) << run.output;
    EXPECT_EQ(Take(root_), before);
    if (c.linkOut) fs::remove(home_ / "Link");
  }
}

}  // namespace
}  // namespace vyr::payload_test
