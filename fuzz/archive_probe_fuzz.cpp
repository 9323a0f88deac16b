// The archive content tests on a file of the fuzzer's bytes. Byte 0 picks
// the name's extension, which the multi-volume test looks at, and how many
// zero bytes come before the rest: none, or as many as one of the known
// self-extracting stubs is long, so that the probes behind a stub see the
// fuzzer's bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vyr::fileutil::Toolbox;
  if (size < 1) return 0;
  constexpr std::array<std::string_view, 6> kNames = {"PROBE.ARJ", "PROBE.RAR", "PROBE.ZIP",
                                                      "PROBE.EXE", "PROBE.A01", "PROBE.R00"};
  constexpr std::array<std::size_t, 10> kLeads = {0,    1619,  1638,  1870,  5779,
                                                  9758, 14778, 14858, 15770, 16959};
  const std::string path = vyr::fuzz::ScratchPath(std::string(kNames[data[0] % kNames.size()]));
  std::vector<std::uint8_t> bytes(kLeads[(data[0] >> 3) % kLeads.size()], 0);
  bytes.insert(bytes.end(), data + 1, data + size);
  vyr::fuzz::WriteFile(path, bytes);
  (void)Toolbox::IsSecuredArchive(path);
  (void)Toolbox::IsMultiVolume(path);
  (void)Toolbox::IsSelfExtracting(path);
  (void)Toolbox::ArchiveTypeOfName(path);
  return 0;
}
