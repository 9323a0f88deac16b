#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

using testing::TempDirectoryTest;

TEST(SplitPathTest, GivesDriveDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    PathParts parts;
  };
  const Case cases[] = {
      {"C:\\VYR\\INSTALL.EXE", {"C:", "\\VYR\\", "INSTALL", ".EXE"}},
      {"INSTALL.EXE", {"", "", "INSTALL", ".EXE"}},
      {"C:INSTALL", {"C:", "", "INSTALL", ""}},
      {"C:\\VYR\\", {"C:", "\\VYR\\", "", ""}},
      {"C:", {"C:", "", "", ""}},
      {"\\A.B\\C.D.E", {"", "\\A.B\\", "C.D", ".E"}},
      {"a/b\\c", {"", "a/b\\", "c", ""}},
      {"/home/.profile", {"", "/home/", "", ".profile"}},
      {"NAME.", {"", "", "NAME", "."}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.drive, c.parts.drive) << c.path;
    EXPECT_EQ(parts.directory, c.parts.directory) << c.path;
    EXPECT_EQ(parts.name, c.parts.name) << c.path;
    EXPECT_EQ(parts.extension, c.parts.extension) << c.path;
  }
}

// The product's directories get a backslash; one named the host's way keeps
// '/', so that a name appended to it is never in a mixed form.
TEST(AddDirectorySeparatorTest, EndsADirectoryInTheFormItIsWrittenIn) {
  struct Case {
    const char* directory;
    const char* result;
  };
  const Case cases[] = {
      {"C:\\VYR", "C:\\VYR\\"},
      {"C:\\VYR\\", "C:\\VYR\\"},
      {"VYR", "VYR\\"},
      {"", "\\"},
      {"C:", "C:\\"},
      {"/opt/vyr", "/opt/vyr/"},
      {"/opt/vyr/", "/opt/vyr/"},
      {"out/sub", "out/sub/"},
      {"C:\\A/B", "C:\\A/B\\"},
      {"/OPT/VYR\\", "/OPT/VYR\\"},
  };
  for (const Case& c : cases) {
    std::string directory = c.directory;
    AddDirectorySeparator(directory);
    EXPECT_EQ(directory, c.result) << c.directory;
  }
}

using ResolvePathTest = TempDirectoryTest;

TEST_F(ResolvePathTest, MatchesExistingNamesWithoutRegardToCase) {
  std::filesystem::create_directory(At("Dir"));
  WriteBytes(At("Dir/File.txt"), "x");
  WriteBytes(At("abc"), "lower");
  WriteBytes(At("ABC"), "upper");
  struct Case {
    std::string path;
    std::string host;
  };
  const std::string base = root_;  // the temporary directory's own name is exact
  const Case cases[] = {
      {base + "\\DIR\\FILE.TXT", base + "/Dir/File.txt"},
      {base + "/dir/file.TXT", base + "/Dir/File.txt"},
      {base + "\\\\Dir\\\\File.txt", base + "/Dir/File.txt"},
      {base + "\\DIR\\", base + "/Dir/"},
      {base + "\\dir\\New.Txt", base + "/Dir/New.Txt"},
      {base + "\\Missing\\sub\\NAME", base + "/Missing/sub/NAME"},
      {base + "\\ABC", base + "/ABC"},
      {base + "\\abc", base + "/abc"},
      {base + "\\Abc", base + "/ABC"},  // two inexact matches: the lowest name wins
      {base + "\\DIR\\..\\dir", base + "/Dir/../Dir"},
      {"DIR\\FILE.TXT", "Dir/File.txt"},  // relative to the host's current directory
      {"\\", "/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.path), c.host) << c.path;
}

TEST_F(ResolvePathTest, NewNamesAreCreatedAsGiven) {
  std::filesystem::create_directory(At("Dir"));
  ASSERT_TRUE(MakeDirectory("DIR\\NewSub"));
  ASSERT_TRUE(File::Open("dir\\newsub\\MyFile.Txt", "w+b", Share::DenyNone).has_value());
  ASSERT_TRUE(File::Open("DIR\\NEWSUB\\MYFILE.TXT", "r+b", Share::DenyNone).has_value());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    names.push_back(entry.path().string().substr(root_.size()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"/Dir", "/Dir/NewSub", "/Dir/NewSub/MyFile.Txt"}));
}

// A directory read once names its entries as ResolvePath would, name by
// name, and learns of entries made since when told.
TEST_F(ResolvePathTest, DirectoryNamesMatchAsTheWholePathWould) {
  std::filesystem::create_directory(At("Dir"));
  WriteBytes(At("Dir/abc"), "lower");
  WriteBytes(At("Dir/ABC"), "upper");
  WriteBytes(At("Dir/Mixed.Doc"), "x");
  const std::string directories[] = {root_ + "\\DIR\\", root_ + "/dir", "dir\\",
                                     root_ + "\\NONE\\"};
  const char* const names[] = {"ABC", "abc", "Abc", "MIXED.DOC", "mixed.doc", "NEW.TXT", ".", ".."};
  for (const std::string& directory : directories) {
    const std::optional<DirectoryNames> listing = DirectoryNames::Read(directory);
    ASSERT_TRUE(listing) << directory;
    const std::string separated = directory.back() == '\\' ? directory : directory + "\\";
    for (const char* name : names) {
      EXPECT_EQ(listing->HostPath(name), ResolvePath(separated + name)) << directory << name;
      EXPECT_EQ(listing->Contains(name), Exists(separated + name)) << directory << name;
    }
  }
  DirectoryNames listing = *DirectoryNames::Read("DIR\\");
  WriteBytes(At("Dir/NEW.TXT"), "made after the reading");
  EXPECT_EQ(listing.HostPath("new.txt"), "Dir/new.txt");
  EXPECT_FALSE(listing.Contains("NEW.TXT"));  // as the directory was when read
  listing.Add("NEW.TXT");
  EXPECT_TRUE(listing.Contains("new.txt"));
  EXPECT_EQ(listing.HostPath("new.txt"), "Dir/NEW.TXT");
  EXPECT_EQ(listing.HostPath("new.txt"), ResolvePath("DIR\\new.txt"));
  // A name told that matched an existing entry adds nothing of its own.
  listing.Add("MIXED.DOC");
  EXPECT_EQ(listing.HostPath("MIXED.DOC"), "Dir/Mixed.Doc");
  EXPECT_EQ(DirectoryNames::Read("Q:\\"), std::nullopt);  // a drive that is not mapped
  // The current directory, named by nothing.
  EXPECT_EQ(DirectoryNames::Read("")->HostPath("dir"), "Dir");
}

TEST_F(ResolvePathTest, DrivesMapThroughTheSetting) {
  EXPECT_EQ(DriveRoot(3), "/");
  EXPECT_EQ(DriveRoot(4), std::nullopt);
  EXPECT_EQ(ResolvePath("C:\\"), "/");
  EXPECT_EQ(ResolvePath("D:\\X"), std::nullopt);
  EXPECT_EQ(ResolvePath("1:X"), std::nullopt);

  std::filesystem::create_directory(At("Dir"));
  WriteBytes(At("Dir/File.txt"), "x");
  drives_.Set("c=/;D=" + root_ + "//;Q=relative/dir;d=/elsewhere");
  EXPECT_EQ(DriveRoot(3), "/");
  EXPECT_EQ(DriveRoot(4), root_);          // first entry of a letter, trailing '/' dropped
  EXPECT_EQ(DriveRoot(17), std::nullopt);  // relative host directories are not taken
  EXPECT_EQ(DriveRoot(5), std::nullopt);
  EXPECT_EQ(ResolvePath("d:\\dir\\file.txt"), root_ + "/Dir/File.txt");
  EXPECT_EQ(ResolvePath("D:/"), root_ + "/");
  EXPECT_EQ(ResolvePath("E:\\"), std::nullopt);
  EXPECT_FALSE(SetCurrentDrive(5));
  EXPECT_EQ(CurrentDrive(), 3);
}

TEST_F(ResolvePathTest, EachDriveKeepsItsCurrentDirectory) {
  std::filesystem::create_directories(At("c/Work"));
  std::filesystem::create_directories(At("d/Vyr"));
  drives_.Set("C=" + At("c") + ";D=" + At("d"));
  ASSERT_TRUE(ChangeDirectory("C:\\WORK"));
  EXPECT_EQ(CurrentDirectory(), At("c/Work"));

  ASSERT_TRUE(SetCurrentDrive(4));
  EXPECT_EQ(CurrentDrive(), 4);
  EXPECT_EQ(CurrentDirectory(), At("d"));  // nothing remembered yet: the drive's root
  ASSERT_TRUE(ChangeDirectory("D:\\VYR"));
  EXPECT_EQ(CurrentDirectory(), At("d/Vyr"));
  EXPECT_EQ(ResolvePath("C:FILE"), At("c/Work/FILE"));

  // A directory of another drive is remembered for it; the process stays.
  ASSERT_TRUE(ChangeDirectory("C:\\"));
  EXPECT_EQ(CurrentDirectory(), At("d/Vyr"));
  EXPECT_FALSE(ChangeDirectory("C:\\NOWHERE"));
  EXPECT_EQ(ResolvePath("C:WORK"), At("c/Work"));

  ASSERT_TRUE(SetCurrentDrive(3));
  EXPECT_EQ(CurrentDirectory(), At("c"));
  ASSERT_TRUE(SetCurrentDrive(4));
  EXPECT_EQ(CurrentDirectory(), At("d/Vyr"));
  EXPECT_EQ(ResolvePath("D:"), ".");
  EXPECT_FALSE(ChangeDirectory(""));
}

TEST_F(ResolvePathTest, HostPathsInTheProductsFormNameTheDriveThatHoldsThem) {
  struct Case {
    std::optional<std::string> drives;
    std::string host;
    std::optional<std::string> product;
  };
  const Case cases[] = {
      // Without the setting, C: is the root and holds every host path.
      {std::nullopt, "/home/u/Dist/vyrinst", "C:\\home\\u\\Dist\\vyrinst"},
      {std::nullopt, "/vyrinst", "C:\\vyrinst"},
      {std::nullopt, "/", "C:\\"},
      // The deepest drive directory that holds it, a whole name at a time.
      {"C=/;D=/media/cd", "/media/cd/dist/inst", "D:\\dist\\inst"},
      {"C=/;D=/media/cd/", "/media/cd", "D:\\"},
      {"C=/;D=/media/cd", "/media/cdrom/inst", "C:\\media\\cdrom\\inst"},
      {"D=/media/cd;C=/", "/media/cd/inst", "D:\\inst"},
      // No drive holds it, or the product's form cannot say it.
      {"D=/media/cd", "/home/u/inst", std::nullopt},
      {std::nullopt, "relative/inst", std::nullopt},
      {std::nullopt, "/home/a\\b/inst", std::nullopt},
  };
  for (const Case& c : cases) {
    drives_.Set(c.drives);
    EXPECT_EQ(ProductPathOf(c.host), c.product) << c.host << " with " << c.drives.value_or("-");
    // What it names is the host path again (a drive's directory with its '/').
    if (c.product) {
      std::string again = ResolvePath(*c.product).value_or("?");
      if (again.size() > 1 && again.back() == '/') again.pop_back();
      EXPECT_EQ(again, c.host);
    }
  }
}

}  // namespace
}  // namespace vyr::platform
