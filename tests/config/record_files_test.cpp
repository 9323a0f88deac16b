// Record files on real files: counting, numbering, the default records a
// new file starts with, appending, and packing out deleted records.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "config/configuration.hpp"
#include "config_test_support.hpp"
#include "support/file_size_limit.hpp"

namespace vyr::config::testing {
namespace {

using RecordFilesTest = ConfigTest;

// A record of `size` bytes filled with one marker byte, `deleted` set at its offset.
std::string Record(std::size_t size, char marker, std::size_t deletedAt, std::uint16_t deleted) {
  return Put(std::string(size, marker), deletedAt, Le16(deleted));
}

TEST_F(RecordFilesTest, NewFilesStartWithOneDefaultRecord) {
  struct Case {
    ConfigFile code;
    const char* name;
    std::string expected;
    std::int32_t count;
  };
  std::string list(1634, '\0');
  list = Put(list, 295, Le16(30));
  list = Put(list, 329, " @FILENAME<<<<@ @SIZE>>>>>@ @DATE@ @DLS@ @DESC@");
  const Case cases[] = {
      {ConfigFile::ListsFile, "LISTS.VYR", list, 1},
      {ConfigFile::DatedArchivesFile, "ARCHIVES.VYR", std::string(153, '\0'), 1},
      {ConfigFile::EnforceFile, "ENFORCE.VYR", std::string(175, '\0'), 1},
      {ConfigFile::LogsFile, "LOGS.VYR", std::string(145, '\0'), 1},
      {ConfigFile::FileAreasFile, "FILEAREA.VYR", std::string(653, '\0'), 0},
      {ConfigFile::BulletinsFile, "BULLETIN.VYR", Put(std::string(1345, '\0'), 4, Le16(10)), 1},
      {ConfigFile::UserMessagesFile, "USERMSGS.VYR", std::string(1174, '\0'), 1},
      {ConfigFile::MsgAreasFile, "MSGAREA.VYR", std::string(459, '\0'), 1},
      {ConfigFile::MaintFile, "MAINT.VYR", std::string(107, '\0'), 1},
  };
  configuration_.ToggleArea(5);  // the reset clears the selection that is written
  for (const Case& c : cases) {
    ASSERT_TRUE(configuration_.OpenConfigFile(c.code)) << c.name;
    EXPECT_EQ(configuration_.filePath, c.name);
    EXPECT_EQ(configuration_.RecordCount(c.code), c.count) << c.name;
    configuration_.CloseConfigFile(c.code);
    EXPECT_EQ(ReadBytes(c.name), c.expected) << c.name;
  }
  EXPECT_FALSE(configuration_.OpenConfigFile(static_cast<ConfigFile>(6)));
}

TEST_F(RecordFilesTest, RecordFileThatCannotBeOpenedOrCreatedIsNotOpened) {
  std::filesystem::create_directory("ENFORCE.VYR");
  EXPECT_FALSE(configuration_.OpenConfigFile(ConfigFile::EnforceFile));
  EXPECT_FALSE(configuration_.IsOpen(ConfigFile::EnforceFile));
  EXPECT_FALSE(configuration_.ReadRecord(ConfigFile::EnforceFile, 1));
  EXPECT_FALSE(configuration_.AppendRecord(ConfigFile::EnforceFile, false));
}

TEST_F(RecordFilesTest, FileAreaRecordZeroIsTheDefaultsRecord) {
  std::string bytes;
  for (char marker : {'0', '1', '2', '3'}) bytes += Field(std::string("AREA ") + marker, 653);
  WriteBytes("FILEAREA.VYR", bytes + "xx");  // a cut record at the end is not counted
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::FileAreasFile));
  EXPECT_EQ(configuration_.RecordCount(ConfigFile::FileAreasFile), 3);
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::FileAreasFile, 0));
  EXPECT_EQ(configuration_.fileAreaRecord.name.Get(), "AREA 0");
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::FileAreasFile, 3));
  EXPECT_EQ(configuration_.fileAreaRecord.name.Get(), "AREA 3");
  EXPECT_FALSE(configuration_.ReadRecord(ConfigFile::FileAreasFile, -1));
}

TEST_F(RecordFilesTest, OtherFilesNumberFromOneAndZeroReadsTheFirst) {
  WriteBytes("LOGS.VYR", Field("FIRST.LOG", 145) + Field("SECOND.LOG", 145));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::LogsFile));
  EXPECT_EQ(configuration_.RecordCount(ConfigFile::LogsFile), 2);
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::LogsFile, 0));
  EXPECT_EQ(configuration_.logFileRecord.path.Get(), "FIRST.LOG");
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::LogsFile, 1));
  EXPECT_EQ(configuration_.logFileRecord.path.Get(), "FIRST.LOG");
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::LogsFile, 2));
  EXPECT_EQ(configuration_.logFileRecord.path.Get(), "SECOND.LOG");
  // Past the end: not a failure, and the buffer keeps what it held.
  EXPECT_TRUE(configuration_.ReadRecord(ConfigFile::LogsFile, 5));
  EXPECT_EQ(configuration_.logFileRecord.path.Get(), "SECOND.LOG");
}

TEST_F(RecordFilesTest, TextWithoutTerminatorIsReadUpToItsField) {
  WriteBytes("MAINT.VYR", std::string(107, 'M'));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MaintFile));
  ASSERT_TRUE(configuration_.ReadRecord(ConfigFile::MaintFile, 1));
  EXPECT_EQ(configuration_.maintRecord.controlFile.Get(), std::string(41, 'M'));
}

TEST_F(RecordFilesTest, WriteAndAppendCarryTheSelectionOfListsBulletinsAndUserMessages) {
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::BulletinsFile));
  configuration_.ToggleArea(3);
  ASSERT_TRUE(configuration_.AppendRecord(ConfigFile::BulletinsFile, false));
  EXPECT_EQ(configuration_.RecordCount(ConfigFile::BulletinsFile), 2);
  configuration_.bulletinRecord.fileName.Set("TOPUP");
  configuration_.ToggleArea(9);
  ASSERT_TRUE(configuration_.AppendRecord(ConfigFile::BulletinsFile, true));
  configuration_.bulletinRecord.kind = 21;
  ASSERT_TRUE(configuration_.WriteRecord(ConfigFile::BulletinsFile, 1));
  configuration_.CloseConfigFile(ConfigFile::BulletinsFile);

  const std::string fresh = Put(std::string(1345, '\0'), 4, Le16(10));
  const std::string third = Put(Put(fresh, 24, "TOPUP"), 321 + 1, "\x02");  // area 9: byte 1 bit 1
  const std::string first = Put(third, 0, Le16(21));
  EXPECT_EQ(ReadBytes("BULLETIN.VYR"), first + fresh + third);
}

TEST_F(RecordFilesTest, PackDropsDeletedRecordsKeepingOrderAndSavesTheMainRecord) {
  WriteBytes("CONFIG.VYR", MainFileBytes(10));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  ASSERT_TRUE(configuration_.LoadConfiguration());
  configuration_.mainRecord.sysopName.Set("Changed");
  configuration_.header.fileAreaTime = 0x1234;

  const std::string a = Record(1634, 'a', 299, 0), b = Record(1634, 'b', 299, 1),
                    c = Record(1634, 'c', 299, 0);
  WriteBytes("LISTS.VYR", a + b + c);
  const std::string area0 = Record(653, '0', 145, 0), area1 = Record(653, '1', 145, 0x100),
                    area2 = Record(653, '2', 145, 0);
  WriteBytes("FILEAREA.VYR", area0 + area1 + area2 + "cut");
  WriteBytes("MAINT.VYR", Record(107, 'm', 55, 0));

  configuration_.PackRecordFiles(false);
  EXPECT_EQ(ReadBytes("LISTS.VYR"), a + c);  // 1634 bytes less
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), area0 + area2);
  EXPECT_EQ(ReadBytes("MAINT.VYR"), Record(107, 'm', 55, 0));
  EXPECT_FALSE(std::filesystem::exists("NEWCFG.$$$"));
  EXPECT_FALSE(std::filesystem::exists("ENFORCE.VYR"));  // missing files stay missing

  std::string main = Put(MainFileBytes(10), 118, Field("Changed", 41));
  main = Put(main, 10, Le16(0x1234));
  main = Put(main, 118 + 7191, "-");  // loading made the separator '-'
  configuration_.CloseConfigFile(ConfigFile::MainFile);
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), main);
}

// A file of many records is packed a large block at a time, live records
// that lie together written in one piece: across the blocks' borders the
// live records come out whole and in order, whatever lies between them.
TEST_F(RecordFilesTest, PackOfManyRecordsKeepsEveryLiveOneInOrder) {
  std::string areas;
  std::string live;
  for (int n = 0; n < 1000; ++n) {
    // Runs of deleted records of every length between the live ones.
    const bool deleted = n % 7 == 3 || (n % 50 >= 20 && n % 50 < 20 + n % 9);
    const std::string area = Put(Record(653, static_cast<char>('A' + n % 26), 145, deleted ? 1 : 0),
                                 0, std::to_string(n));
    areas += area;
    if (!deleted) live += area;
  }
  WriteBytes("FILEAREA.VYR", areas + std::string(500, 'x'));
  EXPECT_TRUE(configuration_.PackRecordFiles(true));
  EXPECT_TRUE(ReadBytes("FILEAREA.VYR") == live);
}

// A file that cannot be packed ends the packing: the files before it are
// packed, it and those after it keep their bytes, and no copy is left.
TEST_F(RecordFilesTest, PackStopsAtTheFileThatCannotBePacked) {
  const std::string a = Record(1634, 'a', 299, 0), b = Record(1634, 'b', 299, 1);
  WriteBytes("LISTS.VYR", a + b);
  std::string areas;
  for (int n = 0; n < 10; ++n) areas += Record(653, static_cast<char>('0' + n), 145, 0);
  WriteBytes("FILEAREA.VYR", areas + Record(653, 'x', 145, 1));
  const std::string maint = Record(107, 'm', 55, 1) + Record(107, 'n', 55, 0);
  WriteBytes("MAINT.VYR", maint);
  {
    const vyr::testing::FileSizeLimit full(4000);  // room for the lists, not the areas
    EXPECT_FALSE(configuration_.PackRecordFiles(true));
  }
  EXPECT_EQ(ReadBytes("LISTS.VYR"), a);
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), areas + Record(653, 'x', 145, 1));
  EXPECT_EQ(ReadBytes("MAINT.VYR"), maint);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"FILEAREA.VYR", "LISTS.VYR", "MAINT.VYR"}));
}

// The packed copy takes the place of the record file as a copy into it
// would: with the file's own permissions, not those of a new file.
TEST_F(RecordFilesTest, PackedFileKeepsThePermissionsOfTheFileItReplaces) {
  WriteBytes("MAINT.VYR", Record(107, 'a', 55, 1) + Record(107, 'b', 55, 0));
  std::filesystem::permissions("MAINT.VYR", std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_write |
                                                std::filesystem::perms::others_read);
  configuration_.PackRecordFiles(true);
  EXPECT_EQ(ReadBytes("MAINT.VYR"), Record(107, 'b', 55, 0));
  EXPECT_EQ(std::filesystem::status("MAINT.VYR").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::others_read);
}

TEST_F(RecordFilesTest, PackWithoutRoomForThePackedCopyLeavesTheFile) {
  const std::string records = Record(153, 'a', 97, 1) + Record(153, 'b', 97, 0);
  WriteBytes("ARCHIVES.VYR", records);
  {
    const vyr::testing::FileSizeLimit full(100);
    EXPECT_FALSE(configuration_.PackRecordFiles(true));
  }
  EXPECT_EQ(ReadBytes("ARCHIVES.VYR"), records);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"ARCHIVES.VYR"}));
}

// Any bytes at all, of any length, in the main file and the record files:
// loading, reading every record and packing stay inside the records, and a
// packed file holds whole records only.
TEST_F(RecordFilesTest, AnyBytesAreReadAndPackedSafely) {
  std::mt19937 random(20261218);
  auto noise = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  for (int round = 0; round < 20; ++round) {
    WriteBytes("CONFIG.VYR", Put(noise(8279 + random() % 3), 0, Le16(10)));
    for (const RecordFileInfo& info : kRecordFiles) {
      WriteBytes(std::string(info.fileName), noise(random() % (4 * info.RecordSize())));
    }
    ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    ASSERT_TRUE(configuration_.LoadConfiguration());
    EXPECT_LT(configuration_.mainRecord.extendedDescriptionChars.Get().size(), 12u);
    for (const RecordFileInfo& info : kRecordFiles) {
      ASSERT_TRUE(configuration_.OpenConfigFile(info.code));
      const int count = configuration_.RecordCount(info.code);
      for (int number = 0; number <= count + 1; ++number) {
        EXPECT_TRUE(configuration_.ReadRecord(info.code, number));
      }
      configuration_.CloseConfigFile(info.code);
    }
    configuration_.PackRecordFiles(false);
    configuration_.CloseConfigFile(ConfigFile::MainFile);
    EXPECT_EQ(std::filesystem::file_size("CONFIG.VYR") >= 8279, true);
    for (const RecordFileInfo& info : kRecordFiles) {
      EXPECT_EQ(std::filesystem::file_size(std::string(info.fileName)) % info.RecordSize(), 0u)
          << info.fileName;
    }
  }
}

}  // namespace
}  // namespace vyr::config::testing
