// How the configuration's files are changed so that none is ever lost:
// the hold of the configuration, the journal of a change of several files
// and what the next holder does with one left unfinished, the leftovers of
// interrupted runs, appends after a torn record and opens that never
// create over an existing file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/configuration.hpp"
#include "config_test_support.hpp"
#include "platform/durable_files.hpp"

namespace vyr::config::testing {
namespace {

class ConfigurationWritesTest : public ConfigTest {
 protected:
  // Every error line the configuration reported.
  ConfigurationWritesTest() {
    configuration_.SetMessageSink([this](std::string_view text, int level) {
      if (level < 0) errors_.emplace_back(text);
    });
  }
  std::vector<std::string> errors_;
};

TEST_F(ConfigurationWritesTest, OneHolderAtATime) {
  ASSERT_TRUE(configuration_.Hold());
  console::HeadlessBackend backend;
  console::ConsoleServices console(backend);
  Configuration other(console);
  const platform::Result<void> held = other.Hold();
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error().code, EBUSY);
  // An operation that writes takes the hold itself, and is refused.
  std::vector<std::string> lines;
  other.SetMessageSink([&](std::string_view text, int) { lines.emplace_back(text); });
  EXPECT_FALSE(other.OpenConfigFile(ConfigFile::LogsFile));
  EXPECT_FALSE(other.PackRecordFiles(true));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "! The configuration in the current directory is in use by another program");
  EXPECT_FALSE(std::filesystem::exists("LOGS.VYR"));
  configuration_.Release();
  EXPECT_TRUE(other.Hold());
}

// A journal left by an interrupted change, written here from its format:
// the steps not yet taken are taken (a rename whose temporary file is
// gone was done), then the journal goes.
TEST_F(ConfigurationWritesTest, TheNextHolderFinishesAnInterruptedChange) {
  WriteBytes("CONFIG.VYR", MainFileBytes(8));
  WriteBytes("LISTS.VYR", "old lists");
  WriteBytes("FILEAREA.VYR", "converted areas");  // renamed before the interruption
  WriteBytes("LISTS.VYR.999.1.$$$", "converted lists");
  WriteBytes("CONFIG.VYR.999.3.$$$", MainFileBytes(10));
  WriteBytes("MAINT.VYR", "to go");
  WriteBytes("CONFIG.JNL",
             "VYR change journal 1\n"
             "RENAME LISTS.VYR.999.1.$$$ LISTS.VYR\n"
             "RENAME FILEAREA.VYR.999.2.$$$ FILEAREA.VYR\n"
             "RENAME CONFIG.VYR.999.3.$$$ CONFIG.VYR\n"
             "DELETE MAINT.VYR\n"
             "DELETE GONE.VYR\n"
             "END\n");
  ASSERT_TRUE(configuration_.Hold());
  EXPECT_EQ(ReadBytes("LISTS.VYR"), "converted lists");
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), "converted areas");
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), MainFileBytes(10));
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CONFIG.VYR", "FILEAREA.VYR", "LISTS.VYR"}));
}

// A journal that names other files than the configuration's own, or is
// not whole, is not followed: nothing is touched and nobody holds the
// configuration until it is looked at.
TEST_F(ConfigurationWritesTest, AJournalThatIsNotOneIsRefused) {
  std::filesystem::create_directory("sub");
  WriteBytes("KEEP.TXT", "kept");
  WriteBytes("LISTS.VYR.1.1.$$$", "x");
  const std::string journals[] = {
      "VYR change journal 1\nDELETE KEEP.TXT\nEND\n",
      "VYR change journal 1\nRENAME LISTS.VYR.1.1.$$$ ../LISTS.VYR\nEND\n",
      "VYR change journal 1\nRENAME LISTS.VYR.1.1.$$$ KEEP.TXT\nEND\n",
      "VYR change journal 1\nRENAME KEEP.TXT LISTS.VYR\nEND\n",
      "VYR change journal 1\nDELETE sub/A.VYR\nEND\n",
      "VYR change journal 1\nRENAME LISTS.VYR.1.1.$$$ LISTS.VYR\n",  // no end
      "VYR change journal 2\nEND\n",
      "VYR change journal 1\nEND\nDELETE LISTS.VYR\n",
      "VYR change journal 1\nCOPY LISTS.VYR.1.1.$$$ LISTS.VYR\nEND\n",
  };
  for (const std::string& journal : journals) {
    WriteBytes("CONFIG.JNL", journal);
    const platform::Result<void> held = configuration_.Hold();
    ASSERT_FALSE(held) << journal;
    EXPECT_EQ(held.error().text, "the journal 'CONFIG.JNL' of an interrupted change is damaged")
        << journal;
    EXPECT_FALSE(configuration_.IsHeld());
    EXPECT_EQ(ReadBytes("KEEP.TXT"), "kept");
    EXPECT_EQ(ReadBytes("LISTS.VYR.1.1.$$$"), "x");
    EXPECT_FALSE(std::filesystem::exists("LISTS.VYR"));
  }
}

TEST_F(ConfigurationWritesTest, HoldingRemovesTheLeftoversOfInterruptedRuns) {
  const std::vector<std::string> leftovers = {
      "LISTS.VYR.4711.1.$$$", "CONFIG.VYR.4711.2.$$$", "FILEAREA.BAK.12.7.$$$",
      "CONFIG.JNL.5.5.$$$",   "LISTS.BAK.4711.$$$",    "NEWCFG.$$$",
      "MSGAREA.$$$"};
  // Not the configuration's: another program's, or the tracking file's
  // (written without holding the configuration).
  const std::vector<std::string> others = {"KEEP.$$$", "TRACKING.VYR.4711.1.$$$",
                                           "NOTES.TXT.1.1.$$$", "LISTS.VYR"};
  for (const std::string& name : leftovers) WriteBytes(name, "x");
  for (const std::string& name : others) WriteBytes(name, "x");
  ASSERT_TRUE(configuration_.Hold());
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesHere(), expected);
}

// A record file that ends in a torn record: a new record goes where its
// number says, over the stray bytes, never behind them.
TEST_F(ConfigurationWritesTest, AnAppendAfterATornRecordWritesOverIt) {
  const std::string defaults = Field("DEFAULTS FOR NEW AREAS", 653);
  const std::string area = Put(std::string(653, '\0'), 0, "FIRST");
  WriteBytes("FILEAREA.VYR", defaults + area + std::string(100, '\x7f'));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::FileAreasFile));
  EXPECT_EQ(configuration_.RecordCount(ConfigFile::FileAreasFile), 1);
  configuration_.fileAreaRecord = FileAreaRecord{};
  configuration_.fileAreaRecord.name.Set("SECOND");
  ASSERT_TRUE(configuration_.AppendRecord(ConfigFile::FileAreasFile, true));
  ASSERT_TRUE(configuration_.CloseConfigFile(ConfigFile::FileAreasFile));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), defaults + area + Field("SECOND", 653));
}

// Only a file that is not there is created: a file that cannot be opened
// for another reason is reported and left as it is.
TEST_F(ConfigurationWritesTest, AnOpenThatFailsNeverCreatesOverTheFile) {
  const std::string areas = Field("DEFAULTS FOR NEW AREAS", 653) + Field("GAMES", 653);
  WriteBytes("FILEAREA.VYR", areas);
  chmod("FILEAREA.VYR", 0444);
  EXPECT_FALSE(configuration_.OpenConfigFile(ConfigFile::FileAreasFile));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), areas);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "! Unable to open 'FILEAREA.VYR' - (Permission denied)");

  WriteBytes("VICTIM", "not ours");
  ASSERT_EQ(symlink("VICTIM", "MSGAREA.VYR"), 0);
  EXPECT_FALSE(configuration_.OpenConfigFile(ConfigFile::MsgAreasFile));
  EXPECT_EQ(ReadBytes("VICTIM"), "not ours");
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[1], "! Unable to open 'MSGAREA.VYR' - (it is a symbolic link)");
}

// Saving replaces the main file whole (what followed header and record
// stays) and leaves the stream open on the new file.
TEST_F(ConfigurationWritesTest, SavingReplacesTheMainFileAndKeepsWhatFollowsTheRecord) {
  WriteBytes("CONFIG.VYR", MainFileBytes(10) + "tail");
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  ASSERT_TRUE(configuration_.LoadConfiguration());
  struct stat before {};
  ASSERT_EQ(stat("CONFIG.VYR", &before), 0);
  configuration_.mainRecord.sysopName.Set("Changed Sysop");
  ASSERT_TRUE(configuration_.SaveConfiguration());
  struct stat after {};
  ASSERT_EQ(stat("CONFIG.VYR", &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  const std::string saved = ReadBytes("CONFIG.VYR");
  ASSERT_EQ(saved.size(), 8279u + 4u);
  EXPECT_EQ(saved.substr(118, 14), std::string("Changed Sysop\0", 14));
  EXPECT_EQ(saved.substr(8279), "tail");
  configuration_.mainRecord.sysopName.Set("Third");
  ASSERT_TRUE(configuration_.SaveConfiguration());
  EXPECT_EQ(ReadBytes("CONFIG.VYR").substr(118, 6), std::string("Third\0", 6));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"CONFIG.VYR"});
}

}  // namespace
}  // namespace vyr::config::testing
