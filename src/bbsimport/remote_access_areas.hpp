#pragma once
// RemoteAccess 1.11, 2.02 and 2.50: "FILES.RA" and "MESSAGES.RA".
// Only the fields the import takes are named; the rest is carried as gaps.
// A text's field runs up to the next named field; its length byte is
// honoured beyond that up to the record's end (LengthPrefixedText).

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::U16;
using platform::U8;

// "FILES.RA" of 2.02 and 2.50, 168 bytes:
//   0 area number (2.50)   4 name   45 attributes (bit 3: CD-ROM)
//  46 file directory   91 password marker   138 security level
struct RemoteAccessFileArea {
  U16 areaNumber;
  Reserved<2> gap2;
  PascalText<40> name;
  U8 attributes;
  PascalText<44> fileDirectory;
  U8 passwordMarker;
  Reserved<46> gap92;
  U16 securityLevel;
  Reserved<28> gap140;
};
static_assert(sizeof(RemoteAccessFileArea) == 168);
static_assert(offsetof(RemoteAccessFileArea, areaNumber) == 0);
static_assert(offsetof(RemoteAccessFileArea, gap2) == 2);
static_assert(offsetof(RemoteAccessFileArea, name) == 4);
static_assert(offsetof(RemoteAccessFileArea, attributes) == 45);
static_assert(offsetof(RemoteAccessFileArea, fileDirectory) == 46);
static_assert(offsetof(RemoteAccessFileArea, passwordMarker) == 91);
static_assert(offsetof(RemoteAccessFileArea, gap92) == 92);
static_assert(offsetof(RemoteAccessFileArea, securityLevel) == 138);
static_assert(offsetof(RemoteAccessFileArea, gap140) == 140);

// "FILES.RA" of 1.11, 126 bytes:   0 name   32 file directory   114 security level
struct RemoteAccess111FileArea {
  PascalText<31> name;
  PascalText<81> fileDirectory;
  U16 securityLevel;
  Reserved<10> gap116;
};
static_assert(sizeof(RemoteAccess111FileArea) == 126);
static_assert(offsetof(RemoteAccess111FileArea, name) == 0);
static_assert(offsetof(RemoteAccess111FileArea, fileDirectory) == 32);
static_assert(offsetof(RemoteAccess111FileArea, securityLevel) == 114);
static_assert(offsetof(RemoteAccess111FileArea, gap116) == 116);

// "MESSAGES.RA" of 2.02 and 2.50, 224 bytes:
//   0 area number (2.50)   4 name   47 attributes (bit 7: JAM)
//  52 security level   145 JAM base path
struct RemoteAccessMsgArea {
  U16 areaNumber;
  Reserved<2> gap2;
  PascalText<42> name;
  U8 attributes;
  Reserved<4> gap48;
  U16 securityLevel;
  Reserved<91> gap54;
  PascalText<78> jamBasePath;
};
static_assert(sizeof(RemoteAccessMsgArea) == 224);
static_assert(offsetof(RemoteAccessMsgArea, areaNumber) == 0);
static_assert(offsetof(RemoteAccessMsgArea, gap2) == 2);
static_assert(offsetof(RemoteAccessMsgArea, name) == 4);
static_assert(offsetof(RemoteAccessMsgArea, attributes) == 47);
static_assert(offsetof(RemoteAccessMsgArea, gap48) == 48);
static_assert(offsetof(RemoteAccessMsgArea, securityLevel) == 52);
static_assert(offsetof(RemoteAccessMsgArea, gap54) == 54);
static_assert(offsetof(RemoteAccessMsgArea, jamBasePath) == 145);

// "MESSAGES.RA" of 1.11, 128 bytes:   0 name   48 security level
struct RemoteAccess111MsgArea {
  PascalText<47> name;
  U16 securityLevel;
  Reserved<78> gap50;
};
static_assert(sizeof(RemoteAccess111MsgArea) == 128);
static_assert(offsetof(RemoteAccess111MsgArea, name) == 0);
static_assert(offsetof(RemoteAccess111MsgArea, securityLevel) == 48);
static_assert(offsetof(RemoteAccess111MsgArea, gap50) == 50);

// The readers. 2.02 numbers its areas by position, 2.50 by the record's own number.
DecodedFileArea ReadRemoteAccess202FileArea(const RemoteAccessFileArea& record,
                                            const RecordContext&);
DecodedFileArea ReadRemoteAccess250FileArea(const RemoteAccessFileArea& record,
                                            const RecordContext&);
DecodedFileArea ReadRemoteAccess111FileArea(const RemoteAccess111FileArea& record,
                                            const RecordContext& context);
DecodedMsgArea ReadRemoteAccess202MsgArea(const RemoteAccessMsgArea& record, const RecordContext&);
DecodedMsgArea ReadRemoteAccess250MsgArea(const RemoteAccessMsgArea& record, const RecordContext&);
DecodedMsgArea ReadRemoteAccess111MsgArea(const RemoteAccess111MsgArea& record,
                                          const RecordContext&);

}  // namespace vyr::bbsimport
