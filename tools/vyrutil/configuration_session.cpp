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

std::string MainFilePath() {
  return Configuration::ConfigDirectory() + std::string(config::kMainFileName);
}

ConfigurationSession::ConfigurationSession() {
  configuration.SetExitHandler([this](int code) {
    CopyConsoleToStandardError(console);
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

bool MainFileExists() {
  const std::string path = MainFilePath();
  if (platform::Exists(path)) return true;
  std::cerr << "vyrutil: no configuration: '" << HostName(path)
            << "' does not exist (run 'vyrutil create')\n";
  return false;
}

bool ConfigurationSession::OpenAndLoad() {
  const std::string path = MainFilePath();
  if (!MainFileExists()) return false;
  const config::MainFileState probe = config::InspectMainFile(path);
  // An older layout is the library's to report; a cut current one is damaged.
  const bool cut =
      probe.length >= 0 && probe.length < static_cast<std::int64_t>(config::kConfigFileSize);
  if (cut && (probe.version < 0 || probe.version == config::kConfigVersion)) {
    std::cerr << "vyrutil: '" << HostName(path) << "' is damaged: " << probe.length << " of "
              << config::kConfigFileSize << " bytes; nothing was changed\n";
    return false;
  }
  if (!configuration.OpenConfigFile(ConfigFile::MainFile)) {
    std::cerr << "vyrutil: cannot open '" << HostName(path) << "' for reading and writing\n";
    return false;
  }
  return configuration.LoadConfiguration();
}

}  // namespace vyr::vyrutil
