// The archive content tests on a file of the fuzzer's bytes. Byte 0 picks
// the name's extension, which the multi-volume test looks at.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fileutil/toolbox.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vyr::fileutil::Toolbox;
  if (size < 1) return 0;
  constexpr std::array<std::string_view, 6> kNames = {"PROBE.ARJ", "PROBE.RAR", "PROBE.ZIP",
                                                      "PROBE.EXE", "PROBE.A01", "PROBE.R00"};
  const std::string path = vyr::fuzz::ScratchPath(std::string(kNames[data[0] % kNames.size()]));
  vyr::fuzz::WriteFile(path, {data + 1, size - 1});
  (void)Toolbox::IsSecuredArchive(path);
  (void)Toolbox::IsMultiVolume(path);
  (void)Toolbox::IsSelfExtracting(path);
  (void)Toolbox::ArchiveTypeOfName(path);
  return 0;
}
