// The upgrade of version 8 and 9 configurations on real files, byte by
// byte against the old and new layouts, and what it leaves alone when it
// cannot finish.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/configuration.hpp"
#include "config_test_support.hpp"
#include "console/headless_backend.hpp"
#include "support/file_size_limit.hpp"

namespace vyr::config::testing {
namespace {

using UpgradeTest = ConfigTest;

// The upgrade puts this record in front of the converted areas, so former area 0 moves to byte
// 653.
const std::string kDefaultsRecord = Field("DEFAULTS FOR NEW AREAS", 653);

// A version 8 file-area record: a name at 0, the download directory (text
// of 21) at 61, the file list path (text of 41) at 82, and a marker in the
// shared part at 123 (the security level).
std::string OldArea(const std::string& name, const std::string& download, const std::string& list) {
  std::string bytes(197, '\0');
  bytes = Put(bytes, 0, name);
  bytes = Put(bytes, 61, download);
  bytes = Put(bytes, 82, list);
  // The literal converts to a string that ends at its first NUL, so just the 7 is laid over; the
  // zero fill supplies the other three bytes.
  return Put(bytes, 123, "\x07\x00\x00\x00");
}
// The same area in 653 bytes: the name and the marker at 123 keep their offsets, while the
// download directory moves from 61 to 195 and the list path from 82 to 324.
std::string NewArea(const std::string& name, const std::string& download, const std::string& list) {
  std::string bytes(653, '\0');
  bytes = Put(bytes, 0, name);
  bytes = Put(bytes, 195, download);
  bytes = Put(bytes, 324, list);
  return Put(bytes, 123, "\x07\x00\x00\x00");
}

class UpgradeRun : public UpgradeTest {
 protected:
  // Returns what the upgrade wrote to standard output; messages drawn on the console are read
  // through Screen() instead. The checks are EXPECT because ASSERT needs a function returning
  // void.
  std::string Upgrade() {
    EXPECT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    ::testing::internal::CaptureStdout();
    configuration_.UpgradeConfiguration();
    // The upgrade must close the main file whatever the outcome, which lets a test rewrite
    // CONFIG.VYR and call this again.
    EXPECT_FALSE(configuration_.IsOpen(ConfigFile::MainFile));
    return ::testing::internal::GetCapturedStdout();
  }
  std::string Screen() const { return console::DumpText(console_); }
};

// The version word becomes 10 and the switch at 118 + 7034 = 7152 is cleared. The other bytes, the
// marker name among them, must come through unchanged.
std::string UpgradedMain(std::string bytes) {
  bytes = Put(bytes, 0, Le16(10));
  return Put(bytes, 118 + 7034, Le16(0));
}

TEST_F(UpgradeRun, Version8ConvertsEveryFileKeepsBackupsAndWritesTheVersionLast) {
  WriteBytes("CONFIG.VYR", MainFileBytes(8));
  // The second area's directory fills its 21 bytes with no NUL, so the list path follows directly
  // at 82. A conversion that read up to a NUL would run on into "C:\\L2".
  const std::string oldAreas = OldArea("FIRST", "C:\\DL\\FIRST\\", "C:\\DL\\FIRST\\FILES.BBS") +
                               OldArea("SECOND", std::string(21, 'D'), "C:\\L2");
  WriteBytes("FILEAREA.VYR", oldAreas);
  // list: marker bytes, the dropped text at 248, an old selection with area 0 on
  std::string oldList = Put(std::string(353, '\0'), 0, Le16(1));
  oldList = Put(oldList, 2, "C:\\LISTS\\ALL.TXT");
  oldList = Put(oldList, 248, "OLD TEXT");
  oldList = Put(oldList, 297, Le16(1));
  const std::string selection = Put(std::string(1024, '\0'), 0, "\x01");
  // One whole list is 353 + 1024 = 1377 bytes; the 5 bytes after it stand for a record cut off at
  // the end of the file.
  WriteBytes("LISTS.VYR", oldList + selection + "short");
  const std::string oldBulletin = Put(std::string(121, 'b'), 69, Le16(0));
  WriteBytes("BULLETIN.VYR", oldBulletin + selection);
  std::string oldMsgArea = Put(std::string(180, '\0'), 0, "NETMAIL");
  oldMsgArea = Put(oldMsgArea, 41, "C:\\MSG\\NETMAIL");
  oldMsgArea = Put(oldMsgArea, 122, Le16(5));
  WriteBytes("MSGAREA.VYR", oldMsgArea);

  EXPECT_EQ(Upgrade(), "");
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), UpgradedMain(MainFileBytes(8)));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"),
            kDefaultsRecord + NewArea("FIRST", "C:\\DL\\FIRST\\", "C:\\DL\\FIRST\\FILES.BBS") +
                NewArea("SECOND", std::string(21, 'D'), "C:\\L2"));
  EXPECT_EQ(ReadBytes("FILEAREA.BAK"), oldAreas);

  std::string newList = Put(std::string(610, '\0'), 0, Le16(1));
  newList = Put(newList, 2, "C:\\LISTS\\ALL.TXT");
  newList = Put(newList, 297, Le16(1));
  // This text has no source in the old record: the conversion supplies it at 329, while the text
  // formerly at 248 becomes zeros.
  newList = Put(newList, 329, " @FILENAME<<<<@ @SIZE>>>>>@ @DATE@ @DLS@ @DESC@");
  EXPECT_EQ(ReadBytes("LISTS.VYR"), newList + selection);  // the cut record is dropped
  EXPECT_EQ(ReadBytes("LISTS.BAK"), oldList + selection + "short");
  // The 200 new bytes go between the 121-byte body and the selection, giving 121 + 200 + 1024 =
  // 1345 bytes.
  EXPECT_EQ(ReadBytes("BULLETIN.VYR"), oldBulletin + std::string(200, '\0') + selection);
  std::string newMsgArea = Put(std::string(459, '\0'), 0, "NETMAIL");
  newMsgArea = Put(newMsgArea, 122, Le16(5));
  // The path moves from 41 to 130 and its old place is zeroed; the word at 122 keeps its offset as
  // the record grows from 180 to 459 bytes.
  newMsgArea = Put(newMsgArea, 130, "C:\\MSG\\NETMAIL");
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"), newMsgArea);
  EXPECT_EQ(ReadBytes("MSGAREA.BAK"), oldMsgArea);
  for (const char* temporary : {"LISTS.$$$", "FILEAREA.$$$", "BULLETIN.$$$", "MSGAREA.$$$"}) {
    EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
  }

  // The first area stays an area: the file-area count does not include record 0.
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::FileAreasFile));
  // The file holds 3 * 653 bytes, yet the count is 2.
  EXPECT_EQ(configuration_.RecordCount(ConfigFile::FileAreasFile), 2);
}

TEST_F(UpgradeRun, Version8WithAMissingFileSaysSoAndConvertsTheOthers) {
  WriteBytes("CONFIG.VYR", MainFileBytes(8));
  WriteBytes("MSGAREA.VYR", std::string(180, '\0'));
  EXPECT_EQ(Upgrade(), "");
  const std::string screen = Screen();
  EXPECT_NE(screen.find("! Unable to open 'LISTS.VYR'"), std::string::npos) << screen;
  EXPECT_NE(screen.find("! Unable to open 'FILEAREA.VYR'"), std::string::npos);
  EXPECT_NE(screen.find("! Unable to open 'BULLETIN.VYR'"), std::string::npos);
  // Dump rows are 81 characters apart, so this is the first cell of the second row.
  EXPECT_EQ(console::DumpForeground(console_).substr(81 * 1, 1), "C");  // light red
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"), std::string(459, '\0'));
  // Missing files do not hold back the version: it still becomes 10, unlike a version 9
  // configuration without its file areas.
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), UpgradedMain(MainFileBytes(8)));
}

TEST_F(UpgradeRun, Version8WhoseTemporaryFileCannotBeCreatedChangesNothing) {
  WriteBytes("CONFIG.VYR", MainFileBytes(8));
  const std::string oldAreas = OldArea("FIRST", "D", "L");
  WriteBytes("FILEAREA.VYR", oldAreas);
  WriteBytes("LISTS.VYR", std::string(353 + 1024, '\0'));
  {
    // One converted list needs 610 + 1024 = 1634 bytes. The braces end the limit before the
    // results are checked.
    const vyr::testing::FileSizeLimit full(1000);  // the converted lists do not fit
    Upgrade();
  }
  EXPECT_NE(Screen().find("! Unable to write 'LISTS.VYR'"), std::string::npos) << Screen();
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), MainFileBytes(8));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), oldAreas);
  EXPECT_EQ(ReadBytes("LISTS.VYR"), std::string(353 + 1024, '\0'));
  // An exact listing also rules out leftover backups and temporary files, and new files made for
  // the two that were missing from the start.
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CONFIG.VYR", "FILEAREA.VYR", "LISTS.VYR"}));
}

TEST_F(UpgradeRun, Version9GainsTheDefaultsRecordAndLosesTheShortenNamesSwitch) {
  WriteBytes("CONFIG.VYR", MainFileBytes(9));
  const std::string areas = Field("ONE", 653) + Field("TWO", 653) + Field("THREE", 653);
  WriteBytes("FILEAREA.VYR", areas);
  EXPECT_EQ(Upgrade(), "");
  // Version 9 areas already have 653-byte records, so they must follow the new record byte for
  // byte.
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), kDefaultsRecord + areas);
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), UpgradedMain(MainFileBytes(9)));
  EXPECT_FALSE(std::filesystem::exists("FILEAREA.$$$"));
  EXPECT_FALSE(std::filesystem::exists("FILEAREA.BAK"));
}

// Converted files keep the permissions of the files they replace, in both
// conversions; the backups are copies with their own.
TEST_F(UpgradeRun, ConvertedFilesKeepTheirPermissions) {
  namespace fs = std::filesystem;
  // Mode 0604 is unlike what a usual umask gives a new file (022 gives 0644), so a match shows
  // that the mode was carried over.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  WriteBytes("CONFIG.VYR", MainFileBytes(9));
  WriteBytes("FILEAREA.VYR", Field("ONE", 653));
  fs::permissions("FILEAREA.VYR", mode);
  EXPECT_EQ(Upgrade(), "");
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), kDefaultsRecord + Field("ONE", 653));
  EXPECT_EQ(fs::status("FILEAREA.VYR").permissions() & fs::perms::all, mode);

  WriteBytes("CONFIG.VYR", MainFileBytes(8));
  // The first upgrade left this file in the 653-byte layout, which a version 8 conversion would
  // read as 197-byte records.
  fs::remove("FILEAREA.VYR");
  WriteBytes("MSGAREA.VYR", std::string(180, '\0'));
  fs::permissions("MSGAREA.VYR", mode);
  EXPECT_EQ(Upgrade(), "");
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"), std::string(459, '\0'));
  EXPECT_EQ(fs::status("MSGAREA.VYR").permissions() & fs::perms::all, mode);
}

TEST_F(UpgradeRun, Version9WithoutFileAreasStaysVersion9) {
  WriteBytes("CONFIG.VYR", MainFileBytes(9));
  Upgrade();
  // The message is 56 characters; the 9 spaces after it check that nothing follows on the row.
  EXPECT_EQ(Screen().substr(0, 65),
            "Unable to open 'FILEAREA.VYR', configuration not updated         ");
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), MainFileBytes(9));
}

TEST_F(UpgradeRun, CurrentTooOldAndTooNewAndDamagedConfigurations) {
  WriteBytes("CONFIG.VYR", MainFileBytes(10));
  // This message goes to standard output, whereas the refusals below are drawn on the console and
  // leave the output empty.
  EXPECT_EQ(Upgrade(), "\nConfiguration current, no update necessary\n");
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), MainFileBytes(10));
  for (const std::uint16_t version : {std::uint16_t{7}, std::uint16_t{11}}) {
    // Clearing puts the next message back at the top left, where substr(0, 37) looks, and removes
    // the text of the previous pass.
    console_.ClearWindow();
    WriteBytes("CONFIG.VYR", MainFileBytes(version));
    EXPECT_EQ(Upgrade(), "");
    EXPECT_EQ(Screen().substr(0, 37), "Configuration too old to be updated. ");
    EXPECT_EQ(ReadBytes("CONFIG.VYR"), MainFileBytes(version));
  }
  console_.ClearWindow();
  // The cut keeps the version word 9, and FILEAREA.VYR is present, so the length is what must stop
  // the upgrade before the areas are touched.
  const std::string cut = MainFileBytes(9).substr(0, 200);
  WriteBytes("CONFIG.VYR", cut);
  WriteBytes("FILEAREA.VYR", Field("ONE", 653));
  Upgrade();
  EXPECT_NE(Screen().find("is damaged: 200 of 8279 bytes"), std::string::npos) << Screen();
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), cut);
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), Field("ONE", 653));
}

}  // namespace
}  // namespace vyr::config::testing
