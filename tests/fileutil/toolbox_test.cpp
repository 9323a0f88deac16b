// The Toolbox's file operations on real files in a scratch directory
// (mapped as drive C:), its switch lists, product names and bit services.

#include "fileutil/toolbox.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/file.hpp"
#include "platform/path.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::fileutil {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// A scratch directory as drive C:, current while the test runs, and a
// Toolbox whose messages are collected.
class ToolboxTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in the order written here: scratch_ comes first,
  // so Root() is ready for the drive mapping, and messages_ exists before toolbox_ gets a sink
  // that writes to it. Moving the fields would break this.
  ToolboxTest()
      : drives_("VYR_DRIVES", "C=" + scratch_.Root()),
        toolbox_([this](std::string_view text, int level) {
          messages_.push_back(std::to_string(level) + " " + std::string(text));
        }) {
    // Drives count from 1 for A:, so 3 is C:.
    platform::SetCurrentDrive(3);
    // EXPECT, because the ASSERT macros return from the function and so cannot stand in a
    // constructor.
    EXPECT_TRUE(platform::ChangeDirectory("C:\\"));
  }
  // Runs before the members are destroyed, so Root() is still valid. It brings the process back
  // out of a subdirectory such as WORK or TREE that the test made current.
  ~ToolboxTest() override { fs::current_path(scratch_.Root()); }

  std::string At(const std::string& name) const { return scratch_.At(name); }
  // Takes a local calendar time with the month from 1 to 12. A failed assertion here ends just
  // this helper; the calling test goes on.
  static void SetModified(const std::string& path, int year, int month, int day, int hour,
                          int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether daylight saving holds on that date; a fixed 0 could move the
    // hour by one.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // The result counts years from 1900 and months from 0: November 1997 reads as 97 and 10. Both
  // helpers use local time, so the comparison does not depend on the time zone.
  static std::tm ModifiedOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    return local;
  }
  // Names in a host directory, sorted.
  static std::vector<std::string> Listing(const std::string& directory) {
    // Directory order is unspecified, hence the sort. Dot files are included, so hidden files and
    // leftovers of a copy show up in the comparisons.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScratchDirectory scratch_{"vyr-toolbox-"};
  testing::EnvironmentSetting drives_;
  std::vector<std::string> messages_;
  Toolbox toolbox_;
};

// The factor 7 alone would repeat every 256 bytes; i / 256 shifts each further block by one. Byte
// 0 is 0 and byte 256 is (1792 + 1) & 0xFF = 1, so a block copied twice or to the wrong place is
// noticed.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

TEST_F(ToolboxTest, CopyFileKeepsBytesAndStamp) {
  for (const std::size_t size : {std::size_t{10000}, std::size_t{0}, std::size_t{4096}}) {
    WriteBytes(At("SOURCE.DAT"), Pattern(size));
    // Must follow the write, which sets the time to now.
    SetModified(At("SOURCE.DAT"), 1997, 11, 30, 3, 15, 0);
    // For the empty source the whole old text has to go; a copy that wrote over the target without
    // shortening it would leave a tail.
    WriteBytes(At("TARGET.DAT"), "old contents, longer than nothing");
    // The lower-case name has to find the existing TARGET.DAT; a separate target.dat would appear
    // in the listing below.
    ASSERT_TRUE(toolbox_.CopyFile("C:\\SOURCE.DAT", "target.dat")) << size;
    EXPECT_EQ(ReadBytes(At("TARGET.DAT")), Pattern(size));
    const std::tm stamp = ModifiedOf(At("TARGET.DAT"));
    EXPECT_EQ(stamp.tm_year, 97);
    EXPECT_EQ(stamp.tm_mon, 10);
    EXPECT_EQ(stamp.tm_mday, 30);
    EXPECT_EQ(stamp.tm_hour, 3);
    EXPECT_EQ(stamp.tm_min, 15);
  }
  EXPECT_EQ(Listing(scratch_.Root()), (std::vector<std::string>{"SOURCE.DAT", "TARGET.DAT"}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(toolbox_.ErrorCount(), 0);
}

TEST_F(ToolboxTest, CopyFileKeepsTheTargetsPermissions) {
  WriteBytes(At("SOURCE.DAT"), "public");
  chmod(At("SOURCE.DAT").c_str(), 0644);
  WriteBytes(At("PRIVATE.DAT"), "private");
  chmod(At("PRIVATE.DAT").c_str(), 0600);
  ASSERT_TRUE(toolbox_.CopyFile("SOURCE.DAT", "PRIVATE.DAT"));
  struct stat info {};
  ASSERT_EQ(stat(At("PRIVATE.DAT").c_str(), &info), 0);
  // The mask drops the file type bits. The mode is still the target's 0600, not the source's 0644,
  // so the copied bytes are no more widely readable than the old ones.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadBytes(At("PRIVATE.DAT")), "public");
}

// The copy is made beside the target under names of this process that a
// link may already stand at: such a link is passed over, never followed.
TEST_F(ToolboxTest, CopyFileNeverWritesThroughALinkBesideTheTarget) {
  WriteBytes(At("SOURCE.DAT"), "copied");
  WriteBytes(At("VICTIM"), "not ours");
  const std::string pid = std::to_string(getpid());
  // Four names are taken, the plain one and those numbered 1 to 3, so the copy has to get past
  // several collisions in a row.
  for (const std::string& name : {"TARGET.DAT." + pid + ".$$$", "TARGET.DAT." + pid + ".1.$$$",
                                  "TARGET.DAT." + pid + ".2.$$$", "TARGET.DAT." + pid + ".3.$$$"}) {
    ASSERT_EQ(symlink(At("VICTIM").c_str(), At(name).c_str()), 0);
  }
  ASSERT_TRUE(toolbox_.CopyFile("SOURCE.DAT", "TARGET.DAT"));
  EXPECT_EQ(ReadBytes(At("TARGET.DAT")), "copied");
  EXPECT_EQ(ReadBytes(At("VICTIM")), "not ours");
}

TEST_F(ToolboxTest, CopyFileOntoItselfKeepsTheFile) {
  WriteBytes(At("SAME.DAT"), Pattern(5000));
  // Both names lead to one file. Truncating the target before reading the source would lose all
  // 5000 bytes.
  EXPECT_TRUE(toolbox_.CopyFile("SAME.DAT", "same.dat"));
  EXPECT_EQ(ReadBytes(At("SAME.DAT")), Pattern(5000));
}

TEST_F(ToolboxTest, CopyFileFailuresLeaveTheTargetAndAreCounted) {
  WriteBytes(At("TARGET.DAT"), "keep me");
  EXPECT_FALSE(toolbox_.CopyFile("MISSING.DAT", "TARGET.DAT"));
  EXPECT_EQ(ReadBytes(At("TARGET.DAT")), "keep me");

  WriteBytes(At("SOURCE.DAT"), "new");
  // The directory stays writable, so a rename over the target would succeed; the refusal has to
  // come from looking at the target's own mode.
  chmod(At("TARGET.DAT").c_str(), 0444);
  EXPECT_FALSE(toolbox_.CopyFile("SOURCE.DAT", "TARGET.DAT"));
  EXPECT_EQ(ReadBytes(At("TARGET.DAT")), "keep me");
  fs::create_directory(At("SUB"));
  EXPECT_FALSE(toolbox_.CopyFile("SOURCE.DAT", "SUB"));

  EXPECT_EQ(messages_, (std::vector<std::string>{
                           "-1 ! [COPYFILE] Could not open source file 'MISSING.DAT' - (No such "
                           "file or directory)",
                           "-1 ! [COPYFILE] Could not open target file 'TARGET.DAT' - "
                           "(Permission denied)",
                           "-1 ! [COPYFILE] Could not open target file 'SUB' - (Is a directory)",
                       }));
  // Drops the "-1 " that the fixture's sink puts before the text.
  EXPECT_EQ(toolbox_.MessageText(), messages_.back().substr(3));
  EXPECT_EQ(toolbox_.ErrorCount(), 3);
  EXPECT_EQ(Listing(scratch_.Root()),
            (std::vector<std::string>{"SOURCE.DAT", "SUB", "TARGET.DAT"}));
}

// Neither end of a copy may be a FIFO or a device: the copy would never
// end, or would not write a file.
TEST_F(ToolboxTest, CopyFileTakesRegularFilesOnly) {
  // Opening a FIFO in the ordinary way waits for the other end, and nobody opens it here: a copy
  // that did so would hang the test.
  ASSERT_EQ(mkfifo(At("PIPE").c_str(), 0600), 0);
  WriteBytes(At("SOURCE.DAT"), "bytes");
  EXPECT_FALSE(toolbox_.CopyFile("PIPE", "TARGET.DAT"));
  EXPECT_FALSE(toolbox_.CopyFile("/dev/zero", "TARGET.DAT"));
  EXPECT_FALSE(toolbox_.CopyFile("SOURCE.DAT", "PIPE"));
  EXPECT_EQ(messages_,
            (std::vector<std::string>{
                "-1 ! [COPYFILE] Could not open source file 'PIPE' - (not a regular file)",
                "-1 ! [COPYFILE] Could not open source file '/dev/zero' - (not a "
                "regular file)",
                "-1 ! [COPYFILE] Could not open target file 'PIPE' - (not a regular file)",
            }));
  EXPECT_EQ(Listing(scratch_.Root()), (std::vector<std::string>{"PIPE", "SOURCE.DAT"}));
}

TEST_F(ToolboxTest, MessageTextIsCutTo100Characters) {
  const std::string longName(120, 'X');
  // The text before the name takes 41 characters, so 59 of the 120 X's remain and the closing
  // quote and the reason are cut off.
  EXPECT_FALSE(toolbox_.CopyFile(longName, "TARGET.DAT"));
  EXPECT_EQ(toolbox_.MessageText(),
            ("! [COPYFILE] Could not open source file '" + longName).substr(0, 100));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "-1 " + toolbox_.MessageText());
}

// A disk that fills up in the middle of the copy: the file size limit of a
// child process makes the write fail after 8192 bytes.
TEST_F(ToolboxTest, CopyFileThatRunsOutOfRoomKeepsTheOldTarget) {
  WriteBytes(At("BIG.DAT"), Pattern(20000));
  WriteBytes(At("TARGET.DAT"), "the old target");
  // The limit is set in a child because a lowered hard limit would stay with the test process and
  // hamper later tests.
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal kills the process; ignored, the write fails with an error that
    // CopyFile can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string seen;
    Toolbox toolbox([&seen](std::string_view text, int) { seen = text; });
    const bool copied = toolbox.CopyFile("BIG.DAT", "TARGET.DAT");
    const bool told =
        seen == "! [COPYFILE] Could not write target file 'TARGET.DAT' - (File too large)";
    // _exit leaves without running destructors or exit handlers, so the child does not tear down
    // the fixture the parent still uses. Status 0 means the copy failed, gave the expected message
    // and counted one error.
    _exit(!copied && told && toolbox.ErrorCount() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(At("TARGET.DAT")), "the old target");
  // The partial copy is gone as well.
  EXPECT_EQ(Listing(scratch_.Root()), (std::vector<std::string>{"BIG.DAT", "TARGET.DAT"}));
}

TEST_F(ToolboxTest, ApplyFileListCopiesAndDeletesTheNamedFiles) {
  fs::create_directories(At("BBS"));
  fs::create_directories(At("WORK"));
  WriteBytes(At("BBS/ONE.TXT"), "one");
  WriteBytes(At("BBS/TWO.TXT"), "two");
  WriteBytes(At("BBS/OTHER.DOC"), "doc");
  WriteBytes(At("BBS/.HIDDEN.TXT"), "hidden");
  // Covers a comment, an empty line, a pattern with spaces around it, and a last line without a
  // line end. That last line is a comment too, so OTHER.DOC is not copied.
  WriteBytes(At("LIST.TXT"), "; the files to copy\r\n\r\n   C:\\BBS\\*.TXT   \r\n;C:\\BBS\\*.DOC");
  // The list names the sources; the current directory is where mode 0 puts the copies and mode 1
  // deletes.
  ASSERT_TRUE(platform::ChangeDirectory("C:\\WORK"));
  toolbox_.ApplyFileList("C:\\LIST.TXT", 0);
  EXPECT_EQ(Listing(At("WORK")), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(ReadBytes(At("WORK/TWO.TXT")), "two");

  WriteBytes(At("WORK/KEEP.TXT"), "keep");
  toolbox_.ApplyFileList("C:\\LIST.TXT", 2);  // no such mode: nothing
  EXPECT_EQ(Listing(At("WORK")).size(), 3u);
  // KEEP.TXT fits *.TXT but stays: the names to delete come from the files found in BBS, not from
  // the pattern applied to WORK. The files in BBS itself remain.
  toolbox_.ApplyFileList("C:\\LIST.TXT", 1);
  EXPECT_EQ(Listing(At("WORK")), (std::vector<std::string>{"KEEP.TXT"}));
  EXPECT_EQ(Listing(At("BBS")).size(), 4u);
  toolbox_.ApplyFileList("C:\\MISSING.TXT", 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ToolboxTest, DeleteMatchingTakesReadOnlyFilesButNoLinkTargets) {
  fs::create_directories(At("AREA"));
  fs::create_directories(At("OUTSIDE"));
  WriteBytes(At("AREA/A.BAK"), "a");
  WriteBytes(At("AREA/B.BAK"), "b");
  chmod(At("AREA/B.BAK").c_str(), 0444);
  WriteBytes(At("AREA/C.TXT"), "c");
  WriteBytes(At("AREA/.D.BAK"), "hidden");
  WriteBytes(At("OUTSIDE/PRECIOUS.BAK"), "precious");
  // chmod follows links, so making LINK.BAK writable before deleting it would change the mode of
  // this file instead.
  chmod(At("OUTSIDE/PRECIOUS.BAK").c_str(), 0444);
  fs::create_symlink(At("OUTSIDE/PRECIOUS.BAK"), At("AREA/LINK.BAK"));
  toolbox_.DeleteMatching("C:\\AREA\\*.bak");
  EXPECT_EQ(Listing(At("AREA")), (std::vector<std::string>{".D.BAK", "C.TXT"}));
  EXPECT_EQ(ReadBytes(At("OUTSIDE/PRECIOUS.BAK")), "precious");
  struct stat info {};
  stat(At("OUTSIDE/PRECIOUS.BAK").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0444u);  // its read-only state untouched
}

TEST_F(ToolboxTest, DeleteTreeEmptiesTheTreeAndStaysInsideIt) {
  fs::create_directories(At("TREE/SUB/DEEPER"));
  fs::create_directories(At("TREE/KEPT"));
  fs::create_directories(At("OUTSIDE/DIR"));
  WriteBytes(At("TREE/ROOT.TXT"), "r");
  WriteBytes(At("TREE/SUB/FILE.TXT"), "f");
  WriteBytes(At("TREE/SUB/DEEPER/RO.TXT"), "ro");
  chmod(At("TREE/SUB/DEEPER/RO.TXT").c_str(), 0444);
  WriteBytes(At("TREE/KEPT/.HIDDEN"), "h");
  WriteBytes(At("TREE/KEPT/GONE.TXT"), "g");
  WriteBytes(At("OUTSIDE/DIR/PRECIOUS.TXT"), "p");
  WriteBytes(At("OUTSIDE/FILE.TXT"), "p");
  fs::create_directory_symlink(At("OUTSIDE/DIR"), At("TREE/DIRLINK"));
  fs::create_symlink(At("OUTSIDE/FILE.TXT"), At("TREE/FILELINK.TXT"));
  // DeleteTree takes no path: it empties the current directory, so this step decides what is
  // deleted.
  ASSERT_TRUE(platform::ChangeDirectory("C:\\TREE"));
  const std::string before = platform::CurrentDirectory();
  toolbox_.DeleteTree();
  EXPECT_EQ(platform::CurrentDirectory(), before);
  // KEPT survives because its hidden file is not deleted and a directory that is not empty cannot
  // be removed. Both links are gone, while what they point to is checked below.
  EXPECT_EQ(Listing(At("TREE")), (std::vector<std::string>{"KEPT"}));
  EXPECT_EQ(Listing(At("TREE/KEPT")), (std::vector<std::string>{".HIDDEN"}));
  EXPECT_EQ(Listing(At("OUTSIDE/DIR")), (std::vector<std::string>{"PRECIOUS.TXT"}));
  EXPECT_EQ(ReadBytes(At("OUTSIDE/FILE.TXT")), "p");
}

TEST_F(ToolboxTest, ChangeToDirectoryNeedsADriveLetter) {
  fs::create_directories(At("VYR/WORK"));
  fs::create_directories(At("D"));
  testing::EnvironmentSetting drives("VYR_DRIVES", "C=" + scratch_.Root() + ";D=" + At("D"));
  toolbox_.ChangeToDirectory("C:\\vyr\\work\\");
  // The path is made canonical because the scratch directory may itself be reached through a link.
  EXPECT_EQ(platform::CurrentDirectory(), fs::canonical(At("VYR/WORK")).string());
  // The directory exists on C:, so staying in WORK shows that the missing letter decides, not a
  // failed lookup.
  toolbox_.ChangeToDirectory("\\VYR\\");  // no drive letter: nothing happens
  toolbox_.ChangeToDirectory("");
  EXPECT_EQ(platform::CurrentDirectory(), fs::canonical(At("VYR/WORK")).string());
  toolbox_.ChangeToDirectory("c:\\");
  EXPECT_EQ(platform::CurrentDirectory(), fs::canonical(scratch_.Root()).string());
  toolbox_.ChangeToDirectory("d:\\");
  EXPECT_EQ(platform::CurrentDrive(), 4);
  EXPECT_EQ(platform::CurrentDirectory(), fs::canonical(At("D")).string());
  // The current drive outlasts this test's mapping of D:, so it goes back to C: first.
  platform::SetCurrentDrive(3);
}

TEST_F(ToolboxTest, HasFreeSpaceAsksTheDriveOfThePath) {
  EXPECT_TRUE(Toolbox::HasFreeSpace(0, "C:\\"));
  // Without a drive letter the current drive is asked.
  EXPECT_TRUE(Toolbox::HasFreeSpace(1024, ""));
  EXPECT_TRUE(Toolbox::HasFreeSpace(-5, "anything.txt"));
  // Even a need of 0 bytes fails when the drive cannot be asked.
  EXPECT_FALSE(Toolbox::HasFreeSpace(0, "Q:\\"));  // not mapped
}

TEST(ToolboxNamesTest, IsProductFile) {
  struct Case {
    const char* name;
    bool product;
  };
  // Case matters, and the known name may stand inside a longer one: MYCONFIG.VYR counts,
  // config.vyr does not. Directory names are not looked at.
  const Case cases[] = {
      {"CONFIG", true},
      {"C:\\X\\LISTS.VYR", true},
      {"config.vyr", false},
      {"MYCONFIG.VYR", true},
      {"TRASH.CTL", true},
      {"TRASH", false},
      {"C:\\CONFIG.VYR\\X.TXT", false},
      {"USERMSGS.VYR", true},
      {"README.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Toolbox::IsProductFile(c.name), c.product) << c.name;
}

TEST(ToolboxSwitchTest, NumberListsOfASwitch) {
  struct Case {
    std::vector<std::string> arguments;
    std::int32_t number;
    int result;
  };
  // 1 is selected, 0 not selected, -1 a switch without its opening bracket. With no arguments
  // after the program name every number asked here is selected, and number 0 is selected by the
  // switch being there. An upper bound too large for 32 bits still covers 2147483647.
  const std::vector<Case> cases = {
      {{"VYR", "lists[1,3,5-9]"}, 1, 1},
      {{"VYR", "lists[1,3,5-9]"}, 3, 1},
      {{"VYR", "lists[1,3,5-9]"}, 5, 1},
      {{"VYR", "lists[1,3,5-9]"}, 7, 1},
      {{"VYR", "lists[1,3,5-9]"}, 9, 1},
      {{"VYR", "lists[1,3,5-9]"}, 2, 0},
      {{"VYR", "lists[1,3,5-9]"}, 4, 0},
      {{"VYR", "lists[1,3,5-9]"}, 10, 0},
      {{"VYR", "LISTS"}, 4, -1},
      {{"VYR", "LISTS1,2]"}, 1, -1},
      {{"VYR"}, 12, 1},
      {{"VYR", "OTHER[1]"}, 1, 0},
      {{"VYR", "LISTS[1]"}, 0, 1},
      {{"VYR", "LISTS[1-3,7]"}, 7, 1},
      {{"VYR", "X", "LISTS[2]", "LISTS[3]"}, 3, 0},  // later arguments are not read
      {{"VYR", "LISTS[2"}, 2, 0},                    // the list must end with ',' or ']'
      {{"VYR", "LISTS[2,"}, 2, 1},
      // Characters of no meaning in a list are passed over.
      {{"VYR", "LISTS[A;B 2x,4]"}, 4, 1},
      {{"VYR", "LISTS[;;;;]"}, 3, 0},
      {{"VYR", "LISTS[--,,]"}, 3, 0},
      {{"VYR", "LISTS[99999999999999999999]"}, 5, 0},
      {{"VYR", "LISTS[9-99999999999999999999]"}, 2147483647, 1},
  };
  for (const Case& c : cases) {
    // SwitchSelects changes its arguments to upper case in place, so each case works on a copy.
    std::vector<std::string> arguments = c.arguments;
    const std::string shown = arguments.back();
    EXPECT_EQ(Toolbox::SwitchSelects(arguments, "LISTS", c.number), c.result)
        << shown << " " << c.number;
  }
  std::vector<std::string> arguments = {"vyr", "other", "lists[1]", "after"};
  Toolbox::SwitchSelects(arguments, "LISTS", 1);
  // Upper-casing stops at the switch that was found: "after" keeps its case, and so does the
  // program name.
  EXPECT_EQ(arguments, (std::vector<std::string>{"vyr", "OTHER", "LISTS[1]", "after"}));
}

// Any argument at all: the scan ends, and without a range a number is
// selected only where it is written out.
TEST(ToolboxSwitchTest, AnyArgumentEndsTheScan) {
  // The fixed seed gives the same lists on each run, so a failure can be repeated.
  std::mt19937 random(3);
  const std::string alphabet = "0123456789-,[]; xA";
  for (int n = 0; n < 20000; ++n) {
    std::string list = "LISTS[";
    const std::size_t length = random() % 24;
    for (std::size_t i = 0; i < length; ++i) list += alphabet[random() % alphabet.size()];
    std::vector<std::string> arguments = {"VYR", list};
    const int result = Toolbox::SwitchSelects(arguments, "LISTS", 1000000000);
    // A range such as 5-9999999999 selects the number without spelling it out, so lists with a
    // dash are checked just for coming to an end.
    if (list.find("1000000000") == std::string::npos && list.find("-") == std::string::npos) {
      EXPECT_EQ(result, 0) << list;
    }
  }
}

TEST(ToolboxBitsTest, OneBitMasks) {
  EXPECT_TRUE(Toolbox::HasBit(0x8001, 0x8000));
  EXPECT_TRUE(Toolbox::HasBit(0x80000000u, 0x80000000u));
  EXPECT_FALSE(Toolbox::HasBit(0x7FFF, 0x8000));
  EXPECT_FALSE(Toolbox::HasBit(0, 1));
  std::uint16_t word = 0x0005;
  Toolbox::ToggleBits<std::uint16_t>(word, 0x8000);
  EXPECT_EQ(word, 0x8005);
  Toolbox::ToggleBits<std::uint16_t>(word, 0x0001);
  EXPECT_EQ(word, 0x8004);
  // Already set, so nothing changes; toggling would have cleared it.
  Toolbox::SetBits<std::uint16_t>(word, 0x0004);
  EXPECT_EQ(word, 0x8004);
  Toolbox::SetBits<std::uint16_t>(word, 0x0002);
  EXPECT_EQ(word, 0x8006);
  Toolbox::ClearBits<std::uint16_t>(word, 0x0001);  // not set: unchanged
  EXPECT_EQ(word, 0x8006);
  Toolbox::ClearBits<std::uint16_t>(word, 0x8000);
  EXPECT_EQ(word, 0x0006);

  // In a signed value the sign bit is cleared like any other bit.
  std::int16_t flags = -1;
  Toolbox::ClearBits<std::int16_t>(flags, static_cast<std::int16_t>(0x8000));
  EXPECT_EQ(flags, 0x7FFF);
  // A second clearing must leave the value alone; subtracting or toggling the mask would bring the
  // sign bit back.
  Toolbox::ClearBits<std::int16_t>(flags, static_cast<std::int16_t>(0x8000));  // not set
  EXPECT_EQ(flags, 0x7FFF);
  Toolbox::ClearBits<std::int16_t>(flags, 0x0001);
  EXPECT_EQ(flags, 0x7FFE);
  std::int32_t wide = -1;
  // min() is the sign bit alone, so clearing it from -1, all bits set, leaves max().
  Toolbox::ClearBits<std::int32_t>(wide, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(wide, std::numeric_limits<std::int32_t>::max());
}

TEST(ToolboxMessagesTest, WithoutASinkMessagesGoNowhere) {
  Toolbox toolbox;
  EXPECT_EQ(toolbox.ErrorCount(), 0);
  // The same level as a failed copy, yet the error count stays 0 when there is no sink.
  toolbox.LogMessage("! nobody listens", -1);
  EXPECT_EQ(toolbox.ErrorCount(), 0);
  std::vector<std::string> seen;
  toolbox.SetMessageSink([&seen](std::string_view text, int level) {
    seen.push_back(std::to_string(level) + std::string(text));
  });
  toolbox.LogMessage("note", 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"2note"}));
  // A note at level 2 reaches the sink without counting as an error.
  EXPECT_EQ(toolbox.ErrorCount(), 0);
}

}  // namespace
}  // namespace vyr::fileutil
