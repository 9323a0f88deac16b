/*
 * Gives the SuperBBS area records as structs whose members sit at the same byte offsets as in the
 * files, and declares the two functions that turn such a record into a decoded area. A Pascal text
 * of 40 characters takes 41 bytes, the length byte included. The assertions stop the build as soon
 * as a member moves.
 */
#pragma once
// SuperBBS 1.17: "FLSEARCH.BBS" and "BOARDS.BBS". Texts are at most 40
// characters whatever their length byte says.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::S16;
using platform::U16;

// "FLSEARCH.BBS", 253 bytes:
//   0 name   61 file directory   141 security level (signed)   155 file list
struct SuperBbsFileArea {
  PascalText<40> name;
  // Fills the bytes between two used fields: 41 + 20 = 61, where the directory starts.
  Reserved<20> gap41;
  PascalText<40> fileDirectory;
  Reserved<39> gap102;
  S16 securityLevel;
  Reserved<12> gap143;
  PascalText<40> fileList;
  // Pads the record to its full size: 196 + 57 = 253.
  Reserved<57> gap196;
};
static_assert(sizeof(SuperBbsFileArea) == 253);
static_assert(offsetof(SuperBbsFileArea, name) == 0);
static_assert(offsetof(SuperBbsFileArea, gap41) == 41);
static_assert(offsetof(SuperBbsFileArea, fileDirectory) == 61);
static_assert(offsetof(SuperBbsFileArea, gap102) == 102);
static_assert(offsetof(SuperBbsFileArea, securityLevel) == 141);
static_assert(offsetof(SuperBbsFileArea, gap143) == 143);
static_assert(offsetof(SuperBbsFileArea, fileList) == 155);
static_assert(offsetof(SuperBbsFileArea, gap196) == 196);

// "BOARDS.BBS", 70 bytes:   0 name   47 security level
struct SuperBbsMsgArea {
  PascalText<40> name;
  Reserved<6> gap41;
  U16 securityLevel;
  // The level ends at 47 + 2 = 49, and 49 + 21 = 70.
  Reserved<21> gap49;
};
static_assert(sizeof(SuperBbsMsgArea) == 70);
static_assert(offsetof(SuperBbsMsgArea, name) == 0);
static_assert(offsetof(SuperBbsMsgArea, gap41) == 41);
static_assert(offsetof(SuperBbsMsgArea, securityLevel) == 47);
static_assert(offsetof(SuperBbsMsgArea, gap49) == 49);

DecodedFileArea ReadSuperBbsFileArea(const SuperBbsFileArea& record, const RecordContext&);
DecodedMsgArea ReadSuperBbsMsgArea(const SuperBbsMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
