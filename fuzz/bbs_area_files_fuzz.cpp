// A BBS package's area file read whole through BBSInfo, as the import
// reads it. Byte 0 picks the package code and byte 1 the kind of area; the
// rest, up to the first "@@", is the area file (for Maximus the control
// file); what follows is the package's second file: EzyCom's FILEPATH.EZY,
// Concord's CONFIG.DAT, or for Maximus the control file "INC.CTL" that an
// INCLUDE line may name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "bbsimport/bbs_info.hpp"
#include "bbsimport/package_formats.hpp"
#include "config/record_layouts.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bbs = vyr::bbsimport;
  if (size < 2) return 0;
  const auto type = static_cast<std::int16_t>(data[0] % 18);
  const auto* package = bbs::FindPackageFormat(type);
  if (package == nullptr) return 0;
  const bool fileAreas = (data[1] & 1) == 0;
  const std::string directory = vyr::fuzz::ScratchPath("bbs");
  const std::string work = vyr::fuzz::ScratchPath("work");
  std::filesystem::create_directories(directory);
  std::filesystem::create_directories(work);
  vyr::fuzz::EmptyDirectory(directory);

  const auto [main, second] = vyr::fuzz::SplitAt({data + 2, size - 2}, "@@");
  const auto& areaFile = fileAreas ? package->fileAreas : package->msgAreas;
  vyr::fuzz::WriteFile(directory + "/" + std::string(areaFile.name), main);
  std::string secondName = "INC.CTL";
  if (!package->companion.name.empty()) secondName = std::string(package->companion.name);
  if (package->storage == &bbs::kConcordRecords) secondName = "CONFIG.DAT";
  vyr::fuzz::WriteFile(directory + "/" + secondName, second);

  bbs::BbsSettings settings;
  settings.bbsType = type;
  settings.bbsDirectory = directory + "/";
  settings.workDirectory = work + "/";
  settings.cdRomListDirectory = directory + "/";
  bbs::BBSInfo info;
  // A file of n bytes holds at most n areas (a text block takes a line,
  // a record at least a byte); more reads than that is a loop.
  const std::size_t bound = size + 2;
  if (fileAreas) {
    if (!info.OpenFileAreas(settings)) return 0;
    vyr::config::FileAreaRecord area{};
    std::size_t reads = 0;
    while (info.ReadFileArea(area)) {
      if (++reads > bound) std::abort();
    }
    info.CloseFileAreas();
  } else {
    if (!info.OpenMsgAreas(settings)) return 0;
    vyr::config::MsgAreaRecord area{};
    std::size_t reads = 0;
    while (info.ReadMsgArea(area)) {
      if (++reads > bound) std::abort();
    }
    info.CloseMsgAreas();
  }
  return 0;
}
