// The upgrade of an older configuration: a main file of layout version 8
// or 9 (byte 0 picks) beside one older record file made of the fuzzer's
// bytes (byte 1 picks which).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace config = vyr::config;
  if (size < 2) return 0;
  const std::string directory = vyr::fuzz::ScratchPath("upgrade");
  std::filesystem::create_directories(directory);
  vyr::fuzz::EmptyDirectory(directory);
  setenv("VYR", directory.c_str(), 1);
  // Header and main record of the old layouts are as long as today's.
  std::vector<std::uint8_t> main(8279, 0);
  main[0] = (data[0] & 1) ? 9 : 8;
  vyr::fuzz::WriteFile(directory + "/CONFIG.VYR", main);
  constexpr std::array<std::string_view, 4> kOldFiles = {"LISTS.VYR", "FILEAREA.VYR",
                                                         "BULLETIN.VYR", "MSGAREA.VYR"};
  vyr::fuzz::WriteFile(directory + "/" + std::string(kOldFiles[data[1] % kOldFiles.size()]),
                       {data + 2, size - 2});
  vyr::console::HeadlessBackend backend;
  vyr::console::ConsoleServices console(backend);
  config::Configuration configuration(console);
  configuration.SetExitHandler([](int) {});
  if (!configuration.OpenConfigFile(config::ConfigFile::MainFile)) return 0;
  configuration.UpgradeConfiguration();
  return 0;
}
