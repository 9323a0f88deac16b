#include "installer/installer_flow.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/code_page_437.hpp"
#include "console/screen_kit.hpp"
#include "installer/desktop_folder.hpp"
#include "installer/extract_payload.hpp"
#include "platform/file.hpp"
#include "platform/path.hpp"

namespace vyr::installer {
namespace {

using console::BoxSpec;
using console::ConsoleServices;

// Row 25 holds 80 cells, and writing its last cell would scroll the whole
// screen, so a message keeps to 79.
constexpr std::size_t kMessageCells = 79;

using ScreenCopy = std::array<std::uint8_t, 2 * console::kScreenCells>;

void SaveScreen(const ConsoleServices& console, ScreenCopy& copy) {
  console.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, copy);
}

void RestoreScreen(ConsoleServices& console, const ScreenCopy& copy) {
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, copy);
}

void PrintRepeated(ConsoleServices& console, std::uint8_t character, int count) {
  console.PrintText(std::string(static_cast<std::size_t>(count), static_cast<char>(character)));
}

void DrawTitleScreen(ConsoleServices& console, ProgramGlobals& globals) {
  console.MoveCursor(1, 1);
  globals.screenKit.SetColours(console::kBlack, console::kLightGrey);
  // The last cell of row 25 scrolls the screen up one row: rows 1-24 end up
  // shaded and row 25 blank.
  for (int row = 1; row <= console::kScreenRows; ++row) {
    console.MoveCursor(1, row);
    PrintRepeated(console, console::kShadeGlyph, console::kScreenColumns);
  }
  console.MoveCursor(1, 1);
  globals.screenKit.SetColours(console::kBlack, console::kCyan);
  std::string title = "VYR " + std::string(kVersion) + " - Installation";
  platform::StringTools::Centre78(title);
  console.Print(" %s ", title.c_str());
  console.MoveCursor(1, 2);
  globals.screenKit.SetColours(console::kBlack, console::kBlue);
  PrintRepeated(console, console::kDoubleHorizontalGlyph, console::kScreenColumns);
  console.MoveCursor(1, 24);
  PrintRepeated(console, console::kSingleHorizontalGlyph, console::kScreenColumns);
  globals.utility.SaveScreen();
}

// Escape ends the installation; any other key goes on.
bool ShowWelcome(ConsoleServices& console, ProgramGlobals& globals) {
  ScreenCopy saved;
  SaveScreen(console, saved);
  BoxSpec box{.top = 7,
              .left = 9,
              .width = 65,
              .lines = 10,
              .title = "",
              .text = " ;                    Welcome to VYR " + std::string(kVersion) +
                      "!;  ;  This program will install VYR onto your harddisk, or update  ;"
                      "  the appropriate files if you are using an older version ;"
                      "  If you have not already done so, it is highly recommended ;"
                      "  that you make a backup of all vital data on your harddisk.  ;"
                      " ;         Press ESC to abort, or any other key to continue ; ;"};
  if (globals.screenKit.ShowBox(box, ' ', 1) == console::keys::kEscape) {
    console.ClearWindow();
    return false;
  }
  RestoreScreen(console, saved);
  return true;
}

void AskInstallDirectory(ConsoleServices& console, ProgramGlobals& globals, InstallerState& state) {
  ScreenCopy saved;
  SaveScreen(console, saved);
  BoxSpec box{.top = 8,
              .left = 12,
              .width = 55,
              .lines = 5,
              .title = "",
              .text = " ;     Enter the directory to install VYR into: ; ; ; ;"};
  globals.screenKit.ShowBox(box, 'S', 1);
  globals.screenKit.SetEditMode(console::kEditPath);
  state.installDir = globals.screenKit.EditLine(state.installDir, box.left + 7, box.top + 4, 40);
  RestoreScreen(console, saved);
}

void ShowProgressBox(ConsoleServices& console, ProgramGlobals& globals) {
  BoxSpec box{
      .top = 7, .left = 16, .width = 45, .lines = 10, .title = "", .text = " ; ; ; ; ; ; ; ; ; ;"};
  globals.screenKit.ShowBox(box, 'S', 1);
  console.SetWindow(box.left + 2, box.top + 1, box.left + box.width - 2, box.top + box.lines - 1);
  globals.screenKit.SetColours(console::kBlack, console::kLightGrey);
  console.ClearWindow();
}

// The installer's own file, as the system names it: a host path, opened as
// it is (a directory such as /home/u/a\b/ is no path of the product's form).
platform::Result<platform::File> OpenInstallerFile(const std::string& programPath) {
  return platform::File::OpenHostPath(programPath, "rb",
                                      platform::File::OpenOptions{platform::Share::DenyWrite});
}

// Where the files go, as the host names it: the directory typed, or the
// current directory for an empty one.
std::string HostDirectory(const std::string& installDir) {
  std::string host = installDir.empty() ? platform::CurrentDirectory()
                                        : platform::ResolvePath(installDir).value_or(installDir);
  if (host.empty() || host.front() != '/') host = platform::CurrentDirectory() + "/" + host;
  if (host.back() != '/') host += '/';
  return host;
}

std::vector<std::string> ReportOf(const std::string& installDir, const std::string& hostDirectory,
                                  const ExtractResult& counts) {
  std::vector<std::string> report;
  // The directory as typed is added only when it is in the product's form
  // (C:\VYR\, or relative): a host path typed with '/' differs from the
  // host directory in case alone.
  const bool typedAsHostPath = installDir.find('/') != std::string::npos;
  report.push_back("VYR " + std::string(kVersion) + " installation directory: " + hostDirectory +
                   (installDir.empty() || typedAsHostPath ? "" : " (" + installDir + ")"));
  report.push_back("Installed: " + std::to_string(counts.installed) +
                   "; Not installed: " + std::to_string(counts.notInstalled));
  for (const FileNotInstalled& failure : counts.failures) {
    report.push_back("! Not installed: " + failure.hostPath + " - (" + failure.reason + ")");
  }
  for (const std::string& undated : counts.undated) {
    report.push_back("! Installed, but its date could not be set: " + undated);
  }
  return report;
}

}  // namespace

std::string SourceDirectoryOf(const std::string& programPath) {
  // With its drive, so that the way back after the folder step works from
  // another drive too: the directory becomes that drive's, which is made
  // current again.
  const platform::PathParts parts =
      platform::SplitPath(platform::ProductPathOf(programPath).value_or(programPath));
  return parts.drive + parts.directory;
}

std::string FitMessage(const std::string& prefix, const std::string& path) {
  std::string message = prefix + path;
  if (message.size() <= kMessageCells) return message;
  const std::size_t keep = kMessageCells - prefix.size() - 3;
  return prefix + "..." + path.substr(path.size() - keep);
}

void RunInstallation(const std::string& programPath, InstallerState& state,
                     ConsoleServices& console, ProgramGlobals& globals) {
  console::ScreenKit& kit = globals.screenKit;
  DrawTitleScreen(console, globals);
  // A damaged or empty installer says so before it asks anything or
  // creates a directory. A file that cannot be opened here is left to the
  // open after the prompt, which reports it in its own words.
  if (auto ownFile = OpenInstallerFile(programPath)) {
    if (const platform::Result<void> checked = CheckInstallerFile(*ownFile); !checked) {
      kit.StatusMessage(checked.error().text.substr(0, kMessageCells));
      return;
    }
  }
  if (!ShowWelcome(console, globals)) return;
  AskInstallDirectory(console, globals, state);

  auto installerFile = OpenInstallerFile(programPath);
  if (!installerFile) {
    kit.StatusMessage(FitMessage("Unable to open ", programPath));
    return;
  }
  ScreenCopy titleScreen;
  SaveScreen(console, titleScreen);
  ShowProgressBox(console, globals);
  const std::string hostDirectory = HostDirectory(state.installDir);
  const ExtractResult counts = ExtractPayload(*installerFile, state.installDir, console);
  if (!counts.refusal.empty()) {
    // A damaged installer file: nothing was written; the title screen comes
    // back with the reason on the message row.
    console.SetWindow(1, 1, console::kScreenColumns, console::kScreenRows);
    RestoreScreen(console, titleScreen);
    kit.StatusMessage(counts.refusal.substr(0, kMessageCells));
    return;
  }
  state.report = ReportOf(state.installDir, hostDirectory, counts);

  console.SetForeground(console::kCyan);
  console.Print("Installed: %d; Not installed: %d", counts.installed, counts.notInstalled);
  console.Print("\r\n\r\n      Press any key to continue");
  // An extended key arrives as 0 and its scan code; both belong to this
  // "any key", so the scan code does not answer the next question.
  if (console.ReadKey() == 0) console.ReadKey();

  console.SetWindow(1, 1, console::kScreenColumns, console::kScreenRows);
  RestoreScreen(console, titleScreen);
  RunDesktopFolderStep(state, console);
}

std::vector<std::string> RunInstaller(const std::string& programPath, ConsoleServices& console,
                                      ProgramGlobals& globals) {
  InstallerState state;
  state.sourceDir = SourceDirectoryOf(programPath);
  console.SetWindow(1, 1, console::kScreenColumns, console::kScreenRows);
  console.ClearWindow();
  console.SetCursorShape(console::CursorShape::Hidden);
  RunInstallation(programPath, state, console, globals);
  console.SetCursorShape(console::CursorShape::Normal);
  console.Flush();
  return state.report;
}

}  // namespace vyr::installer
