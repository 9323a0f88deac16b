// The installer's flow on the headless console: whole screens at each key
// the flow waits for, the files written, and the ways the flow ends early.

#include "installer/installer_flow.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "installer/payload_test_support.hpp"
#include "installer/program_globals.hpp"
#include "platform/path.hpp"
#include "support/recording_backend.hpp"
#include "support/screen_picture.hpp"

namespace vyr::installer {
namespace {

using console::ConsoleServices;
using console::HeadlessBackend;
using testing::InstallerBytes;
using testing::ReadBytes;
using testing::StoredFile;
using vyr::testing::EnvironmentSetting;
using vyr::testing::FirstFrameWith;
using vyr::testing::PictureOf;
using vyr::testing::ScreenPicture;
using vyr::testing::UniformPicture;

// A test queues all its keys on backend_, calls Run, and then examines the recorded frames, the
// final screen, the report and the files. The keys have to be queued first because Run returns
// only when the flow has ended.
class InstallerFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The relative names count on the scratch directory being the current one: the installer is
    // written to root_/dist a few lines below.
    mkdir("dist", 0755);
    mkdir("out", 0755);
    // timeZone_ has already set TZ when SetUp runs, but localtime_r need not read the variable
    // itself, so the zone is loaded here.
    tzset();
    // The insert mode is set through a static function and so outlives a fixture; setting it here
    // keeps one test's typing from depending on an earlier test.
    console::ScreenKit::SetInsertMode(true);
    // The sizes cover a short file of 12 bytes, one of 5000 and an empty one. The last is the
    // script the desktop folder step is asked to run.
    files_ = {{"A.TXT", "first file\r\n"},
              {"BIG.BIN", std::string(5000, 'b')},
              {"EMPTY.DAT", ""},
              {"INSTALL2.CMD", "#!/bin/sh\npwd > \"$VYR_TEST_RAN\"\n"}};
    installer_ = root_ + "/dist/vyrtest";
    testing::WriteBytes(installer_, InstallerBytes("PROGRAM IMAGE", files_));
    // The globals are built on the console services, which are built on the backend, so this order
    // is fixed and TearDown undoes it backwards.
    console_.emplace(backend_);
    globals_.emplace(*console_);
    backend_.frames.clear();  // only the screens the flow shows
  }
  void TearDown() override {
    globals_.reset();
    console_.reset();
  }

  // Returns the lines meant for the normal screen after the program ends: the directory, the
  // totals and one line for each file not installed, or nothing when the flow stops at a damaged
  // installer.
  std::vector<std::string> Run(const std::string& program) {
    return RunInstaller(program, *console_, *globals_);
  }

  // Members are built in the order they are declared, so scratch_ must stay above root_, which
  // reads its path.
  vyr::testing::ScratchDirectory scratch_{"vyrflow"};
  const std::string root_ = scratch_.Root();
  EnvironmentSetting timeZone_{"TZ", "UTC"};
  // COMSPEC and the marker path start without a value; the folder tests give them one with Set
  // before they call Run.
  EnvironmentSetting comspec_{"COMSPEC", std::nullopt};
  EnvironmentSetting ranMarker_{"VYR_TEST_RAN", std::nullopt};
  std::vector<StoredFile> files_;
  std::string installer_;
  // Declared above console_ so that it is destroyed after the services that refer to it.
  vyr::testing::RecordingBackend backend_;
  // Optional so that SetUp can build the services after the files and settings are in place, and
  // TearDown can end them in a chosen order.
  std::optional<ConsoleServices> console_;
  std::optional<ProgramGlobals> globals_;
};

// A picture is 25 rows of 80 cells, each row closed by a line end. Row 1 is the title, row 24 the
// lower rule and row 25 the message line; the box takes rows 7 to 18. Later tests borrow rows 1,
// 20 and 24 from here to tell whether the title screen is still intact.
const char kWelcomeText[] =
    "                            VYR 3.15 - Installation                             \n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒╔═══════════════════════════════════════════════════════════════════╗▒▒▒\n"
    "▒▒▒▒▒▒▒▒║                                                                   ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║                     Welcome to VYR 3.15!                          ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║                                                                   ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║   This program will install VYR onto your harddisk, or update     ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║   the appropriate files if you are using an older version         ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║   If you have not already done so, it is highly recommended       ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║   that you make a backup of all vital data on your harddisk.      ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║                                                                   ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║          Press ESC to abort, or any other key to continue         ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒║                                                                   ║▒▒▒\n"
    "▒▒▒▒▒▒▒▒╚═══════════════════════════════════════════════════════════════════╝▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "────────────────────────────────────────────────────────────────────────────────\n"
    "                                                                                \n";

// One character for the foreground colour of each cell, in the same layout as the text. The 8s are
// the box's shadow, two cells to the right on rows 8 to 18 and one row below, on row 19. The text
// picture shows plain shade there, because the shadow changes only colours.
const char kWelcomeForeground[] =
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333\n"
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777773333333333333333333333333333333333333333333333333333333333333333377887\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777887\n"
    "77777777788888888888888888888888888888888888888888888888888888888888888888888887\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n";

// The directory is typed as out but shown as OUT, joined to each name with a backslash. The totals
// follow straight after the last file, and the box has the same rows, 7 to 18, as the welcome box.
const char kProgressText[] =
    "                            VYR 3.15 - Installation                             \n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╔═══════════════════════════════════════════════╗▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT\\A.TXT                          ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT\\BIG.BIN                        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT\\EMPTY.DAT                      ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT\\INSTALL2.CMD                   ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installed: 4; Not installed: 0                ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║       Press any key to continue               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╚═══════════════════════════════════════════════╝▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "────────────────────────────────────────────────────────────────────────────────\n"
    "                                                                                \n";

const char kProgressForeground[] =
    "33333333333333333333333333333333333333333333333333333333333333333333333333333333\n"
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777AAAAAAAAAAAAAAAAAAAA7777777777777777777777333778877777777777777\n"
    "77777777777777777AAAAAAAAAAAAAAAAAAAAAA77777777777777777777333778877777777777777\n"
    "77777777777777777AAAAAAAAAAAAAAAAAAAAAAAA777777777777777777333778877777777777777\n"
    "77777777777777777AAAAAAAAAAAAAAAAAAAAAAAAAAA777777777777777333778877777777777777\n"
    "77777777777777777333333333333333333333333333333777777777777333778877777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777333778877777777777777\n"
    "77777777777777777333333333333333333333333333333377777777777333778877777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777333778877777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777333778877777777777777\n"
    "77777777777777777333333333333333333333333333333333333333333333778877777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777778877777777777777\n"
    "77777777777777778888888888888888888888888888888888888888888888888877777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n";

// The installer draws everything on black: welcome box, frame, title,
// shadow and progress window alike.
const std::string kWelcomeBackground = UniformPicture('0');
const std::string kProgressBackground = UniformPicture('0');

TEST_F(InstallerFlowTest, WholeFlowShowsItsScreensAndWritesEveryFile) {
  backend_.PushKeys("x");      // welcome box: any key but Escape
  backend_.PushKeys("out\r");  // directory prompt: an existing directory, typed in lower case
  backend_.PushKeys("x");      // press any key
  backend_.PushKeys("n");      // no desktop folder
  Run(installer_);

  const std::size_t welcome = FirstFrameWith(backend_, "Press ESC to abort");
  // SetUp cleared the frames, so index 0 means that the very first screen the flow presents
  // already holds the complete welcome box.
  ASSERT_EQ(welcome, 0u);
  const ScreenPicture welcomeScreen = PictureOf(backend_.frames[welcome]);
  EXPECT_EQ(welcomeScreen.text, kWelcomeText);
  EXPECT_EQ(welcomeScreen.foreground, kWelcomeForeground);
  EXPECT_EQ(welcomeScreen.background, kWelcomeBackground);
  const std::size_t progress = FirstFrameWith(backend_, "Press any key to continue");
  // FirstFrameWith gives the number of frames when nothing matches, so this check must come before
  // the index is used.
  ASSERT_LT(progress, backend_.frames.size());
  const ScreenPicture progressScreen = PictureOf(backend_.frames[progress]);
  EXPECT_EQ(progressScreen.text, kProgressText);
  EXPECT_EQ(progressScreen.foreground, kProgressForeground);
  EXPECT_EQ(progressScreen.background, kProgressBackground);

  for (const auto& [name, data] : files_) {
    const std::string path = root_ + "/out/" + name;
    // ReadBytes also gives an empty string for a file that is not there, so for EMPTY.DAT it is
    // the stat below that proves the file was created.
    EXPECT_EQ(ReadBytes(path), data) << name;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    // Every installed file carries the same fixed time, 1997-11-30 03:15:00, and not the time of
    // the test run. The fields are compared as one list so that a failure prints them all; TZ is
    // UTC, so the hour does not depend on the host.
    EXPECT_EQ(std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec}),
              std::vector<int>({1997, 11, 30, 3, 15, 0}))
        << name;
  }
  // The desktop question was answered no: the screen is cleared, the cursor normal.
  EXPECT_EQ(console::DumpText(*console_), UniformPicture(' '));
  EXPECT_EQ(console_->Shape(), console::CursorShape::Normal);
}

// Rows count from 1: for row 1 the loop does not run, for row 25 it steps over 24 line ends.
// Callers keep to 1 to 25, since past the last line end npos + 1 is 0 and the search would begin
// again at the top. The result is in bytes, so cutting it by cell works only on rows of plain
// ASCII, such as row 25.
std::string Row(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int i = 1; i < row; ++i) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

TEST_F(InstallerFlowTest, EscapeAtWelcomeClearsTheScreenAndWritesNothing) {
  backend_.PushKeys("\x1b");
  Run(installer_);
  EXPECT_EQ(console::DumpText(*console_), UniformPicture(' '));
  EXPECT_EQ(console_->Shape(), console::CursorShape::Normal);
  // An empty result covers a missing file as well. The check below looks in the scratch directory
  // itself, where files would land if the flow went on with the directory the test started in.
  EXPECT_EQ(ReadBytes(root_ + "/out/A.TXT"), "");
  EXPECT_NE(access((root_ + "/A.TXT").c_str(), F_OK), 0);
}

TEST_F(InstallerFlowTest, UnopenableInstallerLeavesItsMessageOnRow25) {
  backend_.PushKeys("x\r");
  Run(root_ + "/missing");
  const std::string screen = console::DumpText(*console_);
  // The message takes 15 cells for "Unable to open ", the length of root_ and 8 for "/missing";
  // blanks fill the row to 80. This needs a scratch path short enough for the message to stay
  // within 79 cells, or it would be shortened as in the next test.
  EXPECT_EQ(Row(screen, 25), ("Unable to open " + root_ + "/missing") +
                                 std::string(80 - 15 - root_.size() - 8, ' '));
  // The title and the lower rule are still in place, so the message neither cleared nor scrolled
  // the screen.
  EXPECT_EQ(Row(screen, 1), Row(kWelcomeText, 1));
  EXPECT_EQ(Row(screen, 24), Row(kWelcomeText, 24));
  EXPECT_NE(access((root_ + "/A.TXT").c_str(), F_OK), 0);
}

TEST_F(InstallerFlowTest, LongProgramPathIsShortenedSoTheMessageNeverScrolls) {
  const std::string longPath = root_ + "/" + std::string(120, 'p');
  backend_.PushKeys("x\r");
  Run(longPath);
  const std::string screen = console::DumpText(*console_);
  const std::string row25 = Row(screen, 25);
  EXPECT_EQ(row25.substr(0, 18), "Unable to open ...");
  // 15 cells of text, 3 dots and the last 61 characters of the path make 79. The end of the path
  // is kept, and cell 80 stays blank because writing into the last cell of the last row could
  // scroll the screen; the unchanged row 1 confirms that it did not.
  EXPECT_EQ(row25.substr(18, 61), longPath.substr(longPath.size() - 61));
  EXPECT_EQ(row25[79], ' ');
  EXPECT_EQ(Row(screen, 1), Row(kWelcomeText, 1));
}

// A damaged or empty installer says so on row 25 of the title screen before
// it shows the welcome box or asks for a directory.
TEST_F(InstallerFlowTest, DamagedInstallerSaysSoBeforeAskingAnything) {
  // The content alone is 3000 bytes, so cutting the installer at 2000 ends it inside A.TXT and
  // loses the table, which stands at the end.
  const std::string whole = InstallerBytes("IMAGE", {{"A.TXT", std::string(3000, 'a')}});
  std::string runsPast = InstallerBytes("IMAGE", {{"A.TXT", "abc"}});
  // The first table entry starts 630 bytes before the end, with the file's size at byte 13 and its
  // offset at byte 17; the next entry follows 21 bytes later. A.TXT has 3 bytes, so a size of 100
  // reaches beyond its contents.
  runsPast[runsPast.size() - 630 + 13] = 100;  // A.TXT's size: past the table
  std::string gap = InstallerBytes("IMAGE", {{"A.TXT", "abc"}, {"B.TXT", "def"}});
  // IMAGE takes 5 bytes and A.TXT 3, so B.TXT belongs at 8. An offset of 9 leaves one byte that no
  // file owns, which is enough for the table to be refused.
  gap[gap.size() - 630 + 21 + 17] = 9;  // B.TXT's offset: one byte after A.TXT's end
  struct Case {
    const char* what;
    std::string installer;
    std::string message;
  };
  // Running past the end counts as incomplete, like a cut, while a gap counts as damaged. FOO.TXT
  // and foo.txt differ only in case and are taken as the same name.
  const Case cases[] = {
      {"cut short", whole.substr(0, 2000), "The installer file is incomplete: it was cut short"},
      {"table runs past the file", runsPast, "The installer file is incomplete: it was cut short"},
      {"table does not fit", gap,
       "The installer file is damaged: its table of files does not fit its contents"},
      {"no files", InstallerBytes("IMAGE", {}),
       "This program carries no files to install; make an installer with VYRPACK"},
      {"same name twice", InstallerBytes("IMAGE", {{"FOO.TXT", "1"}, {"foo.txt", "2"}}),
       "The installer file is damaged: two of its files have the same name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteBytes(installer_, c.installer);
    // The cases share one fixture, so frames of the case before have to go, or the search for the
    // welcome box would look through them too.
    backend_.frames.clear();
    // The two literals join into one text of 5 keys, the number still pending after the run. They
    // would get a working flow past the welcome box and into a directory that does not exist yet.
    backend_.PushKeys(
        "x"
        "new\r");
    const std::vector<std::string> report = Run(installer_);
    const std::string screen = console::DumpText(*console_);
    EXPECT_EQ(Row(screen, 25), c.message + std::string(80 - c.message.size(), ' '));
    EXPECT_EQ(Row(screen, 1), Row(kWelcomeText, 1));
    EXPECT_EQ(Row(screen, 12), Row(kWelcomeText, 20));  // shade: no box was drawn
    // The number of frames is the answer for not found: the welcome box was in none of them.
    EXPECT_EQ(FirstFrameWith(backend_, "Press ESC to abort"), backend_.frames.size());
    // Nothing was asked: the keys are all still there; nothing was created.
    EXPECT_EQ(backend_.PendingKeys(), 5u);
    EXPECT_EQ(report, std::vector<std::string>{});
    // Both spellings are checked because a typed name may be created in upper case or as typed.
    EXPECT_NE(access((root_ + "/NEW").c_str(), F_OK), 0);
    EXPECT_NE(access((root_ + "/new").c_str(), F_OK), 0);
    EXPECT_EQ(ReadBytes(root_ + "/out/A.TXT"), "");
    while (backend_.PendingKeys() > 0) backend_.WaitKey();
  }
}

// After the program ends, the normal screen keeps the directory, the
// totals and each file not installed with its reason, named as the host
// names it (the progress window showed OUT\BIG.BIN).
TEST_F(InstallerFlowTest, ReportForTheNormalScreenNamesTheDirectoryTotalsAndFailures) {
  // A file that is already there and cannot be written makes exactly one of the four installs
  // fail, and the flow has to carry on with the rest. As root the write would succeed, so the test
  // needs an ordinary user.
  testing::WriteBytes(root_ + "/out/BIG.BIN", "keep");
  ASSERT_EQ(chmod((root_ + "/out/BIG.BIN").c_str(), 0444), 0);
  // The keys answer the welcome box, the directory prompt, the pause after the totals and the
  // desktop question, in this order.
  backend_.PushKeys(
      "x"
      "out\r"
      "x"
      "n");
  const std::vector<std::string> report = Run(installer_);
  char realRoot[4096];
  // The report gives the resolved path, which differs from root_ when the scratch directory is
  // reached through a symbolic link.
  ASSERT_NE(realpath(root_.c_str(), realRoot), nullptr);
  EXPECT_EQ(report,
            (std::vector<std::string>{
                "VYR 3.15 installation directory: " + std::string(realRoot) + "/out/ (OUT\\)",
                "Installed: 3; Not installed: 1",
                "! Not installed: " + std::string(realRoot) + "/out/BIG.BIN - (Permission denied)",
            }));
}

// A directory typed the host's way, with '/', shows each target with '/'
// throughout (the product would join it to the name with a backslash), and
// the report names the host directory alone.
const char kProgressTextSlashes[] =
    "                            VYR 3.15 - Installation                             \n"
    "════════════════════════════════════════════════════════════════════════════════\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╔═══════════════════════════════════════════════╗▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT/SUB/A.TXT                      ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT/SUB/BIG.BIN                    ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT/SUB/EMPTY.DAT                  ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installing OUT/SUB/INSTALL2.CMD               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ Installed: 4; Not installed: 0                ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║       Press any key to continue               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                               ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╚═══════════════════════════════════════════════╝▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
    "────────────────────────────────────────────────────────────────────────────────\n"
    "                                                                                \n";

TEST_F(InstallerFlowTest, DirectoryTypedWithSlashesShowsItsTargetsWithSlashes) {
  // The directory exists in lower case and is typed that way; the window shows it in upper case,
  // while the files must land in this one.
  mkdir("out/sub", 0755);
  backend_.PushKeys(
      "x"
      "out/sub\r"
      "x"
      "n");
  const std::vector<std::string> report = Run(installer_);
  const std::size_t progress = FirstFrameWith(backend_, "Press any key to continue");
  ASSERT_LT(progress, backend_.frames.size());
  EXPECT_EQ(PictureOf(backend_.frames[progress]).text, kProgressTextSlashes);
  char realRoot[4096];
  ASSERT_NE(realpath(root_.c_str(), realRoot), nullptr);
  // Two lines are the directory and the totals, so no file failed. The directory line ends without
  // a spelling in brackets, unlike the report for a directory shown with a backslash.
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "VYR 3.15 installation directory: " + std::string(realRoot) + "/out/sub/");
  EXPECT_EQ(ReadBytes(root_ + "/out/sub/A.TXT"), "first file\r\n");
}

// The system names the program's own file by its host path, which may hold
// a backslash as part of a directory's name.
TEST_F(InstallerFlowTest, InstallerInADirectoryWithABackslashReadsItsOwnFile) {
  // The literal makes a single directory whose name is a, a backslash and b. Taking the backslash
  // for a separator would look for vyrtest in a directory b inside a, which does not exist.
  mkdir((root_ + "/a\\b").c_str(), 0755);
  const std::string installer = root_ + "/a\\b/vyrtest";
  testing::WriteBytes(installer, InstallerBytes("PROGRAM IMAGE", files_));
  backend_.PushKeys(
      "x"
      "out\r"
      "x"
      "n");
  const std::vector<std::string> report = Run(installer);
  // A flow that could not read its own file would end without these lines, so their number is
  // checked before the totals are read.
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[1], "Installed: 4; Not installed: 0");
  for (const auto& [name, data] : files_) {
    EXPECT_EQ(ReadBytes(root_ + "/out/" + name), data) << name;
  }
}

TEST_F(InstallerFlowTest, FolderStepRunsTheScriptInTheInstallDirectoryAndReturns) {
  // This script takes the place of the command interpreter. printf repeats its format for each
  // argument, so /c and INSTALL2.CMD become "/c|INSTALL2.CMD|", and pwd then appends the directory
  // it was started in. INSTALL2.CMD itself is not run; only the call is recorded.
  const std::string recorder = root_ + "/comspec.sh";
  std::ofstream(recorder)
      << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$VYR_TEST_RAN\"\npwd >> \"$VYR_TEST_RAN\"\n";
  // The file is created without execute permission, and COMSPEC has to name something that can be
  // run.
  chmod(recorder.c_str(), 0755);
  comspec_.Set(recorder);
  ranMarker_.Set(root_ + "/ran");
  backend_.PushKeys("x");
  backend_.PushKeys("out\r");
  // An extended key as "any key" is one key: its scan code does not answer
  // the desktop question, the 'y' after it does.
  backend_.PushExtended(console::keys::kDown);
  backend_.PushKeys("y");
  Run(installer_);
  char realRoot[4096];
  ASSERT_NE(realpath(root_.c_str(), realRoot), nullptr);
  EXPECT_EQ(ReadBytes(root_ + "/ran"), "/c|INSTALL2.CMD|" + std::string(realRoot) + "/out\n");
  // The console is given up once for the child process and taken back once, so the two counts must
  // match.
  EXPECT_EQ(backend_.SuspendCount(), 1);
  EXPECT_EQ(backend_.ResumeCount(), 1);
  char cwd[4096];
  // The flow ends in the installer's own directory, dist, and not in the one the test started
  // from. getcwd gives a resolved path, which is why it is compared with realRoot.
  ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
  EXPECT_EQ(std::string(cwd), std::string(realRoot) + "/dist");
}

// Installed on another drive, the installer still goes back to its own
// directory afterwards: its drive is made current again, in the directory
// it was started from, not in the one current when the drives switched.
TEST_F(InstallerFlowTest, FolderStepOnAnotherDriveReturnsToTheInstallersDirectory) {
  char realRoot[4096];
  ASSERT_NE(realpath(root_.c_str(), realRoot), nullptr);
  const std::string real = realRoot;
  ASSERT_EQ(mkdir("d", 0755), 0);
  ASSERT_EQ(mkdir("d/VYR", 0755), 0);
  // C: covers the whole host tree and D: the directory d inside the scratch directory, so D:\VYR
  // is d/VYR on the host. The installer lies outside d and so belongs to C:.
  EnvironmentSetting drives{"VYR_DRIVES", "C=/;D=" + real + "/d"};
  const std::string recorder = root_ + "/comspec.sh";
  std::ofstream(recorder) << "#!/bin/sh\npwd > \"$VYR_TEST_RAN\"\n";
  chmod(recorder.c_str(), 0755);
  comspec_.Set(recorder);
  ranMarker_.Set(root_ + "/ran");
  // Builds the expected spelling by hand: the drive, then the host path with each slash turned
  // into a backslash and the letters' case kept, so /tmp/x/dist/ would become C:\tmp\x\dist\.
  std::string productDist = "C:";
  for (const char c : real + "/dist/") productDist += c == '/' ? '\\' : c;
  EXPECT_EQ(SourceDirectoryOf(real + "/dist/vyrtest"), productDist);
  backend_.PushKeys("x");
  backend_.PushKeys("D:\\VYR\r");
  // The space is the any key after the totals, and the y answers the desktop question.
  backend_.PushKeys(" y");
  Run(real + "/dist/vyrtest");
  EXPECT_EQ(ReadBytes(root_ + "/ran"), real + "/d/VYR\n");
  EXPECT_EQ(ReadBytes(root_ + "/d/VYR/A.TXT"), "first file\r\n");
  // Drives count from 1 for A:, so 3 is C:, the installer's drive. The current directory is
  // checked as well, since the right drive alone would not show that its directory was restored.
  EXPECT_EQ(platform::CurrentDrive(), 3);
  char cwd[4096];
  ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
  EXPECT_EQ(std::string(cwd), real + "/dist");
}

// Only D: is mapped here. A path below /media/cd loses that prefix and is written with
// backslashes; /home/u is under no drive and keeps its host spelling. Both results end in a
// separator, so a file name can be added directly.
TEST(SourceDirectoryOf, IsTheHostDirectoryWhenNoDriveHoldsTheInstaller) {
  vyr::testing::EnvironmentSetting drives{"VYR_DRIVES", "D=/media/cd"};
  EXPECT_EQ(SourceDirectoryOf("/media/cd/dist/vyrinst"), "D:\\dist\\");
  EXPECT_EQ(SourceDirectoryOf("/home/u/vyrinst"), "/home/u/");
}

// The long message would be 15 + 103 = 118 characters. It is cut to 79, one less than the row, and
// the path's end survives because that is where the file name stands.
TEST(FitMessage, KeepsShortMessagesAndCutsLongOnesTo79Cells) {
  EXPECT_EQ(FitMessage("Unable to open ", "/a/b"), "Unable to open /a/b");
  const std::string path(100, 'x');
  const std::string fitted = FitMessage("Unable to open ", path + "END");
  EXPECT_EQ(fitted.size(), 79u);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "END");
}

}  // namespace
}  // namespace vyr::installer
