// The configuration files as found in the configuration directory. Byte 0
// picks the file: 0 the main file "CONFIG.VYR", which is loaded (and, for
// the older layout versions, upgraded); 1..9 a record file, whose records
// are read one by one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace config = vyr::config;
  if (size < 1) return 0;
  const std::string directory = vyr::fuzz::ScratchPath("config");
  std::filesystem::create_directories(directory);
  vyr::fuzz::EmptyDirectory(directory);
  setenv("VYR", directory.c_str(), 1);
  const std::size_t choice = data[0] % (1 + config::kRecordFiles.size());
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);

  vyr::console::HeadlessBackend backend;
  vyr::console::ConsoleServices console(backend);
  config::Configuration configuration(console);
  configuration.SetExitHandler([](int) {});
  if (choice == 0) {
    vyr::fuzz::WriteFile(directory + "/CONFIG.VYR", bytes);
    if (!configuration.OpenConfigFile(config::ConfigFile::MainFile)) return 0;
    // The version word decides between a load and an upgrade.
    if (bytes.size() >= 2 && (bytes[0] == 8 || bytes[0] == 9) && bytes[1] == 0) {
      configuration.UpgradeConfiguration();
    } else {
      (void)configuration.LoadConfiguration();
    }
    return 0;
  }
  const auto& info = config::kRecordFiles[choice - 1];
  vyr::fuzz::WriteFile(directory + "/" + std::string(info.fileName), bytes);
  if (!configuration.OpenConfigFile(info.code)) return 0;
  const int count = configuration.RecordCount(info.code);
  for (int number = 0; number <= count + 1 && number < 64; ++number) {
    (void)configuration.ReadRecord(info.code, number);
  }
  configuration.CloseConfigFile(info.code);
  return 0;
}
