// The tracking file as found: the fuzzer's bytes are "TRACKING.VYR"; a name
// is looked up (and added when new), and its record written back.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fileutil/toolbox.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vyr::fileutil::Toolbox;
  const std::string directory = vyr::fuzz::ScratchPath("track");
  std::filesystem::create_directories(directory);
  vyr::fuzz::WriteFile(directory + "/TRACKING.VYR", {data, size});
  const std::string name = size > 0 && (data[0] & 1) ? "FILES.ZIP" : "OTHER.ARJ";
  auto record = Toolbox::FindTracking(directory + "/", name);
  record.doneFlags = static_cast<std::uint16_t>(record.doneFlags | 1u);
  Toolbox::UpdateTracking(directory + "/", record);
  (void)Toolbox::FindTracking(directory + "/", name);
  return 0;
}
