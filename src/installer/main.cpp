// The installer program: takes over the terminal, constructs the program's
// global objects, and runs the installation from its own file.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "installer/installer_flow.hpp"
#include "installer/program_globals.hpp"
#include "platform/fatal_signals.hpp"
#include "terminal/terminal_backend.hpp"

namespace {

// The installer reads its payload from its own file, however it was
// started (relative path, through PATH, from another directory): the
// operating system knows the file's absolute path.
std::string OwnProgramPath(const char* argument0) {
  char buffer[PATH_MAX + 1];
  const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  if (argument0 != nullptr && realpath(argument0, buffer) != nullptr) return buffer;
  return argument0 != nullptr ? argument0 : "";
}

}  // namespace

int main(int, char** argv) {
  // Before anything else: every signal that ends the program gives the
  // terminal back and removes a half-written file; a file-size limit makes
  // writes fail like a full disk instead of killing the program.
  vyr::platform::InstallFatalSignalHandlers();
  // On the normal screen afterwards: that the installation was broken off,
  // and which partly written file went with it.
  vyr::platform::SetSignalReport(std::string("VYR ") + vyr::installer::kVersion + " installation ",
                                 "! Removed the partly written file ",
                                 "! Could not remove the partly written file ");
  const std::string programPath = OwnProgramPath(argv[0]);
  auto opened = vyr::terminal::TerminalBackend::Open();
  if (!opened) {
    std::fprintf(stderr, "%s: %s\n", programPath.c_str(), opened.error().text.c_str());
    return 1;
  }
  const std::unique_ptr<vyr::terminal::TerminalBackend> terminal = std::move(opened).value();
  vyr::console::ConsoleServices console(*terminal);
  std::vector<std::string> report;
  {
    vyr::installer::ProgramGlobals globals(console);
    report = vyr::installer::RunInstaller(programPath, console, globals);
  }
  terminal->Shutdown();
  // The full screen is gone; what the user needs to keep stays on the
  // normal screen.
  for (const std::string& line : report) std::printf("%s\n", line.c_str());
  return 0;
}
