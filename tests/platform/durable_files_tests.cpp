// Replacement files (written beside, synced, renamed into place), the
// names of temporary files and the lock of a directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/durable_files.hpp"
#include "temp_directory.hpp"

namespace vyr::platform {
namespace {

using testing::TempDirectoryTest;

class DurableFilesTest : public TempDirectoryTest {};

TEST(TemporaryNames, AreToldByTheirSuffix) {
  struct Case {
    const char* name;
    bool temporary;
    const char* base;
  };
  const Case cases[] = {
      {"LISTS.VYR.4711.3.$$$", true, "LISTS.VYR"},
      {"CONFIG.JNL.1.1.$$$", true, "CONFIG.JNL"},
      {"NEWCFG.$$$", false, ""},            // a fixed name: no process in it
      {"LISTS.VYR.4711.$$$", false, ""},    // one number only
      {"LISTS.VYR.47a1.3.$$$", false, ""},  // not a number
      {".4711.3.$$$", false, ""},           // no name before it
      {"LISTS.VYR.4711.3.$$", false, ""},
  };
  for (const Case& c : cases) {
    std::string base;
    EXPECT_EQ(IsTemporaryName(c.name, &base), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_EQ(base, c.base) << c.name;
    }
  }
  std::string base;
  EXPECT_TRUE(IsTemporaryName("X" + TemporarySuffix(), &base));
  EXPECT_EQ(base, "X");
}

TEST_F(DurableFilesTest, CommitPutsTheNewBytesInPlaceWithTheOldPermissions) {
  WriteBytes("DATA.VYR", "old bytes");
  chmod("DATA.VYR", 0640);
  Result<ReplacementFile> fresh = ReplacementFile::Begin("DATA.VYR");
  ASSERT_TRUE(fresh) << fresh.error().text;
  ASSERT_TRUE(fresh->file().WriteText("new bytes"));
  EXPECT_EQ(ReadBytes("DATA.VYR"), "old bytes");  // nothing changes before the commit
  ASSERT_TRUE(fresh->Commit());
  EXPECT_EQ(ReadBytes("DATA.VYR"), "new bytes");
  struct stat info {};
  ASSERT_EQ(stat("DATA.VYR", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DurableFilesTest, AnAbandonedReplacementLeavesTheFileAndNoTemporaryFile) {
  WriteBytes("DATA.VYR", "old bytes");
  {
    Result<ReplacementFile> fresh = ReplacementFile::Begin("DATA.VYR");
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->file().WriteText("half of the new"));
  }  // neither committed nor kept
  EXPECT_EQ(ReadBytes("DATA.VYR"), "old bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

// Links planted at the names this process will choose are passed over and
// never written through; a target that is itself a link is replaced by a
// regular file, its own target untouched.
TEST_F(DurableFilesTest, PlantedLinksAreNeverWrittenThrough) {
  WriteBytes("VICTIM", "not ours");
  const std::string pid = std::to_string(getpid());
  for (int n = 0; n < 60; ++n) {
    const std::string name = "DATA.VYR." + pid + "." + std::to_string(n) + ".$$$";
    ASSERT_EQ(symlink(At("VICTIM").c_str(), name.c_str()), 0);
  }
  ASSERT_EQ(symlink(At("VICTIM").c_str(), "DATA.VYR"), 0);
  Result<ReplacementFile> fresh = ReplacementFile::Begin("DATA.VYR");
  ASSERT_TRUE(fresh) << fresh.error().text;
  ASSERT_TRUE(fresh->file().WriteText("new bytes"));
  ASSERT_TRUE(fresh->Commit());
  EXPECT_EQ(ReadBytes("VICTIM"), "not ours");
  EXPECT_FALSE(std::filesystem::is_symlink("DATA.VYR"));
  EXPECT_EQ(ReadBytes("DATA.VYR"), "new bytes");
}

TEST_F(DurableFilesTest, KeptReplacementStaysUnderItsTemporaryName) {
  Result<ReplacementFile> fresh = ReplacementFile::Begin("DATA.VYR");
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(fresh->file().WriteText("complete"));
  const std::string temporary = fresh->TemporaryPath();
  ASSERT_TRUE(fresh->Keep());
  fresh = ReplacementFile::Begin("OTHER.VYR");  // the kept one is not removed
  EXPECT_EQ(ReadBytes(temporary), "complete");
  EXPECT_FALSE(std::filesystem::exists("DATA.VYR"));
}

TEST_F(DurableFilesTest, ADirectoryIsLockedByOneHolderAtATime) {
  std::filesystem::create_directory(At("cfg"));
  Result<DirectoryLock> first = DirectoryLock::Take(At("cfg"));
  ASSERT_TRUE(first) << first.error().text;
  // Another holder in this process is refused as well...
  Result<DirectoryLock> second = DirectoryLock::Take(At("cfg") + "/");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EBUSY);
  EXPECT_EQ(second.error().text, "in use by another program");
  // ...and so is another process, at once.
  const pid_t child = fork();
  if (child == 0) {
    Result<DirectoryLock> other = DirectoryLock::Take(At("cfg"));
    _exit(!other && other.error().code == EBUSY ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first->Release();
  EXPECT_TRUE(DirectoryLock::Take(At("cfg")));
  EXPECT_FALSE(DirectoryLock::Take(At("missing")));
}

}  // namespace
}  // namespace vyr::platform
