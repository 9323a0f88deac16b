// The configuration as every vyrutil command finds it.

#include "configuration_session.hpp"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "commands.hpp"
#include "config/stored_records.hpp"
#include "platform/durable_files.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"

namespace vyr::vyrutil {

using config::ConfigFile;
using config::Configuration;

// Finds, holds and loads the main configuration file for a command, and turns each failure into a
// line on standard error. The constructor wires the library's exit and message callbacks to the
// session, so both are in place before anything is opened. A command that changes the
// configuration calls Hold first, then OpenAndLoad, which checks that the file exists and is long
// enough before the library touches it. The version found there is kept in the session, because
// the exit callback needs it if loading ends the program.
std::string MainFilePath() {
  return Configuration::ConfigDirectory() + std::string(config::kMainFileName);
}

// Both callbacks capture this, so the session must stay at one address while the configuration can
// still call them.
ConfigurationSession::ConfigurationSession() {
  configuration.SetExitHandler([this](int code) {
    CopyConsoleToStandardError(console);
    // The library's own lines (on standard output) name a program that is
    // not ours; this one says what converts the file here.
    if (versionFound >= 0 && versionFound != config::kConfigVersion) {
      // Version 8 or 9 gets the line offering the conversion; 7 gets the one saying that only 8
      // and 9 convert.
      const bool convertible = versionFound == 8 || versionFound == 9;
      std::cerr << "vyrutil: " << QuotedFile(MainFilePath()) << " has layout version "
                << versionFound << "; "
                << (convertible ? "'vyrutil upgrade' converts it to version "
                                : "'vyrutil upgrade' converts only versions 8 and 9 to version ")
                << config::kConfigVersion << "\n";
    }
    std::cout.flush();
    // std::exit does not unwind the stack, so destructors of a command's local objects do not run.
    std::exit(code);
  });
  configuration.SetMessageSink([this](std::string_view text, int level) {
    std::cerr << text << "\n";
    if (level < 0) failed = true;
  });
}

bool ConfigurationSession::Hold() {
  const platform::Result<void> held = configuration.Hold();
  if (held) return true;
  const std::string directory = Configuration::ConfigDirectory();
  // An empty directory name stands for the current one, which is looked up so that the message has
  // a name to show.
  const std::string where = directory.empty() ? platform::CurrentDirectory() : HostName(directory);
  if (held.error().code == EBUSY) {
    std::cerr << "vyrutil: the configuration in '" << where << "' is " << platform::kInUseText
              << "; nothing was changed\n";
  } else {
    std::cerr << "vyrutil: cannot hold the configuration in '" << where << "' - ("
              << held.error().text << ")\n";
  }
  return false;
}

void CannotOpenForWriting(const std::string& path) {
  // The library keeps no reason; the same open once more finds it.
  const platform::Result<platform::File> again =
      platform::File::Open(path, "r+b", platform::Share::DenyWrite);
  // If this second open succeeds there is no system error to quote, so the text blames another
  // process.
  std::cerr << "vyrutil: cannot open " << QuotedFile(path) << " for reading and writing: "
            << (again ? std::string("held by another process") : again.error().text) << "\n";
}

bool MainFileExists() {
  const std::string path = MainFilePath();
  if (platform::Exists(path)) return true;
  std::cerr << "vyrutil: no configuration: " << QuotedFile(path)
            << " does not exist (run 'vyrutil create')\n";
  return false;
}

bool ConfigurationSession::OpenAndLoad(Access access) {
  const std::string path = MainFilePath();
  if (!MainFileExists()) return false;
  const config::MainFileState probe = config::InspectMainFile(path);
  // An older layout is the library's to report; a cut current one is damaged.
  const bool cut =
      probe.length >= 0 && probe.length < static_cast<std::int64_t>(config::kConfigFileSize);
  // A length of 0 with version -1 stops here, while a short file of version 8 goes on to the
  // library. A negative length does not count as cut.
  if (cut && (probe.version < 0 || probe.version == config::kConfigVersion)) {
    std::cerr << "vyrutil: " << QuotedFile(path) << " is damaged: " << probe.length << " of "
              << config::kConfigFileSize << " bytes; nothing was changed\n";
    return false;
  }
  // Must be set before the library opens or loads anything: the exit callback stays silent about
  // the version while this is -1.
  versionFound = probe.version;
  if (access == Access::ReadOnly) {
    if (const platform::Result<void> opened = configuration.OpenMainFileForReading(); !opened) {
      CannotDo("open", path, opened.error());
      return false;
    }
  } else if (!configuration.OpenConfigFile(ConfigFile::MainFile)) {
    // The library's own line gives the reason when it has one.
    if (!failed) CannotOpenForWriting(path);
    return false;
  }
  // May not return: on another layout version the library ends the program through the exit
  // callback.
  return configuration.LoadConfiguration();
}

}  // namespace vyr::vyrutil
