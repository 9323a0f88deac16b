// The record layouts against their tables: values set through the fields
// must land at the offsets and in the byte order the files use.

#include "config/record_layouts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "config_test_support.hpp"
#include "platform/little_endian.hpp"

namespace vyr::config {
namespace {

using testing::Bytes;
using testing::Le16;
using testing::Le32;

// Comparing all 118 bytes, not just the stamps, also catches a field that shifts its neighbours or
// leaves a non-zero byte elsewhere. No byte value repeats among the four stamps, so swapped fields
// or swapped bytes cannot pass.
TEST(RecordLayouts, HeaderStampsLieAtTheirOffsetsLeastSignificantByteFirst) {
  ConfigHeader header{};
  header.version = 10;
  header.fileAreaTime = 0x1234;
  header.fileAreaDate = 0x5678;
  header.msgAreaTime = 0x9ABC;
  header.msgAreaDate = 0xDEF0;
  std::string expected(118, '\0');
  // The explicit length is needed because the literal holds a zero byte: without it the text would
  // end after 0x0A and the string would shrink to 117 bytes.
  expected.replace(0, 2, "\x0A\x00", 2);
  expected.replace(10, 8, "\x34\x12\x78\x56\xBC\x9A\xF0\xDE", 8);
  EXPECT_EQ(Bytes(header), expected);
}

// Array elements past the first are set on purpose: their offsets come out right only if the
// element size does too. For archivers[9] the parameters start at 123 + 2916 + 108 + 66 = 3213.
TEST(RecordLayouts, MainRecordFieldsAtTheirOffsets) {
  ConfigRecord record{};
  record.sysopName.Set("Sys Op");
  record.archivers[9].os2.decompressParameters.Set("E -Y");
  record.scanners[4].os2.errorLevel.Set("255");
  record.logFileName.Set("VYR.LOG");
  record.bbsType = 17;
  record.shortenNames = 1;
  record.leftBracket = '[';
  record.extendedDescriptionColumn = -2;
  record.logLevel = -1;
  record.passwordCheck = 0xA3830348u;
  record.dateSeparator = '/';
  const std::string bytes = Bytes(record);
  // A wrong size ends the test here, since substr throws when its start lies past the end.
  ASSERT_EQ(bytes.size(), 8161u);
  EXPECT_EQ(bytes.substr(0, 7), std::string("Sys Op\0", 7));
  // slot 10, OS/2 set at 108, decompress parameters at 66 of the set
  EXPECT_EQ(bytes.substr(123 + 9 * 324 + 108 + 66, 5), std::string("E -Y\0", 5));
  // scanner 5, OS/2 set at 100, errorlevel at 96 of the set
  EXPECT_EQ(bytes.substr(4983 + 4 * 300 + 100 + 96, 4), std::string("255\0", 4));
  EXPECT_EQ(bytes.substr(6934, 8), std::string("VYR.LOG\0", 8));
  EXPECT_EQ(bytes.substr(7018, 2), Le16(17));
  EXPECT_EQ(bytes.substr(7034, 2), Le16(1));
  EXPECT_EQ(bytes[7092], '[');
  // A negative value is stored in two's complement, so -2 is 0xFFFE and lies in the file as FE FF.
  EXPECT_EQ(bytes.substr(7094, 2), Le16(0xFFFE));
  EXPECT_EQ(bytes.substr(7179, 2), Le16(0xFFFF));
  EXPECT_EQ(bytes.substr(7185, 4), Le32(0xA3830348u));
  EXPECT_EQ(bytes[7191], '/');
}

TEST(RecordLayouts, ListRecordCountersAreLittleEndianDoubles) {
  ListRecord list{};
  // Both doubles are exact in binary and have only their top two bytes set, so in little-endian
  // order six zero bytes come first.
  list.fileCount = 1.0;    // 0x3FF0000000000000
  list.totalBytes = -2.5;  // 0xC004000000000000
  list.deleted = 1;
  list.entryFormat.Set(kDefaultEntryFormat);
  const std::string bytes = Bytes(list);
  EXPECT_EQ(bytes.substr(305, 8), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
  EXPECT_EQ(bytes.substr(313, 8), std::string("\0\0\0\0\0\0\x04\xC0", 8));
  EXPECT_EQ(bytes.substr(299, 2), Le16(1));
  // The format has 47 characters; the 48th byte compared is its terminator.
  EXPECT_EQ(bytes.substr(329, 48),
            std::string(" @FILENAME<<<<@ @SIZE>>>>>@ @DATE@ @DLS@ @DESC@\0", 48));
  // The way back: decoding the same bytes into a fresh record must give the value that was set.
  ListRecord back{};
  ASSERT_TRUE(
      platform::DecodeRecord(std::span<const std::uint8_t>(
                                 reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                             back));
  EXPECT_EQ(back.totalBytes.Get(), -2.5);
}

// The `deleted` field of every record type, where packing looks for it.
TEST(RecordLayouts, DeletedAndEnabledFlagsAtTheirOffsets) {
  struct Case {
    std::string bytes;
    std::size_t deletedAt;
  };
  ListRecord list{};
  // Two different non-zero bytes show both the width and the byte order of the field; a value of 1
  // would leave its high byte unproven.
  list.deleted = 0x0102;
  DatedArchiveRecord archive{};
  archive.deleted = 0x0102;
  EnforceRecord enforce{};
  enforce.deleted = 0x0102;
  LogFileRecord log{};
  log.deleted = 0x0102;
  FileAreaRecord area{};
  area.deleted = 0x0102;
  BulletinRecord bulletin{};
  bulletin.deleted = 0x0102;
  UserMessageRecord message{};
  message.deleted = 0x0102;
  MsgAreaRecord msgArea{};
  msgArea.deleted = 0x0102;
  MaintRecord maint{};
  maint.deleted = 0x0102;
  const Case cases[] = {{Bytes(list), 299},    {Bytes(archive), 97},  {Bytes(enforce), 173},
                        {Bytes(log), 45},      {Bytes(area), 145},    {Bytes(bulletin), 69},
                        {Bytes(message), 146}, {Bytes(msgArea), 128}, {Bytes(maint), 55}};
  for (const auto& c : cases) {
    // Everything but the mark must stay zero, so the expected record takes its length from the
    // encoded one and changes two bytes.
    std::string expected(c.bytes.size(), '\0');
    expected.replace(c.deletedAt, 2, "\x02\x01", 2);
    EXPECT_EQ(c.bytes, expected) << "deleted at " << c.deletedAt;
  }
}

// Where the record size exceeds the definition size, the difference is the 1024-byte area
// selection, as in 1634 - 610 for the lists.
TEST(RecordLayouts, RecordFileTableMatchesTheFiles) {
  struct Expected {
    ConfigFile code;
    const char* name;
    std::size_t recordSize;
    std::size_t definitionSize;
  };
  const Expected table[] = {
      {ConfigFile::ListsFile, "LISTS.VYR", 1634, 610},
      {ConfigFile::DatedArchivesFile, "ARCHIVES.VYR", 153, 153},
      {ConfigFile::EnforceFile, "ENFORCE.VYR", 175, 175},
      {ConfigFile::LogsFile, "LOGS.VYR", 145, 145},
      {ConfigFile::FileAreasFile, "FILEAREA.VYR", 653, 653},
      {ConfigFile::BulletinsFile, "BULLETIN.VYR", 1345, 321},
      {ConfigFile::UserMessagesFile, "USERMSGS.VYR", 1174, 150},
      {ConfigFile::MsgAreasFile, "MSGAREA.VYR", 459, 459},
      {ConfigFile::MaintFile, "MAINT.VYR", 107, 107},
  };
  for (const auto& e : table) {
    const RecordFileInfo* info = FindRecordFile(e.code);
    // The pointer is dereferenced next, so a missing entry must end the test.
    ASSERT_NE(info, nullptr) << e.name;
    EXPECT_EQ(info->fileName, e.name);
    EXPECT_EQ(info->RecordSize(), e.recordSize) << e.name;
    EXPECT_EQ(info->definitionSize, e.definitionSize) << e.name;
  }
  // Codes without a record file give null, both the main file's and a number that has no entry.
  EXPECT_EQ(FindRecordFile(ConfigFile::MainFile), nullptr);
  EXPECT_EQ(FindRecordFile(static_cast<ConfigFile>(6)), nullptr);
  EXPECT_EQ(static_cast<int>(ConfigFile::MainFile), -1);
  EXPECT_EQ(static_cast<int>(ConfigFile::UserMessagesFile), 7);
}

TEST(RecordLayouts, AreaSelectionBitOfArea17IsBit1OfByte2) {
  AreaSelection selection{};
  // Area 17 falls in word 1, bit 1, giving the value 2. Word 1 starts at byte 2 and its low byte
  // comes first.
  selection.words[17 / 16] = static_cast<std::uint16_t>(1u << (17 % 16));
  // The highest area, 8191, is bit 15 of word 511, whose high byte is the last of the 1024.
  selection.words[8191 / 16] = 0x8000;
  const std::string bytes = Bytes(selection);
  EXPECT_EQ(bytes[2], '\x02');
  EXPECT_EQ(bytes[1023], '\x80');
}

}  // namespace
}  // namespace vyr::config
