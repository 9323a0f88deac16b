#pragma once
// ProBoard 2.16: "FILECFG.PRO" and "MESSAGES.PB", NUL-terminated texts.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::Reserved;
using platform::Text;
using platform::U16;
using platform::U8;

// "FILECFG.PRO", 266 bytes:
//   0 name (at most 40)   80 file list   160 file directory
// 240 security level   246 CD-ROM marker (1 = on a CD-ROM)
struct ProBoardFileArea {
  Text<80> name;
  Text<80> fileList;
  Text<80> fileDirectory;
  U16 securityLevel;
  Reserved<4> gap242;
  U8 cdRomMarker;
  Reserved<19> gap247;
};
static_assert(sizeof(ProBoardFileArea) == 266);
static_assert(offsetof(ProBoardFileArea, name) == 0);
static_assert(offsetof(ProBoardFileArea, fileList) == 80);
static_assert(offsetof(ProBoardFileArea, fileDirectory) == 160);
static_assert(offsetof(ProBoardFileArea, securityLevel) == 240);
static_assert(offsetof(ProBoardFileArea, gap242) == 242);
static_assert(offsetof(ProBoardFileArea, cdRomMarker) == 246);
static_assert(offsetof(ProBoardFileArea, gap247) == 247);

// "MESSAGES.PB", 500 bytes:
//   0 area number   2 Hudson board   4 name (at most 40)   87 storage kind
//  88 message base path   170 security level
struct ProBoardMsgArea {
  U16 areaNumber;
  U16 hudsonBoard;
  Text<83> name;
  U8 storageKind;
  Text<82> basePath;
  U16 securityLevel;
  Reserved<328> gap172;
};
static_assert(sizeof(ProBoardMsgArea) == 500);
static_assert(offsetof(ProBoardMsgArea, areaNumber) == 0);
static_assert(offsetof(ProBoardMsgArea, hudsonBoard) == 2);
static_assert(offsetof(ProBoardMsgArea, name) == 4);
static_assert(offsetof(ProBoardMsgArea, storageKind) == 87);
static_assert(offsetof(ProBoardMsgArea, basePath) == 88);
static_assert(offsetof(ProBoardMsgArea, securityLevel) == 170);
static_assert(offsetof(ProBoardMsgArea, gap172) == 172);

DecodedFileArea ReadProBoardFileArea(const ProBoardFileArea& record, const RecordContext&);
DecodedMsgArea ReadProBoardMsgArea(const ProBoardMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
