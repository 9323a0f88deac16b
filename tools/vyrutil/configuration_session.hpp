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

  // Opens and loads the main file; false with a message on standard error
  // naming the file when it is missing, empty, cut short or cannot be
  // opened. A file of another layout version ends the program through the
  // library (its messages, exit code 1).
  bool OpenAndLoad();

  // The library's error lines go to standard error; `failed` tells that
  // one was reported, so that the command's exit code says so.
  bool failed = false;
  console::HeadlessBackend backend;
  console::ConsoleServices console{backend};
  config::Configuration configuration{console};
};

}  // namespace vyr::vyrutil
