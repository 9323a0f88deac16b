// Maximus control files: the expansion of INCLUDE lines, the block parsers
// and the privilege names, on real files.

#include "bbsimport/maximus_control_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "bbsimport/bbs_directory_fixture.hpp"

namespace vyr::bbsimport::testing {
namespace {

class MaximusControlFiles : public BbsDirectoryTest {
 protected:
  // The expansion of a control file of the BBS directory, read back as bytes.
  std::string Flatten(const std::string& name) {
    const std::string output = HostPath("WORK/OUT.TXT");
    {
      auto file = platform::File::Open(output, "w+t", platform::Share::DenyNone);
      EXPECT_TRUE(file);
      if (!file) return {};
      EXPECT_TRUE(FlattenControlFile(*file, bbsDirectory_ + name, bbsDirectory_, output));
    }
    return vyr::testing::ReadBytes(output);
  }
};

TEST_F(MaximusControlFiles, NestedIncludesInAnyCaseAreExpandedInPlace) {
  WriteBbsFile("FILEAREA.CTL", "first\r\n  Include  areas2.ctl\r\nlast");
  WriteBbsFile("AREAS2.CTL", "two-a\r\niNcLuDe\tTHREE.CTL\r\nINCLUDE three.ctl\r\ntwo-b\r\n");
  WriteBbsFile("THREE.CTL", "three\r\n");
  // "INCLUDE" followed by a tab and no blank is dropped; the rest is text.
  EXPECT_EQ(Flatten("FILEAREA.CTL"), "first\r\ntwo-a\r\nthree\r\ntwo-b\r\nlast");
}

TEST_F(MaximusControlFiles, ACommentThatSaysIncludeIsTakenAsAnInclude) {
  WriteBbsFile("FILEAREA.CTL", "% include the sysop areas\r\nkept\r\n");
  WriteBbsFile("THE", "the file named by the rest of the line\r\n");
  // The name starts after the first blank behind the word: "THE SYSOP AREAS",
  // which does not exist, so the line adds nothing.
  EXPECT_EQ(Flatten("FILEAREA.CTL"), "kept\r\n");
  WriteBbsFile("FILEAREA.CTL", "% include the\r\nkept\r\n");
  EXPECT_EQ(Flatten("FILEAREA.CTL"), "the file named by the rest of the line\r\nkept\r\n");
}

TEST_F(MaximusControlFiles, AMissingIncludedFileIsSkipped) {
  WriteBbsFile("FILEAREA.CTL", "before\r\ninclude nowhere.ctl\r\nafter\r\n");
  EXPECT_EQ(Flatten("FILEAREA.CTL"), "before\r\nafter\r\n");
}

TEST_F(MaximusControlFiles, CyclesEndAndEveryFileIsExpandedOncePerChain) {
  WriteBbsFile("FILEAREA.CTL", "top\r\ninclude a.ctl\r\ninclude a.ctl\r\n");
  WriteBbsFile("A.CTL", "a\r\ninclude b.ctl\r\n");
  WriteBbsFile("B.CTL", "b\r\ninclude a.ctl\r\ninclude " + bbsDirectory_ + "FILEAREA.CTL\r\n");
  // a and b twice: the second include of a.ctl is not a cycle.
  EXPECT_EQ(Flatten("FILEAREA.CTL"), "top\r\na\r\nb\r\na\r\nb\r\n");
}

TEST_F(MaximusControlFiles, DepthIsBounded) {
  // Each file includes the next: FILEAREA.CTL, N1 ... N40.
  WriteBbsFile("FILEAREA.CTL", "0\r\ninclude n1\r\n");
  for (int i = 1; i <= 40; ++i) {
    WriteBbsFile("N" + std::to_string(i),
                 std::to_string(i) + "\r\ninclude n" + std::to_string(i + 1) + "\r\n");
  }
  std::string expected;
  for (int i = 0; i <= kMaxIncludeDepth; ++i) expected += std::to_string(i) + "\r\n";
  EXPECT_EQ(Flatten("FILEAREA.CTL"), expected);
}

TEST_F(MaximusControlFiles, PrivilegeNames) {
  struct Case {
    const char* value;
    std::optional<int> level;
  } cases[] = {
      {"Twit", -2},       {"disgrace", 0},      {"LIMITED", 1},
      {"Normal", 2},      {"Worthy", 3},        {"Privil", 4},
      {"Favored", 5},     {"Extra", 6},         {"Clerk", 7},
      {"AsstSysop", 8},   {"Sysop", 10},        {"Hidden", 11},
      {"Normal/1", 2},    {"100", 100},         {"Sysops", std::nullopt},
      {"", std::nullopt}, {"-5", std::nullopt}, {"Nor", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PrivilegeLevel(c.value), c.level) << c.value;
}

TEST_F(MaximusControlFiles, FileAreaBlocks) {
  WriteBbsFile("FILEAREA.CTL",
               "% file areas\r\n"
               "FileArea 1\r\n"
               "   Desc      Games and Utilities for OS/2   \r\n"
               "\tACS\tSysop\r\n"
               "  Download  files\\games\\\r\n"
               "  FileList  c:\\max\\games.bbs\r\n"
               "  Type      CD Slow\r\n"
               "  Type      Normal\r\n"
               "End FileArea\r\n"
               "fileareA second\r\n"
               "Desc The second one\r\n"
               "ACS Unknown/x\r\n"
               "ACS Mystery\r\n"
               "End FileArea\r\n"
               "FileArea unclosed\r\n"
               "Desc Unclosed\r\n");
  config::FileAreaRecord working{};
  working.downloadDirectory.Set("C:\\DEFAULT\\DL\\");
  working.security = 42;
  working.flags = 0x0002;  // the defaults' password flag, which no block clears
  const auto areas = ReadFileAreas(BbsType::Maximus301, working);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].name.Get(), "Games and Utilities for OS/2");
  EXPECT_EQ(areas[0].security.Get(), 10u);
  EXPECT_EQ(areas[0].downloadDirectory.Get(), bbsDirectory_ + "FILES\\GAMES\\");
  EXPECT_EQ(areas[0].fileListPath.Get(), "c:\\max\\games.bbs");
  EXPECT_EQ(areas[0].flags.Get(), 0x0003) << "a later TYPE line does not clear CD-ROM";
  EXPECT_EQ(areas[0].storageType.Get(), 2);
  EXPECT_EQ(areas[0].bbsAreaNumber.Get(), 1);
  // Without a DOWNLOAD line the working record's directory stays, and
  // without a TYPE CD line its flags; an ACS that names no level keeps the
  // working record's level.
  EXPECT_EQ(areas[1].name.Get(), "The second one");
  EXPECT_EQ(areas[1].downloadDirectory.Get(), "C:\\DEFAULT\\DL\\");
  EXPECT_EQ(areas[1].security.Get(), 42u);
  EXPECT_EQ(areas[1].flags.Get(), 0x0002);
  EXPECT_EQ(areas[1].bbsAreaNumber.Get(), 2);
  EXPECT_EQ(areas[2].name.Get(), "Unclosed");
  // The work file is gone after the close.
  EXPECT_FALSE(std::filesystem::exists(HostPath("WORK/MAXTMP.VYR")));
}

TEST_F(MaximusControlFiles, MessageAreaBlocks) {
  std::filesystem::create_directories(HostPath("MSG"));
  vyr::testing::WriteBytes(HostPath("MSG/ECHO.SQD"), "");
  const std::string echo = ProductPath(HostPath("MSG/echo"));
  WriteBbsFile("MSGAREA.CTL",
               "MsgArea ECHO\r\n"
               "  Style Squish Echo\r\n"
               "  ACS Twit\r\n"
               "  Desc An echo area whose description runs past thirty-five characters\r\n"
               "  Path " +
                   echo +
                   "\r\n"
                   "End MsgArea\r\n"
                   "MsgArea LOCAL\r\n"
                   "  Style *.MSG Squish\r\n"
                   "  Path c:\\max\\msg\\local\r\n"
                   "End MsgArea\r\n"
                   "MsgArea NONE\r\n"
                   "  Style Local\r\n"
                   "End MsgArea\r\n");
  const auto areas = ReadMsgAreas(BbsType::Maximus202);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].baseType.Get(), 3);
  EXPECT_EQ(areas[0].security.Get(), 0xFFFE);
  // Values are cut to 40, names then to 35.
  EXPECT_EQ(areas[0].name.Get(), "An echo area whose description runs");
  EXPECT_EQ(areas[0].path.Get(), Upper(echo));
  EXPECT_EQ(areas[1].baseType.Get(), 4);
  EXPECT_EQ(areas[1].path.Get(), "C:\\MAX\\MSG\\LOCAL\\");
  EXPECT_EQ(areas[2].baseType.Get(), 10);
  EXPECT_EQ(areas[2].board.Get(), 3);
}

TEST_F(MaximusControlFiles, IncludedAreasAreRead) {
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\nDesc One\r\nEnd FileArea\r\nInclude more.ctl\r\n");
  WriteBbsFile("MORE.CTL", "FileArea 2\r\nDesc Two\r\nEnd FileArea\r\n");
  const auto areas = ReadFileAreas(BbsType::Maximus202);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].name.Get(), "Two");
}

TEST_F(MaximusControlFiles, WithoutAWorkDirectoryTheControlFileIsReadAsItStands) {
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\nDesc One\r\nEnd FileArea\r\nInclude more.ctl\r\n");
  WriteBbsFile("MORE.CTL", "FileArea 2\r\nDesc Two\r\nEnd FileArea\r\n");
  std::filesystem::remove(HostPath("WORK"));
  const auto areas = ReadFileAreas(BbsType::Maximus202);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].name.Get(), "One");
}

// Without its control file the package has no areas to give; the open
// fails instead of handing out none, so no import marks every area deleted.
TEST_F(MaximusControlFiles, AMissingControlFileDoesNotOpen) {
  BBSInfo info;
  EXPECT_FALSE(info.OpenMsgAreas(Settings(BbsType::Maximus301)));
  EXPECT_EQ(info.ErrorText(),
            "! Unable to open '" + bbsDirectory_ + "MSGAREA.CTL' - (No such file or directory)");
  EXPECT_FALSE(std::filesystem::exists(HostPath("WORK/MAXTMP.VYR")));
}

}  // namespace
}  // namespace vyr::bbsimport::testing
