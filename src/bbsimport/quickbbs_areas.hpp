#pragma once
// QuickBBS 2.76 and 2.85 (Hudson and GoldBase): "FILECFG.DAT" and
// "MSGCFG.DAT", one layout for both versions. Texts are at most 40 characters.

#include <cstddef>

#include "bbsimport/decoded_area.hpp"
#include "platform/little_endian.hpp"

namespace vyr::bbsimport {

using platform::PascalText;
using platform::Reserved;
using platform::U16;

// "FILECFG.DAT", 234 bytes:
//   0 name   67 file directory   134 file list   210 security level
struct QuickBbsFileArea {
  PascalText<40> name;
  Reserved<26> gap41;
  PascalText<40> fileDirectory;
  Reserved<26> gap108;
  PascalText<40> fileList;
  Reserved<35> gap175;
  U16 securityLevel;
  Reserved<22> gap212;
};
static_assert(sizeof(QuickBbsFileArea) == 234);
static_assert(offsetof(QuickBbsFileArea, name) == 0);
static_assert(offsetof(QuickBbsFileArea, gap41) == 41);
static_assert(offsetof(QuickBbsFileArea, fileDirectory) == 67);
static_assert(offsetof(QuickBbsFileArea, gap108) == 108);
static_assert(offsetof(QuickBbsFileArea, fileList) == 134);
static_assert(offsetof(QuickBbsFileArea, gap175) == 175);
static_assert(offsetof(QuickBbsFileArea, securityLevel) == 210);
static_assert(offsetof(QuickBbsFileArea, gap212) == 212);

// "MSGCFG.DAT", 148 bytes:   0 name   112 security level
struct QuickBbsMsgArea {
  PascalText<40> name;
  Reserved<71> gap41;
  U16 securityLevel;
  Reserved<34> gap114;
};
static_assert(sizeof(QuickBbsMsgArea) == 148);
static_assert(offsetof(QuickBbsMsgArea, name) == 0);
static_assert(offsetof(QuickBbsMsgArea, gap41) == 41);
static_assert(offsetof(QuickBbsMsgArea, securityLevel) == 112);
static_assert(offsetof(QuickBbsMsgArea, gap114) == 114);

DecodedFileArea ReadQuickBbsFileArea(const QuickBbsFileArea& record, const RecordContext&);
// 2.76 and 2.85 Classic keep their messages in a Hudson base, the other 2.85 in GoldBase.
DecodedMsgArea ReadQuickBbsHudsonMsgArea(const QuickBbsMsgArea& record, const RecordContext&);
DecodedMsgArea ReadQuickBbsGoldBaseMsgArea(const QuickBbsMsgArea& record, const RecordContext&);

}  // namespace vyr::bbsimport
