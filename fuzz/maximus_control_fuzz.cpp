// A Maximus control file expanded with its INCLUDE lines, then read block
// by block. The bytes up to the first "@@" are the top file, "TOP.CTL";
// the rest is "INC.CTL", which the top file (or itself) may include and
// which is also read as the system's access classes. Byte 0 picks the kind
// of areas (bit 0) and the version's form: 2.02 Area blocks (bit 1),
// Squish by default (bit 2).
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
    if (!bbs::FlattenControlFile(*file, directory + "/TOP.CTL", directory + "/", output,
                                 [](const std::string&) {})) {
      return 0;
    }
  }
  bbs::AccessClasses classes;
  if (auto access = platform::File::Open(directory + "/INC.CTL", "rt", platform::Share::DenyNone)) {
    classes = bbs::AccessClasses::Read(*access);
  }
  bbs::ControlFileForm form;
  form.areaBlocks = (data[0] & 2) != 0;
  form.squishByDefault = (data[0] & 4) != 0;
  form.accessClasses = &classes;
  auto copy = platform::File::Open(output, "rb", platform::Share::DenyNone);
  if (!copy) std::abort();
  const std::size_t bound = size + 2;
  std::size_t reads = 0;
  if ((data[0] & 1) == 0) {
    while (bbs::ReadMaximusFileArea(*copy, form)) {
      if (++reads > bound) std::abort();
    }
  } else {
    while (bbs::ReadMaximusMsgArea(*copy, form)) {
      if (++reads > bound) std::abort();
    }
  }
  return 0;
}
