#include "installer/desktop_folder.hpp"

#include "console/screen_kit.hpp"
#include "platform/path.hpp"
#include "platform/string_tools.hpp"
#include "platform/system.hpp"

namespace vyr::installer {
namespace {

// A directory without a drive letter: the drive is left as it is. On this
// host a path may start with '/' as well as '\'.
bool IsRootedWithoutDrive(const std::string& path) {
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

}  // namespace

void RunDesktopFolderStep(InstallerState& state, console::ConsoleServices& console) {
  console::ScreenKit kit(console);
  console::BoxSpec box{.top = 10,
                       .left = 15,
                       .width = 51,
                       .lines = 3,
                       .title = "",
                       .text = " ;   Create folder for VYR on your desktop? (Y/n); ;"};
  if (kit.ShowBox(box, 'Y', 1) != 'Y') {
    console.ClearWindow();
    return;
  }
  console.ClearWindow();

  // Failures of the drive and directory changes are not reported: the
  // script is then looked for where we are.
  const bool switchDrive = !IsRootedWithoutDrive(state.installDir);
  const int rememberedDrive = platform::CurrentDrive();
  if (switchDrive) {
    const int letter =
        state.installDir.empty() ? 0 : static_cast<unsigned char>(state.installDir[0]);
    platform::SetCurrentDrive(letter - 64);
  }
  platform::StringTools::StripBackslash(state.installDir);
  // A directory that cannot be entered leaves the script unfound, which
  // the command processor reports itself.
  (void)platform::ChangeDirectory(state.installDir);

  console.Suspend();
  platform::RunCommandProcessor(kFolderScript);
  console.Resume();

  platform::StringTools::StripBackslash(state.sourceDir);
  (void)platform::ChangeDirectory(state.sourceDir);
  if (switchDrive) platform::SetCurrentDrive(rememberedDrive);
}

}  // namespace vyr::installer
