// A Maximus control file expanded with its INCLUDE lines, then read block
// by block. The bytes up to the first "@@" are the top file, "TOP.CTL";
// the rest is "INC.CTL", which the top file (or itself) may include.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "bbsimport/maximus_control_files.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bbs = vyr::bbsimport;
  namespace platform = vyr::platform;
  if (size < 1) return 0;
  const std::string directory = vyr::fuzz::ScratchPath("max");
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  const auto [top, included] = vyr::fuzz::SplitAt({data + 1, size - 1}, "@@");
  vyr::fuzz::WriteFile(directory + "/TOP.CTL", top);
  vyr::fuzz::WriteFile(directory + "/INC.CTL", included);
  const std::string output = directory + "/MAXTMP.VYR";
  {
    auto file = platform::File::Open(output, "w+b", platform::Share::DenyNone);
    if (!file) std::abort();
    if (!bbs::FlattenControlFile(*file, directory + "/TOP.CTL", directory + "/", output)) return 0;
  }
  auto copy = platform::File::Open(output, "rb", platform::Share::DenyNone);
  if (!copy) std::abort();
  const std::size_t bound = size + 2;
  std::size_t reads = 0;
  if ((data[0] & 1) == 0) {
    while (bbs::ReadMaximusFileArea(*copy)) {
      if (++reads > bound) std::abort();
    }
  } else {
    while (bbs::ReadMaximusMsgArea(*copy)) {
      if (++reads > bound) std::abort();
    }
  }
  return 0;
}
