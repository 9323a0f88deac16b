/*
 * Checks wildcard matching as a pure function on name tables, then directory search, renaming,
 * deletion, replacement, permissions and free space on real entries in a temporary directory. The
 * directory tests mostly create entries under exact host names through At() and then address them
 * with backslashes and other letter case, so passing also shows that names are resolved without
 * regard to case. Steps inside a test build on the state left by earlier ones, so their order
 * matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/filesystem.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

using FileSystemTest = testing::TempDirectoryTest;

TEST(WildcardMatchTest, HasTheMeaningOfTheOriginalSystems) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "CONFIG.VYR", true},
      {"*.*", "README", true},
      {"*.*", ".profile", true},
      {"*", "A.B.C", true},
      {"*", "README", true},
      {"*.VYR", "CONFIG.VYR", true},
      {"*.VYR", "config.vyr", true},
      {"*.vyr", "LISTS.VYR", true},
      {"*.VYR", "CONFIG", false},
      {"*.VYR", "CONFIG.VYR.BAK", false},
      {"*.VYR", "CONFIG.VY", false},
      {"CONFIG.*", "CONFIG", true},
      {"CONFIG.*", "CONFIG.$$$", true},
      {"CONFIG.*", "CONFIGS.VYR", false},
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"FILE????.TXT", "FILE.TXT", true},
      {"FILE????.TXT", "FILE1234.TXT", true},
      {"FILE????.TXT", "FILE12345.TXT", false},
      {"A?", "A", true},
      {"L*S.VYR", "LISTS.VYR", true},
      {"L*S.VYR", "LOGS.VYR", true},
      {"L*S.VYR", "LOG.VYR", false},
      {"INSTALL2.CMD", "install2.cmd", true},
      {"INSTALL2.CMD", "INSTALL2.CMDX", false},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

// Patterns that make a backtracking match try every way of spreading the
// stars or the empty '?'s over the name; each must be decided at once.
TEST(WildcardMatchTest, TakesTimeBoundedByPatternTimesName) {
  // No clock is read here; a matcher that backtracks exponentially shows up as a test that does
  // not finish. Eight A's can be placed among 300 in more than 10^15 ways, and without a B every
  // one of them fails.
  const std::string manyA(300, 'A');
  const std::string questions(32, '?');
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  // The question mark rows pin the limit: 32 of them take 32 characters or the five of SHORT, with
  // 27 left empty, but not 33. In the last row the Z can match a z, yet the final Y remains over.
  const Case cases[] = {
      {"*A*A*A*A*A*A*A*A*B", manyA, false},
      {"*A*A*A*A*A*A*A*A*B", manyA + "B", true},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*.*B", manyA + ".A", false},
      {questions, std::string(33, 'x'), false},
      {questions, std::string(32, 'x'), true},
      {questions, "SHORT", true},
      {questions + "." + questions, std::string(20, 'x') + "." + std::string(33, 'y'), false},
      {"*?*?*?*?*?*?*?*?*?*?*?*?X", std::string(200, 'a'), false},
      {std::string(60, '*') + "Z", std::string(400, 'z') + "Y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern;
  }
}

// The include bits add kinds of entries to the plain files, which are found even with 0. A
// read-only file needs no bit.
TEST_F(FileSystemTest, FindFilesFiltersByAttribute) {
  std::filesystem::create_directory(At("Area"));
  WriteBytes(At("Area/A.TXT"), "12345");
  WriteBytes(At("Area/b.vyr"), "");
  WriteBytes(At("Area/RO.VYR"), "ro");
  WriteBytes(At("Area/.hidden"), "");
  std::filesystem::create_directory(At("Area/SUB"));
  std::filesystem::create_directory(At("Area/.git"));
  // A FIFO is neither a regular file nor a directory, and such an entry is expected to be reported
  // as kSystem.
  ASSERT_EQ(mkfifo(At("Area/PIPE").c_str(), 0644), 0);
  ASSERT_TRUE(SetReadOnly("AREA\\RO.VYR", true));

  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    unsigned include;
    Names names;
  };
  // The lists are compared in order, by byte value: the dot sorts before letters and capitals
  // before small letters, so b.vyr comes last. An entry needs all its kinds included: .git is both
  // hidden and a directory, so kDirectory alone leaves it out.
  const Case cases[] = {
      {"AREA\\*.*", 0, {"A.TXT", "RO.VYR", "b.vyr"}},
      {"area/*.vyr", 0, {"RO.VYR", "b.vyr"}},
      {"AREA\\*.*", kDirectory, {".", "..", "A.TXT", "RO.VYR", "SUB", "b.vyr"}},
      {"AREA\\*.*", kHidden, {".hidden", "A.TXT", "RO.VYR", "b.vyr"}},
      {"AREA\\*.*",
       kHidden | kDirectory,
       {".", "..", ".git", ".hidden", "A.TXT", "RO.VYR", "SUB", "b.vyr"}},
      {"AREA\\*", kSystem, {"A.TXT", "PIPE", "RO.VYR", "b.vyr"}},
      {"AREA\\?.*", 0, {"A.TXT", "b.vyr"}},
      {"AREA\\", kDirectory, {}},
      {"NOWHERE\\*.*", 0, {}},
  };
  for (const Case& c : cases) {
    Names names;
    for (const FoundEntry& entry : FindFiles(c.pattern, c.include)) names.push_back(entry.name);
    EXPECT_EQ(names, c.names) << c.pattern << " " << c.include;
  }

  const std::vector<FoundEntry> all =
      FindFiles(root_ + "\\AREA\\*.*", kHidden | kSystem | kDirectory);
  // A name missing from the listing gives a default entry instead of stopping the test, so the
  // expectations on its fields have to reveal it.
  const auto find = [&](const std::string& name) {
    for (const FoundEntry& entry : all) {
      if (entry.name == name) return entry;
    }
    return FoundEntry{};
  };
  EXPECT_EQ(find("A.TXT").attributes, 0u);
  EXPECT_EQ(find("A.TXT").size, 5u);
  EXPECT_EQ(find("RO.VYR").attributes, unsigned{kReadOnly});
  EXPECT_EQ(find(".hidden").attributes, unsigned{kHidden});
  EXPECT_EQ(find(".git").attributes, kHidden | kDirectory);
  EXPECT_EQ(find("SUB").attributes, unsigned{kDirectory});
  EXPECT_EQ(find("PIPE").attributes, unsigned{kSystem});
  // The leading dot does not make the parent entry hidden, unlike .git.
  EXPECT_EQ(find("..").attributes, unsigned{kDirectory});
}

TEST_F(FileSystemTest, NamesAreMadeRenamedAndRemoved) {
  EXPECT_TRUE(MakeDirectory("Vyr"));
  // On a case-sensitive host this would create a second directory if the existing Vyr were not
  // found first.
  EXPECT_EQ(MakeDirectory("VYR").error().code, EEXIST);
  EXPECT_TRUE(Exists("vyr"));
  EXPECT_TRUE(IsDirectory("VYR\\"));
  WriteBytes(At("Vyr/Old.Txt"), "old");
  WriteBytes(At("Vyr/Other.Txt"), "other");
  EXPECT_TRUE(Exists("VYR\\OLD.TXT"));
  EXPECT_FALSE(IsDirectory("VYR\\OLD.TXT"));
  EXPECT_FALSE(Exists("VYR\\NEW.TXT"));
  EXPECT_FALSE(Exists(""));

  EXPECT_EQ(RenameFile("VYR\\OLD.TXT", "vyr\\other.txt").error().code, EEXIST);  // never replaces
  // Works only because the refused rename left the source in place under its old name.
  EXPECT_TRUE(RenameFile("VYR\\OLD.TXT", "VYR\\New.Txt"));
  EXPECT_EQ(ReadBytes(At("Vyr/New.Txt")), "old");
  EXPECT_FALSE(RemoveDirectory("VYR"));  // not empty
  EXPECT_EQ(DeleteFile("VYR").error().code, EISDIR);
  EXPECT_TRUE(DeleteFile("vyr\\new.txt"));
  EXPECT_TRUE(DeleteFile("VYR\\OTHER.TXT"));
  EXPECT_EQ(DeleteFile("VYR\\OTHER.TXT").error().code, ENOENT);
  // Succeeds now that both files are gone; the same call failed while they were there.
  EXPECT_TRUE(RemoveDirectory("VYR"));
  EXPECT_FALSE(Exists("VYR"));
}

TEST_F(FileSystemTest, ReplaceTakesTheTargetsPlaceAndLinksAreSeen) {
  WriteBytes(At("NEW.TMP"), "new");
  WriteBytes(At("Target.Dat"), "old");
  EXPECT_TRUE(ReplaceFile("new.tmp", "TARGET.DAT"));
  // The target keeps its host spelling, although the call named it in capitals.
  EXPECT_EQ(ReadBytes(At("Target.Dat")), "new");
  EXPECT_FALSE(Exists("NEW.TMP"));
  // The source was used up by the first replacement, so this one fails, and the target must
  // survive the failure.
  EXPECT_FALSE(ReplaceFile("NEW.TMP", "TARGET.DAT"));
  EXPECT_EQ(ReadBytes(At("Target.Dat")), "new");

  ASSERT_EQ(symlink("Target.Dat", At("LINK").c_str()), 0);
  // The link has to be examined itself: following it would find nothing and make it look like a
  // missing name.
  ASSERT_EQ(symlink("nowhere", At("DANGLING").c_str()), 0);
  EXPECT_TRUE(IsSymbolicLink("link"));
  EXPECT_TRUE(IsSymbolicLink("DANGLING"));
  EXPECT_FALSE(IsSymbolicLink("TARGET.DAT"));
  EXPECT_FALSE(IsSymbolicLink("MISSING"));

  WriteBytes(At("MODEL.DAT"), "m");
  chmod(At("MODEL.DAT").c_str(), 0640);
  EXPECT_TRUE(TakePermissions("target.dat", "model.dat"));
  struct stat info {};
  ASSERT_EQ(stat(At("Target.Dat").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_FALSE(TakePermissions("TARGET.DAT", "MISSING"));
}

TEST_F(FileSystemTest, FreeSpaceOfMappedDrives) {
  // Drives count from A as 1, so 3 is C and 4 is D, both mapped here. 5 is E, which has no
  // mapping, and 27 lies past Z.
  drives_.Set("C=/;D=" + root_);
  for (const int drive : {0, 3, 4}) {
    const Result<DiskSpace> space = FreeSpace(drive);
    ASSERT_TRUE(space) << drive;
    EXPECT_GT(space->FreeBytes(), 0u) << drive;
  }
  EXPECT_FALSE(FreeSpace(5));
  EXPECT_FALSE(FreeSpace(27));
}

}  // namespace
}  // namespace vyr::platform
