#pragma once
// Concord 0.01: "FAREAS.DAT" and "MAREAS.DAT", whose record lengths are
// kept in Concord's own "CONFIG.DAT". A record shorter than the layouts
// below reads with its missing bytes as zero; a longer one is read whole
// and its bytes past the layout are ignored.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::U16;
using platform::U32;
using platform::U8;

// Where "CONFIG.DAT" keeps the two record lengths, and the lengths used
// when it cannot be read.
constexpr long kConcordFileAreaLengthOffset = 14;
constexpr long kConcordMsgAreaLengthOffset = 16;
constexpr unsigned kConcordDefaultFileAreaLength = 391;
constexpr unsigned kConcordDefaultMsgAreaLength = 344;

// "FAREAS.DAT", 391 bytes by default:
//   4 option bits (0x40 CD-ROM, 0x200 file list instead of database)
//   8 name   122 security level   144 password marker   160 file directory
// 228 file database path   311 file list
struct ConcordFileArea {
  Reserved<4> gap0;
  U32 optionBits;
  PascalText<40> name;
  Reserved<73> gap49;
  U16 securityLevel;
  Reserved<20> gap124;
  U8 passwordMarker;
  Reserved<15> gap145;
  PascalText<40> fileDirectory;
  Reserved<27> gap201;
  PascalText<82> fileDatabase;
  PascalText<40> fileList;
  Reserved<39> gap352;
};
static_assert(sizeof(ConcordFileArea) == kConcordDefaultFileAreaLength);
static_assert(offsetof(ConcordFileArea, gap0) == 0);
static_assert(offsetof(ConcordFileArea, optionBits) == 4);
static_assert(offsetof(ConcordFileArea, name) == 8);
static_assert(offsetof(ConcordFileArea, gap49) == 49);
static_assert(offsetof(ConcordFileArea, securityLevel) == 122);
static_assert(offsetof(ConcordFileArea, gap124) == 124);
static_assert(offsetof(ConcordFileArea, passwordMarker) == 144);
static_assert(offsetof(ConcordFileArea, gap145) == 145);
static_assert(offsetof(ConcordFileArea, fileDirectory) == 160);
static_assert(offsetof(ConcordFileArea, gap201) == 201);
static_assert(offsetof(ConcordFileArea, fileDatabase) == 228);
static_assert(offsetof(ConcordFileArea, fileList) == 311);
static_assert(offsetof(ConcordFileArea, gap352) == 352);

// "MAREAS.DAT", 344 bytes by default:
//   8 storage kind   9 message base path   89 name   183 Hudson board
// 191 security level
struct ConcordMsgArea {
  Reserved<8> gap0;
  U8 storageKind;
  PascalText<79> basePath;
  PascalText<40> name;
  Reserved<53> gap130;
  U8 hudsonBoard;
  Reserved<7> gap184;
  U16 securityLevel;
  Reserved<151> gap193;
};
static_assert(sizeof(ConcordMsgArea) == kConcordDefaultMsgAreaLength);
static_assert(offsetof(ConcordMsgArea, gap0) == 0);
static_assert(offsetof(ConcordMsgArea, storageKind) == 8);
static_assert(offsetof(ConcordMsgArea, basePath) == 9);
static_assert(offsetof(ConcordMsgArea, name) == 89);
static_assert(offsetof(ConcordMsgArea, gap130) == 130);
static_assert(offsetof(ConcordMsgArea, hudsonBoard) == 183);
static_assert(offsetof(ConcordMsgArea, gap184) == 184);
static_assert(offsetof(ConcordMsgArea, securityLevel) == 191);
static_assert(offsetof(ConcordMsgArea, gap193) == 193);

DecodedFileArea ReadConcordFileArea(const ConcordFileArea& record, const RecordContext&);
DecodedMsgArea ReadConcordMsgArea(const ConcordMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
