#pragma once
// LoraBBS 2.40 ("SYSFILE.DAT", "SYSMSG.DAT") and 2.99 ("FILE.DAT",
// "MSG.DAT"), NUL-terminated texts.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::Reserved;
using platform::Text;
using platform::U16;
using platform::U32;
using platform::U8;

// "SYSFILE.DAT" of 2.40, 640 bytes:
//   0 name (at most 40)   112 file directory (at most 39)
// 152 file list (at most 40)   205 security level   533 option bits (bit 0 CD-ROM)
struct LoraBbs240FileArea {
  Text<112> name;
  Text<40> fileDirectory;
  Text<53> fileList;
  U8 securityLevel;
  Reserved<327> gap206;
  U8 optionBits;
  Reserved<106> gap534;
};
static_assert(sizeof(LoraBbs240FileArea) == 640);
static_assert(offsetof(LoraBbs240FileArea, name) == 0);
static_assert(offsetof(LoraBbs240FileArea, fileDirectory) == 112);
static_assert(offsetof(LoraBbs240FileArea, fileList) == 152);
static_assert(offsetof(LoraBbs240FileArea, securityLevel) == 205);
static_assert(offsetof(LoraBbs240FileArea, gap206) == 206);
static_assert(offsetof(LoraBbs240FileArea, optionBits) == 533);
static_assert(offsetof(LoraBbs240FileArea, gap534) == 534);

// "SYSMSG.DAT" of 2.40, 512 bytes:
//   0 name   72 message base path   168 option bits (bit 6 Squish)
// 205 Hudson board   206 security level   483 GoldBase board
struct LoraBbs240MsgArea {
  Text<72> name;
  Text<96> basePath;
  U32 optionBits;
  Reserved<33> gap172;
  U8 hudsonBoard;
  U8 securityLevel;
  Reserved<276> gap207;
  U16 goldBaseBoard;
  Reserved<27> gap485;
};
static_assert(sizeof(LoraBbs240MsgArea) == 512);
static_assert(offsetof(LoraBbs240MsgArea, name) == 0);
static_assert(offsetof(LoraBbs240MsgArea, basePath) == 72);
static_assert(offsetof(LoraBbs240MsgArea, optionBits) == 168);
static_assert(offsetof(LoraBbs240MsgArea, gap172) == 172);
static_assert(offsetof(LoraBbs240MsgArea, hudsonBoard) == 205);
static_assert(offsetof(LoraBbs240MsgArea, securityLevel) == 206);
static_assert(offsetof(LoraBbs240MsgArea, gap207) == 207);
static_assert(offsetof(LoraBbs240MsgArea, goldBaseBoard) == 483);
static_assert(offsetof(LoraBbs240MsgArea, gap485) == 485);

// "FILE.DAT" of 2.99, 738 bytes:
//   2 name (at most 40)   130 area tag   146 security level
// 177 file directory (at most 39)   433 CD-ROM marker   608 list kind (1 FILES.BBS)
// 610 file list (at most 40)
struct LoraBbs299FileArea {
  Reserved<2> gap0;
  Text<128> name;
  Text<16> areaTag;
  U16 securityLevel;
  Reserved<29> gap148;
  Text<256> fileDirectory;
  U8 cdRomMarker;
  Reserved<174> gap434;
  U8 listKind;
  Reserved<1> gap609;
  Text<128> fileList;
};
static_assert(sizeof(LoraBbs299FileArea) == 738);
static_assert(offsetof(LoraBbs299FileArea, gap0) == 0);
static_assert(offsetof(LoraBbs299FileArea, name) == 2);
static_assert(offsetof(LoraBbs299FileArea, areaTag) == 130);
static_assert(offsetof(LoraBbs299FileArea, securityLevel) == 146);
static_assert(offsetof(LoraBbs299FileArea, gap148) == 148);
static_assert(offsetof(LoraBbs299FileArea, fileDirectory) == 177);
static_assert(offsetof(LoraBbs299FileArea, cdRomMarker) == 433);
static_assert(offsetof(LoraBbs299FileArea, gap434) == 434);
static_assert(offsetof(LoraBbs299FileArea, listKind) == 608);
static_assert(offsetof(LoraBbs299FileArea, gap609) == 609);
static_assert(offsetof(LoraBbs299FileArea, fileList) == 610);

// "MSG.DAT" of 2.99, 755 bytes:
//   2 name (at most 40)   146 security level   167 storage kind
// 169 message base path   297 board (Hudson and GoldBase)
struct LoraBbs299MsgArea {
  Reserved<2> gap0;
  Text<144> name;
  U16 securityLevel;
  Reserved<19> gap148;
  U16 storageKind;
  Text<128> basePath;
  U16 board;
  Reserved<456> gap299;
};
static_assert(sizeof(LoraBbs299MsgArea) == 755);
static_assert(offsetof(LoraBbs299MsgArea, gap0) == 0);
static_assert(offsetof(LoraBbs299MsgArea, name) == 2);
static_assert(offsetof(LoraBbs299MsgArea, securityLevel) == 146);
static_assert(offsetof(LoraBbs299MsgArea, gap148) == 148);
static_assert(offsetof(LoraBbs299MsgArea, storageKind) == 167);
static_assert(offsetof(LoraBbs299MsgArea, basePath) == 169);
static_assert(offsetof(LoraBbs299MsgArea, board) == 297);
static_assert(offsetof(LoraBbs299MsgArea, gap299) == 299);

DecodedFileArea ReadLoraBbs240FileArea(const LoraBbs240FileArea& record, const RecordContext&);
DecodedMsgArea ReadLoraBbs240MsgArea(const LoraBbs240MsgArea& record, const RecordContext&);
DecodedFileArea ReadLoraBbs299FileArea(const LoraBbs299FileArea& record, const RecordContext&);
DecodedMsgArea ReadLoraBbs299MsgArea(const LoraBbs299MsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
