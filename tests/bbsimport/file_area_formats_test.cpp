// File areas of every fixed-record package, read from real files built at
// the offsets of the packages' tables.

#include <gtest/gtest.h>

#include <filesystem>

#include "bbsimport/bbs_directory_fixture.hpp"

namespace vyr::bbsimport::testing {
namespace {

using config::FileAreaRecord;

// The expected flags add these two bits to the template's 0x0004. The whole word is compared, so
// 0x0004 | kCdRom | kPassword means exactly 0x0007 and a stray bit fails the test.
constexpr std::uint16_t kCdRom = 0x0001;
constexpr std::uint16_t kPassword = 0x0002;

// What the import must have put into one product record.
struct Expected {
  // Texts are compared whole, so a test writes the bbsDirectory_ prefix, the final separator and
  // the cut to the field's size into the expected value itself.
  std::string name;
  std::string downloadDirectory;  // relative ones are expected in the BBS directory
  std::string fileList;
  // The product's level is 32 bits wide. A signed 16-bit level of -1 must arrive as 0xFFFFFFFF,
  // not as 65535.
  std::uint32_t security;
  // The code depends on the package and sometimes on the record: Concord gives 2 for an area with
  // a file list and 1 for one that uses its file database path.
  std::int16_t storageType;
  std::uint16_t flags;
  // This is the record's position counted from 1, except where RemoteAccess 2.50 brings a number
  // of its own that is not 0.
  std::int16_t areaNumber;
};

class FileAreaFormats : public BbsDirectoryTest {
 protected:
  // Uses EXPECT throughout, so one run shows each field that differs. The deleted mark must be 0
  // whatever the working record held, and since Template() sets it to 1, areas read on that
  // template prove that the import clears it.
  void ExpectArea(const FileAreaRecord& area, const Expected& expected) {
    EXPECT_EQ(area.name.Get(), expected.name);
    EXPECT_EQ(area.downloadDirectory.Get(), expected.downloadDirectory);
    EXPECT_EQ(area.fileListPath.Get(), expected.fileList);
    EXPECT_EQ(area.security.Get(), expected.security);
    EXPECT_EQ(area.storageType.Get(), expected.storageType);
    EXPECT_EQ(area.flags.Get(), expected.flags);
    EXPECT_EQ(area.bbsAreaNumber.Get(), expected.areaNumber);
    EXPECT_EQ(area.deleted.Get(), 0);
  }
  // A working record standing for the defaults record, with a file list
  // that formats without one must leave alone.
  static FileAreaRecord Template() {
    // Each value set here shows up if a reader treats it wrongly: the list, the age and flag
    // 0x0004 have to survive where the package has nothing for them, while the level and the
    // deleted mark have to be replaced.
    FileAreaRecord working{};
    working.fileListPath.Set("TEMPLATE.LST");
    // No test expects 77, so an area still showing it was read without its level being stored.
    working.security = 77;
    working.oldAgeDays = 90;
    working.flags = 0x0004;  // old files are moved: no flag of the import
    working.deleted = 1;
    return working;
  }
};

// Two 168-byte records shared by the RemoteAccess 2.x tests. The first has its own number, the
// CD-ROM bit 0x08 at 45 and a password marker at 91. The second has number 0 and attributes 0xF7,
// which is every bit but 0x08, so a reader testing the wrong bit would report a CD-ROM. Its name
// ends in blanks and a tab, and its directory has separators at both ends, to exercise the
// trimming.
std::string RemoteAccess2Files() {
  return Records({RecordBytes(168)
                      .U16(0, 17)
                      .Pascal(4, "Games")
                      .U8(45, 0x08)
                      .Pascal(46, "FILES\\GAMES")
                      .U8(91, 1)
                      .U16(138, 100),
                  RecordBytes(168)
                      .Pascal(4, "Utilities  \t")
                      .U8(45, 0xF7)
                      .Pascal(46, "\\FILES\\UTILS\\")
                      .U16(138, 5)});
}

TEST_F(FileAreaFormats, RemoteAccess250TakesTheAreaNumberOfTheRecord) {
  WriteBbsFile("FILES.RA", RemoteAccess2Files());
  const auto areas = ReadFileAreas(BbsType::RemoteAccess250, Template());
  ASSERT_EQ(areas.size(), 2u);
  // The list stays TEMPLATE.LST because this package has none, and the number 17 comes from the
  // word at offset 0.
  ExpectArea(areas[0], {"Games", bbsDirectory_ + "FILES\\GAMES\\", "TEMPLATE.LST", 100, 0,
                        0x0004 | kCdRom | kPassword, 17});
  // A number of 0 in the record falls back to the position, here 2. The leading backslash of the
  // directory must not double the separator that ends bbsDirectory_, nor may the final one be
  // added twice.
  ExpectArea(areas[1],
             {"Utilities", bbsDirectory_ + "FILES\\UTILS\\", "TEMPLATE.LST", 5, 0, 0x0004, 2});
  EXPECT_EQ(areas[0].oldAgeDays.Get(), 90) << "settings the package has not are kept";
}

// The same bytes as for 2.50, but this version does not use the word at offset 0: the first area
// is 1 and not 17.
TEST_F(FileAreaFormats, RemoteAccess202NumbersByPosition) {
  WriteBbsFile("FILES.RA", RemoteAccess2Files());
  const auto areas = ReadFileAreas(BbsType::RemoteAccess202, Template());
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].bbsAreaNumber.Get(), 1);
  EXPECT_EQ(areas[1].bbsAreaNumber.Get(), 2);
  EXPECT_EQ(areas[0].name.Get(), "Games");
}

TEST_F(FileAreaFormats, RemoteAccess111ListsAreFilesDotPositionInTheCdRomListDirectory) {
  const std::string record =
      RecordBytes(126).Pascal(0, "One").Pascal(32, "C:\\RA\\ONE").U16(114, 10);
  WriteBbsFile("FILES.RA",
               Records({record, record,
                        RecordBytes(126).Pascal(0, "Third").Pascal(32, "CD\\THIRD").U16(114, 30)}));
  const auto areas = ReadFileAreas(BbsType::RemoteAccess111, Template());
  ASSERT_EQ(areas.size(), 3u);
  ExpectArea(areas[2],
             {"Third", bbsDirectory_ + "CD\\THIRD\\", "C:\\CDLISTS\\FILES.3", 30, 2, 0x0004, 3});
  EXPECT_EQ(areas[0].fileListPath.Get(), "C:\\CDLISTS\\FILES.1");
}

TEST_F(FileAreaFormats, SuperBbsWidensItsSignedLevelAndCutsTextsAt40) {
  // The name fills offsets 1 to 60 and ends right before the directory's length byte at 61. Only
  // 40 of its 60 characters fit the product's name field. The level 0xFFFF is -1 as a signed word
  // and must keep that sign when widened.
  WriteBbsFile("FLSEARCH.BBS", RecordBytes(253)
                                   .Pascal(0, std::string(60, 'N'), 60)
                                   .Pascal(61, "SB\\FILES")
                                   .U16(141, 0xFFFF)
                                   .Pascal(155, "C:\\SB\\FILES.BBS"));
  const auto areas = ReadFileAreas(BbsType::SuperBbs117, Template());
  ASSERT_EQ(areas.size(), 1u);
  ExpectArea(areas[0], {std::string(40, 'N'), bbsDirectory_ + "SB\\FILES\\", "C:\\SB\\FILES.BBS",
                        0xFFFFFFFF, 2, 0x0004, 1});
}

TEST_F(FileAreaFormats, QuickBbsVersionsShareOneLayout) {
  WriteBbsFile("FILECFG.DAT", RecordBytes(234)
                                  .Pascal(0, "Quick")
                                  .Pascal(67, "QB")
                                  .Pascal(134, "C:\\QB\\FILES.BBS")
                                  .U16(210, 20));
  // The file is written once and read under each version, so a difference in the layout used for
  // any of them would show against the same expected area.
  for (BbsType type :
       {BbsType::QuickBbs276, BbsType::QuickBbs285Hudson, BbsType::QuickBbs285GoldBase}) {
    const auto areas = ReadFileAreas(type, Template());
    ASSERT_EQ(areas.size(), 1u);
    ExpectArea(areas[0], {"Quick", bbsDirectory_ + "QB\\", "C:\\QB\\FILES.BBS", 20, 2, 0x0004, 1});
  }
}

// Builds one Concord record with both a file database path at 228 and a file list at 311, so that
// the options alone decide which is taken. A length above 391 only adds zeros at the end.
std::string ConcordArea(std::size_t length, std::uint32_t options, std::string_view fileList) {
  return RecordBytes(length)
      .U32(4, options)
      .Pascal(8, "Concord area")
      .U16(122, 15)
      .U8(144, 1)
      .Pascal(160, "C:\\CC\\DL\\")
      .Pascal(228, "C:\\CC\\FDB\\AREA1")
      .Pascal(311, fileList);
}

TEST_F(FileAreaFormats, ConcordBit9ChoosesTheFileListAndAnEmptyListFallsBackToFilesBbs) {
  // No CONFIG.DAT is written here, so the records are read at the default length of 391. Options
  // 0x200 are bit 9 alone, 0x240 add bit 6 for CD-ROM, and 0x000 leave both clear.
  WriteBbsFile("FAREAS.DAT", Records({ConcordArea(391, 0x200, ""), ConcordArea(391, 0x240, "L.BBS"),
                                      ConcordArea(391, 0x000, "")}));
  const auto areas = ReadFileAreas(BbsType::Concord001, Template());
  ASSERT_EQ(areas.size(), 3u);
  // The download directory names its drive, so it is kept although it
  // does not exist; the fallback list is built from the directory as read.
  const std::string download = "C:\\CC\\DL\\";
  // Bit 9 asks for the file list, but the list is empty: FILES.BBS in the download directory takes
  // its place and the storage type stays 2.
  ExpectArea(areas[0],
             {"Concord area", download, "C:\\CC\\DL\\FILES.BBS", 15, 2, 0x0004 | kPassword, 1});
  ExpectArea(areas[1], {"Concord area", download, "L.BBS", 15, 2, 0x0004 | kPassword | kCdRom, 2});
  // With bit 9 clear the empty list at 311 does not matter. The database path is taken and the
  // storage type becomes 1.
  ExpectArea(areas[2],
             {"Concord area", download, "C:\\CC\\FDB\\AREA1", 15, 1, 0x0004 | kPassword, 3});
}

TEST_F(FileAreaFormats, ConcordTakesItsRecordLengthFromConfigDat) {
  // The file-area length is the word at 14; the one at 16 differs on purpose. The two records make
  // 800 bytes, which would give a third, partial area if cut at 350 or at the default 391, so the
  // count alone tells a wrong length.
  WriteBbsFile("CONFIG.DAT", RecordBytes(20).U16(14, 400).U16(16, 350));
  WriteBbsFile("FAREAS.DAT",
               Records({ConcordArea(400, 0x200, "A.BBS"), ConcordArea(400, 0x200, "B.BBS")}));
  const auto areas = ReadFileAreas(BbsType::Concord001);
  ASSERT_EQ(areas.size(), 2u);
  // The second list proves the step between records: it is found only if reading starts again at
  // offset 400.
  EXPECT_EQ(areas[1].fileListPath.Get(), "B.BBS");
  // A length of 0 could never end; the default length is used instead.
  WriteBbsFile("CONFIG.DAT", RecordBytes(20));
  WriteBbsFile("FAREAS.DAT",
               Records({ConcordArea(391, 0x200, "A.BBS"), ConcordArea(391, 0x200, "B.BBS")}));
  ASSERT_EQ(ReadFileAreas(BbsType::Concord001).size(), 2u);
}

TEST_F(FileAreaFormats, ProBoardCdRomOnlyWhenTheMarkerIsOne) {
  auto area = [](std::uint8_t marker) {
    return RecordBytes(266)
        .Chars(0, std::string(80, 'P'))  // no NUL in the whole field
        .Text(80, "C:\\PB\\FILES.BBS")
        .Text(160, "PB\\DL")
        .U16(240, 50)
        .U8(246, marker)
        .Bytes();
  };
  // Marker 2 is not zero and still must not set the CD-ROM flag, so a plain test for non-zero
  // would fail on the second area.
  WriteBbsFile("FILECFG.PRO", Records({area(1), area(2)}));
  const auto areas = ReadFileAreas(BbsType::ProBoard216, Template());
  ASSERT_EQ(areas.size(), 2u);
  ExpectArea(areas[0], {std::string(40, 'P'), bbsDirectory_ + "PB\\DL\\", "C:\\PB\\FILES.BBS", 50,
                        2, 0x0004 | kCdRom, 1});
  EXPECT_EQ(areas[1].flags.Get(), 0x0004);
}

TEST_F(FileAreaFormats, LoraBbs240) {
  // The 40 letters at 112 fill the space up to the list at 152 without a NUL. Without its limit of
  // 39 the directory would run on into the list's path.
  WriteBbsFile("SYSFILE.DAT", RecordBytes(640)
                                  .Text(0, "Lora files")
                                  .Chars(112, std::string(40, 'D'))
                                  .Text(152, "C:\\LORA\\FILES.BBS")
                                  .U8(205, 9)
                                  .U8(533, 0x01));
  const auto areas = ReadFileAreas(BbsType::LoraBbs240, Template());
  ASSERT_EQ(areas.size(), 1u);
  // The directory is at most 39 characters.
  ExpectArea(areas[0], {"Lora files", bbsDirectory_ + std::string(39, 'D') + "\\",
                        "C:\\LORA\\FILES.BBS", 9, 2, 0x0004 | kCdRom, 1});
}

TEST_F(FileAreaFormats, LoraBbs299ListKindAndTagCheckValue) {
  // Only the byte at 608 varies between the records. Kind 1 gives storage type 2, while 0 and 2
  // both give 3.
  auto area = [](std::uint8_t listKind) {
    return RecordBytes(738)
        .Text(2, "Lora 2.99")
        .Text(130, "abc")
        .U16(146, 30)
        .Text(177, "L2\\DL")
        .U8(433, 7)
        .U8(608, listKind)
        .Text(610, "C:\\L2\\LIST");
  };
  WriteBbsFile("FILE.DAT", Records({area(1), area(0), area(2)}));
  const auto areas = ReadFileAreas(BbsType::LoraBbs299, Template());
  ASSERT_EQ(areas.size(), 3u);
  ExpectArea(areas[0],
             {"Lora 2.99", bbsDirectory_ + "L2\\DL\\", "C:\\L2\\LIST", 30, 2, 0x0004 | kCdRom, 1});
  EXPECT_EQ(areas[1].storageType.Get(), 3);
  EXPECT_EQ(areas[2].storageType.Get(), 3);
  // The tag is stored as the package wrote it, in lower case; upper-casing serves only the check
  // value.
  EXPECT_EQ(areas[0].tag.Get(), "abc");
  // The check value of the upper-cased tag, not inverted.
  EXPECT_EQ(areas[0].tagCrc.Get(), 0x5C7CFCB7u);
}

TEST_F(FileAreaFormats, EzyComTakesPathsFromItsPathRecord) {
  // The word at 41 names a record of FILEPATH.EZY, counted from 1: 2 picks the second one and not
  // the one called WRONG. The other areas use 0, 9 and 0xFFFF, none of which names one of the two
  // path records.
  WriteBbsFile("FILES.EZY", Records({RecordBytes(128).Pascal(0, "Ezy one").U16(41, 2).U16(43, 10),
                                     RecordBytes(128).Pascal(0, "No path").U16(41, 0).U16(43, 11),
                                     RecordBytes(128).Pascal(0, "Far").U16(41, 9).U16(43, 12),
                                     RecordBytes(128).Pascal(0, "Negative").U16(41, 0xFFFF)}));
  WriteBbsFile(
      "FILEPATH.EZY",
      Records(
          {RecordBytes(256).Pascal(0, "WRONG"),
           RecordBytes(256).Pascal(0, "EZ\\DL").Pascal(61, "C:\\EZ\\LIST").U8(135, 1).U8(145, 1)}));
  const auto areas = ReadFileAreas(BbsType::EzyCom, Template());
  ASSERT_EQ(areas.size(), 4u);
  // Name and level come from FILES.EZY; directory, list and both flags come from the path record.
  ExpectArea(areas[0], {"Ezy one", bbsDirectory_ + "EZ\\DL\\", "C:\\EZ\\LIST", 10, 4,
                        0x0004 | kCdRom | kPassword, 1});
  // A record number that names no path record: empty texts, the directory
  // then being the BBS directory itself.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(areas[i].downloadDirectory.Get(), bbsDirectory_) << i;
    EXPECT_EQ(areas[i].fileListPath.Get(), "") << i;
    EXPECT_EQ(areas[i].flags.Get(), 0x0004) << i;
  }
}

TEST_F(FileAreaFormats, EzyComWithoutItsPathFileDoesNotOpen) {
  // The main file is present, so the failure can come only from the second file, and the message
  // has to name that one.
  WriteBbsFile("FILES.EZY", RecordBytes(128).Pascal(0, "Ezy"));
  BBSInfo info;
  EXPECT_FALSE(info.OpenFileAreas(Settings(BbsType::EzyCom)));
  EXPECT_EQ(info.ErrorText(),
            "! Unable to open '" + bbsDirectory_ + "FILEPATH.EZY' - (No such file or directory)");
}

TEST_F(FileAreaFormats, TelegardJoinsTheListPathAndHasNoLevel) {
  WriteBbsFile("FAREAS.DAT", RecordBytes(411)
                                 .Pascal(0, "Tele")
                                 .Pascal(41, "FILES.DIR")
                                 .Pascal(59, "TG\\DL")
                                 .U8(105, 0x08)
                                 .Pascal(328, "C:\\TG\\LISTS\\"));
  // The list is the directory at 328 followed by the file name at 41. Having no level in the
  // record, the area gets 65535. The two versions differ only in storage type, 5 for 3.02 and 6
  // for 3.09.
  const auto expected = Expected{
      "Tele", bbsDirectory_ + "TG\\DL\\", "C:\\TG\\LISTS\\FILES.DIR", 65535, 5, 0x0004 | kCdRom, 1};
  auto areas = ReadFileAreas(BbsType::Telegard302, Template());
  ASSERT_EQ(areas.size(), 1u);
  ExpectArea(areas[0], expected);
  areas = ReadFileAreas(BbsType::Telegard309, Template());
  ASSERT_EQ(areas.size(), 1u);
  auto expected309 = expected;
  expected309.storageType = 6;
  ExpectArea(areas[0], expected309);
}

// The common clean-up, the end of the file and damaged records.

TEST_F(FileAreaFormats, AnExistingDownloadDirectoryIsKeptUpperCased) {
  // The directory lies outside the BBS directory and is given by its full path, so the result must
  // not get the bbsDirectory_ prefix.
  std::filesystem::create_directories(HostPath("Downloads/New"));
  const std::string given = ProductPath(HostPath("Downloads/New")) + "\\";
  // The name holds a line break: the text from the carriage return on is dropped, which leaves
  // "Area".
  WriteBbsFile("FILECFG.DAT", RecordBytes(234).Pascal(0, "Area\r\nrest").Pascal(67, given));
  const auto areas = ReadFileAreas(BbsType::QuickBbs276);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].downloadDirectory.Get(), Upper(given));
  EXPECT_EQ(areas[0].name.Get(), "Area");
}

// A directory named the host's way from its root is whole like one naming
// its drive: kept as given whether it exists or not, and ended with the
// separator it uses.
TEST_F(FileAreaFormats, AHostDirectoryFromTheRootIsKeptAndEndsInItsOwnSeparator) {
  std::filesystem::create_directories(HostPath("Host/Games"));
  const std::string existing = HostPath("Host/Games");
  struct Case {
    std::string given;
    std::string stored;
  } cases[] = {
      {"/nowhere/games/", "/NOWHERE/GAMES/"},
      {"/nowhere/games", "/NOWHERE/GAMES/"},
      {existing + "/", Upper(existing) + "/"},
      {"FILES/NEW/", bbsDirectory_ + "FILES/NEW/"},
  };
  // The second case gains a '/' and not a backslash, since its other separators are '/'. The last
  // one does not start at the root, so it is placed in the BBS directory but keeps its own
  // separators.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    WriteBbsFile("FILECFG.DAT", RecordBytes(234).Pascal(0, "Area").Pascal(67, c.given));
    const auto areas = ReadFileAreas(BbsType::QuickBbs276);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].downloadDirectory.Get(), c.stored);
  }
}

TEST_F(FileAreaFormats, AFileEndingInsideARecordGivesThatAreaWithZeros) {
  const std::string whole = RemoteAccess2Files();
  // The cut falls at offset 60 of the second record. Its directory has the length byte at 46 and
  // 13 characters at 47 to 59, so it is just complete, while the level at 138 is lost and reads as
  // 0.
  WriteBbsFile("FILES.RA", whole.substr(0, 168 + 60));  // the second record up to its directory
  const auto areas = ReadFileAreas(BbsType::RemoteAccess250);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].name.Get(), "Utilities");
  EXPECT_EQ(areas[1].security.Get(), 0u);
  // The record's own number is 0, so the area takes its position, 2, although its record is
  // incomplete.
  EXPECT_EQ(areas[1].bbsAreaNumber.Get(), 2);
}

TEST_F(FileAreaFormats, TextsAreCutToTheFieldThatReceivesThem) {
  // Name's length byte says 255: the name field takes 40 characters, not
  // the attribute byte and directory behind them.
  WriteBbsFile("FILES.RA", RecordBytes(168)
                               .Pascal(4, std::string(40, 'x'), 255)
                               .U8(45, 'Y')
                               .Pascal(46, "DL", 200)
                               .U16(138, 3));
  const auto areas = ReadFileAreas(BbsType::RemoteAccess202);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].name.Get(), std::string(40, 'x'));
  // The length byte claims 200 characters, which from offset 47 would reach 246, past the end of
  // the 168-byte record. Only two were written, so the test checks how the directory starts and an
  // upper bound on its length.
  const std::string directory = areas[0].downloadDirectory.Get();
  EXPECT_EQ(directory.substr(0, bbsDirectory_.size() + 2), bbsDirectory_ + "DL");
  EXPECT_LE(directory.size(), bbsDirectory_.size() + 45);
}

// A text without a limit of its own is as long as its length byte (or its
// NUL) says, even where that runs into the fields behind it; only the
// product's field that receives it cuts it.
TEST_F(FileAreaFormats, TextsWithoutALimitRunOnIntoTheFieldsBehindThem) {
  struct Case {
    BbsType type;
    const char* file;
    std::string record;
    std::string downloadDirectory;  // relative: expected in the BBS directory
    std::string fileList;
  } cases[] = {
      // The directory at 46 over the password marker at 91.
      {BbsType::RemoteAccess202, "FILES.RA",
       RecordBytes(168).Pascal(4, "RA").Pascal(46, std::string(70, 'D')), std::string(70, 'D'),
       "TEMPLATE.LST"},
      // The file database path at 228 over the file list at 311.
      {BbsType::Concord001, "FAREAS.DAT",
       RecordBytes(391).Pascal(160, "CC").Pascal(228, std::string(120, 'F')), "CC",
       std::string(120, 'F')},
      // The file list at 80 over the directory at 160, which starts with it.
      {BbsType::ProBoard216, "FILECFG.PRO", RecordBytes(266).Chars(80, std::string(100, 'L')),
       std::string(20, 'L'), std::string(100, 'L')},
  };
  // The first directory covers offsets 47 to 116. Concord's path covers 229 to 348 and is used
  // because bit 9 is clear. ProBoard's 100 letters cover 80 to 179, so the directory at 160 sees
  // the last 20 of them, and the zero at 180 ends both texts.
  for (const Case& c : cases) {
    SCOPED_TRACE(Code(c.type));
    WriteBbsFile(c.file, c.record);
    const auto areas = ReadFileAreas(c.type, Template());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].downloadDirectory.Get(), bbsDirectory_ + c.downloadDirectory + "\\");
    EXPECT_EQ(areas[0].fileListPath.Get(), c.fileList);
  }
  // EzyCom's path record: the file list at 61 over the markers at 135 and 145.
  WriteBbsFile("FILES.EZY", RecordBytes(128).Pascal(0, "Ezy").U16(41, 1));
  // The 100 letters lie at 62 to 161 and so overwrite both markers. 'P' is 0x50: not zero, which
  // is enough for the password flag, but with bit 0 clear, which leaves the CD-ROM flag unset.
  WriteBbsFile("FILEPATH.EZY", RecordBytes(256).Pascal(0, "EZ").Pascal(61, std::string(100, 'P')));
  const auto areas = ReadFileAreas(BbsType::EzyCom, Template());
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].fileListPath.Get(), std::string(100, 'P'));
  EXPECT_EQ(areas[0].flags.Get(), 0x0004 | kPassword) << "'P' at 135 and 145: bit 0 of 0x50 clear";
}

TEST_F(FileAreaFormats, AnEmptyFileHasNoAreas) {
  // An empty file is a valid package without areas, unlike a missing one, which does not open. An
  // import of it marks the product's areas as deleted.
  WriteBbsFile("FILES.RA", "");
  EXPECT_TRUE(ReadFileAreas(BbsType::RemoteAccess250).empty());
}

// A file of more records than an area selection holds does not open: a
// sparse FILES.RA of 100 MB would give 624,152 blank areas. Nor does one
// that only begins a record past the limit; the limit itself opens.
TEST_F(FileAreaFormats, MoreRecordsThanASelectionHoldsDoNotOpen) {
  struct Case {
    std::uintmax_t length;
    bool opens;
  };
  // 8192 records of 168 bytes are 1,376,256 bytes. One byte more begins record 8193 and is
  // refused, since a record only begun counts as an area too.
  const Case cases[] = {{100u * 1024 * 1024, false}, {8192u * 168 + 1, false}, {8192u * 168, true}};
  for (const Case& c : cases) {
    WriteBbsFile("FILES.RA", "");
    // Growing the file this way fills it with zeros without writing them, so the large case stays
    // cheap.
    std::filesystem::resize_file(HostPath("BBS/FILES.RA"), c.length);
    // A new object for each case, so that the empty error text expected after a successful open
    // cannot be affected by an earlier failure.
    BBSInfo info;
    EXPECT_EQ(info.OpenFileAreas(Settings(BbsType::RemoteAccess202)), c.opens) << c.length;
    EXPECT_EQ(
        info.ErrorText(),
        c.opens ? "" : "! Unable to read '" + bbsDirectory_ + "FILES.RA' - (more than 8192 areas)")
        << c.length;
  }
  // EzyCom: its main file counts.
  WriteBbsFile("FILEPATH.EZY", "");
  WriteBbsFile("FILES.EZY", "");
  // 8193 records of 128 bytes, one more than the limit. The path file is empty but has to exist,
  // or the open would fail for that reason instead.
  std::filesystem::resize_file(HostPath("BBS/FILES.EZY"), 8193u * 128);
  BBSInfo info;
  EXPECT_FALSE(info.OpenFileAreas(Settings(BbsType::EzyCom)));
  EXPECT_EQ(info.ErrorText(),
            "! Unable to read '" + bbsDirectory_ + "FILES.EZY' - (more than 8192 areas)");
}

TEST_F(FileAreaFormats, AMissingFileOrAnUnknownPackageDoesNotOpen) {
  BBSInfo info;
  EXPECT_FALSE(info.OpenFileAreas(Settings(BbsType::RemoteAccess250)));
  EXPECT_EQ(info.ErrorText(),
            "! Unable to open '" + bbsDirectory_ + "FILES.RA' - (No such file or directory)");
  // Codes that stand for no package. There is no file name to report, so the message names the BBS
  // directory alone.
  for (int code : {7, 14, 18, -1}) {
    BbsSettings settings = Settings(BbsType::RemoteAccess250);
    settings.bbsType = static_cast<std::int16_t>(code);
    EXPECT_FALSE(info.OpenFileAreas(settings)) << code;
    // rfind with position 0 matches only at the start of the text, so the reason in the
    // parentheses is left open.
    EXPECT_EQ(info.ErrorText().rfind("! Unable to open '" + bbsDirectory_ + "' - (", 0), 0u)
        << info.ErrorText();
  }
}

// A BBS directory named the host's way keeps '/' before the file's name.
TEST_F(FileAreaFormats, AHostBbsDirectoryIsNamedInOneForm) {
  BBSInfo info;
  // Given with and without the final '/', the directory must lead to the same message, with
  // exactly one '/' before FILES.RA.
  for (const std::string& directory : {scratch_.At("BBS") + "/", scratch_.At("BBS")}) {
    BbsSettings settings = Settings(BbsType::RemoteAccess250);
    settings.bbsDirectory = directory;
    EXPECT_FALSE(info.OpenFileAreas(settings));
    EXPECT_EQ(info.ErrorText(), "! Unable to open '" + scratch_.At("BBS") +
                                    "/FILES.RA' - (No such file or directory)");
  }
}

TEST_F(FileAreaFormats, StampsAreThoseOfTheFileRead) {
  WriteBbsFile("FILES.RA", RemoteAccess2Files());
  {
    // The inner block closes this handle before the package is opened for reading.
    auto file = platform::File::Open(bbsDirectory_ + "FILES.RA", "r+b", platform::Share::DenyNone);
    ASSERT_TRUE(file);
    // 30 November 1997 12:34:56
    ASSERT_TRUE(file->SetTimeStamp({(17 << 9) | (11 << 5) | 30, (12 << 11) | (34 << 5) | 28}));
  }
  BBSInfo info;
  ASSERT_TRUE(info.OpenFileAreas(Settings(BbsType::RemoteAccess250)));
  EXPECT_EQ(info.FileAreaDate(), (17 << 9) | (11 << 5) | 30);
  EXPECT_EQ(info.FileAreaTime(), (12 << 11) | (34 << 5) | 28);
  info.CloseFileAreas();

  config::ConfigHeader header{};
  // The header still holds zero stamps, which differ from the file's, so an import is due. Once
  // both words match, it no longer is.
  EXPECT_TRUE(info.FileAreasOutdated(Settings(BbsType::RemoteAccess250), header));
  header.fileAreaDate = (17 << 9) | (11 << 5) | 30;
  header.fileAreaTime = (12 << 11) | (34 << 5) | 28;
  EXPECT_FALSE(info.FileAreasOutdated(Settings(BbsType::RemoteAccess250), header));
  std::filesystem::remove(HostPath("BBS/FILES.RA"));
  // A package file that is gone does not count as outdated, so its absence alone does not call for
  // an import.
  EXPECT_FALSE(info.FileAreasOutdated(Settings(BbsType::RemoteAccess250), header));
}

}  // namespace
}  // namespace vyr::bbsimport::testing
