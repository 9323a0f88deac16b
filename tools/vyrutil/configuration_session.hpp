#pragma once
// The configuration as every vyrutil command finds it: loaded by the
// library on a console nobody sees, from the directory the library finds
// ("VYR", else the current directory).

#include <cstdint>
#include <string>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"

namespace vyr::vyrutil {

// "CONFIG.VYR" where the library looks for it.
std::string MainFilePath();

// True when "CONFIG.VYR" is there; else false, with a message on standard
// error naming the file.
bool MainFileExists();

// The message for a main file the library could not open for writing,
// with the system's reason.
void CannotOpenForWriting(const std::string& path);

struct ConfigurationSession {
  // Where the library ends the program (a configuration of another layout
  // version), what it wrote on the unseen console goes to standard error
  // first; its texts for standard output are already there.
  ConfigurationSession();
  ConfigurationSession(const ConfigurationSession&) = delete;
  ConfigurationSession& operator=(const ConfigurationSession&) = delete;

  // Holds the configuration for the rest of the run, as every command that
  // changes it does before it reads anything; false with a message on
  // standard error when another program holds it ("... is in use by
  // another program") or it cannot be held.
  bool Hold();

  // How a command opens the main file: for reading only when it only looks
  // (a read-only configuration can still be shown), else for writing too.
  enum class Access { ReadOnly, ReadWrite };

  // Opens and loads the main file; false with a message on standard error
  // naming the file (and the system's reason) when it is missing, empty,
  // cut short or cannot be opened. A file of another layout version ends
  // the program through the library (its messages on standard output, exit
  // code 1), after a line on standard error that says which command
  // converts it.
  bool OpenAndLoad(Access access = Access::ReadWrite);

  // The library's error lines go to standard error; `failed` tells that
  // one was reported, so that the command's exit code says so.
  bool failed = false;
  // The layout version found before loading, for the line on standard
  // error when the library ends the program over it (-1: not known).
  int versionFound = -1;
  console::HeadlessBackend backend;
  console::ConsoleServices console{backend};
  config::Configuration configuration{console};
};

}  // namespace vyr::vyrutil
