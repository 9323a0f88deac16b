// Reading a configuration's files as they lie: every whole record of a
// record file with its number, deletion mark and area selection, nothing
// created for a missing file, and the main file's length and version word
// before anything loads it.

#include "config/stored_records.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_test_support.hpp"

namespace vyr::config::testing {
namespace {

class StoredRecordsTest : public ::testing::Test {
 protected:
  // The configuration directory as the library names it: with its separator.
  std::string Directory() const { return scratch_.Root() + "/"; }

  // Every record of a file, or the error's text.
  std::vector<StoredRecord> ReadAll(ConfigFile code) {
    std::vector<StoredRecord> records;
    platform::Result<StoredRecords> file = StoredRecords::Open(code, Directory());
    if (!file) {
      ADD_FAILURE() << file.error().text;
      return records;
    }
    StoredRecord record;
    for (;;) {
      const platform::Result<bool> got = file->Next(record);
      if (!got || !*got) break;
      records.push_back(record);
    }
    return records;
  }

  ScratchDirectory scratch_{"vyr-stored-"};
};

TEST_F(StoredRecordsTest, AMissingFileHasNoRecordsAndStaysMissing) {
  EXPECT_TRUE(ReadAll(ConfigFile::LogsFile).empty());
  EXPECT_TRUE(ReadAll(ConfigFile::FileAreasFile).empty());
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path()));
}

TEST_F(StoredRecordsTest, WholeRecordsWithTheirNumbersAndDeletionMarks) {
  // Log files (145 bytes, deleted at 45): two whole records and a cut one.
  const std::string first = Put(std::string(145, '\0'), 0, "C:\\BBS\\ONE.LOG");
  const std::string second = Put(Put(std::string(145, '\0'), 0, "TWO.LOG"), 45, Le16(0x100));
  WriteBytes(scratch_.At("LOGS.VYR"), first + second + std::string(144, 'x'));
  const std::vector<StoredRecord> logs = ReadAll(ConfigFile::LogsFile);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].number, 1);
  EXPECT_FALSE(logs[0].deleted);
  EXPECT_EQ(logs[0].As<LogFileRecord>().path.Get(), "C:\\BBS\\ONE.LOG");
  EXPECT_EQ(logs[1].number, 2);
  EXPECT_TRUE(logs[1].deleted);  // any non-zero value, the high byte's too
  EXPECT_FALSE(logs[1].selection.has_value());

  // File areas (653 bytes) count from 0, the defaults record.
  WriteBytes(scratch_.At("FILEAREA.VYR"),
             Put(std::string(653, '\0'), 0, "DEFAULTS") + Put(std::string(653, '\0'), 0, "FILES"));
  const std::vector<StoredRecord> areas = ReadAll(ConfigFile::FileAreasFile);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].number, 0);
  EXPECT_EQ(areas[1].number, 1);
  EXPECT_EQ(areas[1].As<FileAreaRecord>().name.Get(), "FILES");
}

// A file of many records is read in large blocks of whole records: every
// record comes once, whole and in order, across the blocks' borders, in
// both forms (a copy, and a view of the block), and the cut one at the end
// is none.
TEST_F(StoredRecordsTest, ManyRecordsComeWholeAcrossLargeReads) {
  constexpr int kAreas = 1000;  // 653 bytes each: several blocks
  std::string bytes;
  for (int n = 0; n < kAreas; ++n) {
    bytes += Put(Put(std::string(653, '\0'), 0, "AREA " + std::to_string(n)), 145,
                 Le16(n % 3 == 0 ? 1 : 0));
  }
  WriteBytes(scratch_.At("FILEAREA.VYR"), bytes + std::string(652, 'x'));
  const std::vector<StoredRecord> copies = ReadAll(ConfigFile::FileAreasFile);
  ASSERT_EQ(copies.size(), static_cast<std::size_t>(kAreas));
  platform::Result<StoredRecords> file =
      StoredRecords::Open(ConfigFile::FileAreasFile, Directory());
  ASSERT_TRUE(file);
  RecordView view;
  for (int n = 0; n < kAreas; ++n) {
    const platform::Result<bool> got = file->Next(view);
    ASSERT_TRUE(got && *got) << n;
    EXPECT_EQ(view.number, n);
    EXPECT_EQ(copies[static_cast<std::size_t>(n)].number, n);
    const std::string expected = bytes.substr(static_cast<std::size_t>(n) * 653, 653);
    EXPECT_EQ(std::string(view.definition.begin(), view.definition.end()), expected) << n;
    EXPECT_EQ(std::string(copies[static_cast<std::size_t>(n)].definition.begin(),
                          copies[static_cast<std::size_t>(n)].definition.end()),
              expected)
        << n;
    EXPECT_EQ(view.deleted, n % 3 == 0) << n;
    EXPECT_TRUE(view.selection.empty());
  }
  const platform::Result<bool> end = file->Next(view);
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

TEST_F(StoredRecordsTest, SelectionFollowsTheDefinition) {
  // Bulletins: a 321-byte definition (deleted at 69), then 1024 bytes of
  // selection, area n being bit n mod 16 of little-endian word n / 16.
  std::string bulletin = Put(std::string(1345, '\0'), 24, "TOPDL.ANS");
  bulletin = Put(bulletin, 69, Le16(1));
  bulletin = Put(bulletin, 321 + 2, Le16(0x8002));  // areas 17 and 31
  WriteBytes(scratch_.At("BULLETIN.VYR"), bulletin);
  const std::vector<StoredRecord> bulletins = ReadAll(ConfigFile::BulletinsFile);
  ASSERT_EQ(bulletins.size(), 1u);
  EXPECT_TRUE(bulletins[0].deleted);
  ASSERT_EQ(bulletins[0].definition.size(), 321u);
  EXPECT_EQ(bulletins[0].As<BulletinRecord>().fileName.Get(), "TOPDL.ANS");
  ASSERT_TRUE(bulletins[0].selection.has_value());
  std::vector<int> selected;
  for (int area = 0; area < kSelectableAreas; ++area) {
    if ((bulletins[0].selection->words[area / 16].Get() >> (area % 16)) & 1) {
      selected.push_back(area);
    }
  }
  EXPECT_EQ(selected, (std::vector<int>{17, 31}));
}

TEST_F(StoredRecordsTest, WhatIsNoFileIsAnErrorNotAnEmptyFile) {
  // A FIFO would block a reader that waited for it; a directory reads nothing.
  ASSERT_EQ(mkfifo(scratch_.At("MAINT.VYR").c_str(), 0600), 0);
  std::filesystem::create_directory(scratch_.At("ENFORCE.VYR"));
  EXPECT_FALSE(StoredRecords::Open(ConfigFile::MaintFile, Directory()).ok());
  EXPECT_FALSE(StoredRecords::Open(ConfigFile::EnforceFile, Directory()).ok());
  EXPECT_FALSE(StoredRecords::Open(ConfigFile::MainFile, Directory()).ok());
}

TEST_F(StoredRecordsTest, MainFileLengthAndVersionBeforeLoading) {
  struct Case {
    std::string bytes;
    std::int64_t length;
    int version;
  };
  const Case cases[] = {
      {"\x0A", 1, -1},
      {Le16(9), 2, 9},
      {MainFileBytes(10).substr(0, 117), 117, 10},
      {MainFileBytes(8), 8279, 8},
  };
  for (const Case& c : cases) {
    WriteBytes(scratch_.At("CONFIG.VYR"), c.bytes);
    const MainFileState state = InspectMainFile(scratch_.At("CONFIG.VYR"));
    EXPECT_EQ(state.length, c.length) << c.bytes.size();
    EXPECT_EQ(state.version, c.version) << c.bytes.size();
  }
  std::filesystem::remove(scratch_.At("CONFIG.VYR"));
  EXPECT_EQ(InspectMainFile(scratch_.At("CONFIG.VYR")).length, -1);
  EXPECT_FALSE(std::filesystem::exists(scratch_.At("CONFIG.VYR")));
}

}  // namespace
}  // namespace vyr::config::testing
