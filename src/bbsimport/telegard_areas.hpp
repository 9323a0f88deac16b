#pragma once
// Telegard 3.02 and 3.09g: "FAREAS.DAT" and "MAREAS.DAT". The format
// carries no security level; the import gives every area 65535.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::U8;

// "FAREAS.DAT", 411 bytes:
//   0 name   41 file list file name   59 file directory
// 105 option bits (bit 3 CD-ROM)   328 file list directory
struct TelegardFileArea {
  PascalText<40> name;
  PascalText<17> fileListName;
  PascalText<45> fileDirectory;
  U8 optionBits;
  Reserved<222> gap106;
  PascalText<82> fileListDirectory;
};
static_assert(sizeof(TelegardFileArea) == 411);
static_assert(offsetof(TelegardFileArea, name) == 0);
static_assert(offsetof(TelegardFileArea, fileListName) == 41);
static_assert(offsetof(TelegardFileArea, fileDirectory) == 59);
static_assert(offsetof(TelegardFileArea, optionBits) == 105);
static_assert(offsetof(TelegardFileArea, gap106) == 106);
static_assert(offsetof(TelegardFileArea, fileListDirectory) == 328);

// "MAREAS.DAT", 380 bytes:
//   0 name   41 message base directory   82 message base file name
// 270 storage kind (1 JAM, 2 Squish)
struct TelegardMsgArea {
  PascalText<40> name;
  PascalText<40> baseDirectory;
  PascalText<187> baseFileName;
  U8 storageKind;
  Reserved<109> gap271;
};
static_assert(sizeof(TelegardMsgArea) == 380);
static_assert(offsetof(TelegardMsgArea, name) == 0);
static_assert(offsetof(TelegardMsgArea, baseDirectory) == 41);
static_assert(offsetof(TelegardMsgArea, baseFileName) == 82);
static_assert(offsetof(TelegardMsgArea, storageKind) == 270);
static_assert(offsetof(TelegardMsgArea, gap271) == 271);

DecodedFileArea ReadTelegard302FileArea(const TelegardFileArea& record, const RecordContext&);
DecodedFileArea ReadTelegard309FileArea(const TelegardFileArea& record, const RecordContext&);
DecodedMsgArea ReadTelegardMsgArea(const TelegardMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
