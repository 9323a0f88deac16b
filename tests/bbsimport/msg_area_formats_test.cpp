// Message areas of every fixed-record package, read from real files built
// at the offsets of the packages' tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bbsimport/bbs_directory_fixture.hpp"

namespace vyr::bbsimport::testing {
namespace {

using config::MsgAreaRecord;

// Message base types as stored.
constexpr std::int16_t kHudson = 0, kJam = 1, kGoldBase = 2, kSquish = 3, kStarDotMsg = 4,
                       kEzyCom = 5, kOther = 10;

// Filled by position in braces, so the field order matters: security, baseType and board are all
// 16-bit numbers, and two swapped small values would still compile.
struct Expected {
  std::string name;
  std::string path;
  std::uint16_t security;
  std::int16_t baseType;
  std::int16_t board;
};

class MsgAreaFormats : public BbsDirectoryTest {
 protected:
  // EXPECT rather than ASSERT lets one run report every field that differs. An area just read must
  // also not be marked deleted, which Expected has no field for. Failures point at these lines and
  // not at the caller.
  static void ExpectArea(const MsgAreaRecord& area, const Expected& expected) {
    EXPECT_EQ(area.name.Get(), expected.name);
    EXPECT_EQ(area.path.Get(), expected.path);
    EXPECT_EQ(area.security.Get(), expected.security);
    EXPECT_EQ(area.baseType.Get(), expected.baseType);
    EXPECT_EQ(area.board.Get(), expected.board);
    EXPECT_EQ(area.deleted.Get(), 0);
  }
};

// Two 224-byte records. The first stores number 12 and has bit 7 set at offset 47, which reads as
// JAM; the second has every other bit of that byte set and must still read as Hudson. Its number
// stays 0 and its path empty.
std::string RemoteAccess2Messages() {
  return Records({RecordBytes(224).U16(0, 12).Pascal(4, "Echo").U8(47, 0x80).U16(52, 20).Pascal(
                      145, "c:\\jam\\echo\\"),
                  RecordBytes(224).Pascal(4, "Local").U8(47, 0x7F).U16(52, 5)});
}

// The second record stores number 0, so even 2.50 falls back to its position there and gives board
// 2.
TEST_F(MsgAreaFormats, RemoteAccess250NumbersByTheRecordAnd202ByPosition) {
  WriteBbsFile("MESSAGES.RA", RemoteAccess2Messages());
  auto areas = ReadMsgAreas(BbsType::RemoteAccess250);
  ASSERT_EQ(areas.size(), 2u);
  // JAM: ".JHR" is added for the existence test only.
  ExpectArea(areas[0], {"Echo", "C:\\JAM\\ECHO", 20, kJam, 12});
  // An empty path does not exist; the BBS directory does, and is taken.
  ExpectArea(areas[1], {"Local", bbsDirectory_, 5, kHudson, 2});
  // The same bytes read as 2.02: the stored 12 is ignored and the first area gets board 1 from its
  // position.
  areas = ReadMsgAreas(BbsType::RemoteAccess202);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].board.Get(), 1);
}

// The record's path starts at the root, where no such base is created. The match below the BBS
// directory is used instead, and the leading backslash is not doubled when the two are joined.
TEST_F(MsgAreaFormats, AJamBaseFoundInTheBbsDirectoryIsTakenFromThere) {
  std::filesystem::create_directories(HostPath("BBS/JAM"));
  // An empty file will do, since the base is looked for by name.
  vyr::testing::WriteBytes(HostPath("BBS/JAM/ECHO.JHR"), "");
  WriteBbsFile("MESSAGES.RA",
               RecordBytes(224).Pascal(4, "Echo").U8(47, 0x80).Pascal(145, "\\jam\\echo"));
  const auto areas = ReadMsgAreas(BbsType::RemoteAccess202);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].path.Get(), bbsDirectory_ + "JAM\\ECHO");
}

TEST_F(MsgAreaFormats, RemoteAccess111SuperBbsAndQuickBbsAreHudsonOrGoldBase) {
  WriteBbsFile("MESSAGES.RA", RecordBytes(128).Pascal(0, "Old RA").U16(48, 7));
  // The order of the calls matters: the 50 characters fill offsets 1 to 50 and would overwrite the
  // level at 47 if written after it. The length byte of 50 also exceeds the 35 characters expected
  // back.
  WriteBbsFile("BOARDS.BBS", RecordBytes(70).Pascal(0, std::string(50, 'S'), 50).U16(47, 8));
  // Three package types read this one file. The base type expected for it follows from the type
  // asked for, as the records are the same each time.
  WriteBbsFile("MSGCFG.DAT", Records({RecordBytes(148).Pascal(0, "Quick").U16(112, 9),
                                      RecordBytes(148).Pascal(0, "Quick 2").U16(112, 10)}));
  const std::string noPath = bbsDirectory_;  // an empty path found in the BBS directory
  struct Case {
    BbsType type;
    Expected first;
  } cases[] = {
      {BbsType::RemoteAccess111, {"Old RA", noPath, 7, kHudson, 1}},
      {BbsType::SuperBbs117, {std::string(35, 'S'), noPath, 8, kHudson, 1}},
      {BbsType::QuickBbs276, {"Quick", noPath, 9, kHudson, 1}},
      {BbsType::QuickBbs285Hudson, {"Quick", noPath, 9, kHudson, 1}},
      {BbsType::QuickBbs285GoldBase, {"Quick", noPath, 9, kGoldBase, 1}},
  };
  for (const Case& c : cases) {
    // Names the package in a failure, because ExpectArea reports the same lines for every case.
    SCOPED_TRACE(Code(c.type));
    const auto areas = ReadMsgAreas(c.type);
    ASSERT_FALSE(areas.empty());
    ExpectArea(areas[0], c.first);
  }
  const auto gold = ReadMsgAreas(BbsType::QuickBbs285GoldBase);
  ASSERT_EQ(gold.size(), 2u);
  EXPECT_EQ(gold[1].board.Get(), 2) << "numbered by position";
  EXPECT_EQ(gold[1].baseType.Get(), kGoldBase);
}

TEST_F(MsgAreaFormats, ConcordStorageKinds) {
  // The auto return type drops the reference that Bytes() gives, so the string is copied out
  // before the temporary record is destroyed.
  auto area = [](std::uint8_t kind, std::uint8_t board) {
    return RecordBytes(344)
        .U8(8, kind)
        .Pascal(9, "C:\\CC\\MSG\\AREA")
        .Pascal(89, "Concord")
        .U8(183, board)
        .U16(191, 25)
        .Bytes();
  };
  // The kind at offset 8 runs through 0 Hudson, 1 JAM, 2 *.MSG, 3 Squish and an unknown 9. Every
  // record but the last stores board 7, yet only the Hudson one keeps it; the others are numbered
  // by position.
  WriteBbsFile("MAREAS.DAT",
               Records({area(0, 7), area(1, 7), area(2, 7), area(3, 7), area(9, 7), area(0, 0)}));
  const auto areas = ReadMsgAreas(BbsType::Concord001);
  ASSERT_EQ(areas.size(), 6u);
  ExpectArea(areas[0], {"Concord", "C:\\CC\\MSG\\AREA", 25, kHudson, 7});
  ExpectArea(areas[1], {"Concord", "C:\\CC\\MSG\\AREA", 25, kJam, 2});
  // A *.MSG area is a directory of messages, so its path gets a closing backslash that the record
  // lacks.
  ExpectArea(areas[2], {"Concord", "C:\\CC\\MSG\\AREA\\", 25, kStarDotMsg, 3});
  ExpectArea(areas[3], {"Concord", "C:\\CC\\MSG\\AREA", 25, kSquish, 4});
  ExpectArea(areas[4], {"Concord", "C:\\CC\\MSG\\AREA", 25, kOther, 5});
  // Hudson with a stored board of 0 falls back to position 6.
  EXPECT_EQ(areas[5].board.Get(), 6);
}

TEST_F(MsgAreaFormats, ProBoardHudsonBoardTakesPrecedenceOverTheAreaNumber) {
  auto area = [](std::uint16_t number, std::uint16_t board, std::uint8_t kind) {
    return RecordBytes(500)
        .U16(0, number)
        .U16(2, board)
        .Text(4, "ProBoard")
        .U8(87, kind)
        .Text(88, "C:\\PB\\MSG\\")
        .U16(170, 30)
        .Bytes();
  };
  // Number 12 and board 5 are stored in the non-Hudson records too, to show that both are ignored
  // there: kinds 1 to 4 get boards 3 to 6 from their positions. For Hudson, board 0 yields to
  // number 12, and board 5 wins over it.
  WriteBbsFile("MESSAGES.PB", Records({area(12, 0, 0), area(12, 5, 0), area(12, 5, 1),
                                       area(12, 5, 2), area(12, 5, 3), area(12, 5, 4)}));
  const auto areas = ReadMsgAreas(BbsType::ProBoard216);
  ASSERT_EQ(areas.size(), 6u);
  ExpectArea(areas[0], {"ProBoard", "C:\\PB\\MSG", 30, kHudson, 12});
  ExpectArea(areas[1], {"ProBoard", "C:\\PB\\MSG", 30, kHudson, 5});
  ExpectArea(areas[2], {"ProBoard", "C:\\PB\\MSG", 30, kSquish, 3});
  // The stored path ends in a backslash, which is kept for *.MSG and removed for the other kinds.
  ExpectArea(areas[3], {"ProBoard", "C:\\PB\\MSG\\", 30, kStarDotMsg, 4});
  ExpectArea(areas[4], {"ProBoard", "C:\\PB\\MSG", 30, kJam, 5});
  ExpectArea(areas[5], {"ProBoard", "C:\\PB\\MSG", 30, kOther, 6});
}

TEST_F(MsgAreaFormats, EzyCom) {
  // Only the name and level are set, so the path comes from the BBS directory and the board from
  // the position.
  WriteBbsFile("MESSAGES.EZY", RecordBytes(272).Pascal(0, "Ezy mail").U16(131, 44));
  const auto areas = ReadMsgAreas(BbsType::EzyCom);
  ASSERT_EQ(areas.size(), 1u);
  ExpectArea(areas[0], {"Ezy mail", bbsDirectory_, 44, kEzyCom, 1});
}

// The three storage tests run in order and a later one that applies wins.
TEST_F(MsgAreaFormats, LoraBbs240StorageOverrideOrder) {
  // Bit 6 of the options chooses Squish over *.MSG; a nonzero Hudson board or GoldBase board then
  // overrides that choice.
  auto area = [](std::uint32_t options, std::uint8_t hudson, std::uint16_t goldBase) {
    return RecordBytes(512)
        .Text(0, "Lora")
        .Text(72, "C:\\LORA\\MSG")
        .U32(168, options)
        .U8(205, hudson)
        .U8(206, 6)
        .U16(483, goldBase)
        .Bytes();
  };
  // The last record settles the order: with Hudson board 4 and GoldBase board 9 both set, GoldBase
  // 9 is expected. The third and fourth have neither, so bit 6 decides and the position gives the
  // board.
  WriteBbsFile("SYSMSG.DAT", Records({area(0x40, 0, 3), area(0x40, 4, 0), area(0x40, 0, 0),
                                      area(0x00, 0, 0), area(0x00, 4, 9)}));
  const auto areas = ReadMsgAreas(BbsType::LoraBbs240);
  ASSERT_EQ(areas.size(), 5u);
  ExpectArea(areas[0], {"Lora", "C:\\LORA\\MSG", 6, kGoldBase, 3});
  ExpectArea(areas[1], {"Lora", "C:\\LORA\\MSG", 6, kHudson, 4});
  ExpectArea(areas[2], {"Lora", "C:\\LORA\\MSG", 6, kSquish, 3});
  ExpectArea(areas[3], {"Lora", "C:\\LORA\\MSG\\", 6, kStarDotMsg, 4});
  ExpectArea(areas[4], {"Lora", "C:\\LORA\\MSG", 6, kGoldBase, 9});
}

TEST_F(MsgAreaFormats, LoraBbs299StorageKindsAndBoards) {
  auto area = [](std::uint16_t kind) {
    return RecordBytes(755)
        .Text(2, "Lora 2.99")
        .U16(146, 40)
        .U16(167, kind)
        .Text(169, "C:\\L2\\MSG")
        .U16(297, 21)
        .Bytes();
  };
  // Every record stores board 21, but only kinds 5 (Hudson) and 6 (GoldBase) use it. The unknown
  // kind 2 stands last, so its expected board is 6.
  WriteBbsFile("MSG.DAT", Records({area(0), area(1), area(3), area(5), area(6), area(2)}));
  const auto areas = ReadMsgAreas(BbsType::LoraBbs299);
  ASSERT_EQ(areas.size(), 6u);
  ExpectArea(areas[0], {"Lora 2.99", "C:\\L2\\MSG", 40, kJam, 1});
  ExpectArea(areas[1], {"Lora 2.99", "C:\\L2\\MSG", 40, kSquish, 2});
  ExpectArea(areas[2], {"Lora 2.99", "C:\\L2\\MSG\\", 40, kStarDotMsg, 3});
  ExpectArea(areas[3], {"Lora 2.99", "C:\\L2\\MSG", 40, kHudson, 21});
  ExpectArea(areas[4], {"Lora 2.99", "C:\\L2\\MSG", 40, kGoldBase, 21});
  ExpectArea(areas[5], {"Lora 2.99", "C:\\L2\\MSG", 40, kOther, 6});
}

TEST_F(MsgAreaFormats, TelegardJoinsThePathAndHasNoLevel) {
  auto area = [](std::uint8_t kind) {
    return RecordBytes(380)
        .Pascal(0, "Tele mail")
        .Pascal(41, "C:\\TG\\MSG\\")
        .Pascal(82, "GENERAL")
        .U8(270, kind)
        .Bytes();
  };
  WriteBbsFile("MAREAS.DAT", Records({area(1), area(2), area(0)}));
  for (BbsType type : {BbsType::Telegard302, BbsType::Telegard309}) {
    const auto areas = ReadMsgAreas(type);
    ASSERT_EQ(areas.size(), 3u);
    // The directory at 41 and the file name at 82 become one path. 65535, the highest 16-bit
    // value, stands for the missing level.
    ExpectArea(areas[0], {"Tele mail", "C:\\TG\\MSG\\GENERAL", 65535, kJam, 1});
    ExpectArea(areas[1], {"Tele mail", "C:\\TG\\MSG\\GENERAL", 65535, kSquish, 2});
    ExpectArea(areas[2], {"Tele mail", "C:\\TG\\MSG\\GENERAL", 65535, kOther, 3});
  }
}

TEST_F(MsgAreaFormats, ASquishBaseIsFoundByItsDataFile) {
  std::filesystem::create_directories(HostPath("MSG"));
  vyr::testing::WriteBytes(HostPath("MSG/SYSOP.SQD"), "");
  // The record spells the base in lower case while the data file is SYSOP.SQD. The path expected
  // back is in capitals and has no suffix.
  const std::string base = ProductPath(HostPath("MSG/sysop"));
  WriteBbsFile("MESSAGES.PB", RecordBytes(500).Text(4, "Sysop").U8(87, 1).Text(88, base));
  const auto areas = ReadMsgAreas(BbsType::ProBoard216);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].path.Get(), Upper(base));
}

// Only the ".SQD" or ".JHR" that the existence test added is taken off
// again: the same text earlier in the path, in a directory's name, stays.
TEST_F(MsgAreaFormats, OnlyTheAddedSuffixIsTakenOff) {
  // Removing the first ".SQD" found would turn OLD.SQD.BASES\ECHO.SQD into OLD.BASES\ECHO.SQD; the
  // end of the path is what has to be cut.
  std::filesystem::create_directories(HostPath("OLD.SQD.BASES"));
  std::filesystem::create_directories(HostPath("A.JHR"));
  vyr::testing::WriteBytes(HostPath("OLD.SQD.BASES/ECHO.SQD"), "");
  vyr::testing::WriteBytes(HostPath("A.JHR/LOCAL.JHR"), "");
  struct Case {
    std::string path;
    std::uint8_t kind;  // ProBoard: 1 Squish, 3 JAM
    std::int16_t baseType;
  };
  const std::vector<Case> cases = {
      {ProductPath(HostPath("OLD.SQD.BASES/ECHO")), 1, kSquish},
      {ProductPath(HostPath("A.JHR/LOCAL")), 3, kJam},
      // A base that does not exist keeps its own ".SQD" too.
      {"C:\\NOWHERE.SQD\\MAIL.SQD", 1, kSquish},
      {"C:\\NOWHERE.JHR\\MAIL", 3, kJam},
  };
  std::string records;
  // Records go out in the order of the cases, so area i below belongs to case i.
  for (const Case& c : cases) {
    records += RecordBytes(500).Text(4, "Mail").U8(87, c.kind).Text(88, c.path).Bytes();
  }
  WriteBbsFile("MESSAGES.PB", records);
  const auto areas = ReadMsgAreas(BbsType::ProBoard216);
  ASSERT_EQ(areas.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(areas[i].path.Get(), Upper(cases[i].path)) << i;
    EXPECT_EQ(areas[i].baseType.Get(), cases[i].baseType) << i;
  }
}

// A path without a limit of its own runs on into the fields behind it as
// far as its length byte or NUL says.
TEST_F(MsgAreaFormats, PathsWithoutALimitRunOnIntoTheFieldsBehindThem) {
  // Concord's path at 9 over the name at 89.
  WriteBbsFile("MAREAS.DAT", RecordBytes(344).Pascal(9, std::string(100, 'M')));
  auto areas = ReadMsgAreas(BbsType::Concord001);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].path.Get(), std::string(100, 'M'));
  // The path covers offsets 10 to 109, so the name's length byte at 89 is an 'M', which is 77.
  // That is more than the 35 allowed, but only the 20 characters at 90 to 109 are filled before
  // the zeros begin.
  EXPECT_EQ(areas[0].name.Get(), std::string(20, 'M'));
  // LoraBBS 2.40's path at 72 over the option bits at 168: 'Q' (0x51) has bit 6 set.
  WriteBbsFile("SYSMSG.DAT", RecordBytes(512).Text(0, "Lora").Chars(72, std::string(120, 'Q')));
  areas = ReadMsgAreas(BbsType::LoraBbs240);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].path.Get(), std::string(120, 'Q'));
  // The 120 characters cover offsets 72 to 191 and so all four option bytes. The Hudson board at
  // 205 and the GoldBase board at 483 stay 0, so nothing overrides Squish.
  EXPECT_EQ(areas[0].baseType.Get(), kSquish);
}

TEST_F(MsgAreaFormats, NamesAreCutTo35AndEndsOfFilesGiveZeros) {
  const std::string record =
      RecordBytes(272).Pascal(0, "A name longer than thirty-five characters, quite").U16(131, 44);
  // The 20 bytes are the length byte, still saying 48, and 19 characters. An incomplete record at
  // the end still counts as an area.
  WriteBbsFile("MESSAGES.EZY", record + record.substr(0, 20));
  const auto areas = ReadMsgAreas(BbsType::EzyCom);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name.Get(), "A name longer than thirty-five char");
  // The second record ends after 19 characters of its name; the blank is trimmed.
  EXPECT_EQ(areas[1].name.Get(), "A name longer than");
  // Zero and not 44: nothing is carried over from the record before.
  EXPECT_EQ(areas[1].security.Get(), 0);
  EXPECT_EQ(areas[1].board.Get(), 2);
}

}  // namespace
}  // namespace vyr::bbsimport::testing
