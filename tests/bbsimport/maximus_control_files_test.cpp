// Maximus control files: the expansion of INCLUDE lines, the block parsers
// and the privilege names, on real files.

#include "bbsimport/maximus_control_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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
  EXPECT_TRUE(std::filesystem::is_empty(HostPath("WORK")));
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
  EXPECT_TRUE(std::filesystem::is_empty(HostPath("WORK")));
}

// An ACCESS.CTL of the form the Maximus 3 sources ship, written here: the
// classes with their 2.x privilege values, an alias, comments, a class
// without an Oldpriv, and a class named like a name of the table.
constexpr char kAccessControl[] =
    "% User levels\r\n"
    "Access Transient\r\n"
    "        Level           0\r\n"
    "        Desc            Transient\r\n"
    "        Alias           Visitor\r\n"
    "        Oldpriv         -2\r\n"
    "End Access\r\n"
    "\r\n"
    "  access demoted\r\n"
    "\tOldpriv\t0\r\n"
    "%\tOldpriv\t7\r\n"
    "END ACCESS\r\n"
    "Access Patron\r\n"
    "        Oldpriv         5\r\n"
    "        Alias           Friend\r\n"
    "End Access\r\n"
    "Access Unranked\r\n"
    "        Level           15\r\n"
    "End Access\r\n"
    "Access Normal\r\n"
    "        Oldpriv         9\r\n"
    "End Access\r\n"
    "        Oldpriv         6\r\n";

TEST_F(MaximusControlFiles, PrivilegeNamesOfAccessClasses) {
  WriteBbsFile("ACCESS.CTL", kAccessControl);
  auto file = platform::File::Open(bbsDirectory_ + "ACCESS.CTL", "rt", platform::Share::DenyNone);
  ASSERT_TRUE(file);
  const AccessClasses classes = AccessClasses::Read(*file);
  struct Case {
    const char* value;
    std::optional<int> level;
  } cases[] = {
      {"Transient", -2},          {"TRANSIENT", -2},     {"visitor", -2},    {"Demoted", 0},
      {"Demoted/3", 0},           {"Patron", 5},         {"Friend", 5},      {"Friend/x", 5},
      {"Unranked", std::nullopt}, {"Normal", 2},         {"Twit", -2},       {"Sysop/2", 10},
      {"Level", std::nullopt},    {"End", std::nullopt}, {"", std::nullopt}, {"42", 42},
  };
  for (const Case& c : cases) EXPECT_EQ(PrivilegeLevel(c.value, &classes), c.level) << c.value;
  EXPECT_EQ(PrivilegeLevel("Transient"), std::nullopt) << "without the system's classes";
}

// The areas a Maximus 3 system's own control files give: ACS values name
// the classes of its ACCESS.CTL, which map through their 2.x values.
TEST_F(MaximusControlFiles, AccessClassesOfTheBbsDirectoryGiveLevels) {
  WriteBbsFile("FILEAREA.CTL",
               "FileArea 1\r\n  ACS Demoted\r\nEnd FileArea\r\n"
               "FileArea 2\r\n  ACS Transient/1\r\nEnd FileArea\r\n"
               "FileArea 3\r\n  ACS Sysop\r\nEnd FileArea\r\n"
               "FileArea 4\r\n  ACS Unranked\r\nEnd FileArea\r\n");
  WriteBbsFile("MSGAREA.CTL",
               "MsgArea 1\r\n  ACS Transient\r\nEnd MsgArea\r\n"
               "MsgArea 2\r\n  ACS Patron\r\nEnd MsgArea\r\n");
  config::FileAreaRecord working{};
  working.security = 42;
  for (const BbsType type : {BbsType::Maximus202, BbsType::Maximus301}) {
    SCOPED_TRACE(Code(type));
    WriteBbsFile("ACCESS.CTL", kAccessControl);
    auto files = ReadFileAreas(type, working);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].security.Get(), 0u);
    EXPECT_EQ(files[1].security.Get(), 0xFFFFFFFEu);
    EXPECT_EQ(files[2].security.Get(), 10u);
    EXPECT_EQ(files[3].security.Get(), 42u) << "a class without a 2.x value keeps the level";
    auto messages = ReadMsgAreas(type);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].security.Get(), 0xFFFE);
    EXPECT_EQ(messages[1].security.Get(), 5);
    // Without ACCESS.CTL the classes are unknown names.
    std::filesystem::remove(HostPath("BBS/ACCESS.CTL"));
    files = ReadFileAreas(type, working);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].security.Get(), 42u);
    EXPECT_EQ(files[1].security.Get(), 42u);
  }
}

// Maximus 3 stores a message area as Squish unless its Style names another
// format; Maximus 2.02's MsgArea blocks keep the rule of no format, no kind.
TEST_F(MaximusControlFiles, Maximus3AreasWithoutAFormatAreSquish) {
  std::filesystem::create_directories(HostPath("BBS/MSG"));
  vyr::testing::WriteBytes(HostPath("BBS/MSG/NET.SQD"), "");
  WriteBbsFile(
      "MSGAREA.CTL",
      "MsgArea NET\r\n  ACS Sysop\r\n  Desc NetMail\r\n  Path Msg\\Net\r\n"
      "  Style Net Pvt\r\nEnd MsgArea\r\n"
      "MsgArea LOCAL\r\n  Path C:\\MAX\\LOCAL\r\nEnd MsgArea\r\n"
      "MsgArea DOTMSG\r\n  Style *.MSG Local\r\n  Path C:\\MAX\\DOTMSG\r\nEnd MsgArea\r\n");
  auto areas = ReadMsgAreas(BbsType::Maximus301);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].baseType.Get(), 3);
  // Found by its ".SQD" in the BBS directory.
  EXPECT_EQ(areas[0].path.Get(), bbsDirectory_ + "MSG\\NET");
  EXPECT_EQ(areas[1].baseType.Get(), 3);
  EXPECT_EQ(areas[1].path.Get(), "C:\\MAX\\LOCAL");
  EXPECT_EQ(areas[2].baseType.Get(), 4);
  EXPECT_EQ(areas[2].path.Get(), "C:\\MAX\\DOTMSG\\");
  areas = ReadMsgAreas(BbsType::Maximus202);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].baseType.Get(), 10);
  EXPECT_EQ(areas[0].path.Get(), "MSG\\NET");
  EXPECT_EQ(areas[1].baseType.Get(), 10);
  EXPECT_EQ(areas[2].baseType.Get(), 4);
}

// Maximus 2.02's own form: "Area" blocks closed by "End", message and file
// keywords of their own, a block for either kind or both, comments.
constexpr char kMaximus202Areas[] =
    "% Areas of a Maximus 2.02 system\r\n"
    "Area 1\r\n"
    "        MsgInfo         Comments to the SysOp\r\n"
    "        MsgAccess       Disgrace\r\n"
    "        Type            Squish\r\n"
    "        Local           Msg\\Private\r\n"
    "        Renum Max       100\r\n"
    "        FileInfo        Uploads\r\n"
    "\tFileAccess\tNormal/1\r\n"
    "        Download        File\\Upload\\\r\n"
    "        Upload          File\\Upload\\\r\n"
    "End\r\n"
    "\r\n"
    "; a message area only\r\n"
    "AREA MUF\r\n"
    "   msginfo   FidoNet Echo: MUFFIN\r\n"
    "   MSGACCESS Worthy\r\n"
    "   EchoMail  C:\\Max\\Msg\\Muffin\r\n"
    "   MsgName   MUFFIN\r\n"
    "   % Download C:\\Not\\A\\File\\Area\r\n"
    "end\r\n"
    "Area NET\r\n"
    "        MsgInfo NetMail\r\n"
    "        Type *.MSG\r\n"
    "        NetMail C:\\Max\\Msg\\Net\\\r\n"
    "End\r\n"
    "Area OLD\r\n"
    "        Matrix C:\\Max\\Msg\\Old\r\n"
    "End\r\n"
    "% a file area only\r\n"
    "Area 2\r\n"
    "        FileInfo        General Utilities\r\n"
    "        FileAccess      Limited\r\n"
    "        Download        C:\\Max\\File\\Util\\\r\n"
    "        FileList        C:\\Max\\File\\Util.Bbs\r\n"
    "End\r\n"
    "Area UNCLOSED\r\n"
    "        FileInfo        Last one\r\n";

TEST_F(MaximusControlFiles, Maximus202AreaBlocks) {
  WriteBbsFile("FILEAREA.CTL", kMaximus202Areas);
  WriteBbsFile("MSGAREA.CTL", kMaximus202Areas);
  config::FileAreaRecord working{};
  working.downloadDirectory.Set("C:\\DEFAULT\\DL\\");
  working.security = 42;
  const auto files = ReadFileAreas(BbsType::Maximus202, working);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name.Get(), "Uploads");
  EXPECT_EQ(files[0].security.Get(), 2u);
  EXPECT_EQ(files[0].downloadDirectory.Get(), bbsDirectory_ + "FILE\\UPLOAD\\");
  EXPECT_EQ(files[0].storageType.Get(), 2);
  EXPECT_EQ(files[0].bbsAreaNumber.Get(), 1);
  EXPECT_EQ(files[1].name.Get(), "General Utilities");
  EXPECT_EQ(files[1].security.Get(), 1u);
  EXPECT_EQ(files[1].downloadDirectory.Get(), "C:\\MAX\\FILE\\UTIL\\");
  EXPECT_EQ(files[1].fileListPath.Get(), "C:\\Max\\File\\Util.Bbs");
  EXPECT_EQ(files[1].bbsAreaNumber.Get(), 2);
  EXPECT_EQ(files[2].name.Get(), "Last one");
  EXPECT_EQ(files[2].security.Get(), 42u);
  EXPECT_EQ(files[2].downloadDirectory.Get(), "C:\\DEFAULT\\DL\\");

  const auto messages = ReadMsgAreas(BbsType::Maximus202);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].name.Get(), "Comments to the SysOp");
  EXPECT_EQ(messages[0].security.Get(), 0);
  EXPECT_EQ(messages[0].baseType.Get(), 3);
  EXPECT_EQ(messages[0].path.Get(), "MSG\\PRIVATE");
  EXPECT_EQ(messages[1].name.Get(), "FidoNet Echo: MUFFIN");
  EXPECT_EQ(messages[1].security.Get(), 3);
  // Without a Type line a 2.02 area is *.MSG.
  EXPECT_EQ(messages[1].baseType.Get(), 4);
  EXPECT_EQ(messages[1].path.Get(), "C:\\MAX\\MSG\\MUFFIN\\");
  EXPECT_EQ(messages[2].name.Get(), "NetMail");
  EXPECT_EQ(messages[2].baseType.Get(), 4);
  EXPECT_EQ(messages[2].path.Get(), "C:\\MAX\\MSG\\NET\\");
  EXPECT_EQ(messages[3].path.Get(), "C:\\MAX\\MSG\\OLD\\");
  EXPECT_EQ(messages[3].board.Get(), 4);

  // Maximus 3 has no such blocks: its files are read in their own form only.
  WriteBbsFile("FILEAREA.CTL",
               "FileArea 9\r\nDesc Nine\r\nEnd FileArea\r\n" + std::string(kMaximus202Areas));
  const auto three = ReadFileAreas(BbsType::Maximus301);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].name.Get(), "Nine");
  // Both forms in one 2.02 file.
  const auto both = ReadFileAreas(BbsType::Maximus202);
  ASSERT_EQ(both.size(), 4u);
  EXPECT_EQ(both[0].name.Get(), "Nine");
  EXPECT_EQ(both[1].name.Get(), "Uploads");
}

// A control file written with carriage returns alone reads as one written
// with carriage return and line feed, expanded or read as it stands.
TEST_F(MaximusControlFiles, CarriageReturnsAloneEndLines) {
  const std::string crlf =
      "FileArea 1\r\n  Desc One\r\n  Download C:\\ONE\r\nEnd FileArea\r\nInclude more.ctl\r\n";
  const std::string more = "FileArea 2\r\n  Desc Two\r\nEnd FileArea\r\n";
  const auto onlyCr = [](std::string text) {
    std::string cr;
    for (const char c : text) {
      if (c != '\n') cr += c;
    }
    return cr;
  };
  WriteBbsFile("FILEAREA.CTL", onlyCr(crlf));
  WriteBbsFile("MORE.CTL", onlyCr(more));
  EXPECT_EQ(Flatten("FILEAREA.CTL"),
            "FileArea 1\r\n  Desc One\r\n  Download C:\\ONE\r\n"
            "End FileArea\r\nFileArea 2\r\n  Desc Two\r\nEnd FileArea\r\n");
  auto areas = ReadFileAreas(BbsType::Maximus301);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name.Get(), "One");
  EXPECT_EQ(areas[0].downloadDirectory.Get(), "C:\\ONE\\");
  EXPECT_EQ(areas[1].name.Get(), "Two");
  // Mixed line ends, and no work file: the control file itself.
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r  Desc One\n  ACS Sysop\r\nEnd FileArea\r");
  std::filesystem::remove_all(HostPath("WORK"));
  areas = ReadFileAreas(BbsType::Maximus301);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].name.Get(), "One");
  EXPECT_EQ(areas[0].security.Get(), 10u);
}

// An INCLUDE nested deeper than the limit is not followed, and the import's
// messages say which file was left out and where it was named.
TEST_F(MaximusControlFiles, AnIncludeNestedTooDeeplyIsReportedByName) {
  WriteBbsFile("FILEAREA.CTL", "FileArea 0\r\nEnd FileArea\r\ninclude n1\r\n");
  for (int i = 1; i <= kMaxIncludeDepth + 2; ++i) {
    WriteBbsFile("N" + std::to_string(i), "FileArea " + std::to_string(i) +
                                              "\r\nEnd FileArea\r\ninclude n" +
                                              std::to_string(i + 1) + "\r\n");
  }
  std::vector<std::string> lines;
  BBSInfo info([&](std::string_view line, int level) {
    EXPECT_EQ(level, -1);
    lines.emplace_back(line);
  });
  ASSERT_TRUE(info.OpenFileAreas(Settings(BbsType::Maximus301)));
  int count = 0;
  for (config::FileAreaRecord area{}; info.ReadFileArea(area); area = {}) ++count;
  info.CloseFileAreas();
  EXPECT_EQ(count, kMaxIncludeDepth + 1);
  const std::string deepest = "N" + std::to_string(kMaxIncludeDepth);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "! Unable to include 'N" + std::to_string(kMaxIncludeDepth + 1) +
                          "' - (INCLUDE files nest more than " + std::to_string(kMaxIncludeDepth) +
                          " deep, in '" + bbsDirectory_ + deepest + "')");
}

// The work directory may be shared: names planted there, the old fixed
// name and the names this process would try first, are passed over and the
// files they point at stay as they were; each link is still there after
// the import, and the work file the import made is gone.
TEST_F(MaximusControlFiles, LinksPlantedInTheWorkDirectoryAreNeverWrittenThrough) {
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\nDesc One\r\nEnd FileArea\r\nInclude more.ctl\r\n");
  WriteBbsFile("MORE.CTL", "FileArea 2\r\nDesc Two\r\nEnd FileArea\r\n");
  vyr::testing::WriteBytes(HostPath("VICTIM"), "precious");
  const std::string pid = std::to_string(static_cast<long>(getpid()));
  std::vector<std::string> planted = {"MAXTMP.VYR", "maxtmp.vyr"};
  for (int n = 0; n < 5; ++n)
    planted.push_back("MAXTMP.VYR." + pid + "." + std::to_string(n) + ".$$$");
  for (std::size_t i = 0; i < planted.size(); ++i) {
    // Every other one dangles, at a name that must not come to exist.
    const std::string target = i % 2 == 0 ? HostPath("VICTIM") : HostPath("ABSENT");
    std::filesystem::create_symlink(target, HostPath("WORK/" + planted[i]));
  }
  const auto expectUntouched = [&](std::size_t links) {
    EXPECT_EQ(vyr::testing::ReadBytes(HostPath("VICTIM")), "precious");
    EXPECT_FALSE(std::filesystem::exists(HostPath("ABSENT")));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HostPath("WORK"))) {
      EXPECT_TRUE(entry.is_symlink()) << entry.path();
      ++entries;
    }
    EXPECT_EQ(entries, links);
  };
  auto areas = ReadFileAreas(BbsType::Maximus301);
  ASSERT_EQ(areas.size(), 2u) << "the includes are expanded into a work file of another name";
  EXPECT_EQ(areas[1].name.Get(), "Two");
  expectUntouched(planted.size());
  // Every name the process may try taken: the control file is read as it stands.
  for (int n = 5; n < 100; ++n) {
    const std::string name = "MAXTMP.VYR." + pid + "." + std::to_string(n) + ".$$$";
    std::filesystem::create_symlink(HostPath("VICTIM"), HostPath("WORK/" + name));
  }
  areas = ReadFileAreas(BbsType::Maximus301);
  ASSERT_EQ(areas.size(), 1u);
  expectUntouched(planted.size() + 95);
}

// A control file that would give more areas than an area selection holds
// is refused at the open, naming the file; the limit itself opens.
TEST_F(MaximusControlFiles, MoreAreasThanASelectionHoldsAreRefused) {
  std::string blocks;
  for (std::uint32_t n = 1; n <= BBSInfo::kMostAreas; ++n) blocks += "MsgArea x\nEnd MsgArea\n";
  WriteBbsFile("MSGAREA.CTL", blocks);
  BBSInfo info;
  ASSERT_TRUE(info.OpenMsgAreas(Settings(BbsType::Maximus202))) << info.ErrorText();
  config::MsgAreaRecord first{};
  EXPECT_TRUE(info.ReadMsgArea(first)) << "the count leaves the file at its start";
  EXPECT_EQ(first.board.Get(), 1);
  info.CloseMsgAreas();
  WriteBbsFile("MSGAREA.CTL", blocks + "Area 8193\nMsgInfo One too many\n");
  EXPECT_FALSE(info.OpenMsgAreas(Settings(BbsType::Maximus202)));
  EXPECT_EQ(info.ErrorText(),
            "! Unable to read '" + bbsDirectory_ + "MSGAREA.CTL' - (more than 8192 areas)");
  EXPECT_TRUE(std::filesystem::is_empty(HostPath("WORK")));
}

}  // namespace
}  // namespace vyr::bbsimport::testing
