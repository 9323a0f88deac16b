// The whole import: a new configuration, a BBS package's area file, and
// the merge into the product's area file. Byte 0 picks the package code,
// byte 1 the kind of area. The rest is split at "@@": the package's area
// file, its second file (EzyCom's FILEPATH.EZY, Concord's CONFIG.DAT or
// the Maximus control file "INC.CTL"), and, when present, the product's
// own area file as found (FILEAREA.VYR or MSGAREA.VYR).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "bbsimport/import_drivers.hpp"
#include "bbsimport/package_formats.hpp"
#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bbs = vyr::bbsimport;
  namespace config = vyr::config;
  if (size < 2) return 0;
  const auto type = static_cast<std::int16_t>(data[0] % 18);
  const auto* package = bbs::FindPackageFormat(type);
  if (package == nullptr) return 0;
  const bool fileAreas = (data[1] & 1) == 0;
  const std::string root = vyr::fuzz::ScratchPath("import");
  const std::string directory = root + "/bbs";
  const std::string work = root + "/work";
  std::filesystem::create_directories(root);
  vyr::fuzz::EmptyDirectory(root);
  std::filesystem::create_directories(directory);
  std::filesystem::create_directories(work);
  setenv("VYR", root.c_str(), 1);

  const auto [main, rest] = vyr::fuzz::SplitAt({data + 2, size - 2}, "@@");
  const auto [second, product] = vyr::fuzz::SplitAt(rest, "@@");
  const auto& areaFile = fileAreas ? package->fileAreas : package->msgAreas;
  vyr::fuzz::WriteFile(directory + "/" + std::string(areaFile.name), main);
  std::string secondName = "INC.CTL";
  if (!package->companion.name.empty()) secondName = std::string(package->companion.name);
  if (package->storage == &bbs::kConcordRecords) secondName = "CONFIG.DAT";
  vyr::fuzz::WriteFile(directory + "/" + secondName, second);

  vyr::console::HeadlessBackend backend;
  vyr::console::ConsoleServices console(backend);
  config::Configuration configuration(console);
  configuration.SetExitHandler([](int) {});
  if (!configuration.CreateConfiguration()) return 0;
  configuration.CloseConfigFile(config::ConfigFile::MainFile);
  if (!product.empty()) {
    vyr::fuzz::WriteFile(root + (fileAreas ? "/FILEAREA.VYR" : "/MSGAREA.VYR"), product);
  }
  configuration.mainRecord.bbsType = type;
  configuration.mainRecord.bbsDirectory.Set(directory + "/");
  configuration.mainRecord.workDirectory.Set(work + "/");
  if (fileAreas) {
    (void)bbs::ImportFileAreas(configuration);
  } else {
    (void)bbs::ImportMsgAreas(configuration);
  }
  return 0;
}
