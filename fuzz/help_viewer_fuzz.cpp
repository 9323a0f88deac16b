// The on-line help from a damaged index and manual: the first 80 bytes (or
// fewer) after byte 0 are "VYRDOC.IDX", the rest "VYR.DOC". Byte 0 picks the
// topic and how far the user pages down before closing the box.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "config/record_layouts.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/help_viewer.hpp"
#include "editor/list_box.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string directory = vyr::fuzz::ScratchPath("help");
  std::filesystem::create_directories(directory);
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::size_t indexLength = std::min<std::size_t>(rest.size(), 80);
  vyr::fuzz::WriteFile(directory + "/VYRDOC.IDX", rest.first(indexLength));
  vyr::fuzz::WriteFile(directory + "/VYR.DOC", rest.subspan(indexLength));

  vyr::console::HeadlessBackend backend;
  for (int k = 0; k < (data[0] >> 5); ++k) backend.PushExtended(0x51);  // PgDn
  backend.PushExtended(0x4F);                                           // End
  vyr::console::ConsoleServices console(backend);
  vyr::console::ScreenKit kit(console);
  vyr::config::AreaSelection selection{};
  vyr::editor::OnlineBox box(kit, selection);
  vyr::editor::ShowHelp(kit, box, directory + "/", (data[0] & 0x1F) - 1);
  return 0;
}
