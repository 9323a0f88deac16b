#pragma once
// The one place that says, for every BBS package code, how its areas are
// stored (area_sources.hpp), which files hold its file and message areas,
// how long their records are and which reader turns a record into the
// product's terms.

#include <cstdint>
#include <span>
#include <string_view>

#include "bbsimport/area_sources.hpp"
#include "bbsimport/bbs_codes.hpp"
#include "bbsimport/decoded_area.hpp"
#include "platform/file.hpp"

namespace vyr::bbsimport {

// A record's bytes as read: as long as the file's record length, or shorter
// when the file ends inside it (the reader then sees the missing bytes as zero).
using FileAreaReader = DecodedFileArea (*)(std::span<const std::uint8_t> record,
                                           const RecordContext& context);
using MsgAreaReader = DecodedMsgArea (*)(std::span<const std::uint8_t> record,
                                         const RecordContext& context);

struct AreaFile {
  std::string_view name;           // in the BBS directory
  std::uint32_t recordLength = 0;  // 0 for a control file; Concord: the fallback
};

struct PackageFormat {
  BbsType type;
  const AreaStorage* storage;  // kFixedRecords, kConcordRecords or kControlFiles
  AreaFile fileAreas;
  FileAreaReader readFileArea = nullptr;  // none for a control file
  AreaFile msgAreas;
  MsgAreaReader readMsgArea = nullptr;  // none for a control file
  AreaFile companion = {};              // EzyCom's "FILEPATH.EZY"; empty name otherwise
};

// How every file of the package is opened: shared with everybody, and only
// when it is a regular file. A FIFO or a device named in the package's
// place would block the open or read as empty, and an import that finds no
// areas marks every existing area deleted.
inline constexpr platform::File::OpenOptions kPackageFileOpen{.share = platform::Share::DenyNone,
                                                              .regularOnly = true};

// The package of a code; nothing for 7, 14 and codes outside 0..17.
const PackageFormat* FindPackageFormat(std::int16_t bbsType);

}  // namespace vyr::bbsimport
