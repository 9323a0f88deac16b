// The whole-screen snapshot and the creation of directory paths.

#include "console/utility2.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "support/scratch_directory.hpp"
#include "support/screen_picture.hpp"

namespace vyr::console {
namespace {

using std::string;

TEST(Utility2, SnapshotStartsZeroAndBringsTheScreenBack) {
  HeadlessBackend backend;
  ConsoleServices console(backend);
  Utility2 utility(console);
  // Runs before the first SaveScreen. The loop would also pass on an empty snapshot, which is why
  // the size is asserted next.
  for (std::uint8_t byte : utility.Snapshot()) ASSERT_EQ(byte, 0);
  ASSERT_EQ(utility.Snapshot().size(), 4000u);

  testing::FillPattern(console);
  // The three dumps together cover both bytes of a cell: the character and the two colours in its
  // attribute.
  const string before = DumpText(console) + DumpForeground(console) + DumpBackground(console);
  utility.SaveScreen();
  // Two bytes a cell, character first: bytes 0 and 1 are the upper left cell, and 3998 = 1999 * 2
  // is the character of the lower right one.
  EXPECT_EQ(utility.Snapshot()[0], '1');
  EXPECT_EQ(utility.Snapshot()[1], 0x4F);
  EXPECT_EQ(utility.Snapshot()[3998], '0');

  // Blanks the screen in another attribute, so that matching the old dumps afterwards takes a real
  // restore of characters and colours.
  console.SetAttribute(0x1E);
  console.ClearWindow();
  utility.RestoreScreen();
  EXPECT_EQ(DumpText(console) + DumpForeground(console) + DumpBackground(console), before);
}

TEST(Utility2, ToggleShort) {
  // Any value other than 0 counts as set and goes to 0, so -5 becomes 0 and not 5 or 1; 0 becomes
  // 1.
  for (const auto& [from, to] : {std::pair<std::int16_t, std::int16_t>{0, 1}, {1, 0}, {-5, 0}}) {
    std::int16_t flag = from;
    Utility2::ToggleShort(flag);
    EXPECT_EQ(flag, to) << from;
  }
}

// The members build on each other from top to bottom: the utility needs the console, the console
// the backend. The environment setting precedes the scratch directory, so it is in place when root
// is made and outlives it.
class MakePath : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  ConsoleServices console{backend};
  Utility2 utility{console};
  // Named in the product's form through drive C:, the host's root.
  vyr::testing::EnvironmentSetting noDrives{"VYR_DRIVES", std::nullopt};
  vyr::testing::ScratchDirectory root{"vyr-kit-"};
};

TEST_F(MakePath, CreatesEveryLevel) {
  // Stops the test when there is no scratch directory; with an empty root the paths below would
  // point outside it.
  ASSERT_FALSE(root.Path().empty());
  // One call has to create three levels, each inside the one before. The call uses the backslash
  // form of the path, the checks the host's form of the same directory.
  utility.MakePath(root.ProductPath() + "\\A\\B\\C");
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "A" / "B" / "C"));
  // Again: every level exists, every creation fails, nothing changes.
  utility.MakePath(root.ProductPath() + "\\A\\B\\C");
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "A" / "B" / "C"));
}

TEST_F(MakePath, TakesEveryPathForm) {
  ASSERT_FALSE(root.Path().empty());
  // Cuts off the two characters of "C:", so the path begins with a backslash.
  std::string withoutDrive = root.ProductPath().substr(2);
  utility.MakePath(withoutDrive + "\\D\\E");       // from the current drive's root
  utility.MakePath(root.ProductPath() + "\\F\\");  // trailing backslash
  // Uses the host's own path with forward slashes; with "C:" in front it must name the same place
  // as the product form.
  std::string slashes = root.Path().string() + "/G/H";
  utility.MakePath("C:" + slashes);
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "D" / "E"));
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "F"));
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "G" / "H"));
}

TEST_F(MakePath, MatchesExistingNamesWithoutCaseAndCreatesNewOnesAsTyped) {
  ASSERT_FALSE(root.Path().empty());
  std::filesystem::create_directory(root.Path() / "Old");
  std::string upper = root.ProductPath();
  // Changes the whole path, so the levels above "Old" also have to be found without regard to
  // case. The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  utility.MakePath(upper + "\\OLD\\NEW");
  // "OLD" resolves to the existing "Old" and "NEW" is created in there. A separate "OLD" beside it
  // would leave this path missing.
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "Old" / "NEW"));
}

TEST_F(MakePath, IgnoresAFileInTheWay) {
  ASSERT_FALSE(root.Path().empty());
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before MakePath meets it.
  std::ofstream(root.Path() / "FILE") << "x";
  utility.MakePath(root.ProductPath() + "\\FILE\\SUB");
  EXPECT_TRUE(std::filesystem::is_regular_file(root.Path() / "FILE"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "FILE" / "SUB"));
}

}  // namespace
}  // namespace vyr::console
