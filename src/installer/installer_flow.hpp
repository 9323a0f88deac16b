#pragma once
// The installer's screens in their fixed order: title screen, welcome box,
// directory prompt, extraction with its progress box and totals, and the
// desktop-folder question.

#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "installer/program_globals.hpp"

namespace vyr::installer {

inline constexpr const char* kVersion = "3.15";

struct InstallerState {
  // Drive and directory of the installer file in the product's form
  // (C:\home\u\dist\, names as the host spells them), ending in '\'; the
  // host path's directory when no drive holds the file.
  std::string sourceDir;
  // Empty, or the directory typed at the prompt, upper case, ending in '\'.
  std::string installDir;
  // What the user needs to see once the program has ended and the screen
  // is gone: the directory, the totals, each file not installed and why.
  std::vector<std::string> report;
};

// The drive and directory part of the installer's own path (a host path),
// in the product's form with the drive that holds it (platform::ProductPathOf).
std::string SourceDirectoryOf(const std::string& programPath);

// A row-25 message that never runs past the row: a text longer than 79
// cells keeps its start up to the path and the path's last characters,
// after "...".
std::string FitMessage(const std::string& prefix, const std::string& path);

// The entry's work: whole-screen window, cleared, cursor hidden; the
// installation; cursor normal again. programPath is the installer file as
// the host names it. Returns the report lines to print on the normal
// screen after the program ends (none when nothing was extracted).
std::vector<std::string> RunInstaller(const std::string& programPath,
                                      console::ConsoleServices& console, ProgramGlobals& globals);

// The installation itself, from the title screen to the desktop-folder step.
void RunInstallation(const std::string& programPath, InstallerState& state,
                     console::ConsoleServices& console, ProgramGlobals& globals);

}  // namespace vyr::installer
