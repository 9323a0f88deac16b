#pragma once
// EzyCom 1.20/1.48g: "FILES.EZY" with its companion "FILEPATH.EZY", and
// "MESSAGES.EZY".

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::S16;
using platform::U16;
using platform::U8;

// "FILES.EZY", 128 bytes:
//   0 name   41 number of the area's "FILEPATH.EZY" record, from 1
//  43 security level (signed)
struct EzyComFileArea {
  PascalText<40> name;
  S16 pathRecordNumber;
  S16 securityLevel;
  Reserved<83> gap45;
};
static_assert(sizeof(EzyComFileArea) == 128);
static_assert(offsetof(EzyComFileArea, name) == 0);
static_assert(offsetof(EzyComFileArea, pathRecordNumber) == 41);
static_assert(offsetof(EzyComFileArea, securityLevel) == 43);
static_assert(offsetof(EzyComFileArea, gap45) == 45);

// "FILEPATH.EZY", 256 bytes:
//   0 file directory   61 file list   135 password marker
// 145 option bits (bit 0 CD-ROM)
struct EzyComFilePath {
  PascalText<60> fileDirectory;
  PascalText<73> fileList;
  U8 passwordMarker;
  Reserved<9> gap136;
  U8 optionBits;
  Reserved<110> gap146;
};
static_assert(sizeof(EzyComFilePath) == 256);
static_assert(offsetof(EzyComFilePath, fileDirectory) == 0);
static_assert(offsetof(EzyComFilePath, fileList) == 61);
static_assert(offsetof(EzyComFilePath, passwordMarker) == 135);
static_assert(offsetof(EzyComFilePath, gap136) == 136);
static_assert(offsetof(EzyComFilePath, optionBits) == 145);
static_assert(offsetof(EzyComFilePath, gap146) == 146);

// "MESSAGES.EZY", 272 bytes:   0 name   131 security level
struct EzyComMsgArea {
  PascalText<130> name;
  U16 securityLevel;
  Reserved<139> gap133;
};
static_assert(sizeof(EzyComMsgArea) == 272);
static_assert(offsetof(EzyComMsgArea, name) == 0);
static_assert(offsetof(EzyComMsgArea, securityLevel) == 131);
static_assert(offsetof(EzyComMsgArea, gap133) == 133);

// The file area with the download directory, file list and flags of its
// "FILEPATH.EZY" record; a record number that names no record gives empty texts.
DecodedFileArea ReadEzyComFileArea(const EzyComFileArea& record, const RecordContext& context);
DecodedMsgArea ReadEzyComMsgArea(const EzyComMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
