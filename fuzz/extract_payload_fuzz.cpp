// A whole installer file: checked, then installed into a scratch directory
// that is emptied again after each run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "fuzz_support.hpp"
#include "installer/extract_payload.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string installer = vyr::fuzz::ScratchPath("INSTALL.EXE");
  const std::string target = vyr::fuzz::ScratchPath("target");
  std::filesystem::create_directories(target);
  // The file is rewritten from empty on each run, so a short input keeps no tail of a longer one
  // before it.
  vyr::fuzz::WriteFile(installer, {data, size});
  auto file = vyr::platform::File::Open(installer, "rb", vyr::platform::Share::DenyNone);
  if (!file) return 0;
  // A file that fails the check is never extracted, so this return leaves nothing in the target to
  // clear.
  if (!vyr::installer::CheckInstallerFile(*file)) return 0;
  vyr::console::HeadlessBackend backend;
  vyr::console::ConsoleServices console(backend);
  (void)vyr::installer::ExtractPayload(*file, target + "/", console);
  // Files left by one input could change how the next one installs, and a failure would then not
  // repeat from its input alone.
  vyr::fuzz::EmptyDirectory(target);
  return 0;
}
